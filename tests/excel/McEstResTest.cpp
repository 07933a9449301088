// The income-statement workbook on the model handed over: the rows and the
// results of the printed statement's computation on the printed statement's
// ledger, laid out on the report frame with its own result line and grid.
#include "ExcelFixture.h"

#include "excel/McEstRes.h"
#include "statements/EstadoResultado.h"
#include "statements/rptEstResAcum.h"

#include <QApplication>

using namespace sheet;

class McEstResDb : public ExcelFixture {
protected:
    // The printed income statement's ledger (month in process March 2026),
    // with an expense on the month's first day.
    void SetUp() override
    {
        ExcelFixture::SetUp();
        municipio();
        cuenta("1", "Activo", 1, 10);
        cuenta("4", "Ingresos", 1, 40);
        cuenta("41", "Ingresos tributarios", 2, 40);
        cuenta("42", "Transferencias", 2, 40);
        cuenta("5", "Gastos", 1, 50);
        cuenta("51", "Sueldos", 2, 50);
        cuenta("52", "Viaticos", 2, 50);
        cuenta("53", "Compensado", 2, 50);
        partida(1, QDate(2026, 1, 1), "PI", "0001", {{"1", "999", "0"}, {"41", "0", "999"}, {"51", "999", "0"}});
        partida(2, QDate(2026, 1, 10), "PD", "A-2", {{"1", "1000", "0"}, {"41", "0", "1000"}});
        partida(3, QDate(2026, 1, 12), "PD", "A-3", {{"51", "300", "0"}, {"52", "200", "0"}, {"1", "0", "500"}});
        partida(4, QDate(2026, 2, 3), "PD", "A-4", {{"1", "100", "0"}, {"42", "0", "100"}});
        partida(5, QDate(2026, 3, 5), "PD", "A-5", {{"1", "500", "0"}, {"41", "0", "500"}});
        partida(6, QDate(2026, 3, 6), "PD", "A-6", {{"51", "100", "0"}, {"42", "150", "0"}, {"1", "0", "250"}});
        partida(7, QDate(2026, 3, 31), "PD", "A-7", {{"53", "50", "50"}});
        partida(8, QDate(2026, 4, 1), "PD", "A-8", {{"1", "7", "0"}, {"41", "0", "7"}});
        partida(9, QDate(2025, 3, 9), "PD", "A-9", {{"1", "9", "0"}, {"41", "0", "9"}});
        partida(10, QDate(2026, 3, 1), "PD", "A-10", {{"52", "25", "0"}, {"1", "0", "25"}});
    }

    // The workbook as the report window makes it; nullptr when nothing was
    // handed over.
    const Worksheet* hoja(QDate& fecha, qint16 nivel, McEstRes* usado = nullptr)
    {
        const int antes = int(abiertos().size());
        McEstRes local;
        McEstRes& estado = usado ? *usado : local;
        estado.setHoy(QDate(2026, 4, 2));
        estado.CrearReporte(fecha, nivel);
        estado.SendToExcel();
        return abiertos().size() > antes ? &abiertos().last().book.sheet() : nullptr;
    }

    static std::string lados(const Worksheet& ws, int fila, int columna)
    {
        const CellFormat f = ws.format(fila, columna);
        return std::string(f.borderLeft ? "L" : "") + (f.borderTop ? "T" : "") + (f.borderRight ? "R" : "")
            + (f.borderBottom ? "B" : "");
    }
};

