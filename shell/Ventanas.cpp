#include "Ventanas.h"

#include "FrmCajaBanco.h"
#include "frmCreditos.h"
#include "frmParametros.h"
#include "platform/forms/WindowRegistry.h"

void registerWindows()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WindowRegistry& r = WindowRegistry::instance();
    r.add(QStringLiteral("frmCreditos"), [] { return new frmCreditos; });
    r.add(QStringLiteral("frmParametros"), [] { return new frmParametros; });
    r.add(QStringLiteral("FrmCajaBanco"), [] { return new FrmCajaBanco; });
}
