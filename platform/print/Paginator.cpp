#include "Paginator.h"

#include "PageSource.h"
#include "ReportText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {

// The least room between two texts, or a text and a rule's stroke: a
// little more than a point, so that nothing printed touches.
constexpr int kGap = 24;
// Half a rule's stroke, rounded up: how far its ink reaches either side.
constexpr int kHalfRule = (kRuleWidth + 1) / 2;
// Texts whose tops lie this close are on one line.
constexpr int kSameLine = 60;
// The gutter between two figures side by side on a line (six points): two
// amounts of neighbouring columns read as two, never as one number.
constexpr int kGutter = 120;

bool isText(const ReportControl& c)
{
    return c.kind() == ControlKind::Label || c.kind() == ControlKind::Field || c.kind() == ControlKind::Sum;
}

bool isRule(const PrintedItem& i)
{
    return i.kind == PrintedItem::Kind::Line && i.rect.height() == 0 && i.rect.width() != 0;
}

int lineCount(const PrintedItem& i) { return int(i.text.count('\n')) + 1; }

// Where the lines of a text ink, top and bottom.
int inkTopOf(const PrintedItem& i) { return i.rect.y(); }
int inkBottomOf(const PrintedItem& i) { return i.rect.y() + lineCount(i) * ReportText::lineHeight(i.font); }

bool inks(const PrintedItem& i)
{
    return i.visible && (i.kind != PrintedItem::Kind::Text || !i.text.isEmpty());
}

// The vertical reach of an item's ink.
std::pair<int, int> inkOf(const PrintedItem& i)
{
    if (i.kind == PrintedItem::Kind::Text)
        return {inkTopOf(i), inkBottomOf(i)};
    const int a = i.rect.y(), b = i.rect.y() + i.rect.height();
    return {std::min(a, b) - kHalfRule, std::max(a, b) + kHalfRule};
}

// The horizontal reach of an item.
std::pair<int, int> spanOf(const PrintedItem& i)
{
    const int a = i.rect.x(), b = i.rect.x() + i.rect.width();
    return {std::min(a, b), std::max(a, b)};
}

// A control that prints a figure: an amount, a count or a sum.
bool isFigure(const ReportControl& c)
{
    return c.kind() == ControlKind::Sum || c.format().contains('#') || c.format().contains('0');
}

// What keeps two texts of a section apart on a line: the width of a blank
// of the larger of their fonts, so that they read and copy as two words,
// and the gutter between two figures. Taken once per section laid out.
struct Spacing {
    QVector<int> blank;      // a blank of each control's font
    QVector<bool> figure;    // whether it prints a figure

    Spacing(const ReportSection& s, const QVector<ReportFont>& fonts)
    {
        for (const ReportControl& c : s.controls()) {
            const int i = int(blank.size());
            blank << (isText(c) ? ReportText::blankWidth(fonts[i]) : 0);
            figure << isFigure(c);
        }
    }
    int between(int a, int b) const
    {
        if (figure[a] && figure[b])
            return kGutter;
        return std::max({kGap, blank[a], blank[b]});
    }
};

