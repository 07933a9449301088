// The upgrade of a book an earlier program left, at the start of this one:
// it ends whatever the command time-out, a workstation that finds another
// upgrading waits for it saying so, the window says what goes on and when
// it is done, and a stop leaves the book as it was.
#include "DbFixture.h"

#include "shell/Inicio.h"
#include "shell/Schema.h"
#include "shell/frmActualizacion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
const QString kRetenida = QStringLiteral("La actualización está hecha. Se guardará cuando responda la pregunta; si "
                                         "no la responde, se guardará de todos modos en 25 s.");
const QString kPregunta = QStringLiteral(
    "¿Detener la actualización de la base de datos? No se cambiará nada y el programa terminará; la actualización "
    "empezará de nuevo la próxima vez que lo inicie.");

frmActualizacion* ventana()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmActualizacion*>(w); v && v->isVisible())
            return v;
    return nullptr;
}

// Lets the program run until the upgrade's window shows one of `etapas` (a
// minute at most): what it shows then, nothing once it has closed.
QString esperaEtapa(const QStringList& etapas)
{
    QElapsedTimer t;
    t.start();
    while (ventana() && !etapas.contains(ventana()->lblEtapa->text()) && !t.hasExpired(60000)) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return ventana() ? ventana()->lblEtapa->text() : QString();
}

void cierraVentanas()
{
    QApplication::closeAllWindows();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Another workstation upgrading the same book (its database `base`, at
// `url`) with the program's own routine, on a connection of its own in a
// thread of its own: its work done, it holds the upgrade (and the lock)
// before its commit until the test lets it go, to commit or to stop.
class OtraActualiza {
public:
    explicit OtraActualiza(const QString& url, Schema::Base base = Schema::Base::Contabilidad)
    {
        hilo_.reset(QThread::create([this, url, base] {
            Connection c(QStringLiteral("OtraEstacion"));
            c.setDataSource(DataSource::fromText(url));
            Schema::Seguimiento s;
            s.autorizaGuardar = [this] {
                std::unique_lock<std::mutex> l(m_);
                retenida_ = true;
                cv_.notify_all();
                cv_.wait(l, [this] { return suelta_; });
                return guarda_;
            };
            try {
                resultado_ = Schema::actualiza(base, c, nullptr, &s);
            } catch (const DbError& e) {
                error_ = e.description();
            }
        }));
        hilo_->start();
    }
    ~OtraActualiza()
    {
        suelta(false);
        hilo_->wait();
    }
    // Whether its work is done and held before the commit (a minute at most).
    bool retenida()
    {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::minutes(1), [this] { return retenida_; });
    }
    void suelta(bool guarda)
    {
        std::lock_guard<std::mutex> l(m_);
        if (suelta_)
            return;
        suelta_ = true;
        guarda_ = guarda;
        cv_.notify_all();
    }
    Schema::Resultado termina(QString* error)
    {
        hilo_->wait();
        *error = error_;
        return resultado_;
    }

private:
    std::unique_ptr<QThread> hilo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool retenida_ = false, suelta_ = false, guarda_ = false;
    Schema::Resultado resultado_ = Schema::Resultado::AlDia;
    QString error_;
};
} // namespace

class ActualizacionDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
    }
    void TearDown() override
    {
        cierraVentanas();
        DbTest::TearDown();
    }

    // The book as the program of version 3 left it: its lines without a
    // number of their own, stored in an order that no key of theirs gives,
    // some deleted.
    void libroVersion3(int lineas)
    {
        con().ExecuteAction("drop table Transaccion");
        con().ExecuteAction(isPostgres()
                                ? "create table Transaccion (PartSequencial bigint not null, "
                                  "CtaContable varchar(20) collate \"C\" not null, Debito numeric(19,4) not null "
                                  "default 0, Credito numeric(19,4) not null default 0)"
                                : "create table Transaccion (PartSequencial integer not null, CtaContable text not "
                                  "null, Debito real not null default 0, Credito real not null default 0)");
        // The server's own vacuum of the rows written and deleted here
        // would hold the table a moment: the upgrade would wait for it
        // longer than the short time-outs the tests set, where a real
        // upgrade's waits outlast it.
        if (isPostgres())
            con().ExecuteAction("alter table Transaccion set (autovacuum_enabled = false)");
        con().ExecuteAction("create index ix_transaccion_part on Transaccion (PartSequencial)");
        con().ExecuteAction("create index ix_transaccion_cta on Transaccion (CtaContable)");
        con().ExecuteAction(QStringLiteral("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                           "select 1 + ((g % 997) * 940) % 997, '1110010' || (g % 7), (g % 50) * 1.25, "
                                           "(g % 30) * 2.5 from ") + serie(),
                            {lineas});
        con().ExecuteAction("delete from Transaccion where PartSequencial % 10 = 3");
        con().ExecuteAction("update VelkoEsquema set Version = 3");
    }

    // The numbers from 1 to the statement's parameter, as column g of a
    // FROM clause: a table of millions of rows written in one statement.
    QString serie() const
    {
        return isPostgres() ? QStringLiteral("generate_series(1, ?) n(g)")
                            : QStringLiteral("(with recursive n(g) as (select 1 union all select g + 1 from n where "
                                             "g < ?) select g from n)");
    }

    // The audit database as the program of audit version 1 left it: no
    // index of the rows' moment, and `lineas` audit rows, each of its own
    // moment.
    void bitacoraVersion1(qint64 lineas)
    {
        PlazoDeSentencias volumen(audit(), kPlazoParaVolumen);
        audit().ExecuteAction("drop index if exists ix_bitacora_fecha");
        audit().ExecuteAction("delete from Bitacora");
        const QString momento = isPostgres() ? QStringLiteral("timestamp '2015-01-01' + g * interval '37 seconds'")
                                             : QStringLiteral("datetime('2015-01-01', '+' || (g * 37) || ' seconds')");
        audit().ExecuteAction(QStringLiteral("insert into Bitacora (CodModulo, Usuario, CodAccion, NoDoc, TipoDoc, "
                                             "ValorActual, FechaRegistro) select 'CG', 'CONTA', 1 + g % 3, 'PD-' || g, "
                                             "'P', g % 1000, %1 from ")
                                  .arg(momento) +
                                  serie(),
                              {lineas});
        audit().ExecuteAction("update VelkoEsquema set Version = 1");
    }

    // The audit database as the test reads it: its version, whether it has
    // the index of the rows' moment, and its rows.
    struct Bitacora {
        int version;
        bool indexada;
        qint64 lineas;
        bool operator==(const Bitacora&) const = default;
        friend void PrintTo(const Bitacora& b, std::ostream* os)
        {
            *os << "version " << b.version << (b.indexada ? ", indexed, " : ", not indexed, ") << b.lineas << " rows";
        }
    };
    Bitacora bitacora()
    {
        return {Schema::installedVersion(audit()),
                audit().scalar(isPostgres() ? "select count(*) from pg_indexes where indexname = 'ix_bitacora_fecha'"
                                            : "select count(*) from sqlite_master where type = 'index' and name = "
                                              "'ix_bitacora_fecha'")
                        .toInt() > 0,
                audit().scalar("select count(*) from Bitacora").toLongLong()};
    }

    // The book as the program of version 5 left it: no index of the saves'
    // marks by their moment, and `marcas` marks, all of this moment.
    void marcasVersion5(qint64 marcas)
    {
        PlazoDeSentencias volumen(con(), kPlazoParaVolumen);
        con().ExecuteAction("drop index if exists ix_marcadegrabacion_momento");
        con().ExecuteAction("delete from MarcaDeGrabacion");
        con().ExecuteAction(QStringLiteral("insert into MarcaDeGrabacion (Marca) select 'marca-' || g from ") + serie(),
                            {marcas});
        con().ExecuteAction("update VelkoEsquema set Version = 5");
    }

    bool marcasIndexadas()
    {
        return con()
                   .scalar(isPostgres() ? "select count(*) from pg_indexes where indexname = "
                                          "'ix_marcadegrabacion_momento'"
                                        : "select count(*) from sqlite_master where type = 'index' and name = "
                                          "'ix_marcadegrabacion_momento'")
                   .toInt() > 0;
    }

    // The book as the program of version 4 left it: its lines numbered,
    // without the table of the saves' marks. Its upgrade is a quick one.
    void libroVersion4(int lineas)
    {
        libroVersion3(lineas);
        Schema::ensureAccounting(con());
        con().ExecuteAction("drop table MarcaDeGrabacion");
        con().ExecuteAction("update VelkoEsquema set Version = 4");
    }

    // The whole book's lines in one fingerprint, in the order the table
    // holds them before the upgrade, in the order of their numbers after it:
    // a book of millions of lines is compared without reading it here.
    QString huella(bool numeradas)
    {
        const QString orden = numeradas ? QStringLiteral("IdTransaccion")
                                        : (isPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid"));
        const QString linea = QStringLiteral("PartSequencial || '|' || CtaContable || '|' || Debito || '|' || Credito");
        return con()
            .scalar(isPostgres() ? QStringLiteral("select count(*) || ':' || md5(string_agg(%1, ',' order by %2)) "
                                                  "from Transaccion").arg(linea, orden)
                                 : QStringLiteral("select count(*) || ':' || group_concat(l, ',') from (select %1 as l "
                                                  "from Transaccion order by %2)").arg(linea, orden))
            .toString();
    }

    // The lines in the order the table holds them, before the upgrade; in
    // the order of their numbers, after it.
    QStringList lineas(bool numeradas)
    {
        const QString orden = numeradas ? QStringLiteral("IdTransaccion")
                                        : (isPostgres() ? QStringLiteral("ctid") : QStringLiteral("rowid"));
        QStringList out;
        for (Recordset rs = con().Execute(QStringLiteral("select PartSequencial, CtaContable, Debito, Credito from "
                                                          "Transaccion order by ") + orden);
             !rs.isEOF(); rs.MoveNext())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(rs.text("PartSequencial"), rs.text("CtaContable"), rs.money("Debito").toDecimalString(),
                            rs.money("Credito").toDecimalString());
        return out;
    }

    bool numeradas()
    {
        return con().scalar(isPostgres() ? "select count(*) from information_schema.columns where table_schema = "
                                           "current_schema() and table_name = 'transaccion' and column_name = "
                                           "'idtransaccion'"
                                         : "select count(*) from pragma_table_info('Transaccion') where name = "
                                           "'IdTransaccion'")
                   .toInt() > 0;
    }

    // What no start may say while it upgrades or waits for another's upgrade.
    void sinTiempoAgotado()
    {
        for (const QString& t : boxes.texts())
            for (const char* palabras : {"no respondió a tiempo", "ocupada por otra estación"})
                EXPECT_FALSE(t.contains(QString::fromUtf8(palabras))) << t.toStdString();
    }

    // The program started, its upgrade's window asked to stop ("Detener")
    // once it shows that it waits for another workstation's upgrade:
    // whether the start went on; `aviso` is what the window said it
    // upgrades.
    bool arrancaYDetieneAlEsperar(QString* aviso)
    {
        QTimer mira;
        QObject::connect(&mira, &QTimer::timeout, [&] {
            frmActualizacion* w = ventana();
            if (!w || !aviso->isEmpty() || w->lblEtapa->text() != esperaOtra())
                return;
            *aviso = w->lblAviso->text();
            w->cmdDetener->click();
        });
        mira.start(20);
        const bool sigue = Inicio::Main();
        mira.stop();
        return sigue;
    }

    QString esperaOtra() const
    {
        return isPostgres()
        ? QStringLiteral("Otra estación de trabajo está actualizando la base de datos. Esta estación espera a que termine.")
        : QStringLiteral("Otra estación de trabajo u otro programa tiene ocupada la base de datos (puede estar "
                         "actualizándola). Esta estación espera a que la suelte.");
    }
};

