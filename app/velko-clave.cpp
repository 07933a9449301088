// velko-clave: reads a user's password from standard input and writes its
// scrambled form, as the user table stores it, between single quotes for
// the file of first data of a new municipality. The password typed is never
// shown nor written anywhere.
#include "shell/ClaveCifrada.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

termios terminalAntes;
volatile std::sig_atomic_t sinEco = 0;

// A break while the typing is hidden gives the terminal its echo back.
void alInterrumpir(int senal)
{
    if (sinEco)
        tcsetattr(STDIN_FILENO, TCSANOW, &terminalAntes);
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

// One line of standard input without its line end; typed at a terminal,
// after a prompt and without echo.
bool leeClave(std::string& linea)
{
    const bool terminal = isatty(STDIN_FILENO);
    if (terminal && tcgetattr(STDIN_FILENO, &terminalAntes) == 0) {
        std::signal(SIGINT, alInterrumpir);
        std::signal(SIGTERM, alInterrumpir);
        termios oculto = terminalAntes;
        oculto.c_lflag &= ~tcflag_t(ECHO);
        std::fputs("Contraseña: ", stderr);
        std::fflush(stderr);
        sinEco = tcsetattr(STDIN_FILENO, TCSANOW, &oculto) == 0;
    }
    bool leida = false;
    for (int c; (c = std::getc(stdin)) != EOF;) {
        leida = true;
        if (c == '\n')
            break;
        linea.push_back(char(c));
    }
    if (!linea.empty() && linea.back() == '\r')
        linea.pop_back();
    if (sinEco) {
        tcsetattr(STDIN_FILENO, TCSANOW, &terminalAntes);
        sinEco = 0;
        std::fputs("\n", stderr);
    }
    return leida;
}

int falla(const QString& mensaje)
{
    std::fprintf(stderr, "%s\n", mensaje.toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The settings (the scrambler's key and wrap value) are read as the
    // program reads them: beside the executable and in the user's file.
    QCoreApplication app(argc, argv);
    if (argc > 1)
        return falla(QStringLiteral("Uso: velko-clave\nLee la contraseña de la entrada estándar (sin mostrarla) y "
                                    "escribe su forma cifrada entre comillas simples, para ponerla en el archivo del "
                                    "municipio (config/municipio-nuevo.sql)."))
            + 1;
    std::string linea;
    if (!leeClave(linea))
        return falla(QStringLiteral("No se leyó ninguna contraseña."));
    const QString clave = QString::fromUtf8(linea);
    // The line read goes as soon as it is turned into text.
    std::fill(linea.begin(), linea.end(), '\0');
    const ClaveCifrada::Resultado r = ClaveCifrada::ParaArchivo(clave, isatty(STDOUT_FILENO));
    if (!r.error.isEmpty())
        return falla(r.error);
    const QByteArray salida = r.literal.toUtf8() + '\n';
    std::fwrite(salida.constData(), 1, size_t(salida.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
