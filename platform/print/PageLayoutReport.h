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
#include "PrintedDocument.h"
#include "ReportLayout.h"

#include <QDate>
#include <optional>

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

    // Runs the events and lays out the pages; nullopt when the report start
    // cancelled the run.
    std::optional<PrintedDocument> run();
    // Runs the book and opens a new preview of it; nullptr, with nothing
    // shown, when the run was cancelled.
    ReportPreview* Show();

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

private:
    ReportLayout layout_;
    QDate printDate_;
    bool cancelled_ = false;
    bool again_ = false;
    bool skip_ = false;
};