// Writing the lines anew takes longer than a statement may run: the
// upgrade still ends, every line numbered in the order it was stored in. On
// a server the book holds millions of lines, whose rewrite outlasts the
// second the test gives each statement on any machine; a database file has
// no statement time limit, and a small book shows the rest.
//
// On the server the lines table is far larger than a quarter of the shared
// buffers, so a plain scan of it starts where the last one of another
// session was cut short: a workstation reads part of the lines through a
// cursor and closes it before the upgrade, and the lines are still
// numbered from the table's first row.
TEST_F(ActualizacionDb, ABookWhoseUpgradeOutlastsTheCommandTimeOutIsUpgradedAtStartEveryLineInTheOrderStored)
{
    {
        PlazoDeSentencias volumen(con(), kPlazoParaVolumen);
        libroVersion3(isPostgres() ? 2'000'000 : 1200);
    }
    const QString antes = huella(false);
    ASSERT_GT(antes.section(':', 0, 0).toLongLong(), isPostgres() ? 1'700'000 : 1000) << antes.left(20).toStdString();
    if (isPostgres()) {
        ASSERT_GT(con().scalar("select pg_relation_size('transaccion') / 8192 - "
                               "(select setting::bigint from pg_settings where name = 'shared_buffers') / 4")
                      .toLongLong(),
                  0)
            << "the lines table must be large enough for its scans to be synchronised";
        Connection lector(QStringLiteral("Lector"));
        lector.setDataSource(DataSource::fromText(accountingUrl()));
        lector.BeginTrans();
        lector.ExecuteAction("declare lineas no scroll cursor for select * from Transaccion");
        lector.ExecuteAction("move forward 700000 in lineas");
        lector.ExecuteAction("close lineas");
        lector.CommitTrans();
        lector.Close();
    }
    con().setCommandTimeout(1);
    useTestDatabasesInSettings();
    QStringList etapas;
    QTimer mira;
    QObject::connect(&mira, &QTimer::timeout, [&] {
        if (frmActualizacion* w = ventana(); w && !etapas.contains(w->lblEtapa->text()))
            etapas << w->lblEtapa->text();
    });
    mira.start(20);
    ASSERT_TRUE(Inicio::Main()) << boxes.texts().join("|").toStdString();
    mira.stop();
    sinTiempoAgotado();
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("La base de datos quedó actualizada en ")) << boxes.texts()[0].toStdString();
    if (isPostgres())
        EXPECT_TRUE(etapas.contains("Numerando las líneas de las partidas…")) << etapas.join("|").toStdString();
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
    con().setCommandTimeout(600);
    EXPECT_EQ(huella(true), antes);
}

// A workstation starting while another upgrades the book waits for it past
// its own command time-out, saying so, and goes on once the other is done,
// finding the book up to date.
TEST_F(ActualizacionDb, AStationStartingWhileAnotherUpgradesWaitsForItSayingSo)
{
    libroVersion3(300);
    const QStringList antes = lineas(false);
    OtraActualiza otra(accountingUrl());
    ASSERT_TRUE(otra.retenida());
    con().setCommandTimeout(1);
    useTestDatabasesInSettings();
    QString esperando, trasElLimite;
    QElapsedTimer desde;
    QTimer mira;
    QObject::connect(&mira, &QTimer::timeout, [&] {
        frmActualizacion* w = ventana();
        if (!w || !trasElLimite.isEmpty())
            return;
        if (esperando.isEmpty() && w->lblEtapa->text() == esperaOtra()) {
            esperando = w->lblEtapa->text();
            desde.start();
        }
        // Well past the second this workstation's statements may wait.
        if (!esperando.isEmpty() && desde.hasExpired(2500)) {
            trasElLimite = w->lblEtapa->text();
            otra.suelta(true);
        }
    });
    mira.start(20);
    ASSERT_TRUE(Inicio::Main()) << boxes.texts().join("|").toStdString();
    mira.stop();
    QString error;
    EXPECT_EQ(otra.termina(&error), Schema::Resultado::Actualizada);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(esperando, esperaOtra());
    EXPECT_EQ(trasElLimite, esperaOtra());
    sinTiempoAgotado();
    EXPECT_EQ(boxes.texts(), QStringList{"La base de datos quedó actualizada por otra estación de trabajo."});
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
    EXPECT_EQ(lineas(true), antes);
    EXPECT_TRUE(ventana() == nullptr);
}

