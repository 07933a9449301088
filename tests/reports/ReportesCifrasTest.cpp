// The figures the report center computes itself: the printed trial balance
// (kind 6), the unposted list (kind 2) and the footer of the movements of
// one account (kind 3), on small hand-made ledgers.
#include "ReportesFixture.h"

#include "platform/print/PdfTextHelper.h"
#include "reports/BalanceImpreso.h"
#include "shell/DeConta.h"
#include "statements/frmTransCuenta.h"

#include <QProgressDialog>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Every row of a recordset, its values joined by " | ".
QStringList volcado(Recordset rs)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        QStringList v;
        for (int i = 0; i < rs.fieldCount(); ++i)
            v << rs.value(i).toString();
        out << v.join(" | ");
    }
    return out;
}

// The printed trial balance's lines: code | before | debits | credits | after.
QStringList lineasBalance(const PrintedDocument& d)
{
    const QStringList codigos = d.texts("txtCtaContable");
    QStringList out;
    for (int i = 0; i < codigos.size(); ++i)
        out << QStringList{codigos[i], d.texts("txtSaldoAnterior").value(i), d.texts("txtDebitoMensual").value(i),
                           d.texts("txtCreditoMensual").value(i), d.texts("txtSaldo").value(i)}
                   .join(" | ");
    return out;
}

QString totalesBalance(const PrintedDocument& d)
{
    return QStringList{d.texts("lblSaldoAnterior").value(0), d.texts("lblSaldoDebitos").value(0),
                       d.texts("lblSaldoCreditos").value(0), d.texts("lblSaldoActual").value(0)}
        .join(" | ");
}
} // namespace

class ReportesCifrasDb : public ReportesFixture {
protected:
    // Data from 2024; the month in process is April 2026.
    void SetUp() override
    {
        ReportesFixture::SetUp();
        parametros(QDate(2024, 1, 1), QDate(2026, 4, 1));
    }

    // "11" collects "110" and "111" by its code; "12" moves only with a
    // negative amount in March; "2" is an account of level 0 and "41" one
    // placed at level 1 by mistake. Lines of earlier years, a January
    // opening entry, lines on the first and last day of March and after it.
    void libroBalance()
    {
        cuenta("1", "Activo", 1, 10);
        cuenta("11", "Disponible", 2, 10);
        cuenta("110", "Caja general", 3, 10);
        cuenta("111", "Bancos", 3, 10);
        cuenta("12", "Inversiones", 2, 10);
        cuenta("2", "Cuenta nueva", 0, 20);
        cuenta("4", "Ingresos", 1, 40);
        cuenta("41", "Ingresos tributarios", 1, 40);
        partida(1, QDate(2024, 7, 1), "PD", {{"110", "100", "0"}, {"41", "0", "100"}});
        partida(2, QDate(2025, 12, 31), "PD", {{"110", "7", "0"}, {"2", "0", "7"}});
        partida(3, QDate(2026, 1, 1), "PI", {{"111", "1000", "0"}, {"2", "0", "1000"}});
        partida(4, QDate(2026, 1, 20), "PD", {{"110", "10", "0"}, {"41", "0", "10"}});
        partida(5, QDate(2026, 2, 10), "PD", {{"110", "50", "0"}, {"41", "0", "50"}});
        partida(6, QDate(2026, 3, 1), "PD", {{"110", "20", "0"}, {"41", "0", "20"}});
        partida(7, QDate(2026, 3, 10), "PD", {{"111", "-5", "0"}, {"110", "5", "0"}});
        partida(8, QDate(2026, 3, 15), "PD", {{"12", "-3", "0"}, {"110", "3", "0"}});
        partida(9, QDate(2026, 3, 31), "R", {{"2", "30", "0"}, {"41", "0", "30"}});
        partida(10, QDate(2026, 4, 1), "PD", {{"110", "999", "0"}, {"41", "0", "999"}});
    }

