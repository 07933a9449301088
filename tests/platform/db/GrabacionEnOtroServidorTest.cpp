// A save whose COMMIT answer was lost is looked for at the next press on
// whatever server then answers in its place, and only there: a physical
// backup, a dump restored into the same cluster or another, a hot standby.
// A server that never had the save is told so by what it holds, never by
// transaction numbers it may have given again to work of its own, nor by
// the cluster's identity, which a backup keeps: the record is stored once
// there and the user reads that it was not stored before and is now. A
// standby, which only reads, says so and stores nothing until it has the
// save. And a server whose administrator keeps its control functions from
// ordinary users saves, modifies, deletes and settles a lost answer all the
// same for a program user that is not superuser.
#include "DbFixture.h"
#include "platform/db/ConfirmacionPerdida.h"
#include "platform/db/ServidorPropio.h"
#include "platform/forms/Tecleo.h"

#include "catalog/RetornoSeleccion.h"
#include "catalog/frmMoneda.h"
#include "journal/frmPartida.h"
#include "platform/forms/Forms.h"
#include "shell/Inicio.h"
#include "shell/Ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QThread>
#include <QRegularExpression>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// A window whose new record's save may lose its answer, as the test drives it.
struct Ventana {
    const char* nombre;
    std::function<QWidget*()> abre;          // shown and active
    std::function<void(QWidget*)> teclea;    // a new record, up to the accept button
    std::function<void(QWidget*)> acepta;
    std::function<bool(QWidget*)> tecleado;  // still typed as it was, in the mode it was typed in
    std::function<bool(QWidget*)> grabado;   // shown saved
    QString cuantos;        // counts the record as typed, whole
    QStringList limpia;     // removes it
    QString quedo;          // what the press says of a save found stored
};

QWidget* activa(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    return w;
}

void pon(QTableWidget* g, int fila, std::initializer_list<const char*> textos)
{
    if (g->rowCount() <= fila)
        g->setRowCount(fila + 1);
    int col = 0;
    for (const char* t : textos) {
        if (col != 1)
            g->setItem(fila, col, new QTableWidgetItem(QString::fromUtf8(t)));
        ++col;
    }
}

QString celda(const QTableWidget* g, int fila, int col)
{
    return g->item(fila, col) ? g->item(fila, col)->text() : QString();
}

void teclea(QLineEdit* caja, const QString& texto)
{
    caja->setFocus();
    caja->selectAll();
    tecleaAlPaso(texto, 0);
}

const QString kDescripcion = QStringLiteral("Pago del agua de marzo");

const std::vector<Ventana>& ventanas()
{
    static const std::vector<Ventana> v = {
        {"partida", [] { return activa(new frmPartida); },
         [](QWidget* w) {
             auto* p = static_cast<frmPartida*>(w);
             p->cmdNuevo->click();
             p->txtFecha->setText(QStringLiteral("10/03/2026"));
             setBoundValue(p->DC, QStringLiteral("PD"));
             p->txtDescrip->setPlainText(kDescripcion);
             pon(p->Flex, 0, {"51200101", "", "125.50", ""});
             pon(p->Flex, 1, {"11100101", "", "", "125.50"});
         },
         [](QWidget* w) { static_cast<frmPartida*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* p = static_cast<frmPartida*>(w);
             return p->modo() == frmPartida::Nuevo && p->txtSeq->text().isEmpty() &&
                    p->txtDescrip->toPlainText() == kDescripcion && celda(p->Flex, 1, 0) == QLatin1String("11100101");
         },
         [](QWidget* w) {
             auto* p = static_cast<frmPartida*>(w);
             return p->modo() == frmPartida::Consulta && !p->txtSeq->text().isEmpty() &&
                    p->txtDescrip->toPlainText() == kDescripcion && celda(p->Flex, 1, 0) == QLatin1String("11100101");
         },
         QStringLiteral("select count(*) from Partida p where DescripcionPartida = 'Pago del agua de marzo' and "
                        "(select count(*) from Transaccion t where t.PartSequencial = p.PartSequencial) = 2"),
         {QStringLiteral("delete from Transaccion where PartSequencial in "
                         "(select PartSequencial from Partida where DescripcionPartida = 'Pago del agua de marzo')"),
          QStringLiteral("delete from Partida where DescripcionPartida = 'Pago del agua de marzo'")},
         QStringLiteral("La partida quedó grabada.")},
        {"moneda", [] { return activa(new frmMoneda); },
         [](QWidget* w) {
             auto* m = static_cast<frmMoneda*>(w);
             m->CmdNuevo->click();
             teclea(m->txtCodigoMoneda, QStringLiteral("Z"));
             teclea(m->txtNombreMoneda, QStringLiteral("Zeta"));
         },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* m = static_cast<frmMoneda*>(w);
             return m->cmdOk->isEnabled() && m->txtCodigoMoneda->text() == QLatin1String("Z") &&
                    m->txtNombreMoneda->text() == QLatin1String("Zeta");
         },
         [](QWidget* w) {
             auto* m = static_cast<frmMoneda*>(w);
             return !m->cmdOk->isEnabled() && m->txtCodigoMoneda->text() == QLatin1String("Z") &&
                    m->txtNombreMoneda->text() == QLatin1String("Zeta");
         },
         QStringLiteral("select count(*) from Moneda where CodigoMoneda = 'Z' and NombreMoneda = 'Zeta'"),
         {QStringLiteral("delete from Moneda where CodigoMoneda = 'Z'")}, QStringLiteral("La moneda quedó grabada.")},
    };
    return v;
}