// The window says what it is for, and asks before it stops, on "No", from
// its button and from the title bar's alike. Asked while the work is done,
// the upgrade commits only once answered: "Sí" leaves the book as it was
// (the program ends saying so), "No" lets the upgrade end. The question
// comes while another workstation's upgrade holds the book, so that the
// whole upgrade runs while it is open.
TEST_F(ActualizacionDb, TheWindowSaysWhatGoesOnAndAStopLeavesTheBookAsItWas)
{
    libroVersion3(300);
    const QStringList antes = lineas(false);
    useTestDatabasesInSettings();
    struct Caso {
        const char* como;
        bool porLaBarra;   // the title bar's close button, or "Detener"
        MsgResult respuesta;
    };
    // "Sí" first: it leaves the book at version 3 for the next case.
    const Caso casos[] = {{"Detener, Sí", false, MsgResult::Yes}, {"title bar, No", true, MsgResult::No}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.como);
        boxes.clear();
        OtraActualiza otra(accountingUrl());
        ASSERT_TRUE(otra.retenida());
        QString titulo, aviso, retenida;
        bool preguntado = false;
        boxes.answer(k.respuesta);
        boxes.onShow = [&](const ShownMessage& m) {
            if (m.text != kPregunta)
                return;
            // The other workstation gives up its upgrade; this one's runs
            // while the question is open, and holds before its commit.
            otra.suelta(false);
            retenida = esperaEtapa({kRetenida});
        };
        QTimer mira;
        QObject::connect(&mira, &QTimer::timeout, [&] {
            frmActualizacion* w = ventana();
            if (!w || preguntado || w->lblEtapa->text() != esperaOtra())
                return;
            preguntado = true;
            titulo = w->windowTitle();
            aviso = w->lblAviso->text();
            if (k.porLaBarra)
                w->close();
            else
                w->cmdDetener->click();
        });
        mira.start(20);
        const bool entro = Inicio::Main();
        mira.stop();
        boxes.onShow = nullptr;
        EXPECT_EQ(titulo, "Actualización de la base de datos");
        EXPECT_EQ(aviso, "Se está actualizando la base de datos de contabilidad para esta versión del programa. En un "
                         "libro grande puede tardar varios minutos. No cierre el programa mientras tanto: si se "
                         "interrumpe no se pierde nada, pero la actualización empieza de nuevo la próxima vez que se "
                         "inicie.");
        EXPECT_EQ(retenida, kRetenida);
        ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(boxes.shown()[0].text, kPregunta);
        EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(boxes.shown()[0].defaultAnswer, MsgResult::No);
        if (k.respuesta == MsgResult::Yes) {
            EXPECT_FALSE(entro);
            EXPECT_EQ(boxes.shown()[1].text,
                      "Se detuvo la actualización de la base de datos y no se cambió nada. El programa termina; la "
                      "actualización empezará de nuevo la próxima vez que lo inicie.");
            EXPECT_EQ(Schema::installedVersion(con()), 3);
            EXPECT_FALSE(numeradas());
            EXPECT_EQ(lineas(false), antes);
        } else {
            EXPECT_TRUE(entro);
            EXPECT_TRUE(boxes.shown()[1].text.startsWith("La base de datos quedó actualizada en "))
                << boxes.shown()[1].text.toStdString();
            EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
            EXPECT_EQ(lineas(true), antes);
        }
        QString error;
        EXPECT_EQ(otra.termina(&error), Schema::Resultado::Detenida);
        EXPECT_EQ(error, QString());
        cierraVentanas();
    }
}

