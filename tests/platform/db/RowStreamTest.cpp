#include "DbFixture.h"

#include "platform/db/Recordset.h"
#include "platform/db/RowStream.h"

#include <QFile>
#include <QThread>
#include <iterator>
#include <optional>
#include <vector>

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
    // Building the rows and reading them whole take seconds; on a loaded
    // machine far more, and that is not what is measured here.
    const PlazoDeSentencias holgura(con(), kPlazoParaVolumen);
    const int n = 300000;
    con().ExecuteAction(QStringLiteral(
                            "INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                            "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                            "SELECT i, '11010203040506070809', CAST(? AS NUMERIC(19,4)), 0 FROM k"),
                        {n, QVariant::fromValue(*Money::parse("10.25"))});
    // A statement with values and one without: the driver read the first
    // whole before its first row. Both are streamed before either is read
    // whole: the memory a recordset has just let go of would count against
    // the stream that follows it.
    const struct {
        QString sql;
        QVariantList valores;
    } casos[] = {
        {"SELECT PartSequencial, CtaContable, Debito, Credito FROM Transaccion ORDER BY PartSequencial", {}},
        {"SELECT PartSequencial, CtaContable, Debito, Credito FROM Transaccion WHERE PartSequencial >= ? "
         "AND CtaContable = ? ORDER BY PartSequencial",
         {1, "11010203040506070809"}},
    };
    std::vector<long> flujos;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valores.isEmpty() ? "without values" : "with values");
        Money total;
        int filas = 0;
        const long flujo = picoDurante([&] {
            RowStream s = con().Stream(c.sql, c.valores);
            while (s.next()) {
                total += s.money("Debito");
                ++filas;
            }
        });
        if (flujo < 0)
            GTEST_SKIP() << "the peak memory cannot be measured here";
        EXPECT_EQ(filas, n);
        EXPECT_EQ(total, Money::fromRaw(qint64(n) * 102500));
        flujos.push_back(flujo);
    }
    for (size_t k = 0; k < std::size(casos); ++k) {
        const auto& c = casos[k];
        SCOPED_TRACE(c.valores.isEmpty() ? "without values" : "with values");
        const long entero = picoDurante([&] {
            Recordset rs = con().Execute(c.sql, c.valores);
            EXPECT_EQ(rs.RecordCount(), n);
        });
        // The whole result held at once takes tens of megabytes; read a row
        // at a time it takes next to nothing, on both engines.
        EXPECT_GT(entero, 20 * 1024);
        EXPECT_LT(flujos[k] * 10, entero) << "stream " << flujos[k] << " kB, recordset " << entero << " kB";
    }
}

namespace {

// What an accessor gives for a field: its value written out, or the
// message it throws.
template <class F> QString lectura(F leer)
{
    try {
        return QStringLiteral("= ") + leer();
    } catch (const DbError& e) {
        return QStringLiteral("! ") + e.description();
    }
}

// A value with its type, as a comparison can tell two apart (a date and
// time with its zone, a number that is not one).
QString conTipo(const QVariant& v)
{
    QString valor = v.toString();
    if (v.metaType().id() == QMetaType::QDateTime)
        valor = v.toDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(" timeSpec ") +
                QString::number(int(v.toDateTime().timeSpec())) + QStringLiteral(" offset ") +
                QString::number(v.toDateTime().offsetFromUtc());
    else if (v.metaType().id() == QMetaType::QByteArray)
        valor = QString::fromLatin1(v.toByteArray().toHex());
    return QString::fromLatin1(v.metaType().name()) + QStringLiteral(" ") + (v.isNull() ? QStringLiteral("null") : valor);
}

} // namespace