// Nothing the user reads after a save found or made: never that it was
// deleted elsewhere, that the server cannot tell, nor the driver's words.
void sinTextosAjenos(const QStringList& textos)
{
    for (const QString& t : textos)
        for (const char* ajeno : {"eliminad", "no conserva", "QPSQL", "ERROR", "permission", "denied"})
            EXPECT_FALSE(t.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << t.toStdString();
}

} // namespace

// The demo book, with the windows registered and a second workstation's
// connection (`otra`) to the server in the book's place.
class VentanasConLibro : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        seedDemo(QDate(2026, 3, 15));
        SesionUsuario.sUsuario = QStringLiteral("CONTA");
        SesionUsuario.vDirIp = QStringLiteral("10.0.0.7");
        SesionUsuario.vComputadora = QStringLiteral("CONTA-PC");
        registerWindows();
        otra.setDataSource(DataSource::fromText(accountingUrl()));
    }
    void TearDown() override
    {
        otra.Close();
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetornoSeleccion = {};
        DbTest::TearDown();
    }
    QString base() const { return QUrl(accountingUrl()).path().mid(1); }
    QString baseBit() const { return QUrl(auditUrl()).path().mid(1); }
    int cuenta(const QString& sql) { return otra.scalar(sql).toInt(); }

    Connection otra{QStringLiteral("OtraEstacion")};
};

// The same on a server of the test's own (`primario`), where the test's
// databases are made.
class EnServidorPropio : public VentanasConLibro {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("VELKO_TEST_PG"))
            GTEST_SKIP() << "a database file has no server to replace";
        primario = ServidorPropio::nuevo();
        VentanasConLibro::SetUp();
    }
    void TearDown() override
    {
        try {
            VentanasConLibro::TearDown();
        } catch (const DbError&) {
            // No server in the book's place any more, the test having
            // failed half-way: the databases go with the servers' folders.
        }
    }
    QString servidorPg() const override { return primario->url(QStringLiteral("postgres")); }

    std::unique_ptr<ServidorPropio> primario;
    // Backups and other clusters, stopped once the test's
    // databases have been dropped from whichever is in the book's place.
    std::vector<std::unique_ptr<ServidorPropio>> otros;
};

// What answers in the first server's place at the next press, made from
// what it held before the save.
enum class Reemplazo {
    RespaldoAntesDeReusar,   // a physical backup, its transaction numbers still behind the save's
    RespaldoYaReusado,       // the same, once its own work has used the save's number again
    VolcadoEnElMismo,        // a dump restored into the same cluster under the book's name
    VolcadoEnOtro,           // a dump restored into another cluster
};

class ServidorReemplazadoDb : public EnServidorPropio,
                              public ::testing::WithParamInterface<std::tuple<int, Reemplazo>> {};

