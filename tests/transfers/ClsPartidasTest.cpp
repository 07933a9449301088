// The income-budget execution workbook: the rows read, their levels and
// totals, and the sheet as the written file carries it.
#include "DbFixture.h"

#include "platform/sheet/HandOver.h"
#include "platform/sheet/XlsxReader.h"
#include "transfers/ClsPartidas.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <cmath>

namespace {
// Turns an amount text into a Money variant, or into a null variant for nullptr so that the bound
// column is inserted as NULL.
QVariant m(const char* t) { return t ? QVariant::fromValue(*Money::parse(QLatin1String(t))) : QVariant(); }
// Parses an amount text into Money for comparing with the computed totals and the exact amounts
// kept in the row set.
Money dinero(const char* t) { return *Money::parse(QLatin1String(t)); }

// The eight amounts, in the order IngProyectado, IngProyectadoMes,
// Ampliacion, AmpliacionMes, Disminucion, DisminucionMes, IngReal,
// IngRealAcum; nullptr is NULL.
struct Cuenta {
    // Stored as given, trailing blanks included; "5 " keeps its blank, yet the totals still treat
    // it as a one-character code.
    const char* codigo;
    const char* nombre;
    std::array<const char*, 8> montos;
};

// Shared by both inserts, so the eight placeholders after code and name/month take the amounts in
// exactly the order of montos.
const char* const kColumnas =
    "IngProyectado, IngProyectadoMes, Ampliacion, AmpliacionMes, Disminucion, DisminucionMes, IngReal, IngRealAcum";

// A row of the held row set: "code|G|Sg|R|Ax|Inicial|IngProy|IngAcum|IngReal|Saldo".
QString fila(const Recordset& rs)
{
    // The code comes first as the row set holds it, so a trailing blank stays visible in the
    // expected text.
    QStringList c{rs.text("CtaIngreso")};
    // The four level columns are texts and are empty when the code does not sit at that level.
    for (const char* n : {"G", "Sg", "R", "Ax"})
        c << rs.text(QLatin1String(n));
    // Two decimals here only; 12.3456 reads as 12.35 in the listing, while the exact value is
    // checked separately through the row set.
    for (const char* n : {"Inicial", "IngProy", "IngAcum", "IngReal", "Saldo"})
        c << rs.money(QLatin1String(n)).format("0.00");
    return c.join('|');
}
QStringList filas(const ClsPartidas& p)
{
    // Walks the held rows from the first to EOF, in the order the computation left them.
    Recordset rs = p.Data();
    QStringList out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out << fila(rs);
    return out;
}
} // namespace

class ClsPartidasDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Every test starts from the demo data as of 15 March 2026; the workbook header lines
        // checked later come from it.
        seedDemo(QDate(2026, 3, 15));
    }
    // One live catalogue account: code, name and the eight amounts, ten bound values in all.
    void catalogo(const Cuenta& c)
    {
        QVariantList v{QString::fromLatin1(c.codigo), QString::fromLatin1(c.nombre)};
        for (const char* x : c.montos)
            v << m(x);
        con().ExecuteAction(QStringLiteral("insert into CatalogoIngreso (CtaIngreso, Descripcion, %1) "
                                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(QLatin1String(kColumnas)),
                            v);
    }
    // One closed-month snapshot row for a code; the month is a date, so any day of a month can be
    // stored.
    void cierre(const char* codigo, const QDate& mes, const std::array<const char*, 8>& montos)
    {
        QVariantList v{QString::fromLatin1(codigo), mes};
        for (const char* x : montos)
            v << m(x);
        con().ExecuteAction(QStringLiteral("insert into CierrePresIng (CtaIngreso, MesCerrado, %1) "
                                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(QLatin1String(kColumnas)),
                            v);
    }
    void ejemplo()
    {
        // Inserted out of code order, with codes of lengths 1, 2, 3, 6, 8 and 10, a trailing
        // blank, amounts that cancel, a NULL amount and an all-zero row.
        const Cuenta cuentas[] = {
            {"2", "Ingresos de capital", {"50", "0", "0", "0", "0", "0", "10", "0"}},
            {"1", "Ingresos corrientes", {"100", "20", "10", "5", "-5", "-2.5", "30", "20"}},
            {"101", "Impuestos", {"100", "0", "0", "0", "0", "0", "30", "20"}},
            {"101001", "Impuesto sobre bienes", {"60", "0", "0", "0", "0", "0", "0", "12.3456"}},
            {"10100101", "Bienes inmuebles urbanos", {"60", "0", "0", "0", "0", "0", "0", "0"}},
            {"10", "Codigo de dos", {"1", "0", "0", "0", "0", "0", "0", "0"}},
            {"1010010101", "Codigo de diez", {"1", "0", "0", "0", "0", "0", "0", "0"}},
            {"5 ", "Con blanco al final", {"0", "0", "0", "0", "0", "0", "7", "0"}},
            {"6", "Se cancelan", {"10", "0", "0", "0", "-10", "0", "0", "0"}},
            {"7", "Con un nulo", {"10", nullptr, "0", "0", "0", "0", "0", "0"}},
            {"8", "Todo cero", {"0", "0", "0", "0", "0", "0", "0", "0"}},
        };
        for (const Cuenta& c : cuentas)
            catalogo(c);
    }
};

TEST_F(ClsPartidasDb, LevelsTotalsAndWhatIsLeftOut)
{
    ejemplo();
    ClsPartidas p;
    // Flag 1 reads the live catalogue; flag 2 reads the closed-month snapshot, as the next test
    // shows.
    p.iFlag = 1;
    p.SetupRecord();
    // Rows come sorted by code as text ("10" before "101", "2" after all of "1…"). A length-1 code
    // fills G, length 3 fills Sg with its last two characters, 6 fills R with its last three, 8
    // fills Ax with its last two, and lengths 2 and 10 fill no level. For "1": Inicial 100+20=120,
    // IngProy 120+10+5-5-2.5=127.5, IngAcum 30+20=50, Saldo 50-127.5=-77.5. Codes "6", "7" and "8"
    // are not listed.
    EXPECT_EQ(filas(p), (QStringList{
                            "1|1||||120.00|127.50|50.00|30.00|-77.50",
                            "10|||||1.00|1.00|0.00|0.00|-1.00",
                            "101||01|||100.00|100.00|50.00|30.00|-50.00",
                            "101001|||001||60.00|60.00|12.35|0.00|-47.65",
                            "10100101||||01|60.00|60.00|0.00|0.00|-60.00",
                            "1010010101|||||1.00|1.00|0.00|0.00|-1.00",
                            "2|2||||50.00|50.00|10.00|10.00|-40.00",
                            "5 |5||||0.00|0.00|7.00|7.00|7.00",
                        }))
        << filas(p).join("\n").toStdString();
    // The amounts are exact, never rounded on the way.
    Recordset rs = p.Data();
    rs.Find([](const Recordset& r) { return r.text("CtaIngreso") == "101001"; });
    // The stored IngRealAcum of 12.3456 comes back unchanged as IngAcum.
    EXPECT_EQ(rs.money("IngAcum"), dinero("12.3456"));
    // Only the one-character codes count.
    EXPECT_EQ(p.cPresInicial, dinero("170"));
    EXPECT_EQ(p.cIngProyectado, dinero("177.5"));
    EXPECT_EQ(p.cIngAcum, dinero("67"));
    EXPECT_EQ(p.CIngReal, dinero("47"));
    // -77.5 from "1", -40 from "2" and +7 from "5 " give -110.5.
    EXPECT_EQ(p.cSaldo, dinero("-110.5"));
    EXPECT_TRUE(p.cTotal.isZero());
    // The live source leaves no date.
    EXPECT_FALSE(p.Fecha().isValid());

    // A second computation on the same instance starts its totals anew.
    p.SetupRecord();
    EXPECT_EQ(p.cPresInicial, dinero("170"));
    EXPECT_EQ(p.cSaldo, dinero("-110.5"));

    // Without one-character codes the totals are zero, whatever is listed.
    con().ExecuteAction("delete from CatalogoIngreso where length(rtrim(CtaIngreso)) = 1");
    p.SetupRecord();
    EXPECT_EQ(filas(p).size(), 5);
    EXPECT_TRUE(p.cPresInicial.isZero());
    EXPECT_TRUE(p.cSaldo.isZero());
}

TEST_F(ClsPartidasDb, TheSnapshotOfOneClosedMonthWithTheLiveNames)
{
    // The live amounts differ from the snapshot (999 against 100), which shows that the snapshot's
    // amounts are the ones read.
    catalogo({"1", "Ingresos corrientes", {"999", "0", "0", "0", "0", "0", "0", "0"}});
    catalogo({"101", "Impuestos", {"0", "0", "0", "0", "0", "0", "0", "0"}});
    catalogo({"101001", "Impuesto sobre bienes", {"0", "0", "0", "0", "0", "0", "0", "0"}});
    // The snapshots on 1 and 28 February both fall in the month of dMes. The ones for 31 January
    // and for February 2025 do not.
    cierre("1", QDate(2026, 2, 1), {"100", "0", "0", "0", "0", "0", "40", "0"});
    cierre("101", QDate(2026, 2, 28), {"80", "0", "0", "0", "0", "0", "5", "0"});
    cierre("1", QDate(2026, 1, 31), {"7", "0", "0", "0", "0", "0", "0", "0"});
    cierre("1", QDate(2025, 2, 15), {"7", "0", "0", "0", "0", "0", "0", "0"});
    // A snapshot code missing from the live catalogue gives no row.
    cierre("9", QDate(2026, 2, 1), {"7", "0", "0", "0", "0", "0", "0", "0"});   // not in the live catalogue
    // A snapshot row with a NULL amount is not listed.
    cierre("101001", QDate(2026, 2, 1), {"0", "0", "0", "0", "0", "0", "0", nullptr});

    ClsPartidas p;
    p.iFlag = 2;
    // Any day of the month selects it; the 14th picks up the snapshots dated the 1st and the 28th.
    p.dMes = QDate(2026, 2, 14);
    p.SetupRecord();
    EXPECT_EQ(filas(p), (QStringList{"1|1||||100.00|100.00|40.00|40.00|-60.00",
                                     "101||01|||80.00|80.00|5.00|5.00|-75.00"}));
    EXPECT_EQ(p.cPresInicial, dinero("100"));
    Recordset rs = p.Data();
    rs.MoveFirst();
    // The name comes from the live catalogue.
    EXPECT_EQ(rs.text("Descripcion"), "Ingresos corrientes");
}

TEST_F(ClsPartidasDb, AWrongSourceIsAClearErrorAndNoRowsMakeNoWorkbook)
{
    // Only flags 1 and 2 are accepted; any other flag throws DbError, and its description names
    // iFlag.
    for (qint16 flag : {0, 3, -1}) {
        ClsPartidas p;
        p.iFlag = flag;
        try {
            p.SetupRecord();
            ADD_FAILURE() << flag;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.description().contains("iFlag")) << e.description().toStdString();
        }
    }
    ClsPartidas sinMes;
    sinMes.iFlag = 2;
    // Flag 2 without dMes throws as well.
    EXPECT_THROW(sinMes.SetupRecord(), DbError);

    QTemporaryDir carpeta;
    // Records the workbooks handed over to be opened, writing them into the temporary folder.
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    ClsPartidas vacio;
    // Before any computation this hands nothing over and does not throw.
    vacio.SendToExcel();   // never computed
    vacio.iFlag = 1;
    vacio.SetupRecord();   // an empty catalogue
    EXPECT_EQ(vacio.Data().RecordCount(), 0);
    // With no rows there is no sheet, and SendToExcel opens nothing.
    EXPECT_FALSE(vacio.Hoja().has_value());
    vacio.SendToExcel();
    EXPECT_TRUE(entregas.recorder.opened.isEmpty());
}

