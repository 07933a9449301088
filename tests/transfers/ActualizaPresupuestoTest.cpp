// The budget catalogues follow the ledger's movement of the budget month.
#include "DbFixture.h"

#include "platform/db/Recordset.h"
#include "transfers/ActualizaPresupuesto.h"

#include <functional>

namespace {
// Parses a literal into Money and dereferences the result at once, so every literal passed to m or
// v in this file must parse; "0" and "-1.00" are among them.
Money m(const char* t) { return *Money::parse(QLatin1String(t)); }
QVariant v(const char* t) { return QVariant::fromValue(m(t)); }
// The first day of March 2026 is the start of the active ledger month and, in most cases, the
// budget month as well.
const QDate kMarzo(2026, 3, 1);
} // namespace

// arma rebuilds the catalogues and the ledger for each case, and ingReal and egresoMes read the
// results back in the form the expected values use.
class ActualizaPresupuestoDb : public DbTest {
protected:
    // The ledger in March 2026 with the budget month given; an income tree
    // 1 > 111 > 111001 > 11100101 (linked to 41100101) beside an unlinked 12,
    // and an expense tree E > E1 > E11 (linked to 51200101). Ledger lines of
    // March: on 41100101 credits 1,000.00 and debits 200.00; on 51200101
    // debits 300.00 and credits 50.00; besides, lines that must not count:
    // a longer code that begins with the same digits, and February.
    void arma(const QVariant& mesPresupuesto)
    {
        // Each case starts from empty tables, so rows added by an earlier case's change, such as
        // an extra code or a snapshot row, do not carry into the next case.
        for (const char* t : {"CatalogoIngreso", "CatalogoEgreso", "Transaccion", "Partida", "Cierre", "ParametroCont"})
            con().ExecuteAction(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The ledger month always runs from March 1 to 31; only MesActivoInicioPres moves, so a
        // case passing February or April tests a budget month that differs from the ledger's.
        con().ExecuteAction("insert into ParametroCont (MesActivoInicio, MesActivoFin, MesActivoInicioPres, SeqPartidaActual) "
                            "values (?, ?, ?, 9)",
                            {kMarzo, QDate(2026, 3, 31), mesPresupuesto});
        // With no link and no parent, this root has no movement of its own and only receives what
        // its descendants pass up.
        ingreso("1", nullptr, nullptr);
        ingreso("111", nullptr, "1");
        ingreso("111001", nullptr, "111");
        ingreso("11100101", "41100101", "111001");
        // This code is linked to an empty string rather than null; the results treat it as
        // unlinked, and its seeded 99.00 is reset to 0.00.
        ingreso("12", "", "1");
        // The fourth argument is Disponible, from which DisponibleMes is rebuilt; for E, 9000.00
        // less the 250.00 executed below gives 8,750.00.
        egreso("E", nullptr, nullptr, "9000.00");
        egreso("E1", nullptr, "E", "5000.00");
        egreso("E11", "51200101", "E1", "1000.00");
        // This entry credits 41100101 with 1,000.00; the 200.00 debit in entry 2 leaves a March
        // net of 800.00 for the income code linked to it.
        partida(1, QDate(2026, 3, 5), {{"41100101", "0", "1000.00"}, {"11100101", "1000.00", "0"}});
        // Entry 2 also carries 411001019, which begins with 41100101 but is a different account,
        // and a line on 11100101, the budget code itself rather than its linked account; neither
        // changes the March figures.
        partida(2, QDate(2026, 3, 20), {{"41100101", "200.00", "0"}, {"51200101", "300.00", "50.00"},
                                        {"411001019", "0", "5000.00"}, {"11100101", "0", "250.00"}});
        // These February lines would add 777.00 to both linked accounts if the month were not
        // checked.
        partida(3, QDate(2026, 2, 27), {{"41100101", "0", "777.00"}, {"51200101", "777.00", "0"}});
    }
    // Every income code is seeded with IngReal 99.00, so a row the update never touches keeps
    // 99.00, while a row it resets shows 0.00.
    void ingreso(const char* codigo, const char* cuenta, const char* mayor)
    {
        con().ExecuteAction("insert into CatalogoIngreso (CtaIngreso, CtaContable, CtaIngresoMayor, IngReal) values (?, ?, ?, ?)",
                            {QLatin1String(codigo), cuenta ? QVariant(QLatin1String(cuenta)) : QVariant(),
                             mayor ? QVariant(QLatin1String(mayor)) : QVariant(), v("99.00")});
    }
    // The month columns are seeded at 5.00/6.00/7.00 and Ejecutado at 123.00, so an expense row
    // left untouched reads 5.00/6.00/7.00.
    void egreso(const char* codigo, const char* cuenta, const char* mayor, const char* disponible)
    {
        con().ExecuteAction("insert into CatalogoEgreso (CtaEgreso, CtaContable, CtaEgresoMayor, Disponible, Ejecutado, "
                            "DisponibleMes, EjecutadoMes, ComprometidoMes) values (?, ?, ?, ?, ?, ?, ?, ?)",
                            {QLatin1String(codigo), cuenta ? QVariant(QLatin1String(cuenta)) : QVariant(),
                             mayor ? QVariant(QLatin1String(mayor)) : QVariant(), v(disponible), v("123.00"),
                             v("5.00"), v("6.00"), v("7.00")});
    }
    struct L { const char* cuenta; const char* debito; const char* credito; };
    // Writes one entry whose key serves as both the sequence and the document number, then one
    // Transaccion line per element; nothing checks the balance, so an entry may be one-sided.
    void partida(int llave, const QDate& fecha, std::initializer_list<L> lineas)
    {
        con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) values (?, 'PD', ?, ?)",
                            {llave, QString::number(llave), fecha});
        for (const L& l : lineas)
            con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, ?, ?, ?)",
                                {llave, QLatin1String(l.cuenta), v(l.debito), v(l.credito)});
    }
    Money ingReal(const char* codigo)
    {
        return con().Execute("select IngReal from CatalogoIngreso where CtaIngreso = ?", {QLatin1String(codigo)}).money("IngReal");
    }
    // DisponibleMes / EjecutadoMes / ComprometidoMes
    QString egresoMes(const char* codigo)
    {
        // Joins the three month columns with slashes, each in formatted form with thousands
        // separators, e.g. "4,750.00/250.00/0.00".
        const Recordset rs = con().Execute("select DisponibleMes, EjecutadoMes, ComprometidoMes from CatalogoEgreso "
                                           "where CtaEgreso = ?",
                                           {QLatin1String(codigo)});
        return QStringLiteral("%1/%2/%3").arg(rs.money("DisponibleMes").format(), rs.money("EjecutadoMes").format(),
                                              rs.money("ComprometidoMes").format());
    }
};

