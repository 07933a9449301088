// The balance-sheet workbook: its figures with the results folded in once,
// its sheet cell by cell on the model and once in the written file.
#include "ExcelFixture.h"

#include "bench/BalanceGeneralIngenuo.h"
#include "excel/McBalanG.h"
#include "statements/rptBalanceGral.h"
#include "platform/sheet/XlsxReader.h"

#include <QRandomGenerator>

using namespace sheet;

class McBalanGDb : public ExcelFixture {
protected:
    // A chart in the usual groups of 1, 3, 6 and 8 characters (and one of
    // 2), the period's and the earlier years' result accounts siblings of
    // eight characters under "311001"; two level-1 asset accounts; a level-0
    // liability. March 2026 is reported:
    //   2025: income 1,000.00 on 10 June, expense 300.00 on 31 December;
    //   2026: opening entry of the fixed assets 5,000.00 on 1 January, an
    //         income of 200.00 the same day, an expense 50.00 in February,
    //         a receivable that nets to 0 and a level-0 liability in March,
    //         and an income of 999.00 on 1 April, after the month.
    // The earlier years' result is a profit of 700.00, the year's 150.00.
    void libro()
    {
        municipio();
        const struct {
            const char* codigo;
            const char* nombre;
            int nivel, tipo;
        } cuentas[] = {
            {"1", "Activo", 1, 10},
            {"11", "Activo corriente", 2, 10},
            {"111", "Caja y bancos", 3, 10},
            {"111001", "Bancos", 4, 10},
            {"11100101", "Banco de Occidente", 5, 10},
            {"112", "Cuentas por cobrar", 3, 10},
            {"7", "Activo fijo", 1, 10},
            {"2", "Pasivo", 1, 20},
            {"21", "Pasivo corriente", 2, 20},
            {"211", "Cuentas por pagar", 3, 20},
            {"212", "Cuenta nueva", 0, 20},
            {"3", "Patrimonio", 1, 30},
            {"31", "Capital", 2, 30},
            {"311", "Resultados y capital", 3, 30},
            {"311001", "Resultados", 4, 30},
            {"31100101", "Resultado del periodo", 5, 30},
            {"31100102", "Resultados acumulados", 5, 30},
            {"31100103", "Capital inicial", 5, 30},
            {"4", "Ingresos", 1, 40},
            {"41100101", "Impuestos", 5, 40},
            {"5", "Gastos", 1, 50},
            {"51100101", "Sueldos", 5, 50},
        };
        for (const auto& c : cuentas)
            cuenta(c.codigo, c.nombre, c.nivel, c.tipo);
        partida(1, QDate(2025, 6, 10), "PD", "1", {{"11100101", "1000", "0"}, {"41100101", "0", "1000"}});
        partida(2, QDate(2025, 12, 31), "PD", "2", {{"51100101", "300", "0"}, {"11100101", "0", "300"}});
        partida(3, QDate(2026, 1, 1), "PI", "1", {{"7", "5000", "0"}, {"31100103", "0", "5000"}});
        partida(4, QDate(2026, 1, 1), "PD", "3", {{"11100101", "200", "0"}, {"41100101", "0", "200"}});
        partida(5, QDate(2026, 2, 15), "PD", "4", {{"51100101", "50", "0"}, {"211", "0", "50"}});
        partida(6, QDate(2026, 3, 10), "PD", "5", {{"112", "80", "0"}, {"112", "0", "80"}});
        partida(7, QDate(2026, 3, 20), "PD", "6", {{"11100101", "30", "0"}, {"212", "0", "30"}});
        partida(8, QDate(2026, 4, 1), "PD", "7", {{"11100101", "999", "0"}, {"41100101", "0", "999"}});
    }

    // "code=amount" for every row of the report, in order.
    static QStringList filas(const McBalanG& r)
    {
        QStringList out;
        for (const McBalanG::Fila& f : r.filas())
            out << f.CtaContable + "=" + f.Acumulado.toPlainString();
        return out;
    }
};

