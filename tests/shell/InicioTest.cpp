#include "DbFixture.h"
#include "platform/db/ServidorCaido.h"

#include "shell/Alcaldia.h"
#include "shell/AppSettings.h"
#include "shell/DemoData.h"
#include "shell/Inicio.h"
#include "shell/frmLogon.h"
#include "shell/frmMDI.h"

#include <QAction>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {
QWidget* openWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

void closeAllWindows()
{
    QApplication::closeAllWindows();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void minimalParameters(Connection& c)
{
    c.ExecuteAction("INSERT INTO ParametroCont (NombreEmpresa, RtnEmpresa, NombreDepartamento, ModuloEnUso, "
                    "MesActivoInicio, MesActivoFin) VALUES (?, ?, ?, ?, ?, ?)",
                    {"  MUNICIPALIDAD DE PRUEBA ", "0801", "DEPTO", 0, QDate(2026, 3, 1), QDate(2026, 3, 31)});
    c.ExecuteAction("INSERT INTO Parametro (CodMuni, NombreMuni, NombreDepto) VALUES (?, ?, ?)",
                    {"010101", "  MUNI  ", "DEPTO"});
    c.ExecuteAction("DELETE FROM UsuarioModulo WHERE UsuarioCod = 'PRUEBA'");
    c.ExecuteAction("DELETE FROM Usuario WHERE UsuarioCod = 'PRUEBA'");
    c.ExecuteAction("INSERT INTO Usuario (UsuarioCod, UsuarioPass, UsuarioEstado) VALUES ('PRUEBA', 'x', 0)");
    c.ExecuteAction("INSERT INTO UsuarioModulo (UsuarioCod, ModuloCod, UMLevel) VALUES ('PRUEBA', 'CG', 0)");
}
} // namespace

class InicioDb : public DbTest {
protected:
    void TearDown() override
    {
        closeAllWindows();
        DbTest::TearDown();
    }
};

TEST_F(InicioDb, ReadsTheRunStateAndAppliesTheModuleTitleRule)
{
    minimalParameters(con());
    useTestDatabasesInSettings();
    struct Case { QVariant enUso; quint8 stored; bool title; };
    const Case cases[] = {{QVariant(), 0, true}, {0, 0, true}, {1, 1, true}, {2, 2, false}, {255, 255, false}};
    for (const Case& k : cases) {
        con().ExecuteAction("UPDATE ParametroCont SET ModuloEnUso = ?", {k.enUso});
        Inicio::resetRunState();
        boxes.clear();
        ASSERT_TRUE(Inicio::Main()) << boxes.texts().join("|").toStdString();
        EXPECT_TRUE(openWindow("frmLogon"));
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_EQ(DatosEmpresa.byModuloEnUso, k.stored);
        EXPECT_EQ(DatosEmpresa.sNombreModulo,
                  k.title ? QStringLiteral("Modulo de Contabilidad - Sistema VELKO") : QString());
        EXPECT_EQ(DatosEmpresa.sNombreEmpresa, QStringLiteral("  MUNICIPALIDAD DE PRUEBA "));
        EXPECT_EQ(DatosEmpresa.sCodMuni, QStringLiteral("010101"));
        EXPECT_EQ(DatosEmpresa.sRtnEmpresa, QStringLiteral("0801"));
        EXPECT_FALSE(deConta().rsTablaParametro().State());
        EXPECT_EQ(deConta().ConConta.ConnectionTimeout(), 450);
        EXPECT_EQ(deConta().ConBit.ConnectionTimeout(), 15);
        closeAllWindows();
    }
}

