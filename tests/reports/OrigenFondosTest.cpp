/*
 * Checks the funds statement built by rptIngresosGastos against a seeded ledger: each test fills
 * the chart, entries or closed-month snapshot rows through the fixture, lays the report out and
 * compares the printed texts by control name. An all-funds run for the month in process reads the
 * chart's running totals, and one for a closed month reads that month's snapshot rows. A fund run
 * instead sums entry lines up to the month's last day, over the accounts whose codes start with
 * the prefixes that OrigenFondos::Prefijos derives from the fund code. Previews from Muestra land
 * in the fixture's list instead of on screen, and failures surface as message boxes.
 */
#include "LibrosFixture.h"
#include "platform/print/PdfTextHelper.h"

#include "reports/OrigenFondos.h"
#include "reports/rptIngresosGastos.h"
#include "shell/ModConta.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One printed line: "code|name|balance" on the left, " # ", the same on the
// right; a side not written prints "||".
QStringList lineas(const PrintedDocument& doc)
{
    // The left side is read from Text2, Texto1 and Texto2, and the right side from Text1, Texto3
    // and Texto4. The loop runs over the left codes, so all six lists are expected to have the
    // same length, with blanks filling the shorter side.
    const QStringList c1 = doc.texts("Text2"), n1 = doc.texts("Texto1"), s1 = doc.texts("Texto2");
    const QStringList c2 = doc.texts("Text1"), n2 = doc.texts("Texto3"), s2 = doc.texts("Texto4");
    QStringList out;
    // Each row pairs the two sides by index. The columns are not matched by account, so a row can
    // join an asset with an unrelated liability.
    for (int i = 0; i < c1.size(); ++i)
        out << c1[i] + '|' + n1[i] + '|' + s1[i] + " # " + c2[i] + '|' + n2[i] + '|' + s2[i];
    return out;
}

// Passed through unchanged to every run, and compared verbatim with lblPeriodo.
const QString kPeriodo = QStringLiteral("Período: 1-Enero-2026 al 31-Marzo-2026");

struct CuentaSaldo {
    const char* codigo;
    const char* nombre;
    int nivel;
    const char* saldo;   // debit minus credit; negative goes to the credit side
};

} // namespace

// Adds ways to build the two kinds of run and two ready-made charts to the ledger fixture. Call
// catalogo before cuenta or libroFondos, because catalogo first empties the whole chart.
class OrigenFondosDb : public LibrosFixture {
protected:
    // The chart with balances as running totals: half in the accumulated
    // columns, half in the month's, so that both count.
    void catalogo(const std::vector<CuentaSaldo>& cuentas)
    {
        // Each case of a table-driven test starts from only its own accounts.
        con().ExecuteAction("DELETE FROM Catalogo");
        for (const CuentaSaldo& c : cuentas) {
            const Money s = dineroLibro(c.saldo);
            // The integer half truncates and resto takes the rest, so the two parts always add
            // back to the exact balance and share its sign. For example, 100 splits into 50
            // accumulated and 50 monthly, and -200 into 100 and 100 on the credit side.
            const Money mitad = Money::fromRaw(s.raw() / 2);
            const Money resto = s - mitad;
            // A positive part goes to the debit column and a negative part, made positive, to the
            // credit column. The other column of the pair gets zero.
            auto lado = [](Money m, bool debe) { return (debe ? (m.raw() > 0 ? m : Money()) : (m.raw() < 0 ? -m : Money())); };
            con().ExecuteAction("INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta, "
                                "DebitoAcumulado, CreditoAcumulado, DebitoMensual, CreditoMensual) "
                                "VALUES (?, '', ?, ?, 0, 10, ?, ?, ?, ?)",
                                {QString::fromLatin1(c.codigo), QString::fromUtf8(c.nombre), c.nivel,
                                 QVariant::fromValue(lado(mitad, true)), QVariant::fromValue(lado(mitad, false)),
                                 QVariant::fromValue(lado(resto, true)), QVariant::fromValue(lado(resto, false))});
        }
    }

