/*
 * Exercises the database layer on whichever engine the fixture runs, SQLite or PostgreSQL, with
 * isPostgres() choosing engine-specific statements, checks and skips. Most tests write rows
 * through the fixture's connection con() with plain statements, then check what Recordset,
 * runInTransaction, PreparedStatement and Schema give back: exact money sums, portable SQL, typed
 * dates, batch writes, migrations, Spanish error texts and busy-database time-outs. For the busy
 * cases, retieneDocumentos turns a second Connection into another workstation holding a write on
 * Documento. Each test that uses it follows the same order: hold, try and time the write, then
 * roll the holder back so the table is free again.
 */
#include "DbFixture.h"

#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/Schema.h"

#include <QElapsedTimer>
#include <QSqlRecord>

class DbLayerDb : public DbTest {};

namespace {
// Writes count rows in one statement: the recursive WITH counts i from 1 to count, so each row
// gets PartSequencial i, account 'X', the given debit and a zero credit. The amount string must
// parse, since the parsed Money is dereferenced unchecked, and the CAST to NUMERIC(19,4) keeps the
// bound value a decimal on both engines.
void insertLines(Connection& c, int count, const char* amount)
{
    c.ExecuteAction(QStringLiteral(
        "INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "SELECT i, 'X', CAST(? AS NUMERIC(19,4)), 0 FROM n"),
        {count, QVariant::fromValue(*Money::parse(QString::fromLatin1(amount)))});
}
} // namespace

// Calling insertLines twice leaves PartSequencial values 1 to 500,000 each used by two lines, one
// at 123,456,789.37 and one at 0.10, so the delete below can pick out exactly one line.
TEST_F(DbLayerDb, MoneySumIsExactOverAMillionLines)
{
    // Writing and summing a million lines takes seconds; on a loaded
    // machine far more.
    const PlazoDeSentencias holgura(con(), kPlazoParaVolumen);
    // Both batches go in one transaction, so the million rows are written and committed together.
    con().BeginTrans();
    insertLines(con(), 500000, "123456789.37");
    insertLines(con(), 500000, "0.10");
    con().CommitTrans();
    // 500,000 x 123,456,789.37 + 500,000 x 0.10 and one line short of that.
    Recordset rs = con().Execute(QStringLiteral("SELECT SUM(Debito) AS Total, count(*) AS N FROM Transaccion"));
    // 500,000 from each call of insertLines gives 1,000,000.
    EXPECT_EQ(rs.integer("N"), 1000000);
    // 123,456,789.37 x 500,000 = 61,728,394,685,000.00, plus 0.10 x 500,000 = 50,000.00, gives
    // 61,728,394,735,000.00; the comparison is with an exact Money, not a rounded double.
    EXPECT_EQ(rs.money("Total"), *Money::parse("61728394735000.00"));
    // Only the line with PartSequencial 1 and Debito 0.10 meets both conditions, so the total
    // drops by exactly 0.10.
    con().ExecuteAction(QStringLiteral("DELETE FROM Transaccion WHERE PartSequencial = 1 AND Debito < 1"));
    rs = con().Execute(QStringLiteral("SELECT SUM(Debito) AS Total FROM Transaccion"));
    EXPECT_EQ(rs.money("Total"), *Money::parse("61728394734999.90"));
    if (!isPostgres()) {
        // The engine's own floating-point total is not exact.
        const QVariant native = con().scalar(QStringLiteral("SELECT total(Debito) FROM Transaccion"));
        // The exact total has sixteen significant digits and was built by a million additions, so
        // the double that total() returns, converted back to Money, is expected to differ from it.
        EXPECT_NE(Money::fromDouble(native.toDouble()), *Money::parse("61728394734999.90"));
    }
}

TEST_F(DbLayerDb, PortableSqlBehavesTheSameOnBothEngines)
{
    // A day at a month's end, so the month, day and range checks below can't pass by accident on
    // the 1st.
    const QDate d(2026, 3, 31);
    con().ExecuteAction(QStringLiteral("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                                       "VALUES (?, ?, ?, ?)"), {7, "PD", "A-1", d});
    const Money a = *Money::parse("0.10"), b = *Money::parse("0.20"), c = *Money::parse("0.30");
    // The four account codes test ordering and prefix matching: "1-1" holds a hyphen, "11 " a
    // trailing space. Each line has one side empty, given as a default Money().
    for (const auto& [cta, deb, cre] : {std::tuple{"1", a, Money()}, {"1-1", b, Money()}, {"10", Money(), c},
                                        {"11 ", Money(), Money()}})
        con().ExecuteAction(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                           "VALUES (?, ?, ?, ?)"),
                            {7, QString::fromLatin1(cta), QVariant::fromValue(deb), QVariant::fromValue(cre)});

    // Each case pairs a portable statement with the integer the scalar must give on both engines;
    // the expected QVariant is compared through toLongLong.
    struct Case { const char* sql; QVariantList params; QVariant expected; };
    const Case cases[] = {
        // 0.10 + 0.20 - 0.30 is exactly zero, so the entry is balanced.
        {"SELECT count(*) FROM (SELECT PartSequencial FROM Transaccion GROUP BY PartSequencial "
         "HAVING SUM(Debito - Credito) <> 0) x", {}, 0},
        {"SELECT Posteada FROM Partida WHERE PartSequencial = ?", {7}, 0},
        {"SELECT date_part('year', FechaPartida) FROM Partida", {}, 2026},
        {"SELECT date_part('month', FechaPartida) FROM Partida", {}, 3},
        {"SELECT date_part('day', FechaPartida) FROM Partida", {}, 31},
        {"SELECT count(*) FROM Partida WHERE FechaPartida BETWEEN ? AND ?", {QDate(2026, 3, 1), d}, 1},
        {"SELECT count(*) FROM Partida WHERE FechaPartida = ?", {d}, 1},
        {"SELECT count(*) FROM Transaccion WHERE CtaContable LIKE ?", {"1-%"}, 1},
        {"SELECT count(*) FROM Transaccion WHERE substr(CtaContable, 1, ?) = ?", {2, "11"}, 1},
    };
    for (const Case& k : cases) {
        const QVariant v = con().scalar(QString::fromLatin1(k.sql), k.params);
        // The statement text goes with a failing check so the failing case can be found.
        EXPECT_EQ(v.toLongLong(), k.expected.toLongLong()) << k.sql;
    }
    Recordset order = con().Execute(QStringLiteral("SELECT CtaContable FROM Transaccion ORDER BY CtaContable"));
    QStringList codes;
    for (const QVariant& v : order.column("CtaContable")) codes << v.toString();
    // This order puts "1-1" before "10", a hyphen sorting below a digit, and keeps the trailing
    // space of "11 " on the way back.
    EXPECT_EQ(codes, (QStringList{"1", "1-1", "10", "11 "}));

    Recordset dates = con().Execute(QStringLiteral("SELECT FechaPartida, NumDocumento FROM Partida"));
    EXPECT_EQ(dates.date("FechaPartida"), d);
    // The value comes back as a QDate, not as the text or number the engine keeps.
    EXPECT_EQ(dates.value("FechaPartida").metaType().id(), QMetaType::QDate);
    // text() renders a date as day/month/year with two-digit day and month.
    EXPECT_EQ(dates.text("FechaPartida"), QStringLiteral("31/03/2026"));

    // Identity keys read back in the statement that creates them.
    Recordset ret = con().Execute(QStringLiteral("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) "
                                                 "VALUES (?, ?, ?, ?) RETURNING IdProy"), {"1105", "Caja", 2013, 2});
    // The inserted row's key comes back from RETURNING in the same call; 1 is the first key handed
    // out in the table.
    EXPECT_EQ(ret.integer("IdProy"), 1);
}

// A date column is read as a date whatever the statement calls it, and a
// date computed under a date column's name too. On a server, which types
// every column itself, a value of another type given a date column's name
// ("... as Inicio", the loans' start) is refused naming it, never read as a
// date in silence; a NULL under that name is only a NULL.
TEST_F(DbLayerDb, ANameThatIsADateColumnsNeverChangesTheTypeOfAnotherValue)
{
    // One entry dated 31 March 2026 supplies both the plain column and the max() aggregate below.
    con().ExecuteAction(QStringLiteral("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                                       "VALUES (?, ?, ?, ?)"),
                        {7, "PD", "A-1", QDate(2026, 3, 31)});
    for (const char* sql : {"SELECT FechaPartida AS Inicio FROM Partida", "SELECT max(FechaPartida) AS Inicio FROM Partida"}) {
        const Recordset r = con().Execute(QString::fromLatin1(sql));
        EXPECT_EQ(r.value("Inicio").metaType().id(), QMetaType::QDate) << sql;
        EXPECT_EQ(r.date("Inicio"), QDate(2026, 3, 31)) << sql;
    }
    // A NULL under a date column's name reads as null rather than raising.
    EXPECT_TRUE(con().Execute(QStringLiteral("SELECT NULL AS Inicio")).isNull("Inicio"));
    if (!isPostgres())
        return;
    // On PostgreSQL a text value and an integer are each given the name Inicio; both must raise a
    // DbError, never come back as dates.
    for (const char* sql : {"SELECT backend_start::text AS inicio FROM pg_stat_activity WHERE pid = pg_backend_pid() "
                            "AND datname = current_database()",
                            "SELECT 7 AS Inicio"}) {
        try {
            con().Execute(QString::fromLatin1(sql));
            ADD_FAILURE() << "read as a date: " << sql;
        } catch (const DbError& e) {
            // The message must say it is a date column and name the column; the name is matched
            // without case because the first statement spells it "inicio".
            EXPECT_TRUE(e.description().contains(QStringLiteral("columna de fechas"))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("inicio"), Qt::CaseInsensitive)) << sql;
        }
    }
}

TEST_F(DbLayerDb, BatchOfNewRowsRolledBackLeavesNothingAndCommittedArrives)
{
    // The command objects keep these recordsets, so the references stay valid while the loop
    // reopens them.
    Recordset& head = deConta().rsPartidaEncabezado();
    Recordset& lines = deConta().rsPartidaDetalle();
    // First round rolls back, second commits, from the same empty starting point each time.
    for (bool commit : {false, true}) {
        // Reopening both commands each round gives empty recordsets to add to; they are closed at
        // the end of the round, since running a command whose recordset is open throws.
        deConta().PartidaEncabezado();
        deConta().PartidaDetalle();
        ASSERT_EQ(head.RecordCount(), 0);
        for (int key : {101, 102}) {
            head.AddNew();
            head.setValue("PartSequencial", key);
            head.setValue("TipoDocumento", "R");
            head.setValue("NumDocumento", QString::number(key));
            head.setValue("FechaPartida", QDate(2026, 3, 5));
            head.setValue("PosteadaDesde", "TE");
            // Update stores the row in the recordset only; nothing reaches the database until
            // UpdateBatch.
            head.Update();
            for (const char* cta : {"11100101", "41100101"}) {
                lines.AddNew();
                lines.setValue("PartSequencial", key);
                lines.setValue("CtaContable", cta);
                lines.setValue("Debito", QVariant::fromValue(*Money::parse("1200.50")));
                lines.setValue("Credito", QVariant::fromValue(Money()));
                lines.Update();
            }
        }
        EXPECT_EQ(con().scalar("SELECT count(*) FROM Partida").toInt(), 0) << "nothing is written before UpdateBatch";
        con().BeginTrans();
        // Heads are sent before the lines that carry their keys, both inside the caller's
        // transaction so one rollback undoes both.
        head.UpdateBatch();
        lines.UpdateBatch();
        if (commit) con().CommitTrans(); else con().RollbackTrans();
        head.Close();
        lines.Close();
        // Two heads with two lines each: 2 Partida rows and 4 Transaccion rows after the commit,
        // none after the rollback.
        EXPECT_EQ(con().scalar("SELECT count(*) FROM Partida").toInt(), commit ? 2 : 0);
        EXPECT_EQ(con().scalar("SELECT count(*) FROM Transaccion").toInt(), commit ? 4 : 0);
    }
    Recordset p = con().Execute("SELECT Posteada, Debito FROM Partida JOIN Transaccion ON "
                                "Partida.PartSequencial = Transaccion.PartSequencial");
    // Posteada was never set on the recordset, so the inserted row takes the table's default.
    EXPECT_EQ(p.integer("Posteada"), 0) << "columns left out take their defaults";
    EXPECT_EQ(p.money("Debito"), *Money::parse("1200.50"));
}

TEST_F(DbLayerDb, RunInTransactionKeepsOnlyWhatItIsToldToKeepAndHandsBackTheFirstError)
{
    // Counts lines after each call to show what the transaction kept.
    auto lineas = [&] { return con().scalar("SELECT count(*) FROM Transaccion").toInt(); };
    auto inserta = [&] {
        con().ExecuteAction(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                           "VALUES (1, 'X', 0, 0)"));
    };

    // With no keep rule the work's result, 7, is handed back and its insert is committed.
    EXPECT_EQ(runInTransaction(con(), [&] { inserta(); return 7; }), 7);
    EXPECT_EQ(lineas(), 1);
    // With keptWhenTrue a false result rolls the insert back and is still what the caller gets.
    EXPECT_FALSE(runInTransaction(con(), [&] { inserta(); return false; }, keptWhenTrue));
    EXPECT_EQ(lineas(), 1) << "a refusal rolls back";
    EXPECT_TRUE(runInTransaction(con(), [&] { inserta(); return true; }, keptWhenTrue));
    EXPECT_EQ(lineas(), 2);

    // A throw inside the work rolls back and the same DbError, with its description, reaches the
    // caller.
    try {
        runInTransaction(con(), [&] {
            inserta();
            throw DbError(QStringLiteral("primero"));
        });
        ADD_FAILURE() << "the error must reach the caller";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("primero"));
    }
    EXPECT_EQ(lineas(), 2) << "an error rolls back";
    // No transaction stays open after the error, so the connection can start another.
    EXPECT_FALSE(con().inTransaction());