// The free room beside a text control on its line: up to the nearest
// visible control or upright rule that shares some of its height, or the
// printable edge, always a gap short of a neighbour (Spacing for a
// text). A gap towards a text that may run into it too (one not aligned
// away from it) is shared half and half. Two controls drawn overlapping
// share the overlap: a negative room narrows the control.
ReportText::Room roomOf(const ReportSection& s, const QVector<QRect>& places, const Spacing& spacing, int index,
                        int printableRight)
{
    const QRect me = places[index];
    const int myRight = me.x() + me.width();
    ReportText::Room room{std::max(0, me.x()), std::max(0, printableRight - myRight)};
    auto sharesHeight = [&](int top, int bottom) { return top < me.y() + me.height() && bottom > me.y(); };
    // An edge at x, left or right of the control, and the margin to keep
    // from it.
    auto upright = [&](int x, bool half, int margin) {
        if (x >= myRight)
            room.right = std::min(room.right, (half ? (x - myRight) / 2 : x - myRight) - margin);
        else if (x <= me.x())
            room.left = std::min(room.left, (half ? (me.x() - x) / 2 : me.x() - x) - margin);
    };
    int k = 0;
    for (const ReportControl& o : s.controls()) {
        const int at = k++;
        if (at == index || !o.isVisible())
            continue;
        const QRect p = isText(o) ? places[at] : o.place();
        if (isText(o)) {
            if (!sharesHeight(p.y(), p.y() + p.height()))
                continue;
            const int right = p.x() + p.width();
            const int gap = spacing.between(index, at);
            // Towards a text whose ink reaches its edge the whole gap is
            // kept; a gap both may run into is shared, half of it each.
            const bool shareRight = o.alignment() != ReportAlign::Left;
            const bool shareLeft = o.alignment() != ReportAlign::Right;
            if (p.x() >= myRight)
                upright(p.x(), shareRight, shareRight ? (gap + 1) / 2 : gap);
            else if (right <= me.x())
                upright(right, shareLeft, shareLeft ? (gap + 1) / 2 : gap);
            else if (p.x() <= me.x() && right >= myRight)
                room = {0, 0};   // a caption around it: it keeps to its own box
            else if (p.x() > me.x() && right > myRight)   // overlapping by design: each keeps half the overlap
                room.right = std::min(room.right, -((myRight - p.x() + 1) / 2) - (gap + 1) / 2);
            else if (p.x() < me.x() && right < myRight)
                room.left = std::min(room.left, -((right - me.x() + 1) / 2) - (gap + 1) / 2);
        } else if (o.kind() == ControlKind::Line && p.width() == 0) {
            if (sharesHeight(std::min(p.y(), p.y() + p.height()), std::max(p.y(), p.y() + p.height())))
                upright(p.x(), false, kGap / 2 + kHalfRule);
        } else if (o.kind() == ControlKind::Box && sharesHeight(p.y(), p.y() + p.height())) {
            upright(p.x(), false, kGap / 2 + kHalfRule);
            upright(p.x() + p.width(), false, kGap / 2 + kHalfRule);
        }
    }
    return room;
}

