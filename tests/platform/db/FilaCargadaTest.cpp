// The check a save makes before writing over a row it loaded, against a
// real second workstation whose change is on its way: the check waits for
// it and sees it, so the save cannot write over it.
#include "DbFixture.h"

#include "platform/db/FilaCargada.h"
#include "platform/db/Transaction.h"

#include <QThread>

class FilaCargadaDb : public DbTest {};

TEST_F(FilaCargadaDb, TheCheckWaitsForAnotherWorkstationsChangeInFlightAndSeesIt)
{
    con().ExecuteAction("insert into Moneda (CodigoMoneda, NombreMoneda) values ('D', 'Dolar')");
    const QStringList columnas{"CodigoMoneda", "NombreMoneda"};
    const FilaCargada cargada(con().Execute("select CodigoMoneda, NombreMoneda from Moneda where CodigoMoneda = 'D'"),
                              columnas);

    // Another workstation is saving its change and has not committed yet.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(DataSource::fromText(accountingUrl()));
    otra.BeginTrans();
    otra.ExecuteAction("update Moneda set NombreMoneda = 'Dolar EUA' where CodigoMoneda = 'D'");

    // This workstation's save of the row as it loaded it.
    EstadoFila estado = EstadoFila::SinCambios;
    QString error;
    const QString url = accountingUrl();
    QThread* estacion = QThread::create([&] {
        Connection c(QStringLiteral("EstaEstacion"));
        c.setDataSource(DataSource::fromText(url));
        try {
            runInTransaction(c, [&] {
                estado = RevisaFila(c, QStringLiteral("Moneda"), {QStringLiteral("CodigoMoneda")}, {QStringLiteral("D")},
                                    cargada);
                if (estado == EstadoFila::SinCambios)
                    c.ExecuteAction("update Moneda set NombreMoneda = 'Dolares' where CodigoMoneda = 'D'");
            });
        } catch (const DbError& e) {
            error = e.description();
        }
        c.Close();
    });
    estacion->start();
    // On the server the save is seen waiting for the other one's lock
    // before that one commits; a database file keeps the whole save waiting
    // for the other one's write, or lets it start only once that one ended.
    if (isPostgres())
        for (int i = 0; i < 1000 && con().scalar("select count(*) from pg_stat_activity where datname = "
                                                 "current_database() and wait_event_type = 'Lock'")
                                            .toInt() == 0;
             ++i)
            QThread::msleep(10);
    otra.CommitTrans();
    ASSERT_TRUE(estacion->wait(120000));
    delete estacion;
    otra.Close();

    EXPECT_EQ(error, QString());
    EXPECT_EQ(estado, EstadoFila::Modificada);
    EXPECT_EQ(con().scalar("select NombreMoneda from Moneda where CodigoMoneda = 'D'").toString(), "Dolar EUA");
}

TEST_F(FilaCargadaDb, ARowIsUnchangedOnlyWhileEveryValueIsAsStoredAndItsKeyStillFindsIt)
{
    con().ExecuteAction("insert into TasaCambio (CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra) "
                        "values ('D', ?, 24.8, NULL)",
                        {QDate(2026, 3, 1)});
    const QStringList columnas{"CodigoMoneda", "FechaTasaCambio", "TasaCambioVenta", "TasaCambioCompra"};
    const QString select = "select CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra from TasaCambio";
    const FilaCargada cargada(con().Execute(select), columnas);
    // Each change of one value, or none, seen by the check.
    struct Caso {
        const char* cambio;
        EstadoFila estado;
    };
    const Caso casos[] = {
        {"update TasaCambio set TasaCambioVenta = 24.8", EstadoFila::SinCambios},
        {"update TasaCambio set TasaCambioVenta = 24.8001", EstadoFila::Modificada},
        {"update TasaCambio set TasaCambioCompra = 0", EstadoFila::Modificada},
        {"update TasaCambio set FechaTasaCambio = '2026-03-02'", EstadoFila::YaNoExiste},
        {"update TasaCambio set CodigoMoneda = 'L'", EstadoFila::YaNoExiste},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cambio);
        con().ExecuteAction("delete from TasaCambio");
        con().ExecuteAction("insert into TasaCambio (CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra) "
                            "values ('D', ?, 24.8, NULL)",
                            {QDate(2026, 3, 1)});
        con().ExecuteAction(QString::fromLatin1(k.cambio));
        const EstadoFila estado = runInTransaction(con(), [&] {
            return RevisaFila(con(), "TasaCambio", {"CodigoMoneda", "FechaTasaCambio"}, {"D", QDate(2026, 3, 1)},
                              cargada);
        });
        EXPECT_EQ(estado, k.estado);
    }
    // Read off its rows, nothing is loaded: nothing can be saved over.
    const FilaCargada nada(con().Execute(select + " where CodigoMoneda = 'X'"), columnas);
    EXPECT_TRUE(nada.vacia());
    EXPECT_EQ(runInTransaction(con(), [&] { return RevisaFila(con(), "TasaCambio", {"CodigoMoneda"}, {"D"}, nada); }),
              EstadoFila::Modificada);
}
