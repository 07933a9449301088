/*
 * Checks that a report laid out to a spool file reads back page for page as the in-memory run
 * does, and that the spool file is removed when it should be. Lista drives a PageLayoutReport
 * through its ReportStart, DetailFormat and ReportFooterFormat hooks. The fixture sends every
 * spool into a temporary folder and counts the spool files left there. The first test compares a
 * spooled run with run(), reads pages out of order, writes a PDF from the spool and drops the last
 * owner. The second stops a run through its callback and points the spool at a folder that does
 * not exist.
 */
#include "platform/db/DbError.h"
#include "platform/print/PageLayoutReport.h"
#include "platform/print/PageSpool.h"
#include "platform/print/ReportPreview.h"
#include "platform/print/ReportRender.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A book of numbered lines whose page footer counts the pages ("%p de %P"),
// a count known only once the last page is laid out.
class Lista : public PageLayoutReport {
public:
    // Number of detail rows to print; set before running so DetailFormat knows where to stop.
    int lineas = 0;

    Lista()
    {
        ReportLayout& l = layout();
        l.title = QStringLiteral("Lista");
        l.margins = {840, 840, 840, 840};
        l.reportHeader(QStringLiteral("Encabezado"), 400).label("lblTitulo", "LISTA", {0, 0, 3000, 283});
        l.pageHeader(QStringLiteral("Pagina"), 300).label("lblColumna", "Numero", {0, 0, 2000, 283});
        ReportSection& d = l.detail(QStringLiteral("Detalle"), 285);
        d.field("TxtNumero", {}, {0, 0, 2000, 283});
        d.hline("linNumero", 0, 5000, 283);
        l.pageFooter(QStringLiteral("Pie"), 300).label("lblPagina", QStringLiteral("Página %p de %P"), {0, 0, 3000, 283});
        l.reportFooter(QStringLiteral("Final"), 400).field("TxtTotal", {}, {0, 0, 2000, 283});
    }

protected:
    void ReportStart() override
    {
        // Resetting the counter lets the same object run twice, as the first test does with run()
        // and then runToSpool(); without it the second run would start past lineas and print no
        // rows.
        fila_ = 0;
        // Set before any page is laid out; the first test expects the spool's page size to follow
        // it, with width and height swapped from portrait.
        setOrientation(PageOrientation::Landscape);
    }
    void DetailFormat() override
    {
        // Pre-increment: with lineas 300, rows 1 to 300 get text, and the call where fila_ reaches
        // 301 takes the skipDetail branch instead.
        if (++fila_ > lineas) {
            skipDetail();
            return;
        }
        control(QStringLiteral("TxtNumero")).setText(QString::number(fila_));
        // Odd rows hide the line, so the visibility comparison has a mixed pattern of true and
        // false to match.
        control(QStringLiteral("linNumero")).setVisible(fila_ % 2 == 0);
        formatDetailAgain();
    }
    void ReportFooterFormat() override { control(QStringLiteral("TxtTotal")).setText(QString::number(lineas)); }

private:
    int fila_ = 0;
};

// Flattens the visible flag of every item, page by page in order, so two documents can be compared
// item for item.
QVector<bool> visibles(const PrintedDocument& doc)
{
    QVector<bool> out;
    for (const PrintedPage& p : doc.pages)
        for (const PrintedItem& i : p.items)
            out << i.visible;
    return out;
}

class PageSpoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every spool made during a test lands in that test's own temporary folder.
        PageSpool::setDirectory(dir.path());
    }
    void TearDown() override { PageSpool::setDirectory(QString()); }
    // Counts the files matching the spool pattern, to show whether a spool was created or removed.
    int spools() const { return int(QDir(dir.path()).entryList({PageSpool::filePattern()}, QDir::Files).size()); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(PageSpoolTest, PagesReadBackAsLaidOutWithTheirPageCountsFilled)
{
    Lista lista;
    lista.lineas = 300;
    lista.setPrintDate(QDate(2026, 3, 20));
    // An in-memory run of the same object is the reference the spooled pages are checked against.
    const std::optional<PrintedDocument> memoria = lista.run();
    ASSERT_TRUE(memoria);
    std::shared_ptr<PageSpool> spool = lista.runToSpool();
    ASSERT_TRUE(spool);
    EXPECT_EQ(spools(), 1);
    EXPECT_GT(spool->size(), 0);
    EXPECT_EQ(spool->pageSize(), QSize(15840, 12240)) << "the orientation the start set";
    EXPECT_EQ(spool->title(), "Lista");
    const PrintedDocument leido = readAllPages(*spool);
    ASSERT_EQ(leido.pageCount(), memoria->pageCount());
    // More than two pages, so the %P total, known only at the end, must be filled into pages laid
    // out before it.
    ASSERT_GT(leido.pageCount(), 2);
    const QString total = QString::number(leido.pageCount());
    for (int i = 0; i < leido.pageCount(); ++i) {
        // Each footer must carry its own one-based number and the final total, for example "Página
        // 1 de N" with N the page count.
        EXPECT_EQ(leido.pages[i].texts("lblPagina"), QStringList{QStringLiteral("Página %1 de %2").arg(i + 1).arg(total)});
        EXPECT_EQ(leido.pages[i].items.size(), memoria->pages[i].items.size());
        EXPECT_TRUE(leido.pages[i].pendingCounts.isEmpty());
    }
    EXPECT_EQ(leido.allTexts(), memoria->allTexts());
    EXPECT_EQ(visibles(leido), visibles(*memoria));
    // Pages may be read in any order, again and again.
    EXPECT_EQ(spool->page(1).texts("TxtNumero"), memoria->pages[1].texts("TxtNumero"));
    EXPECT_EQ(spool->page(0).texts("TxtNumero"), memoria->pages[0].texts("TxtNumero"));
    // Page indexes are zero-based; one past the last throws DbError.
    EXPECT_THROW(spool->page(leido.pageCount()), DbError);

    // The PDF is written page by page from the spool.
    QString error;
    EXPECT_TRUE(ReportRender::writePdf(*spool, dir.filePath("lista.pdf"), &error)) << error.toStdString();
    // A path under folders that do not exist fails and fills error.
    EXPECT_FALSE(ReportRender::writePdf(*spool, dir.filePath("no/hay/lista.pdf"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se pudo guardar el reporte en el archivo PDF")));

    // The spool file goes with the last owner of the spool.
    const QString archivo = spool->fileName();
    EXPECT_TRUE(QFile::exists(archivo));
    // Dropping the only shared_ptr deletes the spool file.
    spool.reset();
    EXPECT_FALSE(QFile::exists(archivo));
    EXPECT_EQ(spools(), 0);
}

TEST_F(PageSpoolTest, AStoppedRunOrAnUnwritableFolderLeavesNoSpool)
{
    Lista lista;
    lista.lineas = 300;
    int llamadas = 0;
    // The first argument counts the calls, 1, 2, 3 and so on; returning false once the page
    // reaches 2 stops the run, so no spool is returned and no file is left.
    EXPECT_FALSE(lista.runToSpool([&](int lineas, int pagina) {
        ++llamadas;
        EXPECT_EQ(lineas, llamadas);
        return pagina < 2;
    }));
    EXPECT_GT(llamadas, 1);
    EXPECT_EQ(spools(), 0);
    // Show with a callback that stops at once also leaves no spool behind.
    EXPECT_FALSE(lista.Show([](int, int) { return false; }));
    EXPECT_EQ(spools(), 0);

    // With a missing folder, creating the spool throws DbError rather than returning null.
    PageSpool::setDirectory(dir.filePath("no-existe"));
    try {
        lista.runToSpool();
        ADD_FAILURE() << "a spool in a missing folder";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("No se pudo crear el archivo temporal del reporte")))
            << e.description().toStdString();
    }
}
