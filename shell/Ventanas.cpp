/*
 * Fills the shared WindowRegistry with a name and a factory for each child window class of the
 * program, so a menu or another window can open one by its text name without including its header.
 * registerWindows must run before any window is asked for by name; a static flag makes every later
 * call return at once. Each factory builds a fresh instance with its class's default constructor
 * each time it is called.
 */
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
#include "pettycash/FrmCajaChica.h"
#include "closing/frmCierreAnual.h"
#include "closing/frmCierreMes.h"
#include "closing/frmDesmayoriza.h"
#include "closing/frmMayorizar.h"
#include "closing/frmReversion.h"
#include "closing/frmTransPend.h"
#include "registers/FrmCTrlDG.h"
#include "registers/FrmInteres.h"
#include "registers/FrmInventario.h"
#include "statements/frmBalComprob.h"
#include "statements/frmConsultaSaldo.h"
#include "statements/frmTransCuenta.h"
#include "transfers/frmImpFromTes.h"
#include "statements/frmBalGerAcum.h"
#include "statements/frmEstResAcum.h"
#include "statements/frmEstResMes.h"
#include "transfers/FrmCtaBanco.h"
#include "transfers/frmImpFromPres.h"
#include "transfers/frmImpFromTes22.h"
#include "transfers/frmTrPresEg.h"

void registerWindows()
{
    static bool done = false;
    if (done)
        return;
    // Set before the entries are added, so a call made while registering also returns at once
    // instead of adding the names twice.
    done = true;
    WindowRegistry& r = WindowRegistry::instance();
    // Each name is spelled exactly like its class, case included, since callers look windows up by
    // this text; a renamed class needs its text changed here too.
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
    // frmImpFromPres22 and frmImpFromPres, like frmImpFromTes and frmImpFromTes22, are separate
    // classes under separate names; each factory builds only its own class.
    r.add(QStringLiteral("frmImpFromPres22"), [] { return new frmImpFromPres22; });
    r.add(QStringLiteral("FrmCajaChica"), [] { return new FrmCajaChica; });
    r.add(QStringLiteral("frmCierreMes"), [] { return new frmCierreMes; });
    r.add(QStringLiteral("frmCierreAnual"), [] { return new frmCierreAnual; });
    r.add(QStringLiteral("frmReversion"), [] { return new frmReversion; });
    r.add(QStringLiteral("frmMayorizar"), [] { return new frmMayorizar; });
    r.add(QStringLiteral("frmDesmayoriza"), [] { return new frmDesmayoriza; });
    r.add(QStringLiteral("frmTransPend"), [] { return new frmTransPend; });
    r.add(QStringLiteral("FrmCTrlDG"), [] { return new FrmCTrlDG; });
    r.add(QStringLiteral("FrmInteres"), [] { return new FrmInteres; });
    r.add(QStringLiteral("FrmInventario"), [] { return new FrmInventario; });
    r.add(QStringLiteral("frmBalComprob"), [] { return new frmBalComprob; });
    r.add(QStringLiteral("frmConsultaSaldo"), [] { return new frmConsultaSaldo; });
    r.add(QStringLiteral("frmTransCuenta"), [] { return new frmTransCuenta; });
    r.add(QStringLiteral("frmImpFromTes"), [] { return new frmImpFromTes; });
    r.add(QStringLiteral("frmBalGerAcum"), [] { return new frmBalGerAcum; });
    r.add(QStringLiteral("frmEstResAcum"), [] { return new frmEstResAcum; });
    r.add(QStringLiteral("frmEstResMes"), [] { return new frmEstResMes; });
    r.add(QStringLiteral("FrmCtaBanco"), [] { return new FrmCtaBanco; });
    r.add(QStringLiteral("frmTrPresEg"), [] { return new frmTrPresEg; });
    r.add(QStringLiteral("frmImpFromPres"), [] { return new frmImpFromPres; });
    r.add(QStringLiteral("frmImpFromTes22"), [] { return new frmImpFromTes22; });
}