    // The server's transaction already gone when the work fails: the rollback
    // fails as well (on SQLite), and the work's own error is still the one
    // the caller gets.
    try {
        runInTransaction(con(), [&] {
            inserta();
            // Ends the transaction from inside the work, so runInTransaction's own rollback meets
            // no open transaction.
            con().ExecuteAction(QStringLiteral("ROLLBACK"));
            throw DbError(QStringLiteral("primero"));
        });
        ADD_FAILURE() << "the error must reach the caller";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("primero"));
    }
    // Still 2, since the explicit ROLLBACK already undid the insert.
    EXPECT_EQ(lineas(), 2);
    EXPECT_FALSE(con().inTransaction());
    // A work that returns nothing is taken too.
    runInTransaction(con(), inserta);
    EXPECT_EQ(lineas(), 3) << "the connection takes a new transaction afterwards";
}

TEST_F(DbLayerDb, OptimisticRecordsetWritesEachRowByItsKey)
{
    // Three document types; sorted descending below they read R, PI, C.
    for (const char* code : {"PI", "R", "C"})
        con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES (?, ?, 'D')", {code, code});
    Recordset& rs = deConta().rsTablaDocumento();
    deConta().TablaDocumento();
    // With CodigoDoc descending the current row is R.
    rs.Sort("CodigoDoc DESC");
    EXPECT_EQ(rs.text("CodigoDoc"), "R");
    rs.setValue("NombreDoc", "Recibo");
    // Saves the row once by its key; the second change below saves the same row again.
    rs.Update();
    rs.setValue("NombreDoc", "Recibo de Tesoreria");   // a second save of the same row
    // Moving off R saves the pending name, and the current row becomes PI.
    rs.MoveNext();   // leaving the row saves it
    EXPECT_EQ(rs.text("CodigoDoc"), "PI");
    // Deletes PI by its key, leaving C and R.
    rs.Delete();
    rs.Close();
    Recordset check = con().Execute("SELECT CodigoDoc, NombreDoc FROM Documento ORDER BY CodigoDoc");
    // Two rows remain, and the ascending order puts C first and R, with its second name, next.
    EXPECT_EQ(check.RecordCount(), 2);
    EXPECT_EQ(check.text("CodigoDoc"), "C");
    check.MoveNext();
    EXPECT_EQ(check.text("NombreDoc"), "Recibo de Tesoreria");

    // Running a command while its recordset is open fails, as callers expect.
    deConta().TablaDocumento();
    // The first call left rsTablaDocumento open, so the second must throw; closing it afterwards
    // leaves it free for other tests.
    EXPECT_THROW(deConta().TablaDocumento(), DbError);
    deConta().rsTablaDocumento().Close();
}

