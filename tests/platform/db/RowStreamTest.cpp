// The forward-only row stream: the rows of a query one at a time, in its
// order, read as a recordset reads them; failures never look like the end.
#include "DbFixture.h"

#include "platform/db/Recordset.h"
#include "platform/db/RowStream.h"

class RowStreamDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        const struct {
            int key;
            QVariant numero;
            const char* documento;
            QDate fecha;
            const char* descripcion;
        } partidas[] = {
            {1, 15, "10", QDate(2024, 3, 5), "Pago de luz"},
            {2, QVariant(), "9", QDate(2024, 3, 5), nullptr},
            {3, 16, nullptr, QDate(2024, 1, 1), "Apertura"},
        };
        for (const auto& p : partidas)
            con().ExecuteAction(QStringLiteral("INSERT INTO Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, "
                                               "FechaPartida, DescripcionPartida) VALUES (?, ?, 'PD', ?, ?, ?)"),
                                {p.key, p.numero, p.documento ? QVariant(p.documento) : QVariant(), p.fecha,
                                 p.descripcion ? QVariant(QString::fromUtf8(p.descripcion)) : QVariant()});
        const struct {
            int key;
            const char* cuenta;
            const char* debito;
            const char* credito;
        } lineas[] = {{1, "1101", "1234567.89", "0"}, {1, "2101", "0", "1234567.89"}, {2, "1101", "0.05", "0"},
                      {3, "1101", "-10.10", "0"}};
        for (const auto& l : lineas)
            con().ExecuteAction(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                               "VALUES (?, ?, ?, ?)"),
                                {l.key, l.cuenta, QVariant::fromValue(*Money::parse(l.debito)),
                                 QVariant::fromValue(*Money::parse(l.credito))});
    }

    const QString lines = QStringLiteral(
        "SELECT P.NumPartida, P.NumDocumento, P.DescripcionPartida, P.FechaPartida, T.Debito, T.Credito, "
        "T.Debito - T.Credito AS Saldo FROM Partida P INNER JOIN Transaccion T ON T.PartSequencial = P.PartSequencial "
        "WHERE substr(T.CtaContable, 1, ?) = ? ORDER BY P.FechaPartida, P.NumDocumento, P.PartSequencial");
};

TEST_F(RowStreamDb, GivesTheRowsInOrderAsARecordsetReadsThem)
{
    Recordset all = con().Execute(lines, {2, "11"});
    ASSERT_EQ(all.RecordCount(), 3);
    RowStream stream(con(), lines, {2, "11"});
    EXPECT_THROW(stream.text("NumDocumento"), DbError);   // no row yet
    for (; !all.isEOF(); all.MoveNext()) {
        ASSERT_TRUE(stream.next());
        for (const char* f : {"NumPartida", "NumDocumento", "DescripcionPartida"}) {
            EXPECT_EQ(stream.text(f), all.text(f)) << f;
            EXPECT_EQ(stream.isNull(f), all.isNull(f)) << f;
        }
        EXPECT_EQ(stream.integer("numpartida"), all.integer("NumPartida"));
        EXPECT_EQ(stream.date("FechaPartida"), all.date("FechaPartida"));
        for (const char* f : {"Debito", "Credito", "Saldo"})
            EXPECT_EQ(stream.money(f), all.money(f)) << f;
    }
    EXPECT_FALSE(stream.next());
    EXPECT_FALSE(stream.next());
    EXPECT_EQ(stream.rowsRead(), 3);
    EXPECT_THROW(stream.money("Debito"), DbError);   // past the end

    // Document "10" before "9" (text order); the unnumbered entry reads 0.
    RowStream again(con(), lines, {2, "11"});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.date("FechaPartida"), QDate(2024, 1, 1));
    EXPECT_TRUE(again.isNull("NumDocumento"));
    EXPECT_EQ(again.money("Saldo"), *Money::parse("-10.10"));
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.text("NumDocumento"), "10");
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.text("NumDocumento"), "9");
    EXPECT_EQ(again.integer("NumPartida"), 0);
    EXPECT_TRUE(again.isNull("DescripcionPartida"));
}

TEST_F(RowStreamDb, AFailureIsNeverTheEndOfTheRows)
{
    EXPECT_THROW(RowStream(con(), QStringLiteral("SELECT NoSuchColumn FROM Partida")), DbError);
    EXPECT_THROW(RowStream(con(), QStringLiteral("UPDATE Partida SET Posteada = 0")), DbError);

    // Many rows, summed exactly one at a time.
    con().ExecuteAction(QStringLiteral(
        "INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "SELECT 1, 'Z', CAST(? AS NUMERIC(19,4)), 0 FROM n"),
        {QVariant::fromValue(*Money::parse("0.10"))});
    RowStream many(con(), QStringLiteral("SELECT Debito FROM Transaccion WHERE CtaContable = ?"), {"Z"});
    Money total;
    while (many.next())
        total += many.money("Debito");
    EXPECT_EQ(many.rowsRead(), 20000);
    EXPECT_EQ(total, Money::fromUnits(2000));

    // Another statement on the stream's connection while it is open: SQLite
    // goes on; PostgreSQL loses the rows still to come, which the stream
    // reports instead of ending early.
    RowStream interrupted(con(), QStringLiteral("SELECT Debito FROM Transaccion WHERE CtaContable = ?"), {"Z"});
    ASSERT_TRUE(interrupted.next());
    con().Execute(QStringLiteral("SELECT count(*) FROM Partida"));
    if (isPostgres()) {
        EXPECT_THROW(while (interrupted.next()) {}, DbError);
    } else {
        int n = 1;
        while (interrupted.next())
            ++n;
        EXPECT_EQ(n, 20000);
    }
}
