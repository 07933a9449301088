// The balance sheet's computation: a random ledger against the statements
// it replaces (one per account and per fold), the sheet balancing on the
// demo and on random balanced books, the folds by hand, and the shared
// routines under it (sums by account type, level-1 totals by class).
#include "BalanceGeneralFixture.h"

#include "shell/ModConta.h"
#include "statements/frmBalGerAcum.h"
#include "statements/rptBalanceGral.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

class BalanceGeneralDb : public BalanceGeneralFixture {
protected:
    void SetUp() override
    {
        BalanceGeneralFixture::SetUp();
        mesEnProceso(QDate(2026, 5, 1));
    }
    void TearDown() override
    {
        delete ventana;
        BalanceGeneralFixture::TearDown();
    }
    frmBalGerAcum* abreVentana()
    {
        delete ventana;
        ventana = new frmBalGerAcum;
        return ventana;
    }
    void cuadra(const std::string& caso, const QList<QDate>& meses);
    void cuadraLaDemo(const QDate& base);
    frmBalGerAcum* ventana = nullptr;
};

namespace {
// Earlier than any entry.
const QDate kSiempre(1900, 1, 1);

// The balance sheet as the statements of the old program computed it: per
// listed account one sum of the lines whose code begins with the account's
// up to E, and for each fold it receives two sums over the lines of the
// income and expense accounts (the lines' own accounts), the earlier years'
// fold over the lines before Y. Every listed account, zero or not.
QVector<BalanceGeneral::Fila> ingenuo(Connection& c, const QDate& e, const QDate& y, int nivel)
{
    Recordset p = c.Execute("select CtaResultadoPeriodo, CtaResultadoNeto from ParametroCont");
    const QString guardada = p.text("CtaResultadoPeriodo");
    const QString P = guardada.trimmed(), N = p.text("CtaResultadoNeto").trimmed();
    // The income and expense lines dated from desde up to the day before hasta.
    auto resultado = [&c](const QDate& desde, const QDate& hasta) {
        Money r;
        for (int tipo : {40, 50}) {
            Recordset rs = c.Execute("select sum(Transaccion.Debito - Transaccion.Credito) as Saldo from Partida "
                                     "inner join Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
                                     "inner join Catalogo on Transaccion.CtaContable = Catalogo.CtaContable "
                                     "where Catalogo.TipoCta = ? and Partida.FechaPartida >= ? "
                                     "and Partida.FechaPartida < ?",
                                     {tipo, desde, hasta});
            r += rs.money("Saldo");
        }
        return r;
    };
    QVector<BalanceGeneral::Fila> out;
    Recordset cuentas = c.Execute("select CtaContable, NombreCta, TipoCta, NivelCuenta from Catalogo "
                                  "where (TipoCta = 10 or TipoCta = 20 or TipoCta = 30) and NivelCuenta <= ? "
                                  "order by CtaContable", {nivel});
    for (; !cuentas.isEOF(); cuentas.MoveNext()) {
        BalanceGeneral::Fila f;
        f.CtaContable = cuentas.text("CtaContable");
        f.NombreCta = cuentas.text("NombreCta");
        f.TipoCta = int(cuentas.integer("TipoCta"));
        f.NivelCuenta = int(cuentas.integer("NivelCuenta"));
        const QString code = f.CtaContable.trimmed();
        Recordset s = c.Execute("select sum(Transaccion.Debito) as Debito, sum(Transaccion.Credito) as Credito, "
                                "sum(Transaccion.Debito - Transaccion.Credito) as Saldo from Partida inner join "
                                "Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
                                "where substr(Transaccion.CtaContable, 1, ?) = ? and Partida.FechaPartida <= ?",
                                {int(code.size()), code, e});
        Money saldo = s.money("Saldo");
        f.CreditoMensual = s.money("Credito");
        if (!N.isEmpty() && code == N)
            saldo += resultado(kSiempre, y);
        if (!P.isEmpty() && code == P)
            saldo += resultado(y, e.addDays(1));
        for (int n : {6, 3, 2, 1}) {
            const QString prefijo = guardada.left(n).trimmed();
            if (!prefijo.isEmpty() && code == prefijo)
                saldo += resultado(kSiempre, e.addDays(1));
        }
        f.DebitoMensual = saldo;
        f.Acumulado = f.TipoCta == 20 || f.TipoCta == 30 ? -saldo : saldo;
        out << f;
    }
    return out;
}

struct Esperado {
    QStringList filas;     // every row the table holds
    QStringList quedan;    // the codes shown
    QString activos, pasivoCapital;
};

// The window: the rows with a balance, names of level 2 after three blanks,
// deeper after six, whole; totals the level-1 balances of each class,
// debit-positive.
Esperado enPantalla(const QVector<BalanceGeneral::Fila>& todas, int nivel)
{
    Esperado e;
    Money activos, pasivos, capital;
    for (BalanceGeneral::Fila f : todas) {
        if (f.NivelCuenta > nivel || f.DebitoMensual.isZero())
            continue;
        if (f.NivelCuenta == 2)
            f.NombreCta = "   " + f.NombreCta;
        else if (f.NivelCuenta > 2)
            f.NombreCta = "      " + f.NombreCta;
        e.filas << fila(f);
        e.quedan << f.CtaContable;
        if (f.NivelCuenta == 1)
            (f.TipoCta == 10 ? activos : f.TipoCta == 20 ? pasivos : capital) = f.DebitoMensual;
    }
    e.activos = activos.format("###,##0.00");
    e.pasivoCapital = (pasivos + capital).format("###,##0.00");
    return e;
}

// The printed report: every row in the table, names indented by three or
// six blanks and whole; the rows with a balance printed; "Activos:" the
// level-1 asset balance, "Pasivo + Capital:" the sum of the level-1
// credit-positive balances.
Esperado impreso(const QVector<BalanceGeneral::Fila>& todas, int nivel)
{
    Esperado e;
    Money activos, pasivoCapital;
    for (BalanceGeneral::Fila f : todas) {
        if (f.NivelCuenta > nivel)
            continue;
        if (f.NivelCuenta == 2)
            f.NombreCta = "   " + f.NombreCta;
        else if (f.NivelCuenta > 2)
            f.NombreCta = "      " + f.NombreCta;
        e.filas << fila(f);
        if (!f.Acumulado.isZero())
            e.quedan << f.CtaContable;
        if (f.NivelCuenta == 1) {
            if (f.TipoCta == 10)
                activos = f.Acumulado;
            else
                pasivoCapital += f.Acumulado;
        }
    }
    e.activos = activos.format("#,##0.00");
    e.pasivoCapital = pasivoCapital.format("#,##0.00");
    return e;
}

QStringList todasLasFilas(const rptBalanceGral& r)
{
    Recordset t = r.tabla();
    t.clearFilter();
    return filas(t);
}
} // namespace

