#include "LibrosFixture.h"

#include "reports/RprLibroDiario23.h"

namespace {

// Each printed line: date, entry number, document number, type, account,
// name, debit, credit, and "rule" when the rule above it shows.
QStringList lineas(const PrintedDocument& doc)
{
    const QStringList f = doc.texts("TxtFecha"), p = doc.texts("TxtNoPartida"), d = doc.texts("TxtNoDoc"),
                      t = doc.texts("TxtTpoDoc"), c = doc.texts("TxtCuenta"), n = doc.texts("TxtNombre"),
                      db = doc.texts("TxtDebito"), cr = doc.texts("TxtCredito");
    const QVector<bool> regla = visiblesDe(doc, "Line69");
    QStringList out;
    for (int i = 0; i < f.size(); ++i)
        out << QStringList{f[i], p[i], d[i], t[i], c[i], n[i], db[i], cr[i], regla.value(i) ? "rule" : ""}.join('|');
    return out;
}

Money suma(const QStringList& montos)
{
    Money s;
    for (const QString& m : montos)
        s += *Money::parse(m);
    return s;
}

} // namespace

class LibroDiarioDb : public LibrosFixture {
protected:
    void SetUp() override
    {
        LibrosFixture::SetUp();
        cuenta("110", "Caja general", 3);
        cuenta("41", "Ingresos tributarios", 2);
        cuenta("51", "Gastos de funcionamiento", 2);
    }

    ReportPreview* libro(const QString& desde, const QString& hasta)
    {
        RprLibroDiario23 l;
        l.setPrintDate(QDate(2026, 3, 20));
        return l.Muestra({desde, hasta, {}});
    }
};

TEST_F(LibroDiarioDb, TheEntryColumnsAndTheRuleGoOnTheFirstLineOfEachDocument)
{
    const QDate dia(2026, 3, 2);
    // No document number, on the run's first lines: it equals the empty
    // start value, so neither entry columns nor rule.
    partida(1, dia, "PD", "", {{"110", "10", "0"}, {"41", "0", "10"}});
    // Two lines on one account summed; a line on an account missing from
    // the chart left out.
    partida(2, dia, "PD", "10", {{"110", "20", "0"}, {"110", "2", "0"}, {"41", "0", "22"}, {"999", "100", "0"}}, {}, 7);
    // Another type numbered alike: the same document on paper.
    partida(3, dia, "R", "10", {{"41", "0", "5"}, {"110", "5", "0"}});
    partida(4, dia, "PD", "9", {{"51", "3", "0"}, {"110", "0", "3"}});
    // A document type missing from Documento: not printed at all.
    partida(5, dia, "ZZ", "11", {{"110", "1000", "0"}});
    // No number after a numbered document: a new document.
    partida(6, QDate(2026, 3, 3), "PD", QVariant(), {{"110", "1", "0"}, {"41", "0", "1"}});
    // Two unnumbered entries alike in date, document and type print as one.
    partida(7, QDate(2026, 3, 4), "PD", "20", {{"110", "4", "0"}, {"41", "0", "4"}});
    partida(8, QDate(2026, 3, 4), "PD", "20", {{"110", "4", "0"}, {"41", "0", "4"}});

    ReportPreview* p = libro("01/03/2026", "31/03/2026");
    ASSERT_TRUE(p) << mensajes().join('|').toStdString();
    const PrintedDocument& doc = p->document();
    EXPECT_EQ(lineas(doc), (QStringList{
                               "||||110|Caja general|10.00|0.00|",
                               "||||41|Ingresos tributarios|0.00|10.00|",
                               "02/03/2026|7|10|Partida de Diario|110|Caja general|22.00|0.00|rule",
                               "||||41|Ingresos tributarios|0.00|22.00|",
                               // Each entry's lines in the order they were typed.
                               "||||41|Ingresos tributarios|0.00|5.00|",
                               "||||110|Caja general|5.00|0.00|",
                               "02/03/2026||9|Partida de Diario|51|Gastos de funcionamiento|3.00|0.00|rule",
                               "||||110|Caja general|0.00|3.00|",
                               "03/03/2026|||Partida de Diario|110|Caja general|1.00|0.00|rule",
                               "||||41|Ingresos tributarios|0.00|1.00|",
                               "04/03/2026||20|Partida de Diario|110|Caja general|8.00|0.00|rule",
                               "||||41|Ingresos tributarios|0.00|8.00|",
                           }));
    // The totals are the sums of the printed columns.
    EXPECT_EQ(doc.texts("TxtSumDebito"), QStringList{suma(doc.texts("TxtDebito")).format("#,##0.00")});
    EXPECT_EQ(doc.texts("TxtSumCredito"), QStringList{suma(doc.texts("TxtCredito")).format("#,##0.00")});
    EXPECT_EQ(doc.texts("TxtSumDebito"), QStringList{"49.00"});
    EXPECT_EQ(doc.texts("TxtSumCredito"), QStringList{"49.00"});
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(LibroDiarioDb, LinesBefore2013TakeThePriorYearNameWhenThereIsOne)
{
    con().ExecuteAction("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) VALUES ('110', 'Caja (catalogo 2012)', 2013, 2)");
    con().ExecuteAction("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) VALUES ('110', 'Otro nombre', 2013, 2)");
    partida(1, QDate(2012, 12, 31), "PD", "A-1", {{"110", "7", "0"}, {"41", "0", "7"}});
    partida(2, QDate(2012, 12, 31), "PD", "A-2", {{"110", "1", "0"}, {"41", "0", "1"}});
    partida(3, QDate(2013, 1, 1), "PD", "A-3", {{"110", "2", "0"}, {"41", "0", "2"}});
    ReportPreview* p = libro("31/12/2012", "01/01/2013");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->document().texts("TxtNombre"),
              (QStringList{"Caja (catalogo 2012)", "Ingresos tributarios", "Caja (catalogo 2012)", "Ingresos tributarios",
                           "Caja general", "Ingresos tributarios"}));
}