    // All funds, with the print date fixed so that Etiqueta12 has a known value.
    PrintedDocument todos(const QDate& mes, bool mesEnProceso)
    {
        rptIngresosGastos r;
        r.setPrintDate(QDate(2026, 3, 20));
        // The period runs from the first of mes to its last day. For example, 2026-02-01 gives
        // 2026-02-28, because March 1 minus one day is February 28.
        r.SetupData(kPeriodo, mes, mes.addMonths(1).addDays(-1), mesEnProceso);
        return r.layOut();
    }

    // Always run as a closed month. The fund tests expect the result to come from entry lines
    // anyway, not from snapshot rows.
    PrintedDocument fondo(const QString& f, const QDate& mes)
    {
        rptIngresosGastos r;
        r.SetupDataFondo(kPeriodo, f, mes, mes.addMonths(1).addDays(-1), false);
        return r.layOut();
    }

    // The hyphenated chart of fund 01: a group account and a sub-account in
    // groups 1, 4 and 2, two in group 1; the income accounts named as given.
    void cuentasFondo01(const char* ingresos, const char* tasas)
    {
        // For fund 01 these codes start with the prefixes 1-101, 1-201, 4-01 and 2-1101, so the
        // fund selects all eight accounts.
        cuenta("1-101", "Caja Fondo 01", 3);
        cuenta("1-10101", "Caja chica", 4);
        cuenta("1-201", "Fijo Fondo 01", 3);
        cuenta("1-20101", "Equipo", 4);
        cuenta("4-01", ingresos, 2);
        cuenta("4-0101", tasas, 3);
        cuenta("2-1101", "Pagar Fondo 01", 3);
        cuenta("2-110101", "Proveedores", 4);
    }

    // The chart of fund 01 (and a neighbour, fund 02), with lines of an
    // earlier year, an opening entry, lines on the last day of March and on
    // the first of April, and an account whose lines sum to 0.
    void libroFondos()
    {
        // The padded name "  Tasas  " is later expected to print as "    Tasas": trimmed, then
        // indented for level 3.
        cuentasFondo01("Ingresos Fondo 01", "  Tasas  ");
        cuenta("1-102", "Caja Fondo 02", 3);
        cuenta("5-01", "Gastos Fondo 01", 2);
        cuenta("5-0101", "Sueldos", 3);
        // The 2025 lines still count for fund 01, because a fund's balance runs from its first
        // line up to the month's end. The 9 on 1-102 belongs to fund 02 and is never read here.
        partida(1, QDate(2025, 6, 10), "PD", "A-1", {{"1-101", "100", "0"}, {"4-01", "0", "100"}, {"1-102", "9", "0"}});
        partida(2, QDate(2026, 1, 1), "PI", "I-1", {{"1-10101", "50", "0"}, {"2-1101", "0", "50"}});
        // Dated on March 31 itself, so this entry tests that the month's last day is included.
        partida(3, QDate(2026, 3, 31), "PD", "A-3",
                {{"5-01", "30", "0"}, {"1-101", "0", "30"}, {"1-20101", "10", "0"}, {"4-0101", "0", "10"}});
        // April 1 falls outside March and February, so these 999s must never appear in any total.
        partida(4, QDate(2026, 4, 1), "PD", "A-4", {{"1-101", "999", "0"}, {"4-01", "0", "999"}});
        // 5-0101 nets to 0.00 and is still listed, while 1-201, which has no lines, is not.
        partida(5, QDate(2026, 3, 15), "PD", "A-5",
                {{"5-0101", "5", "0"}, {"5-0101", "0", "5"}, {"2-110101", "0", "7"}, {"1-10101", "7", "0"}});
    }
};