TEST_P(ServidorReemplazadoDb, ASaveLostOnTheFirstServerIsStoredOnceOnTheOneInItsPlace)
{
    const Ventana& v = ventanas()[size_t(std::get<0>(GetParam()))];
    const Reemplazo reemplazo = std::get<1>(GetParam());
    const bool respaldo = reemplazo == Reemplazo::RespaldoAntesDeReusar || reemplazo == Reemplazo::RespaldoYaReusado;
    ServidorQuePierdeLaConfirmacion relevo(con());
    std::unique_ptr<QWidget> w(v.abre());
    v.teclea(w.get());

    // Taken before the save.
    ServidorPropio* copia = nullptr;
    QString volcado, volcadoBit;
    if (respaldo) {
        copia = otros.emplace_back(primario->copia()).get();
    } else {
        volcado = primario->vuelca(base());
        volcadoBit = primario->vuelca(baseBit());
    }
    // Other work on the first server meanwhile: the backup's transaction
    // numbers stay behind the save's.
    primario->gastaTransaccionesHasta(primario->siguienteTransaccion() + 20);
    const qint64 antesDeGrabar = primario->siguienteTransaccion();

    relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
    boxes.clear();
    v.acepta(w.get());
    ASSERT_EQ(relevo.cortes(), 1);
    ASSERT_EQ(boxes.texts().size(), 1);
    ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado"))) << boxes.texts()[0].toStdString();
    ASSERT_EQ(cuenta(v.cuantos), 1) << "stored on the first server";
    const qint64 trasGrabar = primario->siguienteTransaccion();

    ServidorPropio* enSuLugar = primario.get();
    switch (reemplazo) {
    case Reemplazo::RespaldoAntesDeReusar:
    case Reemplazo::RespaldoYaReusado:
        primario->detiene();
        copia->ocupaElLugarDe(*primario);
        copia->arranca();
        enSuLugar = copia;
        break;
    case Reemplazo::VolcadoEnElMismo:
        primario->renombra(base(), base() + QStringLiteral("_antes"));
        primario->restaura(volcado, base());
        break;
    case Reemplazo::VolcadoEnOtro:
        primario->detiene();
        enSuLugar = otros.emplace_back(ServidorPropio::nuevo(primario.get())).get();
        enSuLugar->restaura(volcado, base());
        enSuLugar->restaura(volcadoBit, baseBit());
        break;
    }
    ASSERT_EQ(cuenta(v.cuantos), 0) << "the server in its place never had the save";
    if (reemplazo == Reemplazo::RespaldoYaReusado)
        enSuLugar->gastaTransaccionesHasta(trasGrabar);
    else if (reemplazo == Reemplazo::RespaldoAntesDeReusar)
        ASSERT_LT(enSuLugar->siguienteTransaccion(), antesDeGrabar);

    boxes.clear();
    v.acepta(w.get());
    // "La partida no había quedado grabada; quedó grabada ahora."
    EXPECT_EQ(boxes.texts(), QStringList{ahoraSi(v.quedo)});
    sinTextosAjenos(boxes.texts());
    EXPECT_EQ(cuenta(v.cuantos), 1) << "stored once, on the server in its place";
    EXPECT_TRUE(v.grabado(w.get())) << "shown saved";
}

// The entry's save is found stored at the next press, but what became of it
// since cannot be read (another program holds the entries' table): the
// window keeps the typing, and the save pending, for the press after.
// Before that press the server is replaced by one restored from a dump
// taken before the save: the press asks it, finds the save is not there,
// and stores it once, never trusting what the first server had said.
class LecturaFallidaDb : public EnServidorPropio {};

TEST_F(LecturaFallidaDb, AFoundSaveWhoseReadFailedIsAskedForAgainOnTheServerInItsPlace)
{
    const Ventana& v = ventanas()[0];
    ServidorQuePierdeLaConfirmacion relevo(con());
    std::unique_ptr<QWidget> w(v.abre());
    v.teclea(w.get());
    const QString volcado = primario->vuelca(base()), volcadoBit = primario->vuelca(baseBit());

    relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
    v.acepta(w.get());
    ASSERT_EQ(relevo.cortes(), 1);
    ASSERT_EQ(cuenta(v.cuantos), 1) << "stored on the first server";
    {
        Connection programa(QStringLiteral("OtroPrograma"));
        retienePorOtroPrograma(programa, {QStringLiteral("Partida")});
        con().setCommandTimeout(1);
        boxes.clear();
        v.acepta(w.get());
        con().setCommandTimeout(30);
        programa.RollbackTrans();
        programa.Close();
    }
    ASSERT_EQ(boxes.texts().size(), 1);
    ASSERT_TRUE(boxes.texts()[0].startsWith(v.quedo + QStringLiteral(" No se pudo volver a leer")))
        << boxes.texts()[0].toStdString();
    ASSERT_TRUE(v.tecleado(w.get()));

    primario->detiene();
    ServidorPropio* enSuLugar = otros.emplace_back(ServidorPropio::nuevo(primario.get())).get();
    enSuLugar->restaura(volcado, base());
    enSuLugar->restaura(volcadoBit, baseBit());
    ASSERT_EQ(cuenta(v.cuantos), 0) << "the server in its place never had the save";

    boxes.clear();
    v.acepta(w.get());
    EXPECT_EQ(boxes.texts(), QStringList{ahoraSi(v.quedo)});
    EXPECT_EQ(cuenta(v.cuantos), 1) << "stored once, on the server in its place";
    EXPECT_TRUE(v.grabado(w.get()));
}

