#include "Alcaldia.h"

#include "AppSettings.h"
#include "DeConta.h"

namespace {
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
    Nombre = strictText(rs, "NombreMuni").trimmed();
    CodigoAlcaldia = strictText(rs, "CodMuni");
    Departamento = strictText(rs, "NombreDepto");
}

QString Alcaldia::Encrypt(const QString& word, const QString& key, int mode, int wrap)
{
    if (mode != 0 && mode != -1)
        return QString();
    const int w = wrap > 0 ? wrap : AppSettings::scramblerWrap();
    const QByteArray k = key.toLatin1();
    const QByteArray in = word.toLatin1();
    if (k.isEmpty())
        return word;
    QString out;
    out.reserve(in.size());
    int pos = 0;
    for (char ch : in) {
        pos = pos == k.size() ? 1 : pos + 1;
        const int c = static_cast<unsigned char>(ch);
        const int d = static_cast<unsigned char>(k[pos - 1]);
        int v;
        if (mode == 0) {
            v = c + d;
            if (v > w) v -= w;
        } else {
            v = c - d;
            if (v < 0) v += w;
        }
        out += QChar(v);
    }
    return out;
}