// Without a window, the routine tells its follower how far it has gone, and
// stops where it is asked to, leaving the book as it was: at the first
// stage, while the lines are written anew, and right before the commit.
TEST_F(ActualizacionDb, TheUpgradeRoutineTellsItsProgressAndStopsAtAnyStageLeavingTheBookAsItWas)
{
    // Two slices of SQLite's copy.
    libroVersion3(66'000);
    const QStringList antes = lineas(false);
    struct Caso {
        const char* donde;
        std::function<bool(const QVector<Schema::Avance>&)> detente;   // asked at each piece of news
        bool alGuardar;
    };
    auto lineasContadas = [](const QVector<Schema::Avance>& a) {
        return !a.isEmpty() && (a.last().hechas > 0 || a.last().reescritura.backend != 0);
    };
    const Caso casos[] = {
        {"first stage", [](const QVector<Schema::Avance>& a) { return !a.isEmpty(); }, false},
        {"lines being written", lineasContadas, false},
        {"before the commit", [](const QVector<Schema::Avance>&) { return false; }, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.donde);
        QVector<Schema::Avance> dichos;
        Schema::Seguimiento s;
        s.avisa = [&](const Schema::Avance& a) { dichos << a; };
        s.sigue = [&] { return !k.detente(dichos); };
        s.autorizaGuardar = [&] { return !k.alGuardar; };
        EXPECT_EQ(Schema::ensureAccounting(con(), nullptr, &s), Schema::Resultado::Detenida);
        EXPECT_EQ(Schema::installedVersion(con()), 3);
        EXPECT_FALSE(numeradas());
        EXPECT_EQ(lineas(false), antes);
    }

    // Told all the way, up to the commit.
    QVector<Schema::Avance> dichos;
    Schema::Seguimiento s;
    s.avisa = [&](const Schema::Avance& a) { dichos << a; };
    EXPECT_EQ(Schema::ensureAccounting(con(), nullptr, &s), Schema::Resultado::Actualizada);
    EXPECT_EQ(lineas(true), antes);
    ASSERT_FALSE(dichos.isEmpty());
    EXPECT_EQ(dichos.last().fase, Schema::Avance::Fase::Guardado);
    if (isPostgres()) {
        const auto r = std::find_if(dichos.cbegin(), dichos.cend(), [](const Schema::Avance& a) {
            return a.reescritura.backend != 0;
        });
        ASSERT_NE(r, dichos.cend());
        EXPECT_EQ(r->etapa, "Numerando las líneas de las partidas…");
        EXPECT_GT(r->reescritura.bytesEsperados, 0);
        EXPECT_GT(r->reescritura.lineas, 0);
    } else {
        QVector<qint64> copiadas;
        for (const Schema::Avance& a : dichos)
            if (a.total > 0)
                copiadas << a.hechas;
        EXPECT_EQ(copiadas, (QVector<qint64>{0, 50'000, qint64(antes.size())}));
        // The indexes of the lines, then the later versions' own stage.
        EXPECT_EQ(dichos.at(dichos.size() - 4).etapa, "Creando los índices de las líneas de las partidas (1 de 2)…");
    }
    EXPECT_EQ(dichos.at(dichos.size() - 2).etapa, "Creando el índice de las marcas de grabación por fecha…");
    EXPECT_EQ(Schema::ensureAccounting(con(), nullptr, &s), Schema::Resultado::AlDia);
}

// A workstation with the earlier program reading the lines holds the table
// the upgrade must write anew: the upgrade waits for it as long as any
// statement waits for another workstation, then stops saying so plainly,
// the book as it was.
TEST_F(ActualizacionDb, AnEarlierProgramUsingTheLinesStopsTheUpgradeSayingSoWithNothingChanged)
{
    if (!isPostgres())
        GTEST_SKIP() << "a reader holds nothing of a database file under write-ahead logging";
    libroVersion3(300);
    const QStringList antes = lineas(false);
    Connection anterior(QStringLiteral("ProgramaAnterior"));
    anterior.setDataSource(con().dataSource());
    anterior.BeginTrans();
    anterior.scalar("select count(*) from Transaccion");
    con().setCommandTimeout(1);
    useTestDatabasesInSettings();
    EXPECT_FALSE(Inicio::Main());
    anterior.RollbackTrans();
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("No se pudo actualizar la base de datos %1: otra estación de trabajo está "
                                         "usando sus tablas (puede tener abierto el programa anterior). No se cambió "
                                         "nada. Cierre el programa en las demás estaciones de trabajo e inicie este "
                                         "de nuevo.")
                              .arg(con().DefaultDatabase())});
    EXPECT_EQ(Schema::installedVersion(con()), 3);
    EXPECT_FALSE(numeradas());
    EXPECT_EQ(lineas(false), antes);
}

// The upgrade holds the book while it waits before its commit, as every
// transaction of the program does while it idles: a workstation that
// freezes there, its session silent past the server's limit (here a
// second), is ended by the server. Nothing of its upgrade stands, and the
// next workstation's upgrade is not held by it.
TEST_F(ActualizacionDb, AnUpgradeFrozenBeforeItsCommitPastTheIdleLimitIsEndedByTheServerAndTheNextOneUpgrades)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no session for a server to end";
    libroVersion3(300);
    const QStringList antes = lineas(false);
    con().Close();
    Connection c(QStringLiteral("Actualiza"));
    c.setDataSource(DataSource::fromText(accountingUrl()));
    c.ExecuteAction(QStringLiteral("set idle_in_transaction_session_timeout = '1s'"));
    Schema::Seguimiento s;
    // Frozen until the server has ended the session (a minute at the most).
    s.autorizaGuardar = [&] {
        const qint64 sesion = c.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        Connection vigia(QStringLiteral("Vigia"));
        vigia.setDataSource(DataSource::fromText(accountingUrl()));
        QElapsedTimer t;
        t.start();
        while (vigia.scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = ?"), {sesion}).toInt() > 0 &&
               !t.hasExpired(60000))
            QThread::msleep(50);
        vigia.Close();
        return true;
    };
    EXPECT_THROW(Schema::ensureAccounting(c, nullptr, &s), DbConnectionLost);
    EXPECT_EQ(Schema::installedVersion(con()), 3);
    EXPECT_EQ(lineas(false), antes);
    EXPECT_EQ(Schema::ensureAccounting(con()), Schema::Resultado::Actualizada);
    EXPECT_EQ(lineas(true), antes);
}

namespace {
// Turns a test that would hang into a failing one: past `segundos`, every
// session of the test's database on a server that waits for an advisory
// lock (a workstation waiting for another's upgrade) has its wait
// cancelled. Nothing on a database file, nor once the test is done.
class SinColgarse {
public:
    SinColgarse(const QString& url, bool postgres, int segundos)
    {
        if (!postgres)
            return;
        hilo_ = std::thread([this, url, segundos] {
            std::unique_lock<std::mutex> l(m_);
            if (cv_.wait_for(l, std::chrono::seconds(segundos), [this] { return hecho_; }))
                return;
            Connection c(QStringLiteral("SinColgarse"));
            c.setDataSource(DataSource::fromText(url));
            c.Execute(QStringLiteral("select pg_cancel_backend(pid) from pg_stat_activity where datname = "
                                     "current_database() and wait_event = 'advisory'"));
        });
    }
    ~SinColgarse()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            hecho_ = true;
        }
        cv_.notify_all();
        if (hilo_.joinable())
            hilo_.join();
    }

private:
    std::thread hilo_;
    std::mutex m_;
    std::condition_variable cv_;
    bool hecho_ = false;
};
} // namespace