TEST_F(DbLayerDb, ParentChildCommandsGiveEachParentItsOwnChildren)
{
    // Two level-3 accounts; 11101 is made a child of 111 below through CtaMayor, and 211 gets no
    // child.
    con().ExecuteAction("INSERT INTO Catalogo (CtaContable, NombreCta, NivelCuenta) VALUES ('111', 'Caja', 3), "
                        "('211', 'Proveedores', 3), ('11101', 'Caja general', 4)");
    con().ExecuteAction("UPDATE Catalogo SET CtaMayor = '111' WHERE CtaContable = '11101'");
    struct E { int key; const char* num; QDate date; };
    // Entries 1 and 2 share a March date, entry 3 falls in April.
    for (const E& e : {E{1, "B", QDate(2026, 3, 2)}, E{2, "A", QDate(2026, 3, 2)}, E{3, "C", QDate(2026, 4, 1)}})
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                            "VALUES (?, 'PD', ?, ?)", {e.key, e.num, e.date});
    const char* m = "INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)";
    auto money = [](const char* t) { return QVariant::fromValue(*Money::parse(t)); };
    con().ExecuteAction(m, {1, "11101", money("100"), money("0")});
    con().ExecuteAction(m, {1, "11101", money("50"), money("0")});
    con().ExecuteAction(m, {1, "211", money("0"), money("150")});
    con().ExecuteAction(m, {2, "11101", money("7"), money("0")});
    con().ExecuteAction(m, {3, "11101", money("9"), money("0")});

    // The March range takes entries 1 and 2 and leaves out entry 3.
    deConta().VistaPartidas({QDate(2026, 3, 1), QDate(2026, 3, 31)});
    Recordset& rs = deConta().rsVistaPartidas();
    ASSERT_EQ(rs.RecordCount(), 2);
    // Of the two March entries, number A comes first.
    EXPECT_EQ(rs.text("NumDocumento"), "A");
    RecordsetPtr kids = rs.child("Transaccion");
    ASSERT_EQ(kids->RecordCount(), 1);
    // Entry 2 has its one line of 7.
    EXPECT_EQ(kids->money("Debito"), *Money::parse("7"));
    rs.MoveNext();
    kids = rs.child("Transaccion");
    kids->Sort("CtaContable");
    // Entry 1's lines on 11101 (100 and 50) become one line of 150, and the 211 line is the
    // second.
    ASSERT_EQ(kids->RecordCount(), 2) << "lines are summed per account";
    EXPECT_EQ(kids->money("Debito"), *Money::parse("150"));
    // The account name comes from Catalogo for the summed line's account.
    EXPECT_EQ(kids->text("NombreCta"), "Caja general");
    rs.Close();

    deConta().VistaPartidas({QDate(2025, 1, 1), QDate(2025, 12, 31)});
    // A year with no entries gives an empty recordset rather than an error.
    EXPECT_EQ(deConta().rsVistaPartidas().RecordCount(), 0);
    deConta().rsVistaPartidas().Close();

    deConta().NotasEstados();
    Recordset& notes = deConta().rsNotasEstados();
    // The two level-3 accounts, 111 and 211.
    ASSERT_EQ(notes.RecordCount(), 2);
    // 111 has the one level-4 account, 11101.
    EXPECT_EQ(notes.child("Auxiliares")->RecordCount(), 1);
    notes.MoveNext();
    EXPECT_EQ(notes.child("Auxiliares")->RecordCount(), 0) << "a level-3 account without level-4 accounts";
    notes.Close();
}

