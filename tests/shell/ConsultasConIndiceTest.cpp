// The look-ups that would grow with the book's age go through an index, so
// they cost the same on a book of any age: a delivery's look for an audit
// row already in Bitacora, and the start-up's delete of old save marks.
// Read from the plan each engine makes for the program's own statement over
// tables of many rows whose statistics the engine has.
#include "DbFixture.h"

#include "journal/Partidas.h"
#include "platform/db/GrabacionIncierta.h"
#include "platform/db/Recordset.h"

#include <QDateTime>

class ConsultasConIndiceDb : public DbTest {
protected:
    // The plan of `sql` with its values on `c`, its lines joined.
    QString plan(Connection& c, const QString& sql, const QVariantList& valores)
    {
        QStringList lineas;
        RowStream filas = c.Stream((isPostgres() ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + sql,
                                   valores);
        while (filas.next())
            lineas << filas.text(isPostgres() ? QStringLiteral("QUERY PLAN") : QStringLiteral("detail"));
        return lineas.join(QStringLiteral(" / "));
    }

    // Rows numbered 1 to n, as the engine makes them.
    QString serie() const
    {
        return isPostgres() ? QStringLiteral("generate_series(1, ?) n(g)")
                            : QStringLiteral("(with recursive n(g) as (select 1 union all select g + 1 from n where "
                                             "g < ?) select g from n)");
    }

    static constexpr int kFilas = 20'000;
};

// The audit table holds many rows, each of its own moment; a waiting row
// that is one of them is found, through the index of the moment.
TEST_F(ConsultasConIndiceDb, ADeliveryLooksForAnAuditRowAlreadyThereThroughItsMoment)
{
    const QDateTime inicio(QDate(2026, 1, 1), QTime(8, 0, 0, 123));
    const QString momento = isPostgres() ? QStringLiteral("timestamp '2026-01-01 08:00:00.123' + make_interval(secs => g)")
                                         : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', '2026-01-01 08:00:00.123', "
                                                          "'+' || g || ' seconds')");
    audit().ExecuteAction(QStringLiteral("insert into Bitacora (CodModulo, Usuario, CodAccion, DirIp, Computadora, "
                                         "NoDoc, TipoDoc, ValorActual, FechaRegistro) select 'CG', 'CONTA', 1, "
                                         "'10.0.0.7', 'CONTA-PC', 'PD-' || g, 'P', g, ") +
                              momento + QStringLiteral(" from ") + serie(),
                          {kFilas});
    audit().ExecuteAction(QStringLiteral("analyze"));

    const int g = 12'345;
    con().ExecuteAction(QStringLiteral("insert into BitacoraPendiente (CodModulo, Usuario, CodAccion, DirIp, "
                                       "Computadora, NoDoc, TipoDoc, ValorActual, ValorAnterior, FechaRegistro) "
                                       "values ('CG', 'CONTA', 1, '10.0.0.7', 'CONTA-PC', ?, 'P', ?, null, ?)"),
                        {QStringLiteral("PD-%1").arg(g), g,
                         inicio.addSecs(g).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))});
    const Recordset fila = con().Execute(QStringLiteral("select * from BitacoraPendiente"));
    const Partidas::BusquedaEnBitacora busca = Partidas::BuscaEnBitacora(fila);

    EXPECT_EQ(audit().scalar(busca.sql, busca.valores).toInt(), 1);
    const QString p = plan(audit(), busca.sql, busca.valores);
    EXPECT_TRUE(p.contains(QLatin1String("ix_bitacora_fecha"))) << p.toStdString();
}

// Many recent marks and a few old ones: the start-up's delete finds the old
// ones through the index of their moment. Saves on a database file leave
// no mark, and its start deletes none.
TEST_F(ConsultasConIndiceDb, TheStartUpsDeleteOfOldMarksFindsThemThroughTheirMoment)
{
    if (!isPostgres())
        GTEST_SKIP() << "saves on a database file leave no mark";
    con().ExecuteAction(QStringLiteral("insert into MarcaDeGrabacion (Marca, Momento) select 'reciente-' || g, "
                                       "localtimestamp - make_interval(secs => g) from ") +
                            serie(),
                        {kFilas});
    con().ExecuteAction(QStringLiteral("insert into MarcaDeGrabacion (Marca, Momento) select 'vieja-' || g, "
                                       "localtimestamp - make_interval(days => 45, secs => g) from ") +
                            serie(),
                        {20});
    con().ExecuteAction(QStringLiteral("analyze MarcaDeGrabacion"));

    const QString sql = GrabacionIncierta::sentenciaMarcasViejas();
    const QString p = plan(con(), sql, {GrabacionIncierta::kDiasDeMarcas});
    EXPECT_TRUE(p.contains(QLatin1String("ix_marcadegrabacion_momento"))) << p.toStdString();
    EXPECT_EQ(con().ExecuteAction(sql, {GrabacionIncierta::kDiasDeMarcas}), 20);
}