TEST_F(McEstResDb, TheSheetOfMarchCellByCell)
{
    QDate fecha(2026, 3, 1);
    McEstRes estado;
    const Worksheet* ws = hoja(fecha, 3, &estado);
    ASSERT_TRUE(ws);
    EXPECT_EQ(fecha, QDate(2026, 3, 31)) << "the caller's date comes back as the month's last day";
    EXPECT_EQ(estado.dMesReporte, QDate(2026, 3, 1));
    EXPECT_TRUE(QFileInfo(abiertos().last().path).fileName().startsWith("Estado de Resultados "));
    EXPECT_TRUE(boxes.shown().isEmpty());

    EXPECT_EQ(texto(*ws, 1, 1), "'MUNICIPIO: Santa Rosa de Copán");
    EXPECT_EQ(texto(*ws, 2, 1), "'Estado de Resultados Acumulado");
    EXPECT_EQ(texto(*ws, 6, 1), "'Departamento: Copán");
    EXPECT_EQ(texto(*ws, 6, 2), "'Período: 1-Enero-2026 al 31-Marzo-2026");
    EXPECT_EQ(texto(*ws, 8, 1), "'Fecha Elaboración: 2 de Abril del 2026");
    EXPECT_EQ(texto(*ws, 11, 1), "'NOMBRE DE CUENTA");
    EXPECT_EQ(texto(*ws, 11, 2), "'ACUMULADO");
    EXPECT_EQ(texto(*ws, 11, 3), "'MES ACTUAL");

    // Opening entries, April and 2025 left out; the expense of 1 March in
    // both columns; "53" moved with amounts of 0, written as the printed
    // statement prints it.
    const char* const filas[][3] = {
        {"'Ingresos", "1450", "350"},
        {"'Ingresos tributarios", "1500", "500"},
        {"'Transferencias", "-50", "-150"},
        {"'Gastos", "625", "125"},
        {"'Sueldos", "400", "100"},
        {"'Viaticos", "225", "25"},
        {"'Compensado", "0", "0"},
    };
    const int n = 7;
    for (int i = 0; i < n; ++i)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(texto(*ws, 12 + i, c), filas[i][c - 1]) << "row " << 12 + i << " column " << c;
    // Row 12 + n empty; the result on row 13 + n: income less expenses of
    // the level-1 accounts.
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(texto(*ws, 12 + n, c), "") << c;
    EXPECT_EQ(texto(*ws, 13 + n, 1), "'RESULTADO DEL PERÍODO");
    EXPECT_EQ(texto(*ws, 13 + n, 2), "825");
    EXPECT_EQ(texto(*ws, 13 + n, 3), "225");
    EXPECT_EQ(ws->displayText(13 + n, 2), "825.00");
    EXPECT_EQ(ws->displayText(14, 3), "-150.00");
    int ultima = 0;
    for (const auto& [fila, columna] : ws->usedCells())
        if (!ws->value(fila, columna).isEmpty())
            ultima = std::max(ultima, fila);
    EXPECT_EQ(ultima, 13 + n) << "nothing below the result";

    // Bold: the band to row 10 and the result from A to F; not the titles
    // nor the rows.
    for (const char* a : {"A1", "N10", "A10"})
        EXPECT_TRUE(ws->format(QString::fromLatin1(a)).bold) << a;
    for (int c = 1; c <= 6; ++c)
        EXPECT_TRUE(ws->format(13 + n, c).bold) << c;
    EXPECT_FALSE(ws->format(13 + n, 7).bold);
    for (const char* a : {"A11", "C11", "A12", "B13"})
        EXPECT_FALSE(ws->format(QString::fromLatin1(a)).bold) << a;

    // The grid from A11 to C of row 14 + n, the titles shaded.
    for (int fila = 11; fila <= 14 + n; ++fila)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(lados(*ws, fila, c), "LTRB") << fila << " " << c;
    EXPECT_EQ(lados(*ws, 15 + n, 1), "T");
    EXPECT_EQ(lados(*ws, 12, 4), "L");
    EXPECT_EQ(lados(*ws, 10, 1), "B");
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(ws->format(11, c).fill.has_value()) << c;
    EXPECT_FALSE(ws->format(11, 4).fill.has_value());
    EXPECT_FALSE(ws->format(13 + n, 1).fill.has_value());

    QStringList uniones;
    for (const Area& m : ws->merges())
        uniones << m.address();
    EXPECT_EQ(uniones, (QStringList{"A1:C1", "A2:C2", "A3:C3", "A4:C4"}));
    EXPECT_EQ(ws->columnWidth(1), 56);
    EXPECT_EQ(ws->columnWidth(2), 16);
    EXPECT_EQ(ws->columnWidth(3), 16);
    EXPECT_FALSE(ws->hasColumnWidth(4));
    EXPECT_EQ(ws->format("F11").horizontal, HAlign::Center);
    EXPECT_EQ(ws->format("A10").horizontal, HAlign::Center);
    EXPECT_EQ(ws->format("G11").horizontal, HAlign::General);
    EXPECT_EQ(ws->format("A12").horizontal, HAlign::General);
    for (int c = 2; c <= 6; ++c)
        EXPECT_EQ(ws->format(40, c).numberFormat, "#,###,###,##0.00") << c;
    EXPECT_EQ(ws->format(12, 1).numberFormat, "General");
    EXPECT_EQ(ws->format(12, 7).numberFormat, "General");
}

