// The scrambled form of a password for a new municipality's file of first
// data: the routine, and the tool a site runs.
#include "shell/Alcaldia.h"
#include "shell/ClaveCifrada.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString chars(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(c);
    return s;
}

// The scrambler's settings for one test, given back afterwards.
class Ajustes {
public:
    Ajustes(const QByteArray& llave, const QByteArray& limite = "255")
    {
        qputenv("VELKO_SCRAMBLER_KEY", llave);
        qputenv("VELKO_SCRAMBLER_WRAP", limite);
    }
    ~Ajustes()
    {
        qunsetenv("VELKO_SCRAMBLER_KEY");
        qunsetenv("VELKO_SCRAMBLER_WRAP");
    }
};

} // namespace

TEST(ClaveCifrada, WritesTheLoginsFormBetweenQuotesAndRefusesWhatCouldNeverLogIn)
{
    struct Caso {
        const char* por;
        QByteArray llave;
        QString clave;
        bool pantalla;
        QString literal;     // empty when refused
        const char* motivo;  // the start of the refusal
    };
    const Caso casos[] = {
        {"the login's form", "Vk", QStringLiteral("demo"), true, "'" + chars({186, 208, 195, 218}) + "'", ""},
        // 'Ð' (208) + 'V' (86) wraps at 255 into a quote, which is doubled.
        {"a quote in the form", "V", QStringLiteral("aÐ"), true, "'" + chars({183}) + "'''", ""},
        // 'G' + 'V' is 0x9D, a control character in Windows-1252.
        {"a hidden character, for a file", "Vk", QStringLiteral("Ga"), false, "'" + chars({0x9D, 204}) + "'", ""},
        // '2' + 'k' is 0x9D too.
        {"a hidden character, for the screen", "Vk", QStringLiteral("a2"), true, {},
         "La forma cifrada de esta contraseña tiene, por su carácter número 2,"},
        // ' ' + '€' (0x80) is 0xA0, a blank no one could tell from a space.
        {"a hard blank, for the screen", "\u20ac", QStringLiteral(" "), true, {},
         "La forma cifrada de esta contraseña tiene, por su carácter número 1,"},
        {"an empty password", "Vk", QString(), false, {}, "La contraseña está vacía"},
        {"outside the code page", "Vk", QStringLiteral("clave中"), false, {},
         "La contraseña tiene un carácter que el inicio de sesión no acepta"},
        {"no key", "", QStringLiteral("demo"), false, {}, "Falta la clave de cifrado de contraseñas"},
        // U+2192 has no Windows-1252 code: every character would scramble
        // into the same one.
        {"a key outside the code page", "\u2192k", QStringLiteral("demo"), false, {},
         "La clave de cifrado de contraseñas (acceso/clave_cifrado en los ajustes, o VELKO_SCRAMBLER_KEY) tiene un "
         "carácter fuera de Windows-1252"},
    };
    for (const Caso& c : casos) {
        Ajustes ajustes(c.llave);
        const ClaveCifrada::Resultado r = ClaveCifrada::ParaArchivo(c.clave, c.pantalla);
        EXPECT_EQ(r.literal, c.literal) << c.por;
        if (c.literal.isEmpty()) {
            EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.motivo))) << c.por << ": " << r.error.toStdString();
        } else {
            EXPECT_TRUE(r.error.isEmpty()) << c.por << ": " << r.error.toStdString();
            // What the file stores, unquoted, is what the login compares.
            QString guardada = r.literal.mid(1, r.literal.size() - 2);
            guardada.replace(QStringLiteral("''"), QStringLiteral("'"));
            EXPECT_EQ(guardada, Alcaldia::CifraClave(c.clave)) << c.por;
            EXPECT_EQ(Alcaldia::Encrypt(guardada, QString::fromUtf8(c.llave), -1, 255), c.clave) << c.por;
        }
    }
}

TEST(ClaveCifrada, TheToolReadsThePasswordAndPrintsOnlyItsScrambledForm)
{
    struct Caso {
        QByteArray entrada;
        int codigo;
        QByteArray salida;
        const char* error;
    };
    const Caso casos[] = {
        {"demo\n", 0, ("'" + chars({186, 208, 195, 218}) + "'\n").toUtf8(), ""},
        {"demo\r\n", 0, ("'" + chars({186, 208, 195, 218}) + "'\n").toUtf8(), ""},
        // Blanks are part of a password, as the login compares it.
        {" demo", 0, ("'" + chars({118, 207, 187, 216, 197}) + "'\n").toUtf8(), ""},
        {"\n", 1, "", "La contraseña está vacía"},
        {"", 1, "", "No se leyó ninguna contraseña."},
        {"clave中\n", 1, "", "La contraseña tiene un carácter que el inicio de sesión no acepta"},
        // The user table keeps 50 characters of the scrambled form, one per
        // character typed.
        {QByteArray(50, 'a') + '\n', 0, ("'" + QStringLiteral("\u00b7\u00cc").repeated(25) + "'\n").toUtf8(), ""},
        {QByteArray(51, 'a') + '\n', 1, "",
         "La contraseña tiene 51 caracteres y la tabla de usuarios guarda contraseñas de hasta 50 (columna "
         "Usuario.UsuarioPass): escriba una de 50 caracteres o menos."},
        {QByteArray(49, 'a') + "ññ\n", 1, "", "La contraseña tiene 51 caracteres"},
    };
    for (const Caso& c : casos) {
        QProcess herramienta;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELKO_SCRAMBLER_KEY"), QStringLiteral("Vk"));
        entorno.insert(QStringLiteral("VELKO_SCRAMBLER_WRAP"), QStringLiteral("255"));
        herramienta.setProcessEnvironment(entorno);
        herramienta.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velko-clave"), QStringList());
        ASSERT_TRUE(herramienta.waitForStarted(30000)) << herramienta.errorString().toStdString();
        herramienta.write(c.entrada);
        herramienta.closeWriteChannel();
        ASSERT_TRUE(herramienta.waitForFinished(30000));
        const QByteArray salida = herramienta.readAllStandardOutput();
        const QByteArray errores = herramienta.readAllStandardError();
        EXPECT_EQ(herramienta.exitStatus(), QProcess::NormalExit) << c.entrada.toStdString();
        EXPECT_EQ(herramienta.exitCode(), c.codigo) << c.entrada.toStdString();
        EXPECT_EQ(salida, c.salida) << c.entrada.toStdString();
        if (*c.error)
            EXPECT_TRUE(QString::fromUtf8(errores).startsWith(QString::fromUtf8(c.error))) << errores.toStdString();
        else
            EXPECT_TRUE(errores.isEmpty()) << errores.toStdString();
        const QByteArray escrita = c.entrada.trimmed();
        if (!escrita.isEmpty()) {
            EXPECT_FALSE(salida.contains(escrita) || errores.contains(escrita)) << "the password is never shown";
        }
    }
}
