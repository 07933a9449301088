#include "CellValue.h"

namespace sheet {

namespace {
// Day 0 of the serial count for every date from 1 March 1900 on (the count
// carries a phantom 29 February 1900 before that).
const QDate serialEpoch(1899, 12, 30);
} // namespace

CellValue CellValue::text(const QString& text)
{
    CellValue v;
    v.kind_ = Kind::Text;
    v.text_ = text;
    return v;
}

CellValue CellValue::number(Money value)
{
    CellValue v;
    v.kind_ = Kind::Number;
    v.number_ = value;
    return v;
}

CellValue CellValue::date(const QDate& date)
{
    CellValue v;
    v.kind_ = Kind::Date;
    v.date_ = date;
    return v;
}

CellValue CellValue::formula(const QString& formula)
{
    CellValue v;
    v.kind_ = Kind::Formula;
    v.text_ = formula;
    return v;
}

int64_t dateSerial(const QDate& date)
{
    return serialEpoch.daysTo(date);
}

QDate dateFromSerial(int64_t serial)
{
    return serialEpoch.addDays(serial);
}

} // namespace sheet
