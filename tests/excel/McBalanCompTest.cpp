// The trial-balance workbook on the model handed over: it copies the rows
// the report run left in the BalanceComprob recordset and writes the totals
// handed over in TotalesBalanComp, never sums of its own.
#include "ExcelFixture.h"

#include "excel/McBalanComp.h"
#include "platform/sheet/SheetError.h"
#include "reports/BalanceImpreso.h"
#include "shell/Inicio.h"

using namespace sheet;

class McBalanCompDb : public ExcelFixture {
protected:
    // A chart to level 4. February 2015 puts 500.00 into the cash "111"
    // against the liability "21"; March pays 800.00 of it out of "111" and
    // takes 100.00 of income "41" into "1111" (level 4). Capital "3" and
    // expenses "5" never move.
    void SetUp() override
    {
        ExcelFixture::SetUp();
        municipio();
        const struct {
            const char* codigo;
            const char* nombre;
            int nivel, tipo;
        } cuentas[] = {
            {"1", "Activo", 1, 10},   {"11", "Activo corriente", 2, 10}, {"111", "Caja general", 3, 10},
            {"1111", "Caja chica", 4, 10}, {"2", "Pasivo", 1, 20},      {"21", "Cuentas por pagar", 2, 20},
            {"3", "Capital", 1, 30},  {"4", "Ingresos", 1, 40},          {"41", "Impuestos", 2, 40},
            {"5", "Gastos", 1, 50},   {"51", "Sueldos", 2, 50},
        };
        for (const auto& c : cuentas)
            cuenta(c.codigo, c.nombre, c.nivel, c.tipo);
        partida(1, QDate(2015, 2, 10), "PD", "1", {{"111", "500", "0"}, {"21", "0", "500"}});
        partida(2, QDate(2015, 3, 10), "PD", "2", {{"21", "800", "0"}, {"111", "0", "800"}});
        partida(3, QDate(2015, 3, 20), "PD", "3", {{"1111", "100", "0"}, {"41", "0", "100"}});
    }

    // The report run of kind 6 for March 2015: the kept rows into the
    // recordset, the one-character totals into TotalesBalanComp.
    void corridaDelMes(int nivel)
    {
        const std::optional<BalanceImpreso::Resultado> r = BalanceImpreso::Calcula(con(), QDate(2015, 3, 1), nivel);
        ASSERT_TRUE(r.has_value());
        BalanceImpreso::DejaEnBalanceComprob(nivel, r->filas);
        TotalesBalanComp.cTotalSaldoAnterior = r->totales.SaldoAnterior;
        TotalesBalanComp.cTotalDebitos = r->totales.DebitoMensual;
        TotalesBalanComp.cTotalCreditos = r->totales.CreditoMensual;
        TotalesBalanComp.cTotalSaldoActual = r->totales.Saldo;
    }

    // The workbook of the rows left, as the report window makes it; nullptr
    // when nothing was handed over.
    const Worksheet* hoja(const char* mes = "3 ", const char* ano = " 2015")
    {
        CamposReporte campos;
        campos.txtMes = QString::fromLatin1(mes);
        campos.txtAno = QString::fromLatin1(ano);
        const int antes = int(abiertos().size());
        McBalanComp balance(campos);
        balance.setHoy(QDate(2015, 4, 1));
        balance.CrearReporte();
        balance.SendToExcel();
        return abiertos().size() > antes ? &abiertos().last().book.sheet() : nullptr;
    }
};

