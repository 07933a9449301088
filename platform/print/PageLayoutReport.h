#pragma once
// A page-layout book: fixed sections (report header on the first page, page
// header, detail, page footer, report footer) whose fields the book's own
// code fills in its events, in this order:
//   ReportStart         once; may cancel the run (nothing is shown), set the
//                       orientation and fill the header fields;
//   DetailFormat        once per detail, for as long as the previous call
//                       asked for another one (formatDetailAgain); a call
//                       may print nothing (skipDetail) or hide a line;
//   ReportFooterFormat  once, before the report footer is placed;
//   ReportEnd           once, after the last page.
// Texts, visibility and orientation stay as the last run left them; one book
// object serves every request, each run starting from the book's own reset
// in ReportStart.
//
// A book of any length is laid out into a page spool (runToSpool, Show):
// each finished page goes to a temporary file, so memory stays flat in the
// number of lines. A progress callback hears of every detail laid out and
// may stop the run; a stopped run shows nothing and leaves no spool.
#include "PrintedDocument.h"
#include "ReportLayout.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

class PageSink;
class PageSpool;
class ReportPreview;

class PageLayoutReport {
public:
    PageLayoutReport();
    virtual ~PageLayoutReport();
    PageLayoutReport(const PageLayoutReport&) = delete;
    PageLayoutReport& operator=(const PageLayoutReport&) = delete;

    // A control by name in any section; throws DbError when there is none.
    ReportControl& control(const QString& name);

    void setOrientation(PageOrientation o) { layout_.orientation = o; }
    PageOrientation orientation() const { return layout_.orientation; }
    void setPrintDate(const QDate& d) { printDate_ = d; }

    // Told after each detail laid out: the details laid out so far and the
    // page being filled. Answering false stops the run.
    using Progress = std::function<bool(int lines, int page)>;

    // Runs the events and lays out the pages in memory; nullopt when the
    // report start cancelled the run or the progress stopped it.
    std::optional<PrintedDocument> run(const Progress& progress = {});
    // The same into a page spool; nullptr when cancelled or stopped (the
    // spool file is then gone already). Errors of the book's events, and a
    // spool that cannot be written, throw DbError.
    std::shared_ptr<PageSpool> runToSpool(const Progress& progress = {});
    // Runs the book into a spool and opens a new preview of it; nullptr,
    // with nothing shown, when the run was cancelled or stopped.
    ReportPreview* Show(const Progress& progress = {});

    const ReportLayout& layoutDeclared() const { return layout_; }

protected:
    ReportLayout& layout() { return layout_; }

    virtual void ReportStart() {}
    virtual void DetailFormat() {}
    virtual void ReportFooterFormat() {}
    virtual void ReportEnd() {}

    // From ReportStart: nothing is laid out or shown.
    void cancel() { cancelled_ = true; }
    // From DetailFormat: format the detail once more after this one.
    void formatDetailAgain() { again_ = true; }
    // From DetailFormat: this formatting prints no detail.
    void skipDetail() { skip_ = true; }
    // From DetailFormat: this line continues the group of the line above
    // (an entry's second line): the fields that head the group
    // (ReportControl::setHeadsGroup) print on it only when it is the first
    // line of a page.
    void continuesGroup() { continues_ = true; }

private:
    // Lays the run out into the sink (or into the document returned);
    // false when cancelled or stopped.
    bool runInto(PageSink* sink, const Progress& progress, PrintedDocument* doc);

    ReportLayout layout_;
    QDate printDate_;
    bool cancelled_ = false;
    bool again_ = false;
    bool skip_ = false;
    bool continues_ = false;
};