TEST_F(BalanceGeneralDb, AgreesWithThePerAccountAndPerFoldStatementsOnARandomLedger)
{
    const LibroAleatorio libro(20260501);
    libro.escribe(con());
    tiposDeCuenta();
    struct Variante {
        const char* periodo;
        const char* neto;
    };
    const Variante variantes[] = {
        {"31100102", "31100101"},   // eight characters under a group of six
        {"311001", "31100101"},     // six characters: its own row takes the accumulated result too
        {"3", ""},                  // one character, no earlier years' account
        {"32100101", "32100101"},   // both results on one account
        {"", "31100101"},           // no result of the year, no group fold
    };
    const QDate meses[] = {QDate(2026, 5, 1), QDate(2025, 8, 1), QDate(2026, 1, 1), QDate(2025, 12, 1)};
    for (const Variante& v : variantes) {
        resultados(QString::fromLatin1(v.periodo), QString::fromLatin1(v.neto));
        for (const QDate& mes : meses) {
            const QDate e(mes.year(), mes.month(), mes.daysInMonth());
            const QDate y(mes.year(), 1, 1);
            const auto todas = ingenuo(con(), e, y, 99);
            const std::string caso = "semilla " + std::to_string(libro.semilla) + " P '" + v.periodo + "' N '" +
                v.neto + "' " + mes.toString(Qt::ISODate).toStdString();

            // Printed, the month chosen; the month in process stays May 2026.
            for (int nivel = 0; nivel <= 5; ++nivel) {
                rptBalanceGral r;
                r.SetupData(mes, qint16(nivel));
                const Esperado esperado = impreso(todas, nivel);
                EXPECT_EQ(todasLasFilas(r), esperado.filas) << caso << " impreso nivel " << nivel;
                EXPECT_EQ(codigos(r.tabla()), esperado.quedan) << caso << " impreso nivel " << nivel;
                EXPECT_EQ(r.cTotalActivos.format("#,##0.00"), esperado.activos) << caso << " nivel " << nivel;
                EXPECT_EQ(r.cTotalPasivoCapital.format("#,##0.00"), esperado.pasivoCapital) << caso << " nivel " << nivel;
            }

            // On screen, the month as the month in process.
            mesEnProceso(mes);
            frmBalGerAcum* w = abreVentana();
            ASSERT_TRUE(w->abierta()) << caso << mensajes().join("|").toStdString();
            for (int nivel = 0; nivel <= 5; ++nivel) {
                w->txtNivel->setText(QString::number(nivel));
                w->cmdOk->click();
                const Esperado esperado = enPantalla(todas, nivel);
                EXPECT_EQ(filas(w->lista()), esperado.filas) << caso << " pantalla nivel " << nivel;
                EXPECT_EQ(w->lblActivos->text(), esperado.activos) << caso << " nivel " << nivel;
                EXPECT_EQ(w->lblPasivosCapital->text(), esperado.pasivoCapital) << caso << " nivel " << nivel;
            }
            mesEnProceso(QDate(2026, 5, 1));
        }
    }
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
}

