/*
 * Loads the municipality's name, code and department from the first row of Parametro and converts
 * characters to and from Windows-1252 codes. It uses those codes to run a position-by-position
 * additive scrambler over passwords.
 */
#include "Alcaldia.h"

#include "AppSettings.h"
#include "DeConta.h"

namespace {
// A Null field throws DbError instead of becoming empty text.
QString strictText(const Recordset& rs, const char* field)
{
    if (rs.isNull(QLatin1String(field)))
        throw DbError(QStringLiteral("Uso no válido de Null"));
    return rs.text(QLatin1String(field));
}
} // namespace

Alcaldia::Alcaldia()
{
    Recordset rs = deConta().ConConta.Execute(QStringLiteral("Select * from Parametro"));
    if (rs.isEOF())
        return;
    // Only the name is trimmed. The code and the department are kept as stored.
    Nombre = strictText(rs, "NombreMuni").trimmed();
    CodigoAlcaldia = strictText(rs, "CodMuni");
    Departamento = strictText(rs, "NombreDepto");
}

namespace {
// Windows-1252 from 0x80 to 0x9F; the five codes the page leaves undefined
// stand for the control characters of the same number, as Windows reads them.
const char16_t kCp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar desdeCp1252(int code)
{
    return code >= 0x80 && code <= 0x9F ? QChar(kCp1252Alto[code - 0x80]) : QChar(code);
}

// The code of a character in Windows-1252, or -1 when the page has none.
int aCp1252(QChar c)
{
    // ASCII and 0xA0–0xFF share their Unicode values. Only the 32 codes from 0x80 to 0x9F need a
    // linear search of the table.
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252Alto[i] == u)
            return 0x80 + i;
    return -1;
}
} // namespace

bool Alcaldia::EnPaginaDeCodigos(const QString& text)
{
    for (QChar c : text)
        if (aCp1252(c) < 0)
            return false;
    return true;
}

QString Alcaldia::Encrypt(const QString& word, const QString& key, int mode, int wrap)
{
    if (mode != 0 && mode != -1)
        return QString();
    const int w = wrap > 0 ? wrap : AppSettings::scramblerWrap();
    if (key.isEmpty())
        return word;
    QString out;
    out.reserve(word.size());
    int pos = 0;
    for (QChar ch : word) {
        // pos runs 1..key.size() and then starts over at 1, so the key repeats across the word.
        pos = pos == key.size() ? 1 : pos + 1;
        const int c = aCp1252(ch);
        const int d = aCp1252(key[pos - 1]);
        // A character with no code cannot be shifted. It turns into U+FFFD and the loop moves on
        // to the next position, so the key stays aligned.
        if (c < 0 || d < 0) {
            out += QChar(QChar::ReplacementCharacter);
            continue;
        }
        int v;
        if (mode == 0) {
            // Example with w = 255: c = 200 and d = 100 give 300, which becomes 45. Unscrambling
            // gives 45 − 100 = −55, which becomes 200 again.
            v = c + d;
            if (v > w) v -= w;
        } else {
            v = c - d;
            if (v < 0) v += w;
        }
        out += desdeCp1252(v);
    }
    return out;
}

// Leaves wrap at its default, so the settings decide it.
QString Alcaldia::CifraClave(const QString& clave)
{
    return Encrypt(clave, AppSettings::scramblerKey(), 0);
}
