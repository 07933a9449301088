/*
 * Tests a banded report laid out like the registered-entries report against a demo database that
 * also holds one added, unbalanced entry. The report groups on the child table Transaccion, so
 * each entry gets a header, one detail per row of the view and a footer summing Debito and
 * Credito, and the report footer sums both over all entries. The fixture seeds the data, fills the
 * company captions and reopens the entries view for the year before each test. The first test
 * compares the laid-out texts with sums queried directly from the database, and the second writes
 * a PDF and reads its text back through pdftotext.
 */
#include "DbFixture.h"
#include "PdfTextHelper.h"

#include "platform/print/BandedReport.h"
#include "shell/Inicio.h"

namespace {

// A report in the shape of the registered-entries report: one block per
// entry of a parent/child result, its lines, and the entry's totals; a grand
// total at the end.
class Entradas : public BandedReport {
public:
    Entradas()
    {
        const ReportFont negrita{QStringLiteral("Arial"), 8.25, true};
        ReportLayout& l = layout();
        l.title = QStringLiteral("Detalle Partidas Registradas");
        l.width = 9900;
        l.margins = {500, 1440, 500, 1440};
        l.reportHeader(QStringLiteral("Sección3"), 0);
        ReportSection& ph = l.pageHeader("Section2", 1245);
        ph.label("lblNombreAlcaldia", {}, {30, 75, 9870, 270}, {QStringLiteral("Arial"), 12, true}, ReportAlign::Center);
        ph.label("Etiqueta11", "Detalle Partidas Registradas", {0, 435, 9900, 270}, {QStringLiteral("Arial"), 9.75, true},
                 ReportAlign::Center);
        ph.label("lblTitle", {}, {0, 765, 9885, 195}, {}, ReportAlign::Center);

        // Each parent row of the data source opens a group, and the group's footer sums only that
        // group's detail lines, while the report footer sums every detail line.
        ReportGroup& g = l.groupOnChild("Transaccion");
        ReportSection& gh = g.header(QStringLiteral("Sección1"), 1005);
        gh.hline("Line1", 0, 9885, 60);
        gh.label("Etiqueta1", "Partida #", {0, 270, 840, 240}, negrita);
        gh.field("txtNumPartida", "NumPartida", {930, 270, 900, 240});
        gh.label("Label2", "Fecha:", {2055, 270, 645, 240}, negrita);
        gh.field("txtFechaPartida", "FechaPartida", {2775, 270, 1125, 240});
        gh.field("txtDescripcionPartida", "DescripcionPartida", {4050, 255, 5805, 420});
        gh.label("Etiqueta6", QStringLiteral("Débito"), {7455, 765, 795, 240}, negrita, ReportAlign::Right);
        gh.label("Etiqueta7", QStringLiteral("Crédito"), {9060, 765, 825, 240}, negrita, ReportAlign::Right);

        ReportSection& d = l.detail("Section1", 240);
        d.field("txtTipoDocumento", "TipoDocumento", {60, 0, 765, 240});
        d.field("txtNumDocumento", "NumDocumento", {1230, 0, 765, 240});
        d.field("txtCtaContable", "CtaContable", {2220, 0, 1440, 240});
        d.field("Text1", "NombreCta", {3735, 0, 2940, 240});
        d.field("txtDebito", "Debito", {6765, 0, 1440, 240}, "#,##0.00", {}, ReportAlign::Right);
        d.field("txtCredito", "Credito", {8415, 0, 1440, 240}, "#,##0.00", {}, ReportAlign::Right);

        ReportSection& gf = g.footer(QStringLiteral("Sección2"), 555);
        gf.hline(QStringLiteral("Línea2"), 6705, 9810, 45);
        gf.hline(QStringLiteral("Línea1"), 6705, 9810, 75);
        gf.label("Etiqueta9", "Total:", {5505, 135, 1095, 225}, negrita, ReportAlign::Right);
        gf.sum(QStringLiteral("Función1"), "Debito", {6765, 120, 1440, 240}, "#,##0.00");
        gf.sum(QStringLiteral("Función2"), "Credito", {8415, 105, 1440, 240}, "#,##0.00");
        gf.hline("Line2", 0, 9885, 555);

        ReportSection& pf = l.pageFooter("Section3", 585);
        const ReportFont courier{QStringLiteral("Courier"), 9.75};
        pf.label("Etiqueta8", "%d", {60, 120, 1440, 240}, courier);
        pf.label("lblNombreModulo", {}, {1650, 90, 6885, 285}, courier, ReportAlign::Center);
        pf.label("Etiqueta12", QStringLiteral("Pág."), {8760, 90, 570, 270}, courier, ReportAlign::Right);
        pf.label("Etiqueta10", "%p", {9465, 105, 390, 240}, courier);

        ReportSection& rf = l.reportFooter(QStringLiteral("Sección4"), 1800);
        rf.sum("fnTotalDebito", "Debito", {6765, 120, 1440, 240}, "#,##0.00");
        rf.sum("fnTotalCredito", "Credito", {8415, 120, 1440, 240}, "#,##0.00");
        rf.hline(QStringLiteral("Línea3"), 3570, 3570 + 2850, 1410);
        rf.label("Etiqueta4", "Firma Contador(a) Municipal", {75, 1440, 9780, 330}, {QStringLiteral("Arial"), 9, true},
                 ReportAlign::Center);

        // The report reads the view that the fixture reopens in SetUp, so a report must be built
        // only after the fixture has run.
        setDataSource(deConta().rsVistaPartidas());
    }