// The printed "Activos:" equals "Pasivo + Capital:"; on screen "Activos:" is
// minus "Pasivos + Capital:", at every level and for several months.
void BalanceGeneralDb::cuadra(const std::string& caso, const QList<QDate>& meses)
{
    for (const QDate& mes : meses)
        for (int nivel = 1; nivel <= 5; ++nivel) {
            rptBalanceGral r;
            r.SetupData(mes, qint16(nivel));
            EXPECT_FALSE(r.cTotalActivos.isZero()) << caso;
            EXPECT_EQ(r.cTotalActivos, r.cTotalPasivoCapital)
                << caso << " " << mes.toString(Qt::ISODate).toStdString() << " nivel " << nivel;
        }
    frmBalGerAcum* w = abreVentana();
    ASSERT_TRUE(w->abierta()) << caso;
    for (int nivel = 1; nivel <= 5; ++nivel) {
        w->txtNivel->setText(QString::number(nivel));
        w->cmdOk->click();
        const Money activos = *Money::parse(w->lblActivos->text());
        EXPECT_FALSE(activos.isZero()) << caso;
        EXPECT_EQ(*Money::parse(w->lblPasivosCapital->text()), -activos) << caso << " pantalla nivel " << nivel;
    }
    EXPECT_TRUE(mensajes().isEmpty()) << caso << mensajes().join("|").toStdString();
}

void BalanceGeneralDb::cuadraLaDemo(const QDate& base)
{
    con().ExecuteAction("DELETE FROM ParametroCont");
    seedDemo(base);
    const QDate mes(base.year(), base.month(), 1);
    QList<QDate> meses{mes};
    if (mes.month() > 1)
        meses << mes.addMonths(-1) << QDate(mes.year(), 1, 1);
    cuadra("demo " + base.toString(Qt::ISODate).toStdString(), meses);
}

TEST_F(BalanceGeneralDb, ItBalancesOnTheDemoOfJanuary) { cuadraLaDemo(QDate(2026, 1, 20)); }

TEST_F(BalanceGeneralDb, ItBalancesOnTheDemoOfALaterMonth) { cuadraLaDemo(QDate(2026, 6, 20)); }

TEST_F(BalanceGeneralDb, ItBalancesOnRandomBalancedBooks)
{
    resultados("31100102", "31100101");
    tiposDeCuenta();
    for (quint32 semilla : {7u, 20260502u}) {
        con().ExecuteAction("DELETE FROM Transaccion");
        con().ExecuteAction("DELETE FROM Partida");
        con().ExecuteAction("DELETE FROM Catalogo");
        LibroAleatorio(semilla, true).escribe(con());
        cuadra("semilla " + std::to_string(semilla),
               {QDate(2026, 5, 1), QDate(2026, 1, 1), QDate(2025, 12, 1), QDate(2024, 7, 1)});
    }
}

