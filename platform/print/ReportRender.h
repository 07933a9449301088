#pragma once
// Painting of laid-out reports: on screen, on a printer and into PDF files.
// Everything is drawn in a coordinate system of twips, scaled to the device.
// Pages are read from their source one at a time, so a spooled book is
// never held whole.
#include "PrintedDocument.h"

#include <QImage>
#include <QString>

class PageSource;
class QPainter;
class QPrinter;

namespace ReportRender {

// Paints one page on a painter whose unit is the twip of the page.
void paintPage(QPainter& painter, const PrintedPage& page);

// One page as an image at that many pixels per inch, on white paper.
QImage pageImage(const PrintedPage& page, QSize pageSize, double pixelsPerInch);
QImage pageImage(const PrintedDocument& doc, int pageIndex, double pixelsPerInch);

// Writes every page into a PDF file. When the file cannot be written (or a
// page cannot be read back), gives false and a Spanish explanation in *error.
bool writePdf(const PageSource& pages, const QString& path, QString* error);
bool writePdf(const PrintedDocument& doc, const QString& path, QString* error);

// Prints the pages the printer asks for (all unless a range was chosen).
// Gives false when the printer could not be started; a page that cannot be
// read back throws DbError.
bool print(const PageSource& pages, QPrinter& printer);
bool print(const PrintedDocument& doc, QPrinter& printer);

} // namespace ReportRender