// A run that no line may break (an amount, a code, a word) wider than its
// control and the room beside it takes the width it lacks from the texts on
// the side its alignment opens to: the neighbour gives what it holds beyond
// its own longest run (a caption gives nothing: it does not wrap to make
// room), then moves away, into its own free room and what the texts beyond
// it give in turn. The texts that gave wrap in what is left; a column moved
// this way moves on that line only. Controls drawn overlapping first share
// the overlap at its middle.
void claimRoom(const ReportSection& s, const QVector<QString>& texts, const QVector<ReportFont>& fonts,
               const Spacing& spacing,
               QVector<QRect>& places, int printableRight)
{
    const auto& controls = s.controls();
    const int count = int(controls.size());
    auto active = [&](int i) { return isText(controls[i]) && controls[i].isVisible(); };
    auto right = [&](int i) { return places[i].x() + places[i].width(); };
    auto sameLine = [&](int a, int b) {
        return places[a].y() < places[b].y() + places[b].height() && places[b].y() < places[a].y() + places[a].height();
    };
    auto around = [&](int a, int b) {   // one drawn around the other
        return (places[a].x() <= places[b].x() && right(a) >= right(b))
               || (places[b].x() <= places[a].x() && right(b) >= right(a));
    };
    for (int a = 0; a < count; ++a)
        for (int b = 0; b < count; ++b) {
            if (a == b || !active(a) || !active(b) || !sameLine(a, b) || around(a, b))
                continue;
            if (places[a].x() < places[b].x() && right(a) > places[b].x()) {
                const int mid = (places[b].x() + right(a)) / 2;
                places[a].setRight(mid - 1);
                places[b].setLeft(mid);
            }
        }

    // In the report's own heading and footing a text keeps to one line
    // where the room around it lets it (a municipality beside its caption);
    // elsewhere only its longest run must stay whole.
    const bool oneLine = s.kind() == SectionKind::ReportHeader || s.kind() == SectionKind::ReportFooter;
    // Measured when first needed: most texts fit where they stand.
    QVector<int> measured(count, -1);
    auto keep = [&](int i) {
        if (measured[i] < 0)
            measured[i] = !active(i) || texts[i].isEmpty() ? 0
                          : oneLine && !texts[i].contains('\n')
                              ? int(std::ceil(ReportText::width(texts[i], fonts[i])))
                              : ReportText::widestWord(texts[i], fonts[i]);
        return measured[i];
    };
    // The nearest text on that side of a control, on its line.
    auto neighbour = [&](int i, bool leftSide) {
        int best = -1;
        for (int o = 0; o < count; ++o) {
            if (o == i || !active(o) || !sameLine(i, o) || around(i, o))
                continue;
            if (leftSide ? right(o) <= places[i].x() + 1 && (best < 0 || right(o) > right(best))
                         : places[o].x() >= right(i) - 1 && (best < 0 || places[o].x() < places[best].x()))
                best = o;
        }
        return best;
    };
    // Frees `amount` twips beside control i on that side; gives what it freed.
    std::function<int(int, bool, int, int)> take = [&](int i, bool leftSide, int amount, int depth) {
        if (amount <= 0 || depth > count)
            return 0;
        const int n = neighbour(i, leftSide);
        if (n < 0)
            return 0;
        const bool caption = controls[n].kind() == ControlKind::Label;
        // It gives only what it holds beyond its longest run where it
        // prints: its box less the gaps it keeps from neighbours drawn up
        // to it, so that a date or an amount that gave is never broken.
        int shrink = 0;
        if (!caption) {
            const ReportText::Room r = roomOf(s, places, spacing, n, printableRight);
            const int own = places[n].width() + std::min(0, r.left) + std::min(0, r.right);
            shrink = std::min(amount, std::max(0, own - keep(n)));
        }
        if (shrink > 0) {
            if (leftSide)
                places[n].setRight(places[n].right() - shrink);
            else
                places[n].setLeft(places[n].left() + shrink);
        }
        int freed = shrink;
        if (freed < amount) {
            const ReportText::Room r = roomOf(s, places, spacing, n, printableRight);
            int move = std::min(amount - freed, std::max(0, leftSide ? r.left : r.right));
            if (move < amount - freed)
                move += take(n, leftSide, amount - freed - move, depth + 1);
            places[n].translate(leftSide ? -move : move, 0);
            freed += move;
        }
        return freed;
    };
    for (int round = 0; round <= count; ++round) {
        bool changed = false;
        for (int c = 0; c < count; ++c) {
            if (!active(c) || texts[c].isEmpty() || controls[c].canGrow())
                continue;
            const ReportText::Room room = roomOf(s, places, spacing, c, printableRight);
            const int own = places[c].width() + std::min(0, room.left) + std::min(0, room.right);
            const int l = std::max(0, room.left), r = std::max(0, room.right);
            const ReportAlign align = controls[c].alignment();
            const int open = align == ReportAlign::Left ? r : align == ReportAlign::Right ? l : 2 * std::min(l, r);
            if (ReportText::fits(texts[c], fonts[c], own + open))
                continue;
            const int lack = keep(c) - own - open;
            if (lack <= 0)
                continue;
            int rest = lack;
            if (align != ReportAlign::Left) {
                const int freed = take(c, true, align == ReportAlign::Right ? lack : (lack + 1) / 2, 0);
                places[c].setLeft(places[c].left() - freed);
                rest -= freed;
                changed = changed || freed > 0;
            }
            if (align != ReportAlign::Right) {
                const int freed = take(c, false, align == ReportAlign::Left ? rest : lack / 2, 0);
                places[c].setRight(places[c].right() + freed);
                rest -= freed;
                changed = changed || freed > 0;
            }
            // What the open side could not give, the other side gives: the
            // text stands off its column on this line rather than break.
            if (rest > 0 && align == ReportAlign::Right) {
                const int move = std::min(rest, r) + (rest > r ? take(c, false, rest - r, 0) : 0);
                places[c].setRight(places[c].right() + move);
                changed = changed || move > 0;
            } else if (rest > 0 && align == ReportAlign::Left) {
                const int move = std::min(rest, l) + (rest > l ? take(c, true, rest - l, 0) : 0);
                places[c].setLeft(places[c].left() - move);
                changed = changed || move > 0;
            }
        }
        if (!changed)
            break;
    }
}

// Column headings of one band, drawn as labels side by side whose boxes
// end on one line but start at different heights, print on one baseline:
// the lowest on which any of them would stand, whichever number of lines
// each heading took.
void alignHeadings(const ReportSection& s, QVector<PrintedItem>& items, const QVector<int>& lineCounts,
                   const QVector<int>& shifts)
{
    constexpr int kSameBottom = 60;
    QVector<int> labels;
    int i = 0;
    for (const ReportControl& c : s.controls()) {
        if (c.kind() == ControlKind::Label && c.isVisible() && !items[i].text.isEmpty())
            labels << i;
        ++i;
    }
    auto bottomOf = [&](int k) { return s.controls()[k].place().y() + s.controls()[k].place().height() + shifts[k]; };
    std::sort(labels.begin(), labels.end(), [&](int a, int b) { return bottomOf(a) < bottomOf(b); });
    for (qsizetype first = 0; first < labels.size();) {
        qsizetype last = first + 1;
        while (last < labels.size() && bottomOf(labels[last]) - bottomOf(labels[first]) <= kSameBottom)
            ++last;
        if (last - first >= 2) {
            int minTop = INT_MAX, maxTop = INT_MIN, baseline = INT_MIN;
            for (qsizetype k = first; k < last; ++k) {
                const int at = labels[k];
                const PrintedItem& it = items[at];
                const int designTop = s.controls()[at].place().y() + shifts[at];
                minTop = std::min(minTop, designTop);
                maxTop = std::max(maxTop, designTop);
                // Where its last line would stand printed from its top.
                baseline = std::max(baseline, designTop + (lineCounts[at] - 1) * ReportText::lineHeight(it.font)
                                                  + ReportText::ascent(it.font));
            }
            if (maxTop - minTop > kSameBottom) {
                for (qsizetype k = first; k < last; ++k) {
                    PrintedItem& it = items[labels[k]];
                    const int lh = ReportText::lineHeight(it.font);
                    const int lines = lineCounts[labels[k]];
                    const int top = baseline - ReportText::ascent(it.font) - (lines - 1) * lh;
                    it.rect = QRect(it.rect.x(), top, it.rect.width(), lines * lh);
                }
            }
        }
        first = last;
    }
}