const char* nombreDe(Reemplazo r)
{
    static const char* const nombres[] = {"respaldoAntesDeReusar", "respaldoYaReusado", "volcadoEnElMismo",
                                          "volcadoEnOtro"};
    return nombres[int(r)];
}
void PrintTo(Reemplazo r, std::ostream* os) { *os << nombreDe(r); }
std::string nombreDeCaso(const ::testing::TestParamInfo<std::tuple<int, Reemplazo>>& info)
{
    return std::string(ventanas()[size_t(std::get<0>(info.param))].nombre) + '_' + nombreDe(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(GrabacionEnOtroServidor, ServidorReemplazadoDb,
                         ::testing::Combine(::testing::Values(0, 1),
                                            ::testing::Values(Reemplazo::RespaldoAntesDeReusar,
                                                              Reemplazo::RespaldoYaReusado, Reemplazo::VolcadoEnElMismo,
                                                              Reemplazo::VolcadoEnOtro)),
                         nombreDeCaso);

// A hot standby of the book's server answers the window's connection in
// its place: it only reads. Once it has replayed the save, the save is
// found there; before, the press stores nothing, keeps the typing and says
// the server only admits queries, and the press after the standby has
// caught up finds it.
class ReplicaDb : public EnServidorPropio, public ::testing::WithParamInterface<int> {};

TEST_P(ReplicaDb, AStandbyFindsTheSaveOnceItHasReplayedItAndStoresNothingBefore)
{
    const Ventana& v = ventanas()[size_t(GetParam())];
    for (const bool atrasada : {false, true}) {
        SCOPED_TRACE(atrasada ? "replay paused before the save" : "replay caught up with the save");
        std::unique_ptr<ServidorPropio> replica = primario->replica();
        replica->alcanza(*primario);
        if (atrasada)
            replica->pausaReplica();
        ServidorQuePierdeLaConfirmacion relevo(con());
        std::unique_ptr<QWidget> w(v.abre());
        v.teclea(w.get());
        relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
        boxes.clear();
        v.acepta(w.get());
        ASSERT_EQ(relevo.cortes(), 1);
        ASSERT_EQ(boxes.texts().size(), 1);
        ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")));
        ASSERT_EQ(cuenta(v.cuantos), 1);
        relevo.apunta(replica->fuente(base()));

        if (atrasada) {
            boxes.clear();
            v.acepta(w.get());
            ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join('/').toStdString();
            EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("solo admite consultas"))) << boxes.texts()[0].toStdString();
            EXPECT_TRUE(v.tecleado(w.get())) << "what was typed stays, in its mode";
            EXPECT_EQ(cuenta(v.cuantos), 1) << "nothing stored again";
            replica->reanudaReplica();
        }
        replica->alcanza(*primario);
        boxes.clear();
        v.acepta(w.get());
        EXPECT_EQ(boxes.texts(), QStringList{v.quedo});
        EXPECT_TRUE(v.grabado(w.get())) << "shown saved";
        EXPECT_EQ(cuenta(v.cuantos), 1) << "once";

        w.reset();
        for (const QString& sql : v.limpia)
            otra.ExecuteAction(sql);
    }
}

INSTANTIATE_TEST_SUITE_P(GrabacionEnOtroServidor, ReplicaDb, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(ventanas()[size_t(info.param)].nombre);
                         });

