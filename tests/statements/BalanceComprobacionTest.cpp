// The trial-balance computation and the grouped sums by prefix and window
// under it: a hand-made ledger with the rules one by one, and a random
// ledger against the per-account statements the computation replaces.
#include "EstadosFixture.h"

#include "shell/ModConta.h"
#include "statements/BalanceComprobacion.h"
#include "LibroAleatorio.h"
#include "SumasLineaPorLinea.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <map>

class BalanceComprobacionDb : public EstadosFixture {};

namespace {
struct Esperada {
    const char* cuenta;
    const char* anterior;
    const char* debitos;
    const char* creditos;
    const char* saldo;
};

std::string describe(const BalanceComprobacion::Fila& f)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(f.CtaContable, f.SaldoAnterior.toDecimalString(), f.DebitoMensual.toDecimalString(),
             f.CreditoMensual.toDecimalString(), f.Saldo.toDecimalString())
        .toStdString();
}

std::vector<std::string> describe(const QVector<BalanceComprobacion::Fila>& filas)
{
    std::vector<std::string> out;
    for (const auto& f : filas)
        out.push_back(describe(f));
    return out;
}

std::vector<std::string> describe(const std::vector<Esperada>& filas)
{
    std::vector<std::string> out;
    for (const Esperada& e : filas)
        out.push_back(QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(QString::fromLatin1(e.cuenta), dinero(e.anterior).toDecimalString(),
                               dinero(e.debitos).toDecimalString(), dinero(e.creditos).toDecimalString(),
                               dinero(e.saldo).toDecimalString())
                          .toStdString());
    return out;
}
} // namespace

TEST_F(BalanceComprobacionDb, EveryListedAccountComesBackWithItsPrefixSumsPerLevel)
{
    libroDePrueba();
    // March 2026. "11" collects "110" by its code; "111" moved only with a
    // negative amount in the month; income restarts on 1 January; the line of 1 March counts in
    // the month only; the line of 1 April is ignored; the opening entry counts.
    const Esperada uno{"1", "1160", "20", "0", "1180"};
    const Esperada once{"11", "1160", "20", "0", "1180"};
    const Esperada caja{"110", "160", "25", "0", "185"};
    const Esperada bancos{"111", "1000", "-5", "0", "995"};
    const Esperada nueva{"2", "-1000", "30", "0", "-970"};
    const Esperada ingresos{"4", "-60", "0", "50", "-110"};
    const Esperada tributarios{"41", "-60", "0", "50", "-110"};
    struct Caso {
        int nivel;
        std::vector<Esperada> filas;
    };
    const Caso casos[] = {
        {1, {uno, nueva, ingresos}},
        {2, {uno, once, nueva, ingresos, tributarios}},
        {3, {uno, once, caja, bancos, nueva, ingresos, tributarios}},
        {7, {uno, once, caja, bancos, nueva, ingresos, tributarios}},
        {0, {nueva}},
    };
    for (const Caso& c : casos) {
        const auto filas = BalanceComprobacion::Calcula(con(), QDate(2026, 3, 1), c.nivel);
        ASSERT_TRUE(filas);
        EXPECT_EQ(describe(*filas), describe(c.filas)) << "nivel " << c.nivel;
    }

    // January: the income accounts have no previous balance (the year before
    // is left out); the opening entry of 1 January is the month's.
    const auto enero = BalanceComprobacion::Calcula(con(), QDate(2026, 1, 15), 3);
    ASSERT_TRUE(enero);
    EXPECT_EQ(describe(*enero), describe(std::vector<Esperada>{
                                    {"1", "100", "1010", "0", "1110"},
                                    {"11", "100", "1010", "0", "1110"},
                                    {"110", "100", "10", "0", "110"},
                                    {"111", "0", "1000", "0", "1000"},
                                    {"2", "0", "0", "1000", "-1000"},
                                    {"4", "0", "0", "10", "-10"},
                                    {"41", "0", "0", "10", "-10"}}));
}

