/*
 * Writes limits as the messages show them, and builds the sentence that refuses a value past its
 * limit.
 */
#include "Limites.h"

#include <QLocale>

namespace Limites {

QString Cifra(Money maximo) { return maximo.format(QStringLiteral("#,##0.00")); }

// The English locale groups with commas whatever the machine's locale: 999999999 gives
// "999,999,999".
QString Cifra(int64_t maximo) { return QLocale(QLocale::English).toString(qlonglong(maximo)); }

QString DemasiadoGrande(const QString& que, const QString& maximo)
{
    return QStringLiteral("%1 es demasiado grande. El máximo es %2.").arg(que, maximo);
}

} // namespace Limites