TEST_F(LibroDiarioDb, EveryRunPrintsTheSameBookAndAnEmptyRangeNothing)
{
    con().BeginTrans();
    for (int i = 0; i < 80; ++i)
        partida(i + 1, QDate(2026, 3, 1 + i % 28), "PD", QString::number(i),
                {{"110", "1.25", "0"}, {"41", "0", "1.25"}});
    con().CommitTrans();
    RprLibroDiario23 l;
    l.setPrintDate(QDate(2026, 3, 20));
    l.setCampos({"01/03/2026", "31/03/2026", {}});
    const std::optional<PrintedDocument> primero = l.run();
    const std::optional<PrintedDocument> segundo = l.run();
    ASSERT_TRUE(primero && segundo);
    ASSERT_GT(primero->pageCount(), 1);
    EXPECT_EQ(primero->allTexts(), segundo->allTexts());
    EXPECT_EQ(visiblesDe(*primero, "Line69"), visiblesDe(*segundo, "Line69"));
    EXPECT_EQ(l.totalLineas(), 160);
    EXPECT_EQ(primero->texts("TxtSumDebito"), QStringList{"100.00"});

    // Landscape letter; the report header on the first page only, the
    // column headings on every page, the signature after the totals.
    EXPECT_EQ(primero->pageSize, QSize(15840, 12240));
    for (const PrintedPage& p : primero->pages) {
        EXPECT_EQ(p.texts("lblNombreCuenta"), QStringList{"Nombre Cuenta"}) << p.number;
        EXPECT_EQ(p.find("lblTitulo") != nullptr, p.number == 1) << p.number;
    }
    EXPECT_EQ(primero->pages.last().texts("lblFirma"), QStringList{"Firma Contador(a) Municipal"});
    const PrintedPage& uno = primero->pages[0];
    EXPECT_EQ(uno.texts("lblTitulo"), QStringList{"REPORTE DE LIBRO DIARIO"});
    EXPECT_EQ(uno.texts("TxtMunicipalidad"), QStringList{"MUNICIPALIDAD DE PRUEBA"});
    EXPECT_EQ(uno.texts("TxtDepartamento"), QStringList{"FRANCISCO MORAZAN"});
    EXPECT_EQ(uno.texts("TxtDe"), QStringList{"01/03/2026"});
    EXPECT_EQ(uno.texts("TxtAF"), QStringList{"31/03/2026"});
    EXPECT_EQ(uno.texts("lblRango"), QStringList{"DE" + QString(29, ' ') + "A"});
    // The start date between "DE" and "A", the end date after the "A".
    const QRect rango = uno.find("lblRango")->rect, de = uno.find("TxtDe")->rect, a = uno.find("TxtAF")->rect;
    EXPECT_GT(de.left(), rango.left());
    EXPECT_LT(de.right(), rango.right());
    EXPECT_GT(a.left(), de.right());
    // The design is wider than its margins leave: it prints as far left as
    // keeps its right edge inside the printable area.
    const int m = 15840 - kPrintableMargin - 14882;
    EXPECT_EQ(de.left(), m + 4560);
    // The debits end a gutter (120) short of the credits' column, which is
    // as wide as the widest total at 9 points (2030) and ends at the design's
    // right edge.
    const QRect debito = uno.find("TxtDebito")->rect;
    EXPECT_EQ(debito.x() + debito.width(), m + 14882 - 2030 - 120);
    EXPECT_EQ(uno.find("TxtCuenta")->font, (ReportFont{"Arial", 8}));
    EXPECT_EQ(uno.find("lblDebito")->font, (ReportFont{"Arial", 9, true}));
    EXPECT_EQ(uno.find("lblDebito")->align, ReportAlign::Right);

    // Nothing in the range, or a start after the end: nothing, silently.
    EXPECT_EQ(libro("01/04/2026", "30/04/2026"), nullptr);
    EXPECT_EQ(libro("31/03/2026", "01/03/2026"), nullptr);
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(spools(), 0);
}
