/*
 * Seeds the demo municipality through the fixture's seedDemo and checks what it leaves: the
 * ledger's parameters, counts and rules for three seed dates, the demo users' logins, a rollback
 * when seeding fails, and the funds statement filled from the seeded book. The helpers m, moneyOf
 * and count turn literals and query results into comparable values. Month carries each date's
 * expected parameters. Node holds one chart account so the chart can be checked as a tree against
 * the opening lines.
 */
#include "DbFixture.h"

#include "platform/db/Recordset.h"
#include "shell/Alcaldia.h"
#include "shell/AppSettings.h"
#include "shell/DemoData.h"
#include "reports/rptIngresosGastos.h"

#include <QHash>
#include <QMap>

namespace {

// The parse result is dereferenced unchecked, so every literal passed here must be an amount
// Money::parse accepts.
Money m(const char* amount) { return *Money::parse(QLatin1String(amount)); }

// Reads the first column of the first row by its reported name; a query that returns no rows gives
// a default Money.
Money moneyOf(Connection& c, const QString& sql, const QVariantList& params = {})
{
    Recordset rs = c.Execute(sql, params);
    return rs.isEOF() ? Money() : rs.money(rs.fieldName(0));
}

// Used both for counts and for max values, which the ledger checks compare against parameter keys.
qint64 count(Connection& c, const QString& sql, const QVariantList& params = {})
{
    return c.scalar(sql, params).toLongLong();
}

// The expected state after seeding a given date. For 2026-03-15: keys and entries up to 8, entry
// number 5, four earlier-month entries besides the opening ones, and 70 closing rows, the same as
// the chart's account count asserted below.
struct Month {
    QDate base;
    int lastKey;          // SeqPartidaActual
    int lastNumber;       // NumPartidaActual
    QDate yearEnd;        // FechaCierreAnual
    int priorEntries;     // entries of an earlier month than the one in process, PI aside
    int closedRows;       // Cierre rows of the month before
};

// Names each parameter in the test output by its base date, for example 2026-03-15.
void PrintTo(const Month& c, std::ostream* os) { *os << c.base.toString(Qt::ISODate).toStdString(); }

// One Catalogo row: the parent code, empty at the top level, followed by the accumulated and
// monthly totals.
struct Node {
    QString parent;
    int level = 0, type = 0;
    bool operable = false;
    Money debit, credit, monthDebit, monthCredit;
};

} // namespace

class DemoDataDb : public DbTest {};
class DemoDataMonthDb : public DbTest, public ::testing::WithParamInterface<Month> {};