    // The title label is empty in the layout, and the test expects this caption on the page header
    // of every page.
    void PrintTitles(const QString& stitle) { setCaption(QStringLiteral("lblTitle"), stitle); }

protected:
    // Reads DatosEmpresa, which the fixture fills in SetUp before any report is built.
    void Initialize() override { setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo); }
};

class PrintEntriesDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        // The company name comes from the seeded ParametroCont row, and the PDF test looks for it
        // in the output.
        DatosEmpresa.sNombreEmpresa = con().scalar("SELECT NombreEmpresa FROM ParametroCont").toString();
        DatosEmpresa.sNombreModulo = QStringLiteral("Modulo de Contabilidad - Sistema VELKO");
        // An entry with two lines on one account and an unbalanced total.
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, Posteada, PosteadaDesde) VALUES (?, ?, ?, ?, ?, ?, ?)",
                            {90, "PD", "PD-090", QDate(2026, 3, 20), "Ajuste", 0, "CG"});
        // Two debit lines on the same account, 12.35 + 0.65 = 13.00, against one credit of 10.00,
        // so the entry's totals differ by 3.00.
        for (const char* amount : {"12.35", "0.65"})
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {90, "51200101", QVariant::fromValue(*Money::parse(amount)), QVariant::fromValue(Money())});
        con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                            {90, "11100101", QVariant::fromValue(Money()), QVariant::fromValue(*Money::parse("10"))});

        Recordset& rs = deConta().rsVistaPartidas();
        // A nonzero State means the recordset is still open, so it is closed before VistaPartidas
        // reopens it for the new date range.
        if (rs.State())
            rs.Close();
        deConta().VistaPartidas({QDate(2026, 1, 1), QDate(2026, 12, 31)});
    }
};

} // namespace

