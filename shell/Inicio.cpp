#include "Inicio.h"

#include "ActualizacionEnHilo.h"
#include "AppSettings.h"
#include "DeConta.h"
#include "DemoData.h"
#include "Schema.h"
#include "frmActualizacion.h"
#include "frmLogon.h"
#include "journal/Partidas.h"
#include "platform/db/GrabacionIncierta.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTranslator>

DatosEmpresaT DatosEmpresa;
ParametrosReporteT ParametrosReporte;
TotalesBalanCompT TotalesBalanComp;
SesionUsuarioT SesionUsuario;
PeriodoActivoT PeriodoActivo;

namespace {
// A NULL read into a text field stops the start-up: the name, tax number,
// department and municipality code head every report and audit row.
QString strictText(const Recordset& rs, const char* field)
{
    if (rs.isNull(QLatin1String(field)))
        throw DbError(QStringLiteral("Uso no válido de Null"));
    return rs.text(QLatin1String(field));
}

bool hayMunicipio(Connection& c)
{
    return c.scalar(QStringLiteral("select count(*) from Parametro")).toInt() > 0;
}

// An upgrade that must wait for another workstation's is found without
// waiting: the upgrade is tried at once, and given up (nothing done) when
// another workstation holds it. Whether it had to be given up; `r` is the
// result otherwise.
bool otraActualiza(Connection& c, Schema::Base base, QStringList& avisos, Schema::Resultado& r)
{
    bool ocupada = false;
    Schema::Seguimiento s;
    s.avisa = [&](const Schema::Avance& a) { ocupada = ocupada || a.fase == Schema::Avance::Fase::Espera; };
    s.sigue = [&] { return !ocupada; };
    r = Schema::actualiza(base, c, &avisos, &s);
    return ocupada;
}

// Brings database `base` of `c` up to date. An upgrade that may take long
// runs behind its window; so does any upgrade that must wait for another
// workstation's, which may take as long, so that the wait is seen. A quick
// one of a lone workstation runs here, unseen. Whether this start changed
// the database.
bool actualizaBase(Connection& c, Schema::Base base, QStringList& avisos, const QString& otraCambiada = QString())
{
    bool cambiada = false;
    if (Schema::actualizacionLarga(c, base))
        cambiada = Inicio::ActualizaConVentana(c, avisos, base, otraCambiada);
    Schema::Resultado r = Schema::Resultado::AlDia;
    if (otraActualiza(c, base, avisos, r))
        cambiada = Inicio::ActualizaConVentana(c, avisos, base, otraCambiada) || cambiada;
    else if (r == Schema::Resultado::Actualizada)
        cambiada = true;
    return cambiada;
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
    // A book whose rights were not given to this user is told so before
    // anything of it is read.
    Schema::revisaDerechosDeUso(de.ConConta, de.ConBit);
    // Neither database is made on a server unless both can be: one made
    // alone would be left waiting for the other.
    const bool contaNueva = Schema::installedVersion(de.ConConta) == 0;
    Schema::revisaPermisoDeCrear(de.ConConta, contaNueva, de.ConBit);
    QStringList avisos;
    const bool contaCambiada = actualizaBase(de.ConConta, Schema::Base::Contabilidad, avisos);
    // The right taken away since it was found, an upgrade of the audit
    // database refused, stopped or failed after the accounting one went
    // through: what this start did to the accounting database stays, and the
    // user is told so.
    const QString contabilidad = de.ConConta.DefaultDatabase();
    try {
        actualizaBase(de.ConBit, Schema::Base::Bitacora, avisos,
                      contaCambiada ? Schema::otraCambiada(contabilidad, contaNueva) : QString());
    } catch (const Schema::NadaCambiado& e) {
        if (!contaCambiada)
            throw;
        throw DbError(e.trasCambiar(contabilidad, contaNueva));
    }
    // Said once the upgrade is committed, no lock held while it is read.
    for (const QString& aviso : avisos)
        MsgBox(aviso, MsgButtons::OK, MsgIcon::Exclamation, applicationTitle());
    // The embedded database of a first start gets the demo municipality, and
    // so does an empty server database when the settings ask for it; a
    // database that already has its parameter or municipality row is never
    // touched.
    const bool vacia = !DemoData::hasParameters(de.ConConta);
    if (vacia && AppSettings::accountingIsEmbeddedDefault())
        DemoData::seed(de.ConConta, QDate::currentDate());
    else if (vacia && AppSettings::demoOnServer() && !hayMunicipio(de.ConConta))
        DemoData::seed(de.ConConta, QDate::currentDate());
}

// How to go on, after what is to be loaded ("Cárguelo", "Cargue al menos un
// usuario"): a new municipality's file of first data holds all of it.
const QString kAntesDeIniciar = QStringLiteral(
    " antes de iniciar el programa (el archivo config/municipio-nuevo.sql trae lo que un municipio nuevo "
    "necesita; el README dice cómo cargarlo). Para probar el programa con el municipio de demostración, "
    "inícielo sobre una base de datos vacía con VELKO_DEMO=1.");
const QString kComoCargar = QStringLiteral(" Cárguelo") + kAntesDeIniciar;

// What the suite's tables must hold for the module to run, each missing one
// named with what to load.
void revisaRegistrosBasicos(Connection& c)
{
    if (!DemoData::hasParameters(c))
        throw DbError(QStringLiteral("La base de datos no tiene el registro de parámetros contables (tabla ParametroCont) "
                                     "con el período en proceso y los contadores de partidas.") + kComoCargar);
    if (!hayMunicipio(c))
        throw DbError(QStringLiteral("La base de datos no tiene el registro del municipio (tabla Parametro) con su "
                                     "código, nombre y departamento.") + kComoCargar);
    const bool mantenimiento = [] {
        for (const AppSettings::Account& a : {AppSettings::maintenanceAccountA(), AppSettings::maintenanceAccountB()})
            if (!a.user.isEmpty() && !a.password.isEmpty())
                return true;
        return false;
    }();
    if (!mantenimiento &&
        c.scalar(QStringLiteral("select count(*) from Usuario U inner join UsuarioModulo M on M.UsuarioCod = U.UsuarioCod "
                                "where M.ModuloCod = ?"), {QStringLiteral("CG")}).toInt() == 0)
        throw DbError(QStringLiteral("La base de datos no tiene usuarios con acceso a este módulo (tabla Usuario, y "
                                     "tabla UsuarioModulo con el módulo 'CG'): nadie podría iniciar sesión. Cargue al "
                                     "menos un usuario") + kAntesDeIniciar);
}
} // namespace

