/*
 * Fills page-count captions once the total is known, copies a page source into an in-memory
 * document, and finds printed items by control name on one page or across all pages. Lookups walk
 * items in stored order, so results follow each page's item order.
 */
#include "PrintedDocument.h"

#include "PageSource.h"
#include "ReportText.h"

void PrintedPage::fillPageCount(int pageCount)
{
    for (const PendingCount& d : pendingCounts) {
        // Out-of-range indexes are skipped; the list is cleared either way, so a second call
        // changes nothing.
        if (d.item < 0 || d.item >= items.size())
            continue;
        PrintedItem& item = items[d.item];
        const QString text = ReportText::expandCodes(d.caption, d.printDate, number, pageCount);
        // The expanded text is refitted to the box recorded at layout, so a longer count can be
        // clipped.
        const ReportText::Fitted f = ReportText::fit(text, item.font, d.width, d.height, false);
        item.text = f.lines.join('\n');
        item.clipped = f.clipped;
    }
    pendingCounts.clear();
}

PrintedDocument readAllPages(const PageSource& source)
{
    PrintedDocument doc;
    doc.title = source.title();
    doc.pageSize = source.pageSize();
    doc.contentBox = source.contentBox();
    const int count = source.pageCount();
    doc.pages.reserve(count);
    for (int i = 0; i < count; ++i)
        doc.pages << source.page(i);
    return doc;
}

const PrintedItem* PrintedPage::find(const QString& name) const
{
    for (const PrintedItem& i : items)
        if (i.name == name)
            return &i;
    return nullptr;
}

QStringList PrintedPage::texts(const QString& name) const
{
    QStringList out;
    for (const PrintedItem& i : items)
        if (i.name == name)
            out << i.text;
    return out;
}

QStringList PrintedDocument::texts(const QString& name) const
{
    QStringList out;
    for (const PrintedPage& p : pages)
        out << p.texts(name);
    return out;
}

QStringList PrintedDocument::allTexts() const
{
    QStringList out;
    for (const PrintedPage& p : pages)
        for (const PrintedItem& i : p.items)
            if (i.visible && i.kind == PrintedItem::Kind::Text)
                out << i.text;
    return out;
}
