#pragma once
// Places sections on pages, for both kinds of report. A section is never
// split: one that does not fit in what is left of the page starts the next
// one. Every page gets the page header at its top and the page footer at its
// bottom; the report header comes first on the first page, above the page
// header.
#include "PrintedDocument.h"
#include "ReportLayout.h"

#include <QDate>
#include <functional>

class Paginator {
public:
    // The text of a field or sum control where the section is placed.
    using TextOf = std::function<QString(const ReportControl&)>;

    // pageText gives the texts of the fields of the page header and footer.
    Paginator(const ReportLayout& layout, const QDate& printDate, TextOf pageText);

    // Opens the first page: the report header (unless it is empty), then
    // the page header.
    void start(const TextOf& reportHeaderText);
    // Places a body section below the last one.
    void place(const ReportSection& section, const TextOf& textOf);
    // Closes the last page and fills in the page counts.
    PrintedDocument finish();

    int currentPage() const { return int(doc_.pages.size()); }

private:
    struct Materialised {
        QVector<PrintedItem> items;
        int height = 0;
    };
    Materialised materialise(const ReportSection& s, const TextOf& textOf, int page) const;
    void put(const ReportSection& s, const TextOf& textOf, int top);
    void openPage();
    void closePage();
    int bodyBottom() const;

    const ReportLayout& layout_;
    QDate printDate_;
    TextOf pageText_;
    PrintedDocument doc_;
    int y_ = 0;              // where the next section goes on the current page
    bool bodyOnPage_ = false;
    bool breakPending_ = false;
    // Items whose caption counts pages, filled in when the count is known.
    struct Deferred { int page; int item; QString caption; int width; int height; };
    QVector<Deferred> deferred_;
};