// The seed keeps the rules the start-up checks, the transfers and the
// closings rely on, in a month with a closed month before it and in January.
TEST_P(DemoDataMonthDb, KeepsTheLedgerConsistent)
{
    // The seed is laid out for the month that holds k.base, which the expectations below derive
    // from.
    const Month& k = GetParam();
    seedDemo(k.base, true);
    Connection& c = con();
    // For 2024-02-29 this gives 2024-02-01 and, one day before 2024-03-01, 2024-02-29, so the
    // leap-day case is covered.
    const QDate first(k.base.year(), k.base.month(), 1), last = first.addMonths(1).addDays(-1);

    Recordset p = c.Execute(QStringLiteral("SELECT * FROM ParametroCont"));
    ASSERT_EQ(p.RecordCount(), 1);
    EXPECT_EQ(p.date("MesActivoInicio"), first);
    EXPECT_EQ(p.date("MesActivoFin"), last);
    EXPECT_EQ(p.date("FechaCierreAnual"), k.yearEnd);
    EXPECT_EQ(p.integer("SeqPartidaActual"), k.lastKey);
    EXPECT_EQ(p.integer("NumPartidaActual"), k.lastNumber);
    // Max key equal to the row count means the keys run 1..n with no gap, since they are distinct.
    EXPECT_EQ(count(c, "SELECT max(PartSequencial) FROM Partida"), k.lastKey);
    EXPECT_EQ(count(c, "SELECT count(*) FROM Partida"), k.lastKey);
    EXPECT_EQ(count(c, "SELECT coalesce(max(NumPartida), 0) FROM Partida"), k.lastNumber);
    // Opening entries (PI) are dated earlier by nature, so they are left out of the earlier-month
    // count.
    EXPECT_EQ(count(c, "SELECT count(*) FROM Partida WHERE FechaPartida < ? AND TipoDocumento <> ?", {first, "PI"}),
              k.priorEntries);
    // Every closing row must belong to the month just before; for January both counts are zero.
    EXPECT_EQ(count(c, "SELECT count(*) FROM Cierre WHERE MesCerrado = ?", {first.addMonths(-1)}), k.closedRows);
    EXPECT_EQ(count(c, "SELECT count(*) FROM Cierre"), k.closedRows);

    // Each query counts rows that break one rule; all must be zero.
    const struct { const char* rule; const char* sql; QVariantList params; } breaches[] = {
        {"unbalanced entry",
         "SELECT count(*) FROM (SELECT PartSequencial FROM Transaccion GROUP BY PartSequencial "
         "HAVING SUM(Debito - Credito) <> 0) x", {}},
        {"entry without lines",
         "SELECT count(*) FROM Partida WHERE PartSequencial NOT IN (SELECT PartSequencial FROM Transaccion)", {}},
        {"posted entry", "SELECT count(*) FROM Partida WHERE Posteada <> 0", {}},
        {"line on a missing or non-operable account",
         "SELECT count(*) FROM Transaccion t LEFT JOIN Catalogo a ON a.CtaContable = t.CtaContable "
         "WHERE a.CtaContable IS NULL OR a.Operable <> 1", {}},
        {"repeated typed document",
         "SELECT count(*) FROM (SELECT TipoDocumento, NumDocumento FROM Partida "
         "GROUP BY TipoDocumento, NumDocumento HAVING count(*) > 1) x", {}},
        {"parameter naming a missing account",
         "SELECT count(*) FROM ParametroCont WHERE CtaContableCaja NOT IN (SELECT CtaContable FROM Catalogo) "
         "OR CtaResultadoPeriodo NOT IN (SELECT CtaContable FROM Catalogo) "
         "OR CtaResultadoNeto NOT IN (SELECT CtaContable FROM Catalogo)", {}},
        {"payment bank account missing",
         "SELECT count(*) FROM MovPresEgEnc WHERE CtaBanco NOT IN (SELECT CtaContable FROM Catalogo)", {}},
        {"expense code unmapped",
         "SELECT count(*) FROM MovPresEgDet d LEFT JOIN CatalogoEgreso e ON e.CtaEgreso = d.CtaEgreso "
         "WHERE e.CtaContable IS NULL OR e.CtaContable NOT IN (SELECT CtaContable FROM Catalogo)", {}},
        {"income code unmapped",
         "SELECT count(*) FROM ReciboDet d LEFT JOIN CuentaIngreso i ON i.CtaIngreso = d.CtaIngreso "
         "WHERE i.CtaContable IS NULL OR i.CtaContable NOT IN (SELECT CtaContable FROM Catalogo) "
         "OR d.CtaIngreso NOT IN (SELECT CtaIngreso FROM CuentaIngreso_A)", {}},
        {"surcharge or interest code unmapped",
         "SELECT count(*) FROM SystemParam WHERE CtaIngresoRecargoImp NOT IN (SELECT CtaIngreso FROM CuentaIngreso) "
         "OR CtaIngresoRecargoServ NOT IN (SELECT CtaIngreso FROM CuentaIngreso) "
         "OR CtaIngresoIntImp NOT IN (SELECT CtaIngreso FROM CuentaIngreso) "
         "OR CtaIngresoIntServ NOT IN (SELECT CtaIngreso FROM CuentaIngreso)", {}},
        {"receipt bank number unknown",
         "SELECT count(*) FROM Recibo WHERE CtaBanco <> '' AND CtaBanco NOT IN "
         "(SELECT CtaBanco FROM Catalogo WHERE CtaBanco IS NOT NULL)", {}},
        {"pending receipt outside the month",
         "SELECT count(*) FROM Recibo WHERE FechaRecibo NOT BETWEEN ? AND ?", {first, last}},
        {"pending payment outside the month",
         "SELECT count(*) FROM MovPresEgEnc WHERE FechaMovPresEg NOT BETWEEN ? AND ?", {first, last}},
        {"already sent", "SELECT (SELECT count(*) FROM Recibo WHERE SentToCont <> 0) + "
                         "(SELECT count(*) FROM MovPresEgEnc WHERE SentToCont <> 0)", {}},
        {"petty-cash detail of another count",
         "SELECT (SELECT count(*) FROM CCH_Billetes WHERE IdGeneralesB NOT IN (SELECT IdGenerales FROM CCH_Generales)) + "
         "(SELECT count(*) FROM CCH_Gastos WHERE IdGeneralesCH NOT IN (SELECT IdGenerales FROM CCH_Generales))", {}},
        {"petty-cash count outside the month",
         "SELECT count(*) FROM CCH_Generales WHERE Fecha NOT BETWEEN ? AND ?", {first, last}},
        {"prior-year name on a current code",
         "SELECT count(*) FROM Proyectos WHERE CtaEgreso IN (SELECT CtaContable FROM Catalogo)", {}},
    };
    // Each breach is reported under its rule name, so one failing rule does not hide the others.
    for (const auto& b : breaches)
        EXPECT_EQ(count(c, b.sql, b.params), 0) << b.rule;
    EXPECT_EQ(moneyOf(c, QStringLiteral("SELECT sum(Valor) FROM CCH_Gastos")), m("750.00"));

    // The chart as a tree: levels, inherited types, no operable parent, and
    // totals equal to the opening lines carried up to every ancestor.
    QMap<QString, Node> chart;
    // Keyed by account code so parents can be looked up while walking the tree.
    Recordset a = c.Execute(QStringLiteral("SELECT * FROM Catalogo"));
    for (; !a.isEOF(); a.MoveNext())
        chart.insert(a.text("CtaContable"),
                     {a.text("CtaMayor"), int(a.integer("NivelCuenta")), int(a.integer("TipoCta")),
                      a.integer("Operable") == 1, a.money("DebitoAcumulado"), a.money("CreditoAcumulado"),
                      a.money("DebitoMensual"), a.money("CreditoMensual")});
    ASSERT_EQ(chart.size(), 70);

    QHash<QString, std::pair<Money, Money>> expected;
    // Only opening-entry lines count toward the accumulated totals checked below; there are 14 of
    // them.
    Recordset pi = c.Execute(QStringLiteral("SELECT t.CtaContable, t.Debito, t.Credito FROM Transaccion t "
                                            "JOIN Partida p ON p.PartSequencial = t.PartSequencial "
                                            "WHERE p.TipoDocumento = ?"), {"PI"});
    ASSERT_EQ(pi.RecordCount(), 14);
    // Each line's amounts are added to its account, then to its parent and on up; the walk stops
    // at an empty parent, which a code missing from the chart also yields through QMap::value's
    // default Node.
    for (; !pi.isEOF(); pi.MoveNext())
        for (QString code = pi.text("CtaContable"); !code.isEmpty(); code = chart.value(code).parent) {
            expected[code].first += pi.money("Debito");
            expected[code].second += pi.money("Credito");
        }
    for (auto it = chart.cbegin(); it != chart.cend(); ++it) {
        const QString& code = it.key();
        const Node& n = it.value();
        // Top-level accounts sit at level 1 with a type of ten times their code, so code "2" has
        // type 20.
        if (n.parent.isEmpty()) {
            EXPECT_EQ(n.level, 1) << code.toStdString();
            EXPECT_EQ(n.type, code.toInt() * 10) << code.toStdString();
        } else {
            // A dangling parent stops the test here, because the lookup just below would otherwise
            // read an inserted default.
            ASSERT_TRUE(chart.contains(n.parent)) << code.toStdString();
            const Node& up = chart[n.parent];
            EXPECT_EQ(n.level, up.level + 1) << code.toStdString();
            EXPECT_EQ(n.type, up.type) << code.toStdString();
            EXPECT_FALSE(up.operable) << n.parent.toStdString();
        }
        // An account is a leaf when no other account names it as parent; only leaves may be
        // operable, and every leaf must be.
        const bool leaf = std::none_of(chart.cbegin(), chart.cend(), [&](const Node& o) { return o.parent == code; });
        EXPECT_EQ(n.operable, leaf) << code.toStdString();
        EXPECT_EQ(n.debit, expected.value(code).first) << code.toStdString();
        EXPECT_EQ(n.credit, expected.value(code).second) << code.toStdString();
        // Monthly movement starts at zero for every account in the seeded state.
        EXPECT_TRUE(n.monthDebit.isZero() && n.monthCredit.isZero()) << code.toStdString();
    }
    // Spot values of the carried-up totals: a top account holds its whole subtree, e.g. "1"
    // gathers 728000 in debits.
    const struct { const char* code; const char* debit; const char* credit; } totals[] = {
        {"1", "728000", "0"}, {"111", "280000", "0"}, {"111002", "250000", "0"}, {"12100101", "400000", "0"},
        {"1-1", "20000", "0"}, {"2", "0", "363000"}, {"2-11", "0", "3000"}, {"3", "0", "365000"},
        {"32", "0", "40000"}, {"4", "0", "0"},
    };
    for (const auto& t : totals) {
        EXPECT_EQ(chart.value(QLatin1String(t.code)).debit, m(t.debit)) << t.code;
        EXPECT_EQ(chart.value(QLatin1String(t.code)).credit, m(t.credit)) << t.code;
    }
    // Only the dates whose previous month is closed have closing rows to check.
    if (k.closedRows) {
        // The closing balance of account 1 matches its opening debit total of 728000.
        EXPECT_EQ(moneyOf(c, QStringLiteral("SELECT SaldoDebe FROM Cierre WHERE CtaContable = ?"), {"1"}), m("728000"));
        // The closed month's movement, carried up to every ancestor.
        const struct { const char* code; const char* debit; const char* credit; } moved[] = {
            {"1", "4000", "12500"}, {"11100101", "4000", "0"}, {"1-1", "0", "1000"}, {"2", "11000", "0"},
            {"4", "0", "4000"}, {"5", "1500", "0"}, {"3", "0", "0"},
        };
        for (const auto& t : moved) {
            // The column name is filled into %1 so one query text serves both sides.
            const QString sql = QStringLiteral("SELECT %1 FROM Cierre WHERE CtaContable = ?");
            EXPECT_EQ(moneyOf(c, sql.arg("Debito"), {t.code}), m(t.debit)) << t.code;
            EXPECT_EQ(moneyOf(c, sql.arg("Credito"), {t.code}), m(t.credit)) << t.code;
        }
    }
}