TEST_F(DbLayerDb, SchemaIsCreatedWholeAndOlderDatabasesAreMigratedNotDropped)
{
    const QSqlDatabase db = con().database();
    // Compares each table's columns, in order and without case, with Schema's list; PostgreSQL
    // keeps unquoted table names in lower case, so the lookup name is lowered there.
    for (const QString& table : Schema::accountingTables()) {
        const QSqlRecord rec = db.record(isPostgres() ? table.toLower() : table);
        QStringList got;
        for (int i = 0; i < rec.count(); ++i) got << rec.fieldName(i).toLower();
        QStringList want;
        for (const QString& c : Schema::columns(table)) want << c.toLower();
        EXPECT_EQ(got, want) << table.toStdString();
    }
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
    EXPECT_EQ(Schema::installedVersion(audit()), Schema::auditVersion());

    // A database prepared before this program knew versions keeps its rows.
    con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc) VALUES ('PI', 'Apertura')");
    // Dropping the version table and one ordinary table makes the database look like one made
    // before versions were kept.
    con().ExecuteAction("DROP TABLE VelkoEsquema");
    con().ExecuteAction("DROP TABLE Inventario");
    Schema::ensureAccounting(con());
    // The Documento row written before survives the migration, and the dropped table is back,
    // empty.
    EXPECT_EQ(con().scalar("SELECT NombreDoc FROM Documento").toString(), "Apertura");
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Inventario").toInt(), 0);
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());

    // A database of a newer program is refused, not changed.
    con().ExecuteAction("UPDATE VelkoEsquema SET Version = ?", {Schema::currentVersion() + 1});
    EXPECT_THROW(Schema::ensureAccounting(con()), DbError);
}