// Every save on a server leaves its mark in the book, for a window whose
// answer was lost to look for. A start deletes those older than any window
// still asks about (thirty days), so they never grow without end, and
// keeps the rest.
TEST_F(InicioDb, AStartDeletesTheMarksOfSavesOlderThanAMonthAndKeepsTheRest)
{
    if (!isPostgres())
        GTEST_SKIP() << "saves on a database file leave no mark";
    minimalParameters(con());
    useTestDatabasesInSettings();
    struct Marca { const char* marca; int dias; bool queda; };
    const Marca marcas[] = {{"vieja", 45, false}, {"de-un-mes", 31, false}, {"de-la-semana", 6, true},
                            {"de-hoy", 0, true}};
    for (const Marca& m : marcas)
        con().ExecuteAction(QStringLiteral("insert into MarcaDeGrabacion (Marca, Momento) "
                                           "values (?, localtimestamp - make_interval(days => ?))"),
                            {QLatin1String(m.marca), m.dias});
    ASSERT_TRUE(Inicio::Main()) << boxes.texts().join("|").toStdString();
    for (const Marca& m : marcas)
        EXPECT_EQ(con().scalar(QStringLiteral("select count(*) from MarcaDeGrabacion where Marca = ?"),
                               {QLatin1String(m.marca)})
                      .toInt(),
                  m.queda ? 1 : 0)
            << m.marca;
}

TEST_F(InicioDb, FailuresShowTheirMessageAndOpenNoLogin)
{
    struct Case { const char* why; const char* sql; QVariantList params; const char* message; };
    const Case cases[] = {
        {"empty Parametro", "DELETE FROM Parametro", {},
         "La base de datos no tiene el registro del municipio (tabla Parametro)"},
        {"empty ParametroCont", "DELETE FROM ParametroCont", {},
         "La base de datos no tiene el registro de parámetros contables (tabla ParametroCont)"},
        {"no user of the module", "DELETE FROM UsuarioModulo", {},
         "La base de datos no tiene usuarios con acceso a este módulo"},
        {"ModuloEnUso 256", "UPDATE ParametroCont SET ModuloEnUso = ?", {256}, "Desbordamiento"},
        {"ModuloEnUso -1", "UPDATE ParametroCont SET ModuloEnUso = ?", {-1}, "Desbordamiento"},
        {"NULL name", "UPDATE ParametroCont SET NombreEmpresa = NULL", {}, "Uso no válido de Null"},
        {"NULL municipality code", "UPDATE Parametro SET CodMuni = NULL", {}, "Uso no válido de Null"},
    };
    useTestDatabasesInSettings();
    for (const Case& k : cases) {
        con().ExecuteAction("DELETE FROM ParametroCont");
        con().ExecuteAction("DELETE FROM Parametro");
        minimalParameters(con());
        con().ExecuteAction(QString::fromLatin1(k.sql), k.params);
        boxes.clear();
        EXPECT_FALSE(Inicio::Main()) << k.why;
        EXPECT_FALSE(openWindow("frmLogon")) << k.why;
        ASSERT_EQ(boxes.shown().size(), 1) << k.why;
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::fromUtf8(k.message))) << k.why << ": "
                                                                                    << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("VELKO"));
        EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::OK);
    }
}

TEST_F(InicioDb, UnreachableDatabaseStopsTheStartWithASpanishMessage)
{
    qputenv("VELKO_DB", QByteArray("sqlite:") + dir.filePath("no/such/folder/velko.db").toUtf8());
    qputenv("VELKO_AUDIT_DB", auditUrl().toUtf8());
    EXPECT_FALSE(Inicio::Main());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("No se pudo abrir la base de datos"));
    EXPECT_FALSE(openWindow("frmLogon"));
}