// A mid-year month, January (year end in the prior year, no numbered entries, nothing closed) and
// a leap-year February.
INSTANTIATE_TEST_SUITE_P(DemoData, DemoDataMonthDb,
                         ::testing::Values(Month{QDate(2026, 3, 15), 8, 5, QDate(2026, 12, 31), 4, 70},
                                           Month{QDate(2026, 1, 31), 4, 0, QDate(2025, 12, 31), 0, 0},
                                           Month{QDate(2024, 2, 29), 8, 5, QDate(2024, 12, 31), 4, 70}));

// The login finds the demo users with the password of the settings as the
// scrambler stores it; the inactive one is refused.
TEST_F(DemoDataDb, UsersLogInWithTheConfiguredPassword)
{
    // The password comes from the settings key or the named environment variable; an empty one
    // would make the check meaningless.
    const QString password = AppSettings::value(QStringLiteral("demo/clave"), "VELKO_DEMO_PASSWORD");
    ASSERT_FALSE(password.isEmpty());
    seedDemo(QDate(2026, 3, 15));
    // Mode 0 scrambles and -1 reverses it; the round trip below confirms the stored form decodes
    // back to the password.
    const QString scrambled = Alcaldia::Encrypt(password, AppSettings::scramblerKey(), 0);
    ASSERT_NE(scrambled, password);
    EXPECT_EQ(Alcaldia::Encrypt(scrambled, AppSettings::scramblerKey(), -1), password);

    // A level of -1 marks a user the login query must not find.
    const struct { QString user; int level; } cases[] = {
        {DemoData::demoUser(), 0}, {"CONTA", 1}, {"AUXILIAR", 2}, {"CONSULTA", 3}, {"INACTIVO", -1},
    };
    for (const auto& u : cases) {
        // Matching needs the scrambled password, state 0 and a CG module row, as the login does.
        Recordset rs = con().Execute(QStringLiteral(
            "SELECT m.UMLevel FROM Usuario u JOIN UsuarioModulo m ON m.UsuarioCod = u.UsuarioCod "
            "WHERE u.UsuarioCod = ? AND u.UsuarioPass = ? AND u.UsuarioEstado = 0 AND m.ModuloCod = ?"),
            {u.user, scrambled, "CG"});
        if (u.level < 0) {
            EXPECT_TRUE(rs.isEOF()) << u.user.toStdString();
        } else {
            ASSERT_EQ(rs.RecordCount(), 1) << u.user.toStdString();
            EXPECT_EQ(rs.integer("UMLevel"), u.level) << u.user.toStdString();
        }
    }
    // The inactive user's row does exist, so its refusal comes from the query's other conditions,
    // not from a missing user.
    EXPECT_EQ(count(con(), "SELECT count(*) FROM Usuario WHERE UsuarioCod = ?", {"INACTIVO"}), 1);
}