// Texts of one line (a caption and its value, a label and the page number,
// a total and its amounts), drawn at slightly different heights or sizes,
// print on one baseline: the lowest of theirs.
void alignLines(QVector<PrintedItem>& items)
{
    QVector<int> texts;
    for (int i = 0; i < items.size(); ++i)
        if (items[i].kind == PrintedItem::Kind::Text && inks(items[i]))
            texts << i;
    std::sort(texts.begin(), texts.end(), [&](int a, int b) { return items[a].rect.y() < items[b].rect.y(); });
    auto ascent = [&](int i) { return ReportText::ascent(items[i].font); };
    for (qsizetype first = 0; first < texts.size();) {
        qsizetype last = first + 1;
        while (last < texts.size() && items[texts[last]].rect.y() - items[texts[last - 1]].rect.y() <= kSameLine
               && items[texts[last]].rect.y() - items[texts[first]].rect.y() <= kSameLine)
            ++last;
        if (last - first >= 2) {
            int baseline = INT_MIN;
            for (qsizetype k = first; k < last; ++k)
                baseline = std::max(baseline, items[texts[k]].rect.y() + ascent(texts[k]));
            for (qsizetype k = first; k < last; ++k) {
                PrintedItem& it = items[texts[k]];
                it.rect.translate(0, baseline - ascent(texts[k]) - it.rect.y());
            }
        }
        first = last;
    }
}

// Where the lines of a text ink across the page.
std::pair<int, int> textSpanOf(const PrintedItem& i)
{
    qreal lo = 1e9, hi = -1e9;
    for (const QString& line : i.text.split('\n')) {
        const qreal w = ReportText::width(line, i.font);
        qreal x = i.rect.x();
        if (i.align == ReportAlign::Right)
            x = i.rect.x() + i.rect.width() - w;
        else if (i.align == ReportAlign::Center)
            x = i.rect.x() + (i.rect.width() - w) / 2;
        lo = std::min(lo, x);
        hi = std::max(hi, x + w);
    }
    return {int(std::floor(lo)), int(std::ceil(hi))};
}

