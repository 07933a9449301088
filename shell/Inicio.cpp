#include "Inicio.h"

#include "AppSettings.h"
#include "DeConta.h"
#include "DemoData.h"
#include "Schema.h"
#include "frmLogon.h"
#include "platform/forms/MessageBox.h"

#include <QDate>

DatosEmpresaT DatosEmpresa;
ParametrosReporteT ParametrosReporte;
TotalesBalanCompT TotalesBalanComp;
SesionUsuarioT SesionUsuario;
PeriodoActivoT PeriodoActivo;

namespace {
// A NULL read into a text field stops the start-up, as it always has.
QString strictText(const Recordset& rs, const char* field)
{
    if (rs.isNull(QLatin1String(field)))
        throw DbError(QStringLiteral("Uso no válido de Null"));
    return rs.text(QLatin1String(field));
}

void prepareDataEnvironment()
{
    Schema::registerColumnTypes();
    DeConta& de = deConta();
    de.configure(AppSettings::accountingSource(), AppSettings::auditSource());
    // The long time-out holds from the first opening of the two accounting
    // connections on.
    de.ConConta.setConnectionTimeout(450);
    de.ContaCon.setConnectionTimeout(450);
    Schema::ensureAccounting(de.ConConta);
    Schema::ensureAudit(de.ConBit);
    // Only the embedded database of a first start gets the demo municipality;
    // a database that already has its parameter row is never touched.
    if (AppSettings::accountingIsEmbeddedDefault() && !DemoData::hasParameters(de.ConConta))
        DemoData::seed(de.ConConta, QDate::currentDate());
}
} // namespace

namespace Inicio {

QString moduleTitleFor(quint8 moduloEnUso)
{
    return moduloEnUso <= 1 ? QStringLiteral("Modulo de Contabilidad - Sistema VELKO") : QString();
}

void resetRunState()
{
    DatosEmpresa = {};
    ParametrosReporte = {};
    TotalesBalanComp = {};
    SesionUsuario = {};
    PeriodoActivo = {};
}

bool Main()
{
    try {
        prepareDataEnvironment();
        DeConta& de = deConta();
        Recordset& par = de.rsTablaParametro();
        if (par.State())
            par.Close();
        par.Open(QStringLiteral("Select * from ParametroCont"));
        DatosEmpresa.sRtnEmpresa = strictText(par, "RtnEmpresa");
        DatosEmpresa.sNombreEmpresa = strictText(par, "NombreEmpresa");

        Recordset muni = de.ConConta.Execute(QStringLiteral("Select * from Parametro"));
        DatosEmpresa.sCodMuni = strictText(muni, "CodMuni");
        DatosEmpresa.sNombreDepartamento = strictText(par, "NombreDepartamento");

        const qint64 enUso = par.isNull(QStringLiteral("ModuloEnUso")) ? 0 : par.integer(QStringLiteral("ModuloEnUso"));
        if (enUso < 0 || enUso > 255)
            throw DbError(QStringLiteral("Desbordamiento"));
        DatosEmpresa.byModuloEnUso = quint8(enUso);
        DatosEmpresa.sNombreModulo = moduleTitleFor(DatosEmpresa.byModuloEnUso);
        par.Close();
    } catch (const DbError& e) {
        if (deConta().rsTablaParametro().State())
            deConta().rsTablaParametro().Close();
        MsgBox(e.description(), MsgButtons::OK, MsgIcon::None, applicationTitle());
        return false;
    }
    auto* login = new frmLogon;
    login->show();
    return true;
}

} // namespace Inicio
