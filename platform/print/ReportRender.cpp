#include "ReportRender.h"

#include "ReportText.h"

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

// The old designs drew rules one screen pixel wide.
constexpr int kRuleWidth = 15;

Qt::Alignment qtAlign(ReportAlign a)
{
    switch (a) {
    case ReportAlign::Center: return Qt::AlignHCenter;
    case ReportAlign::Right: return Qt::AlignRight;
    case ReportAlign::Left: break;
    }
    return Qt::AlignLeft;
}

QPageLayout pageLayoutOf(const PrintedDocument& doc)
{
    const QSize s = doc.pageSize;
    const bool landscape = s.width() > s.height();
    const QSizeF portraitInches(std::min(s.width(), s.height()) / 1440.0, std::max(s.width(), s.height()) / 1440.0);
    return QPageLayout(QPageSize(portraitInches, QPageSize::Inch), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void paintPages(QPainter& p, const PrintedDocument& doc, int from, int to, const std::function<bool()>& newPage)
{
    const QPaintDevice* device = p.device();
    const double sx = device->logicalDpiX() / 1440.0;
    const double sy = device->logicalDpiY() / 1440.0;
    for (int i = from; i <= to; ++i) {
        if (i > from && !newPage())
            return;
        p.save();
        p.scale(sx, sy);
        paintPage(p, doc.pages[i]);
        p.restore();
    }
}

} // namespace

void paintPage(QPainter& p, const PrintedPage& page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPen pen(Qt::black);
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

QImage pageImage(const PrintedDocument& doc, int pageIndex, double pixelsPerInch)
{
    const double scale = pixelsPerInch / 1440.0;
    QImage image(std::max(1, int(doc.pageSize.width() * scale)), std::max(1, int(doc.pageSize.height() * scale)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    if (pageIndex < 0 || pageIndex >= doc.pageCount())
        return image;
    QPainter p(&image);
    p.scale(scale, scale);
    paintPage(p, doc.pages[pageIndex]);
    return image;
}

bool writePdf(const PrintedDocument& doc, const QString& path, QString* error)
{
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(1440);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("VELKO"));
        writer.setPageLayout(pageLayoutOf(doc));
        QPainter p;
        if (!p.begin(&writer))
            return fail(QStringLiteral("no se pudo iniciar el documento"));
        paintPages(p, doc, 0, doc.pageCount() - 1, [&] { return writer.newPage(); });
        p.end();
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return true;
}

bool print(const PrintedDocument& doc, QPrinter& printer)
{
    if (doc.pageCount() == 0)
        return true;
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc));
    printer.setDocName(doc.title);
    int from = 0, to = doc.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, to);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, to);
    }
    QPainter p;
    if (!p.begin(&printer))
        return false;
    paintPages(p, doc, from, to, [&] { return printer.newPage(); });
    p.end();
    return true;
}

} // namespace ReportRender