// Nothing inked comes closer than the gap: a text whose lines a rule would
// cut near their top, or that stands too close below another text, moves
// down, with the texts of its line (inside its own box when the box has
// the room, else growing the section and moving what lies below); a rule
// that would cut through the lower half of a text moves down below it.
// Gives the section's new bottom.
int clearInk(QVector<PrintedItem>& items, int bottom)
{
    QVector<std::pair<int, int>> spans(items.size());
    for (int i = 0; i < items.size(); ++i)
        if (inks(items[i]))
            spans[i] = items[i].kind == PrintedItem::Kind::Text ? textSpanOf(items[i]) : spanOf(items[i]);
    auto isInkedText = [&](const PrintedItem& i) { return i.kind == PrintedItem::Kind::Text && inks(i); };
    // Moves the text and the texts of its line down.
    auto push = [&](int t, int down) {
        const int lineTop = items[t].rect.y();
        int excess = 0, boxBottom = INT_MIN;
        QVector<int> line;
        for (int o = 0; o < items.size(); ++o)
            if (isInkedText(items[o]) && std::abs(items[o].rect.y() - lineTop) <= 2)
                line << o;
        for (const int o : line) {
            PrintedItem& it = items[o];
            const int oBottom = it.rect.y() + it.rect.height();
            boxBottom = std::max(boxBottom, oBottom);
            it.rect.setTop(it.rect.y() + down);
            const int needed = lineCount(it) * ReportText::lineHeight(it.font);
            if (it.rect.height() < needed)
                it.rect.setHeight(needed);
            excess = std::max(excess, it.rect.y() + it.rect.height() - oBottom);
        }
        if (excess > 0) {
            // Whatever lies wholly below the line moves down with it.
            for (int o = 0; o < items.size(); ++o)
                if (!line.contains(o) && items[o].rect.y() >= boxBottom)
                    items[o].rect.translate(0, excess);
            bottom += excess;
        }
    };
    for (int pass = 0; pass < 16; ++pass) {
        bool moved = false;
        for (int a = 0; a < items.size(); ++a) {
            if (!inks(items[a]) || (items[a].kind != PrintedItem::Kind::Text && !isRule(items[a])))
                continue;
            for (int t = 0; t < items.size(); ++t) {
                if (t == a || !isInkedText(items[t]))
                    continue;
                if (spans[t].second + kGap <= spans[a].first || spans[a].second + kGap <= spans[t].first)
                    continue;
                const int top = inkTopOf(items[t]), low = inkBottomOf(items[t]);
                if (isRule(items[a])) {
                    const int y = items[a].rect.y();
                    if (y + kHalfRule + kGap <= top || y - kHalfRule - kGap >= low)
                        continue;
                    moved = true;
                    if (y > (top + low) / 2) {
                        items[a].rect.moveTop(low + kGap + kHalfRule);
                        bottom = std::max(bottom, items[a].rect.y() + kHalfRule);
                    } else {
                        push(t, y + kHalfRule + kGap - top);
                    }
                    continue;
                }
                // A text below another, closer than the gap.
                const int aTop = inkTopOf(items[a]), aLow = inkBottomOf(items[a]);
                if (top <= aTop + 2 || top >= aLow + kGap)
                    continue;
                moved = true;
                push(t, aLow + kGap - top);
            }
        }
        if (!moved)
            break;
    }
    return bottom;
}

QRect boxOf(const PrintedItem& i)
{
    if (i.kind == PrintedItem::Kind::Text)
        return QRect(i.rect.x(), inkTopOf(i), i.rect.width(), inkBottomOf(i) - inkTopOf(i));
    const auto [l, r] = spanOf(i);
    const auto [t, b] = inkOf(i);
    return QRect(l - kHalfRule, t, r - l + 2 * kHalfRule, b - t);
}

// How far right the design reaches, from its left edge.
int contentRight(const ReportLayout& l)
{
    int right = 0;
    for (const ReportSection* s : const_cast<ReportLayout&>(l).sections())
        for (const ReportControl& c : s->controls()) {
            const QRect p = c.place();
            const int stroke = c.kind() == ControlKind::Box ? kHalfRule : 0;
            right = std::max(right, std::max(p.x(), p.x() + p.width()) + stroke);
        }
    return right;
}

} // namespace

Paginator::Paginator(const ReportLayout& layout, const QDate& printDate, TextOf pageText, PageSink* sink)
    : layout_(layout), printDate_(printDate), pageText_(std::move(pageText)), sink_(sink)
{
    doc_.title = layout.title;
    doc_.pageSize = layout.pageSize();
    const int width = doc_.pageSize.width();
    const int right = contentRight(layout);
    // A design wider than its margins leave moves left, down to the
    // printable margin.
    left_ = std::max(layout.margins.left(), kPrintableMargin);
    if (left_ + right > width - kPrintableMargin)
        left_ = std::max(kPrintableMargin, width - kPrintableMargin - right);
    // A text that needs it may run into the design's margin, as far as the
    // printable margin.
    printableRight_ = width - kPrintableMargin - left_;
    top_ = std::max(layout.margins.top(), kPrintableMargin);
    bottom_ = std::max(layout.margins.bottom(), kPrintableMargin);
}

QVector<QString> Paginator::textsOf(const ReportSection& s, const TextOf& textOf)
{
    QVector<QString> texts;
    texts.reserve(int(s.controls().size()));
    for (const ReportControl& c : s.controls())
        texts << (c.kind() == ControlKind::Field || c.kind() == ControlKind::Sum ? textOf(c) : QString());
    return texts;
}

Paginator::Materialised Paginator::materialise(const ReportSection& s, const TextOf& textOf, int page) const
{
    return materialise(s, textsOf(s, textOf), page, true);
}