TEST_F(McEstResDb, TheFiguresAreThePrintedStatementsAtEveryLevelAndMonth)
{
    for (const QDate& mes : {QDate(2026, 1, 1), QDate(2026, 2, 1), QDate(2026, 3, 1), QDate(2026, 4, 1)}) {
        for (qint16 nivel : {1, 2, 3}) {
            SCOPED_TRACE(mes.toString(Qt::ISODate).toStdString() + " level " + std::to_string(nivel));
            rptEstResAcum impreso;
            impreso.SetupData(mes, nivel);
            const EstadoResultado::Estado& e = impreso.estado();
            QDate fecha = mes;
            McEstRes estado;
            const Worksheet* ws = hoja(fecha, nivel, &estado);
            ASSERT_TRUE(ws);
            // Every account that moved, row by row as printed with their
            // amounts, those of 0 too.
            Recordset filas = estado.reporte();
            ASSERT_EQ(filas.RecordCount(), e.filas.size());
            Recordset lista = impreso.lista();
            ASSERT_EQ(lista.RecordCount(), e.filas.size());
            int i = 0;
            for (filas.MoveFirst(), lista.MoveFirst(); !filas.isEOF(); filas.MoveNext(), lista.MoveNext(), ++i) {
                EXPECT_EQ(filas.text("NombreCta"), e.filas[i].NombreCta);
                EXPECT_EQ(lista.text("NombreCta"), filas.text("NombreCta"));
                EXPECT_EQ(lista.money("AcumReport"), filas.money("AcumReport"));
                EXPECT_EQ(lista.money("MensualReport"), filas.money("MensualReport"));
                EXPECT_EQ(ws->value(12 + i, 1).text(), filas.text("NombreCta")) << i;
                EXPECT_EQ(ws->value(12 + i, 2).number(), filas.money("AcumReport")) << i;
                EXPECT_EQ(ws->value(12 + i, 3).number(), filas.money("MensualReport")) << i;
            }
            const int r = 12 + int(e.filas.size());
            EXPECT_EQ(ws->value(r + 1, 2).number(), e.resultadoAnio());
            EXPECT_EQ(ws->value(r + 1, 3).number(), e.resultadoMes());
            EXPECT_EQ(estado.cIngresosAcum - estado.cGastosAcum, e.resultadoAnio());
            EXPECT_EQ(estado.cIngresosMes - estado.cGastosMes, e.resultadoMes());
        }
    }
}

// An expense paid in February and given back in March: its year nets to
// 0, its month does not. Its row is written, so that the month column adds
// up to the month's result as the printed statement's does.
TEST_F(McEstResDb, AnAccountWhoseYearNetsToZeroShowsItsMonth)
{
    cuenta("54", "Reintegrado", 2, 50);
    partida(20, QDate(2026, 2, 10), "PD", "A-20", {{"54", "80", "0"}, {"1", "0", "80"}});
    partida(21, QDate(2026, 3, 10), "PD", "A-21", {{"1", "80", "0"}, {"54", "0", "80"}});
    QDate fecha(2026, 3, 1);
    const Worksheet* ws = hoja(fecha, 2);
    ASSERT_TRUE(ws);
    QStringList filas;
    for (int r = 15; r <= 19; ++r)
        filas << QString::fromStdString(texto(*ws, r, 1) + " | " + texto(*ws, r, 2) + " | " + texto(*ws, r, 3));
    EXPECT_EQ(filas, (QStringList{"'Gastos | 625 | 45", "'Sueldos | 400 | 100", "'Viaticos | 225 | 25",
                                  "'Compensado | 0 | 0", "'Reintegrado | 0 | -80"}));
    EXPECT_EQ(texto(*ws, 21, 1), "'RESULTADO DEL PERÍODO");
    EXPECT_EQ(texto(*ws, 21, 3), "305");
}

TEST_F(McEstResDb, ADroppedLevelOneIncomeLeavesMinusTheExpenses)
{
    // In 2027 only an expense moves: the income account is dropped and its
    // amounts stay 0.
    partida(20, QDate(2027, 5, 10), "PD", "B-1", {{"51", "250.5", "0"}, {"1", "0", "250.5"}});
    QDate fecha(2027, 5, 1);
    McEstRes estado;
    const Worksheet* ws = hoja(fecha, 2, &estado);
    ASSERT_TRUE(ws);
    EXPECT_EQ(texto(*ws, 12, 1), "'Gastos");
    EXPECT_EQ(texto(*ws, 13, 1), "'Sueldos");
    EXPECT_EQ(texto(*ws, 15, 1), "'RESULTADO DEL PERÍODO");
    EXPECT_EQ(texto(*ws, 15, 2), "-250.5");
    EXPECT_EQ(texto(*ws, 15, 3), "-250.5");
    EXPECT_TRUE(estado.cIngresosAcum.isZero());
    EXPECT_EQ(texto(*ws, 6, 2), "'Período: 1-Enero-2027 al 31-Mayo-2027");

    // Two level-1 expense accounts: added, as the month's posting adds
    // them.
    cuenta("6", "Otros gastos", 1, 50);
    partida(21, QDate(2027, 5, 11), "PD", "B-2", {{"6", "40", "0"}, {"1", "0", "40"}});
    QDate otra(2027, 5, 1);
    const Worksheet* ws2 = hoja(otra, 1);
    ASSERT_TRUE(ws2);
    EXPECT_EQ(texto(*ws2, 15, 2), "-290.5");
}

TEST_F(McEstResDb, NothingThatMovedOrNoMunicipalityShowsNothing)
{
    // A year without movement.
    QDate vacia(2030, 6, 1);
    EXPECT_EQ(hoja(vacia, 3), nullptr);
    EXPECT_EQ(vacia, QDate(2030, 6, 30));
    // No municipality row: the date comes back as it was.
    con().ExecuteAction("DELETE FROM Parametro");
    QDate marzo(2026, 3, 1);
    EXPECT_EQ(hoja(marzo, 3), nullptr);
    EXPECT_EQ(marzo, QDate(2026, 3, 1));
    EXPECT_TRUE(abiertos().isEmpty());
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}