    const PrintedDocument& balance(const char* m, const char* a, const char* nivel)
    {
        pide(6);
        mes(QString::fromLatin1(m), QString::fromLatin1(a), QString::fromLatin1(nivel));
        boxes.clear();
        imprime();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
        if (previews.isEmpty()) {
            ADD_FAILURE() << "nothing previewed for " << m << "/" << a << " level " << nivel;
            static const PrintedDocument nada;
            return nada;
        }
        return documento();
    }
};

TEST_F(ReportesCifrasDb, TrialBalanceFiguresKeptRowsAndTopLevelTotals)
{
    libroBalance();
    struct Caso { const char* mes; const char* nivel; QStringList lineas; const char* totales; const char* periodo; };
    const Caso casos[] = {
        // March: a "4" line on the 1st is month movement; "4"'s previous
        // balance starts on 1 January (the 2024 line stays out) while the
        // asset's spans the years; "111" and "12" moved only negatively,
        // which is movement, and stay, so "1" is the sum of its two rows.
        {"03", "3",
         {"1 | 1,167.00 | 20.00 | 0.00 | 1,187.00", "11 | 1,167.00 | 23.00 | 0.00 | 1,190.00",
          "110 | 167.00 | 28.00 | 0.00 | 195.00", "111 | 1,000.00 | -5.00 | 0.00 | 995.00",
          "12 | 0.00 | -3.00 | 0.00 | -3.00", "2 | -1,007.00 | 30.00 | 0.00 | -977.00", "4 | -60.00 | 0.00 | 50.00 | -110.00",
          "41 | -60.00 | 0.00 | 50.00 | -110.00"},
         "100.00 | 50.00 | 50.00 | 100.00", "Datos de Marzo del  2026"},
        // Level 1: "41" is listed at level 1 but only one-character codes
        // are totalled; "2" (level 0) is.
        {"03", "1",
         {"1 | 1,167.00 | 20.00 | 0.00 | 1,187.00", "2 | -1,007.00 | 30.00 | 0.00 | -977.00",
          "4 | -60.00 | 0.00 | 50.00 | -110.00", "41 | -60.00 | 0.00 | 50.00 | -110.00"},
         "100.00 | 50.00 | 50.00 | 100.00", "Datos de Marzo del  2026"},
        // January: the income accounts start the year at 0; the opening
        // entry is month movement.
        {"1", "3",
         {"1 | 107.00 | 1,010.00 | 0.00 | 1,117.00", "11 | 107.00 | 1,010.00 | 0.00 | 1,117.00",
          "110 | 107.00 | 10.00 | 0.00 | 117.00", "111 | 0.00 | 1,000.00 | 0.00 | 1,000.00",
          "2 | -7.00 | 0.00 | 1,000.00 | -1,007.00", "4 | 0.00 | 0.00 | 10.00 | -10.00",
          "41 | 0.00 | 0.00 | 10.00 | -10.00"},
         "100.00 | 1,010.00 | 1,010.00 | 100.00", "Datos de Enero del  2026"},
        // Letters: the accounts of level 0 only.
        {"03", "abc", {"2 | -1,007.00 | 30.00 | 0.00 | -977.00"}, "-1,007.00 | 30.00 | 0.00 | -977.00",
         "Datos de Marzo del  2026"},
        // No account kept: the report still comes up, empty, with its
        // period and totals of 0.00.
        {"03", "-1", {}, "0.00 | 0.00 | 0.00 | 0.00", "Datos de Marzo del  2026"},
    };
    for (const Caso& c : casos) {
        qDeleteAll(previews);
        previews.clear();
        const PrintedDocument& d = balance(c.mes, "2026", c.nivel);
        EXPECT_EQ(previews.size(), 1) << c.mes << " " << c.nivel;
        EXPECT_EQ(lineasBalance(d), c.lineas) << c.mes << " " << c.nivel;
        EXPECT_EQ(totalesBalance(d), QString::fromLatin1(c.totales)) << c.mes << " " << c.nivel;
        EXPECT_EQ(d.texts("lblPeriodo").value(0), QString::fromUtf8(c.periodo));
        // The same rows wait in the command's recordset for the workbook.
        QStringList codigos;
        Recordset rs = deConta().rsBalanceComprob();
        EXPECT_TRUE(rs.isEOF());
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            codigos << rs.text("CtaContable");
        EXPECT_EQ(codigos, d.texts("txtCtaContable"));
    }
}