// Each case puts only its own chart in place and checks the two columns and their totals for the
// month in process.
TEST_F(OrigenFondosDb, AllFundsPairTheTwoColumnsByPosition)
{
    struct Caso {
        const char* nombre;
        std::vector<CuentaSaldo> cuentas;
        QStringList lineas;
        const char* totalIzquierda;
        const char* totalDerecha;
    };
    const QString vacio = QStringLiteral("||");
    // A null side stands for an empty slot and prints as "||", matching what lineas produces.
    auto l = [&](const char* izq, const char* der) {
        return (izq ? QString::fromUtf8(izq) : vacio) + " # " + (der ? QString::fromUtf8(der) : vacio);
    };
    // In the first case 1-16 (zero balance), 3 (Patrimonio) and 2-12 are not printed. The totals
    // add the group-level accounts only: 100 + 50 + 30 = 180 on the left and 200 + 80 = 280 on the
    // right.
    const Caso casos[] = {
        {"left longer than right, every group with its own account",
         {{"1-1", "Activo Corriente", 1, "100"}, {"1-10", "Caja", 2, "60"}, {"1-15", "Bancos", 2, "40"},
          {"1-16", "Sin saldo", 2, "0"}, {"1-2", "Activo Fijo", 1, "50"}, {"1-21", "Mobiliario", 2, "50"},
          {"3", "Patrimonio", 1, "999"}, {"5", "Gastos", 1, "30"}, {"5-1", "Servicios Personales", 2, "30"},
          {"4", "Ingresos", 1, "-200"}, {"4-1", "Impuestos", 2, "-200"}, {"2-11", "Cuentas por Pagar", 3, "-80"},
          {"2-110", "Proveedores", 4, "-80"}, {"2-12", "Otras deudas", 3, "-5"}},
         {l("1-1|Activo Corriente|100.00", "4|Ingresos|200.00"), l("1-10|  Caja|60.00", "4-1|  Impuestos|200.00"),
          l("1-15|  Bancos|40.00", nullptr), l(nullptr, "2-11|    Cuentas por Pagar|80.00"),
          l("1-2|Activo Fijo|50.00", "2-110|      Proveedores|80.00"), l("1-21|  Mobiliario|50.00", nullptr),
          l(nullptr, nullptr), l("5|Gastos|30.00", nullptr), l("5-1|  Servicios Personales|30.00", nullptr)},
         "180.00", "280.00"},
        {"income ends on the left's last line: the liabilities follow with no gap",
         {{"1-1", "Activo Corriente", 1, "10"}, {"1-11", "Caja", 2, "10"}, {"4", "Ingresos", 1, "-7"},
          {"4-1", "Tasas", 2, "-7"}, {"2-11", "Cuentas por Pagar", 1, "-3"}, {"2-111", "Proveedores", 2, "-3"}},
         {l("1-1|Activo Corriente|10.00", "4|Ingresos|7.00"), l("1-11|  Caja|10.00", "4-1|  Tasas|7.00"),
          l(nullptr, "2-11|Cuentas por Pagar|3.00"), l(nullptr, "2-111|  Proveedores|3.00")},
         "10.00", "10.00"},
        {"no group 1: the first line is blank on the left; no income account of its own, so its "
         "listed account makes the total",
         {{"1-2", "Activo Fijo", 1, "50"}, {"1-21", "Equipo", 2, "50"}, {"4-1", "Tasas", 2, "-50"}},
         {l(nullptr, "4-1|  Tasas|50.00"), l("1-2|Activo Fijo|50.00", nullptr), l("1-21|  Equipo|50.00", nullptr)},
         "50.00", "50.00"},
        {"a group's own account at zero: no heading, each account once, the listed ones add up",
         {{"1-1", "Activo Corriente", 1, "0"}, {"1-10", "Caja", 2, "25"}, {"1-11", "Bancos", 2, "-5"},
          {"1-2", "Activo Fijo", 1, "0"}, {"1-21", "Equipo", 2, "7"}, {"1-211", "Vehiculos", 3, "7"},
          {"5", "Gastos", 1, "3"}, {"5-1", "Sueldos", 2, "3"}},
         {l("1-10|  Caja|25.00", nullptr), l("1-11|  Bancos|-5.00", nullptr), l(nullptr, nullptr),
          l("1-21|  Equipo|7.00", nullptr), l("1-211|    Vehiculos|7.00", nullptr), l(nullptr, nullptr),
          l("5|Gastos|3.00", nullptr), l("5-1|  Sueldos|3.00", nullptr)},
         "30.00", "0.00"},
        {"nothing with a balance: one blank line",
         {{"1-1", "Activo Corriente", 1, "0"}, {"4", "Ingresos", 1, "0"}, {"3", "Patrimonio", 1, "12"}},
         {l(nullptr, nullptr)}, "0.00", "0.00"},
    };
    for (const Caso& c : casos) {
        catalogo(c.cuentas);
        const PrintedDocument doc = todos(QDate(2026, 3, 1), true);
        // The case name is streamed into each failure so a broken case can be identified.
        EXPECT_EQ(lineas(doc), c.lineas) << c.nombre;
        EXPECT_EQ(doc.texts("lblTotalTes"), QStringList{c.totalIzquierda}) << c.nombre;
        EXPECT_EQ(doc.texts("lblTotalIng"), QStringList{c.totalDerecha}) << c.nombre;
    }
}