TEST_F(McBalanGDb, ItsRowsAndTotalsAreThoseOfThePrintedPage)
{
    libro();
    struct Case {
        const char* periodo;
        const char* neto;
        int nivel;
        const char* filas;   // code=amount, shown sign
        const char* activos;
        const char* pasivoCapital;
    };
    const Case cases[] = {
        // The usual chart: every group above both result accounts takes the
        // result of every year; each result account its own; the period's
        // result account has no lines of its own and is shown all the same;
        // the receivable that nets to 0 is not; nor is the income of April.
        // "Activos:" is the later level-1 asset account's balance ("7"), as
        // on the page; the level-0 liability never counts.
        {"31100101", "31100102", 9,
         "1=930 11=930 111=930 111001=930 11100101=930 2=80 21=80 211=50 212=30 3=5850 31=5850 311=5850 "
         "311001=5850 31100101=150 31100102=700 31100103=5000 7=5000",
         "5000", "5930"},
        // Level 3 lists the level-0 account too.
        {"31100101", "31100102", 3, "1=930 11=930 111=930 2=80 21=80 211=50 212=30 3=5850 31=5850 311=5850 7=5000",
         "5000", "5930"},
        {"31100101", "31100102", 1, "1=930 2=80 212=30 3=5850 7=5000", "5000", "5930"},
        // A period's result account of six characters is also the group of
        // six: it takes the year's result and every year's, as on the page.
        {"311001", "31100102", 9,
         "1=930 11=930 111=930 111001=930 11100101=930 2=80 21=80 211=50 212=30 3=5850 31=5850 311=5850 "
         "311001=6000 31100102=700 31100103=5000 7=5000",
         "5000", "5930"},
        // No result accounts: nothing is folded, and the sheet does not balance.
        {"", "", 1, "1=930 2=80 212=30 3=5000 7=5000", "5000", "5080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.periodo) + " / " + c.neto + " level " + std::to_string(c.nivel));
        parametros(QString::fromLatin1(c.periodo), QString::fromLatin1(c.neto));
        McBalanG r;
        r.CrearReporte(QDate(2026, 3, 1), c.nivel);
        EXPECT_EQ(filas(r).join(' ').toStdString(), c.filas);
        EXPECT_EQ(r.cTotalActivos, dinero(c.activos));
        EXPECT_EQ(r.cTotalPasivoCapital, dinero(c.pasivoCapital));
        EXPECT_EQ(r.dFechaBalance, QDate(2026, 3, 1));
        // The printed balance sheet of the same month and level shows the
        // same rows, amounts and totals.
        rptBalanceGral pagina;
        pagina.SetupData(QDate(2026, 3, 1), qint16(c.nivel));
        QStringList impresas;
        Recordset t = pagina.tabla();
        if (t.RecordCount() > 0)
            t.MoveFirst();
        for (; !t.isEOF(); t.MoveNext())
            impresas << t.text("CtaContable").trimmed() + "=" + t.money("Acumulado").toPlainString();
        EXPECT_EQ(filas(r), impresas);
        EXPECT_EQ(r.cTotalActivos, pagina.cTotalActivos);
        EXPECT_EQ(r.cTotalPasivoCapital, pagina.cTotalPasivoCapital);
    }

    // The year's result starts on 1 January: in December 2025 the income of
    // 10 June and the expense of 31 December are the year's result, and the
    // earlier years have none. The later level-1 asset account ("7") has no
    // balance yet and is not listed, but it still sets "Activos:" to 0, as
    // on the page.
    parametros("31100101", "31100102");
    McBalanG diciembre;
    diciembre.CrearReporte(QDate(2025, 12, 31), 9);
    EXPECT_EQ(filas(diciembre).join(' '), "1=700 11=700 111=700 111001=700 11100101=700 3=700 31=700 311=700 "
                                          "311001=700 31100101=700");
    EXPECT_EQ(diciembre.cTotalActivos, Money());
    EXPECT_EQ(diciembre.cTotalPasivoCapital, dinero("700"));
}

// Two level-1 asset accounts: the written sheet's "Activos:" is what the
// printed page shows (the later account's balance), not their sum.
TEST_F(McBalanGDb, TheWrittenSheetShowsThePagesTotals)
{
    municipio();
    parametros("31100101", "31100102");
    cuenta("1", "Activo", 1, 10);
    cuenta("11", "Bancos", 2, 10);
    cuenta("2", "Pasivo", 1, 20);
    cuenta("3", "Patrimonio", 1, 30);
    cuenta("7", "Activo fijo", 1, 10);
    partida(1, QDate(2026, 1, 1), "PI", "1", {{"11", "684675", "0"}, {"7", "1000", "0"}, {"2", "0", "5675"},
                                               {"3", "0", "680000"}});

    rptBalanceGral pagina;
    pagina.SetupData(QDate(2026, 3, 1), 2);
    const PrintedDocument impreso = pagina.layOut();
    ASSERT_EQ(impreso.texts("lblActivos"), QStringList{"1,000.00"});
    ASSERT_EQ(impreso.texts("lblPasCap"), QStringList{"685,675.00"});

    McBalanG r;
    r.CrearReporte(QDate(2026, 3, 1), 2);
    r.SendToExcel();
    ASSERT_EQ(abiertos().size(), 1);
    const XlsxFile file(abiertos()[0].path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    // Rows 12 to 16 the accounts, 17 empty, the totals in 18 and 19.
    QStringList lineas;
    for (int fila = 12; fila <= 19; ++fila)
        lineas << QString::fromStdString(celda(file, fila, 1) + " | " + celda(file, fila, 2));
    EXPECT_EQ(lineas, (QStringList{"'Activo | 684675", "'   Bancos | 684675", "'Pasivo | 5675", "'Patrimonio | 680000",
                                   "'Activo fijo | 1000", " | ", "'Activos: | 1000",
                                   "'Pasivo + Capital | 685675"}));
    // The page's figures, cell for cell.
    QStringList montos;
    for (int fila = 12; fila <= 16; ++fila)
        montos << Money::parse(file.cells.value(cellAddress(fila, 2)).value)->format("#,##0.00");
    EXPECT_EQ(montos, impreso.texts("txtDebitoMensual"));
}

TEST_F(McBalanGDb, NamesAreIndentedByTheLengthOfTheirCode)
{
    libro();
    parametros("31100101", "31100102");
    McBalanG r;
    r.CrearReporte(QDate(2026, 3, 15), 9);
    QStringList nombres;
    for (const McBalanG::Fila& f : r.filas())
        nombres << f.CtaContable + ":" + f.NombreCta;
    EXPECT_EQ(nombres.mid(0, 5), (QStringList{"1:Activo", "11:   Activo corriente", "111:     Caja y bancos",
                                               "111001:       Bancos", "11100101:       Banco de Occidente"}));
    EXPECT_TRUE(nombres.contains("212:     Cuenta nueva"));
}

TEST_F(McBalanGDb, EmptyReportsStartNothingAndSayNothing)
{
    libro();
    parametros("31100101", "31100102");
    // A level below every account, a month before every line, no municipality row.
    for (int variante = 0; variante < 3; ++variante) {
        SCOPED_TRACE(variante);
        if (variante == 2)
            con().ExecuteAction("DELETE FROM Parametro");
        McBalanG r;
        r.CrearReporte(variante == 1 ? QDate(2025, 1, 1) : QDate(2026, 3, 1), variante == 0 ? -1 : 3);
        EXPECT_TRUE(r.filas().isEmpty());
        EXPECT_FALSE(r.Hoja().has_value());
        r.SendToExcel();
    }
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_TRUE(abiertos().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Without the parameter row the result accounts are unknown: the run
    // fails with its description, and nothing is written.
    municipio();
    con().ExecuteAction("DELETE FROM ParametroCont");
    McBalanG r;
    try {
        r.CrearReporte(QDate(2026, 3, 1), 3);
        FAIL() << "the report was made";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "Error 207: Error en el archivo de parametros, llame a soporte tecnico.");
    }
    EXPECT_TRUE(archivos().isEmpty());
}

TEST_F(McBalanGDb, TheSheetCellByCell)
{
    // One asset line in January, a liability in March.
    municipio();
    parametros("", "");
    cuenta("1", "Activo", 1, 10);
    cuenta("11", "Caja", 2, 10);
    cuenta("2", "Pasivo", 1, 20);
    cuenta("4", "Ingresos", 1, 40);
    partida(1, QDate(2026, 1, 10), "PD", "1", {{"11", "100.5", "0"}, {"4", "0", "100.5"}});
    partida(2, QDate(2026, 3, 10), "PD", "2", {{"11", "60", "0"}, {"2", "0", "60"}});

    auto hoja = [](const QDate& mes, int nivel) {
        McBalanG r;
        r.setHoy(QDate(2026, 3, 5));
        r.CrearReporte(mes, nivel);
        return r.Hoja().value_or(Workbook());
    };
    auto texto = [](const Worksheet& ws, const char* a) { return ws.value(QString::fromLatin1(a)).text().toStdString(); };
    auto importe = [](const Worksheet& ws, const char* a) { return ws.value(QString::fromLatin1(a)).number(); };
    auto lados = [](const Worksheet& ws, const char* a) {
        const CellFormat f = ws.format(QString::fromLatin1(a));
        return std::string(f.borderLeft ? "L" : "") + (f.borderTop ? "T" : "") + (f.borderRight ? "R" : "")
            + (f.borderBottom ? "B" : "");
    };

    // N = 1: the line in row 12, row 13 empty, the totals in 14 and 15.
    {
        const Workbook libro = hoja(QDate(2026, 1, 1), 1);
        const Worksheet& ws = libro.sheet();
        EXPECT_EQ(texto(ws, "A1"), "MUNICIPIO: Santa Rosa de Copán");
        EXPECT_EQ(texto(ws, "A2"), "BALANCE GENERAL");
        EXPECT_EQ(texto(ws, "A6"), "Departamento: Copán");
        EXPECT_EQ(texto(ws, "B6"), "DATOS A: Enero del  2026");
        EXPECT_EQ(texto(ws, "A8"), "Fecha Elaboración: 5 de Marzo del 2026");
        EXPECT_EQ(texto(ws, "A12"), "Activo");
        EXPECT_EQ(importe(ws, "B12"), dinero("100.5"));
        EXPECT_EQ(texto(ws, "A14"), "Activos:");
        EXPECT_EQ(importe(ws, "B14"), dinero("100.5"));
        EXPECT_EQ(texto(ws, "A15"), "Pasivo + Capital");
        EXPECT_TRUE(ws.value("B15").isNumber());
        EXPECT_EQ(importe(ws, "B15"), Money());
        EXPECT_EQ(ws.displayText(12, 2), "100.50");
        EXPECT_EQ(ws.displayText(15, 2), "0.00");

        // Nothing else is written: rows 3-5, 7, 9-11 and 13, columns C to F.
        QStringList llenas;
        for (const auto& [fila, columna] : ws.usedCells())
            if (!ws.value(fila, columna).isEmpty())
                llenas << cellAddress(fila, columna);
        EXPECT_EQ(llenas, (QStringList{"A1", "A2", "A6", "B6", "A8", "A12", "B12", "A14", "B14", "A15", "B15"}));

        QStringList uniones;
        for (const Area& m : ws.merges())
            uniones << m.address();
        EXPECT_EQ(uniones, (QStringList{"A1:C1", "A2:C2", "A3:C3", "A4:C4"}));
        EXPECT_EQ(ws.format("B3").horizontal, HAlign::Center);
        for (const char* a : {"A1", "N10", "A10", "A14", "F14", "F15"})
            EXPECT_TRUE(ws.format(QString::fromLatin1(a)).bold) << a;
        for (const char* a : {"A11", "A12", "B12", "G14", "A13"})
            EXPECT_FALSE(ws.format(QString::fromLatin1(a)).bold) << a;
        EXPECT_EQ(ws.format("F11").horizontal, HAlign::Center);
        EXPECT_EQ(ws.format("A10").horizontal, HAlign::Center);
        EXPECT_EQ(ws.format("G11").horizontal, HAlign::General);
        EXPECT_EQ(ws.format("A12").horizontal, HAlign::General);
        EXPECT_EQ(ws.columnWidth(1), 56);
        EXPECT_EQ(ws.columnWidth(2), 16);
        EXPECT_EQ(ws.columnWidth(3), 16);
        EXPECT_FALSE(ws.hasColumnWidth(4));
        for (int columna = 2; columna <= 6; ++columna)
            EXPECT_EQ(ws.format(40, columna).numberFormat, "#,###,###,##0.00") << columna;
        EXPECT_EQ(ws.format(12, 1).numberFormat, "General");
        EXPECT_EQ(ws.format(12, 7).numberFormat, "General");

        // The grid A12:B15 takes in the empty row; nothing outside it.
        EXPECT_EQ(lados(ws, "A12"), "LTRB");
        EXPECT_EQ(lados(ws, "A13"), "LTRB");
        EXPECT_EQ(lados(ws, "B15"), "LTRB");
        EXPECT_EQ(lados(ws, "C12"), "L");
        EXPECT_EQ(lados(ws, "A16"), "T");
        EXPECT_EQ(lados(ws, "C14"), "L");
    }

    // N = 3: lines in rows 12 to 14, the indentation is blanks in the text,
    // the totals in 16 and 17 under a grid to B17.
    {
        const Workbook libro = hoja(QDate(2026, 3, 1), 2);
        const Worksheet& ws = libro.sheet();
        EXPECT_EQ(texto(ws, "B6"), "DATOS A: Marzo del  2026");
        EXPECT_EQ(texto(ws, "A12"), "Activo");
        EXPECT_EQ(texto(ws, "A13"), "   Caja");
        EXPECT_EQ(texto(ws, "A14"), "Pasivo");
        EXPECT_EQ(importe(ws, "B13"), dinero("160.5"));
        EXPECT_EQ(importe(ws, "B14"), dinero("60"));
        EXPECT_TRUE(ws.value("A15").isEmpty());
        EXPECT_EQ(texto(ws, "A16"), "Activos:");
        EXPECT_EQ(importe(ws, "B16"), dinero("160.5"));
        EXPECT_EQ(texto(ws, "A17"), "Pasivo + Capital");
        EXPECT_EQ(importe(ws, "B17"), dinero("60"));
        EXPECT_EQ(ws.format("A13").horizontal, HAlign::General);
        EXPECT_EQ(lados(ws, "B17"), "LTRB");
        EXPECT_EQ(lados(ws, "A18"), "T");
        EXPECT_TRUE(ws.format("F17").bold);
        EXPECT_FALSE(ws.format("F15").bold);
    }
}

TEST_F(McBalanGDb, EachRunHandsOverItsOwnFile)
{
    municipio();
    parametros("", "");
    cuenta("1", "Activo", 1, 10);
    cuenta("11", "Caja", 2, 10);
    cuenta("2", "Pasivo", 1, 20);
    partida(1, QDate(2026, 3, 10), "PD", "2", {{"11", "1234567.5", "0"}, {"2", "0", "1234567.5"}});

    for (int corrida = 0; corrida < 2; ++corrida) {
        McBalanG r;
        r.CrearReporte(QDate(2026, 3, 1), 2);
        r.SendToExcel();
    }
    ASSERT_EQ(abiertos().size(), 2);
    EXPECT_NE(abiertos()[0].path, abiertos()[1].path);
    EXPECT_EQ(archivos().size(), 2);
    EXPECT_TRUE(boxes.shown().isEmpty());

    const XlsxFile file(abiertos()[0].path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_TRUE(QFileInfo(abiertos()[0].path).fileName().startsWith("Balance General "));
    EXPECT_EQ(file.cells["A1"].value, QStringLiteral("MUNICIPIO: Santa Rosa de Copán"));
    EXPECT_EQ(file.cells["A13"].value, "   Caja");
    EXPECT_EQ(file.cells["B13"].value.toDouble(), 1234567.5);
    const XlsxStyle b13 = file.styles.value(file.cells["B13"].style);
    EXPECT_EQ(b13.numberFormat, "#,###,###,##0.00");
    EXPECT_EQ(b13.left, "thin");
    EXPECT_EQ(b13.bottom, "thin");
    EXPECT_EQ(file.cells["A16"].value, "Activos:");
    EXPECT_TRUE(file.styles.value(file.cells["A16"].style).bold);
    EXPECT_EQ(file.cells["B17"].value.toDouble(), 1234567.5);
    EXPECT_EQ(file.merges, (QStringList{"A1:C1", "A2:C2", "A3:C3", "A4:C4"}));
}

TEST_F(McBalanGDb, TheGroupedComputationEqualsThePerAccountStatementsOnARandomBook)
{
    municipio();
    parametros("31100101", "31100102");
    // A four-level chart under each class, in groups of 1, 3, 6 and 8 characters.
    QStringList hojas;
    for (int clase = 1; clase <= 5; ++clase) {
        const int tipo = clase * 10;
        const QString c1 = QString::number(clase);
        cuenta(c1, "Clase " + c1, 1, tipo);
        for (int g = 1; g <= 2; ++g) {
            const QString c3 = c1 + "1" + QString::number(g);
            cuenta(c3, "Grupo " + c3, 2, tipo);
            for (int s = 1; s <= 2; ++s) {
                const QString c6 = c3 + "00" + QString::number(s);
                cuenta(c6, "Subgrupo " + c6, 3, tipo);
                for (int a = 1; a <= 3; ++a) {
                    const QString c8 = c6 + "0" + QString::number(a);
                    cuenta(c8, "Cuenta " + c8, 4, tipo);
                    hojas << c8;
                }
            }
        }
    }
    // The result accounts are leaves of class 3.
    ASSERT_TRUE(hojas.contains("31100101"));
    QRandomGenerator rng(20260301);
    for (int clave = 1; clave <= 150; ++clave) {
        const QDate fecha = QDate(2024, 1, 1).addDays(rng.bounded(3 * 365));
        const QString a = hojas[rng.bounded(int(hojas.size()))];
        const QString b = hojas[rng.bounded(int(hojas.size()))];
        const QByteArray monto = QByteArray::number(rng.bounded(1, 100000)) + "." + QByteArray::number(rng.bounded(10, 99));
        const QByteArray ca = a.toLatin1(), cb = b.toLatin1();
        partida(clave, fecha, clave % 10 == 0 ? "PI" : "PD", QString::number(clave),
                {{ca.constData(), monto.constData(), "0"}, {cb.constData(), "0", monto.constData()}});
    }
    for (const QDate& mes : {QDate(2025, 1, 1), QDate(2025, 12, 1), QDate(2026, 6, 1)}) {
        for (int nivel : {1, 3, 4}) {
            SCOPED_TRACE(mes.toString(Qt::ISODate).toStdString() + " level " + std::to_string(nivel));
            McBalanG r;
            r.CrearReporte(mes, nivel);
            const BalanceIngenuo ref = balanceIngenuo(con(), mes.addMonths(1).addDays(-1), nivel);
            ASSERT_EQ(r.filas().size(), ref.filas.size());
            for (int i = 0; i < ref.filas.size(); ++i) {
                EXPECT_EQ(r.filas()[i].CtaContable, ref.filas[i].codigo);
                EXPECT_EQ(r.filas()[i].Acumulado, ref.filas[i].saldo);
            }
            EXPECT_EQ(r.cTotalActivos, ref.activos);
            EXPECT_EQ(r.cTotalPasivoCapital, ref.pasivoCapital);
            // Every entry balances, so the sheet does.
            EXPECT_EQ(r.cTotalActivos, r.cTotalPasivoCapital);
        }
    }
}