TEST_F(ReportesCifrasDb, TwoRunsGiveTheSameFiguresAndNeverTouchTheStoredTotals)
{
    libroBalance();
    // Stored totals that would change every figure if they were read.
    con().ExecuteAction("UPDATE Catalogo SET DebitoMensual = 11, CreditoMensual = 7, DebitoAcumulado = 5, "
                        "CreditoAcumulado = 2, Saldo = 3, SaldoAnterior = 1");
    const QStringList antes = volcado(con().Execute("select * from Catalogo order by CtaContable"));
    const QStringList primera = lineasBalance(balance("03", "2026", "3"));
    const QStringList segunda = lineasBalance(balance("03", "2026", "3"));
    EXPECT_EQ(primera, segunda);
    EXPECT_EQ(primera.first(), "1 | 1,167.00 | 20.00 | 0.00 | 1,187.00");
    EXPECT_EQ(volcado(con().Execute("select * from Catalogo order by CtaContable")), antes);
    // The stored figures the command selects beside them stay as selected.
    Recordset rs = deConta().rsBalanceComprob();
    rs.MoveFirst();
    EXPECT_EQ(rs.money("SaldoAnteriorES"), importe("3"));
}

TEST_F(ReportesCifrasDb, ACancelBetweenStepsShowsAndHandsOverNothing)
{
    libroBalance();
    QStringList pasos;
    Estados::PasosLargos::setObservador([&](QProgressDialog&, int, const QString& texto) { pasos << texto; });
    const QStringList marzo = lineasBalance(balance("03", "2026", "3"));
    EXPECT_EQ(pasos, (QStringList{"Movimientos del mes", "Saldos anteriores", "Preparando el reporte", ""}));
    const QStringList dejadas = volcado(deConta().rsBalanceComprob());

    for (int corte : {1, 2, 3}) {
        pasos.clear();
        Estados::PasosLargos::setObservador([&](QProgressDialog& d, int paso, const QString& texto) {
            pasos << texto;
            if (paso == corte)
                d.cancel();
        });
        qDeleteAll(previews);
        previews.clear();
        ParametrosReporte.iSalidaExcel = 1;
        TotalesBalanComp = {};
        mes("01", "2026", "3");
        boxes.clear();
        imprime();
        EXPECT_TRUE(previews.isEmpty()) << corte;
        EXPECT_TRUE(boxes.texts().isEmpty()) << corte;
        EXPECT_TRUE(TotalesBalanComp.cTotalDebitos.isZero()) << corte;
        EXPECT_EQ(ParametrosReporte.dFechaReporte, QDate(2026, 3, 1)) << corte;
        EXPECT_EQ(volcado(deConta().rsBalanceComprob()), dejadas) << corte;
        EXPECT_EQ(pasos.size(), corte) << corte;
    }
    EXPECT_FALSE(marzo.isEmpty());
}