TEST_F(BalanceComprobacionDb, CodesMatchWithoutTheirBlanksAndAStopLeavesNoRows)
{
    libroDePrueba();
    // A chart code stored with a trailing blank and a line code typed with
    // one still meet.
    cuenta("41 ", "4", "Con blanco", 2, 40);
    partida(9, QDate(2026, 3, 5), "PD", "A-9", {{"110 ", "7", "0"}, {"41", "0", "7"}});
    const auto filas = BalanceComprobacion::Calcula(con(), QDate(2026, 3, 1), 3);
    ASSERT_TRUE(filas);
    std::map<QString, BalanceComprobacion::Fila> porCodigo;
    for (const auto& f : *filas)
        porCodigo[f.CtaContable] = f;
    EXPECT_EQ(porCodigo["110"].DebitoMensual, dinero("32"));
    EXPECT_EQ(porCodigo["41 "].CreditoMensual, dinero("57"));
    EXPECT_EQ(porCodigo["41 "].CreditoMensual, porCodigo["41"].CreditoMensual);

    QStringList pasos;
    const auto parado = BalanceComprobacion::Calcula(con(), QDate(2026, 3, 1), 3, [&](int paso, const QString& texto) {
        if (paso > 0)   // step 0: the query still running
            pasos << texto;
        return paso < 2;
    });
    EXPECT_FALSE(parado);
    EXPECT_EQ(pasos, (QStringList{"Sumando movimientos...", "Acumulando por cuenta..."}));
}

TEST_F(BalanceComprobacionDb, WindowsSumOnceEachAndCanLeaveOpeningEntriesOut)
{
    libroDePrueba();
    // The year to date without opening entries, and everything before it.
    const QVector<ModConta::VentanaFechas> ventanas = {
        {QDate(2026, 1, 1), QDate(2026, 3, 31), true}, {QDate(), QDate(2025, 12, 31)}};
    const auto sumas = ModConta::SumasPorPrefijo(con(), ventanas, {"1", " 11", "2", "9", ""});
    auto es = [&](const char* code, int v, const char* d, const char* c) {
        const auto s = sumas.value(QString::fromLatin1(code));
        ASSERT_EQ(s.size(), 2) << code;
        EXPECT_EQ(s[v].debito, dinero(d)) << code << " ventana " << v;
        EXPECT_EQ(s[v].credito, dinero(c)) << code << " ventana " << v;
    };
    es("1", 0, "80", "0");     // 10 + 50 + 20 - 5 + 5, without the opening 1000
    es("1", 1, "100", "0");
    es(" 11", 0, "80", "0");   // keyed as listed, matched without the blank
    es("2", 0, "30", "0");     // the opening credit of 1000 left out
    es("9", 0, "0", "0");
    es("", 1, "0", "0");       // an empty code collects nothing

    // The older routine keeps its answer: the net of the range by the code as
    // given.
    const QMap<QString, Money> saldos =
        ModConta::SaldosPorPrefijo(con(), QDate(2026, 1, 1), QDate(2026, 3, 31), {"1", "41"});
    EXPECT_EQ(saldos.value("1"), dinero("1080"));
    EXPECT_EQ(saldos.value("41"), dinero("-110"));
    EXPECT_EQ(ModConta::SaldoPorPrefijo(QDate(2026, 1, 1), QDate(2026, 3, 31), "41"), dinero("-110"));
}

