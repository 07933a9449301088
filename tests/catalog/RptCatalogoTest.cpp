/*
 * Tests the chart-of-accounts report against the seeded demo database. Each test fills the
 * account-type view through the data environment, lays the report out in portrait with a fixed
 * print date, and checks the printed items by control name. Before each test the fixture copies
 * the company name from ParametroCont and a fixed module title into the shared DatosEmpresa
 * globals, because the header labels are expected to show them. The cases are one page per demo
 * type, an empty type, a long chart that runs over several pages and is written to PDF, and two
 * previews opened in the main MDI window.
 */
#include "DbFixture.h"
#include "platform/print/PdfTextHelper.h"

#include "catalog/rptCatalogo.h"
#include "platform/forms/WindowRegistry.h"
#include "platform/print/ReportPreview.h"
#include "shell/Inicio.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The module title the fixture puts into DatosEmpresa, expected back unchanged in lblNombreModulo.
const QString kModulo = QStringLiteral("Modulo de Contabilidad - Sistema VELKO");

class RptCatalogoDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The chart, the account types and the company name that the tests compare against all
        // come from this demo data.
        seedDemo(QDate(2026, 3, 15));
        // The header expectation "MUNICIPALIDAD DE EJEMPLO" is therefore whatever this seeded row
        // holds, not a literal in the report.
        DatosEmpresa.sNombreEmpresa = con().scalar("SELECT NombreEmpresa FROM ParametroCont").toString();
        DatosEmpresa.sNombreModulo = kModulo;
    }

    // What the report window does for one account type.
    PrintedDocument printType(const QVariant& tipo, rptCatalogo& report)
    {
        // The view's recordset is closed first if it is still open, so the view can be queried
        // again for a new type within the same test.
        Recordset& rs = deConta().rsVistaCatTipo();
        if (rs.State())
            rs.Close();
        deConta().VistaCatTipo({tipo});
        report.setOrientation(PageOrientation::Portrait);
        // A fixed print date makes the date label predictable: 20/03/2026 is printed as
        // "20/03/2026" in Etiqueta8.
        report.setPrintDate(QDate(2026, 3, 20));
        // layOut only builds the paged document; showing a preview is a separate call to Show.
        return report.layOut();
    }
};

} // namespace

TEST_F(RptCatalogoDb, ListsTheAccountsOfOneTypeInCodeOrder)
{
    // The period an earlier report left behind is no part of the chart.
    ParametrosReporte.sPeriodoReporte = QStringLiteral("Período: 01/11/2026 al 31/12/2026");
    // Each demo type gets a fresh report, so nothing carries over from the previous type's layout.
    for (const int tipo : {10, 20, 30, 40, 50}) {
        rptCatalogo report;
        const QString nombre =
            con().scalar("SELECT NombreTipoCuenta FROM TipoCuenta WHERE CodigoTipoCuenta = ?", {QString::number(tipo)})
                .toString();
        // The type must exist in TipoCuenta, or the title expectation below would compare against
        // an empty name.
        ASSERT_FALSE(nombre.isEmpty()) << tipo;
        report.sTipoCuenta = nombre;
        const PrintedDocument doc = printType(tipo, report);
        ASSERT_EQ(doc.pageCount(), 1) << tipo;
        const PrintedPage& p = doc.pages[0];
        EXPECT_EQ(p.texts("lblNombreAlcaldia"), QStringList{"MUNICIPALIDAD DE EJEMPLO"});
        EXPECT_EQ(p.texts("Etiqueta11"), QStringList{"Catalogo de Cuentas"});
        // The name read from the database may carry padding; the title label shows it trimmed
        // after the fixed prefix.
        EXPECT_EQ(p.texts("Etiqueta1"), QStringList{QStringLiteral("Tipo de Cuenta: ") + nombre.trimmed()});
        // The period set above must not leak into any printed text, because the catalog is not
        // tied to a period.
        EXPECT_FALSE(doc.allTexts().join('|').contains(QStringLiteral("Período"))) << tipo;
        EXPECT_EQ(p.texts("lblNombreModulo"), QStringList{kModulo});
        EXPECT_EQ(p.texts("Etiqueta8"), QStringList{"20/03/2026"});
        EXPECT_EQ(p.texts("Etiqueta12"), QStringList{QStringLiteral("Pág.")});
        EXPECT_EQ(p.texts("Etiqueta10"), QStringList{"1"});

        const QStringList codes = p.texts("txtCtaContable");
        const QStringList parents = p.texts("txtCtaMayor");
        const QStringList operable = p.texts("txtOperable");
        const QStringList levels = p.texts("txtNivelCuenta");
        // The number of printed lines must equal the number of Catalogo rows of that type, so no
        // account is dropped or repeated.
        ASSERT_EQ(codes.size(), con().scalar("SELECT COUNT(*) FROM Catalogo WHERE TipoCta = ?", {tipo}).toInt());
        ASSERT_GT(codes.size(), 3);
        QStringList sorted = codes;
        sorted.sort();
        // Code order here is plain string order, which is also what a sort of the printed list
        // produces.
        EXPECT_EQ(codes, sorted) << tipo;
        // The demo chart: the type's top account first, a code's length
        // gives its level, and only the last level takes entries.
        EXPECT_EQ(codes.first(), QString::number(tipo / 10));
        // Type 30 starts with account "3", since 30 / 10 = 3; the top account has no parent.
        EXPECT_EQ(parents.first(), QString());
        for (int i = 0; i < codes.size(); ++i) {
            // Only 8-character codes are leaves and print "Si" under Operable; every other row
            // leaves it blank.
            const bool leaf = codes[i].size() == 8;
            EXPECT_EQ(operable[i], leaf ? QStringLiteral("Si") : QString()) << codes[i].toStdString();
            // Length maps to level by its position in {1, 2, 3, 6, 8}; for example "11100101" has
            // 8 characters, which is index 4 and so level 5.
            EXPECT_EQ(levels[i], QString::number(QList<int>{1, 2, 3, 6, 8}.indexOf(int(codes[i].size())) + 1));
            if (i > 0) {
                // Every row after the first names a non-empty parent that is a prefix of its own
                // code.
                EXPECT_TRUE(codes[i].startsWith(parents[i]) && !parents[i].isEmpty()) << codes[i].toStdString();
            }
        }
    }
}

