#pragma once
// Fonts and texts of the printed reports.
#include "ReportLayout.h"

#include "platform/db/Money.h"

#include <QDate>
#include <QFont>
#include <QStringList>
#include <QVariant>

namespace ReportText {

// The family actually used for a design's family: the designs name Windows
// fonts, which a Linux machine replaces by metric-compatible ones so that
// texts keep their widths (Arial -> Liberation Sans, Courier -> Liberation
// Mono, Times New Roman -> Liberation Serif).
QString familyFor(const QString& designFamily);

// The font to paint with in a coordinate system of twips: its pixel size is
// its size in twips (1 point = 20 twips), so one font serves every device.
QFont qfont(const ReportFont& font);

// A text broken into the lines that a control of that width and height
// shows: words wrap at the width (a word longer than the width is cut), as
// many whole lines as the height holds are kept (always at least one), the
// rest is dropped unless the control can grow.
struct Fitted {
    QStringList lines;
    int height = 0;        // twips the kept lines need
    bool clipped = false;  // something was dropped
};
Fitted fit(const QString& text, const ReportFont& font, int width, int height, bool canGrow);

// A value as a field prints it with its format: NULL prints nothing,
// numbers go through Money::format with a number mask, dates take a date
// mask ("dd/mm/yyyy"); an empty format is the general format (dates day
// first, numbers without grouping).
QString formatValue(const QVariant& value, const QString& format);

// A value as an amount for the sums: money as it is, whole and real numbers
// and numeric text converted; nullopt for anything else (NULL included).
std::optional<Money> toMoney(const QVariant& value);

// A label's caption with its codes replaced: %d the print date (day first),
// %p the page number, %P the page count, %% a percent sign.
QString expandCodes(const QString& caption, const QDate& printDate, int page, int pageCount);

} // namespace ReportText