TEST_F(DbLayerDb, UnreachableDataSourceGivesTheDriversDescriptionInSpanish)
{
    Connection c(QStringLiteral("ConConta"));
    DataSource ds;
    // A missing database on a server, or a file in a folder that does not exist on SQLite, so the
    // open must fail either way.
    if (isPostgres()) {
        DataSource::parse(accountingUrl(), &ds, nullptr);
        ds.database = QStringLiteral("no_such_database");
    } else {
        ds.file = dir.filePath(QStringLiteral("missing/folder/velko.db"));
    }
    c.setDataSource(ds);
    try {
        c.Open();
        FAIL() << "opened";
    } catch (const DbError& e) {
        // The Spanish prefix alone is 33 characters, so more than 40 means at least eight more,
        // the driver's own description.
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("No se pudo abrir la base de datos"))) << e.what();
        EXPECT_GT(e.description().size(), 40);
    }
    // The failed open leaves the connection closed.
    EXPECT_FALSE(c.State());
}

TEST_F(DbLayerDb, RatesKeepTheirDecimalsAndABatchKeepsTheCurrentRow)
{
    con().ExecuteAction("INSERT INTO TasaCambio (CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra) "
                        "VALUES ('D', ?, ?, ?)", {QDate(2026, 3, 1), 24.123456, 24.5});
    Recordset rate = con().Execute("SELECT TasaCambioVenta, TasaCambioCompra FROM TasaCambio");
    // The sale rate keeps all six decimals and is read as a double.
    EXPECT_DOUBLE_EQ(rate.value("TasaCambioVenta").toDouble(), 24.123456);
    EXPECT_EQ(rate.money("TasaCambioCompra"), *Money::parse("24.5"));

    for (const char* code : {"A", "B", "C", "D"})
        con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc) VALUES (?, ?)", {code, code});
    Recordset rs;
    // BatchOptimistic holds deletes and changes until UpdateBatch.
    rs.Open("SELECT * FROM Documento ORDER BY CodigoDoc", &con(), LockType::BatchOptimistic);
    rs.Delete();                       // A
    // With A deleted the remaining rows are B, C, D, so position 2 is C.
    rs.setAbsolutePosition(2);         // C
    EXPECT_EQ(rs.text("CodigoDoc"), "C");
    rs.UpdateBatch();
    // After the batch is written the current row is still C, and three rows remain both in the
    // recordset and in the table.
    EXPECT_EQ(rs.text("CodigoDoc"), "C");
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Documento").toInt(), 3);
}