// A workstation's upgrade, its work done, waits for the answer to the
// question on stopping it, which the user leaves open past the server's
// limit for a session idle in a transaction. Another workstation starts
// meanwhile; its own upgrade is a quick one, run without a window when
// nothing holds the book. The upgrade waits for the answer a short while
// only: it is saved without it, the question closes and the user reads
// why; the other workstation shows that it waits for an upgrade and goes
// on once it is saved. The book is upgraded once, nothing of it lost. The
// question opens while a third workstation's upgrade holds the book, so
// that the whole upgrade runs with it open.
TEST_F(ActualizacionDb, AQuestionLeftOpenPastTheIdleLimitHoldsTheBookBrieflyAndAStationStartingMeanwhileSaysItWaits)
{
    libroVersion4(300);
    const QStringList antes = lineas(true);
    OtraActualiza tercera(accountingUrl());
    ASSERT_TRUE(tercera.retenida());
    useTestDatabasesInSettings();
    const SinColgarse sinColgarse(accountingUrl(), isPostgres(), 120);

    frmActualizacion* suya = nullptr;   // the window of the workstation whose question stays open
    QString retenida, otraDice;
    bool otraEntro = false;
    // Were the question still open when the user is back, the answer would
    // stop the upgrade.
    boxes.answer(MsgResult::Yes);
    boxes.onShow = [&](const ShownMessage& m) {
        if (m.text != kPregunta)
            return;
        const qsizetype pregunta = boxes.shown().size() - 1;
        tercera.suelta(false);
        QElapsedTimer t;
        t.start();
        while (suya->lblEtapa->text() != kRetenida && !t.hasExpired(60000)) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        retenida = suya->lblEtapa->text();
        t.restart();
        otraEntro = Inicio::Main();
        // The user is away past the server's idle limit, unless the
        // question goes first.
        while (!boxes.shown()[pregunta].closedByProgram && !t.hasExpired(65000)) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
    };
    QTimer mira;
    QObject::connect(&mira, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* v = qobject_cast<frmActualizacion*>(w);
            if (!v || !v->isVisible() || v->lblEtapa->text() != esperaOtra())
                continue;
            if (!suya) {
                // Asked from a timer of its own: this one goes on looking
                // while the question is open.
                suya = v;
                QTimer::singleShot(0, v->cmdDetener, &QPushButton::click);
            } else if (v != suya) {
                otraDice = v->lblEtapa->text();
            }
        }
    });
    mira.start(20);
    Connection estacion(QStringLiteral("EstacionQueActualiza"));
    estacion.setDataSource(DataSource::fromText(accountingUrl()));
    QStringList avisos;
    bool actualizo = false;
    QString fallo;
    try {
        actualizo = Inicio::ActualizaConVentana(estacion, avisos);
    } catch (const DbError& e) {
        fallo = e.description();
    }
    mira.stop();
    boxes.onShow = nullptr;

    EXPECT_EQ(fallo, QString());
    EXPECT_TRUE(actualizo);
    EXPECT_EQ(retenida, kRetenida);
    EXPECT_EQ(otraDice, esperaOtra()) << "the starting workstation showed that it waits";
    EXPECT_TRUE(otraEntro);
    sinTiempoAgotado();
    ASSERT_EQ(boxes.shown().size(), 3) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(boxes.shown()[0].text, kPregunta);
    EXPECT_TRUE(boxes.shown()[0].closedByProgram);
    EXPECT_EQ(boxes.shown()[0].answer, MsgResult::No);
    EXPECT_EQ(boxes.shown()[1].text, "La base de datos quedó actualizada por otra estación de trabajo.");
    EXPECT_TRUE(boxes.shown()[2].text.startsWith("La base de datos quedó actualizada en "))
        << boxes.shown()[2].text.toStdString();
    EXPECT_TRUE(boxes.shown()[2].text.endsWith(". La actualización terminó y quedó guardada mientras la pregunta de si "
                                               "detenerla seguía abierta, así que ya no se puede detener."))
        << boxes.shown()[2].text.toStdString();
    QString error;
    EXPECT_EQ(tercera.termina(&error), Schema::Resultado::Detenida);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
    EXPECT_EQ(con().scalar("select count(*) from VelkoEsquema").toInt(), 1);
    EXPECT_EQ(con().scalar("select count(*) from MarcaDeGrabacion").toInt(), 0);
    EXPECT_EQ(lineas(true), antes);
}

