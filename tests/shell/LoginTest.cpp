/*
 * Drives the login window against a seeded demo database and checks what each attempt leads to:
 * refusal messages with cleared boxes, the fifth press closing everything, the session user and
 * menu levels after a successful load, load errors reported after the main window opened, and
 * Spanish messages when the server does not answer. The fixture seeds the demo with March 2026 in
 * process, sets both maintenance-account variable pairs, and shows a fresh login window. attempt()
 * fills both boxes and presses the accept button, so each test drives the window only through its
 * widgets. Teardown closes every window before the environment and the database are released.
 */
#include "DbFixture.h"
#include "platform/db/ServidorCaido.h"

#include "platform/forms/WindowRegistry.h"
#include "shell/Inicio.h"
#include "shell/frmLogon.h"
#include "shell/frmMDI.h"
#include "shell/frmSplashVELKO.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
// Closing, then processing events, then flushing deferred deletes, in that order, lets windows
// that delete themselves on close really go away, so later checks such as frmMDI::instance() see
// them gone.
void closeAll()
{
    QApplication::closeAllWindows();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class LoginDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        qputenv("VELKO_MAINT_A_USER", "SOP");
        qputenv("VELKO_MAINT_A_PASSWORD", "Mx7");
        // Both variables of the second pair are set, to empty values, so whatever the process
        // environment held for them does not reach these tests.
        qputenv("VELKO_MAINT_B_USER", "");
        qputenv("VELKO_MAINT_B_PASSWORD", "");
        login = new frmLogon;
        login->show();
    }
    void TearDown() override
    {
        closeAll();
        // Unset only after every window is closed, so no later test sees the maintenance account.
        for (const char* v : {"VELKO_MAINT_A_USER", "VELKO_MAINT_A_PASSWORD", "VELKO_MAINT_B_USER", "VELKO_MAINT_B_PASSWORD"})
            qunsetenv(v);
        DbTest::TearDown();
    }
    // Takes the same path a user does; every test checks the outcome right after the click
    // returns, so the login runs to its end inside it.
    void attempt(const QString& user, const QString& password)
    {
        login->txtUserName->setText(user);
        login->txtPassword->setText(password);
        login->Command1->click();
    }
    frmLogon* login = nullptr;
};

TEST_F(LoginDb, RefusedAttemptsSayWhyAndClearTheBoxes)
{
    // OTRO gets DEMO's stored password and only a row for module TE, so its password matches but
    // module access is refused, the one case with its own message.
    con().ExecuteAction("INSERT INTO Usuario (UsuarioCod, UsuarioPass, UsuarioEstado) "
                        "SELECT 'OTRO', UsuarioPass, 0 FROM Usuario WHERE UsuarioCod = 'DEMO'");
    con().ExecuteAction("INSERT INTO UsuarioModulo (UsuarioCod, ModuloCod, UMLevel) VALUES ('OTRO', 'TE', 0)");
    const QString wrong = QStringLiteral("Usuario o Clave de acceso son incorrectas. Intente de nuevo.");
    struct Case { const char* user; const char* password; QString message; };
    const Case cases[] = {
        {"DEMO", "otra", wrong},
        {"INACTIVO", "demo", wrong},
        {"OTRO", "demo", QStringLiteral("Usuario no tiene acceso a este modulo.")},
        {"sop", "Mx7", wrong},                       // the maintenance code in other letters
        {"x' or '1'='1", "x' or '1'='1", wrong},
    };
    // Each case gets a new login window, because a refused attempt keeps the window open and it is
    // closed at the end of the loop.
    for (const Case& k : cases) {
        login = new frmLogon;
        login->show();
        boxes.clear();
        attempt(QString::fromUtf8(k.user), QString::fromUtf8(k.password));
        ASSERT_EQ(boxes.texts(), QStringList{k.message}) << k.user;
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("VELKO"));
        EXPECT_TRUE(login->txtUserName->text().isEmpty());
        EXPECT_TRUE(login->txtPassword->text().isEmpty());
        // Focus returns to the name box unless the application has no focus widget at all.
        EXPECT_TRUE(login->txtUserName->hasFocus() || !QApplication::focusWidget());
        EXPECT_TRUE(login->isVisible());
        EXPECT_FALSE(frmMDI::instance()) << k.user;
        // A refusal must leave the session without a user.
        EXPECT_TRUE(SesionUsuario.sUsuario.isEmpty());
        login->close();
    }
}