// Indentation is checked against ModConta::SangriaNivel itself, not against literal spaces.
TEST_F(OrigenFondosDb, NamesAreIndentedByLevelAndAmountsKeepTheirMinus)
{
    // Levels 0 to 7 under a heading of level 3, whose name prints as stored.
    std::vector<CuentaSaldo> cuentas = {{"1-1", "Activo Corriente", 3, "-1234.56"}, {"4", "Ingresos", 4, "1234.56"}};
    const char* codigos[] = {"1-10", "1-11", "1-12", "1-13", "1-14", "1-15", "1-16", "1-17"};
    for (int nivel = 0; nivel < 8; ++nivel)
        cuentas.push_back({codigos[nivel], "Cuenta", nivel, "1000"});
    catalogo(cuentas);
    const PrintedDocument doc = todos(QDate(2026, 3, 1), true);
    QStringList esperados = {"Activo Corriente"};
    for (int nivel = 0; nivel < 8; ++nivel)
        esperados << ModConta::SangriaNivel(quint8(nivel), QStringLiteral("Cuenta"));
    EXPECT_EQ(doc.texts("Texto1"), esperados);
    // The heading's balance of -1234.56 stays on the asset side with its minus sign. It is not
    // moved to the right column.
    EXPECT_EQ(doc.texts("Texto2").first(), "-1,234.56");
    EXPECT_EQ(doc.texts("Texto3").first(), "Ingresos") << "group 4's own account prints its name as stored";
    // The income heading's debit balance of 1234.56 prints as -1,234.56, because the right side
    // shows credit minus debit.
    EXPECT_EQ(doc.texts("Texto4").first(), "-1,234.56");
    EXPECT_EQ(doc.texts("lblTotalTes"), QStringList{"-1,234.56"});
    EXPECT_EQ(doc.texts("lblTotalIng"), QStringList{"-1,234.56"});
}

// The chart's running totals (777, -1) are set up as decoys: a closed month must ignore them.
TEST_F(OrigenFondosDb, AClosedMonthReadsItsSnapshotRowsAndNothingElse)
{
    catalogo({{"1-1", "Activo Corriente", 1, "777"}, {"1-10", "Caja", 2, "777"}, {"4", "Ingresos", 1, "-1"}});
    const QDate febrero(2026, 2, 1);
    // This row yields 105.00: 100 brought in, plus the debit of 10, minus the credit of 5.
    cierre("1-1", febrero, "10", "5", "100", "0");
    cierre("1-10", febrero, "10", "5", "100", "0");
    cierre("1-19", febrero, "1", "0", "0", "0");   // not in the chart: left out by the join
    cierre("4", febrero, "0", "20", "0", "200");
    // A January row for the same account must not leak into February.
    cierre("1-1", QDate(2026, 1, 1), "1", "0", "0", "0");
    PrintedDocument doc = todos(febrero, false);
    // Income 4 shows 200 brought in plus the credit of 20 = 220.00. Caja, having no right-hand
    // partner, pairs with an empty slot.
    EXPECT_EQ(lineas(doc), (QStringList{"1-1|Activo Corriente|105.00 # 4|Ingresos|220.00", "1-10|  Caja|105.00 # ||"}));
    EXPECT_EQ(doc.texts("lblTotalTes"), QStringList{"105.00"});
    EXPECT_EQ(doc.texts("lblTotalIng"), QStringList{"220.00"});

    // A closed month without snapshot rows (what month-end closing leaves):
    // one blank line and zero totals.
    doc = todos(QDate(2025, 12, 1), false);
    EXPECT_EQ(lineas(doc), QStringList{"|| # ||"});
    EXPECT_EQ(doc.texts("lblTotalTes"), QStringList{"0.00"});
    EXPECT_EQ(doc.texts("lblTotalIng"), QStringList{"0.00"});
}