TEST_F(InicioDb, AServerShuttingDownStopsTheStartWithWhatHappenedInSpanish)
{
    ServidorCerrando cerrando;
    qputenv("VELKO_DB", cerrando.url().toUtf8());
    qputenv("VELKO_AUDIT_DB", auditUrl().toUtf8());
    EXPECT_FALSE(Inicio::Main());
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString m = boxes.shown()[0].text;
    EXPECT_TRUE(m.startsWith("No se pudo abrir la base de datos ")) << m.toStdString();
    EXPECT_TRUE(m.contains("el servidor de la base de datos se está cerrando y ya no acepta conexiones")) << m.toStdString();
    EXPECT_TRUE(m.contains("Intente de nuevo en unos momentos")) << m.toStdString();
    for (const char* ajeno : {"QPSQL", "FATAL", "Unable", "shutting"})
        EXPECT_FALSE(m.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << m.toStdString();
    EXPECT_FALSE(openWindow("frmLogon"));
}

// A server starting up stops the start saying so, also when it has finished
// starting by the time it could be asked again: never as wrong settings. A
// server that speaks Spanish is known by its code: it takes no connection
// for now, or it took the next one.
TEST_F(InicioDb, AServerStartingUpStopsTheStartSayingSoNeverAsWrongSettings)
{
    const QString iniciando = "el servidor de la base de datos se está iniciando y todavía no acepta conexiones.";
    const struct {
        int rechazos;
        bool enCastellano;
        QString estado;
        int rechazadas;
    } casos[] = {
        {-1, false, iniciando, 1},
        {1, false, iniciando, 1},
        {-1, true, "el servidor de la base de datos no acepta conexiones en este momento (se está iniciando, "
                   "recuperando o cerrando).", 2},
        {1, true, "el servidor de la base de datos no aceptó la conexión por un momento.", 1},
    };
    for (const auto& caso : casos) {
        ServidorCerrando servidor(ServidorCerrando::Fase::Iniciandose, caso.rechazos, caso.enCastellano);
        qputenv("VELKO_DB", servidor.url().toUtf8());
        qputenv("VELKO_AUDIT_DB", auditUrl().toUtf8());
        boxes.clear();
        EXPECT_FALSE(Inicio::Main());
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString m = boxes.shown()[0].text;
        EXPECT_TRUE(m.startsWith("No se pudo abrir la base de datos ")) << m.toStdString();
        EXPECT_TRUE(m.endsWith(": " + caso.estado + " Intente de nuevo en unos momentos; si sigue igual, avise al "
                               "administrador del servidor."))
            << m.toStdString();
        for (const char* ajeno : {"Revise", "FATAL", "starting", "iniciándose"})
            EXPECT_FALSE(m.contains(QLatin1String(ajeno))) << m.toStdString();
        EXPECT_EQ(servidor.rechazadas(), caso.rechazadas) << m.toStdString();
        EXPECT_FALSE(openWindow("frmLogon"));
    }
}

QString chars(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes) s += QChar(c);
    return s;
}

TEST(Alcaldia, EncryptRoundTripsAndRefusesOtherModes)
{
    const QString key = QStringLiteral("Vk");
    for (const QString& word : {QString(), QStringLiteral("demo"), QStringLiteral("Clave Larga 123 ñÑ"),
                                QString::fromLatin1("\xfe\xfd\x01~")}) {
        const QString scrambled = Alcaldia::Encrypt(word, key, 0, 255);
        EXPECT_EQ(scrambled.size(), word.size());
        EXPECT_EQ(Alcaldia::Encrypt(scrambled, key, -1, 255), word);
        EXPECT_TRUE(Alcaldia::EnPaginaDeCodigos(scrambled));
    }
    EXPECT_NE(Alcaldia::Encrypt("demo", key, 0, 255), QStringLiteral("demo"));
    // Key positions cycle 1, 2, 1: 'a'+'V' = 183, 'a'+'k' = 204 (or 204 - W past the wrap value).
    EXPECT_EQ(Alcaldia::Encrypt("aaa", key, 0, 255), chars({183, 204, 183}));
    EXPECT_EQ(Alcaldia::Encrypt("aaa", key, 0, 200), chars({183, 4, 183}));
    EXPECT_EQ(Alcaldia::Encrypt(chars({183, 4}), key, -1, 200), QStringLiteral("aa"));
    EXPECT_EQ(Alcaldia::Encrypt("abc", key, 1), QString());
    EXPECT_EQ(Alcaldia::Encrypt("abc", key, 5), QString());
}