namespace {
// The trial balance as two statements per listed account: the month's
// sums, and the sums before the month (from 1 January for codes beginning
// "4" or "5"), each over the lines whose code begins with the account's;
// and one statement for what the codes "4" and "5" leave behind on
// 1 January, which the net-result account and every code it begins with
// carry before the month.
QVector<BalanceComprobacion::Fila> ingenuo(Connection& c, const QDate& mes, int nivel)
{
    const QDate inicio(mes.year(), mes.month(), 1);
    const QDate fin = inicio.addMonths(1).addDays(-1);
    const QString suma = QStringLiteral(
        "select sum(Transaccion.Debito) as Debito, sum(Transaccion.Credito) as Credito, "
        "sum(Transaccion.Debito - Transaccion.Credito) as Saldo from Partida inner join Transaccion "
        "on Partida.PartSequencial = Transaccion.PartSequencial where substr(Transaccion.CtaContable, 1, ?) = ? ");
    const QString neto = c.Execute("select CtaResultadoNeto from ParametroCont").text("CtaResultadoNeto").trimmed();
    const Money anteriores =
        c.Execute("select sum(Transaccion.Debito - Transaccion.Credito) as Saldo from Partida inner join Transaccion "
                  "on Partida.PartSequencial = Transaccion.PartSequencial where Partida.FechaPartida < ? "
                  "and (substr(Transaccion.CtaContable, 1, 1) = ? or substr(Transaccion.CtaContable, 1, 1) = ?)",
                  {QDate(inicio.year(), 1, 1), "4", "5"})
            .money("Saldo");
    QVector<BalanceComprobacion::Fila> out;
    Recordset cuentas = c.Execute("select NivelCuenta, CtaContable, NombreCta from Catalogo where NivelCuenta <= ? "
                                  "order by CtaContable", {nivel});
    for (; !cuentas.isEOF(); cuentas.MoveNext()) {
        BalanceComprobacion::Fila f;
        f.NivelCuenta = int(cuentas.integer("NivelCuenta"));
        f.CtaContable = cuentas.text("CtaContable");
        f.NombreCta = cuentas.text("NombreCta");
        const QString code = f.CtaContable.trimmed();
        const int n = int(code.size());
        Recordset m = c.Execute(suma + "and Partida.FechaPartida between ? and ?", {n, code, inicio, fin});
        f.DebitoMensual = m.money("Debito");
        f.CreditoMensual = m.money("Credito");
        Recordset p = code.startsWith('4') || code.startsWith('5')
            ? c.Execute(suma + "and Partida.FechaPartida >= ? and Partida.FechaPartida < ?",
                        {n, code, QDate(inicio.year(), 1, 1), inicio})
            : c.Execute(suma + "and Partida.FechaPartida < ?", {n, code, inicio});
        f.SaldoAnterior = p.money("Saldo");
        if (!code.isEmpty() && neto.startsWith(code))
            f.SaldoAnterior += anteriores;
        f.Saldo = f.SaldoAnterior + m.money("Saldo");
        out << f;
    }
    return out;
}
} // namespace

