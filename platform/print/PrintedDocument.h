#pragma once
// A report laid out into pages: what each page prints and where, in twips
// from the page's top-left corner. The preview, the printer and the PDF all
// paint from it, and tests read it without painting.
#include "ReportLayout.h"

#include <QDate>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// Rules and box edges are drawn this many twips wide (one screen pixel of
// the old designs), centred on where they are placed.
constexpr int kRuleWidth = 15;

struct PrintedItem {
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QString name;       // the control's name
    QString section;    // the section's name
    // The text as printed: the lines that fit, joined by '\n'.
    QString text;
    QRect rect;         // twips on the page; a line runs from topLeft by (width, height)
    ReportFont font;    // resolved (never the report default)
    ReportAlign align = ReportAlign::Left;
    bool visible = true;
    bool clipped = false;   // part of the text did not fit and is not printed
};

struct PrintedPage {
    int number = 0;     // 1-based
    QVector<PrintedItem> items;

    // Captions that print the page count (%P): their text is known only
    // once the last page is laid out. The paginator fills them for a
    // document kept in memory; a spooled page is filled when read back.
    struct PendingCount {
        int item = 0;       // index into items
        QString caption;
        int width = 0;
        int height = 0;
        QDate printDate;
    };
    QVector<PendingCount> pendingCounts;
    void fillPageCount(int pageCount);

    // The first item of that control on the page; nullptr when none.
    const PrintedItem* find(const QString& name) const;
    // The texts of every item of that control on the page, top to bottom.
    QStringList texts(const QString& name) const;
};

struct PrintedDocument {
    QString title;
    QSize pageSize;     // twips
    // What the pages print, all of them together: the painting keeps it
    // inside what a printer prints.
    QRect contentBox;
    QVector<PrintedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of every item of that control, page after page.
    QStringList texts(const QString& name) const;
    // Every printed text (visible items), in page order; for searching.
    QStringList allTexts() const;
};