// The book's server keeps its control functions from ordinary users, and
// the program connects as one (a login role that is not superuser, allowed
// the book's tables): saves, a modification, a delete and a lost answer
// work as anywhere.
class SinFuncionesDeControlDb : public VentanasConLibro {
protected:
    // The program's connections as that user.
    static DataSource como(const QString& url, const QString& usuario)
    {
        DataSource ds = DataSource::fromText(url);
        ds.user = usuario;
        return ds;
    }
    // The program connects as a login role that is not superuser, allowed
    // the book's tables; its rights go with the test's databases, and it
    // after them.
    void comoUsuarioDelPrograma()
    {
        usuario = serverUser(QStringLiteral("programa"));
        for (const QString& url : {accountingUrl(), auditUrl()}) {
            Connection libro(QStringLiteral("libro"));
            libro.setDataSource(DataSource::fromText(url));
            libro.ExecuteAction(QStringLiteral("grant connect on database %1 to %2").arg(QUrl(url).path().mid(1), usuario));
            libro.ExecuteAction(
                QStringLiteral("grant select, insert, update, delete on all tables in schema public to %1").arg(usuario));
            libro.ExecuteAction(QStringLiteral("grant usage, select, update on all sequences in schema public to %1").arg(usuario));
            libro.Close();
        }
        deConta().configure(como(accountingUrl(), usuario), como(auditUrl(), usuario));
        ASSERT_EQ(con().scalar(QStringLiteral("select rolsuper from pg_roles where rolname = current_user")).toBool(),
                  false);
    }

    QString usuario;
};

TEST_F(SinFuncionesDeControlDb, AProgramUserWhoMayNotReadTheServersControlDataSavesAndSettlesALostAnswer)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no users";
    otra.ExecuteAction(QStringLiteral("revoke execute on function pg_control_system() from public"));
    otra.ExecuteAction(QStringLiteral("revoke execute on function pg_current_wal_lsn() from public"));
    comoUsuarioDelPrograma();
    QStringList vistos;
    boxes.onShow = [&vistos](const ShownMessage& m) { vistos << m.text; };

    {
        SCOPED_TRACE("an entry saved, modified and deleted");
        const Ventana& v = ventanas()[0];
        std::unique_ptr<QWidget> w(v.abre());
        auto* p = static_cast<frmPartida*>(w.get());
        v.teclea(p);
        boxes.clear();
        v.acepta(p);
        EXPECT_EQ(boxes.texts(), QStringList{});
        EXPECT_EQ(cuenta(v.cuantos), 1);
        EXPECT_TRUE(v.grabado(p));

        p->cmdModificar->click();
        ASSERT_EQ(p->modo(), frmPartida::Modifica);
        pon(p->Flex, 0, {"51200101", "", "130.00", ""});
        pon(p->Flex, 1, {"11100101", "", "", "130.00"});
        boxes.clear();
        v.acepta(p);
        EXPECT_EQ(boxes.texts(), QStringList{});
        EXPECT_EQ(p->modo(), frmPartida::Consulta);
        EXPECT_EQ(cuenta(QStringLiteral("select count(*) from Transaccion t join Partida p on p.PartSequencial = "
                                        "t.PartSequencial where p.DescripcionPartida = 'Pago del agua de marzo' "
                                        "and t.Debito = 130")),
                  1);

        boxes.clear();
        boxes.answer(MsgResult::Yes);
        p->cmdBorrar->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Realmente desea borrar este registro...?")});
        EXPECT_EQ(cuenta(QStringLiteral("select count(*) from Partida where DescripcionPartida = 'Pago del agua de marzo'")),
                  0);
    }

    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Ventana& v : ventanas()) {
        for (const std::optional<Corte> corte : {std::optional<Corte>(), std::optional<Corte>(Corte::TrasGrabar),
                                                 std::optional<Corte>(Corte::AntesDeLlegar)}) {
            SCOPED_TRACE(std::string(v.nombre) + (corte ? ServidorQuePierdeLaConfirmacion::que(*corte) : ", saved"));
            std::unique_ptr<QWidget> w(v.abre());
            v.teclea(w.get());
            boxes.clear();
            if (corte) {
                relevo.arma(*corte);
                v.acepta(w.get());
                ASSERT_EQ(boxes.texts().size(), 1);
                ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")))
                    << boxes.texts()[0].toStdString();
                boxes.clear();
            }
            v.acepta(w.get());
            EXPECT_EQ(boxes.texts(), !corte                        ? QStringList{}
                                     : corte == Corte::TrasGrabar ? QStringList{v.quedo}
                                                                  : QStringList{ahoraSi(v.quedo)});
            EXPECT_EQ(cuenta(v.cuantos), 1) << "stored once";
            EXPECT_TRUE(v.grabado(w.get())) << "shown saved";
            w.reset();
            for (const QString& sql : v.limpia)
                otra.ExecuteAction(sql);
        }
    }
    boxes.onShow = nullptr;
    sinTextosAjenos(vistos);
}

