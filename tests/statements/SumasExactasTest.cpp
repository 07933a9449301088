// The statements' sums at the edges of what an amount can be: amounts of
// fifteen significant digits and negative ones sum to the ten-thousandth on
// both engines, a total past what an amount can hold is refused in Spanish
// and never shown, and an amount another program stored as text
// ("1,234.00") stops the sum with the message that names its entry and
// account instead of counting as 0.
#include "EstadosFixture.h"
#include "SumasLineaPorLinea.h"

#include "shell/ModConta.h"
#include "statements/BalanceComprobacion.h"
#include "statements/BalanceGeneral.h"
#include "statements/EstadoResultado.h"
#include "statements/frmBalComprob.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <map>

namespace sumas_exactas {

const QVector<ModConta::VentanaFechas> kVentanasDelBalance = {
    {QDate(2026, 3, 1), QDate(2026, 3, 31)}, {QDate(2026, 1, 1), QDate(2026, 2, 28)}, {QDate(), QDate(2025, 12, 31)}};

} // namespace sumas_exactas

using namespace sumas_exactas;
using namespace sumas_linea;

class SumasExactasDb : public EstadosFixture {
protected:
    void SetUp() override
    {
        EstadosFixture::SetUp();
        cuenta("1", "", "Activo", 1, 10);
        cuenta("11", "1", "Disponible", 2, 10);
        cuenta("111", "11", "Bancos", 3, 10);
        cuenta("112", "11", "Caja", 3, 10);
        cuenta("2", "", "Pasivo", 1, 20);
        cuenta("21", "2", "Proveedores", 2, 20);
        cuenta("4", "", "Ingresos", 1, 40);
        cuenta("41", "4", "Tributarios", 2, 40);
    }
};

// Lines at the fifteen-digit limit (the largest amount with cents, the
// largest with four decimals, the largest whole amount), negative ones and
// the smallest ones, in every window of the trial balance: the totals pass
// fifteen significant digits and come back exact on both engines, as the
// lines add up one by one, through the grouped sums and the trial balance.
TEST_F(SumasExactasDb, AmountsAtTheFifteenDigitLimitAndNegativeOnesSumExactly)
{
    partida(1, QDate(2025, 6, 10), "PD", "L-1",
            {{"111", "9999999999999.99", "0"}, {"111", "9999999999999.99", "0"}, {"21", "0", "99999999999.9999"},
             {"112", "-9999999999999.99", "0.0001"}});
    partida(2, QDate(2026, 1, 1), "PI", "L-2",
            {{"111", "999999999999999", "0"}, {"21", "0", "-0.0001"}, {"112", "0.0001", "12345678901.2345"}});
    partida(3, QDate(2026, 2, 28), "PD", "L-3",
            {{"111", "-999999999999999", "9999999999999.99"}, {"41", "0", "99999999999.9999"}});
    for (int i = 0; i < 40; ++i)
        partida(10 + i, QDate(2026, 3, 1 + i % 31), "PD", QStringLiteral("M-%1").arg(i),
                {{"111", "9999999999999.99", "0"}, {"112", "0", "-99999999999.9999"}, {"41", "0", "0.0001"}});
    partida(60, QDate(2026, 3, 31), "PD", "L-60", {{"111", "-0.01", "0"}, {"21", "0", "-9999999999999.99"}});

    const ModConta::SumasPorCuenta programa = ModConta::SumaPorCuentaYVentana(con(), kVentanasDelBalance);
    const auto referencia = lineaPorLinea(con(), kVentanasDelBalance);
    EXPECT_EQ(describe(programa), referencia);
    // 40 x 9,999,999,999,999.99 - 0.01: seventeen significant digits.
    EXPECT_EQ(referencia.at("111").at(0), "399999999999999.5900 0.0000");

    // The trial balance rolls them up by prefix: "1" holds "111" and "112".
    const auto filas = BalanceComprobacion::Calcula(con(), QDate(2026, 3, 1), 3);
    ASSERT_TRUE(filas.has_value());
    std::map<QString, std::string> vistas;
    for (const auto& f : *filas)
        vistas[f.CtaContable.trimmed()] = (f.SaldoAnterior.toDecimalString() + " " + f.DebitoMensual.toDecimalString() +
                                           " " + f.CreditoMensual.toDecimalString() + " " + f.Saldo.toDecimalString())
                                              .toStdString();
    // Before March: 2 x 9,999,999,999,999.99 - 9,999,999,999,999.99 - 0.0001
    // in 2025, + 999,999,999,999,999 + 0.0001 - 12,345,678,901.2345 at the
    // opening, - 999,999,999,999,999 - 9,999,999,999,999.99 in February.
    EXPECT_EQ(vistas["1"], "-12345678901.2345 399999999999999.5900 -3999999999999.9960 403987654321098.3515");
    EXPECT_EQ(vistas["112"], "-10012345678901.2245 0.0000 -3999999999999.9960 -6012345678901.2285");
    EXPECT_EQ(vistas["21"], "-99999999999.9998 0.0000 -9999999999999.9900 9899999999999.9902");
}

