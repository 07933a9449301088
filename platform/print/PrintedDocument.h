#pragma once
// A report laid out into pages: what each page prints and where, in twips
// from the page's top-left corner. The preview, the printer and the PDF all
// paint from it, and tests read it without painting.
#include "ReportLayout.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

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

    // The first item of that control on the page; nullptr when none.
    const PrintedItem* find(const QString& name) const;
    // The texts of every item of that control on the page, top to bottom.
    QStringList texts(const QString& name) const;
};

struct PrintedDocument {
    QString title;
    QSize pageSize;     // twips
    QVector<PrintedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of every item of that control, page after page.
    QStringList texts(const QString& name) const;
    // Every printed text (visible items), in page order; for searching.
    QStringList allTexts() const;
};