TEST(Alcaldia, EncryptWorksOnTheWindows1252PageOfTheStoredPasswords)
{
    // 'V' is 0x56: characters 0x2A to 0x49 scramble into 0x80 to 0x9F, where
    // Windows-1252 and Latin-1 part ways.
    const QString key = QStringLiteral("V");
    struct Case { char typed; char16_t stored; };
    const Case cases[] = {
        {'*', 0x20AC},   // 0x80 euro sign
        {',', 0x201A},   // 0x82
        {'3', 0x2030},   // 0x89 per mille
        {'4', 0x0160},   // 0x8A S caron
        {'7', 0x008D},   // 0x8D, undefined: the control character
        {'@', 0x2013},   // 0x96 en dash
        {'I', 0x0178},   // 0x9F Y diaeresis
        {'J', 0x00A0},   // 0xA0: Latin-1 again
    };
    for (const Case& c : cases) {
        const QString typed(QChar::fromLatin1(c.typed));
        EXPECT_EQ(Alcaldia::Encrypt(typed, key, 0, 255), QString(QChar(c.stored))) << c.typed;
        EXPECT_EQ(Alcaldia::Encrypt(QString(QChar(c.stored)), key, -1, 255), typed) << c.typed;
    }
    // A password typed with the euro sign scrambles by its code 0x80.
    EXPECT_EQ(Alcaldia::Encrypt(QString(QChar(0x20AC)), key, 0, 255), QString(QChar(0x80 + 0x56)));
    // A character the page lacks never matches and never breaks anything.
    EXPECT_FALSE(Alcaldia::EnPaginaDeCodigos(QStringLiteral("clave中")));
    EXPECT_TRUE(Alcaldia::EnPaginaDeCodigos(QString(QChar(0x20AC)) + QStringLiteral("ñ")));
    EXPECT_EQ(Alcaldia::Encrypt(QStringLiteral("a中"), key, 0, 255).at(1), QChar(QChar::ReplacementCharacter));
}

// The embedded default: runs once (SQLite), whatever server the other tests use.
class FirstStart : public DbTest {
protected:
    void TearDown() override
    {
        closeAllWindows();
        DbTest::TearDown();
    }
};

TEST_F(FirstStart, CreatesTheDemoMunicipalityOnceAndTheDemoUserLogsIn)
{
    QTemporaryDir data;
    qputenv("VELKO_DATA_DIR", data.path().toUtf8());
    qunsetenv("VELKO_DB");
    qunsetenv("VELKO_AUDIT_DB");
    ASSERT_TRUE(Inicio::Main()) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(data.filePath("velko.db")));
    EXPECT_TRUE(QFile::exists(data.filePath("velkobit.db")));
    EXPECT_EQ(DatosEmpresa.sNombreEmpresa, QStringLiteral("MUNICIPALIDAD DE EJEMPLO"));

    auto* login = qobject_cast<frmLogon*>(openWindow("frmLogon"));
    ASSERT_TRUE(login);
    struct Try { const char* user; const char* password; const char* message; };
    const Try refused[] = {
        {"DEMO", "mala", "Usuario o Clave de acceso son incorrectas. Intente de nuevo."},
        {"DEMO' OR '1'='1", "x' OR '1'='1", "Usuario o Clave de acceso son incorrectas. Intente de nuevo."},
        {"INACTIVO", "demo", "Usuario o Clave de acceso son incorrectas. Intente de nuevo."},
    };
    for (const Try& t : refused) {
        boxes.clear();
        login->txtUserName->setText(QString::fromUtf8(t.user));
        login->txtPassword->setText(QString::fromUtf8(t.password));
        login->Command1->click();
        ASSERT_EQ(boxes.texts(), QStringList{QString::fromUtf8(t.message)}) << t.user;
        EXPECT_TRUE(login->txtUserName->text().isEmpty());
        EXPECT_TRUE(login->txtPassword->text().isEmpty());
    }
    boxes.clear();
    login->txtUserName->setText(QStringLiteral("DEMO"));
    login->txtPassword->setText(QStringLiteral("demo"));
    login->Command1->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(openWindow("frmLogon"));
    frmMDI* mdi = frmMDI::instance();
    ASSERT_TRUE(mdi);
    EXPECT_TRUE(mdi->isVisible());
    EXPECT_TRUE(mdi->item("mnuParametro")->isEnabled()) << "level 0 applied";
    EXPECT_EQ(SesionUsuario.sUsuario, QStringLiteral("DEMO"));
    EXPECT_TRUE(mdi->findChild<QWidget*>("frmSplashVELKO")) << "ModuloEnUso 0 shows the name banner";
    closeAllWindows();

    // A second start finds the parameter row and writes nothing.
    deConta().ConConta.ExecuteAction("UPDATE ParametroCont SET NombreEmpresa = ?", {"MUNICIPALIDAD CAMBIADA"});
    Inicio::resetRunState();
    ASSERT_TRUE(Inicio::Main());
    EXPECT_EQ(DatosEmpresa.sNombreEmpresa, QStringLiteral("MUNICIPALIDAD CAMBIADA"));
    // The demo entries (the showcase's among them; those of a closed month
    // only after January), the two receipt entries the first login's
    // treasury transfer wrote and the two cheque entries of its budget
    // transfer.
    EXPECT_EQ(deConta().ConConta.scalar("SELECT count(*) FROM Partida").toInt(),
              (QDate::currentDate().month() > 1 ? 8 : 4) + 2 + 2);
}