// A single report object is reused for a fund run and then an all-funds run, to check that the
// second setup replaces the first one's fund line.
TEST_F(OrigenFondosDb, ThePageCarriesItsLabelsAndTheFundLineOfEachRun)
{
    // Only 1-1 has a nonzero running total. The accounts added by libroFondos keep their zero
    // defaults, so the all-funds total below is 5.00.
    catalogo({{"1-1", "Activo Corriente", 1, "5"}});
    libroFondos();
    rptIngresosGastos r;
    r.setPrintDate(QDate(2026, 3, 20));
    r.setOrientation(PageOrientation::Portrait);
    // The fund code is padded with blanks. The lblFondo text keeps the blanks, while the prefixes
    // are built from the trimmed code.
    r.SetupDataFondo(kPeriodo, " 01 ", QDate(2026, 3, 1), QDate(2026, 3, 31), true);
    PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("lblFondo"), QStringList{"Fondo  01  - Ingresos Fondo 01"});

    // The same report object, now for all funds: its own line again.
    r.SetupData(kPeriodo, QDate(2026, 3, 1), QDate(2026, 3, 31), true);
    // SetupData must overwrite the fund caption left over from the previous layout.
    doc = r.layOut();
    // The size follows from the portrait orientation set above, so width is less than height.
    EXPECT_EQ(doc.pageSize, QSize(12240, 15840));
    ASSERT_EQ(doc.pageCount(), 1);
    const PrintedPage& p = doc.pages[0];
    EXPECT_EQ(p.texts("lblFondo"), QStringList{"TODOS LOS FONDOS"});
    EXPECT_EQ(p.texts("lblNombreAlcaldia"), QStringList{DatosEmpresa.sNombreEmpresa});
    EXPECT_EQ(p.texts("Etiqueta1"), QStringList{"Informe de Origen y Destino de Fondos"});
    EXPECT_EQ(p.texts("lblPeriodo"), QStringList{kPeriodo});
    EXPECT_EQ(p.texts("Etiqueta2"), QStringList{"Expresado en Lempiras"});
    EXPECT_EQ(p.texts("Etiqueta3"), QStringList{"ACTIVOS Y GASTOS"});
    EXPECT_EQ(p.texts("lblIngresos"), QStringList{"INGRESOS Y PASIVOS"});
    EXPECT_EQ(p.texts("Etiqueta12"), QStringList{"20/03/2026"});
    EXPECT_EQ(p.texts("lblNombreModulo"), QStringList{DatosEmpresa.sNombreModulo});
    EXPECT_EQ(p.texts("Etiqueta14"), QStringList{QStringLiteral("Pág.")});
    EXPECT_EQ(p.texts("Etiqueta13"), QStringList{"1"});
    EXPECT_EQ(p.texts("lblTotalTes"), QStringList{"5.00"});
    // Places as designed, from the left margin: the balances of income and
    // their total in one column at the right edge, as wide as the widest
    // figure at 8 points.
    const int izquierda = r.layoutDeclared().margins.left();
    // The positions are measured from the declared left margin, so a change of margin alone does
    // not break these checks.
    EXPECT_EQ(p.find("Texto4")->rect.left() - izquierda, 10185 - 1800);
    EXPECT_EQ(p.find("lblTotalIng")->rect.left() - izquierda, 10185 - 1800);
    EXPECT_EQ(r.layoutDeclared().width, 10185);
}