TEST_F(ReportesCifrasDb, ARandomLedgerGivesWhatTwoStatementsPerAccountGive)
{
    QRandomGenerator rng(20260315);
    const QStringList raices = {"1", "2", "3", "4", "5"};
    QStringList codigos;
    for (const QString& r : raices) {
        codigos << r;
        for (int i = 0; i < 3; ++i) {
            const QString hijo = r + QString::number(rng.bounded(10));
            if (!codigos.contains(hijo))
                codigos << hijo;
            for (int j = 0; j < 2; ++j) {
                const QString nieto = hijo + QString::number(rng.bounded(10));
                if (!codigos.contains(nieto))
                    codigos << nieto;
            }
        }
    }
    for (const QString& c : codigos)
        cuenta(c, "Cuenta " + c, int(c.size()), 10 * (c.at(0).digitValue()));
    QList<QByteArray> hojas;
    for (const QString& c : codigos)
        if (c.size() == 3)
            hojas << c.toLatin1();
    const char* importes[] = {"0", "12.5", "100", "0.01", "-7.25", "3333.3333", "45"};
    con().BeginTrans();
    for (int k = 1; k <= 120; ++k) {
        const QDate dia = QDate(2024, 1, 1).addDays(rng.bounded(int(QDate(2024, 1, 1).daysTo(QDate(2026, 4, 30)))));
        std::vector<Linea> lineas;
        for (int i = 0; i < 2; ++i)
            lineas.push_back({hojas[rng.bounded(int(hojas.size()))].constData(), importes[rng.bounded(7)],
                              importes[rng.bounded(7)]});
        partida(k, k % 17 == 0 ? QDate(dia.year(), 1, 1) : dia, k % 17 == 0 ? "PI" : "PD", lineas);
    }
    con().CommitTrans();

    for (const QDate& mesReporte : {QDate(2026, 3, 1), QDate(2025, 1, 1), QDate(2024, 6, 1)}) {
        const QDate fin = mesReporte.addMonths(1).addDays(-1);
        const std::optional<BalanceImpreso::Resultado> r = BalanceImpreso::Calcula(con(), mesReporte, 3);
        ASSERT_TRUE(r);
        // Two statements per account, as the trial balance was first computed.
        const QString suma = "select sum(Transaccion.Debito) as Debito, sum(Transaccion.Credito) as Credito, "
                             "sum(Transaccion.Debito - Transaccion.Credito) as Saldo from Partida inner join "
                             "Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
                             "where substr(Transaccion.CtaContable, 1, ?) = ? ";
        QStringList esperadas;
        BalanceImpreso::Totales t;
        Recordset cuentas = con().Execute("select CtaContable from Catalogo where NivelCuenta <= 3 order by CtaContable");
        for (; !cuentas.isEOF(); cuentas.MoveNext()) {
            const QString c = cuentas.text("CtaContable").trimmed();
            const int n = int(c.size());
            const Recordset m = con().Execute(suma + "and Partida.FechaPartida between ? and ?", {n, c, mesReporte, fin});
            const bool resultado = c.startsWith('4') || c.startsWith('5');
            const Recordset p = resultado
                ? con().Execute(suma + "and Partida.FechaPartida >= ? and Partida.FechaPartida < ?",
                                {n, c, QDate(mesReporte.year(), 1, 1), mesReporte})
                : con().Execute(suma + "and Partida.FechaPartida < ?", {n, c, mesReporte});
            const Money debito = m.money("Debito"), credito = m.money("Credito"), antes = p.money("Saldo");
            const Money saldo = m.money("Saldo") + antes;
            if (debito.isZero() && credito.isZero() && antes.isZero())
                continue;
            esperadas << QStringList{c, antes.toDecimalString(), debito.toDecimalString(), credito.toDecimalString(),
                                     saldo.toDecimalString()}
                             .join(" | ");
            if (n == 1) {
                t.SaldoAnterior += antes;
                t.DebitoMensual += debito;
                t.CreditoMensual += credito;
                t.Saldo += saldo;
            }
        }
        QStringList obtenidas;
        for (const BalanceComprobacion::Fila& f : r->filas)
            obtenidas << QStringList{f.CtaContable, f.SaldoAnterior.toDecimalString(), f.DebitoMensual.toDecimalString(),
                                     f.CreditoMensual.toDecimalString(), f.Saldo.toDecimalString()}
                             .join(" | ");
        EXPECT_EQ(obtenidas, esperadas) << mesReporte.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r->totales.SaldoAnterior, t.SaldoAnterior);
        EXPECT_EQ(r->totales.DebitoMensual, t.DebitoMensual);
        EXPECT_EQ(r->totales.CreditoMensual, t.CreditoMensual);
        EXPECT_EQ(r->totales.Saldo, t.Saldo);
        EXPECT_FALSE(esperadas.isEmpty());
    }
}

