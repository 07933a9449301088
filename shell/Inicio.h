#pragma once
#include "Schema.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

// Run state of the program and its start-up procedure.
struct DatosEmpresaT {
    QString sNombreEmpresa;
    QString sRtnEmpresa;
    QString sCodMuni;
    QString sNombreDepartamento;
    QString sNombreModulo;
    quint8 byModuloEnUso = 0;
};

struct SesionUsuarioT {
    QString sUsuario;
    QVariant vDirIp;
    QVariant vComputadora;
    QString sSqlBitacora;
};

struct PeriodoActivoT {
    qint16 iAnioActivo = 0;
    // The month in process as this workstation last showed it (the status
    // bar's month): what a month moved on or back by another workstation is
    // told against. Invalid until first read.
    QDate dInicioConocido;
    QDate dFinConocido;
};

// Report hand-over values of the report window.
struct ParametrosReporteT {
    qint16 iSalidaExcel = 0;     // 0 printed report, 1 workbook; written by the paired menu items
    QString sPeriodoReporte;
    QDate dFechaReporte;
    Money cSaldoInicialCta;
};

// The four totals of the trial balance that its workbook prints in its
// totals row; written by the report window's trial-balance run just before
// it builds the workbook.
struct TotalesBalanCompT {
    Money cTotalSaldoAnterior;
    Money cTotalDebitos;
    Money cTotalCreditos;
    Money cTotalSaldoActual;
};

extern DatosEmpresaT DatosEmpresa;
extern ParametrosReporteT ParametrosReporte;
extern TotalesBalanCompT TotalesBalanComp;
extern SesionUsuarioT SesionUsuario;
extern PeriodoActivoT PeriodoActivo;

namespace Inicio {

// Prepares the data environment (on the first start of the embedded
// database it is created with a demo municipality), reads the
// municipality's identity into the run state and shows the login window.
// On any failure the error is shown with the application title and no
// window is opened; returns whether the login window is showing.
bool Main();

// Brings database `base` of `c` (the accounting one, or the audit one) up
// to date behind the upgrade's window (frmActualizacion), the upgrade in a
// thread of its own, and tells the user how it ended; a stop throws DbError
// saying so, and saying what this start did to the other database
// (`otraCambiada`, as Schema::otraCambiada words it; empty: nothing).
// Whether this workstation upgraded it (not when another one did
// meanwhile).
bool ActualizaConVentana(Connection& c, QStringList& avisos, Schema::Base base = Schema::Base::Contabilidad,
                         const QString& otraCambiada = QString());

// Resets the run state to its starting values (a new start in tests).
void resetRunState();

// Qt's own dialogs and buttons in Spanish: loads Qt's Spanish translations
// (when installed) and makes Spanish the default locale. Returns whether the
// translations were found.
bool CargaTraducciones();

// Ends the program: leaves the event loop. The program ends only here, when
// the login closes without a user or the main window closes; a message box
// closing is never taken for the last window.
void TerminaPrograma();

// The module title shown in the report footers.
QString moduleTitleFor(quint8 moduloEnUso);

} // namespace Inicio
