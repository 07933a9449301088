#include "Paginator.h"

#include "PageSource.h"
#include "ReportText.h"

Paginator::Paginator(const ReportLayout& layout, const QDate& printDate, TextOf pageText, PageSink* sink)
    : layout_(layout), printDate_(printDate), pageText_(std::move(pageText)), sink_(sink)
{
    doc_.title = layout.title;
    doc_.pageSize = layout.pageSize();
}

Paginator::Materialised Paginator::materialise(const ReportSection& s, const TextOf& textOf, int page) const
{
    Materialised m;
    struct Text { ReportText::Fitted fitted; int growth = 0; };
    QVector<Text> texts(int(s.controls().size()));
    int maxGrowth = 0;
    int i = 0;
    for (const ReportControl& c : s.controls()) {
        Text& t = texts[i++];
        if (c.kind() == ControlKind::Line || c.kind() == ControlKind::Box)
            continue;
        const QString text = c.kind() == ControlKind::Label ? ReportText::expandCodes(c.text(), printDate_, page, 0)
                                                            : textOf(c);
        const ReportFont font = c.font().isDefault() ? layout_.font : c.font();
        t.fitted = ReportText::fit(text, font, c.place().width(), c.place().height(), c.canGrow());
        if (c.canGrow() && c.isVisible())
            t.growth = std::max(0, t.fitted.height - c.place().height());
        maxGrowth = std::max(maxGrowth, t.growth);
    }
    m.items.reserve(int(s.controls().size()));
    i = 0;
    for (const ReportControl& c : s.controls()) {
        // What lies below a control that grew moves down with it.
        int shift = 0;
        if (maxGrowth > 0) {
            int j = 0;
            for (const ReportControl& above : s.controls()) {
                const Text& a = texts[j++];
                if (a.growth > 0 && above.place().y() + above.place().height() <= c.place().y())
                    shift = std::max(shift, a.growth);
            }
        }
        const Text& t = texts[i++];
        PrintedItem item;
        item.name = c.name();
        item.section = s.name();
        item.visible = c.isVisible();
        item.rect = c.place().translated(layout_.margins.left(), shift);
        item.font = c.font().isDefault() ? layout_.font : c.font();
        item.align = c.alignment();
        switch (c.kind()) {
        case ControlKind::Line: item.kind = PrintedItem::Kind::Line; break;
        case ControlKind::Box: item.kind = PrintedItem::Kind::Box; break;
        default:
            item.kind = PrintedItem::Kind::Text;
            item.text = t.fitted.lines.join('\n');
            item.clipped = t.fitted.clipped;
            item.rect.setHeight(c.place().height() + t.growth);
            break;
        }
        m.items << std::move(item);
    }
    m.height = s.height() + maxGrowth;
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