TEST_F(RptCatalogoDb, ATypeWithoutAccountsPrintsNoLineAndAnEmptyModuleTitleStaysEmpty)
{
    // An empty module title must still print as one empty label, neither dropped nor replaced.
    DatosEmpresa.sNombreModulo.clear();
    rptCatalogo report;
    const PrintedDocument doc = printType(60, report);
    ASSERT_EQ(doc.pageCount(), 1);
    // A type with no accounts still prints one page with its header, but no detail lines.
    EXPECT_TRUE(doc.texts("txtCtaContable").isEmpty());
    EXPECT_EQ(doc.texts("lblNombreAlcaldia"), QStringList{"MUNICIPALIDAD DE EJEMPLO"});
    EXPECT_EQ(doc.texts("lblNombreModulo"), QStringList{QString()});
}

TEST_F(RptCatalogoDb, ALongChartRunsOverPagesWithTheHeaderOnEach)
{
    // 120 accounts of one type whose names take two lines of the name
    // column: each line grows by one printed line, and the pages hold what
    // fits between the page header (2040) and footer (495).
    con().BeginTrans();
    // Codes run from 9001 to 9120 (three digits, zero-filled) under parent "9" in type 70; odd i
    // is stored as operable.
    for (int i = 1; i <= 120; ++i)
        con().ExecuteAction("INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta, NivelCuenta) "
                            "VALUES (?, ?, ?, ?, ?, ?)",
                            {QStringLiteral("9%1").arg(i, 3, 10, QChar('0')), QStringLiteral("9"),
                             QStringLiteral("CUENTA DE ORDEN NUMERO %1 DE NOMBRE EXTENSO").arg(i),
                             i % 2, 70, 2});
    // The rows are committed so that the report's own query can see them.
    con().CommitTrans();
    rptCatalogo report;
    const PrintedDocument doc = printType(70, report);
    ASSERT_GT(doc.pageCount(), 1);
    const int perPage = int(doc.pages[0].texts("txtCtaContable").size());
    ASSERT_GT(perPage, 0);
    // The page count is the ceiling of 120 / perPage; for example, 50 lines per page gives 3
    // pages.
    EXPECT_EQ(doc.pageCount(), (120 + perPage - 1) / perPage);
    QStringList codes;
    for (const PrintedPage& p : doc.pages) {
        EXPECT_EQ(p.texts("lblNombreAlcaldia"), QStringList{"MUNICIPALIDAD DE EJEMPLO"}) << p.number;
        EXPECT_EQ(p.texts("Etiqueta5"), QStringList{"Codigo de Cuenta"}) << p.number;
        EXPECT_EQ(p.texts("Etiqueta7"), QStringList{"Nivel"}) << p.number;
        EXPECT_EQ(p.texts("Etiqueta12"), QStringList{QStringLiteral("Pág.")}) << p.number;
        EXPECT_EQ(p.texts("Etiqueta10"), QStringList{QString::number(p.number)});
        // Only the last page may hold fewer lines than the first.
        if (p.number < doc.pageCount()) {
            EXPECT_EQ(p.texts("txtCtaContable").size(), perPage) << p.number;
        }
        const int footerTop = p.find("Etiqueta10")->rect.top() - 60;
        // The footer top is 15840 - 1440 - 495 = 13905, where Etiqueta10 sits 60 below it.
        EXPECT_EQ(footerTop, 15840 - 1440 - 495);
        for (const PrintedItem& i : p.items)
            if (i.section == QStringLiteral("Sección1")) {
                // No detail-section item may reach past the footer top.
                EXPECT_LE(i.rect.top() + i.rect.height(), footerTop);
            }
        // The codes are gathered across all pages to prove that none is lost or repeated at a page
        // break.
        codes << p.texts("txtCtaContable");
    }
    EXPECT_EQ(codes.size(), 120);
    EXPECT_EQ(codes.first(), "9001");
    EXPECT_EQ(codes.last(), "9120");
    // The long names print whole at the report's size, wrapped inside the
    // room beside their column, a point short of the next one.
    int n = 0;
    // n counts the name items in print order, so the nth name must belong to account n.
    for (const PrintedPage& p : doc.pages)
        for (const PrintedItem& i : p.items)
            if (i.name == "txtNombreCta") {
                ++n;
                EXPECT_FALSE(i.clipped);
                // A wrapped name comes back with line breaks, which are turned into spaces before
                // the comparison.
                EXPECT_EQ(QString(i.text).replace('\n', ' '),
                          QStringLiteral("CUENTA DE ORDEN NUMERO %1 DE NOMBRE EXTENSO").arg(n));
                EXPECT_EQ(i.font.size, 8.25);
                // QRect::right() is inclusive, so +1 gives the outer edge; that edge plus 20 must
                // stay within 1440 + 5355 = 6795.
                EXPECT_LE(i.rect.right() + 1 + 20, 1440 + 5355) << "up to the next column";
            }
    // 9001 (odd) prints "Si" and 9002 (even) prints blank.
    EXPECT_EQ(doc.texts("txtOperable").mid(0, 2), (QStringList{"Si", ""}));

    const QString pdf = dir.filePath("catalogo.pdf");
    QString error;
    ASSERT_TRUE(ReportRender::writePdf(doc, pdf, &error)) << error.toStdString();
    const std::optional<QString> text = pdfText(pdf);
    // Without the text extractor the PDF check is skipped rather than failed.
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    // The company header appears exactly once per page in the extracted text.
    EXPECT_EQ(text->count("MUNICIPALIDAD DE EJEMPLO"), doc.pageCount());
    EXPECT_TRUE(text->contains("9120"));
}