// A shared server database, empty as the README's lines leave it.
class ServerFirstStartDb : public DbTest {
protected:
    void TearDown() override
    {
        closeAllWindows();
        qunsetenv("VELKO_DEMO");
        DbTest::TearDown();
    }
    // The program's settings name these two databases.
    void apuntaA(const QString& contabilidad, const QString& bitacora)
    {
        qputenv("VELKO_DB", contabilidad.toUtf8());
        qputenv("VELKO_AUDIT_DB", bitacora.toUtf8());
        qputenv("VELKO_DATA_DIR", dir.path().toUtf8());
    }
    // A message the user reads holds none of the driver's words.
    static void sinPalabrasDelDriver(const QString& m)
    {
        for (const char* ajeno : {"QPSQL", "ERROR", "permission", "denied"})
            EXPECT_FALSE(m.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << m.toStdString();
    }
    // The server's administrator lets `usuario` only connect to the
    // database at `texto`: since PostgreSQL 15 nobody else may create tables
    // in schema public; before, the right is taken from everyone.
    void soloConecta(const QString& texto, const QString& usuario)
    {
        Connection c(QStringLiteral("soloConecta"));
        c.setDataSource(DataSource::fromText(texto));
        c.ExecuteAction(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(QUrl(texto).path().mid(1), usuario));
        c.ExecuteAction(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    }
};

TEST_F(ServerFirstStartDb, AnEmptyDatabaseIsNamedOrGetsTheDemoWhenAskedButNeverOverAMunicipality)
{
    useTestDatabasesInSettings();
    // Without the demo setting: the missing rows are named, nothing is written.
    qunsetenv("VELKO_DEMO");
    EXPECT_FALSE(Inicio::Main());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("La base de datos no tiene el registro de parámetros contables"))
        << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains("VELKO_DEMO=1"));
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Catalogo").toInt(), 0);

    // A municipality row already there: the demo is not written over it.
    qputenv("VELKO_DEMO", "1");
    con().ExecuteAction("INSERT INTO Parametro (CodMuni, NombreMuni, NombreDepto) VALUES ('050101', 'REAL', 'DEPTO')");
    boxes.clear();
    EXPECT_FALSE(Inicio::Main());
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Catalogo").toInt(), 0);
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Parametro").toInt(), 1);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("(tabla ParametroCont)"));

    // Empty and asked for: the demo municipality, and DEMO logs in.
    con().ExecuteAction("DELETE FROM Parametro");
    boxes.clear();
    ASSERT_TRUE(Inicio::Main()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(DatosEmpresa.sNombreEmpresa, QStringLiteral("MUNICIPALIDAD DE EJEMPLO"));
    EXPECT_GT(con().scalar("SELECT count(*) FROM Catalogo").toInt(), 0);
    auto* login = qobject_cast<frmLogon*>(openWindow("frmLogon"));
    ASSERT_TRUE(login);
    login->txtUserName->setText("DEMO");
    login->txtPassword->setText("demo");
    login->Command1->click();
    ASSERT_TRUE(frmMDI::instance());
    EXPECT_EQ(SesionUsuario.sUsuario, "DEMO");
    closeAllWindows();

    // A second start writes nothing more.
    const int cuentas = con().scalar("SELECT count(*) FROM Catalogo").toInt();
    Inicio::resetRunState();
    ASSERT_TRUE(Inicio::Main());
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Catalogo").toInt(), cuentas);
    EXPECT_EQ(con().scalar("SELECT count(*) FROM ParametroCont").toInt(), 1);
}

namespace {
// Tables of a server database, as its owner sees them: in any schema but
// the server's own.
int tablasDe(const QString& texto)
{
    Connection c(QStringLiteral("cuentaTablas"));
    c.setDataSource(DataSource::fromText(texto));
    return c.scalar(QStringLiteral("select count(*) from pg_tables where schemaname not in ('pg_catalog', "
                                   "'information_schema')"))
        .toInt();
}
} // namespace

// A shared server whose administrator made the databases and let the
// program's user only connect: such a user may not create tables in schema
// public. The first start says so in Spanish, naming the user and the
// database, and creates nothing; once the administrator has done what the
// message asks (from PostgreSQL 15, making the user the database's owner
// will do; before, only the right itself), the tables are made.
TEST_F(ServerFirstStartDb, AUserWhoMayNotCreateTheTablesIsToldWhoAndWhereAndNothingIsCreated)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no users";
    const std::unique_ptr<Connection> admin = adminPg();
    const QString usuario = serverUser(QStringLiteral("solo_conecta"));