// The connection is lost at the save's COMMIT, and this user may not end the
// session it left on the server (the administrator keeps
// pg_terminate_backend from ordinary users). The next press cannot settle
// it, and says how long to wait only where the server keeps that bound:
// the session sits idle inside the save, which the server ends after a
// minute idle, and does end by then; a session still running its COMMIT
// gets no bound. Once the session is gone, the press stores the entry once.
TEST_F(SinFuncionesDeControlDb, ASaveHeldByTheSessionItLostIsToldWithABoundOnlyWhereTheServerKeepsIt)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    // Its time-out, the second argument, came with 14.
    otra.ExecuteAction(serverVersion() >= 140000
                           ? QStringLiteral("revoke execute on function pg_terminate_backend(integer, bigint) from public")
                           : QStringLiteral("revoke execute on function pg_terminate_backend(integer) from public"));
    comoUsuarioDelPrograma();
    const Ventana& v = ventanas()[0];
    const QString todavia = QStringLiteral(
        "Todavía no se sabe si la partida quedó grabada: el servidor aún no termina con ese envío. ");
    // The orphan session, of this test's database.
    const QString retenida = QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                            "and usename = '%1' and backend_xid is not null");
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    ServidorQuePierdeLaConfirmacion relevo(con());
    // A new entry typed and accepted, its COMMIT lost so.
    const auto pierde = [&](Corte corte) {
        std::unique_ptr<QWidget> w(v.abre());
        v.teclea(w.get());
        relevo.arma(corte);
        boxes.clear();
        const int antes = relevo.cortes();
        v.acepta(w.get());
        EXPECT_EQ(relevo.cortes(), antes + 1);
        return w;
    };

    {
        SCOPED_TRACE("idle inside the save");
        const std::unique_ptr<QWidget> w = pierde(Corte::Callada);
        ASSERT_EQ(cuenta(retenida.arg(usuario)), 1);
        QElapsedTimer desde;
        desde.start();
        boxes.clear();
        v.acepta(w.get());
        ASSERT_EQ(boxes.texts().size(), 1);
        static const QRegularExpression kPlazo(
            QStringLiteral("Espere (\\d+) segundos como máximo y presione \"Acepta\" otra vez\\.$"));
        const QRegularExpressionMatch m = kPlazo.match(boxes.texts()[0]);
        ASSERT_TRUE(boxes.texts()[0].startsWith(todavia) && m.hasMatch()) << boxes.texts()[0].toStdString();
        const int segundos = m.captured(1).toInt();
        EXPECT_LE(segundos, 60);
        EXPECT_TRUE(v.tecleado(w.get()));
        EXPECT_EQ(cuenta(v.cuantos), 0);
        // The server keeps the bound.
        while (cuenta(retenida.arg(usuario)) > 0 && desde.elapsed() < (segundos + 5) * 1000)
            QThread::msleep(200);
        EXPECT_EQ(cuenta(retenida.arg(usuario)), 0) << "ended within the " << segundos << " s told";
        boxes.clear();
        v.acepta(w.get());
        EXPECT_EQ(boxes.texts(), QStringList{ahoraSi(v.quedo)});
        EXPECT_EQ(cuenta(v.cuantos), 1);
        for (const QString& sql : v.limpia)
            otra.ExecuteAction(sql);
    }
    {
        SCOPED_TRACE("still committing");
        retieneElProximoCommit(otra);
        otra.ExecuteAction(QStringLiteral("grant usage on sequence retenciones to %1").arg(usuario));
        const std::unique_ptr<QWidget> w = pierde(Corte::EnCurso);
        ASSERT_EQ(esperaCommitsRetenidos(otra, 1), 1) << "the server still commits the entry";
        boxes.clear();
        v.acepta(w.get());
        EXPECT_EQ(boxes.texts(), QStringList{todavia + QStringLiteral(
                                                           "Espere unos momentos y presione \"Acepta\" otra vez; si "
                                                           "sigue igual, avise al administrador del servidor.")});
        EXPECT_TRUE(v.tecleado(w.get()));
        // The administrator ends it: its commit does not happen.
        otra.Execute(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where wait_event = 'PgSleep' "
                                    "and datname = current_database()"));
        esperaCommitsRetenidos(otra, 0);
        boxes.clear();
        v.acepta(w.get());
        EXPECT_EQ(boxes.texts(), QStringList{ahoraSi(v.quedo)});
        EXPECT_EQ(cuenta(v.cuantos), 1);
    }
}