// A seed that fails part-way leaves the database as it found it, so the next
// start seeds again instead of running on half a municipality.
TEST_F(DemoDataDb, FailedSeedLeavesNothingBehind)
{
    // A user the seed also creates, so seeding hits a duplicate part-way and must throw.
    con().ExecuteAction(QStringLiteral("INSERT INTO Usuario (UsuarioCod, UsuarioPass, UsuarioEstado) VALUES (?, ?, ?)"),
                        {"CONSULTA", "x", 0});
    EXPECT_THROW(seedDemo(QDate(2026, 3, 15)), DbError);
    // After the failure no transaction stays open and no parameters, seeded tables or extra users
    // remain.
    EXPECT_FALSE(con().inTransaction());
    EXPECT_FALSE(DemoData::hasParameters(con()));
    for (const char* table : {"Partida", "Catalogo", "Recibo", "CCH_Generales", "Parametro"})   // fixed names
        EXPECT_EQ(count(con(), QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0)
            << table;
    // Only the user inserted before the seed is left.
    EXPECT_EQ(count(con(), "SELECT count(*) FROM Usuario"), 1);
}

// A newcomer's first look: the demo book fills the sources-and-uses-of-funds
// statement of the month in process (running totals), of the closed month
// before it (its snapshot) and of its one fund.
TEST_F(DemoDataDb, FillsTheFundsStatementInEveryForm)
{
    seedDemo(QDate(2026, 3, 15), true);
    // The same period label goes to every form.
    const QString periodo = QStringLiteral("Período: 1-Enero-2026 al 28-Febrero-2026");
    // The whole statement for the month of mes, from its first to its last day; enProceso selects
    // running totals or the closed snapshot.
    auto todos = [&](const QDate& mes, bool enProceso) {
        rptIngresosGastos r;
        r.SetupData(periodo, mes, mes.addMonths(1).addDays(-1), enProceso);
        return r.layOut();
    };
    // Fund "01" over February, read as a closed month.
    auto fondo = [&](const QDate& mes) {
        rptIngresosGastos r;
        r.SetupDataFondo(periodo, QStringLiteral("01"), mes, mes.addMonths(1).addDays(-1), false);
        return r.layOut();
    };
    const struct { const char* forma; PrintedDocument doc; const char* izquierda; const char* derecha; } casos[] = {
        {"month in process", todos(QDate(2026, 3, 1), true), "28,000.00", "3,000.00"},
        {"closed month", todos(QDate(2026, 2, 1), false), "28,500.00", "6,000.00"},
        // Lines sit on the fund's leaf accounts: the totals add what they list.
        {"fund 01", fondo(QDate(2026, 2, 1)), "27,000.00", "2,000.00"},
    };
    for (const auto& c : casos) {
        // Each form must list at least three Texto2 lines, some Texto4 text and exactly one value
        // in each total label.
        EXPECT_GE(c.doc.texts("Texto2").size(), 3) << c.forma;
        EXPECT_FALSE(c.doc.texts("Texto4").join(QString()).isEmpty()) << c.forma;
        EXPECT_EQ(c.doc.texts("lblTotalTes"), QStringList{c.izquierda}) << c.forma;
        EXPECT_EQ(c.doc.texts("lblTotalIng"), QStringList{c.derecha}) << c.forma;
    }
}