namespace {
const QString kAvisoContable = QStringLiteral(
    "Se está actualizando la base de datos de contabilidad para esta versión del programa. En un libro grande puede "
    "tardar varios minutos. No cierre el programa mientras tanto: si se interrumpe no se pierde nada, pero la "
    "actualización empieza de nuevo la próxima vez que se inicie.");
const QString kAvisoBitacora = QStringLiteral(
    "Se está actualizando la base de datos de la bitácora para esta versión del programa. En un libro grande puede "
    "tardar varios minutos. No cierre el programa mientras tanto: si se interrumpe no se pierde nada, pero la "
    "actualización empieza de nuevo la próxima vez que se inicie.");
} // namespace

// The audit database's upgrade builds an index over every audit row, and
// the accounting database's to this version one over every mark of a save:
// over a table that holds many it runs behind the window, which names the
// database, and ends with the index built and every row kept; over a small
// one it runs unseen.
TEST_F(ActualizacionDb, AnUpgradeThatIndexesManyRowsRunsAtStartBehindTheWindowAndOneThatIndexesFewUnseen)
{
    useTestDatabasesInSettings();
    struct Caso {
        const char* cual;
        Schema::Base base;
        qint64 filas;
        bool ventana;
    };
    const Caso casos[] = {{"few audit rows", Schema::Base::Bitacora, 300, false},
                          {"many audit rows", Schema::Base::Bitacora, Schema::kLineasDeBitacoraLarga, true},
                          {"few save marks", Schema::Base::Contabilidad, 300, false},
                          {"many save marks", Schema::Base::Contabilidad, Schema::kMarcasLarga, true}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cual);
        const bool deBitacora = k.base == Schema::Base::Bitacora;
        if (deBitacora)
            bitacoraVersion1(k.filas);
        else
            marcasVersion5(k.filas);
        boxes.clear();
        QString aviso;
        QTimer mira;
        QObject::connect(&mira, &QTimer::timeout, [&] {
            if (frmActualizacion* w = ventana())
                aviso = w->lblAviso->text();
        });
        mira.start(20);
        ASSERT_TRUE(Inicio::Main()) << boxes.texts().join("|").toStdString();
        mira.stop();
        if (k.ventana) {
            EXPECT_EQ(aviso, deBitacora ? kAvisoBitacora : kAvisoContable);
            ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("|").toStdString();
            EXPECT_TRUE(boxes.texts()[0].startsWith(deBitacora ? "La base de datos de la bitácora quedó actualizada en "
                                                               : "La base de datos quedó actualizada en "))
                << boxes.texts()[0].toStdString();
        } else {
            EXPECT_EQ(aviso, QString());
            EXPECT_EQ(boxes.texts(), QStringList());
        }
        if (deBitacora) {
            EXPECT_EQ(bitacora(), (Bitacora{Schema::auditVersion(), true, k.filas}));
        } else {
            EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
            EXPECT_TRUE(marcasIndexadas());
            EXPECT_EQ(con().scalar("select count(*) from MarcaDeGrabacion").toLongLong(), k.filas);
        }
        cierraVentanas();
    }
}

// A start finds another workstation upgrading the audit database, whose
// table holds many rows, and its window shows that it waits. Stopped from
// the window while its own upgrade builds the index (or once it is built),
// it leaves the audit database as it was, and the program ends saying so;
// where the start upgraded the accounting database first, the message says
// that that upgrade stays, naming that database (a file by its name).
TEST_F(ActualizacionDb, AStoppedUpgradeOfTheAuditDatabaseLeavesItAsItWasAndSaysSo)
{
    bitacoraVersion1(Schema::kLineasDeBitacoraLarga);
    const Bitacora antes = bitacora();
    useTestDatabasesInSettings();
    const QString enElla = QStringLiteral(". En ella no se cambió nada, pero la base de datos %1 sí quedó actualizada.")
                               .arg(con().DefaultDatabase());
    struct Caso {
        const char* cual;
        int versionContable;   // the accounting database's before the start
        QString dice;          // what the stop says between its two sentences
    };
    const Caso casos[] = {{"accounting database current", Schema::currentVersion(), " y no se cambió nada."},
                          {"accounting database upgraded first", 5, enElla}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cual);
        if (k.versionContable < 6)
            con().ExecuteAction("drop index ix_marcadegrabacion_momento");
        con().ExecuteAction("update VelkoEsquema set Version = ?", {k.versionContable});
        boxes.clear();
        OtraActualiza otra(auditUrl(), Schema::Base::Bitacora);
        ASSERT_TRUE(otra.retenida());
        QString aviso, respondida;
        boxes.answer(MsgResult::Yes);
        boxes.onShow = [&](const ShownMessage& m) {
            if (m.text != kPregunta)
                return;
            // The other workstation gives up its upgrade; this one's runs
            // and is stopped once it builds the index, or holds before its
            // commit while the question is open.
            otra.suelta(false);
            respondida = esperaEtapa({QStringLiteral("Creando el índice de la bitácora por fecha…"), kRetenida});
        };
        EXPECT_FALSE(arrancaYDetieneAlEsperar(&aviso));
        boxes.onShow = nullptr;
        EXPECT_EQ(aviso, kAvisoBitacora);
        EXPECT_FALSE(respondida.isEmpty());
        EXPECT_EQ(boxes.texts(),
                  (QStringList{kPregunta, QStringLiteral("Se detuvo la actualización de la base de datos de la "
                                                         "bitácora") +
                                              k.dice +
                                              QStringLiteral(" El programa termina; la actualización empezará de "
                                                             "nuevo la próxima vez que lo inicie.")}));
        QString error;
        EXPECT_EQ(otra.termina(&error), Schema::Resultado::Detenida);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(bitacora(), antes);
        EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
        cierraVentanas();
    }
}

