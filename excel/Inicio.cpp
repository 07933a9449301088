#include "Inicio.h"

#include "platform/db/Connection.h"

namespace Inicio {

// The workbook model draws no diagonal lines, so the grid and the box need no
// step of their own to clear them.

void BordesTodos(sheet::Range rango)
{
    rango.bordersAll();
}

void BordesContorno(sheet::Range rango)
{
    rango.bordersBox();
}

void SombreaRango(sheet::Range rango)
{
    rango.shade();
}

bool HayMunicipio(Connection& con)
{
    return con.scalar(QStringLiteral("select count(*) from Parametro")).toInt() > 0;
}

} // namespace Inicio