// A total past what an amount can hold (10^15 and up) is refused in Spanish
// on both engines, summed or rolled up: never a wrong figure. The trial
// balance window says so and keeps the list it had.
TEST_F(SumasExactasDb, ATotalPastTheLargestAmountIsRefusedNeverShown)
{
    partida(1, QDate(2026, 3, 2), "PD", "G-1", {{"111", "600000000000000", "0"}, {"21", "0", "600000000000000"}});
    // Each account stays within the limit; their group "1" does not.
    partida(2, QDate(2026, 3, 3), "PD", "G-2", {{"112", "600000000000000", "0"}, {"21", "0", "1"}});
    const auto refusal = [&](const std::function<void()>& calcula, const char* caso) {
        try {
            calcula();
            ADD_FAILURE() << caso << ": computed";
        } catch (const MoneySumOverflow& e) {
            EXPECT_TRUE(e.description().startsWith("La suma de los importes")) << caso;
            EXPECT_TRUE(e.description().endsWith("pasa de lo más que una cantidad puede tener "
                                                 "(999,999,999,999,999.9999); no se puede dar ese total."))
                << caso << ": " << e.description().toStdString();
        }
    };
    refusal([&] { ModConta::SumasPorPrefijo(con(), kVentanasDelBalance, {"1"}); }, "prefix 1");
    refusal([&] { BalanceComprobacion::Calcula(con(), QDate(2026, 3, 1), 3); }, "trial balance");
    // Only "21" past the limit, in the sum itself.
    partida(3, QDate(2026, 3, 4), "PD", "G-3", {{"111", "0", "0"}, {"21", "0", "500000000000000"}});
    con().ExecuteAction("delete from Transaccion where PartSequencial = 2");
    refusal([&] { ModConta::SumaPorCuentaYVentana(con(), kVentanasDelBalance); }, "sum of 21");
    EXPECT_EQ(ModConta::SaldosPorPrefijo(con(), QDate(2026, 3, 1), QDate(2026, 3, 2), {"1", "2"}),
              (QMap<QString, Money>{{"1", *Money::parse("600000000000000")}, {"2", *Money::parse("-600000000000000")}}));
}

class SumasExactasVentanaDb : public VentanaFixture<frmBalComprob, SumasExactasDb> {};

TEST_F(SumasExactasVentanaDb, TheTrialBalanceWindowSaysATotalIsTooLargeAndKeepsItsList)
{
    partida(1, QDate(2026, 3, 2), "PD", "G-1", {{"111", "100", "0"}, {"21", "0", "100"}});
    abre();
    const QStringList antes = filasGrid(w->DataGrid1);
    ASSERT_FALSE(antes.isEmpty());
    partida(2, QDate(2026, 3, 3), "PD", "G-2", {{"111", "999999999999999", "0"}, {"21", "0", "1"}});
    boxes.clear();
    w->cmdOk->click();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes().first().startsWith("La suma de los importes")) << mensajes().first().toStdString();
    EXPECT_EQ(filasGrid(w->DataGrid1), antes);
}

// An amount another program stored as text in a line ("1,234.00", which the
// entry shows as 1,234.00) is no amount a sum can take: every statement
// over it stops with the message reading the line would give, naming the
// entry and account, and the trial balance window keeps its list.
TEST_F(SumasExactasVentanaDb, ATextAmountStopsEverySumNamingItsEntryAndAccount)
{
    if (isPostgres())
        GTEST_SKIP() << "a NUMERIC column holds no text";
    partida(1, QDate(2026, 3, 2), "PD", "T-1", {{"111", "100", "0"}, {"21", "0", "100"}});
    abre();
    const QStringList antes = filasGrid(w->DataGrid1);
    partida(2, QDate(2026, 3, 5), "PD", "DOC-7", {{"112", "0", "0"}, {"41", "0", "0"}});
    con().ExecuteAction("update Transaccion set Debito = '1,234.00' where PartSequencial = 2 and CtaContable = '112'");
    const QString esperado = "El valor guardado en Debito de la partida 2 (documento DOC-7, cuenta 112) no es una "
                             "cantidad válida: 1,234.00";
    const auto nombra = [&](const std::function<void()>& calcula, const char* caso) {
        try {
            calcula();
            ADD_FAILURE() << caso << ": summed";
        } catch (const DbError& e) {
            EXPECT_EQ(e.description(), esperado) << caso;
        }
    };
    nombra([&] { ModConta::SumaPorCuentaYVentana(con(), kVentanasDelBalance); }, "grouped sums");
    nombra([&] { BalanceComprobacion::Calcula(con(), QDate(2026, 3, 1), 3); }, "trial balance");
    nombra([&] { EstadoResultado::Calcula(con(), QDate(2026, 3, 1), QDate(2026, 3, 31), 3); }, "income statement");
    nombra([&] { ModConta::SaldoPorPrefijo(QDate(2026, 3, 1), QDate(2026, 3, 31), "11"); }, "one prefix");
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(mensajes(), QStringList{esperado});
    EXPECT_EQ(filasGrid(w->DataGrid1), antes);
    // A text amount on the credit side is named as such.
    con().ExecuteAction("update Transaccion set Debito = 0, Credito = '12 34' where PartSequencial = 2 and CtaContable = '41'");
    con().ExecuteAction("update Transaccion set Debito = 0 where CtaContable = '112'");
    try {
        ModConta::SumaPorCuentaYVentana(con(), kVentanasDelBalance);
        ADD_FAILURE() << "summed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "El valor guardado en Credito de la partida 2 (documento DOC-7, cuenta 41) no es "
                                   "una cantidad válida: 12 34");
    }
}