TEST_F(ClsPartidasDb, TheWorkbookAsWritten)
{
    catalogo({"1", "Ingresos corrientes", {"1000", "234.5", "0", "0", "0", "0", "300", "200"}});
    catalogo({"101", "Impuestos", {"1000", "0", "0", "0", "0", "0", "300", "200"}});
    catalogo({"10100101", "Bienes inmuebles", {"5", "0", "0", "0", "0", "0", "0", "0"}});
    QTemporaryDir carpeta;
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    ClsPartidas p;
    p.iFlag = 1;
    // The double space is kept and appears exactly so in A4.
    p.sPeriodo = QStringLiteral("Marzo del  2026");
    p.SetupRecord();
    p.SendToExcel();
    ASSERT_EQ(entregas.recorder.opened.size(), 1);
    EXPECT_TRUE(QFileInfo(entregas.recorder.opened[0].path).fileName().startsWith("Presupuesto de Ingresos"));
    const XlsxFile f(entregas.recorder.opened[0].path);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    auto texto = [&](const char* a) { return f.cells.value(QLatin1String(a)).value; };
    auto estilo = [&](const char* a) { return f.styles.value(f.cells.value(QLatin1String(a)).style); };

    // Titles in row 9, data from row 10, row 13 empty, totals in row 14.
    const char* titulos[] = {"G", "S", "R", "A", "Descripción", "Inicial", "Definitivo", "Recauda Acumulado",
                             "Recaudado Mes", "Saldo"};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(f.cells.value(QString(QChar('A' + c)) + "9").value, QString::fromUtf8(titulos[c])) << c;
    EXPECT_EQ(texto("A10"), "1");
    EXPECT_EQ(texto("E10"), "Ingresos corrientes");
    EXPECT_EQ(texto("B11"), "01");
    EXPECT_EQ(f.cells.value("B11").type, "s") << "level columns are texts";
    EXPECT_EQ(texto("D12"), "01");
    EXPECT_FALSE(f.cells.value("A11").hasValue);
    // 1000 + 234.5 gives 1234.5, written as a number cell (no type attribute), not as text.
    EXPECT_EQ(texto("F10"), "1234.5");
    EXPECT_EQ(f.cells.value("F10").type, "");
    EXPECT_EQ(texto("J10"), "-734.5");
    for (const char* c : {"A13", "E13", "F13", "J13"})
        EXPECT_FALSE(f.cells.value(QLatin1String(c)).hasValue) << c;
    // The totals row comes after one empty row following the last data row (rows 10–12 data, 13
    // empty, 14 totals).
    EXPECT_EQ(texto("E14"), "TOTALES");
    // The totals are numbers, shown as the workbook shows them.
    EXPECT_EQ(f.cells.value("F14").type, "");
    EXPECT_EQ(texto("F14"), "1234.5");
    // IngAcum 300 + 200 = 500 from the one-character code "1" alone; "101" is not added again.
    EXPECT_EQ(texto("H14"), "500");
    EXPECT_EQ(texto("J14"), "-734.5");
    EXPECT_EQ(estilo("F14").numberFormat, "##,###,###.00");
    EXPECT_EQ(estilo("J14").numberFormat, "##,###,###.00");
    EXPECT_TRUE(estilo("A14").bold);
    EXPECT_TRUE(estilo("J14").bold);
    EXPECT_FALSE(estilo("F10").bold);

    // The header lines.
    EXPECT_EQ(texto("A2"), "Municipalidad: MUNICIPALIDAD DE EJEMPLO");
    EXPECT_EQ(texto("A3"), "Presupuesto de Ingresos");
    EXPECT_EQ(texto("A4"), "Marzo del  2026");
    EXPECT_EQ(texto("A6"), QStringLiteral("Código: 010101"));
    EXPECT_EQ(texto("G6"), "Departamento: DEPARTAMENTO DE EJEMPLO");
    for (const char* c : {"A2", "A6", "G6", "A9", "J9"})
        EXPECT_TRUE(estilo(c).bold) << c;
    QStringList merges = f.merges;
    merges.sort();
    EXPECT_EQ(merges, (QStringList{"A1:J1", "A2:J2", "A3:J3", "A4:J4"}));
    EXPECT_EQ(estilo("A1").horizontal, "right");
    EXPECT_EQ(estilo("A2").horizontal, "center");
    EXPECT_EQ(estilo("A4").horizontal, "center");
    // The first data row centred as far as E, not the titles.
    EXPECT_EQ(estilo("A10").horizontal, "center");
    EXPECT_EQ(estilo("E10").horizontal, "center");
    EXPECT_EQ(estilo("F10").horizontal, "");
    EXPECT_EQ(estilo("A9").horizontal, "");

    // Number formats: C to J, then text on E.
    EXPECT_EQ(estilo("F11").numberFormat, "#,##0.00");
    EXPECT_EQ(estilo("C11").numberFormat, "#,##0.00");
    EXPECT_EQ(estilo("E11").numberFormat, "@");
    for (const XlsxColumn& c : f.columns) {
        for (int col = c.first; col <= c.last; ++col) {
            // Width in characters: 4 for A–D, 58 for E, 18 for F–J.
            const double ancho = col <= 4 ? 4 : (col == 5 ? 58 : 18);
            // Stored width = floor((chars·7+5)/7·256)/256; for 4 characters that is
            // floor(33/7·256)/256 = 1206/256 = 4.7109375.
            EXPECT_DOUBLE_EQ(c.width, std::floor((ancho * 7 + 5) / 7 * 256) / 256) << col;
            const QString formato = f.styles.value(c.style).numberFormat;
            // E is text ("@"), C, D and F–J use the two-decimal grouped format, and A and B stay
            // General.
            EXPECT_EQ(formato, col == 5 ? "@" : (col >= 3 ? "#,##0.00" : "General")) << col;
        }
    }
    int anchos = 0;
    for (const XlsxColumn& c : f.columns)
        anchos += c.last - c.first + 1;
    // Every one of the ten columns A–J has a width entry, and none is covered twice.
    EXPECT_EQ(anchos, 10);
    EXPECT_EQ(f.rowHeights, (QMap<int, double>{{9, 18.0}, {10, 18.0}}));

    // Borders: a box around each of A9, A10, B9, B10, C9, C10, a grid from D,
    // and the grid over the data rows.
    auto lados = [&](const char* a) {
        // Builds "LTRB"-style letters for each edge of the cell's style that is set, so a full box
        // reads "LTRB".
        const XlsxStyle s = estilo(a);
        return QString("%1%2%3%4")
            .arg(s.left.isEmpty() ? "" : "L", s.top.isEmpty() ? "" : "T", s.right.isEmpty() ? "" : "R",
                 s.bottom.isEmpty() ? "" : "B");
    };
    for (const char* c : {"A9", "B9", "C9", "D9", "J9", "A10", "C10", "E10", "J10", "A12", "J12"})
        EXPECT_EQ(lados(c), "LTRB") << c;
    EXPECT_EQ(lados("E14"), "");
    // E13, the empty row under the data, has only a top edge; the totals row has no border.
    EXPECT_EQ(lados("E13"), "T");
    EXPECT_EQ(estilo("A9").left, "thin");
}