TEST_F(PrintEntriesDb, EachEntryIsFootedWithTheSumsOfItsLines)
{
    Entradas report;
    report.PrintTitles(QStringLiteral("Período: 01/01/2026 al 31/12/2026"));
    // Lays the pages out in memory, so every printed control can be read back by name without
    // rendering anything.
    const PrintedDocument doc = report.layOut();

    // The sums as the database gives them, entry by entry in print order.
    Recordset sums = con().Execute(
        "SELECT Partida.PartSequencial, SUM(Transaccion.Debito) AS D, SUM(Transaccion.Credito) AS C, COUNT(DISTINCT "
        "Transaccion.CtaContable) AS N FROM Partida INNER JOIN Transaccion ON Partida.PartSequencial = "
        "Transaccion.PartSequencial WHERE Partida.FechaPartida BETWEEN ? AND ? "
        "GROUP BY Partida.PartSequencial, Partida.FechaPartida, Partida.NumDocumento "
        "ORDER BY Partida.FechaPartida, Partida.NumDocumento",
        {QDate(2026, 1, 1), QDate(2026, 12, 31)});
    QStringList debits, credits;
    Money totalDebit, totalCredit;
    int lines = 0;
    // Adds up the per-entry sums into the grand totals and counts the distinct accounts of each
    // entry, which the detail-line check depends on.
    for (; !sums.isEOF(); sums.MoveNext()) {
        debits << sums.money("D").format("#,##0.00");
        credits << sums.money("C").format("#,##0.00");
        totalDebit += sums.money("D");
        totalCredit += sums.money("C");
        lines += int(sums.integer("N"));
    }
    // Four seeded entries plus the one added in SetUp; the checks on last() assume the added entry
    // sorts last by date.
    ASSERT_EQ(debits.size(), 5);
    EXPECT_EQ(doc.texts(QStringLiteral("Función1")), debits);
    EXPECT_EQ(doc.texts(QStringLiteral("Función2")), credits);
    // 12.35 + 0.65 formatted with the "#,##0.00" mask.
    EXPECT_EQ(debits.last(), "13.00");
    EXPECT_EQ(credits.last(), "10.00");
    // The test expects one detail line per distinct account of an entry, so entry 90's two lines
    // on 51200101 print as one, giving two lines for that entry.
    EXPECT_EQ(doc.texts("txtCtaContable").size(), lines);
    EXPECT_EQ(doc.texts("fnTotalDebito"), QStringList{totalDebit.format("#,##0.00")});
    EXPECT_EQ(doc.texts("fnTotalCredito"), QStringList{totalCredit.format("#,##0.00")});
    EXPECT_EQ(doc.texts("Etiqueta4"), QStringList{"Firma Contador(a) Municipal"});

    // Entry fields: the opening entry carries its number, the month's do not
    // have one yet; lines repeat their entry's document.
    EXPECT_EQ(doc.texts("txtNumPartida").first(), "1");
    // The added entry is inserted without a NumPartida, so its header prints an empty number.
    EXPECT_EQ(doc.texts("txtNumPartida").last(), "");
    EXPECT_EQ(doc.texts("txtFechaPartida").first(), "01/01/2026");
    EXPECT_EQ(doc.texts("txtNumDocumento").last(), "PD-090");
    ASSERT_EQ(doc.pageCount(), 2);
    // The title is printed in the page header, so it must appear once on each of the two pages.
    EXPECT_EQ(doc.texts("lblTitle"), QStringList(2, QStringLiteral("Período: 01/01/2026 al 31/12/2026")));
}

TEST_F(PrintEntriesDb, ThePdfHoldsTheMunicipalityAndTheTotals)
{
    Entradas report;
    report.PrintTitles(QStringLiteral("Período: 01/01/2026 al 31/12/2026"));
    const PrintedDocument doc = report.layOut();
    const QString path = dir.filePath("partidas.pdf");
    QString error;
    // The error text is streamed only when writing fails, so the assertion message shows the
    // reason.
    ASSERT_TRUE(ReportRender::writePdf(doc, path, &error)) << error.toStdString();

    const std::optional<QString> text = pdfText(path);
    // pdfText returns no value when the tool is missing, and the test is skipped rather than
    // failed in that case.
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text->contains("MUNICIPALIDAD DE EJEMPLO"));
    EXPECT_TRUE(text->contains("Detalle Partidas Registradas"));
    EXPECT_TRUE(text->contains("700,000.00"));            // the opening entry
    EXPECT_TRUE(text->contains("736,013.00"));            // every debit of the year
    EXPECT_TRUE(text->contains("Firma Contador(a) Municipal"));
    EXPECT_TRUE(text->contains(QStringLiteral("Pág.")));
    // pdftotext ends each page with a form feed, so the count must match the number of laid-out
    // pages.
    EXPECT_EQ(text->count(QChar('\f')), doc.pageCount());
}