Paginator::Materialised Paginator::materialise(const ReportSection& s, const QVector<QString>& given, int page,
                                               bool headings) const
{
    Materialised m;
    const auto& controls = s.controls();
    const int count = int(controls.size());
    QVector<QString> strings(count);
    QVector<ReportFont> fonts(count);
    QVector<QRect> places(count);
    int i = 0;
    for (const ReportControl& c : controls) {
        places[i] = c.place();
        fonts[i] = c.font().isDefault() ? layout_.font : c.font();
        if (c.kind() == ControlKind::Label)
            strings[i] = ReportText::expandCodes(c.text(), printDate_, page, 0);
        else if (isText(c) && (headings || !c.headsGroup()))
            strings[i] = given.value(i);
        ++i;
    }
    const Spacing spacing(s, fonts);
    claimRoom(s, strings, fonts, spacing, places, printableRight_);

    QVector<ReportText::Placed> texts(count);
    int maxGrowth = 0;
    for (int c = 0; c < count; ++c) {
        if (!isText(controls[c]))
            continue;
        ReportText::Placed& t = texts[c];
        t = ReportText::place(strings[c], fonts[c], places[c], controls[c].alignment(),
                              roomOf(s, places, spacing, c, printableRight_), controls[c].canGrow());
        if (!controls[c].isVisible())
            t.growth = 0;
        maxGrowth = std::max(maxGrowth, t.growth);
    }
    // What lies below a control that grew moves down with it, and with
    // whatever moved that control down.
    QVector<int> shifts;
    shifts.resize(count);
    int bottom = s.height();
    if (maxGrowth > 0) {
        QVector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return controls[a].place().y() < controls[b].place().y(); });
        for (const int c : order) {
            const QRect p = controls[c].place();
            for (const int a : order) {
                const QRect q = controls[a].place();
                if (a != c && (shifts[a] > 0 || texts[a].growth > 0) && q.y() + q.height() <= p.y())
                    shifts[c] = std::max(shifts[c], shifts[a] + texts[a].growth);
            }
        }
        // A box moves with what it holds.
        for (int b = 0; b < count; ++b) {
            if (controls[b].kind() != ControlKind::Box)
                continue;
            for (int c = 0; c < count; ++c)
                if (c != b && isText(controls[c]) && controls[b].place().contains(controls[c].place()))
                    shifts[b] = std::max(shifts[b], shifts[c]);
        }
        for (int c = 0; c < count; ++c) {
            const QRect p = controls[c].place();
            bottom = std::max(bottom, s.height() + shifts[c] + texts[c].growth);
            if (texts[c].growth > 0)
                bottom = std::max(bottom, p.y() + p.height() + shifts[c] + texts[c].growth);
        }
    }
    m.items.reserve(count);
    QVector<int> lineCounts;
    lineCounts.reserve(count);
    for (int c = 0; c < count; ++c) {
        const ReportControl& ctl = controls[c];
        const ReportText::Placed& t = texts[c];
        PrintedItem item;
        item.name = ctl.name();
        item.section = s.name();
        item.visible = ctl.isVisible();
        item.rect = ctl.place();
        item.font = fonts[c];
        item.align = ctl.alignment();
        switch (ctl.kind()) {
        case ControlKind::Line: item.kind = PrintedItem::Kind::Line; break;
        case ControlKind::Box: item.kind = PrintedItem::Kind::Box; break;
        default:
            item.kind = PrintedItem::Kind::Text;
            item.text = t.lines.join('\n');
            item.font = t.font;
            item.rect = t.rect;
            break;
        }
        item.rect.translate(0, shifts[c]);
        lineCounts << int(t.lines.size());
        m.items << std::move(item);
    }
    alignLines(m.items);
    alignHeadings(s, m.items, lineCounts, shifts);
    bottom = clearInk(m.items, bottom);

    m.inkTop = INT_MAX;
    m.inkBottom = INT_MIN;
    for (PrintedItem& item : m.items) {
        if (inks(item)) {
            const auto [top, low] = inkOf(item);
            m.inkTop = std::min(m.inkTop, top);
            m.inkBottom = std::max(m.inkBottom, low);
        }
        item.rect.translate(left_, 0);
    }
    if (m.inkTop > m.inkBottom) {
        m.inkTop = 0;
        m.inkBottom = -1;
    }
    m.height = bottom;
    return m;
}

void Paginator::put(const ReportSection& s, Materialised m, int top)
{
    int index = 0;
    for (PrintedItem& item : m.items) {
        item.rect.translate(0, top);
        const ReportControl& c = s.controls()[index++];
        if (c.kind() == ControlKind::Label && c.text().contains(QLatin1String("%P")))
            page_.pendingCounts << PrintedPage::PendingCount{int(page_.items.size()), c.text(), c.place().width(),
                                                             item.rect.height(), printDate_};
        if (inks(item))
            doc_.contentBox = doc_.contentBox.united(boxOf(item));
        page_.items << std::move(item);
    }
    y_ = top + m.height;
    if (m.inks())
        ink_ = std::max(ink_, top + m.inkBottom);
}