namespace {
// A workstation with the earlier program that writes into a table of a
// database, in a thread of its own: its write waits for whatever holds the
// table, and then holds it until the workstation goes.
class EscrituraAnterior {
public:
    EscrituraAnterior(const QString& url, const QString& tabla)
        : hilo_([this, url, tabla] {
              Connection c(QStringLiteral("EscrituraAnterior"));
              c.setDataSource(DataSource::fromText(url));
              try {
                  c.BeginTrans();
                  c.ExecuteAction(QStringLiteral("lock table %1 in row exclusive mode").arg(tabla));
                  std::unique_lock<std::mutex> l(m_);
                  cv_.wait(l, [this] { return suelta_; });
                  c.RollbackTrans();
              } catch (const DbError&) {
              }
          })
    {
    }
    ~EscrituraAnterior()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            suelta_ = true;
        }
        cv_.notify_all();
        hilo_.join();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool suelta_ = false;
    std::thread hilo_;
};
} // namespace

// The audit database's upgrade fails underneath the question on stopping
// it: its index waits its whole command time-out for Bitacora, which a
// workstation with the earlier program is writing. The question closes as
// the upgrade ends, unanswered, and the program ends saying which database
// was left as it was and that the accounting database, which this start
// upgraded, stays upgraded. The question opens while another workstation's
// audit upgrade holds the book; the earlier program's write waits behind
// that upgrade, so that it holds the table by the time this one's index is
// built.
TEST_F(ActualizacionDb, AnAuditUpgradeFailingUnderTheQuestionClosesItAndSaysWhichDatabaseChanged)
{
    if (!isPostgres())
        GTEST_SKIP() << "the upgrade of a database file holds the whole file from its start";
    con().ExecuteAction("drop index ix_marcadegrabacion_momento");
    con().ExecuteAction("update VelkoEsquema set Version = 5");
    bitacoraVersion1(300);
    const Bitacora antes = bitacora();
    audit().setCommandTimeout(1);
    useTestDatabasesInSettings();
    const SinColgarse sinColgarse(auditUrl(), true, 120);
    OtraActualiza otra(auditUrl(), Schema::Base::Bitacora);
    ASSERT_TRUE(otra.retenida());
    std::unique_ptr<EscrituraAnterior> anterior;
    Connection mirador(QStringLiteral("Mirador"));
    mirador.setDataSource(DataSource::fromText(auditUrl()));
    const auto escrituraEsperando = [&] {
        return mirador
                   .scalar("select count(*) from pg_locks l inner join pg_class t on t.oid = l.relation where "
                           "l.database = (select oid from pg_database where datname = current_database()) and "
                           "t.relname = 'bitacora' and l.mode = 'RowExclusiveLock' and not l.granted")
                   .toInt() > 0;
    };
    bool cerrada = false;
    boxes.answer(MsgResult::Yes);
    boxes.onShow = [&](const ShownMessage& m) {
        if (m.text != kPregunta)
            return;
        const qsizetype pregunta = boxes.shown().size() - 1;
        anterior = std::make_unique<EscrituraAnterior>(auditUrl(), QStringLiteral("Bitacora"));
        QElapsedTimer t;
        t.start();
        while (!escrituraEsperando() && !t.hasExpired(60000))
            QThread::msleep(20);
        otra.suelta(false);
        // The user is away, unless the question goes first.
        t.restart();
        while (!boxes.shown()[pregunta].closedByProgram && !t.hasExpired(60000)) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        cerrada = boxes.shown()[pregunta].closedByProgram;
    };
    QString aviso;
    EXPECT_FALSE(arrancaYDetieneAlEsperar(&aviso));
    boxes.onShow = nullptr;
    anterior.reset();

    EXPECT_EQ(aviso, kAvisoBitacora);
    EXPECT_TRUE(cerrada) << "the question closed as the upgrade ended";
    ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(boxes.shown()[0].text, kPregunta);
    EXPECT_EQ(boxes.shown()[0].answer, MsgResult::No);
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("No se pudo actualizar la base de datos %1: otra estación de trabajo está usando sus "
                             "tablas (puede tener abierto el programa anterior). En ella no se cambió nada, pero la "
                             "base de datos %2 sí quedó actualizada. Cierre el programa en las demás estaciones de "
                             "trabajo e inicie este de nuevo.")
                  .arg(audit().DefaultDatabase(), con().DefaultDatabase()));
    QString error;
    EXPECT_EQ(otra.termina(&error), Schema::Resultado::Detenida);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(bitacora(), antes);
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
}