TEST_F(McBalanCompDb, TheKeptRowsInTheirOrderAndTheTotalsHandedOver)
{
    corridaDelMes(3);
    const Worksheet* ws = hoja();
    ASSERT_TRUE(ws);
    EXPECT_TRUE(QFileInfo(abiertos().last().path).fileName().startsWith("Balance de Comprobación "));
    EXPECT_TRUE(boxes.shown().isEmpty());

    EXPECT_EQ(texto(*ws, 1, 1), "'MUNICIPIO: Santa Rosa de Copán");
    EXPECT_EQ(texto(*ws, 2, 1), "'Balance de Comprobación");
    EXPECT_EQ(texto(*ws, 6, 1), "'Departamento: Copán");
    // The boxes' month and year, blanks around ignored.
    EXPECT_EQ(texto(*ws, 6, 3), "'DATOS A: Marzo del  2015");
    EXPECT_EQ(texto(*ws, 8, 1), "'Fecha Elaboración: 1 de Abril del 2015");
    const char* const titulos[] = {"'Cuenta", "'Nombre de Cuenta", "'Saldo Anterior", "'Debitos", "'Creditos",
                                   "'Saldo Actual"};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(texto(*ws, 11, c), titulos[c - 1]) << c;

    // Level 3 in code order; capital and expenses, without balance or
    // movement, were removed by the run and are absent; negatives are
    // numbers.
    const char* const filas[][6] = {
        {"'1", "'Activo", "500", "100", "800", "-200"},
        {"'11", "'Activo corriente", "500", "100", "800", "-200"},
        {"'111", "'Caja general", "500", "100", "800", "-200"},
        {"'2", "'Pasivo", "-500", "800", "0", "300"},
        {"'21", "'Cuentas por pagar", "-500", "800", "0", "300"},
        {"'4", "'Ingresos", "0", "0", "100", "-100"},
        {"'41", "'Impuestos", "0", "0", "100", "-100"},
    };
    for (int i = 0; i < 7; ++i)
        for (int c = 1; c <= 6; ++c)
            EXPECT_EQ(texto(*ws, 12 + i, c), filas[i][c - 1]) << "row " << 12 + i << " column " << c;
    // The totals of the one-character accounts, not the columns' sums
    // (debits 1,900.00, credits 2,600.00).
    const char* const totales[] = {"", "'T O T A L:", "0", "900", "900", "0"};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(texto(*ws, 19, c), totales[c - 1]) << c;
    for (int c = 1; c <= 8; ++c)
        EXPECT_TRUE(ws->format(19, c).bold) << c;
    EXPECT_FALSE(ws->format(19, 9).bold);
    for (int c = 2; c <= 6; ++c)
        EXPECT_TRUE(ws->format(19, c).fill.has_value()) << c;
    EXPECT_FALSE(ws->format(19, 1).fill.has_value());
    EXPECT_FALSE(ws->format(19, 7).fill.has_value());
    for (int c = 1; c <= 6; ++c)
        EXPECT_TRUE(ws->format(11, c).fill.has_value()) << c;
    EXPECT_FALSE(ws->format(11, 7).fill.has_value());
    EXPECT_FALSE(ws->format(12, 1).fill.has_value());
    EXPECT_TRUE(ws->value(20, 2).isEmpty());

    // Frame: merges to F, bold band, widths, centred band, formats on C to F.
    QStringList uniones;
    for (const Area& m : ws->merges())
        uniones << m.address();
    EXPECT_EQ(uniones, (QStringList{"A1:F1", "A2:F2", "A3:F3", "A4:F4"}));
    EXPECT_TRUE(ws->format("N11").bold);
    EXPECT_FALSE(ws->format("A12").bold);
    EXPECT_EQ(ws->format("H10").horizontal, HAlign::Center);
    EXPECT_EQ(ws->format("A12").horizontal, HAlign::General);
    EXPECT_EQ(ws->columnWidth(1), 16);
    EXPECT_EQ(ws->columnWidth(2), 47);
    for (int c = 3; c <= 8; ++c)
        EXPECT_EQ(ws->columnWidth(c), 16) << c;
    for (int c = 3; c <= 6; ++c)
        EXPECT_EQ(ws->format(40, c).numberFormat, "#,###,###,##0.00") << c;
    for (int c : {1, 2, 7})
        EXPECT_EQ(ws->format(12, c).numberFormat, "General") << c;
    EXPECT_EQ(ws->displayText(15, 3), "-500.00");
    for (const auto& [fila, columna] : ws->usedCells()) {
        const CellFormat f = ws->format(fila, columna);
        EXPECT_FALSE(f.borderLeft || f.borderTop || f.borderRight || f.borderBottom) << fila << " " << columna;
    }

    // The sheet takes whatever totals it is handed.
    TotalesBalanComp.cTotalDebitos = dinero("1.23");
    const Worksheet* otra = hoja("03", "2015");
    ASSERT_TRUE(otra);
    EXPECT_EQ(texto(*otra, 19, 4), "1.23");
    EXPECT_EQ(abiertos().size(), 2);
}

TEST_F(McBalanCompDb, NothingKeptOrNoMunicipalityShowsNothing)
{
    // January 2015 has nothing to show at any level.
    const std::optional<BalanceImpreso::Resultado> r = BalanceImpreso::Calcula(con(), QDate(2015, 1, 1), 3);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->filas.isEmpty());
    BalanceImpreso::DejaEnBalanceComprob(3, r->filas);
    EXPECT_EQ(hoja(), nullptr);

    corridaDelMes(3);
    con().ExecuteAction("DELETE FROM Parametro");
    EXPECT_EQ(hoja(), nullptr);
    EXPECT_TRUE(abiertos().isEmpty());
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(McBalanCompDb, FailuresLeaveNoFile)
{
    corridaDelMes(2);
    // An amount the file cannot hold.
    TotalesBalanComp.cTotalDebitos = dinero("99999999999999.99");
    try {
        hoja();
        FAIL() << "the workbook was handed over";
    } catch (const SheetError& e) {
        EXPECT_TRUE(e.description().contains("D18")) << e.description().toStdString();
    }
    // A NULL department in the municipality row.
    corridaDelMes(2);
    con().ExecuteAction("UPDATE Parametro SET NombreDepto = NULL");
    try {
        hoja();
        FAIL() << "the workbook was handed over";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "Uso no válido de Null");
    }
    EXPECT_TRUE(abiertos().isEmpty());
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
}
