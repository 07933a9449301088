#include "DbFixture.h"

#include "shell/Alcaldia.h"
#include "shell/AppSettings.h"
#include "shell/DemoData.h"
#include "shell/Inicio.h"
#include "shell/frmLogon.h"
#include "shell/frmMDI.h"

#include <QAction>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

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

TEST_F(InicioDb, FailuresShowTheirMessageAndOpenNoLogin)
{
    struct Case { const char* why; const char* sql; QVariantList params; const char* message; };
    const Case cases[] = {
        {"empty Parametro", "DELETE FROM Parametro", {}, "BOF o EOF es True"},
        {"empty ParametroCont", "DELETE FROM ParametroCont", {}, "BOF o EOF es True"},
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
        for (QChar c : scrambled)
            EXPECT_LE(c.unicode(), 255);
    }
    EXPECT_NE(Alcaldia::Encrypt("demo", key, 0, 255), QStringLiteral("demo"));
    // Key positions cycle 1, 2, 1: 'a'+'V' = 183, 'a'+'k' = 204 (or 204 - W past the wrap value).
    EXPECT_EQ(Alcaldia::Encrypt("aaa", key, 0, 255), chars({183, 204, 183}));
    EXPECT_EQ(Alcaldia::Encrypt("aaa", key, 0, 200), chars({183, 4, 183}));
    EXPECT_EQ(Alcaldia::Encrypt(chars({183, 4}), key, -1, 200), QStringLiteral("aa"));
    EXPECT_EQ(Alcaldia::Encrypt("abc", key, 1), QString());
    EXPECT_EQ(Alcaldia::Encrypt("abc", key, 5), QString());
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
    // The demo entries, the two receipt entries the first login's treasury
    // transfer wrote and the two cheque entries of its budget transfer.
    EXPECT_EQ(deConta().ConConta.scalar("SELECT count(*) FROM Partida").toInt(),
              (QDate::currentDate().month() > 1 ? 4 : 3) + 2 + 2);
}
