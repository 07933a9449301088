#include "ReportText.h"

#include "platform/db/Money.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <array>
#include <cmath>
#include <memory>

namespace ReportText {

namespace {

bool installed(const QString& family)
{
    static QHash<QString, bool> known;
    const QString key = family.toLower();
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    bool found = false;
    for (const QString& f : QFontDatabase::families())
        if (f.compare(family, Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    known.insert(key, found);
    return found;
}

QString stripTrailingZeros(QString s)
{
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

bool isNumberMask(const QString& mask)
{
    return mask.contains('#') || mask.contains('0');
}

// The old masks write months "mm" and minutes "nn"; Qt writes "MM" and "mm".
QString qtDateMask(const QString& mask)
{
    QString out = mask;
    for (QChar& c : out) {
        if (c == 'm') c = 'M';
        else if (c == 'n') c = 'm';
    }
    return out;
}

} // namespace

std::optional<Money> toMoney(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const int t = v.metaType().id();
    if (t == qMetaTypeId<Money>())
        return v.value<Money>();
    switch (t) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Money::fromUnits(v.toLongLong());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Money::parse(v.toString());
    default:
        return std::nullopt;
    }
}

namespace {

void wrapParagraph(const QString& text, const QFontMetricsF& fm, int width, QStringList& out, bool* cut = nullptr);

// Breaks one paragraph at the width, keeping the blanks inside a line as
// typed (some captions space their words apart with runs of blanks). A
// paragraph indented with blanks (an account name set in by its level)
// keeps its indent on every line it takes.
void wrapParagraph(const QString& text, const QFontMetricsF& fm, int width, QStringList& out, bool* cut)
{
    if (text.isEmpty() || width <= 0 || fm.horizontalAdvance(text) <= width) {
        out << text;
        return;
    }
    qsizetype blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ')
        ++blanks;
    if (blanks > 0 && blanks < text.size()) {
        const QString indent = text.left(blanks);
        const int rest = width - int(std::ceil(fm.horizontalAdvance(indent)));
        if (rest > 0) {
            QStringList lines;
            wrapParagraph(text.mid(blanks), fm, rest, lines, cut);
            for (const QString& l : std::as_const(lines))
                out << indent + l;
            return;
        }
    }
    QStringList tokens;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype j = i;
        const bool space = text[i] == ' ';
        while (j < text.size() && (text[j] == ' ') == space)
            ++j;
        tokens << text.mid(i, j - i);
        i = j;
    }
    QString line;
    // A line broken at the width does not keep the blanks it ended with.
    auto breakLine = [&] {
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == ' ')
            --end;
        out << line.left(end);
        line.clear();
    };
    for (const QString& tok : tokens) {
        if (fm.horizontalAdvance(line + tok) <= width) {
            line += tok;
            continue;
        }
        if (tok.startsWith(' ')) {   // the break falls on the blanks
            breakLine();
            continue;
        }
        if (!line.isEmpty())
            breakLine();
        // A word wider than the control is cut where the width ends.
        if (cut && fm.horizontalAdvance(tok) > width)
            *cut = true;
        for (QChar c : tok) {
            if (!line.isEmpty() && fm.horizontalAdvance(line + c) > width)
                breakLine();
            line += c;
        }
    }
    if (!line.isEmpty())
        out << line;
}

} // namespace

QString familyFor(const QString& designFamily)
{
    if (designFamily.isEmpty() || installed(designFamily))
        return designFamily;
    static const struct { const char* design; const char* substitute; } kSubstitutes[] = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"courier", "Liberation Mono"},
        {"courier new", "Liberation Mono"},
        {"times new roman", "Liberation Serif"},
        {"arial narrow", "Liberation Sans Narrow"},
    };
    const QString key = designFamily.toLower();
    for (const auto& s : kSubstitutes)
        if (key == QLatin1String(s.design) && installed(QString::fromLatin1(s.substitute)))
            return QString::fromLatin1(s.substitute);
    return designFamily;
}