TEST_F(DbLayerDb, AmountsAtTheLimitsOfAMoneyColumnReadBackOrFailByName)
{
    // Fifteen integer digits stored and summed read back exactly.
    con().ExecuteAction("INSERT INTO Catalogo (CtaContable, NombreCta, DebitoAcumulado, CreditoAcumulado) "
                        "VALUES ('1', 'Grande', ?, ?)",
                        {QVariant::fromValue(*Money::parse("100000000000000")),
                         QVariant::fromValue(*Money::parse("-250000000000000"))});
    Recordset rs = con().Execute("SELECT DebitoAcumulado, CreditoAcumulado, DebitoAcumulado - CreditoAcumulado AS Saldo "
                                 "FROM Catalogo WHERE CtaContable = '1'");
    EXPECT_EQ(rs.money("DebitoAcumulado").format(), "100,000,000,000,000.00");
    EXPECT_EQ(rs.money("CreditoAcumulado").format(), "-250,000,000,000,000.00");
    // 100e12 minus -250e12 gives 350e12, computed by the engine and read back exactly.
    EXPECT_EQ(rs.money("Saldo").format(), "350,000,000,000,000.00");
    for (int i = 0; i < 9; ++i)
        con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (1, '1', ?, 0)",
                            {QVariant::fromValue(*Money::parse("99999999999999"))});
    rs = con().Execute("SELECT SUM(Debito) AS Total FROM Transaccion");
    // 9 x 99,999,999,999,999 = 899,999,999,999,991, shown with the four decimals of the column.
    EXPECT_EQ(rs.money("Total").toDecimalString(), "899999999999991.0000");

    // A stored value that is no amount stops the read with the column's name.
    if (isPostgres())
        con().ExecuteAction("UPDATE Catalogo SET DebitoMensual = 'NaN' WHERE CtaContable = '1'");
    else
        con().ExecuteAction("UPDATE Catalogo SET DebitoMensual = 'doce' WHERE CtaContable = '1'");
    try {
        Recordset bad = con().Execute("SELECT DebitoMensual FROM Catalogo WHERE CtaContable = '1'");
        const Money m = bad.money("DebitoMensual");
        ADD_FAILURE() << "read as " << m.toDecimalString().toStdString();
    } catch (const DbError& e) {
        // The error must name the column, so the bad value can be traced.
        EXPECT_TRUE(e.description().contains("DebitoMensual", Qt::CaseInsensitive)) << e.description().toStdString();
    }
}

