/*
 * Each finished page is encoded with QDataStream into one record appended to a temporary file, and
 * only its start offset is kept. page() seeks to that offset, reads up to the next page's start
 * (or end_), and decodes the same fields in the same order. Names of controls, sections and font
 * families are stored as indices into an in-memory string table, so only the spool that wrote a
 * file can read it back. Page-count codes are filled at read time.
 */
#include "PageSpool.h"

#include "platform/db/DbError.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>

namespace {

// A function-local static shared by every spool; while empty, directory() falls back to the
// system's temporary folder.
QString& spoolDirectory()
{
    static QString dir;
    return dir;
}

// Writing and reading pin one stream version, so QString, QDate and the font size decode exactly
// as they were encoded.
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_0;

QString diskError(const QString& what, const QFile& f)
{
    return QStringLiteral("No se pudo %1 el archivo temporal del reporte \"%2\" (%3). "
                          "Verifique que haya espacio libre en el disco.")
        .arg(what, QDir::toNativeSeparators(f.fileName()), f.errorString());
}

} // namespace

void PageSpool::setDirectory(const QString& dir) { spoolDirectory() = dir; }

QString PageSpool::directory() { return spoolDirectory().isEmpty() ? QDir::tempPath() : spoolDirectory(); }

PageSpool::PageSpool(QString title, QSize pageSize)
    : title_(std::move(title)), pageSize_(pageSize)
{
    // The '*' of the pattern becomes XXXXXX, which QTemporaryFile replaces with a unique part.
    file_.setFileTemplate(QDir(directory()).filePath(QString(filePattern()).replace('*', QLatin1String("XXXXXX"))));
    file_.setAutoRemove(true);
    // Asking the name gives the file one at once (Linux may otherwise keep
    // it unnamed), so that it is seen in its folder until the spool goes.
    if (!file_.open() || file_.fileName().isEmpty())
        throw DbError(QStringLiteral("No se pudo crear el archivo temporal del reporte en \"%1\" (%2).")
                          .arg(QDir::toNativeSeparators(directory()), file_.errorString()));
}

PageSpool::~PageSpool()
{
    file_.close();
    file_.remove();
}

QString PageSpool::fileName() const { return file_.fileName(); }

// Ids equal positions in strings_: the first distinct string gets 0, the next 1, and a repeated
// string gets its earlier id.
quint32 PageSpool::intern(const QString& s)
{
    const auto it = ids_.constFind(s);
    if (it != ids_.cend())
        return it.value();
    const quint32 id = quint32(strings_.size());
    strings_ << s;
    ids_.insert(s, id);
    return id;
}

void PageSpool::addPage(PrintedPage page)
{
    QByteArray bytes;
    {
        // The stream lives in its own scope and is finished before the bytes go to the file.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(kVersion);
        out << qint32(page.number) << qint32(page.items.size());
        for (const PrintedItem& i : page.items) {
            // Bits: bold 1, italic 2, visible 4, clipped 8; a bold visible item stores 5, which
            // page() decodes back.
            const quint8 flags = (i.font.bold ? 1 : 0) | (i.font.italic ? 2 : 0) | (i.visible ? 4 : 0) | (i.clipped ? 8 : 0);
            // This field order must match the reads in page() exactly, or every later field
            // decodes wrongly.
            out << quint8(i.kind) << intern(i.name) << intern(i.section) << i.text << qint32(i.rect.x())
                << qint32(i.rect.y()) << qint32(i.rect.width()) << qint32(i.rect.height()) << intern(i.font.family)
                << i.font.size << flags << quint8(i.align);
        }
        out << qint32(page.pendingCounts.size());
        for (const PrintedPage::PendingCount& d : page.pendingCounts)
            out << qint32(d.item) << d.caption << qint32(d.width) << qint32(d.height) << d.printDate;
    }
    // Seeks to end_ because page() moves the file position, and pages may be added between reads.
    if (!file_.seek(end_) || file_.write(bytes) != bytes.size())
        throw DbError(diskError(QStringLiteral("escribir"), file_));
    // The offset is recorded only after a full write, so a failed write leaves pageCount()
    // unchanged.
    offsets_ << end_;
    end_ += bytes.size();
}

PrintedPage PageSpool::page(int index) const
{
    if (index < 0 || index >= offsets_.size())
        throw DbError(QStringLiteral("El reporte no tiene la página %1.").arg(index + 1));
    const qint64 from = offsets_[index];
    // The last page has no successor, so its record ends at end_.
    const qint64 to = index + 1 < offsets_.size() ? offsets_[index + 1] : end_;
    // Flushing first makes bytes still buffered from addPage() readable.
    if (!file_.flush() || !file_.seek(from))
        throw DbError(diskError(QStringLiteral("leer"), file_));
    const QByteArray bytes = file_.read(to - from);
    if (bytes.size() != to - from)
        throw DbError(diskError(QStringLiteral("leer"), file_));

    QDataStream in(bytes);
    in.setVersion(kVersion);
    PrintedPage page;
    qint32 number = 0, count = 0;
    in >> number >> count;
    page.number = number;
    page.items.reserve(count);
    // An id outside the table yields an empty string instead of indexing past its end.
    auto string = [&](quint32 id) { return id < quint32(strings_.size()) ? strings_[int(id)] : QString(); };
    for (qint32 n = 0; n < count; ++n) {
        PrintedItem i;
        quint8 kind = 0, flags = 0, align = 0;
        quint32 name = 0, section = 0, family = 0;
        qint32 x = 0, y = 0, w = 0, h = 0;
        in >> kind >> name >> section >> i.text >> x >> y >> w >> h >> family >> i.font.size >> flags >> align;
        i.kind = PrintedItem::Kind(kind);
        i.name = string(name);
        i.section = string(section);
        i.rect = QRect(x, y, w, h);
        i.font.family = string(family);
        i.font.bold = flags & 1;
        i.font.italic = flags & 2;
        i.visible = flags & 4;
        i.clipped = flags & 8;
        i.align = ReportAlign(align);
        page.items << std::move(i);
    }
    qint32 pending = 0;
    in >> pending;
    for (qint32 n = 0; n < pending; ++n) {
        PrintedPage::PendingCount d;
        qint32 item = 0, w = 0, h = 0;
        in >> item >> d.caption >> w >> h >> d.printDate;
        d.item = item;
        d.width = w;
        d.height = h;
        page.pendingCounts << d;
    }
    // Checked once after all reads: a short or damaged record leaves the stream's status other
    // than Ok.
    if (in.status() != QDataStream::Ok)
        throw DbError(QStringLiteral("El archivo temporal del reporte está dañado (página %1).").arg(index + 1));
    // Uses the pages spooled so far, so a read during a run sees the current count.
    page.fillPageCount(pageCount());
    return page;
}
