/*
 * Paints pages laid out in twips onto screen images, PDF files and printers. paintPage draws one
 * page's visible items in twips; pageImage scales the painter from twips to pixels. writePdf and
 * print both go through paintPages, which scales twips to the device's resolution, applies
 * fitToPaper so content stays inside margins the device can print, and starts a new device page
 * between pages. pageLayoutOf gives the PDF writer and the printer a zero-margin page of the
 * source's size and orientation.
 */
#include "ReportRender.h"

#include "PageSource.h"
#include "ReportText.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

namespace ReportRender {

namespace {

// Horizontal alignment only; paintPage adds the vertical flags.
Qt::Alignment qtAlign(ReportAlign a)
{
    switch (a) {
    case ReportAlign::Center: return Qt::AlignHCenter;
    case ReportAlign::Right: return Qt::AlignRight;
    case ReportAlign::Left: break;
    }
    return Qt::AlignLeft;
}

QPageLayout pageLayoutOf(const PageSource& doc)
{
    const QSize s = doc.pageSize();
    const bool landscape = s.width() > s.height();
    // The page size is given portrait side first and the orientation turns it: 15840 x 12240 twips
    // gives an 8.5 x 11 inch page printed landscape.
    const QSizeF portraitInches(std::min(s.width(), s.height()) / 1440.0, std::max(s.width(), s.height()) / 1440.0);
    return QPageLayout(QPageSize(portraitInches, QPageSize::Inch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void paintPages(QPainter& p, const PageSource& doc, int from, int to, const QMargins& keep,
                const std::function<bool()>& newPage)
{
    const QPaintDevice* device = p.device();
    // Twips to device units: a 1440 dpi PDF writer scales by 1, a 600 dpi printer by 600 / 1440.
    const double sx = device->logicalDpiX() / 1440.0;
    const double sy = device->logicalDpiY() / 1440.0;
    // Computed once from the source's content box and used for every page.
    const QTransform fit = fitToPaper(doc.contentBox(), doc.pageSize(), keep);
    for (int i = from; i <= to; ++i) {
        // A new device page is started before each page after the first; a false answer stops,
        // leaving the pages already painted.
        if (i > from && !newPage())
            return;
        // save/restore lets each page start from the unscaled painter.
        p.save();
        p.scale(sx, sy);
        // Combined with the scale, so fit works in twips.
        p.setTransform(fit, true);
        paintPage(p, doc.page(i));
        p.restore();
    }
}

QMargins printableMargins()
{
    return QMargins(kPrintableMargin, kPrintableMargin, kPrintableMargin, kPrintableMargin);
}

} // namespace

// Identity when the content is empty, when the margins leave no room, or when the content already
// fits, so such pages print unchanged. Otherwise the content shrinks (never grows) about the page
// centre and is clamped inside the safe area. Letter 12240 x 15840 with 360 on each side and
// content (0, 0, 12240, 15840): safe area 360..11880 by 360..15480, scale min(11520/12240,
// 15120/15840) ≈ 0.941, x = 360, y ≈ 466.
QTransform fitToPaper(const QRect& content, const QSize& page, const QMargins& keep)
{
    if (content.isEmpty())
        return {};
    const QRectF safe(keep.left(), keep.top(), page.width() - keep.left() - keep.right(),
                      page.height() - keep.top() - keep.bottom());
    if (safe.width() <= 0 || safe.height() <= 0 || safe.contains(QRectF(content)))
        return {};
    const double scale = std::min({1.0, safe.width() / content.width(), safe.height() / content.height()});
    const double w = content.width() * scale, h = content.height() * scale;
    const QPointF centre(page.width() / 2.0, page.height() / 2.0);
    const double x = std::clamp(centre.x() + (content.x() - centre.x()) * scale, safe.left(), safe.right() - w);
    const double y = std::clamp(centre.y() + (content.y() - centre.y()) * scale, safe.top(), safe.bottom() - h);
    QTransform t;
    t.translate(x, y);
    t.scale(scale, scale);
    // Points are first moved so the content's corner is the origin, then scaled, then placed at
    // (x, y).
    t.translate(-content.x(), -content.y());
    return t;
}

void paintPage(QPainter& p, const PrintedPage& page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPen pen(Qt::black);
    // The pen is scaled with the page like the coordinates; flat caps keep lines from running past
    // their ends.
    pen.setWidth(kRuleWidth);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const PrintedItem& item : page.items) {
        if (!item.visible)
            continue;
        const QRect& r = item.rect;
        switch (item.kind) {
        case PrintedItem::Kind::Line:
            // From the top-left corner to the corner plus the size, so a rectangle of height 0
            // draws the horizontal rule hline declares.
            p.drawLine(QPointF(r.x(), r.y()), QPointF(r.x() + r.width(), r.y() + r.height()));
            break;
        case PrintedItem::Kind::Box:
            p.drawRect(QRectF(r.x(), r.y(), r.width(), r.height()));
            break;
        case PrintedItem::Kind::Text: {
            if (item.text.isEmpty())
                break;
            const QFont font = ReportText::qfont(item.font);
            p.setFont(font);
            // The text is split at '\n' with no wrapping; each line gets a row of the font's
            // height rounded up, stacked from the top, and TextDontClip lets text beyond the
            // item's rectangle still print.
            const double lineHeight = std::ceil(QFontMetricsF(font).height());
            double y = r.y();
            for (const QString& line : item.text.split('\n')) {
                p.drawText(QRectF(r.x(), y, r.width(), lineHeight),
                           int(qtAlign(item.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), line);
                y += lineHeight;
            }
            break;
        }
        }
    }
    p.restore();
}

QImage pageImage(const PrintedPage& page, QSize pageSize, double pixelsPerInch)
{
    const double scale = pixelsPerInch / 1440.0;
    // Twips times scale, truncated, at least 1 x 1 pixel: 12240 twips at 96 pixels per inch gives
    // 816 pixels.
    QImage image(std::max(1, int(pageSize.width() * scale)), std::max(1, int(pageSize.height() * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    paintPage(p, page);
    return image;
}

QImage pageImage(const PrintedDocument& doc, int pageIndex, double pixelsPerInch)
{
    // An index out of range gives a blank white page of the document's size.
    if (pageIndex < 0 || pageIndex >= doc.pageCount())
        return pageImage(PrintedPage(), doc.pageSize, pixelsPerInch);
    return pageImage(doc.pages[pageIndex], doc.pageSize, pixelsPerInch);
}

bool writePdf(const PageSource& doc, const QString& path, QString* error)
{
    // Builds the Spanish message from the native path and the reason, and returns false.
    auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("No se pudo guardar el reporte en el archivo PDF \"%1\" (%2). "
                                    "Verifique que la carpeta exista y que tenga permiso para escribir en ella.")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    if (path.trimmed().isEmpty())
        return fail(QStringLiteral("no se indicó el nombre del archivo"));
    QFile file(path);
    // Opened before the writer is created so an open failure is reported with QFile's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    try {
        QPdfWriter writer(&file);
        // At 1440 dpi one device unit is one twip, so paintPages scales by 1.
        writer.setResolution(1440);
        writer.setTitle(doc.title());
        writer.setCreator(QStringLiteral("VELKO"));
        writer.setPageLayout(pageLayoutOf(doc));
        QPainter p;
        if (!p.begin(&writer))
            return fail(QStringLiteral("no se pudo iniciar el documento"));
        try {
            // Only the printable margin is kept, since a PDF page has no device margins.
            paintPages(p, doc, 0, doc.pageCount() - 1, printableMargins(), [&] { return writer.newPage(); });
        } catch (...) {
            // The painter is ended before the exception goes on to the DbError handler, which
            // removes the file.
            p.end();
            throw;
        }
        p.end();
    } catch (const DbError& e) {
        // Half a document is no document: the file goes.
        file.close();
        file.remove();
        if (error)
            *error = e.description();
        return false;
    }
    file.close();
    // Errors raised while the file is flushed on close are reported too.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return true;
}

bool writePdf(const PrintedDocument& doc, const QString& path, QString* error)
{
    return writePdf(DocumentRef(doc), path, error);
}

bool print(const PageSource& doc, QPrinter& printer)
{
    // Zero pages prints nothing and counts as success.
    if (doc.pageCount() == 0)
        return true;
    // The printer's own margins (those of the paper it had, and of the
    // paper it is given), where they are wider than the printable margin
    // every printer has.
    auto ownMargins = [&printer] {
        QPageLayout layout = printer.pageLayout();
        layout.setUnits(QPageLayout::Point);
        return layout.minimumMargins();
    };
    const QMarginsF before = ownMargins();
    // With the full page, the painter's origin is the paper's corner, matching the zero margins of
    // pageLayoutOf.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc));
    const QMarginsF after = ownMargins();
    // Points times 20 is twips, rounded up, taking the larger of the two margins and at least
    // kPrintableMargin: 12.5 points gives 250, raised to 360; 25 points gives 500.
    auto wider = [](double a, double b) { return std::max(kPrintableMargin, int(std::ceil(std::max(a, b) * 20))); };
    const QMargins keep(wider(before.left(), after.left()), wider(before.top(), after.top()),
                        wider(before.right(), after.right()), wider(before.bottom(), after.bottom()));
    printer.setDocName(doc.title());
    int from = 0, to = doc.pageCount() - 1;
    // The dialog's 1-based range becomes 0-based and clamped: pages 3 to 99 of 10 print indexes 2
    // to 9; a toPage of 0 prints to the end.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, to);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, to);
    }
    QPainter p;
    // False when the printer cannot start a job.
    if (!p.begin(&printer))
        return false;
    try {
        paintPages(p, doc, from, to, keep, [&] { return printer.newPage(); });
    } catch (...) {
        p.end();
        throw;
    }
    p.end();
    return true;
}

bool print(const PrintedDocument& doc, QPrinter& printer) { return print(DocumentRef(doc), printer); }

} // namespace ReportRender