// Every kind of column, and its NULL, reads through the stream as it reads
// through the driver, which a recordset still uses: the value and its type,
// and the field as text, money, whole number, date and UTF-8, or the same
// refusal. On PostgreSQL in three time zones of the session, one of them
// half an hour off.
TEST_F(RowStreamDb, EveryKindOfColumnReadsAsTheDriverReadsIt)
{
    struct Columna {
        const char* nombre;   // registered names read as dates (FechaPartida, MesCerrado) or rates (Tasa)
        const char* tipo;
        const char* valor;
    };
    const std::vector<Columna> postgres = {
        {"Corto", "smallint", "-12"},
        {"Entero", "integer", "2147483647"},
        {"Largo", "bigint", "9007199254740993"},
        {"LargoNegativo", "bigint", "-9007199254740993"},
        {"Debito", "numeric(19,4)", "1234567.8901"},
        {"Saldo", "numeric", "-0.5"},
        {"Diminuto", "numeric", "0.00005"},
        {"Tasa", "numeric(10,4)", "24.6789"},
        {"Doble", "double precision", "2.5"},
        {"Simple", "real", "0.1"},
        {"FechaPartida", "date", "'2026-03-31'"},
        {"Lejana", "date", "'12026-01-01'"},
        {"AntesDeCristo", "date", "'0044-03-15 BC'"},
        {"SinFin", "date", "'infinity'"},
        {"Registro", "timestamp", "'2026-03-31 10:11:12.5'"},
        {"ConZona", "timestamptz", "'2026-03-31 10:11:12.123456+02'"},
        {"Hora", "time", "'10:11:12.25'"},
        {"Logico", "boolean", "true"},
        {"Texto", "text", "'Cañón del ñandú'"},
        {"Fijo", "char(5)", "'ab'"},
        {"Variable", "varchar(20)", "'x'"},
        {"MesCerrado", "timestamp", "'2026-02-28 10:00'"},
        {"Vacio", "text", "''"},
        {"Bytes", "bytea", "'\\x00ff41'"},
        {"Objeto", "oid", "7"},
        {"Lapso", "interval", "'1 day 02:00'"},
        {"Lista", "integer[]", "'{1,2}'"},
    };
    const std::vector<Columna> sqlite = {
        {"Entero", "integer", "5"},
        {"Largo", "integer", "9007199254740993"},
        {"Debito", "real", "1234567.8901"},
        {"Tasa", "real", "24.6789"},
        {"Doble", "real", "2.5"},
        {"Texto", "text", "'Cañón del ñandú'"},
        {"FechaPartida", "text", "'2026-03-31'"},
        {"Vacio", "text", "''"},
        {"Bytes", "blob", "x'00ff41'"},
    };
    const std::vector<Columna>& columnas = isPostgres() ? postgres : sqlite;
    QStringList valores, nulos;
    for (const Columna& c : columnas) {
        valores << QStringLiteral("cast(%1 as %2) as %3").arg(QString::fromUtf8(c.valor), QLatin1String(c.tipo),
                                                              QLatin1String(c.nombre));
        nulos << QStringLiteral("cast(null as %1)").arg(QLatin1String(c.tipo));
    }
    const QString sql = QStringLiteral("select ") + valores.join(", ") + QStringLiteral(" union all select ") +
                        nulos.join(", ");
    const QStringList zonas = isPostgres() ? QStringList{"UTC", "Asia/Kolkata", "America/St_Johns"} : QStringList{""};
    for (const QString& zona : zonas) {
        if (isPostgres())
            con().scalar("select set_config('TimeZone', ?, false)", {zona});
        Recordset rs = con().Execute(sql);
        RowStream filas = con().Stream(sql);
        for (int fila = 0; fila < 2; ++fila) {
            ASSERT_TRUE(filas.next());
            ASSERT_FALSE(rs.isEOF());
            for (const Columna& c : columnas) {
                SCOPED_TRACE(QStringLiteral("%1 (%2), row %3, zone %4")
                                 .arg(QLatin1String(c.nombre), QLatin1String(c.tipo))
                                 .arg(fila)
                                 .arg(zona)
                                 .toStdString());
                const int i = filas.column(QLatin1String(c.nombre));
                // The recordset read by the name the engine gives the column
                // (PostgreSQL lowers it), as the stream names it in a refusal.
                const QString n = rs.fieldName(i);
                EXPECT_EQ(conTipo(filas.value(i)), conTipo(rs.value(n)));
                EXPECT_EQ(filas.isNull(i), rs.isNull(n));
                EXPECT_EQ(lectura([&] { return filas.text(i); }), lectura([&] { return rs.text(n); }));
                EXPECT_EQ(lectura([&] { return filas.money(i).toDecimalString(); }),
                          lectura([&] { return rs.money(n).toDecimalString(); }));
                EXPECT_EQ(lectura([&] { return QString::number(filas.integer(i)); }),
                          lectura([&] { return QString::number(rs.integer(n)); }));
                EXPECT_EQ(lectura([&] { return filas.date(i).toString(Qt::ISODate); }),
                          lectura([&] { return rs.date(n).toString(Qt::ISODate); }));
                EXPECT_EQ(filas.utf8(i).toByteArray(), filas.text(i).toUtf8());
            }
            rs.MoveNext();
        }
        EXPECT_FALSE(filas.next());
        EXPECT_TRUE(rs.isEOF());
    }

    // A stored amount that is no amount: the recordset refuses it as it
    // reads it, the stream when the field is read, both naming the line.
    for (const char* valor : {"NaN", "123456789012345678901.5"}) {
        if (!isPostgres())
            break;
        const QString malo =
            QStringLiteral("select cast(7 as bigint) as PartSequencial, cast('%1' as numeric) as Debito").arg(QLatin1String(valor));
        const QString alCargar = lectura([&] {
            con().Execute(malo);
            return QString();
        });
        RowStream filas = con().Stream(malo);
        ASSERT_TRUE(filas.next());
        EXPECT_EQ(lectura([&] { return filas.money(QStringLiteral("Debito")).toDecimalString(); }), alCargar);
        EXPECT_EQ(lectura([&] { return filas.text(QStringLiteral("Debito")); }), alCargar);
        EXPECT_TRUE(alCargar.contains(QStringLiteral("de la partida 7"))) << alCargar.toStdString();
    }

    // A query without rows still names its columns.
    RowStream vacia = con().Stream("select PartSequencial, FechaPartida from Partida where PartSequencial = ?", {-1});
    EXPECT_EQ(vacia.fieldCount(), 2);
    EXPECT_EQ(vacia.column("FechaPartida"), 1);
    EXPECT_FALSE(vacia.next());
}