TEST_F(BalanceGeneralDb, TheResultFoldsIntoItsAccountsAndTheirGroupsByCode)
{
    LibroAleatorio::escribeCatalogo(con());
    tiposDeCuenta();
    resultados("31100102", "31100101");
    // A profit of 1,000.00 in the year, an income line on 1 January (the
    // year's), one on 31 December of the year before (the earlier years').
    partida(1, QDate(2026, 3, 10), "PD", "1", {{"11100101", "1000", "0"}, {"41100101", "0", "1000"}});
    partida(2, QDate(2026, 1, 1), "PI", "2", {{"11100101", "200", "0"}, {"41100101", "0", "200"}});
    partida(3, QDate(2025, 12, 31), "PD", "3", {{"11100101", "300", "0"}, {"41100102", "0", "300"}});
    const BalanceGeneral::Periodo marzo = BalanceGeneral::PeriodoDelMes(QDate(2026, 3, 1));
    auto saldos = [&](int nivel) {
        std::map<QString, std::pair<Money, Money>> out;
        const auto calculadas = BalanceGeneral::Calcula(con(), marzo, nivel);
        for (const BalanceGeneral::Fila& f : *calculadas)
            out[f.CtaContable] = {f.DebitoMensual, f.Acumulado};
        return out;
    };
    auto s = saldos(5);
    EXPECT_EQ(s["31100102"], std::make_pair(dinero("-1200"), dinero("1200"))) << "the year, 1 January included";
    EXPECT_EQ(s["31100101"], std::make_pair(dinero("-300"), dinero("300"))) << "before 1 January";
    for (const char* grupo : {"311001", "311", "31", "3"})
        EXPECT_EQ(s[grupo], std::make_pair(dinero("-1500"), dinero("1500"))) << grupo;
    EXPECT_EQ(s["3110"], std::make_pair(Money(), Money())) << "a group of four characters gets nothing";
    EXPECT_EQ(s["1"], std::make_pair(dinero("1500"), dinero("1500")));

    // March of the year before: the profit is not there yet; the line of 31
    // December neither.
    const auto antes = *BalanceGeneral::Calcula(con(), BalanceGeneral::PeriodoDelMes(QDate(2025, 3, 1)), 5);
    for (const BalanceGeneral::Fila& f : antes)
        EXPECT_TRUE(f.DebitoMensual.isZero()) << f.CtaContable.toStdString();

    // A result account deeper than the level loses its own fold only.
    s = saldos(3);
    EXPECT_EQ(s.count("31100102"), 0u);
    EXPECT_EQ(s["311"], std::make_pair(dinero("-1500"), dinero("1500")));

    struct Caso {
        const char* periodo;
        const char* neto;
        const char* activos;
        const char* pasivoCapital;
    };
    const Caso casos[] = {
        {"31100102", "31100101", "1,500.00", "1,500.00"},
        {"", "31100101", "1,500.00", "0.00"},         // short by the accumulated result
        {"  ", "31100101", "1,500.00", "0.00"},
        {"31100102", "", "1,500.00", "1,500.00"},     // only N's own line is missing
        {"31100102", "99", "1,500.00", "1,500.00"},
        {" 31100102 ", "31100101", "1,500.00", "1,500.00"},   // stored with blanks: "31" and "3" still match
    };
    for (const Caso& c : casos) {
        resultados(QString::fromLatin1(c.periodo), QString::fromLatin1(c.neto));
        rptBalanceGral r;
        r.SetupData(QDate(2026, 3, 1), 5);
        EXPECT_EQ(r.cTotalActivos.format("#,##0.00"), c.activos) << c.periodo << "/" << c.neto;
        EXPECT_EQ(r.cTotalPasivoCapital.format("#,##0.00"), c.pasivoCapital) << c.periodo << "/" << c.neto;
    }
    // No result account at all in the parameter row (NULL).
    resultados(QString(), QString());
    rptBalanceGral r;
    r.SetupData(QDate(2026, 3, 1), 5);
    EXPECT_EQ(r.cTotalPasivoCapital, Money());
}

TEST_F(BalanceGeneralDb, WithoutAParameterRowTheComputationSaysSo)
{
    LibroAleatorio::escribeCatalogo(con());
    con().ExecuteAction("DELETE FROM ParametroCont");
    try {
        BalanceGeneral::Calcula(con(), BalanceGeneral::PeriodoDelMes(QDate(2026, 3, 1)), 3);
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), BalanceGeneral::kSinParametros);
    }
    EXPECT_THROW(BalanceGeneral::PeriodoEnProceso(con()), DbError);
}

