#include "DbFixture.h"

#include "platform/db/Recordset.h"
#include "platform/db/RowStream.h"

#include <QFile>

class RowStreamDb : public DbTest {};

namespace {

long memoriaKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(campo))
            return linea.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The peak of the process's memory while `work` runs, above what it held
// before, in kB (-1 where it cannot be measured: the peak cannot be reset,
// or AddressSanitizer holds freed memory back in its quarantine, where every
// row a stream has let go would still count).
template <class F> long picoDurante(F work)
{
#if defined(__SANITIZE_ADDRESS__)
    work();
    return -1;
#else
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        return -1;
    f.close();
    const long antes = memoriaKb("VmRSS:");
    work();
    return memoriaKb("VmHWM:") - antes;
#endif
}

} // namespace

TEST_F(RowStreamDb, RowsReadOneAtATimeGiveWhatARecordsetGives)
{
    con().ExecuteAction("INSERT INTO Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida) "
                        "VALUES (1, 7, 'PD', 'A-1', ?), (2, NULL, 'PI', NULL, ?)",
                        {QDate(2026, 3, 31), QDate(2026, 1, 1)});
    con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES "
                        "(1, '1101', ?, 0), (2, '41', 0, ?)",
                        {QVariant::fromValue(*Money::parse("1234567.8901")), QVariant::fromValue(*Money::parse("0.10"))});
    const QString sql = "SELECT P.NumPartida, P.NumDocumento, P.FechaPartida, T.Debito - T.Credito AS Saldo, T.CtaContable "
                        "FROM Partida P INNER JOIN Transaccion T ON P.PartSequencial = T.PartSequencial "
                        "WHERE P.FechaPartida >= ? ORDER BY P.PartSequencial";
    const QVariantList params = {QDate(2025, 12, 31)};
    Recordset rs = con().Execute(sql, params);
    RowStream filas = con().Stream(sql, params);
    EXPECT_TRUE(filas.hasField("numpartida"));
    // A field's column, found once by its name in any case, reads every
    // row as the name does.
    const int saldo = filas.column("SALDO");
    const int fecha = filas.column("fechapartida");
    EXPECT_THROW(filas.column("NoExiste"), DbError);
    int n = 0;
    while (filas.next()) {
        ASSERT_FALSE(rs.isEOF());
        EXPECT_EQ(filas.money(saldo), rs.money("Saldo"));
        EXPECT_EQ(filas.date(fecha), rs.date("FechaPartida"));
        EXPECT_EQ(filas.value(saldo), filas.value("Saldo"));
        for (const char* campo : {"NumPartida", "NumDocumento", "FechaPartida", "Saldo", "CtaContable"}) {
            EXPECT_EQ(filas.text(campo), rs.text(campo)) << campo;
            EXPECT_EQ(filas.isNull(campo), rs.isNull(campo)) << campo;
        }
        EXPECT_EQ(filas.money("saldo"), rs.money("Saldo"));
        EXPECT_EQ(filas.date("FECHAPARTIDA"), rs.date("FechaPartida"));
        EXPECT_EQ(filas.integer("NumPartida"), rs.integer("NumPartida"));
        rs.MoveNext();
        ++n;
    }
    EXPECT_EQ(n, 2);
    EXPECT_EQ(filas.position(), 2);
    EXPECT_FALSE(filas.isOpen());
    EXPECT_FALSE(filas.next());
    EXPECT_THROW(filas.value("Saldo"), DbError) << "no current row after the last";

    RowStream otra = con().Stream(sql, params);
    ASSERT_TRUE(otra.next());
    EXPECT_THROW(otra.value("NoExiste"), DbError);
    otra.close();
    // A closed stream leaves the connection free at once.
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Partida").toInt(), 2);
    EXPECT_THROW(con().Stream("SELECT * FROM NoHayTabla"), DbError);
    EXPECT_THROW(con().Stream("DELETE FROM Partida WHERE PartSequencial = ?", {99}), DbError);
}

TEST_F(RowStreamDb, MemoryStaysFlatHoweverManyRowsAreRead)
{
    const int n = 300000;
    con().ExecuteAction(QStringLiteral(
                            "INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                            "SELECT i, '11010203040506070809', CAST(? AS NUMERIC(19,4)), 0 FROM k"),
                        {n, QVariant::fromValue(*Money::parse("10.25"))});
    const QString sql = "SELECT PartSequencial, CtaContable, Debito, Credito FROM Transaccion ORDER BY PartSequencial";
    Money total;
    int filas = 0;
    const long flujo = picoDurante([&] {
        RowStream s = con().Stream(sql);
        while (s.next()) {
            total += s.money("Debito");
            ++filas;
        }
    });
    if (flujo < 0)
        GTEST_SKIP() << "the peak memory cannot be measured here";
    EXPECT_EQ(filas, n);
    EXPECT_EQ(total, Money::fromRaw(qint64(n) * 102500));
    const long entero = picoDurante([&] {
        Recordset rs = con().Execute(sql);
        EXPECT_EQ(rs.RecordCount(), n);
    });
    // The whole result held at once takes tens of megabytes; read a row at
    // a time it takes next to nothing, on both engines.
    EXPECT_GT(entero, 20 * 1024);
    EXPECT_LT(flujo * 10, entero) << "stream " << flujo << " kB, recordset " << entero << " kB";
}

TEST_F(RowStreamDb, AFailureIsNeverTheEndOfTheRows)
{
    EXPECT_THROW(con().Stream(QStringLiteral("SELECT NoSuchColumn FROM Partida")), DbError);
    EXPECT_THROW(con().Stream(QStringLiteral("UPDATE Partida SET Posteada = 0")), DbError);

    // Many rows, summed exactly one at a time.
    con().ExecuteAction(QStringLiteral(
        "INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "SELECT 1, 'Z', CAST(? AS NUMERIC(19,4)), 0 FROM n"),
        {QVariant::fromValue(*Money::parse("0.10"))});
    RowStream many = con().Stream(QStringLiteral("SELECT Debito FROM Transaccion WHERE CtaContable = ?"), {"Z"});
    Money total;
    while (many.next())
        total += many.money("Debito");
    EXPECT_EQ(many.position(), 20000);
    EXPECT_EQ(total, Money::fromUnits(2000));

    // Another statement on the stream's connection while it is open: SQLite
    // goes on; PostgreSQL loses the rows still to come, which the stream
    // reports instead of ending early.
    RowStream interrupted = con().Stream(QStringLiteral("SELECT Debito FROM Transaccion WHERE CtaContable = ?"), {"Z"});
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