// A fund run ignores the snapshot table even for a closed month. It recomputes each account from
// the Transaccion lines dated up to the month's end.
TEST_F(OrigenFondosDb, OneFundSumsEachAccountsOwnLinesUpToTheMonthsEnd)
{
    libroFondos();
    // Snapshot rows that must not be read for a fund.
    cierre("1-101", QDate(2026, 2, 1), "5000", "0", "0", "0");
    const QString vacio = QStringLiteral("||");

    // For March, the totals are 1-101 = 100 - 30 = 70, 1-10101 = 50 + 7 = 57, 4-01 = 100 and
    // 2-110101 = 7. Entry 4 (April) and the 9 on fund 02's Caja are left out.
    PrintedDocument doc = fondo("01", QDate(2026, 3, 1));
    // A blank slot separates the group-1 assets from the expenses on the left, and the income from
    // the liabilities on the right.
    EXPECT_EQ(lineas(doc), (QStringList{
                               "1-101|Caja Fondo 01|70.00 # 4-01|Ingresos Fondo 01|100.00",
                               "1-10101|      Caja chica|57.00 # 4-0101|    Tasas|10.00",
                               "1-20101|      Equipo|10.00 # ||",
                               "|| # 2-1101|Pagar Fondo 01|50.00",
                               "5-01|Gastos Fondo 01|30.00 # 2-110101|      Proveedores|7.00",
                               "5-0101|    Sueldos|0.00 # ||",
                           }));
    // Each account holds only its own lines: a total is the sum of its column.
    EXPECT_EQ(doc.texts("lblTotalTes"), QStringList{"167.00"});
    // The right total is 100 + 10 + 50 + 7 = 167, which equals the left total 70 + 57 + 10 + 30 +
    // 0.
    EXPECT_EQ(doc.texts("lblTotalIng"), QStringList{"167.00"});
    EXPECT_EQ(doc.texts("lblFondo"), QStringList{"Fondo 01 - Ingresos Fondo 01"});

    // February: from the lines up to its last day, not from the snapshot.
    doc = fondo("01", QDate(2026, 2, 1));
    // February keeps 1-101 at 100, not 5100, which shows the 5000 snapshot row was skipped.
    // Entries 3 and 5 are dated in March and drop out.
    EXPECT_EQ(lineas(doc), (QStringList{"1-101|Caja Fondo 01|100.00 # 4-01|Ingresos Fondo 01|100.00",
                                        "1-10101|      Caja chica|50.00 # ||", "|| # 2-1101|Pagar Fondo 01|50.00"}));
    EXPECT_EQ(doc.texts("lblTotalTes"), QStringList{"150.00"});
    EXPECT_EQ(doc.texts("lblTotalIng"), QStringList{"150.00"});
}