QFont qfont(const ReportFont& f)
{
    QFont font(familyFor(f.family));
    font.setPixelSize(std::max(1, int(std::lround(f.size * 20.0))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    // Widths are measured once and must hold on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    const QString key = f.family.toLower();
    font.setStyleHint(key.startsWith(QLatin1String("courier")) ? QFont::TypeWriter
                      : key.startsWith(QLatin1String("times")) ? QFont::Serif
                                                                : QFont::SansSerif);
    return font;
}

namespace {

// A report measures every text of every line with a handful of fonts: each
// is made once, with its metrics.
struct Measure {
    QFont font;
    QFontMetricsF metrics;
    int lineHeight;
    int ascent;
    explicit Measure(const QFont& f)
        : font(f), metrics(f), lineHeight(int(std::ceil(metrics.height()))), ascent(int(std::lround(metrics.ascent())))
    {
    }

    // Whether the text is surely narrower than the width, from the
    // advances of its characters one by one (kerning is off and ligatures
    // only narrow a text): most texts of a report line, numbers and short
    // names, are settled without shaping them. Latin characters only; any
    // other text, or one near the width, is measured whole.
    bool surelyFits(const QString& text, int width) const
    {
        const qreal sum = latinWidth(text);
        return sum >= 0 && sum + 1 < width;
    }

    // The width of a Latin text from its characters' advances, never less
    // than its shaped width; -1 for any other text.
    qreal latinWidth(const QString& text) const
    {
        qreal sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= kLatin)
                return -1;
            if (advances_[u] < 0)
                advances_[u] = metrics.horizontalAdvance(c);
            sum += advances_[u];
        }
        return sum;
    }

private:
    static constexpr char16_t kLatin = 0x250;
    mutable std::array<qreal, kLatin> advances_ = [] {
        std::array<qreal, kLatin> a;
        a.fill(-1);
        return a;
    }();
};

const Measure& measureOf(const ReportFont& font)
{
    // A page asks for a handful of fonts over and over: the last ones asked
    // for are found without building their key.
    static std::array<std::pair<ReportFont, const Measure*>, 8> recent;
    static size_t next = 0;
    for (const auto& [f, m] : recent)
        if (m && f == font)
            return *m;
    static QHash<QString, std::shared_ptr<const Measure>> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.family).arg(font.size).arg(font.bold).arg(font.italic);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, std::make_shared<const Measure>(qfont(font)));
    recent[next] = {font, it->get()};
    next = (next + 1) % recent.size();
    return **it;
}

} // namespace

Fitted fit(const QString& text, const ReportFont& font, int width, int height, bool canGrow)
{
    Fitted r;
    const Measure& m = measureOf(font);
    const QFont& qf = m.font;
    const QFontMetricsF& fm = m.metrics;
    const int lineHeight = m.lineHeight;
    // The designs were measured on screen, where hinted glyphs run a little
    // narrower than the printed outlines: a text a hair wider than its
    // control was whole in the design and stays whole here, running over
    // the edge by at most a quarter of its font's size.
    const int room = width + qf.pixelSize() / 4;
    QStringList lines;
    if (!text.contains('\n') && m.surelyFits(text, room)) {
        lines << text;
    } else {
        for (const QString& paragraph : text.split('\n'))
            wrapParagraph(paragraph, fm, room, lines);
    }
    const int fitting = std::max(1, lineHeight > 0 ? height / lineHeight : 1);
    if (!canGrow && lines.size() > fitting) {
        lines = lines.mid(0, fitting);
        r.clipped = true;
    }
    r.lines = lines;
    r.height = int(lines.size()) * lineHeight;
    return r;
}

QString formatValue(const QVariant& v, const QString& format)
{
    if (!v.isValid() || v.isNull())
        return QString();
    const int t = v.metaType().id();
    if (t == QMetaType::QDate || t == QMetaType::QDateTime) {
        const QDateTime dt = t == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!format.isEmpty() && !isNumberMask(format))
            return QLocale(QLocale::Spanish).toString(dt, qtDateMask(format));
        const QString day = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.time() == QTime(0, 0) ? day : day + ' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    if (isNumberMask(format)) {
        if (const auto m = toMoney(v))
            return m->format(format);
        return v.toString();
    }
    if (t == qMetaTypeId<Money>())
        return stripTrailingZeros(v.value<Money>().toDecimalString());
    if (t == QMetaType::Double || t == QMetaType::Float)
        return stripTrailingZeros(Money::fromDouble(v.toDouble()).toDecimalString());
    if (t == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    return v.toString();
}

QString expandCodes(const QString& caption, const QDate& printDate, int page, int pageCount)
{
    if (!caption.contains('%'))
        return caption;
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c != '%' || i + 1 >= caption.size()) {
            out += c;
            continue;
        }
        const QChar code = caption[i + 1];
        if (code == 'd') out += printDate.toString(QStringLiteral("dd/MM/yyyy"));
        else if (code == 'p') out += QString::number(page);
        else if (code == 'P') out += QString::number(pageCount);
        else if (code == '%') out += '%';
        else { out += c; continue; }
        ++i;
    }
    return out;
}

int lineHeight(const ReportFont& font)
{
    return measureOf(font).lineHeight;
}

int ascent(const ReportFont& font)
{
    return measureOf(font).ascent;
}

qreal width(const QString& text, const ReportFont& font)
{
    const Measure& m = measureOf(font);
    const qreal latin = m.latinWidth(text);
    return latin >= 0 ? latin : m.metrics.horizontalAdvance(text);
}

int blankWidth(const ReportFont& font)
{
    return int(std::ceil(measureOf(font).latinWidth(QStringLiteral(" "))));
}