TEST_F(ActualizaPresupuestoDb, TheMonthsMovementGoesToTheLinkedCodesAndUpTheirTrees)
{
    struct Case {
        const char* caso;
        QVariant mesPresupuesto;
        std::function<void()> cambia;
        QList<QPair<const char*, const char*>> ingresos;   // code, IngReal
        QList<QPair<const char*, const char*>> egresos;    // code, DisponibleMes/EjecutadoMes/ComprometidoMes
    };
    // In the first case E11 executes debits 300.00 less credits 50.00, or 250.00, leaving 1,000.00
    // − 250.00 = 750.00 available; each parent takes the same 250.00 against its own Disponible.
    const Case cases[] = {
        {"both modules in March", kMarzo, [] {},
         {{"11100101", "800.00"}, {"111001", "800.00"}, {"111", "800.00"}, {"1", "800.00"}, {"12", "0.00"}},
         {{"E11", "750.00/250.00/0.00"}, {"E1", "4,750.00/250.00/0.00"}, {"E", "8,750.00/250.00/0.00"}}},
        {"the ledger has closed the budget month: the closing snapshot counts", QDate(2026, 2, 1),
         [this] {
             // Only the February snapshot counts: credits 600.00 less debits 100.00 give 500.00
             // for the income tree, and the January row of 9,999.00 falls outside the budget
             // month.
             con().ExecuteAction("insert into Cierre (CtaContable, MesCerrado, Debito, Credito) values (?, ?, ?, ?)",
                                   {"41100101", QDate(2026, 2, 1), v("100.00"), v("600.00")});
             // The null credit counts as zero, so 400.00 is executed and E11 has 1,000.00 − 400.00
             // = 600.00 available.
             con().ExecuteAction("insert into Cierre (CtaContable, MesCerrado, Debito, Credito) values (?, ?, ?, NULL)",
                                   {"51200101", QDate(2026, 2, 1), v("400.00")});
             con().ExecuteAction("insert into Cierre (CtaContable, MesCerrado, Debito, Credito) values (?, ?, ?, ?)",
                                   {"41100101", QDate(2026, 1, 1), v("0"), v("9999.00")});
             // A linked code whose account has no snapshot row gets nothing.
             ingreso("11100102", "41100102", "111001");
         },
         {{"11100101", "500.00"}, {"11100102", "0.00"}, {"111001", "500.00"}, {"1", "500.00"}},
         {{"E11", "600.00/400.00/0.00"}, {"E1", "4,600.00/400.00/0.00"}, {"E", "8,600.00/400.00/0.00"}}},
        {"the budget month is later: only the reset", QDate(2026, 4, 1), [] {},
         {{"11100101", "0.00"}, {"111001", "0.00"}, {"1", "0.00"}},
         {{"E11", "1,000.00/0.00/0.00"}, {"E1", "5,000.00/0.00/0.00"}, {"E", "9,000.00/0.00/0.00"}}},
        {"two codes linked to one account", kMarzo,
         [this] {
             // The trailing spaces still match 41100101, so both codes get 800.00 and their parent
             // gets 1,600.00; E12 has 2,000.00 − 250.00 = 1,750.00, and E1 has 5,000.00 − 500.00 =
             // 4,500.00.
             ingreso("11100109", "41100101  ", "111001");
             egreso("E12", "51200101", "E1", "2000.00");
         },
         {{"11100101", "800.00"}, {"11100109", "800.00"}, {"111001", "1,600.00"}, {"1", "1,600.00"}},
         {{"E11", "750.00/250.00/0.00"}, {"E12", "1,750.00/250.00/0.00"}, {"E1", "4,500.00/500.00/0.00"},
          {"E", "8,500.00/500.00/0.00"}}},
        {"an expense account with more credits than debits", kMarzo,
         [this] { partida(4, QDate(2026, 3, 25), {{"51200101", "0", "500.00"}}); },
         {{"11100101", "800.00"}},
         {{"E11", "1,250.00/-250.00/0.00"}, {"E1", "5,250.00/-250.00/0.00"}, {"E", "9,250.00/-250.00/0.00"}}},
        {"a linked account without lines in the month", kMarzo,
         [this] {
             // Both links now point at accounts with no March lines, so the codes end with only
             // the reset: 0.00 income, and the full Disponible with nothing executed.
             con().ExecuteAction("update CatalogoIngreso set CtaContable = '41100199' where CtaIngreso = '11100101'");
             con().ExecuteAction("update CatalogoEgreso set CtaContable = '51200199' where CtaEgreso = 'E11'");
         },
         {{"11100101", "0.00"}, {"1", "0.00"}},
         {{"E11", "1,000.00/0.00/0.00"}, {"E", "9,000.00/0.00/0.00"}}},
    };
    for (const Case& k : cases) {
        arma(k.mesPresupuesto);
        k.cambia();
        // Messages raised during setup are dropped, so only those from the two updates are
        // checked.
        boxes.clear();
        ModConta::ActualizaIngresosPresupuesto();
        ModConta::ActualizaEgresosPresupuesto();
        EXPECT_TRUE(boxes.shown().isEmpty()) << k.caso << ": " << boxes.texts().join("|").toStdString();
        for (const auto& [codigo, esperado] : k.ingresos)
            EXPECT_EQ(ingReal(codigo).format(), QLatin1String(esperado)) << k.caso << " " << codigo;
        // In the case with extra credits, E11 executes 300.00 − 550.00 = −250.00 and its
        // availability rises to 1,250.00; a negative execution is kept as it is.
        for (const auto& [codigo, esperado] : k.egresos)
            EXPECT_EQ(egresoMes(codigo), QLatin1String(esperado)) << k.caso << " " << codigo;
        // Each update must leave no transaction open.
        EXPECT_FALSE(con().inTransaction());
    }
}