TEST_F(BalanceComprobacionDb, AgreesWithThePerAccountStatementsOnARandomLedger)
{
    // A five-level chart whose codes grow by one or two characters, a few
    // codes only the lines know, and three years of entries with an opening
    // entry on each 1 January, negative amounts and unposted entries; the
    // months of 2025 carry the 2024 result on the net-result account.
    QRandomGenerator rng(20260301);
    QStringList hojas;
    std::function<void(const QString&, int)> rama = [&](const QString& padre, int nivel) {
        const int hijos = nivel == 1 ? 3 : 2;
        for (int i = 1; i <= hijos; ++i) {
            const QString code = padre + (nivel >= 4 ? QStringLiteral("%1").arg(i, 2, 10, QChar('0')) : QString::number(i));
            cuenta(code, padre, "Cuenta " + code, rng.bounded(10) == 0 ? 0 : nivel, (code.at(0).digitValue()) * 10);
            if (nivel == 5)
                hojas << code;
            else
                rama(code, nivel + 1);
        }
    };
    for (const char* raiz : {"1", "2", "4", "5"}) {
        cuenta(raiz, "", QStringLiteral("Grupo %1").arg(raiz), 1, QString(raiz).toInt() * 10);
        rama(raiz, 2);
    }
    hojas << "19" << "4999";   // line codes absent from the chart
    // The earlier years' result is carried on a liability leaf and the
    // groups above it.
    con().ExecuteAction("UPDATE ParametroCont SET CtaResultadoNeto = ?", {hojas.filter(QRegularExpression("^2")).first()});
    con().BeginTrans();
    int clave = 0;
    auto monto = [&] { return Money::fromRaw(int64_t(rng.bounded(-20'000, 2'000'000)) * 100); };
    for (int anio = 2024; anio <= 2026; ++anio) {
        ++clave;
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, Posteada) "
                            "VALUES (?, 'PI', ?, ?, 1)", {clave, QString::number(clave), QDate(anio, 1, 1)});
        for (int i = 0; i < 6; ++i)
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {clave, hojas[rng.bounded(int(hojas.size()))], QVariant::fromValue(monto()),
                                 QVariant::fromValue(Money())});
        for (int e = 0; e < 90; ++e) {
            ++clave;
            const QDate dia = QDate(anio, 1, 1).addDays(rng.bounded(365));
            con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, Posteada) "
                                "VALUES (?, 'PD', ?, ?, ?)", {clave, QString::number(clave), dia, int(rng.bounded(2))});
            for (int i = 0; i < 3; ++i)
                con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                    {clave, hojas[rng.bounded(int(hojas.size()))], QVariant::fromValue(monto()),
                                     QVariant::fromValue(monto())});
        }
    }
    con().CommitTrans();
    for (const QDate& mes : {QDate(2025, 1, 1), QDate(2025, 3, 1), QDate(2025, 12, 1)})
        for (int nivel = 1; nivel <= 5; ++nivel) {
            const auto programa = BalanceComprobacion::Calcula(con(), mes, nivel);
            ASSERT_TRUE(programa);
            const auto referencia = ingenuo(con(), mes, nivel);
            ASSERT_FALSE(referencia.isEmpty());
            EXPECT_EQ(describe(*programa), describe(referencia)) << mes.toString(Qt::ISODate).toStdString() << " nivel " << nivel;
        }
}

namespace {
// One statement per line account and window: the sums the grouped query
// must give, keyed by the code without blanks (accounts with lines in no
// window left out).
std::map<QString, std::vector<std::string>> sumasIngenuas(Connection& c, const QVector<ModConta::VentanaFechas>& ventanas)
{
    std::map<QString, std::vector<std::string>> out;
    Recordset codigos = c.Execute("select distinct CtaContable from Transaccion");
    for (; !codigos.isEOF(); codigos.MoveNext()) {
        const QString code = codigos.text("CtaContable").trimmed();
        std::vector<std::string> fila;
        bool alguna = false;
        for (const auto& v : ventanas) {
            ModConta::DebitoCredito s;
            if (v.hasta.isValid() && !(v.desde.isValid() && v.desde > v.hasta)) {
                QString sql = "select count(*) as n, sum(B.Debito) as Debito, sum(B.Credito) as Credito from Partida A "
                              "inner join Transaccion B on B.PartSequencial = A.PartSequencial where trim(B.CtaContable) = ? "
                              "and A.FechaPartida <= ?";
                QVariantList valores{code, v.hasta};
                if (v.desde.isValid()) {
                    sql += " and A.FechaPartida >= ?";
                    valores << v.desde;
                }
                if (v.sinAperturas)
                    sql += " and A.TipoDocumento <> 'PI'";
                Recordset rs = c.Execute(sql, valores);
                alguna = alguna || rs.integer("n") > 0;
                s = {rs.money("Debito"), rs.money("Credito")};
            }
            fila.push_back((s.debito.toDecimalString() + " " + s.credito.toDecimalString()).toStdString());
        }
        if (alguna)
            out[code] = fila;
    }
    return out;
}

using sumas_linea::describe;
} // namespace

