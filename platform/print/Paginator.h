#pragma once
// Places sections on pages, for both kinds of report. A section is never
// split: one that does not fit in what is left of the page starts the next
// one. Every page gets the page header at its top and the page footer at its
// bottom; the report header comes first on the first page, above the page
// header.
//
// Finished pages are kept in the document that finish() returns, or, when a
// sink is given, handed to the sink one by one as they are closed, so that
// only the page being filled is held (a book of any length).
#include "PrintedDocument.h"
#include "ReportLayout.h"

#include <QDate>
#include <functional>

class PageSink;

class Paginator {
public:
    // The text of a field or sum control where the section is placed.
    using TextOf = std::function<QString(const ReportControl&)>;

    // pageText gives the texts of the fields of the page header and footer.
    Paginator(const ReportLayout& layout, const QDate& printDate, TextOf pageText, PageSink* sink = nullptr);

    // Opens the first page: the report header (unless it is empty), then
    // the page header.
    void start(const TextOf& reportHeaderText);
    // Places a body section below the last one.
    void place(const ReportSection& section, const TextOf& textOf);
    // Closes the last page. Without a sink: fills in the page counts and
    // gives every page; with one: hands the last page over and gives the
    // document's title and page size only.
    PrintedDocument finish();

    // The page being filled (1-based), or the pages so far.
    int currentPage() const { return pages_; }

private:
    struct Materialised {
        QVector<PrintedItem> items;
        int height = 0;
    };
    Materialised materialise(const ReportSection& s, const TextOf& textOf, int page) const;
    void put(const ReportSection& s, Materialised m, int top);
    void put(const ReportSection& s, const TextOf& textOf, int top);
    void openPage();
    void closePage();
    int bodyBottom() const;

    const ReportLayout& layout_;
    QDate printDate_;
    TextOf pageText_;
    PageSink* sink_;
    PrintedDocument doc_;    // title, size and, without a sink, the finished pages
    PrintedPage page_;       // the page being filled
    int pages_ = 0;
    int y_ = 0;              // where the next section goes on the current page
    bool bodyOnPage_ = false;
    bool breakPending_ = false;
};