// A fund whose group accounts take no lines of their own, as a chart with
// sub-accounts keeps them: each total, under its caption, is the sum of the
// column printed above it, and the fund line names the fund from its income
// account; read back from the written PDF.
TEST_F(OrigenFondosDb, OneFundsTotalsAreTheSumsOfTheirColumnsUnderACaption)
{
    // The income name is padded on both sides, and lblFondo is expected to print it trimmed.
    cuentasFondo01("  Ingresos Fondo 01  ", "Tasas");
    // These entries do not balance (9500 debit against 8500 credit). Each account's line sum is
    // still well defined.
    partida(1, QDate(2026, 1, 1), "PI", "I-1", {{"1-10101", "9500", "0"}, {"4-0101", "0", "8000"}, {"2-110101", "0", "500"}});
    partida(2, QDate(2026, 3, 5), "PD", "A-2", {{"1-20101", "8000", "0"}, {"1-10101", "0", "1000"}});
    // A 13-digit amount checks that sums and thousands separators hold beyond a trillion.
    partida(3, QDate(2026, 3, 6), "PD", "A-3", {{"1-10101", "999999999999.99", "0"}, {"4-0101", "0", "999999999999.99"}});

    // The PDFs are written to a temporary folder of their own, away from the spool folder.
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    struct Caso {
        const char* mes;
        QStringList lineas;
        const char* izquierda;
        const char* derecha;
    };
    // For March, Caja chica is 9500 - 1000 + 999,999,999,999.99 = 1,000,000,008,499.99. Adding
    // Equipo's 8000 gives the left total 1,000,000,016,499.99, and Tasas plus Proveedores' 500
    // gives the right total 1,000,000,008,499.99.
    const Caso casos[] = {
        {"02", {"1-10101|      Caja chica|9,500.00 # 4-0101|    Tasas|8,000.00",
                "|| # 2-110101|      Proveedores|500.00"},
         "9,500.00", "8,500.00"},
        {"03", {"1-10101|      Caja chica|1,000,000,008,499.99 # 4-0101|    Tasas|1,000,000,007,999.99",
                "1-20101|      Equipo|8,000.00 # ||", "|| # 2-110101|      Proveedores|500.00"},
         "1,000,000,016,499.99", "1,000,000,008,499.99"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mes);
        // The month text "02" or "03" becomes the first day of that month in 2026.
        const QDate mes(2026, QString::fromLatin1(c.mes).toInt(), 1);
        const PrintedDocument doc = fondo("01", mes);
        EXPECT_EQ(lineas(doc), c.lineas);
        EXPECT_EQ(doc.texts("lblTotalesTes"), QStringList{"Total:"});
        EXPECT_EQ(doc.texts("lblTotalTes"), QStringList{c.izquierda});
        EXPECT_EQ(doc.texts("lblTotalesIng"), QStringList{"Total:"});
        EXPECT_EQ(doc.texts("lblTotalIng"), QStringList{c.derecha});
        EXPECT_EQ(doc.texts("lblFondo"), QStringList{"Fondo 01 - Ingresos Fondo 01"});

        // One file per month, named after the month text.
        const QString pdf = carpeta.filePath(QStringLiteral("fondo-%1.pdf").arg(QString::fromLatin1(c.mes)));
        QString error;
        ASSERT_TRUE(ReportRender::writePdf(doc, pdf, &error)) << error.toStdString();
        // An empty optional means no text could be extracted. The test then relies on the laid-out
        // checks alone.
        const std::optional<QString> texto = pdfText(pdf);
        if (!texto)
            continue;   // no pdftotext here: the laid-out texts above stand
        // The two totals are expected in reading order: the left column's first, then the right
        // column's.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral(R"(Total:\s+(\S+)\s+Total:\s+(\S+))")).match(*texto);
        EXPECT_EQ(m.captured(1), QString::fromLatin1(c.izquierda)) << texto->toStdString();
        EXPECT_EQ(m.captured(2), QString::fromLatin1(c.derecha)) << texto->toStdString();
        EXPECT_TRUE(texto->contains(QStringLiteral("Fondo 01 - Ingresos Fondo 01"))) << texto->toStdString();
    }

    // Of all funds too, each total has its caption.
    const PrintedDocument todosLosFondos = todos(QDate(2026, 3, 1), true);
    EXPECT_EQ(todosLosFondos.texts("lblTotalesTes"), QStringList{"Total:"});
    EXPECT_EQ(todosLosFondos.texts("lblTotalesIng"), QStringList{"Total:"});
}

// Codes with a quote or the characters % and _ must select nothing and raise no message box.
TEST_F(OrigenFondosDb, OddFundCodesFindWhatTheyFindWithoutErrors)
{
    libroFondos();
    // This account only exists under the 4-03 prefix, so fund 03 finds it and nothing else.
    cuenta("4-0301", "Multas", 3);
    partida(9, QDate(2026, 3, 5), "PD", "A-9", {{"4-0301", "0", "12"}});
    struct Caso {
        const char* fondo;
        QStringList lineas;
        const char* lblFondo;
        const char* totalDerecha;
    };
    // No chart account names these funds: the code alone, no dash.
    const Caso casos[] = {
        {"03", {"|| # 4-0301|    Multas|12.00", "|| # ||"}, "Fondo 03", "12.00"},
        {"0'1", {"|| # ||"}, "Fondo 0'1", "0.00"},
        {"%", {"|| # ||"}, "Fondo %", "0.00"},
        {"_1", {"|| # ||"}, "Fondo _1", "0.00"},
    };
    // Every left total is 0.00, because none of these funds has an asset or expense account.
    for (const Caso& c : casos) {
        const PrintedDocument doc = fondo(QString::fromLatin1(c.fondo), QDate(2026, 3, 1));
        EXPECT_EQ(lineas(doc), c.lineas) << c.fondo;
        EXPECT_EQ(doc.texts("lblFondo"), QStringList{c.lblFondo}) << c.fondo;
        EXPECT_EQ(doc.texts("lblTotalTes"), QStringList{"0.00"}) << c.fondo;
        EXPECT_EQ(doc.texts("lblTotalIng"), QStringList{c.totalDerecha}) << c.fondo;
    }
    // The fixture collects message boxes, so an empty list means no run reported an error.
    EXPECT_TRUE(mensajes().isEmpty());

    // Only blanks: still one fund, with the bare group codes (the accounts
    // coded exactly "5" and "4" would not be selected).
    cuenta("5", "Gastos", 1);
    // This debit sits on account "5", which has no dash and so starts with none of the blank
    // fund's prefixes.
    partida(10, QDate(2026, 3, 6), "PD", "A-10", {{"5", "1", "0"}});
    // Blanks trim to an empty code, so the prefixes are the bare group codes and fund 02's 1-102
    // is now selected as well.
    const PrintedDocument doc = fondo("   ", QDate(2026, 3, 1));
    EXPECT_EQ(doc.texts("lblFondo"), QStringList{"Fondo " "   "});
    // No "5" appears in the left codes, which shows that the account coded exactly "5" was not
    // selected.
    EXPECT_EQ(doc.texts("Text2"),
              (QStringList{"1-101", "1-10101", "1-102", "1-20101", "5-01", "5-0101"}));
    // The empty entry is the blank slot between income and liabilities on the right.
    EXPECT_EQ(doc.texts("Text1"), (QStringList{"4-01", "4-0101", "4-0301", "", "2-1101", "2-110101"}));
}

