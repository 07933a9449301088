#include "Paginator.h"

#include "PageSource.h"
#include "ReportText.h"

#include <QFontMetricsF>
#include <algorithm>
#include <numeric>
#include <climits>

Paginator::Paginator(const ReportLayout& layout, const QDate& printDate, TextOf pageText, PageSink* sink)
    : layout_(layout), printDate_(printDate), pageText_(std::move(pageText)), sink_(sink)
{
    doc_.title = layout.title;
    doc_.pageSize = layout.pageSize();
}

namespace {

bool isText(const ReportControl& c)
{
    return c.kind() == ControlKind::Label || c.kind() == ControlKind::Field || c.kind() == ControlKind::Sum;
}

// The free room beside a text control on its line: up to the nearest
// visible control or upright rule that shares some of its height, or the
// printable edge. A gap towards a text that may run into it too (one not
// aligned away from it) is shared half and half. Two controls drawn
// overlapping share the overlap: a negative room narrows the control.
ReportText::Room roomOf(const ReportSection& s, const ReportControl& c, int printableWidth)
{
    const QRect me = c.place();
    const int myRight = me.x() + me.width();
    ReportText::Room room{std::max(0, me.x()), std::max(0, printableWidth - myRight)};
    auto sharesHeight = [&](int top, int bottom) { return top < me.y() + me.height() && bottom > me.y(); };
    auto upright = [&](int x, bool half) {
        // An edge at x, left or right of the control.
        if (x >= myRight)
            room.right = std::min(room.right, half ? (x - myRight) / 2 : x - myRight);
        else if (x <= me.x())
            room.left = std::min(room.left, half ? (me.x() - x) / 2 : me.x() - x);
    };
    for (const ReportControl& o : s.controls()) {
        if (&o == &c || !o.isVisible())
            continue;
        const QRect p = o.place();
        if (isText(o)) {
            if (!sharesHeight(p.y(), p.y() + p.height()))
                continue;
            const int right = p.x() + p.width();
            if (p.x() >= myRight)
                upright(p.x(), o.alignment() != ReportAlign::Left);
            else if (right <= me.x())
                upright(right, o.alignment() != ReportAlign::Right);
            else if (p.x() <= me.x() && right >= myRight)
                room = {0, 0};   // a caption around it: it keeps to its own box
            else if (p.x() > me.x() && right > myRight)
                room.right = std::min(room.right, -((myRight - p.x() + 1) / 2));   // overlapping by design:
            else if (p.x() < me.x() && right < myRight)                           // each keeps half the overlap
                room.left = std::min(room.left, -((right - me.x() + 1) / 2));
        } else if (o.kind() == ControlKind::Line && p.width() == 0) {
            if (sharesHeight(std::min(p.y(), p.y() + p.height()), std::max(p.y(), p.y() + p.height())))
                upright(p.x(), false);
        } else if (o.kind() == ControlKind::Box && sharesHeight(p.y(), p.y() + p.height())) {
            upright(p.x(), false);
            upright(p.x() + p.width(), false);
        }
    }
    return room;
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
                const QFontMetricsF fm(ReportText::qfont(it.font));
                baseline = std::max(baseline, designTop + (lineCounts[at] - 1) * ReportText::lineHeight(it.font)
                                                  + int(std::lround(fm.ascent())));
            }
            if (maxTop - minTop > kSameBottom) {
                for (qsizetype k = first; k < last; ++k) {
                    PrintedItem& it = items[labels[k]];
                    const QFontMetricsF fm(ReportText::qfont(it.font));
                    const int lh = ReportText::lineHeight(it.font);
                    const int lines = lineCounts[labels[k]];
                    const int top = baseline - int(std::lround(fm.ascent())) - (lines - 1) * lh;
                    it.rect = QRect(it.rect.x(), top, it.rect.width(), lines * lh);
                }
            }
        }
        first = last;
    }
}

} // namespace