    // The accounting database, then the audit one (the accounting one ready).
    for (const bool deContabilidad : {true, false}) {
        SCOPED_TRACE(deContabilidad ? "accounting" : "audit");
        const QString texto = emptyDatabase(deContabilidad ? QStringLiteral("cont_ajena") : QStringLiteral("bit_ajena"));
        QUrl url(texto);
        const QString base = url.path().mid(1);
        soloConecta(texto, usuario);
        url.setUserName(usuario);
        apuntaA(deContabilidad ? url.toString() : accountingUrl(), deContabilidad ? auditUrl() : url.toString());
        Connection comoAdministrador(QStringLiteral("comoAdministrador"));
        comoAdministrador.setDataSource(DataSource::fromText(texto));
        const bool duenoCrea = comoAdministrador
                                   .scalar(QStringLiteral("select pg_get_userbyid(nspowner) = 'pg_database_owner' "
                                                          "from pg_namespace where nspname = 'public'"))
                                   .toBool();
        const QString permiso = QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(usuario);

        boxes.clear();
        Inicio::resetRunState();
        EXPECT_FALSE(Inicio::Main());
        EXPECT_FALSE(openWindow("frmLogon"));
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join("|").toStdString();
        const QString m = boxes.shown()[0].text;
        EXPECT_TRUE(m.startsWith(QStringLiteral("El usuario %1 no puede crear las tablas en la base de datos %2 del "
                                                "servidor")
                                     .arg(usuario, base)))
            << m.toStdString();
        EXPECT_TRUE(m.contains("No se creó nada.")) << m.toStdString();
        EXPECT_TRUE(m.contains("esquema public")) << m.toStdString();
        EXPECT_EQ(m.contains("haga a ese usuario dueño de la base de datos"), duenoCrea) << m.toStdString();
        EXPECT_EQ(m.contains(permiso), !duenoCrea) << m.toStdString();
        sinPalabrasDelDriver(m);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("VELKO"));
        EXPECT_EQ(tablasDe(texto), 0);

        // The user made the database's owner, or given the right: the next
        // start makes the tables and goes on to what the database lacks.
        deConta().reset();
        if (duenoCrea)
            admin->ExecuteAction(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(base, usuario));
        else
            comoAdministrador.ExecuteAction(permiso);
        boxes.clear();
        Inicio::resetRunState();
        EXPECT_FALSE(Inicio::Main());
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith("La base de datos no tiene el registro de parámetros contables"))
            << boxes.texts()[0].toStdString();
        EXPECT_GT(tablasDe(texto), 0);
        deConta().reset();
    }
}