// A stream reads on its connection's own session: it sees what the open
// transaction wrote. A statement of the transaction while the stream is half
// read takes the session on PostgreSQL (the stream's next row then throws)
// and the transaction goes on; a stream read to its end or closed half-way
// leaves the connection free for the next statement.
TEST_F(RowStreamDb, AStreamReadsWithinItsConnectionsTransactionAndLeavesTheConnectionUsable)
{
    const QString sql = "SELECT PartSequencial FROM Partida WHERE PartSequencial >= ? ORDER BY PartSequencial";
    const QString alta = "INSERT INTO Partida (PartSequencial, TipoDocumento, FechaPartida) VALUES (?, 'PD', ?)";
    con().BeginTrans();
    for (int k = 1; k <= 3; ++k)
        con().ExecuteAction(alta, {k, QDate(2026, 1, k)});
    RowStream cortada = con().Stream(sql, {1});
    ASSERT_TRUE(cortada.next());
    EXPECT_EQ(cortada.integer(0), 1);
    con().ExecuteAction(alta, {4, QDate(2026, 1, 4)});
    if (isPostgres()) {
        EXPECT_THROW(while (cortada.next()) {}, DbError);
    } else {
        while (cortada.next()) {
        }
    }
    EXPECT_TRUE(con().inTransaction());
    QList<qint64> vistas;
    RowStream todas = con().Stream(sql, {1});
    while (todas.next())
        vistas << todas.integer(0);
    EXPECT_EQ(vistas, (QList<qint64>{1, 2, 3, 4}));
    RowStream dejada = con().Stream(sql, {2});
    ASSERT_TRUE(dejada.next());
    dejada.close();
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Partida").toInt(), 4);
    con().RollbackTrans();
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Partida").toInt(), 0);

    // Left half read without a close, the stream goes with its scope and
    // the connection serves the next statement.
    for (int k = 1; k <= 3; ++k)
        con().ExecuteAction(alta, {k, QDate(2026, 1, k)});
    {
        RowStream abandonada = con().Stream(sql, {1});
        ASSERT_TRUE(abandonada.next());
    }
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Partida").toInt(), 3);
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

// Amounts over the whole range money holds, and just past it, read through a
// stream as through a recordset: each one exactly (on PostgreSQL also those
// whose ten-thousandths pass what a signed 64-bit count holds, from
// 922,337,203,685,477.5808 up), and the ones past the range refused by both
// alike, naming the column and the entry. As a stored line and as a computed
// column. On SQLite only the amounts a REAL keeps exactly apply.
TEST_F(RowStreamDb, EveryAmountMoneyHoldsReadsExactlyAndNoneBeyondIt)
{
    struct Caso {
        const char* texto;
        const char* lectura;   // what money() gives; nullptr where it is refused
        bool enSqlite;         // a REAL keeps it exactly (or, refused, is as far past the range)
    };
    const Caso casos[] = {
        {"0.0001", "0.0001", true},
        {"-0.0001", "-0.0001", true},
        {"9999999999999.99", "9999999999999.9900", true},
        {"922337203685477.5807", "922337203685477.5807", false},
        {"922337203685477.5808", "922337203685477.5808", false},
        {"-922337203685477.5808", "-922337203685477.5808", false},
        {"-922337203685477.5809", "-922337203685477.5809", false},
        {"950000000000000.0000", "950000000000000.0000", true},
        {"-950000000000000", "-950000000000000.0000", true},
        {"999999999999999", "999999999999999.0000", true},
        {"999999999999999.9999", "999999999999999.9999", false},
        {"-999999999999999.9999", "-999999999999999.9999", false},
        {"1000000000000000", nullptr, true},
        {"-1000000000000000.0001", nullptr, false},
        {"1844674407370955.1616", nullptr, false},
        {"9999999999999999999", nullptr, true},
    };
    // Computed as each engine keeps an amount: a decimal of any length on
    // PostgreSQL, a REAL on SQLite.
    const QString columna = QStringLiteral("SELECT PartSequencial, CAST(? AS %1) AS Debito FROM Partida")
                                .arg(isPostgres() ? QStringLiteral("NUMERIC") : QStringLiteral("REAL"));
    const QString linea = QStringLiteral("SELECT T.PartSequencial, T.Debito FROM Transaccion T "
                                         "WHERE T.PartSequencial = 7");
    con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, FechaPartida) VALUES (7, 'PD', ?)",
                        {QDate(2026, 3, 31)});
    for (const Caso& c : casos) {
        if (!isPostgres() && !c.enSqlite)
            continue;
        const QString texto = QLatin1String(c.texto);
        // Past the range a money column holds no amount: only the computed
        // column carries it.
        QStringList consultas = {columna};
        con().ExecuteAction("DELETE FROM Transaccion");
        if (c.lectura) {
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                "VALUES (7, '1101', CAST(? AS NUMERIC(19,4)), 0)",
                                {texto});
            consultas << linea;
        }
        for (const QString& sql : consultas) {
            SCOPED_TRACE((texto + QStringLiteral(" in ") + sql).toStdString());
            const QVariantList valores = sql == columna ? QVariantList{texto} : QVariantList{};
            // A recordset reads its rows as it opens: one that is no amount
            // stops the opening.
            std::optional<Recordset> rs;
            const QString alAbrir = lectura([&] {
                rs = con().Execute(sql, valores);
                return QString();
            });
            RowStream filas = con().Stream(sql, valores);
            ASSERT_TRUE(filas.next());
            const int i = filas.column(QStringLiteral("Debito"));
            const QString delFlujo = lectura([&] { return filas.money(i).toDecimalString(); });
            if (c.lectura) {
                ASSERT_TRUE(rs.has_value()) << alAbrir.toStdString();
                const QString n = rs->fieldName(i);
                EXPECT_EQ(delFlujo, QStringLiteral("= ") + QLatin1String(c.lectura));
                EXPECT_EQ(delFlujo, lectura([&] { return rs->money(n).toDecimalString(); }));
                EXPECT_EQ(lectura([&] { return filas.text(i); }), lectura([&] { return rs->text(n); }));
            } else {
                EXPECT_FALSE(rs.has_value());
                EXPECT_EQ(delFlujo, alAbrir);
                EXPECT_EQ(lectura([&] { return filas.text(i); }), alAbrir);
                EXPECT_TRUE(delFlujo.startsWith(QStringLiteral("! El valor guardado en "))) << delFlujo.toStdString();
                EXPECT_TRUE(delFlujo.contains(QStringLiteral("ebito de la partida 7"))) << delFlujo.toStdString();
            }
            EXPECT_FALSE(filas.next());
        }
    }
}