TEST_F(LoginDb, TheFifthPressClosesWithoutAWord)
{
    // Four wrong passwords show four boxes; the fifth press, even with the right password, shows
    // nothing more, opens no main window and leaves no visible top-level window.
    for (int i = 1; i <= 4; ++i)
        attempt("DEMO", "mal");
    EXPECT_EQ(boxes.shown().size(), 4);
    EXPECT_TRUE(login->isVisible());
    attempt("DEMO", "demo");
    EXPECT_EQ(boxes.shown().size(), 4);
    EXPECT_FALSE(frmMDI::instance());
    // The closing may arrive through posted events, so they are processed before the top-level
    // windows are inspected.
    QApplication::processEvents();
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }));
}

TEST_F(LoginDb, SuccessSetsTheUserAndAppliesTheLevelAfterTheLoad)
{
    struct Case { const char* user; const char* password; bool parametros; bool procesos; bool reversion; };
    const Case cases[] = {
        {"DEMO", "demo", true, true, false},
        {"AUXILIAR", "demo", false, true, false},
        {"CONSULTA", "demo", false, false, false},
        {"SOP", "Mx7", true, true, true},   // a maintenance account: level 1, no database
    };
    for (const Case& k : cases) {
        // Each case starts with no windows and a reset run state, since a successful login leaves
        // a main window behind that frmMDI::instance() would return.
        closeAll();
        Inicio::resetRunState();
        login = new frmLogon;
        login->show();
        boxes.clear();
        attempt(QString::fromUtf8(k.user), QString::fromUtf8(k.password));
        EXPECT_TRUE(boxes.shown().isEmpty()) << k.user << boxes.texts().join("|").toStdString();
        frmMDI* mdi = frmMDI::instance();
        ASSERT_TRUE(mdi) << k.user;
        EXPECT_EQ(SesionUsuario.sUsuario, QString::fromUtf8(k.user));
        // For DEMO the expected row is parameters enabled, processes enabled, reversion hidden;
        // CONSULTA has the first two off.
        EXPECT_EQ(mdi->item("mnuParametro")->isEnabled(), k.parametros) << k.user;
        EXPECT_EQ(mdi->menu("mnuProcesos")->menuAction()->isEnabled(), k.procesos) << k.user;
        EXPECT_EQ(mdi->item("mnuReversion")->isVisible(), k.reversion) << k.user;
        EXPECT_EQ(mdi->panelText(1), QStringLiteral("Mes en Proceso: Marzo del 2026"));
    }
}

TEST_F(LoginDb, ErrorsAreShownTheAttemptCountsAndTheTypedPasswordIsKept)
{
    // Without UsuarioModulo the level lookup fails; the error box counts as one attempt and the
    // typed password stays in its box.
    con().ExecuteAction("DROP TABLE UsuarioModulo");
    attempt("DEMO", "demo");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(login->attempts(), 1);
    EXPECT_EQ(login->txtPassword->text(), QStringLiteral("demo")) << "a retry must not scramble twice";
    EXPECT_TRUE(login->isVisible());
}

TEST_F(LoginDb, F2OnTheNameBannerShowsTheCreditsAndCloseModuleEndsEverything)
{
    attempt("DEMO", "demo");
    frmMDI* mdi = frmMDI::instance();
    ASSERT_TRUE(mdi);
    auto* banner = mdi->findChild<frmSplashVELKO*>("frmSplashVELKO");
    ASSERT_TRUE(banner);
    // The key press is sent straight to the banner widget, so it does not depend on which window
    // has focus.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(banner, &f2);
    QWidget* credits = WindowRegistry::instance().find("frmCreditos");
    ASSERT_TRUE(credits);
    EXPECT_EQ(credits->windowTitle(), QStringLiteral("Créditos"));
    // Closing the module ends the session; once deferred deletes run, neither the main window nor
    // the credits window is registered.
    mdi->item("mnuCloseModule")->trigger();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmMDI::instance());
    EXPECT_FALSE(WindowRegistry::instance().find("frmCreditos"));
}