TEST_F(BalanceComprobacionDb, GroupedSumsAgreeWithOneStatementPerAccountAndWindowOnEveryBook)
{
    // Books: empty, one account with a few lines, one year, and three years;
    // windows: the trial balance's, a month alone (few entries of the book),
    // wide ones with gaps between them, without opening entries, and one
    // that ends before it starts.
    struct Libro {
        const char* nombre;
        std::function<void()> escribe;
    };
    const Libro libros[] = {
        {"vacio", [] {}},
        {"una cuenta", [this] {
             cuenta("1", "", "Unica", 1, 10);
             partida(1, QDate(2026, 1, 1), "PI", "1", {{"1", "100", "0"}});
             partida(2, QDate(2026, 3, 10), "PD", "2", {{"1", "5", "7"}, {"1 ", "0", "3"}});
             partida(3, QDate(2025, 12, 31), "PD", "3", {{"1", "-2", "0"}});
         }},
        {"un anio", [this] {
             LibroAleatorio libro(20261214);
             libro.primerAnio = libro.ultimoAnio = 2026;
             libro.escribe(con());
         }},
        {"tres anios", [this] {
             LibroAleatorio libro(20261215);
             libro.escribe(con());
         }},
        // Amounts of fifteen significant digits and negative ones, whose
        // totals pass fifteen digits.
        {"al limite", [this] {
             cuenta("1", "", "Activo", 1, 10);
             cuenta("2", "", "Pasivo", 1, 20);
             partida(1, QDate(2026, 1, 1), "PI", "1", {{"1", "799999999999999", "0"}, {"2", "0", "99999999999.9999"}});
             for (int i = 0; i < 12; ++i)
                 partida(2 + i, QDate(2024 + i % 3, 1 + i % 12, 28), "PD", "2",
                         {{"1", "9999999999999.99", "-0.0001"}, {"2 ", "-9999999999999.99", "12345678901.2345"},
                          {"1", "-0.01", "0"}});
         }},
    };
    using V = ModConta::VentanaFechas;
    const QVector<QVector<V>> conjuntos = {
        {{QDate(2026, 3, 1), QDate(2026, 3, 31)}, {QDate(2026, 1, 1), QDate(2026, 2, 28)}, {QDate(), QDate(2025, 12, 31)}},
        {{QDate(2026, 1, 1), QDate(2026, 1, 31)}, {QDate(2026, 1, 1), QDate(2025, 12, 31)}, {QDate(), QDate(2025, 12, 31)}},
        {{QDate(2026, 6, 1), QDate(2026, 6, 30), true}},
        {{QDate(2025, 1, 1), QDate(2025, 11, 30), true}, {QDate(2025, 12, 1), QDate(2025, 12, 31), true}},
        {{QDate(2026, 7, 1), QDate(2026, 12, 31)}, {QDate(2025, 3, 1), QDate(2025, 5, 31), true}, {QDate(), QDate(2024, 6, 30)}},
        {{QDate(), QDate(2027, 12, 31)}},
        {{QDate(2026, 5, 1), QDate(2026, 4, 1)}},
    };
    for (const Libro& l : libros) {
        con().ExecuteAction("DELETE FROM Transaccion");
        con().ExecuteAction("DELETE FROM Partida");
        con().ExecuteAction("DELETE FROM Catalogo");
        l.escribe();
        for (int i = 0; i < conjuntos.size(); ++i) {
            const ModConta::SumasPorCuenta programa = ModConta::SumaPorCuentaYVentana(con(), conjuntos[i]);
            EXPECT_EQ(programa.ventanas, conjuntos[i].size());
            EXPECT_EQ(describe(programa), sumasIngenuas(con(), conjuntos[i])) << l.nombre << ", ventanas " << i;
            // And the lines added one by one in the test, without the
            // engine's sum.
            EXPECT_EQ(describe(programa), sumas_linea::lineaPorLinea(con(), conjuntos[i]))
                << l.nombre << ", ventanas " << i;
            // Through the interruptible path, not stopped: the same sums.
            const auto conAvance = ModConta::SumaPorCuentaYVentana(con(), conjuntos[i], [] { return true; });
            ASSERT_TRUE(conAvance) << l.nombre << ", ventanas " << i;
            EXPECT_EQ(describe(*conAvance), describe(programa)) << l.nombre << ", ventanas " << i;
        }
    }
}