void Paginator::put(const ReportSection& s, const TextOf& textOf, int top)
{
    const Materialised m = materialise(s, textOf, currentPage());
    put(s, m, clearOf(m, top));
}

int Paginator::clearOf(const Materialised& m, int y) const
{
    if (!m.inks() || ink_ == INT_MIN)
        return y;
    return std::max(y, ink_ + kGap - m.inkTop);
}

bool Paginator::fits(const Materialised& m, int top) const
{
    if (top + m.height > bodyBottom())
        return false;
    return !m.inks() || top + m.inkBottom + kGap <= bodyBottom() + footerInkTop_;
}

int Paginator::bodyBottom() const
{
    int bottom = doc_.pageSize.height() - bottom_;
    if (const ReportSection* f = layout_.pageFooterSection(); f && f->isVisible())
        bottom -= f->height();
    return bottom;
}

void Paginator::openPage()
{
    page_ = PrintedPage();
    page_.number = ++pages_;
    y_ = top_;
    ink_ = INT_MIN;
    bodyOnPage_ = false;
    detailOnPage_ = false;
    breakPending_ = false;
    body_.clear();
    if (const ReportSection* h = layout_.pageHeaderSection(); h && h->isVisible())
        put(*h, pageText_, y_);
}

void Paginator::closePage()
{
    if (const ReportSection* f = layout_.pageFooterSection(); f && f->isVisible())
        put(*f, materialise(*f, pageText_, currentPage()), bodyBottom());
    if (sink_)
        sink_->addPage(std::move(page_));
    else
        doc_.pages << std::move(page_);
    page_ = PrintedPage();
    body_.clear();
}

void Paginator::start(const TextOf& reportHeaderText)
{
    page_ = PrintedPage();
    page_.number = pages_ = 1;
    y_ = top_;
    ink_ = INT_MIN;
    body_.clear();
    // What a page after the first leaves for the body, and where the page
    // footer's ink begins: the body keeps a gap above it.
    bodyTop_ = top_;
    if (const ReportSection* h = layout_.pageHeaderSection(); h && h->isVisible())
        bodyTop_ += materialise(*h, pageText_, 1).height;
    footerInkTop_ = 0;
    if (const ReportSection* f = layout_.pageFooterSection(); f && f->isVisible()) {
        const Materialised fm = materialise(*f, pageText_, 1);
        footerInkTop_ = fm.inks() ? fm.inkTop : f->height();
    }
    const ReportSection* rh = layout_.reportHeaderSection();
    const bool header = rh && rh->isVisible() && !rh->isEmpty();
    if (header)
        put(*rh, reportHeaderText, y_);
    if (const ReportSection* h = layout_.pageHeaderSection(); h && h->isVisible())
        put(*h, pageText_, y_);
    bodyOnPage_ = header && rh->height() > 0;
    breakPending_ = header && (rh->pageBreak() == PageBreak::After || rh->pageBreak() == PageBreak::BeforeAndAfter);
}

int Paginator::tailFor(SectionKind kind, const Materialised& next) const
{
    int from = -1;
    if (kind == SectionKind::Detail) {
        // Group headers with no detail under them yet go along with it.
        int i = int(body_.size());
        while (i > 0 && body_[i - 1].kind() == SectionKind::GroupHeader)
            --i;
        if (i < int(body_.size()) && i > 0)
            from = i;
    } else if (kind == SectionKind::GroupFooter || kind == SectionKind::ReportFooter) {
        // The last detail goes along, with the group headers right above it
        // and whatever followed it, as long as a detail stays behind.
        int last = -1;
        for (int i = 0; i < int(body_.size()); ++i)
            if (body_[i].kind() == SectionKind::Detail)
                last = i;
        if (last < 0)
            return -1;
        int i = last;
        while (i > 0 && body_[i - 1].kind() == SectionKind::GroupHeader)
            --i;
        bool detailStays = false;
        for (int k = 0; k < i; ++k)
            detailStays = detailStays || body_[k].kind() == SectionKind::Detail;
        if (detailStays)
            from = i;
    }
    if (from < 0)
        return -1;
    // Only when it, the headers of the groups going on and the section
    // after it fit on the next page.
    int repeated = 0;
    for (const OpenGroup& g : body_[from].open)
        if (g.header)
            repeated += materialise(*g.header, g.texts, currentPage() + 1, true).height + kGap;
    const int tail = y_ - body_[from].top;
    if (bodyTop_ + repeated + kGap + tail + kGap + next.height > bodyBottom())
        return -1;
    return from;
}