Paginator::Materialised Paginator::materialise(const ReportSection& s, const TextOf& textOf, int page) const
{
    Materialised m;
    const int printable = layout_.pageSize().width() - layout_.margins.left() - layout_.margins.right();
    QVector<ReportText::Placed> texts(int(s.controls().size()));
    int maxGrowth = 0;
    int i = 0;
    for (const ReportControl& c : s.controls()) {
        ReportText::Placed& t = texts[i++];
        if (c.kind() == ControlKind::Line || c.kind() == ControlKind::Box)
            continue;
        const QString text = c.kind() == ControlKind::Label ? ReportText::expandCodes(c.text(), printDate_, page, 0)
                                                            : textOf(c);
        const ReportFont font = c.font().isDefault() ? layout_.font : c.font();
        t = ReportText::place(text, font, c.place(), c.alignment(), roomOf(s, c, printable), c.canGrow());
        if (!c.isVisible())
            t.growth = 0;
        maxGrowth = std::max(maxGrowth, t.growth);
    }
    // What lies below a control that grew moves down with it, and with
    // whatever moved that control down.
    const int count = int(s.controls().size());
    QVector<int> shifts(count, 0);
    int bottom = s.height();
    if (maxGrowth > 0) {
        QVector<int> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return s.controls()[a].place().y() < s.controls()[b].place().y(); });
        for (const int c : order) {
            const QRect p = s.controls()[c].place();
            for (const int a : order) {
                const QRect q = s.controls()[a].place();
                if (a != c && (shifts[a] > 0 || texts[a].growth > 0) && q.y() + q.height() <= p.y())
                    shifts[c] = std::max(shifts[c], shifts[a] + texts[a].growth);
            }
        }
        for (int c = 0; c < count; ++c) {
            const QRect p = s.controls()[c].place();
            bottom = std::max(bottom, s.height() + shifts[c] + texts[c].growth);
            if (texts[c].growth > 0)
                bottom = std::max(bottom, p.y() + p.height() + shifts[c] + texts[c].growth);
        }
    }
    m.items.reserve(count);
    QVector<int> lineCounts;
    lineCounts.reserve(count);
    i = 0;
    for (const ReportControl& c : s.controls()) {
        const int shift = shifts[i];
        const ReportText::Placed& t = texts[i++];
        PrintedItem item;
        item.name = c.name();
        item.section = s.name();
        item.visible = c.isVisible();
        item.rect = c.place();
        item.font = c.font().isDefault() ? layout_.font : c.font();
        item.align = c.alignment();
        switch (c.kind()) {
        case ControlKind::Line: item.kind = PrintedItem::Kind::Line; break;
        case ControlKind::Box: item.kind = PrintedItem::Kind::Box; break;
        default:
            item.kind = PrintedItem::Kind::Text;
            item.text = t.lines.join('\n');
            item.font = t.font;
            item.rect = t.rect;
            break;
        }
        item.rect.translate(0, shift);
        lineCounts << int(t.lines.size());
        m.items << std::move(item);
    }
    alignHeadings(s, m.items, lineCounts, shifts);
    for (PrintedItem& item : m.items)
        item.rect.translate(layout_.margins.left(), 0);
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
        page_.items << std::move(item);
    }
    y_ = top + m.height;
}

void Paginator::put(const ReportSection& s, const TextOf& textOf, int top)
{
    put(s, materialise(s, textOf, currentPage()), top);
}

int Paginator::bodyBottom() const
{
    int bottom = doc_.pageSize.height() - layout_.margins.bottom();
    if (const ReportSection* f = layout_.pageFooterSection(); f && f->isVisible())
        bottom -= f->height();
    return bottom;
}

void Paginator::openPage()
{
    page_ = PrintedPage();
    page_.number = ++pages_;
    y_ = layout_.margins.top();
    bodyOnPage_ = false;
    breakPending_ = false;
    if (const ReportSection* h = layout_.pageHeaderSection(); h && h->isVisible())
        put(*h, pageText_, y_);
}

void Paginator::closePage()
{
    if (const ReportSection* f = layout_.pageFooterSection(); f && f->isVisible())
        put(*f, pageText_, bodyBottom());
    if (sink_)
        sink_->addPage(std::move(page_));
    else
        doc_.pages << std::move(page_);
    page_ = PrintedPage();
}

void Paginator::start(const TextOf& reportHeaderText)
{
    page_ = PrintedPage();
    page_.number = pages_ = 1;
    y_ = layout_.margins.top();
    const ReportSection* rh = layout_.reportHeaderSection();
    const bool header = rh && rh->isVisible() && !rh->isEmpty();
    if (header)
        put(*rh, reportHeaderText, y_);
    if (const ReportSection* h = layout_.pageHeaderSection(); h && h->isVisible())
        put(*h, pageText_, y_);
    bodyOnPage_ = header && rh->height() > 0;
    breakPending_ = header && (rh->pageBreak() == PageBreak::After || rh->pageBreak() == PageBreak::BeforeAndAfter);
}

void Paginator::place(const ReportSection& s, const TextOf& textOf)
{
    if (!s.isVisible())
        return;
    const bool before = s.pageBreak() == PageBreak::Before || s.pageBreak() == PageBreak::BeforeAndAfter;
    if (bodyOnPage_ && (breakPending_ || before)) {
        closePage();
        openPage();
    }
    Materialised m = materialise(s, textOf, currentPage());
    if (bodyOnPage_ && y_ + m.height > bodyBottom()) {
        closePage();
        openPage();
        // Only the page codes of its labels change on the new page.
        m = materialise(s, textOf, currentPage());
    }
    put(s, std::move(m), y_);
    bodyOnPage_ = true;
    breakPending_ = s.pageBreak() == PageBreak::After || s.pageBreak() == PageBreak::BeforeAndAfter;
}

PrintedDocument Paginator::finish()
{
    closePage();
    if (!sink_)
        for (PrintedPage& p : doc_.pages)
            p.fillPageCount(pages_);
    return std::move(doc_);
}