TEST_F(ReportesCifrasDb, UnpostedListKeepsBothEndsCentsAndEmptySums)
{
    cuenta("110", "Caja general", 1, 10);
    cuenta("2", "Pasivo", 1, 20);
    partida(1, QDate(2026, 3, 1), "PD", {{"110", "1234.56", "0"}, {"2", "0", "1234.56"}});
    partida(2, QDate(2026, 3, 15), "PD", {{"110", "50", "0"}, {"2", "0", "50"}}, 1);   // posted
    partida(3, QDate(2026, 3, 20), "PD", {});                                             // no lines
    partida(4, QDate(2026, 3, 31), "PI", {{"110", "10", "0"}, {"110", "0.25", "0"}, {"2", "0", "10.25"}});
    partida(5, QDate(2026, 4, 1), "PD", {{"110", "8", "0"}, {"2", "0", "8"}});
    partida(6, QDate(2026, 2, 28), "PD", {{"110", "9", "0"}, {"2", "0", "9"}});

    pide(2);
    fechas("01/03/2026", "31/03/2026");
    imprime();
    ASSERT_EQ(previews.size(), 1) << boxes.texts().join("|").toStdString();
    const PrintedDocument& marzo = documento();
    EXPECT_EQ(marzo.texts("txtNumDocumento"), (QStringList{"1", "3", "4"}));
    EXPECT_EQ(marzo.texts("txtTipoDocumento"), (QStringList{"PD", "PD", "PI"}));
    EXPECT_EQ(marzo.texts("txtDebitos"), (QStringList{"1,234.56", "", "10.25"}));
    EXPECT_EQ(marzo.texts("txtCreditos"), (QStringList{"1,234.56", "", "10.25"}));
    EXPECT_EQ(marzo.texts(QStringLiteral("Función1")), QStringList{"1,244.81"});
    EXPECT_EQ(marzo.texts("lblPeriodo").value(0), QStringLiteral("Período del 01/03/2026 al 31/03/2026"));
    EXPECT_EQ(ParametrosReporte.sPeriodoReporte, QStringLiteral("Período del 01/03/2026 al 31/03/2026"));

    // Another range: another list, nothing of the first one left.
    fechas("01/04/2026", "30/04/2026");
    imprime();
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(documento().texts("txtNumDocumento"), QStringList{"5"});
    EXPECT_EQ(documento().texts("lblPeriodo").value(0), QStringLiteral("Período del 01/04/2026 al 30/04/2026"));

    // An empty range: nothing, and the period text of the last list stays.
    fechas("01/05/2026", "31/05/2026");
    imprime();
    EXPECT_EQ(previews.size(), 2);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(ParametrosReporte.sPeriodoReporte, QStringLiteral("Período del 01/04/2026 al 30/04/2026"));
}

