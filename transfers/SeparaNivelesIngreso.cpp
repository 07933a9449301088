/*
 * Fills one level column of the current row from its trimmed CtaIngreso code, chosen by the code's
 * length, after blanking all four level columns.
 */
#include "SeparaNivelesIngreso.h"

#include "platform/db/Recordset.h"

namespace Inicio {

void SeparaNivelesIngreso(Recordset& rs)
{
    // Blanking first means other lengths leave every column empty, and only one column is ever
    // set: "101" gives sG "01" and leaves G empty.
    for (const char* columna : {"AX", "R", "sG", "G"})
        rs.setValue(QLatin1String(columna), QString());
    const QString codigo = rs.text(QStringLiteral("CtaIngreso")).trimmed();
    switch (codigo.size()) {
    case 1:
        rs.setValue(QStringLiteral("G"), codigo.left(1));
        break;
    case 3:
        rs.setValue(QStringLiteral("sG"), codigo.mid(1, 2));
        break;
    case 6:
        rs.setValue(QStringLiteral("R"), codigo.mid(3, 3));
        break;
    case 8:
        rs.setValue(QStringLiteral("AX"), codigo.mid(6, 2));
        break;
    default:
        break;
    }
}

} // namespace Inicio
