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

// The height in twips of one printed line in that font, and how far its
// baseline lies below the line's top.
int lineHeight(const ReportFont& font);
int ascent(const ReportFont& font);
// How wide a line of text prints in that font, in twips (never less).
qreal width(const QString& text, const ReportFont& font);
// How wide a blank prints in that font, in twips, rounded up.
int blankWidth(const ReportFont& font);
// Whether a text prints on one line no wider than that.
bool fits(const QString& text, const ReportFont& font, int width);

// The free twips beside a control on its line of the page: up to the next
// control or rule, or the printable edge of the page.
struct Room {
    int left = 0;
    int right = 0;
};

// A text as it prints in its control, always whole and always at its
// design's size, so that a column prints at one size. The widths of the
// designs were measured on fonts narrower than the ones a Linux machine
// has, so a text that does not fit its control takes, in this order:
//   - the free room beside it, on the side its alignment lets it run into
//     (a left-aligned text to its right, a right-aligned one to its left, a
//     centred one to both, staying as near its centre as the room lets);
//   - more lines, wrapped at the widest room it has, growing the control
//     downwards by whole lines (so the room below it stays as designed).
// A negative room (a neighbour drawn over part of the control, or up to
// its edge) narrows the control. A control that can grow wraps at its own
// width, as designed. An indented paragraph keeps its indent on every line.
struct Placed {
    QStringList lines;
    ReportFont font;       // the design's font
    QRect rect;            // where the lines print, in the control's coordinates
    int growth = 0;        // twips the control grows below its design height
};
Placed place(const QString& text, const ReportFont& font, const QRect& control, ReportAlign align, Room room,
             bool canGrow);

// The width in twips of the widest run of the text that no line may break
// (a word, an amount, a code), with the indent its line carries.
int widestWord(const QString& text, const ReportFont& font);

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