namespace {
// Another workstation in the middle of a change of the document types: it
// has written one and holds the table.
void retieneDocumentos(Connection& otra, Connection& con, bool postgres)
{
    // Opens on the same data source as con, so it competes for the same Documento table.
    otra.setDataSource(con.dataSource());
    otra.BeginTrans();
    // The uncommitted insert keeps the write open until the caller rolls back.
    otra.ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc) VALUES ('ZZ', 'Bloqueo')");
    // On PostgreSQL an EXCLUSIVE lock stops other writers but still lets plain SELECTs run.
    if (postgres)
        otra.ExecuteAction("LOCK TABLE Documento IN EXCLUSIVE MODE");
}
} // namespace

TEST_F(DbLayerDb, ABusyDatabaseWaitsItsCommandTimeOutAndSaysSoInSpanish)
{
    if (!isPostgres()) {
        // Embedded files are written ahead of a log, so readers never wait.
        EXPECT_EQ(con().scalar("PRAGMA journal_mode").toString().toLower(), "wal");
        EXPECT_EQ(audit().scalar("PRAGMA journal_mode").toString().toLower(), "wal");
    }
    Connection otra(QStringLiteral("otra"));
    retieneDocumentos(otra, con(), isPostgres());
    // A reader is not held back by the writer.
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Documento WHERE CodigoDoc = 'ZZ'").toInt(), 0);
    // One second of command time-out, so the blocked insert fails quickly.
    con().setCommandTimeout(1);
    QElapsedTimer reloj;
    reloj.start();
    try {
        con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc) VALUES ('ZY', 'Espera')");
        ADD_FAILURE() << "the second writer did not wait";
    } catch (const DbBusy& e) {
        // On a server the holder is a session of the program idle inside its
        // transaction, which the server ends within a minute: the user may be
        // told by when.
        EXPECT_TRUE(MismoAviso(e.description(), "La base de datos está ocupada por otra estación de trabajo. "
                                                "No se grabó nada; intente de nuevo."))
            << e.description().toStdString();
    }
    // At least about the one-second time-out, allowing a little early wake-up, and well under ten
    // seconds.
    EXPECT_GE(reloj.elapsed(), 900);
    EXPECT_LT(reloj.elapsed(), 10000);
    otra.RollbackTrans();
    // The other's rollback removes ZZ, and the failed ZY was never written.
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Documento WHERE CodigoDoc IN ('ZY', 'ZZ')").toInt(), 0);
    // The time-out set on this connection stays, while a new connection starts at 30 seconds.
    EXPECT_EQ(con().CommandTimeout(), 1);
    EXPECT_EQ(Connection(QStringLiteral("nueva")).CommandTimeout(), 30);
}

// A time-out of 0 is no limit at all, for a statement's run as for a lock
// another workstation holds; told not to wait, a statement that meets such a
// lock fails at once, on either engine.
TEST_F(DbLayerDb, NoTimeLimitMeansNoneAndNoWaitMeansNone)
{
    if (isPostgres()) {
        // A limit of 0 sets both PostgreSQL settings to 0, so the one-second sleep below must not
        // be cut.
        const PlazoDeSentencias sinLimite(con(), 0);
        EXPECT_EQ(con().scalar("SELECT current_setting('statement_timeout')").toString(), "0");
        EXPECT_EQ(con().scalar("SELECT current_setting('lock_timeout')").toString(), "0");
        EXPECT_NO_THROW(con().Execute("SELECT pg_sleep(1)"));
    }
    Connection otra(QStringLiteral("otra"));
    retieneDocumentos(otra, con(), isPostgres());
    QElapsedTimer reloj;
    reloj.start();
    {
        // For this scope the insert is told not to wait for the other workstation's lock.
        const SinEsperar sinEspera(con());
        EXPECT_THROW(runInTransaction(con(), [&] {
                         con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc) VALUES ('ZY', 'Espera')");
                     }),
                     DbBusy);
    }
    // Failing within five seconds shows it did not wait out the 30-second default.
    EXPECT_LT(reloj.elapsed(), 5000) << "the command time-out is 30 s";
    otra.RollbackTrans();
    // With the lock released the same insert goes through, so exactly one ZY row is left.
    con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc) VALUES ('ZY', 'Libre')");
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Documento WHERE CodigoDoc = 'ZY'").toInt(), 1);
}

TEST_F(DbLayerDb, APreparedStatementHeldBackByAnotherWorkstationSaysSoInSpanishToo)
{
    Connection otra(QStringLiteral("otra"));
    retieneDocumentos(otra, con(), isPostgres());
    con().setCommandTimeout(1);
    try {
        PreparedStatement alta(con(), "INSERT INTO Documento (CodigoDoc, NombreDoc) VALUES (?, ?)");
        // The lock is met on executing the prepared insert, after the one-second time-out.
        alta.Execute({"ZY", "Espera"});
        ADD_FAILURE() << "the prepared writer did not wait";
    } catch (const DbBusy& e) {
        EXPECT_EQ(e.description(), "La base de datos está ocupada por otra estación de trabajo. "
                                   "No se grabó nada; intente de nuevo.");
    } catch (const DbError& e) {
        // Any other DbError fails the test, since it would carry the driver's own words.
        ADD_FAILURE() << "in the driver's words: " << e.description().toStdString();
    }
    otra.RollbackTrans();
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Documento WHERE CodigoDoc IN ('ZY', 'ZZ')").toInt(), 0);
}

