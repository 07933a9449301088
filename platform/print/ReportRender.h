#pragma once
// Painting of laid-out reports: on screen, on a printer and into PDF files.
// Everything is drawn in a coordinate system of twips, scaled to the device.
#include "PrintedDocument.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace ReportRender {

// Paints one page on a painter whose unit is the twip of the page.
void paintPage(QPainter& painter, const PrintedPage& page);

// One page as an image at that many pixels per inch, on white paper.
QImage pageImage(const PrintedDocument& doc, int pageIndex, double pixelsPerInch);

// Writes every page into a PDF file. When the file cannot be written, gives
// false and a Spanish explanation in *error.
bool writePdf(const PrintedDocument& doc, const QString& path, QString* error);

// Prints the pages the printer asks for (all unless a range was chosen).
// Gives false when the printer could not be started.
bool print(const PrintedDocument& doc, QPrinter& printer);

} // namespace ReportRender