TEST_F(ActualizaPresupuestoDb, BrokenTreesAndMissingSetupAreReported)
{
    struct Case {
        const char* caso;
        std::function<void(Connection&)> cambia;
        QStringList mensajes;
        QList<QPair<const char*, const char*>> ingresos;
        QList<QPair<const char*, const char*>> egresos;
    };
    // With no parameter row, both updates stop before writing anything, each showing the same
    // message, so the seeded values remain.
    const Case cases[] = {
        {"no parameter row", [](Connection& c) { c.ExecuteAction("delete from ParametroCont"); },
         {"Parametros contables no definidos..!", "Parametros contables no definidos..!"},
         {{"11100101", "99.00"}, {"12", "99.00"}}, {{"E11", "5.00/6.00/7.00"}}},
        {"nothing linked", [](Connection& c) {
             // A blank code and a null both count as unlinked, and each update then reports that
             // nothing is linked.
             c.ExecuteAction("update CatalogoIngreso set CtaContable = '  '");
             c.ExecuteAction("update CatalogoEgreso set CtaContable = NULL");
         },
         {"No se encontro ninguna cuenta presupuestaria enlazada..!",
          "No se encontro ninguna cuenta presupuestaria de egresos, enlazada..!"},
         {{"11100101", "99.00"}}, {{"E11", "5.00/6.00/7.00"}}},
        {"a parent that does not exist", [](Connection& c) {
             // A missing parent is reported but does not undo earlier writes: 11100101 and 111001
             // keep 800.00 while 111 and 1 stay at the reset 0.00, and E1 keeps its reset
             // 5,000.00/0.00.
             c.ExecuteAction("update CatalogoIngreso set CtaIngresoMayor = '119' where CtaIngreso = '111001'");
             c.ExecuteAction("update CatalogoEgreso set CtaEgresoMayor = 'E9' where CtaEgreso = 'E11'");
         },
         {"Error al actualizar cuenta: 119", "Error al actualizar mayor de: E9"},
         {{"11100101", "800.00"}, {"111001", "800.00"}, {"111", "0.00"}, {"1", "0.00"}},
         {{"E11", "750.00/250.00/0.00"}, {"E1", "5,000.00/0.00/0.00"}}},
        {"a tree that loops", [](Connection& c) {
             // With 111 pointing back to 111001, 111001 and 111 each get 800.00 once before the
             // message names 111001, and 1 stays at 0.00; on the expense side E11 is counted
             // twice, 1,000.00 − 2 × 250.00 = 500.00, before the message names E1.
             c.ExecuteAction("update CatalogoIngreso set CtaIngresoMayor = '111001' where CtaIngreso = '111'");
             c.ExecuteAction("update CatalogoEgreso set CtaEgresoMayor = 'E11' where CtaEgreso = 'E'");
         },
         {"Error al actualizar cuenta: 111001", "Error al actualizar mayor de: E1"},
         {{"11100101", "800.00"}, {"111001", "800.00"}, {"111", "800.00"}, {"1", "0.00"}},
         {{"E11", "500.00/500.00/0.00"}, {"E1", "4,750.00/250.00/0.00"}, {"E", "8,750.00/250.00/0.00"}}},
        // Last, as it takes a table away.
        {"a database error rolls everything back", [](Connection& c) { c.ExecuteAction("drop table Transaccion"); },
         {}, {{"11100101", "99.00"}, {"12", "99.00"}}, {{"E11", "5.00/6.00/7.00"}}},
    };
    // arma deletes rows but does not recreate a dropped table, so the case that drops Transaccion
    // must stay last.
    for (const Case& k : cases) {
        arma(kMarzo);
        k.cambia(con());
        boxes.clear();
        ModConta::ActualizaIngresosPresupuesto();
        ModConta::ActualizaEgresosPresupuesto();
        if (k.mensajes.isEmpty()) {
            // For a database failure the text is not fixed; the check is only that each update
            // showed one message and the first is not empty, while the untouched values show the
            // work was rolled back.
            ASSERT_EQ(boxes.shown().size(), 2) << k.caso;
            EXPECT_FALSE(boxes.texts()[0].isEmpty()) << k.caso;
        } else {
            EXPECT_EQ(boxes.texts(), k.mensajes) << k.caso;
        }
        for (const auto& [codigo, esperado] : k.ingresos)
            EXPECT_EQ(ingReal(codigo).format(), QLatin1String(esperado)) << k.caso << " " << codigo;
        for (const auto& [codigo, esperado] : k.egresos)
            EXPECT_EQ(egresoMes(codigo), QLatin1String(esperado)) << k.caso << " " << codigo;
        EXPECT_FALSE(con().inTransaction()) << k.caso;
    }
}