// The printed movements of one account carry the window's figures: the
// footer read back from the written PDF (Total, Saldo Anterior, Movimiento,
// Saldo) is what "Movimientos por cuenta" shows for the same code and
// period, and the balance before the first date plus the movement is the
// balance printed.
TEST_F(ReportesCifrasDb, AccountMovementsPrintTheWindowsFiguresThatAddUp)
{
    cuenta("11", "Disponible", 2, 10);
    cuenta("110", "Caja general", 3, 10);
    cuenta("111", "Bancos", 3, 10);
    cuenta("112", "Inversiones", 3, 10);
    cuenta("113", "Fondos", 3, 10);
    cuenta("2", "Pasivo", 1, 20);
    cuenta("3", "Bancos del fondo", 1, 10);
    cuenta("311", "Banco Uno", 2, 10);
    cuenta("312", "Banco Dos", 2, 10);
    partida(1, QDate(2025, 5, 1), "PD", {{"110", "40", "0"}, {"2", "0", "40"}});
    partida(2, QDate(2026, 1, 1), "PI", {{"110", "500", "0"}, {"111", "200", "0"}, {"112", "300", "0"}, {"2", "0", "1000"}});
    partida(3, QDate(2026, 1, 15), "PD", {{"110", "25", "0"}, {"111", "0", "25"}});
    partida(21, QDate(2026, 2, 1), "PD", {{"113", "7", "0"}, {"2", "0", "7"}});
    partida(20, QDate(2026, 2, 1), "PD", {{"113", "3", "0"}, {"2", "0", "3"}});
    // A bank with its opening entry, a payment before December and one in
    // it; another whose first line falls inside December, with the largest
    // amounts a line holds.
    partida(30, QDate(2026, 1, 1), "PI", {{"311", "200000", "0"}, {"2", "0", "200000"}});
    partida(31, QDate(2026, 11, 15), "PD", {{"2", "10000", "0"}, {"311", "0", "10000"}});
    partida(32, QDate(2026, 12, 10), "PD", {{"2", "25000", "0"}, {"311", "0", "25000"}});
    partida(33, QDate(2026, 12, 3), "PD", {{"312", "500000", "0"}, {"2", "0", "500000"}});
    partida(34, QDate(2026, 12, 10), "PD", {{"312", "999999999999.99", "0"}, {"2", "0", "999999999999.99"}});
    partida(35, QDate(2026, 12, 20), "PD", {{"312", "1234567.89", "0"}, {"2", "0", "1234567.89"}});
    partida(36, QDate(2026, 12, 28), "PD", {{"2", "444444.44", "0"}, {"312", "0", "444444.44"}});

    struct Caso {
        const char* cuenta;
        const char* desde;
        const char* hasta;
        // Total (debits | credits) | Saldo Anterior | Movimiento | Saldo
        const char* cifras;
        const char* titulo;
        int lineas;
    };
    const Caso casos[] = {
        // The period starts before the account's first line: nothing before
        // it, and its first line counts once.
        {"312", "01/12/2026", "31/12/2026",
         "1,000,001,734,567.88 | 444,444.44 | 0.00 | 1,000,001,290,123.44 | 1,000,001,290,123.44", "312 - Banco Dos", 4},
        // From the middle of the month: what came before is the opening.
        {"312", "15/12/2026", "31/12/2026",
         "1,234,567.89 | 444,444.44 | 1,000,000,499,999.99 | 790,123.45 | 1,000,001,290,123.44", "312 - Banco Dos", 2},
        // The balance before the period counts (the opening entry and the
        // November payment), not only the account's earliest line.
        {"311", "01/12/2026", "31/12/2026", "0.00 | 25,000.00 | 190,000.00 | -25,000.00 | 165,000.00",
         "311 - Banco Uno", 1},
        // From 1 January the opening entry opens and stays out of the totals.
        {"311", "01/01/2026", "31/12/2026", "0.00 | 35,000.00 | 200,000.00 | -35,000.00 | 165,000.00",
         "311 - Banco Uno", 3},
        // A parent takes its children's balances before the period.
        {"3", "01/12/2026", "31/12/2026",
         "1,000,001,734,567.88 | 469,444.44 | 190,000.00 | 1,000,001,265,123.44 | 1,000,001,455,123.44",
         "3 - Bancos del fondo", 5},
        {"112", "01/01/2026", "31/01/2026", "0.00 | 0.00 | 300.00 | 0.00 | 300.00", "112 - Inversiones", 1},
        // An earlier year's line (a child's, for a parent without lines of
        // its own) and the period's opening entry open together: the
        // balance is the account's at the last date.
        {"11", "01/01/2026", "31/01/2026", "25.00 | 25.00 | 1,040.00 | 0.00 | 1,040.00", "11 - Disponible", 5},
        {" 110 ", "01/01/2026", "31/01/2026", "25.00 | 0.00 | 540.00 | 25.00 | 565.00", "110 - Caja general", 2},
        // Two lines of one day, both of the period: each counted once.
        {"113", "01/02/2026", "28/02/2026", "10.00 | 0.00 | 0.00 | 10.00 | 10.00", "113 - Fondos", 2},
    };
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    frmTransCuenta ventana;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2-%3").arg(c.cuenta, c.desde, c.hasta).toStdString());
        // The window.
        ventana.txtCuenta->setText(QString::fromLatin1(c.cuenta));
        ventana.txtFecha1->setText(QString::fromLatin1(c.desde));
        ventana.txtFecha2->setText(QString::fromLatin1(c.hasta));
        ventana.cmdOk->click();
        const QString enVentana =
            QStringList{ventana.lblDebitos->text(), ventana.lblCreditos->text(), ventana.lblSaldoAnterior->text(),
                        ventana.lblMovimiento->text(), ventana.lblSaldo->text()}
                .join(" | ");
        EXPECT_EQ(enVentana, QString::fromLatin1(c.cifras));

        // The report, laid out and written.
        qDeleteAll(previews);
        previews.clear();
        pide(3);
        fechas(QString::fromLatin1(c.desde), QString::fromLatin1(c.hasta));
        w->txtCuenta->setText(QString::fromLatin1(c.cuenta));
        boxes.clear();
        imprime();
        ASSERT_EQ(previews.size(), 1) << boxes.texts().join("|").toStdString();
        const PrintedDocument& d = documento();
        EXPECT_EQ(QStringList({d.texts("lblDebitos").value(0), d.texts("lblCreditos").value(0),
                               d.texts("lblSaldoAnterior").value(0), d.texts("lblMovimiento").value(0),
                               d.texts("LblSaldo").value(0)})
                      .join(" | "),
                  enVentana);
        EXPECT_EQ(ParametrosReporte.cSaldoInicialCta.format(QStringLiteral("#,##0.00")), ventana.lblSaldo->text());
        EXPECT_EQ(d.texts("lblNombreCta").value(0), QString::fromLatin1(c.titulo));
        EXPECT_EQ(d.texts("txtDebito").size(), c.lineas);
        EXPECT_EQ(d.texts("lblPeriodo").value(0),
                  QStringLiteral("Período: ") + c.desde + QStringLiteral(" al ") + c.hasta);

        const QString pdf = carpeta.filePath(QStringLiteral("movimientos-%1.pdf").arg(QString::fromLatin1(c.cuenta).trimmed()));
        QString error;
        ASSERT_TRUE(ReportRender::writePdf(d, pdf, &error)) << error.toStdString();
        const std::optional<QString> texto = pdfText(pdf);
        if (!texto)
            continue;   // no pdftotext here: the laid-out texts above stand
        auto cifra = [&](const char* patron) {
            const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(patron)).match(*texto);
            return m.hasMatch() ? m.captured(1) : QStringLiteral("(none)");
        };
        const QRegularExpressionMatch total =
            QRegularExpression(QStringLiteral(R"(Total:\s+(\S+)\s+(\S+))")).match(*texto);
        EXPECT_EQ(QStringList({total.captured(1), total.captured(2), cifra(R"(Saldo Anterior:\s+(\S+))"),
                               cifra(R"(Movimiento:\s+(\S+))"), cifra(R"((?<!\S)Saldo:\s+(\S+))")})
                      .join(" | "),
                  enVentana)
            << texto->toStdString();
    }
}