// The program's user may create the tables in one of the two databases and
// not in the other, or in neither: the first start creates nothing in
// either (a database made alone would wait, half a program, for the
// other) and names each database refused.
TEST_F(ServerFirstStartDb, AUserRefusedInEitherDatabaseIsToldWhichAndNeitherGetsATable)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no users";
    const std::unique_ptr<Connection> admin = adminPg();
    const QString usuario = serverUser(QStringLiteral("duena_de_una"));
    struct Case { const char* caso; bool contaSuya, bitSuya; };
    const Case cases[] = {{"audit refused", true, false}, {"accounting refused", false, true},
                          {"both refused", false, false}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caso);
        ++n;
        QStringList textos, urls, bases, negadas;
        for (const bool contable : {true, false}) {
            const bool suya = contable ? k.contaSuya : k.bitSuya;
            textos << emptyDatabase(QStringLiteral("%1%2").arg(contable ? "cont" : "bit").arg(n));
            QUrl url(textos.last());
            bases << url.path().mid(1);
            if (suya) {
                admin->ExecuteAction(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(bases.last(), usuario));
            } else {
                soloConecta(textos.last(), usuario);
                negadas << bases.last();
            }
            url.setUserName(usuario);
            urls << url.toString();
        }
        apuntaA(urls[0], urls[1]);

        boxes.clear();
        Inicio::resetRunState();
        EXPECT_FALSE(Inicio::Main());
        deConta().reset();
        EXPECT_FALSE(openWindow("frmLogon"));
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join("|").toStdString();
        const QString m = boxes.shown()[0].text;
        const QString donde = negadas.size() == 1
                                  ? QStringLiteral("la base de datos %1").arg(negadas[0])
                                  : QStringLiteral("las bases de datos %1 y %2").arg(negadas[0], negadas[1]);
        EXPECT_TRUE(m.startsWith(QStringLiteral("El usuario %1 no puede crear las tablas en %2 del servidor")
                                     .arg(usuario, donde)))
            << m.toStdString();
        EXPECT_TRUE(m.contains("No se creó nada.")) << m.toStdString();
        for (const QString& base : bases)
            EXPECT_EQ(m.contains(base), negadas.contains(base)) << m.toStdString();
        sinPalabrasDelDriver(m);
        for (const QString& texto : textos)
            EXPECT_EQ(tablasDe(texto), 0) << texto.toStdString();
    }
}

// The right to create the audit tables lost after the start found it there
// (the administrator took it away in between; here the server refuses the
// creation of the version table): the accounting tables this start made
// stay, and the user is told they were made, not that nothing was.
TEST_F(ServerFirstStartDb, ARefusalAfterTheAccountingTablesWereMadeSaysTheyWere)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no users";
    const std::unique_ptr<Connection> admin = adminPg();
    const QString usuario = serverUser(QStringLiteral("pierde_permiso"));
    QStringList textos, urls, bases;
    for (const char* cual : {"conta", "bitacora"}) {
        textos << emptyDatabase(QLatin1String(cual));
        QUrl url(textos.last());
        bases << url.path().mid(1);
        admin->ExecuteAction(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(bases.last(), usuario));
        url.setUserName(usuario);
        urls << url.toString();
    }
    {
        Connection bit(QStringLiteral("bitAdmin"));
        bit.setDataSource(DataSource::fromText(textos[1]));
        bit.ExecuteAction(QStringLiteral(
            "create function niega_version() returns event_trigger language plpgsql as $$ begin "
            "if exists (select 1 from pg_event_trigger_ddl_commands() where object_identity like '%.velkoesquema') "
            "then raise exception 'permission denied for schema public' using errcode = 'insufficient_privilege'; "
            "end if; end $$"));
        bit.ExecuteAction(QStringLiteral("create event trigger niega_version on ddl_command_end "
                                         "execute function niega_version()"));
    }
    apuntaA(urls[0], urls[1]);

    boxes.clear();
    Inicio::resetRunState();
    EXPECT_FALSE(Inicio::Main());
    deConta().reset();
    ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join("|").toStdString();
    const QString m = boxes.shown()[0].text;
    EXPECT_TRUE(m.startsWith(
        QStringLiteral("El usuario %1 no puede crear las tablas en la base de datos %2 del servidor").arg(usuario, bases[1])))
        << m.toStdString();
    EXPECT_FALSE(m.contains("No se creó nada.")) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("las tablas de la base de datos %1 sí quedaron creadas").arg(bases[0])))
        << m.toStdString();
    EXPECT_GT(tablasDe(textos[0]), 0);
    EXPECT_EQ(tablasDe(textos[1]), 0);
}

