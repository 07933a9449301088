#include "Ventanas.h"

#include "FrmCajaBanco.h"
#include "catalog/FrmIng.h"
#include "reports/frmReportes.h"
#include "catalog/frmCalculeNivelCta.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "catalog/frmTipoDoc.h"
#include "catalog/frmTiposCuenta.h"
#include "catalog/frmListaCat.h"
#include "frmCreditos.h"
#include "frmParametros.h"
#include "journal/FrmDescua.h"
#include "journal/frmPartida.h"
#include "platform/forms/WindowRegistry.h"
#include "transfers/frmImpFromPres22.h"
#include "transfers/frmImpFromTes.h"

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
    r.add(QStringLiteral("frmPartida"), [] { return new frmPartida; });
    r.add(QStringLiteral("FrmDescua"), [] { return new FrmDescua; });
    r.add(QStringLiteral("frmCalculeNivelCta"), [] { return new frmCalculeNivelCta; });
    r.add(QStringLiteral("FrmIng"), [] { return new FrmIng; });
    r.add(QStringLiteral("frmTipoDoc"), [] { return new frmTipoDoc; });
    r.add(QStringLiteral("frmTiposCuenta"), [] { return new frmTiposCuenta; });
    r.add(QStringLiteral("frmMoneda"), [] { return new frmMoneda; });
    r.add(QStringLiteral("frmTasaCambio"), [] { return new frmTasaCambio; });
    r.add(QStringLiteral("frmReportes"), [] { return new frmReportes; });
    r.add(QStringLiteral("frmImpFromPres22"), [] { return new frmImpFromPres22; });
    r.add(QStringLiteral("frmImpFromTes"), [] { return new frmImpFromTes; });
}
