#include "Ventanas.h"

#include "FrmCajaBanco.h"
#include "catalog/FrmIng.h"
#include "catalog/frmCalculeNivelCta.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmListaCat.h"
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
    r.add(QStringLiteral("frmCuentas"), [] { return new frmCuentas; });
    r.add(QStringLiteral("frmListaCat"), [] { return new frmListaCat; });
    r.add(QStringLiteral("frmCalculeNivelCta"), [] { return new frmCalculeNivelCta; });
    r.add(QStringLiteral("FrmIng"), [] { return new FrmIng; });
}
