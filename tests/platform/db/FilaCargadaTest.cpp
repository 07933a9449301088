// The check a save makes before writing over a row it loaded, against a
// real second workstation whose change is on its way: the check waits for
// it and sees it, so the save cannot write over it.
#include "DbFixture.h"
#include "OtraEstacion.h"
#include "ServidorPropio.h"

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
    HastaQueAlguienEspere(con(), 0);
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

TEST_F(FilaCargadaDb, RowsLoadedTogetherAreUnchangedOnlyWhileTheSameRowsAreStoredInAnyOrder)
{
    auto lineas = [&](const QStringList& valores) {
        con().ExecuteAction("delete from Transaccion where PartSequencial = 7");
        for (const QString& v : valores) {
            const QStringList p = v.split(':');
            con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (7, ?, ?, ?)",
                                {p[0], QVariant::fromValue(*Money::parse(p[1])), QVariant::fromValue(*Money::parse(p[2]))});
        }
    };
    const QStringList columnas{"CtaContable", "Debito", "Credito"};
    const QString select = "select CtaContable, Debito, Credito from Transaccion where PartSequencial = 7";
    lineas({"111:600:0", "512:0:600", "512:0:600"});
    const FilasCargadas cargadas(con().Execute(select), columnas);
    EXPECT_EQ(cargadas.size(), 3);
    struct Caso {
        QStringList ahora;
        EstadoFila estado;
    };
    const Caso casos[] = {
        {{"512:0:600", "111:600:0", "512:0:600"}, EstadoFila::SinCambios},   // another order
        {{"111:650:0", "512:0:600", "512:0:600"}, EstadoFila::Modificada},   // an amount
        {{"111:600:0", "512:0:600"}, EstadoFila::Modificada},                // one of two equal lines gone
        {{"111:600:0", "512:0:600", "512:0:600", "512:0:0"}, EstadoFila::Modificada},   // a line more
        {{"111:600:0", "512:0:600", "513:0:600"}, EstadoFila::Modificada},   // an account
        {{}, EstadoFila::Modificada},                                        // every line gone
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.ahora.join(' ').toStdString());
        lineas(k.ahora);
        EXPECT_EQ(runInTransaction(con(), [&] {
                      return RevisaFilas(con(), "Transaccion", {"PartSequencial"}, {7}, cargadas);
                  }),
                  k.estado);
    }
    // No rows loaded is a set like any other, and so is the same set made
    // of values the window already holds.
    lineas({});
    EXPECT_EQ(runInTransaction(con(), [&] {
                  return RevisaFilas(con(), "Transaccion", {"PartSequencial"}, {7},
                                     FilasCargadas(con().Execute(select), columnas));
              }),
              EstadoFila::SinCambios);
    lineas({"111:600:0"});
    const FilasCargadas deValores(columnas, {{"111", QVariant::fromValue(*Money::parse("600")),
                                              QVariant::fromValue(Money())}});
    EXPECT_TRUE(deValores.igualA(con().Execute(select)));
}

TEST_F(FilaCargadaDb, ARowThatIsNotAsLoadedStopsTheChangeNamingTheRecord)
{
    con().ExecuteAction("insert into Moneda (CodigoMoneda, NombreMoneda) values ('D', 'Dolar')");
    const QStringList columnas{"CodigoMoneda", "NombreMoneda"};
    const FilaCargada cargada(con().Execute("select CodigoMoneda, NombreMoneda from Moneda"), columnas);
    const QString modificado = ModificadoEnOtraEstacion("La moneda", Genero::Femenino);
    auto exige = [&] {
        runInTransaction(con(), [&] {
            ExigeFilaComoSeCargo(con(), "Moneda", {"CodigoMoneda"}, {"D"}, cargada, modificado,
                                 "La moneda D ya no existe.");
            con().ExecuteAction("delete from Moneda where CodigoMoneda = 'D'");
        });
    };
    con().ExecuteAction("update Moneda set NombreMoneda = 'Dolar EUA'");
    try {
        exige();
        ADD_FAILURE() << "a changed row was deleted";
    } catch (const DbRowChanged& e) {
        EXPECT_EQ(e.description(), "La moneda fue modificada en otra estación de trabajo después de cargarla; "
                                   "vuélvala a cargar.");
    }
    EXPECT_EQ(con().scalar("select NombreMoneda from Moneda").toString(), "Dolar EUA");
    con().ExecuteAction("delete from Moneda");
    try {
        exige();
        ADD_FAILURE() << "a deleted row went unnoticed";
    } catch (const DbRowGone& e) {
        EXPECT_EQ(e.description(), "La moneda D ya no existe.");
    }
    con().ExecuteAction("insert into Moneda (CodigoMoneda, NombreMoneda) values ('D', 'Dolar')");
    EXPECT_NO_THROW(exige());
    EXPECT_EQ(con().scalar("select count(*) from Moneda").toInt(), 0);
}