TEST_F(ActualizaPresupuestoDb, AnAmountAddedUpATreeOnItsOwn)
{
    arma(kMarzo);
    // The padding around the code is ignored, and 10.50 goes onto 111001 and each of its ancestors
    // (99.00 + 10.50 = 109.50), while its child 11100101 keeps 99.00.
    ModConta::AcumulaIngresoMayor(" 111001 ", m("10.50"));
    EXPECT_EQ(ingReal("111001"), m("109.50"));
    EXPECT_EQ(ingReal("111"), m("109.50"));
    EXPECT_EQ(ingReal("1"), m("109.50"));
    EXPECT_EQ(ingReal("11100101"), m("99.00"));
    // The amounts are added to DisponibleMes and EjecutadoMes of E1 and its ancestor E: 5.00 −
    // 1.00 = 4.00 and 6.00 + 2.00 = 8.00; ComprometidoMes stays at 7.00, and the child E11 is
    // untouched.
    ModConta::AcumulaEgresoMayor("E1", m("-1.00"), m("2.00"));
    EXPECT_EQ(egresoMes("E1"), "4.00/8.00/7.00");
    EXPECT_EQ(egresoMes("E"), "4.00/8.00/7.00");
    EXPECT_EQ(egresoMes("E11"), "5.00/6.00/7.00");
    EXPECT_TRUE(boxes.shown().isEmpty());
}
