/*
 * Turns a cell value and its number format into the text the spreadsheet would show, and estimates
 * the column width that text needs. displayText picks a path by the kind of value: digit masks go
 * to Money::format, date codes go through formatDate with Spanish day and month names, and
 * anything else goes through generalNumber. textWidth adds up a pixel width per glyph and converts
 * the total to characters of column width. FigureWidths keeps one record per column, format,
 * boldness and shape, and calls displayText and textWidth only when a cell's magnitude passes the
 * largest one its record has seen.
 */
#include "NumberFormat.h"

#include "CellFormat.h"

#include <algorithm>

#include <QStringList>
#include <cmath>

namespace sheet {

namespace {

// Codes outside quoted text and backslash escapes.
QString unquotedCodes(const QString& format)
{
    QString out;
    // A double quote toggles quoted mode and is dropped, and every character inside quotes is
    // dropped, so a literal such as "de" never counts as date codes. Outside quotes, a backslash
    // skips itself and the next character. Example: d "de" mmmm gives "d  mmmm".
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '\\') {
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

// Only # and 0 plus the separators , . ; ( ) - and space are allowed, and at least one # or 0 is
// required. "#,##0.00" passes; "General", "@" and "dd/mm/yyyy" do not, and neither does an empty
// format.
bool isDigitMask(const QString& format)
{
    if (format.isEmpty())
        return false;
    bool hasDigit = false;
    for (QChar c : format) {
        if (c == '#' || c == '0')
            hasDigit = true;
        else if (!QStringLiteral(",.;()- ").contains(c))
            return false;
    }
    return hasDigit;
}

QString generalNumber(Money m)
{
    // Trailing zeros are trimmed, then a bare point, so a string such as "1500.5000" becomes
    // "1500.5" and "12.0000" becomes "12". A negative zero left after trimming shows as "0".
    QString t = m.toDecimalString();
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.'))
        t.chop(1);
    return t == "-0" ? QStringLiteral("0") : t;
}

// Indexed by month() - 1 and dayOfWeek() - 1, with Monday first as QDate numbers weekdays 1 to 7.
const char* const kMonths[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                               "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
const char* const kDays[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};

QString formatDate(const QDate& date, const QString& format)
{
    // Reads the format once from left to right. A quoted run is copied without its quotes, up to
    // the end of the format when it is unclosed. A backslash copies the next character. A run of
    // d, m or y in any case is used up whole and rendered by its length. Other characters pass
    // through. Example: dd/mm/yyyy for 5 March 2024 gives "05/03/2024", and d "de" mmmm gives "5
    // de marzo".
    QString out;
    qsizetype i = 0;
    // Counts the characters from i onward that equal `letter` regardless of case; the caller then
    // moves i past them.
    auto run = [&](QChar letter) {
        qsizetype n = 0;
        while (i + n < format.size() && format[i + n].toLower() == letter)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == '"') {
            const qsizetype end = format.indexOf('"', i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
        } else if (c == '\\' && i + 1 < format.size()) {
            out += format[i + 1];
            i += 2;
        } else if (lower == 'd') {
            const qsizetype n = run('d');
            // One d gives the day without padding, two give it zero-padded, three give the first
            // three letters of the weekday, and four or more give the full name.
            if (n == 1) out += QString::number(date.day());
            else if (n == 2) out += QStringLiteral("%1").arg(date.day(), 2, 10, QChar('0'));
            else if (n == 3) out += QString::fromUtf8(kDays[date.dayOfWeek() - 1]).left(3);
            else out += QString::fromUtf8(kDays[date.dayOfWeek() - 1]);
            i += n;
        } else if (lower == 'm') {
            const qsizetype n = run('m');
            // The same length rule as for days: a number, a padded number, three letters, or the
            // full Spanish month name.
            if (n == 1) out += QString::number(date.month());
            else if (n == 2) out += QStringLiteral("%1").arg(date.month(), 2, 10, QChar('0'));
            else if (n == 3) out += QString::fromLatin1(kMonths[date.month() - 1]).left(3);
            else out += QString::fromLatin1(kMonths[date.month() - 1]);
            i += n;
        } else if (lower == 'y') {
            const qsizetype n = run('y');
            // One or two y give the last two digits zero-padded (2005 gives "05"); three or more
            // give the full year.
            out += n <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QChar('0')) : QString::number(date.year());
            i += n;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

bool isDateFormat(const QString& format)
{
    // Any d, m or y outside quotes makes a date format, so "dd/mm/yyyy" and d "de" mmmm qualify,
    // while "#,##0.00" and "@" do not.
    const QString codes = unquotedCodes(format).toLower();
    if (codes == QStringLiteral("general"))
        return false;
    return codes.contains('d') || codes.contains('m') || codes.contains('y');
}

QString displayText(const CellValue& value, const QString& format)
{
    switch (value.kind()) {
    case CellValue::Kind::Empty:
        return QString();
    case CellValue::Kind::Text:
    // A formula shows its own text here; callers that want its result pass the computed value
    // instead, as Worksheet::displayText does.
    case CellValue::Kind::Formula:
        return value.text();
    case CellValue::Kind::Date:
        // A date under a format without date codes shows its serial number.
        return isDateFormat(format) ? formatDate(value.date(), format) : QString::number(dateSerial(value.date()));
    case CellValue::Kind::Number:
        // Masks are tried first. A mask holds no d, m or y, so it can never also pass as a date
        // format.
        if (isDigitMask(format))
            return value.number().format(format);
        if (isDateFormat(format)) {
            // Under a date format, the number's units() are read as a day serial and converted
            // back to a date.
            const int64_t days = value.number().units();
            return formatDate(dateFromSerial(days), format);
        }
        return generalNumber(value.number());
    }
    return QString();
}

double textWidth(const QString& text, bool bold)
{
    // Advance widths of Calibri 11 at 96 dpi, in pixels, by kind of glyph.
    double px = 0;
    // Each character is first reduced to the first character of its decomposition, so "á" is
    // measured as "a". The classes are tested in order, so "I" counts as narrow before the
    // upper-case test. Example: "1,234.00" has six digits (42 px) plus "," and "." (3 px each), 48
    // px in all; (48 + 4) / 7 rounds up to 7.43.
    for (QChar c : text) {
        QChar base = c;
        const QString d = c.decomposition();
        if (!d.isEmpty())
            base = d[0];
        const char16_t u = base.unicode();
        double w;
        if (QStringLiteral("il.,:;'!|I ").contains(base)) w = 3;
        else if (QStringLiteral("jft()[]-/\\\"rJ").contains(base)) w = 4;
        else if (QStringLiteral("mwMW@%").contains(base)) w = 11;
        else if (u >= '0' && u <= '9') w = 7;
        else if (base.isUpper()) w = 8;
        else if (base.isLower()) w = 6.5;
        else w = 7;
        px += w;
    }
    if (bold)
        px *= 1.07;
    // A column of width w is w * 7 + 5 pixels wide; leave the text a margin.
    const double width = (px + 4.0) / 7.0;
    return std::ceil(width * 100.0) / 100.0;
}

void FigureWidths::note(int column, const CellValue& shown, const CellFormat& format)
{
    // shape separates figures that can differ in width at equal magnitude. A negative number adds
    // 8 to its count of decimals (0 to 4), and a date uses 16 plus its month (17 to 28), so the
    // two ranges never meet. magnitude is the absolute raw value, or the day of a date.
    int shape = 0;
    __int128 magnitude = 0;
    if (shown.isNumber()) {
        const __int128 raw = shown.number().rawWide();
        magnitude = raw < 0 ? -raw : raw;
        // General shows the decimals a number has: one more is a wider
        // figure of the same magnitude.
        int decimals = 4;
        // Trailing zero digits of the fraction are taken off the count of four; a whole number
        // ends at zero decimals.
        for (__int128 f = magnitude % Money::kScale; decimals > 0 && f % 10 == 0; f /= 10)
            --decimals;
        shape = (raw < 0 ? 8 : 0) + decimals;
    } else if (shown.isDate()) {
        // Month names differ in width, and a day may take one digit or two.
        shape = 16 + shown.date().month();
        magnitude = shown.date().day();
    } else {
        return;
    }
    std::vector<Record>& records = records_[column];
    auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) {
        return r.shape == shape && r.bold == format.bold && r.numberFormat == format.numberFormat;
    });
    // A new record starts at magnitude -1, so the first figure of a record is always measured.
    if (it == records.end())
        it = records.insert(records.end(), Record{format.numberFormat, format.bold, shape, -1});
    // Within one record a figure no larger than the largest noted is treated as no wider, so it is
    // skipped without being formatted.
    if (magnitude <= it->magnitude)
        return;
    it->magnitude = magnitude;
    double& w = widest_[column];
    // widest_ only grows, and it is recomputed only when a record's magnitude rises.
    w = std::max(w, textWidth(displayText(shown, format.numberFormat), format.bold));
}

double FigureWidths::widest(int column) const
{
    const auto it = widest_.find(column);
    return it == widest_.end() ? 0.0 : it->second;
}

std::vector<int> FigureWidths::columns() const
{
    std::vector<int> out;
    // std::map keeps its keys sorted, so the list comes out ascending and holds only columns that
    // had a figure measured.
    for (const auto& [column, width] : widest_)
        out.push_back(column);
    return out;
}

} // namespace sheet
