#pragma once
// Places sections on pages, for both kinds of report. A section is never
// split: one that does not fit in what is left of the page starts the next
// one. Every page gets the page header at its top and the page footer at its
// bottom; the report header comes first on the first page, above the page
// header.
//
// What a printer prints whole: everything stays at least kPrintableMargin
// from the paper's edges (a design wider than its margins leave is moved
// left as far as that); no two texts, nor a text and a rule, come closer
// than a point, inside a section or across two (a section is moved down
// when the one above reaches into it); two texts side by side on a line
// keep at least a blank of their font apart, two figures a gutter of six
// points, and a run no line may break (a date, an amount, a code) takes the
// room it needs from its neighbours rather than break; and a page never
// holds only a footer: the report's or a group's footer takes the last
// detail along to the next page, and a detail the group headers just above
// it. A group that goes on over a page break has its header again at the
// top of the next page, also for its last lines that a footer takes along
// after it has ended, so its lines never print without their headings.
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
    // Places a body section below the last one. A group's header opens its
    // group and its footer ends it, also when hidden; a group whose layout
    // has no header or no footer is opened or ended by the two calls below,
    // so that only the headers of groups still going on are repeated on a
    // new page.
    //
    // A detail that continues its group (an entry's second and later
    // lines, in a book that prints the entry's date and document on its
    // first line only) says so: its controls that head the group
    // (ReportControl::headsGroup) print only when it is the first line of
    // its page, so that every page's lines carry their entry.
    void place(const ReportSection& section, const TextOf& textOf, bool continuesGroup = false);
    void groupWithoutHeader();
    void groupWithoutFooter();
    // Closes the last page. Without a sink: fills in the page counts and
    // gives every page; with one: hands the last page over and gives the
    // document's title, page size and content box only.
    PrintedDocument finish();

    // The page being filled (1-based), or the pages so far.
    int currentPage() const { return pages_; }

private:
    struct Materialised {
        QVector<PrintedItem> items;
        int height = 0;
        // What it inks, from its top: texts' lines and rules' strokes;
        // inkTop > inkBottom when it inks nothing.
        int inkTop = 0;
        int inkBottom = -1;
        bool inks() const { return inkTop <= inkBottom; }
    };
    // A group going on: its header, with the texts it printed (never read
    // again from rows the report may have left); no header for a group
    // that prints none.
    struct OpenGroup {
        const ReportSection* header = nullptr;
        QVector<QString> texts;
    };
    // A body section placed on the page being filled, with what lays it
    // out again on the next page when it goes along with a footer.
    struct Placement {
        const ReportSection* section = nullptr;
        QVector<QString> texts;
        bool continues = false;
        QVector<OpenGroup> open;   // the groups going on when it was placed
        int firstItem = 0;     // its first item in the page's items
        int top = 0;           // where it was placed
        int yBefore = 0;       // where the page stood before it
        int inkBefore = 0;     // the page's lowest ink before it
        SectionKind kind() const { return section->kind(); }
    };
    // The texts of a section's fields and sums, as textOf gives them.
    static QVector<QString> textsOf(const ReportSection& s, const TextOf& textOf);
    Materialised materialise(const ReportSection& s, const TextOf& textOf, int page) const;
    // Laid out from given texts; headings false leaves the controls that
    // head a group empty.
    Materialised materialise(const ReportSection& s, const QVector<QString>& texts, int page, bool headings) const;
    void put(const ReportSection& s, Materialised m, int top);
    void put(const ReportSection& s, const TextOf& textOf, int top);
    // Where a section that would go at y goes: low enough to keep clear of
    // the ink above it.
    int clearOf(const Materialised& m, int y) const;
    bool fits(const Materialised& m, int top) const;
    // The body sections at the foot of the page that go to the next page
    // with a section of that kind; -1 for none.
    int tailFor(SectionKind kind, const Materialised& next) const;
    // Whether a detail prints its group's heading here.
    bool headingsShown(bool continues) const;
    void openPage();
    void closePage();
    int bodyBottom() const;

    const ReportLayout& layout_;
    QDate printDate_;
    TextOf pageText_;
    PageSink* sink_;
    PrintedDocument doc_;    // title, size, content box and, without a sink, the finished pages
    PrintedPage page_;       // the page being filled
    int pages_ = 0;
    int y_ = 0;              // where the next section goes on the current page
    int ink_ = 0;            // the lowest ink on the current page
    bool bodyOnPage_ = false;
    bool detailOnPage_ = false;
    bool breakPending_ = false;
    QVector<Placement> body_;   // the body sections of the current page
    QVector<OpenGroup> open_;   // the groups going on, outermost first
    // Places a body section at the foot of the page, with no page break.
    void putBody(const ReportSection& s, Materialised m, int top, QVector<QString> texts, bool continues,
                 QVector<OpenGroup> open);
    // Lays those groups' headers out again at the top of a new page.
    void repeatHeaders(const QVector<OpenGroup>& headers);

    // The page as the layout uses it.
    int left_ = 0;           // where the design's left edge prints
    int printableRight_ = 0; // how far right of it a text may run
    int top_ = 0, bottom_ = 0;   // the margins kept
    int footerInkTop_ = 0;   // the page footer's ink, from its top
    int bodyTop_ = 0;        // where the body starts on a page after the first
};