TEST_F(FilaCargadaDb, ARowAChangeUsesWaitsForADeleteInFlightAndIsThenFoundMissing)
{
    con().ExecuteAction("insert into Moneda (CodigoMoneda, NombreMoneda) values ('D', 'Dolar'), ('E', 'Euro')");
    // Another workstation is deleting one of the two and has not committed.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(DataSource::fromText(accountingUrl()));
    otra.BeginTrans();
    if (!otra.isSqlite())
        otra.Execute("select CodigoMoneda from Moneda where CodigoMoneda = 'E' for update");
    otra.ExecuteAction("delete from Moneda where CodigoMoneda = 'E'");

    QVariantList faltan;
    QString error;
    const QString url = accountingUrl();
    QThread* estacion = QThread::create([&] {
        Connection c(QStringLiteral("EstaEstacion"));
        c.setDataSource(DataSource::fromText(url));
        try {
            runInTransaction(c, [&] { faltan = BloqueaParaUsar(c, "Moneda", "CodigoMoneda", {"D", "E", "D", "X"}); });
        } catch (const DbError& e) {
            error = e.description();
        }
        c.Close();
    });
    estacion->start();
    HastaQueAlguienEspere(con(), 0);
    otra.CommitTrans();
    ASSERT_TRUE(estacion->wait(120000));
    delete estacion;
    otra.Close();
    EXPECT_EQ(error, QString());
    EXPECT_EQ(faltan, (QVariantList{"E", "X"}));

    // Held for this change's use, the row waits out a delete until the change ends.
    if (!isPostgres())
        return;
    con().BeginTrans();
    EXPECT_TRUE(BloqueaParaUsar(con(), "Moneda", "CodigoMoneda", {"D"}).isEmpty());
    otra.Open();
    otra.setCommandTimeout(1);
    otra.BeginTrans();
    EXPECT_THROW(otra.Execute("select CodigoMoneda from Moneda where CodigoMoneda = 'D' for update"), DbBusy);
    otra.RollbackTrans();
    otra.Close();
    con().RollbackTrans();
}

// The sentence a change refused over a record deleted elsewhere shows agrees
// with the record it names, as the one for a record modified elsewhere does.
TEST(EliminadoEnOtraEstacion, AgreesWithTheGenderAndNumberOfTheRecordNamed)
{
    const struct {
        const char* registro;
        Genero genero;
        const char* frase;
    } casos[] = {
        {"El bien INV-0102", Genero::Masculino,
         "El bien INV-0102 ya no existe; fue eliminado en otra estación de trabajo."},
        {"La partida", Genero::Femenino, "La partida ya no existe; fue eliminada en otra estación de trabajo."},
        {"Los parámetros contables", Genero::MasculinoPlural,
         "Los parámetros contables ya no existen; fueron eliminados en otra estación de trabajo."},
        {"Las cuentas de caja y banco", Genero::FemeninoPlural,
         "Las cuentas de caja y banco ya no existen; fueron eliminadas en otra estación de trabajo."},
    };
    for (const auto& k : casos)
        EXPECT_EQ(EliminadoEnOtraEstacion(QString::fromUtf8(k.registro), k.genero), QString::fromUtf8(k.frase));
    EXPECT_EQ(kRegistroYaNoExiste, "El registro ya no existe; fue eliminado en otra estación de trabajo.");
}

// The administrator turns the whole server read-only (ALTER SYSTEM ... and
// a reload) while a save is under way: the session's default changes, and
// the server says so, but the save's transaction began able to write and
// still writes. Its check of the row must hold the row as any does, or
// another workstation's change could land between the check and the
// write, and be written over. On a server of its own: the setting is the
// whole server's.
TEST_F(FilaCargadaDb, ASaveUnderWayWhenTheServerTurnsReadOnlyStillLocksTheRowItChecks)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server settings";
    const std::unique_ptr<ServidorPropio> servidor = ServidorPropio::nuevo();
    servidor->ejecuta(QStringLiteral("create table Moneda (CodigoMoneda varchar(3) primary key, NombreMoneda varchar(50))"));
    servidor->ejecuta(QStringLiteral("insert into Moneda values ('D', 'Dolar')"));
    Connection c(QStringLiteral("EstaEstacion"));
    c.setDataSource(servidor->fuente(QStringLiteral("postgres")));
    const FilaCargada cargada(c.Execute(QStringLiteral("select CodigoMoneda, NombreMoneda from Moneda")),
                              {QStringLiteral("CodigoMoneda"), QStringLiteral("NombreMoneda")});

    // Sessions opened from now on may write all the same, by the database's
    // own setting, which a session takes at its opening over the server's:
    // the other workstation below (a server before 14 does not report a
    // change of the setting made inside a session).
    servidor->ejecuta(QStringLiteral("alter database postgres set default_transaction_read_only = off"));
    c.BeginTrans();
    servidor->ejecuta(QStringLiteral("alter system set default_transaction_read_only = on"));
    servidor->ejecuta(QStringLiteral("select pg_reload_conf()"));
    // The session takes the reload between two statements of its transaction.
    for (int i = 0; c.scalar(QStringLiteral("select current_setting('default_transaction_read_only')")).toString() !=
                    QLatin1String("on");
         ++i) {
        ASSERT_LT(i, 6000) << "the server's reload never reached the session";
        QThread::msleep(10);
    }
    EXPECT_EQ(RevisaFila(c, QStringLiteral("Moneda"), {QStringLiteral("CodigoMoneda")}, {QStringLiteral("D")}, cargada),
              EstadoFila::SinCambios);
    // Another workstation cannot take the row the save checked.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(servidor->fuente(QStringLiteral("postgres")));
    otra.BeginTrans();
    EXPECT_THROW(otra.Execute(QStringLiteral("select NombreMoneda from Moneda where CodigoMoneda = 'D' for update nowait")),
                 DbBusy);
    otra.RollbackTrans();
    c.ExecuteAction(QStringLiteral("update Moneda set NombreMoneda = 'Dolares' where CodigoMoneda = 'D'"));
    c.CommitTrans();
    servidor->ejecuta(QStringLiteral("alter system reset default_transaction_read_only"));
    servidor->ejecuta(QStringLiteral("select pg_reload_conf()"));
    EXPECT_EQ(servidor->consulta(QStringLiteral("select NombreMoneda from Moneda")).toString(), QStringLiteral("Dolares"));
}
