#include "Paginator.h"

#include "ReportText.h"

Paginator::Paginator(const ReportLayout& layout, const QDate& printDate, TextOf pageText)
    : layout_(layout), printDate_(printDate), pageText_(std::move(pageText))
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
    i = 0;
    for (const ReportControl& c : s.controls()) {
        // What lies below a control that grew moves down with it.
        int shift = 0;
        int j = 0;
        for (const ReportControl& above : s.controls()) {
            const Text& a = texts[j++];
            if (a.growth > 0 && above.place().y() + above.place().height() <= c.place().y())
                shift = std::max(shift, a.growth);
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
        m.items << item;
    }
    m.height = s.height() + maxGrowth;
    return m;
}

void Paginator::put(const ReportSection& s, const TextOf& textOf, int top)
{
    const Materialised m = materialise(s, textOf, currentPage());
    PrintedPage& page = doc_.pages.last();
    int index = 0;
    for (PrintedItem item : m.items) {
        item.rect.translate(0, top);
        const ReportControl& c = s.controls()[index++];
        if (c.kind() == ControlKind::Label && c.text().contains(QLatin1String("%P")))
            deferred_ << Deferred{int(doc_.pages.size()) - 1, int(page.items.size()), c.text(), c.place().width(),
                                  item.rect.height()};
        page.items << item;
    }
    y_ = top + m.height;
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
    PrintedPage p;
    p.number = int(doc_.pages.size()) + 1;
    doc_.pages << p;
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
}

void Paginator::start(const TextOf& reportHeaderText)
{
    PrintedPage p;
    p.number = 1;
    doc_.pages << p;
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
    const int height = materialise(s, textOf, currentPage()).height;
    if (bodyOnPage_ && y_ + height > bodyBottom()) {
        closePage();
        openPage();
    }
    put(s, textOf, y_);
    bodyOnPage_ = true;
    breakPending_ = s.pageBreak() == PageBreak::After || s.pageBreak() == PageBreak::BeforeAndAfter;
}

PrintedDocument Paginator::finish()
{
    closePage();
    const int pages = doc_.pageCount();
    for (const Deferred& d : deferred_) {
        PrintedItem& item = doc_.pages[d.page].items[d.item];
        const QString text = ReportText::expandCodes(d.caption, printDate_, d.page + 1, pages);
        const ReportText::Fitted f = ReportText::fit(text, item.font, d.width, d.height, false);
        item.text = f.lines.join('\n');
        item.clipped = f.clipped;
    }
    return doc_;
}