// A report lays out its pages, or writes its cells, while the rows of its
// statement arrive: however long that takes, the stream reads to the end.
// The command time-out still catches a server that does not answer: a
// statement whose first row, or next rows, do not come within it fails as
// a statement out of time, and the connection goes on.
TEST_F(RowStreamDb, ARowReaderSlowerThanTheCommandTimeOutStillReadsToTheEnd)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server to time a statement";
    con().setCommandTimeout(1);
    {
        RowStream filas = con().Stream(QStringLiteral("select g, repeat('x', 200) as relleno from generate_series(1, 60000) g"));
        qint64 leidas = 0, suma = 0;
        while (filas.next()) {
            suma += filas.integer(0);
            // Three seconds in all spent on the rows, past the time-out.
            if (++leidas % 10000 == 0)
                QThread::msleep(500);
        }
        EXPECT_EQ(leidas, 60000);
        EXPECT_EQ(suma, qint64(60000) * 60001 / 2);
    }
    for (const char* sql : {"select pg_sleep(3)",
                            "select g, case when g = 40000 then (select 1 from pg_sleep(3)) end as pausa, repeat('x', 200) as relleno "
                            "from generate_series(1, 40001) g"}) {
        SCOPED_TRACE(sql);
        try {
            RowStream filas = con().Stream(QString::fromLatin1(sql));
            while (filas.next()) {
            }
            ADD_FAILURE() << "a server that keeps the rows past the time-out";
        } catch (const DbBusy& e) {
            EXPECT_EQ(e.description(), QStringLiteral("La base de datos no respondió a tiempo; intente de nuevo."));
        }
        EXPECT_EQ(con().scalar(QStringLiteral("select 1")).toInt(), 1) << "the connection goes on";
    }
    con().setCommandTimeout(30);
}
