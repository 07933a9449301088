#pragma once
#include "platform/db/Money.h"

#include <QDate>
#include <QString>

namespace sheet {

// What one cell holds. Numbers are exact money values (integers are money
// without decimals), so nothing in a workbook passes through binary floating
// point before the file is written.
class CellValue {
public:
    enum class Kind { Empty, Text, Number, Date, Formula };

    CellValue() = default;
    static CellValue text(const QString& text);
    static CellValue number(Money value);
    static CellValue date(const QDate& date);
    // The formula in its stored form, "=SUM(E12:E13)".
    static CellValue formula(const QString& formula);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::Empty; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isDate() const { return kind_ == Kind::Date; }
    bool isFormula() const { return kind_ == Kind::Formula; }

    // The text of a text cell or the formula of a formula cell.
    const QString& text() const { return text_; }
    Money number() const { return number_; }
    QDate date() const { return date_; }

    bool operator==(const CellValue&) const = default;

private:
    Kind kind_ = Kind::Empty;
    QString text_;
    Money number_;
    QDate date_;
};

// The spreadsheet's serial day number of a date (1 = 1 January 1900, counted
// as spreadsheets do from 1 March 1900 on, the only dates the layer accepts).
int64_t dateSerial(const QDate& date);
QDate dateFromSerial(int64_t serial);

} // namespace sheet