// Each prefix is a group code followed by the trimmed fund code. For "01", "2-11" + "01" gives
// "2-1101".
TEST(OrigenFondos, FundPrefixesFollowTheGroupCodes)
{
    EXPECT_EQ(OrigenFondos::Prefijos("01"), (QStringList{"1-101", "1-201", "5-01", "4-01", "2-1101"}));
    EXPECT_EQ(OrigenFondos::Prefijos(" 01 "), OrigenFondos::Prefijos("01"));
    // An all-blank code trims to empty, leaving just the group codes.
    EXPECT_EQ(OrigenFondos::Prefijos("   "), (QStringList{"1-1", "1-2", "5-", "4-", "2-11"}));
}

// Muestra returns the preview it shows, or nullptr after a message box when a step fails.
TEST_F(OrigenFondosDb, TheRunShowsAPortraitPreviewOrTheFailureAndNothing)
{
    libroFondos();
    // The returned preview must also be the one passed to the fixture's host.
    ReportPreview* p = rptIngresosGastos::Muestra(kPeriodo, "01", QDate(2026, 3, 1), QDate(2026, 3, 31), true);
    ASSERT_TRUE(p);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(p->document().pageSize, QSize(12240, 15840));
    EXPECT_EQ(p->document().texts("lblFondo"), QStringList{"Fondo 01 - Ingresos Fondo 01"});
    EXPECT_TRUE(p->windowTitle().contains("Informe de Origen y Destino de Fondos"));
    // An empty fund code takes the all-funds path.
    ASSERT_TRUE(rptIngresosGastos::Muestra(kPeriodo, "", QDate(2026, 3, 1), QDate(2026, 3, 31), true));
    EXPECT_EQ(previews.last()->document().texts("lblFondo"), QStringList{"TODOS LOS FONDOS"});

    // A failing step: its description in an OK box, and no statement.
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    // A fund run reads Transaccion, so without that table the run fails. The table is renamed back
    // at once for the following steps.
    EXPECT_EQ(rptIngresosGastos::Muestra(kPeriodo, "01", QDate(2026, 3, 1), QDate(2026, 3, 31), true), nullptr);
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");
    con().ExecuteAction("ALTER TABLE Cierre RENAME TO CierreFuera");
    // A closed-month all-funds run reads Cierre, so hiding that table makes this run fail.
    EXPECT_EQ(rptIngresosGastos::Muestra(kPeriodo, "", QDate(2026, 2, 1), QDate(2026, 2, 28), false), nullptr);
    con().ExecuteAction("ALTER TABLE CierreFuera RENAME TO Cierre");
    // One box per failed run, each with a non-empty text and only an OK button.
    ASSERT_EQ(boxes.shown().size(), 2);
    for (const ShownMessage& m : boxes.shown()) {
        EXPECT_FALSE(m.text.isEmpty());
        EXPECT_EQ(m.buttons, MsgButtons::OK);
    }
    // Still the two previews from the successful runs: a failed run adds none.
    EXPECT_EQ(previews.size(), 2);
}