// The program as a user starts it: a fresh data folder, the real event loop
// and real message boxes.
class ProgramRun : public DbTest {
protected:
    void TearDown() override
    {
        closeAllWindows();
        DbTest::TearDown();
    }
    // Runs the event loop until the program ends it, or until a limit
    // against a hang, far past what a run takes on a busy machine.
    bool runsToItsEnd()
    {
        // The limit goes with the run: left behind, it would end the event
        // loops of a later test (and every one after it, until the next
        // exec()).
        bool cortado = false;
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, [&] {
            cortado = true;
            QCoreApplication::exit(2);
        });
        limite.start(120000);
        const int rc = QApplication::exec();
        return rc == 0 && !cortado;
    }
    static void answerBox(QString* text)
    {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(t); box && box->isVisible()) {
                *text = box->text();
                box->buttons().first()->click();
                return;
            }
        // Not on screen yet: look again shortly.
        QTimer::singleShot(20, [text] { answerBox(text); });
    }
};

TEST_F(ProgramRun, AWrongPasswordThenTheRightOneOpensTheMainWindowAndClosingItEndsTheProgram)
{
    QTemporaryDir data;
    qputenv("VELKO_DATA_DIR", data.path().toUtf8());
    qunsetenv("VELKO_DB");
    qunsetenv("VELKO_AUDIT_DB");
    setMessageBoxes(nullptr);
    ASSERT_TRUE(Inicio::Main());
    auto* login = qobject_cast<frmLogon*>(openWindow("frmLogon"));
    ASSERT_TRUE(login);
    QString shown;
    bool loginStayed = false, mainOpened = false;
    QTimer::singleShot(0, [&] {
        login->txtUserName->setText("DEMO");
        login->txtPassword->setText("mala");
        QTimer::singleShot(100, [&] { answerBox(&shown); });
        login->Command1->click();
        QTimer::singleShot(50, [&] {
            loginStayed = openWindow("frmLogon") == login;
            if (!loginStayed)
                return;
            login->txtUserName->setText("DEMO");
            login->txtPassword->setText("demo");
            login->Command1->click();
            QTimer::singleShot(50, [&] {
                mainOpened = frmMDI::instance() && frmMDI::instance()->isVisible();
                if (frmMDI::instance())
                    frmMDI::instance()->item("mnuCloseModule")->trigger();
            });
        });
    });
    EXPECT_TRUE(runsToItsEnd()) << "closing the main window ends the event loop";
    EXPECT_EQ(shown, "Usuario o Clave de acceso son incorrectas. Intente de nuevo.");
    EXPECT_TRUE(loginStayed) << "the login stays for another try after its message";
    EXPECT_TRUE(mainOpened);
}

TEST_F(ProgramRun, CancelEscapeOrTheFifthAcceptEndTheProgram)
{
    QTemporaryDir data;
    qputenv("VELKO_DATA_DIR", data.path().toUtf8());
    qunsetenv("VELKO_DB");
    qunsetenv("VELKO_AUDIT_DB");
    for (const char* how : {"cancelar", "Escape", "quinto Aceptar"}) {
        ASSERT_TRUE(Inicio::Main()) << how;
        auto* login = qobject_cast<frmLogon*>(openWindow("frmLogon"));
        ASSERT_TRUE(login);
        QTimer::singleShot(0, [&] {
            if (QByteArray(how) == "cancelar") {
                login->Command2->click();
            } else if (QByteArray(how) == "Escape") {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(login, &esc);
            } else {
                for (int i = 0; i < 5; ++i) {
                    login->txtPassword->setText("mala");
                    login->Command1->click();
                }
            }
        });
        EXPECT_TRUE(runsToItsEnd()) << how;
        EXPECT_FALSE(openWindow("frmLogon")) << how;
        EXPECT_FALSE(frmMDI::instance()) << how;
        closeAllWindows();
    }
}

TEST(Traducciones, QtsOwnDialogsSpeakSpanish)
{
    ASSERT_TRUE(Inicio::CargaTraducciones()) << "Qt's Spanish translations are not installed";
    QDialogButtonBox botones(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancelar");
    EXPECT_EQ(botones.button(QDialogButtonBox::Save)->text().remove('&'), "Guardar");
}