TEST_F(LoginDb, ALevelThatIsNoNumberFailsAfterTheMainWindowOpened)
{
    // A NULL level passes the password check and the load, then fails when it is read as a number:
    // the main window stays visible with the period shown, and the menus keep their design state,
    // processes off and reports on.
    con().ExecuteAction("UPDATE UsuarioModulo SET UMLevel = NULL WHERE UsuarioCod = 'DEMO'");
    attempt("DEMO", "demo");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Uso no válido de Null")});
    frmMDI* mdi = frmMDI::instance();
    ASSERT_TRUE(mdi);
    EXPECT_TRUE(mdi->isVisible());
    EXPECT_EQ(mdi->panelText(1), QStringLiteral("Mes en Proceso: Marzo del 2026")) << "the load ran";
    EXPECT_FALSE(mdi->menu("mnuProcesos")->menuAction()->isEnabled());
    EXPECT_TRUE(mdi->menu("mnuReportes")->menuAction()->isEnabled());
}

// A server that is down, shutting down or starting up when the user logs
// in: the user reads in Spanish what the server is doing and to try again,
// never the driver's words nor wrong settings (also when a server starting
// up has finished by the time it could be asked again); once it answers,
// the same login goes in.
TEST_F(LoginDb, AServerThatDoesNotAnswerIsSaidInSpanishAndTheLoginGoesInOnceItDoes)
{
    // Each fake server answers at its own URL; the starting-up one is built with 1 and must end up
    // having refused exactly once.
    ServidorCerrando cerrando;
    ServidorCerrando iniciando(ServidorCerrando::Fase::Iniciandose, 1);
    // The working data source is kept so the last attempt can be made against it.
    const DataSource propia = con().dataSource();
    const QString otraVez = " Intente de nuevo en unos momentos; si sigue igual, avise al administrador del servidor.";
    const struct {
        QString url;
        QString estado;
    } casos[] = {
        {cerrando.url(), "el servidor de la base de datos se está cerrando y ya no acepta conexiones."},
        {iniciando.url(), "el servidor de la base de datos se está iniciando y todavía no acepta conexiones."},
        {servidorDetenido(),
         "el servidor de la base de datos no respondió (puede estar detenido, iniciándose o cerrándose)."},
    };
    for (const auto& caso : casos) {
        // Only the accounting connection is repointed; the same login window serves every case.
        deConta().ConConta.setDataSource(DataSource::fromText(caso.url));
        boxes.clear();
        attempt("DEMO", "demo");
        ASSERT_EQ(boxes.texts().size(), 1) << caso.url.toStdString();
        const QString m = boxes.texts()[0];
        EXPECT_TRUE(m.startsWith("No se pudo abrir la base de datos ")) << m.toStdString();
        EXPECT_TRUE(m.endsWith(": " + caso.estado + otraVez)) << m.toStdString();
        // None of the driver's words or hints about settings may appear in the message.
        for (const char* ajeno : {"QPSQL", "FATAL", "Unable", "shutting", "starting", "refused", "Revise"})
            EXPECT_FALSE(m.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << m.toStdString();
        EXPECT_FALSE(frmMDI::instance());
        EXPECT_TRUE(login->isVisible());
    }
    // The shutting-down server may be asked more than once, the starting-up one exactly once.
    EXPECT_GE(cerrando.rechazadas(), 1) << "the shutting-down server was asked";
    EXPECT_EQ(iniciando.rechazadas(), 1) << "the starting server was asked";

    // Back on the real data source, the same window's next attempt opens the main window with no
    // box.
    deConta().ConConta.setDataSource(propia);
    boxes.clear();
    attempt("DEMO", "demo");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(frmMDI::instance());
}
