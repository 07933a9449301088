#pragma once
// Painting of laid-out reports: on screen, on a printer and into PDF files.
// Everything is drawn in a coordinate system of twips, scaled to the device.
// Pages are read from their source one at a time, so a spooled book is
// never held whole.
#include "PrintedDocument.h"

#include <QImage>
#include <QMargins>
#include <QTransform>
#include <QString>

class PageSource;
class QPainter;
class QPrinter;

namespace ReportRender {

// Paints one page on a painter whose unit is the twip of the page.
void paintPage(QPainter& painter, const PrintedPage& page);

// How the pages of a document are painted on paper of that size so that
// what they print (content, in twips) stays `keep` twips inside each edge:
// nothing when it does already; else moved in, and scaled down about the
// page's centre as far as it needs, the same for every page.
QTransform fitToPaper(const QRect& content, const QSize& page, const QMargins& keep);

// One page as an image at that many pixels per inch, on white paper.
QImage pageImage(const PrintedPage& page, QSize pageSize, double pixelsPerInch);
QImage pageImage(const PrintedDocument& doc, int pageIndex, double pixelsPerInch);

// Writes every page into a PDF file, kPrintableMargin inside the paper's
// edges. When the file cannot be written (or a
// page cannot be read back), gives false and a Spanish explanation in *error.
bool writePdf(const PageSource& pages, const QString& path, QString* error);
bool writePdf(const PrintedDocument& doc, const QString& path, QString* error);

// Prints the pages the printer asks for (all unless a range was chosen),
// inside the printer's own margins or kPrintableMargin, the larger.
// Gives false when the printer could not be started; a page that cannot be
// read back throws DbError.
bool print(const PageSource& pages, QPrinter& printer);
bool print(const PrintedDocument& doc, QPrinter& printer);

} // namespace ReportRender