TEST_F(RptCatalogoDb, EveryRunOpensItsOwnPreviewInTheMainWindow)
{
    // The main window is created on the heap and torn down at the end through close and deferred
    // delete.
    auto* mdi = new frmMDI;
    mdi->showAndLoad();
    // Earlier window requests are cleared so the final check only sees requests made by these two
    // runs.
    WindowRegistry::instance().clearRequested();
    // The count is taken after loading, since the main window may open sub-windows of its own.
    const int before = int(mdi->mdiArea()->subWindowList().size());

    rptCatalogo first;
    printType(10, first);
    ReportPreview* a = first.Show();
    rptCatalogo second;
    printType(20, second);
    ReportPreview* b = second.Show();

    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(mdi->mdiArea()->subWindowList().size(), before + 2);
    // The preview shown last is the active sub-window.
    EXPECT_EQ(qobject_cast<QMdiSubWindow*>(b->parentWidget()), mdi->mdiArea()->activeSubWindow());
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Vista preliminar - Catalogo de Cuentas"));
    // Each preview keeps its own document: a type-10 code in the first, a type-20 code in the
    // second.
    EXPECT_TRUE(a->document().texts("txtCtaContable").contains("11100101"));
    EXPECT_TRUE(b->document().texts("txtCtaContable").contains("21100101"));
    // The previews open directly in the MDI area, without requesting a window from the registry.
    EXPECT_TRUE(WindowRegistry::instance().requested().isEmpty());

    mdi->close();
    QApplication::processEvents();
    // Deferred deletes are flushed so the windows are gone before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