TEST_F(DbLayerDb, TheConnectionTextOpensAPrivateConnectionToTheSamePlace)
{
    // A connection text with a socket folder as host and a non-default port.
    DataSource socket = DataSource::fromText("postgresql://conta@/contabilidad?host=/run/velko&port=5433");
    socket.password = "secreto";
    Connection c(QStringLiteral("ConConta"));
    c.setDataSource(socket);
    const QString texto = c.ConnectionString();
    // The password set on the data source must not appear in the connection text.
    EXPECT_FALSE(texto.contains("secreto")) << texto.toStdString();
    const DataSource vuelta = DataSource::fromText(texto);
    EXPECT_EQ(vuelta.host, "/run/velko");
    EXPECT_EQ(vuelta.port, 5433);
    EXPECT_EQ(vuelta.database, "contabilidad");
    EXPECT_EQ(vuelta.user, "conta");
    // Reading the text back still gives host, port, database, user and the password the program
    // was given.
    EXPECT_EQ(vuelta.password, "secreto") << "the password the program was given";

    // The test database itself: a private connection on ConConta's text works.
    Connection privada(QStringLiteral("privada"));
    privada.setDataSource(DataSource::fromText(con().ConnectionString()));
    // The connection built from con's text sees the same rows as con.
    EXPECT_EQ(privada.scalar("SELECT count(*) FROM Documento").toInt(), con().scalar("SELECT count(*) FROM Documento").toInt());
}

TEST_F(DbLayerDb, AVersionOneDatabaseGetsSixtyFourBitKeysAndTheWaitingAuditTable)
{
    // As an earlier program left it: 32-bit keys, no waiting audit rows.
    con().ExecuteAction("DROP TABLE BitacoraPendiente");
    // On PostgreSQL the keys go back to 32-bit INTEGER in these three tables.
    if (isPostgres())   // table names from the fixed list
        for (const char* t : {"Partida", "Transaccion", "Temp1"})
            con().ExecuteAction(QStringLiteral("ALTER TABLE %1 ALTER COLUMN PartSequencial TYPE INTEGER").arg(t));
    // With the version set to 1 and a row already written, ensureAccounting must migrate rather
    // than create.
    con().ExecuteAction("UPDATE VelkoEsquema SET Version = 1");
    con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                        "VALUES (7, 'PD', 'X', ?)", {QDate(2026, 3, 1)});

    Schema::ensureAccounting(con());
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
    // The audit table comes back, empty, and the existing entry keeps its document number.
    EXPECT_EQ(con().scalar("SELECT count(*) FROM BitacoraPendiente").toInt(), 0);
    EXPECT_EQ(con().scalar("SELECT NumDocumento FROM Partida WHERE PartSequencial = 7").toString(), "X");
    if (isPostgres()) {
        Recordset tipos = con().Execute("SELECT table_name, data_type FROM information_schema.columns "
                                        "WHERE table_schema = current_schema() AND column_name IN ('partsequencial', "
                                        "'seqpartidaactual') ORDER BY table_name");
        // Every PartSequencial and SeqPartidaActual column in the current schema must now be
        // bigint.
        for (; !tipos.isEOF(); tipos.MoveNext())
            EXPECT_EQ(tipos.text("data_type"), "bigint") << tipos.text("table_name").toStdString();
    }
    // A key beyond 32 bits is stored and read back whole.
    const qint64 grande = 5000000000LL;
    con().ExecuteAction("UPDATE ParametroCont SET SeqPartidaActual = ?", {grande});
    con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                        "VALUES (?, 'PD', 'Y', ?)", {grande + 1, QDate(2026, 3, 1)});
    con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, '1', 1, 0)",
                        {grande + 1});
    // The join on the large key finds the line, so the value was stored whole in both tables.
    EXPECT_EQ(con().scalar("SELECT T.PartSequencial FROM Transaccion T INNER JOIN Partida P "
                           "ON P.PartSequencial = T.PartSequencial WHERE P.NumDocumento = 'Y'").toLongLong(), grande + 1);
}
