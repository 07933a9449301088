#pragma once
// Where laid-out pages go and where the preview, the printer and the PDF
// read them from, one page at a time. A report kept in memory
// (PrintedDocument) is one source; a book of any size is spooled to a
// temporary file (PageSpool) so that memory stays flat in its length.
#include "PrintedDocument.h"

#include <QSize>
#include <QString>

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QString title() const = 0;
    virtual QSize pageSize() const = 0;   // twips
    // What the pages print, all of them together (twips).
    virtual QRect contentBox() const = 0;
    virtual int pageCount() const = 0;
    // The page of that 0-based index with its page-count codes filled in.
    // Throws DbError (its Spanish description) when the page cannot be read.
    virtual PrintedPage page(int index) const = 0;
};

// Takes each page as soon as the paginator has finished it.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void addPage(PrintedPage page) = 0;
    // What all the pages handed over print, told once after the last.
    virtual void setContentBox(const QRect& box) = 0;
};

// A document held in memory, as a source.
class DocumentPages : public PageSource {
public:
    explicit DocumentPages(PrintedDocument doc) : doc_(std::move(doc)) {}
    const PrintedDocument& document() const { return doc_; }

    QString title() const override { return doc_.title; }
    QSize pageSize() const override { return doc_.pageSize; }
    QRect contentBox() const override { return doc_.contentBox; }
    int pageCount() const override { return doc_.pageCount(); }
    PrintedPage page(int index) const override { return doc_.pages.at(index); }

private:
    PrintedDocument doc_;
};

// A document held by someone else, seen as a source while it lives.
class DocumentRef : public PageSource {
public:
    explicit DocumentRef(const PrintedDocument& doc) : doc_(doc) {}
    QString title() const override { return doc_.title; }
    QSize pageSize() const override { return doc_.pageSize; }
    QRect contentBox() const override { return doc_.contentBox; }
    int pageCount() const override { return doc_.pageCount(); }
    PrintedPage page(int index) const override { return doc_.pages.at(index); }

private:
    const PrintedDocument& doc_;
};

// Every page of a source read into one document (for small reports and
// for tests; a spooled book is meant to be read page by page).
PrintedDocument readAllPages(const PageSource& source);