bool fits(const QString& text, const ReportFont& font, int width)
{
    const Measure& m = measureOf(font);
    return !text.contains('\n') && (m.surelyFits(text, width) || m.metrics.horizontalAdvance(text) <= width);
}

namespace {

// The text broken at the width; `cut` tells whether a word had to be
// broken inside itself.
QStringList wrapped(const QString& text, const Measure& m, int width, bool* cut)
{
    *cut = false;
    QStringList lines;
    if (!text.contains('\n') && m.surelyFits(text, width)) {
        lines << text;
        return lines;
    }
    for (const QString& paragraph : text.split('\n'))
        wrapParagraph(paragraph, m.metrics, width, lines, cut);
    return lines;
}

int widestLine(const QStringList& lines, const Measure& m)
{
    qreal w = 0;
    for (const QString& l : lines)
        w = std::max(w, m.metrics.horizontalAdvance(l));
    return int(std::ceil(w));
}

} // namespace

int widestWord(const QString& text, const ReportFont& font)
{
    const Measure& m = measureOf(font);
    qreal widest = 0;
    for (const QString& paragraph : text.split('\n')) {
        // Every line of an indented paragraph carries the indent.
        qsizetype blanks = 0;
        while (blanks < paragraph.size() && paragraph[blanks] == ' ')
            ++blanks;
        const qreal indent = blanks > 0 ? m.metrics.horizontalAdvance(paragraph.left(blanks)) : 0;
        for (const QString& word : paragraph.mid(blanks).split(' ', Qt::SkipEmptyParts))
            widest = std::max(widest, indent + m.metrics.horizontalAdvance(word));
    }
    return int(std::ceil(widest));
}

Placed place(const QString& text, const ReportFont& font, const QRect& controlDrawn, ReportAlign align, Room room,
             bool canGrow)
{
    Placed r;
    r.font = font;
    r.rect = controlDrawn;
    if (text.isEmpty()) {
        r.lines << text;
        return r;
    }
    const Measure& m = measureOf(font);

    // A negative room is a neighbour drawn over part of the control, or up
    // to its edge: the text keeps off the neighbour's part and its margin.
    QRect control = controlDrawn;
    if (room.left < 0 && control.width() + room.left > 0)
        control.setLeft(control.left() - room.left);
    if (room.right < 0 && control.width() + room.right > 0)
        control.setRight(control.right() + room.right);
    r.rect = control;
    room.left = std::max(0, room.left);
    room.right = std::max(0, room.right);

    // The room the alignment lets a text run into.
    const int before = align == ReportAlign::Left ? 0 : room.left;
    const int after = align == ReportAlign::Right ? 0 : room.right;
    const int spanLeft = control.left() - before;
    const int spanWidth = control.width() + before + after;
    const int side = align == ReportAlign::Center ? 2 * std::min(before, after) : before + after;
    // A text a hair wider than its control was whole in the design (hinted
    // screen glyphs run narrower than printed outlines) and stays whole,
    // running over the edge into free room by at most a quarter of its size.
    const int own = control.width() + std::min(m.font.pixelSize() / 4, side);
    // The lines the control holds as drawn (always at least one); a text of
    // more lines grows it by whole lines, so the room around it stays as
    // designed.
    const int fitting = std::max(1, m.lineHeight > 0 ? control.height() / m.lineHeight : 1);

    auto settle = [&](QStringList lines, bool inOwnWidth) {
        r.lines = std::move(lines);
        if (!inOwnWidth) {
            switch (align) {
            case ReportAlign::Left:
                r.rect.setWidth(spanWidth);
                break;
            case ReportAlign::Right:
                r.rect.setLeft(spanLeft);
                break;
            case ReportAlign::Center: {
                const int w = std::min(spanWidth, widestLine(r.lines, m) + 1);
                const int x = std::clamp(control.center().x() - w / 2, spanLeft, spanLeft + spanWidth - w);
                r.rect.setLeft(x);
                r.rect.setWidth(w);
                break;
            }
            }
        }
        r.growth = std::max(0, int(r.lines.size()) - fitting) * m.lineHeight;
        r.rect.setHeight(control.height() + r.growth);
    };

    bool cut = false;
    if (canGrow) {
        // It wraps at its own width, as designed.
        settle(wrapped(text, m, own, &cut), true);
        return r;
    }
    // Whole on the control's own lines, then on them with the room beside
    // it, and else on more lines at the widest room it has; always at the
    // design's size, so a column prints at one size.
    QStringList lines = wrapped(text, m, own, &cut);
    if (!cut && lines.size() <= fitting) {
        settle(lines, true);
        return r;
    }
    if (spanWidth > own) {
        lines = wrapped(text, m, spanWidth, &cut);
        settle(lines, false);
        return r;
    }
    settle(lines, true);
    return r;
}

} // namespace ReportText