void Paginator::groupWithoutHeader() { open_ << OpenGroup{}; }

void Paginator::groupWithoutFooter()
{
    if (!open_.isEmpty())
        open_.removeLast();
}

bool Paginator::headingsShown(bool continues) const { return !continues || !detailOnPage_; }

void Paginator::place(const ReportSection& s, const TextOf& textOf, bool continues)
{
    if (!s.isVisible()) {
        // A hidden header or footer still opens or ends its group: the
        // header of a group that has ended is never repeated, nor its texts
        // read again from rows the report has left.
        if (s.kind() == SectionKind::GroupHeader)
            groupWithoutHeader();
        else if (s.kind() == SectionKind::GroupFooter)
            groupWithoutFooter();
        return;
    }
    const bool before = s.pageBreak() == PageBreak::Before || s.pageBreak() == PageBreak::BeforeAndAfter;
    if (bodyOnPage_ && (breakPending_ || before)) {
        closePage();
        openPage();
        repeatHeaders(open_);
    }
    QVector<QString> texts = textsOf(s, textOf);
    Materialised m = materialise(s, texts, currentPage(), headingsShown(continues));
    int top = clearOf(m, y_);
    if (bodyOnPage_ && !fits(m, top)) {
        // A footer never starts a page alone, nor does a group header end
        // one: the sections that belong with it go along, laid out again on
        // the next page under the headers of the groups they belong to (a
        // group whose footer goes along has ended, yet its last lines are
        // still its own), and the first line there carries its group's
        // heading.
        const int from = tailFor(s.kind(), m);
        QVector<Placement> carried;
        QVector<OpenGroup> headers = open_;
        if (from >= 0) {
            const Placement& first = body_[from];
            headers = first.open;
            page_.items.resize(first.firstItem);
            for (qsizetype k = 0; k < page_.pendingCounts.size();) {
                if (page_.pendingCounts[k].item >= first.firstItem)
                    page_.pendingCounts.removeAt(k);
                else
                    ++k;
            }
            y_ = first.yBefore;
            ink_ = first.inkBefore;
            carried = body_.mid(from);
            body_.resize(from);
        }
        closePage();
        openPage();
        repeatHeaders(headers);
        for (Placement& p : carried) {
            const Materialised again = materialise(*p.section, p.texts, currentPage(), headingsShown(p.continues));
            putBody(*p.section, again, clearOf(again, y_), std::move(p.texts), p.continues, std::move(p.open));
        }
        // Only the page codes of its labels, and its group's heading, may
        // change on the new page.
        m = materialise(s, texts, currentPage(), headingsShown(continues));
        top = clearOf(m, y_);
    }
    putBody(s, std::move(m), top, std::move(texts), continues, open_);
    if (s.kind() == SectionKind::GroupHeader)
        open_ << OpenGroup{&s, body_.last().texts};
    else if (s.kind() == SectionKind::GroupFooter && !open_.isEmpty())
        open_.removeLast();
    breakPending_ = s.pageBreak() == PageBreak::After || s.pageBreak() == PageBreak::BeforeAndAfter;
}

void Paginator::putBody(const ReportSection& s, Materialised m, int top, QVector<QString> texts, bool continues,
                        QVector<OpenGroup> open)
{
    Placement here;
    here.section = &s;
    here.texts = std::move(texts);
    here.continues = continues;
    here.open = std::move(open);
    here.firstItem = int(page_.items.size());
    here.top = top;
    here.yBefore = y_;
    here.inkBefore = ink_;
    put(s, std::move(m), top);
    body_ << std::move(here);
    bodyOnPage_ = true;
    detailOnPage_ = detailOnPage_ || s.kind() == SectionKind::Detail;
}

void Paginator::repeatHeaders(const QVector<OpenGroup>& headers)
{
    for (qsizetype k = 0; k < headers.size(); ++k) {
        const OpenGroup& h = headers[k];
        if (!h.header)
            continue;   // a group that prints no header
        const Materialised m = materialise(*h.header, h.texts, currentPage(), true);
        putBody(*h.header, m, clearOf(m, y_), h.texts, false, headers.mid(0, k));
    }
}

PrintedDocument Paginator::finish()
{
    closePage();
    if (!sink_) {
        for (PrintedPage& p : doc_.pages)
            p.fillPageCount(pages_);
    } else {
        sink_->setContentBox(doc_.contentBox);
    }
    return std::move(doc_);
}
