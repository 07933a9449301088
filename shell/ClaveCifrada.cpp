/*
 * Checks a password and the scrambler key against what the login can match and the user table can
 * hold. It then scrambles the password through Alcaldia::CifraClave and quotes the result as an
 * SQL string literal. Every refusal comes back as a Spanish message with an empty literal instead
 * of an exception.
 */
#include "ClaveCifrada.h"

#include "Alcaldia.h"
#include "AppSettings.h"

namespace ClaveCifrada {

namespace {
// Control and format characters and every blank but the plain space show
// nothing a person could copy from a terminal.
bool seVe(QChar c)
{
    return c.isPrint() && (c == QLatin1Char(' ') || !c.isSpace());
}
} // namespace

Resultado ParaArchivo(const QString& clave, bool paraLaPantalla)
{
    if (clave.isEmpty())
        return {{}, QStringLiteral("La contraseña está vacía: escriba la contraseña del usuario.")};
    // The scrambled form has the same length as the password, so checking the password's length
    // here is enough.
    if (clave.size() > kLargoMaximo)
        return {{}, QStringLiteral("La contraseña tiene %1 caracteres y la tabla de usuarios guarda contraseñas de "
                                   "hasta %2 (columna Usuario.UsuarioPass): escriba una de %2 caracteres o menos.")
                        .arg(clave.size())
                        .arg(kLargoMaximo)};
    if (!Alcaldia::EnPaginaDeCodigos(clave))
        return {{}, QStringLiteral("La contraseña tiene un carácter que el inicio de sesión no acepta (fuera de "
                                   "Windows-1252): con ella el usuario no podría entrar. Use letras, números y "
                                   "signos de un teclado en español.")};
    if (AppSettings::scramblerKey().isEmpty())
        return {{}, QStringLiteral("Falta la clave de cifrado de contraseñas (acceso/clave_cifrado en los ajustes, "
                                   "o VELKO_SCRAMBLER_KEY): sin ella la contraseña quedaría escrita tal cual.")};
    // The key's characters must also have codes. Otherwise every key position would scramble to
    // U+FFFD.
    if (!Alcaldia::EnPaginaDeCodigos(AppSettings::scramblerKey()))
        return {{}, QStringLiteral("La clave de cifrado de contraseñas (acceso/clave_cifrado en los ajustes, o "
                                   "VELKO_SCRAMBLER_KEY) tiene un carácter fuera de Windows-1252: con ella todas las "
                                   "contraseñas del mismo largo se cifrarían igual. Use letras y números.")};
    const QString cifrada = Alcaldia::CifraClave(clave);
    // Only when the result goes to the screen, every position is checked. The position reported
    // counts from 1.
    if (paraLaPantalla)
        for (qsizetype i = 0; i < cifrada.size(); ++i)
            if (!seVe(cifrada[i]))
                return {{}, QStringLiteral("La forma cifrada de esta contraseña tiene, por su carácter número %1, un "
                                           "carácter que la pantalla no muestra: copiada de la pantalla no serviría. "
                                           "Cambie ese carácter, o escriba la forma cifrada en un archivo "
                                           "(velko-clave > clave.txt) y cópiela de allí con el editor.")
                                .arg(i + 1)};
    QString literal = cifrada;
    // Doubling each quote makes a valid SQL literal. For example, the scrambled form a'b becomes
    // 'a''b'.
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return {QLatin1Char('\'') + literal + QLatin1Char('\''), {}};
}

} // namespace ClaveCifrada