namespace Inicio {

bool ActualizaConVentana(Connection& c, QStringList& avisos, Schema::Base base, const QString& otraCambiada)
{
    // The accounting database is the book's, and named as such.
    const QString cual = base == Schema::Base::Bitacora ? QStringLiteral(" de la bitácora") : QString();
    ActualizacionEnHilo actualizacion(c.dataSource(), c.CommandTimeout(), base);
    frmActualizacion ventana(actualizacion, c);
    ventana.exec();
    switch (actualizacion.resultado(&avisos)) {
    case Schema::Resultado::Detenida:
        throw DbError(QStringLiteral("Se detuvo la actualización de la base de datos%1").arg(cual) +
                      (otraCambiada.isEmpty() ? QStringLiteral(" y no se cambió nada.")
                                              : QStringLiteral(". En ella no se cambió nada") + otraCambiada) +
                      QStringLiteral(" El programa termina; la actualización empezará de nuevo la próxima vez que "
                                     "lo inicie."));
    case Schema::Resultado::Actualizada: {
        QString texto = QStringLiteral("La base de datos%1 quedó actualizada en %2.")
                            .arg(cual, frmActualizacion::duracion(ventana.transcurridoMs()));
        if (actualizacion.estado().sinRespuesta)
            texto += QStringLiteral(" La actualización terminó y quedó guardada mientras la pregunta de si detenerla "
                                    "seguía abierta, así que ya no se puede detener.");
        MsgBox(texto, MsgButtons::OK, MsgIcon::Information, applicationTitle());
        return true;
    }
    case Schema::Resultado::AlDia:
        MsgBox(QStringLiteral("La base de datos%1 quedó actualizada por otra estación de trabajo.").arg(cual),
               MsgButtons::OK, MsgIcon::Information, applicationTitle());
        break;
    }
    return false;
}

QString moduleTitleFor(quint8 moduloEnUso)
{
    return moduloEnUso <= 1 ? QStringLiteral("Modulo de Contabilidad - Sistema VELKO") : QString();
}

bool CargaTraducciones()
{
    QLocale::setDefault(QLocale(QLocale::Spanish));
    static QTranslator* qt = nullptr;
    if (qt)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qt = t;
    return true;
}

void TerminaPrograma()
{
    // Only a running event loop is left; without one (a window closed before
    // the program runs) asking to leave would make the next one end at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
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
    // The program ends when its own windows say so (TerminaPrograma), not
    // when Qt sees no window: a message box over the login is no last window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(programIcon());
    try {
        prepareDataEnvironment();
        DeConta& de = deConta();
        revisaRegistrosBasicos(de.ConConta);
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
        // Audit rows a change left waiting (the audit database was out of
        // reach) go now; whatever still cannot waits for the next change.
        Partidas::EntregaBitacora(de.ConConta, de.ConBit);
        // The marks of saves older than any window still asks about go, so
        // that they never grow without end; one that cannot go now goes at
        // a later start.
        try {
            GrabacionIncierta::borraMarcasViejas(de.ConConta);
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.description()));
        }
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