TEST_F(BalanceGeneralDb, ResultSumsTakeTheTypeOfEachLinesOwnAccount)
{
    libroDePrueba();   // "4" and "41" are income accounts; "2" a liability of level 0
    cuenta("5", "", "Gastos", 1, 50);
    partida(20, QDate(2026, 3, 5), "PD", "B-1", {{"5", "40", "0"}, {"4999", "0", "15"}, {"41 ", "0", "25"}});
    // Before 2026, and 2026 up to March.
    const auto porCuenta =
        ModConta::SumaPorCuentaYVentana(con(), {{QDate(), QDate(2025, 12, 31)}, {QDate(2026, 1, 1), QDate(2026, 3, 31)}});
    const QVector<ModConta::DebitoCredito> r = ModConta::SumasPorTipoCuenta(con(), porCuenta, {40, 50});
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].saldo(), dinero("-100"));
    // 41: 10 + 50 + 20 + 30 + 25 (typed with a blank); 5: 40; "4999" is in
    // no chart row: it counts in the prefix "4" and in no result.
    EXPECT_EQ(r[1].credito, dinero("135"));
    EXPECT_EQ(r[1].debito, dinero("40"));
    EXPECT_EQ(ModConta::AcumulaPorPrefijo(porCuenta, {"4"}).value("4").at(1).credito, dinero("150"));
    EXPECT_EQ(ModConta::SumasPorTipoCuenta(con(), porCuenta, {20}).at(1).debito, dinero("30"));
    EXPECT_EQ(ModConta::SumasPorTipoCuenta(con(), porCuenta, {}).at(1).debito, Money());
}

TEST_F(BalanceGeneralDb, LevelOneTotalsAreSetByClassFromTheAccountTypes)
{
    auto tabla = [](const std::vector<BalanceGeneral::Fila>& f) {
        return BalanceGeneral::ComoRecordset(QVector<BalanceGeneral::Fila>(f.begin(), f.end()));
    };
    auto f = [](const char* code, int tipo, int nivel, const char* saldo) {
        BalanceGeneral::Fila r;
        r.CtaContable = QString::fromLatin1(code);
        r.TipoCta = tipo;
        r.NivelCuenta = nivel;
        r.DebitoMensual = dinero(saldo);
        return r;
    };
    struct Caso {
        const char* nombre;
        std::vector<BalanceGeneral::Fila> filas;
        const char* activos;
        const char* pasivos;
        const char* capital;
    };
    const Caso casos[] = {
        {"one level-1 account per class",
         {f("1", 10, 1, "5000"), f("11", 10, 2, "5000"), f("2", 20, 1, "-3000"), f("3", 30, 1, "-2000")},
         "5000", "-3000", "-2000"},
        {"two level-1 assets: the later", {f("1", 10, 1, "100"), f("6", 10, 1, "40")}, "40", "-7", "-7"},
        {"level 0 and deeper rows never count", {f("1", 10, 0, "100"), f("2", 20, 2, "-1")}, "-7", "-7", "-7"},
        {"no level-1 row keeps the caller's", {f("11", 10, 2, "100")}, "-7", "-7", "-7"},
        {"an empty table keeps the caller's", {}, "-7", "-7", "-7"},
        {"a type of no class", {f("4", 40, 1, "100")}, "-7", "-7", "-7"},
    };
    tiposDeCuenta();
    for (const Caso& c : casos) {
        Money a = dinero("-7"), p = dinero("-7"), k = dinero("-7");
        const Recordset t = tabla(c.filas);
        ModConta::TotalesPorTipoCuenta(t, a, p, k);
        EXPECT_EQ(a, dinero(c.activos)) << c.nombre;
        EXPECT_EQ(p, dinero(c.pasivos)) << c.nombre;
        EXPECT_EQ(k, dinero(c.capital)) << c.nombre;
    }

    // Two types of the assets class: the later in code order counts; a code
    // that is no whole number from 0 to 255 is skipped; a class without a
    // type gives nothing.
    con().ExecuteAction("DELETE FROM TipoCuenta");
    for (const auto& [code, clase] : std::vector<std::pair<QString, int>>{
             {"11", 0}, {"10", 0}, {"2x", 1}, {"-1", 1}, {"30", 2}, {" 7", 1}})
        con().ExecuteAction("INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) VALUES (?, 'T', ?)",
                            {code, clase});
    Recordset t = tabla({f("1", 10, 1, "1"), f("2", 11, 1, "2"), f("3", 30, 1, "3"), f("4", 7, 1, "4"),
                         f("5", 20, 1, "5")});
    t.MoveLast();
    Money a, p, k;
    ModConta::TotalesPorTipoCuenta(t, a, p, k);
    EXPECT_EQ(a, dinero("2"));
    EXPECT_EQ(p, dinero("4")) << "\" 7\" is the number 7";
    EXPECT_EQ(k, dinero("3"));
    EXPECT_EQ(t.AbsolutePosition(), 5) << "the table's cursor stays";
}
