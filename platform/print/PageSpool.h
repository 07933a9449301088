#pragma once
// The pages of a book spooled to a temporary file: each finished page is
// written as it comes and only its place in the file is kept, so a book of
// any length holds one page in memory while it is laid out and while it is
// read back. The file goes with the spool object (the preview that shows
// it owns it), and a run that stops half-way leaves nothing behind.
//
//   auto spool = std::make_shared<PageSpool>(layout.title, layout.pageSize());
//   Paginator pages(layout, today, pageText, spool.get());
//   ...
//   pages.finish();
//   ReportPreview::open(spool);
#include "PageSource.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryFile>
#include <QVector>
#include <memory>

class PageSpool : public PageSource, public PageSink {
public:
    // Creates the spool file in directory(); throws DbError with a Spanish
    // description when it cannot.
    PageSpool(QString title, QSize pageSize);
    ~PageSpool() override;
    PageSpool(const PageSpool&) = delete;
    PageSpool& operator=(const PageSpool&) = delete;

    void addPage(PrintedPage page) override;
    void setContentBox(const QRect& box) override { contentBox_ = box; }

    QString title() const override { return title_; }
    QSize pageSize() const override { return pageSize_; }
    QRect contentBox() const override { return contentBox_; }
    int pageCount() const override { return int(offsets_.size()); }
    // Reads the page back and fills its page-count codes with pageCount().
    PrintedPage page(int index) const override;

    // The paper as printed, when known only after the pages (a book turns
    // its page in its report start).
    void setPageSize(QSize size) { pageSize_ = size; }

    QString fileName() const;
    // Bytes written so far.
    qint64 size() const { return end_; }

    // Where spool files are made (the system's temporary folder unless set;
    // tests point it at a folder of their own). Their names follow
    // filePattern().
    static void setDirectory(const QString& dir);
    static QString directory();
    static QString filePattern() { return QStringLiteral("velko-paginas-*.spool"); }

private:
    quint32 intern(const QString& s);

    QString title_;
    QSize pageSize_;
    QRect contentBox_;
    mutable QTemporaryFile file_;
    QVector<qint64> offsets_;   // where each page starts
    qint64 end_ = 0;            // where the next page goes
    // Names of controls, sections and font families, written once each.
    QHash<QString, quint32> ids_;
    QStringList strings_;
};
