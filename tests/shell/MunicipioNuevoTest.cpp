// A real municipality's first start, step by step as the README gives it:
// empty databases, a first start that makes the tables and names what is
// missing, the file of first data loaded with the database's own client and
// its password written by the password tool, then the login, an entry saved
// in the journal window and the month closed; the file refusing a second
// load; and a municipality that starts in October, through the end of its
// first year.
#include "DbFixture.h"

#include "closing/Cierres.h"
#include "closing/frmCierreMes.h"
#include "journal/Partidas.h"
#include "journal/frmPartida.h"
#include "platform/db/Money.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/ClaveCifrada.h"
#include "shell/DemoData.h"
#include "shell/Inicio.h"
#include "shell/Schema.h"
#include "shell/Utilities.h"
#include "shell/frmLogon.h"
#include "shell/frmMDI.h"
#include "statements/BalanceComprobacion.h"
#include "statements/BalanceGeneral.h"
#include "statements/EstadoResultado.h"
#include "statements/frmBalGerAcum.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>

namespace {

QString leeTexto(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The README's section on a real municipality's first start.
QString pasosDelReadme()
{
    const QString readme = leeTexto(QStringLiteral(VELKO_SOURCE_DIR "/README.md"));
    const qsizetype desde = readme.indexOf(QStringLiteral("\n## Primer inicio de un municipio real"));
    if (desde < 0)
        return {};
    const qsizetype hasta = readme.indexOf(QStringLiteral("\n## "), desde + 1);
    return readme.mid(desde, hasta < 0 ? -1 : hasta - desde);
}

struct Salida {
    bool termino = false;
    int codigo = -1;
    QByteArray salida, errores;
};

Salida corre(QProcess& p, const QString& programa, const QStringList& argumentos, const QByteArray& entrada = {})
{
    p.start(programa, argumentos);
    Salida s;
    if (!p.waitForStarted(30000))
        return s;
    if (!entrada.isEmpty())
        p.write(entrada);
    p.closeWriteChannel();
    s.termino = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
    s.codigo = p.exitCode();
    s.salida = p.readAllStandardOutput();
    s.errores = p.readAllStandardError();
    return s;
}

// How the database's own client runs the file: strict as the README gives
// the commands (stop at the first error: -v ON_ERROR_STOP=1, -bail), as it
// runs by default (going on after an error), or psql with a user's own
// settings, given with -v, as other options or in the startup file
// (~/.psqlrc; here the file PSQLRC names, empty unless given, so the
// developer's own does not count).
struct Cliente {
    const char* como;
    bool estricto = false;
    QStringList variables;   // psql -v
    QString psqlrc;
    QStringList opciones;    // psql's other options
    bool soloPsql() const { return !variables.isEmpty() || !psqlrc.isEmpty() || !opciones.isEmpty(); }
};

bool escribe(const QString& ruta, const QString& texto)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) >= 0;
}

// The file loaded into the database with its own client: psql, or sqlite3
// on the file.
Salida cargaConCliente(const QString& archivo, const QString& base, const Cliente& como)
{
    QProcess cliente;
    QStringList argumentos;
    QString programa;
    if (base.startsWith(QLatin1String("sqlite:"))) {
        programa = QStringLiteral("sqlite3");
        if (como.estricto)
            argumentos << QStringLiteral("-bail");
        argumentos << base.mid(int(qstrlen("sqlite:")));
        cliente.setStandardInputFile(archivo);
    } else {
        programa = QStringLiteral("psql");
        const QString psqlrc = archivo + QStringLiteral(".psqlrc");
        if (!escribe(psqlrc, como.psqlrc))
            return {};
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
        entorno.insert(QStringLiteral("PSQLRC"), psqlrc);
        cliente.setProcessEnvironment(entorno);
        if (como.estricto)
            argumentos << QStringLiteral("-v") << QStringLiteral("ON_ERROR_STOP=1");
        for (const QString& v : como.variables)
            argumentos << QStringLiteral("-v") << v;
        argumentos << como.opciones;
        argumentos << QStringLiteral("-d") << base << QStringLiteral("-f") << archivo;
    }
    Salida s = corre(cliente, programa, argumentos);
    if (!s.termino)
        s.errores += cliente.errorString().toUtf8();
    return s;
}

Salida cargaConCliente(const QString& archivo, const QString& base, bool estricto)
{
    return cargaConCliente(archivo, base,
                           Cliente{estricto ? "stopping at the first error" : "going on", estricto, {}, {}, {}});
}

const char* const kTablasDelArchivo[] = {"Parametro", "ParametroCont", "TipoCuenta", "Documento",
                                         "Catalogo",  "Usuario",       "UsuarioModulo"};

// How many rows the file's tables hold, as one line.
QString filasCargadas(Connection& c)
{
    QStringList n;
    for (const char* t : kTablasDelArchivo)
        n << QLatin1String(t) + '=' + c.scalar(QStringLiteral("select count(*) from ") + QLatin1String(t)).toString();
    return n.join(' ');
}

const QString kTodoCargado =
    QStringLiteral("Parametro=1 ParametroCont=1 TipoCuenta=6 Documento=4 Catalogo=32 Usuario=1 UsuarioModulo=1");
const QString kNadaCargado =
    QStringLiteral("Parametro=0 ParametroCont=0 TipoCuenta=0 Documento=0 Catalogo=0 Usuario=0 UsuarioModulo=0");

// The file with the password tool's form of a password in place of the
// example's.
QString archivoConClave(const QString& clave)
{
    QString texto = leeTexto(QStringLiteral(VELKO_SOURCE_DIR "/config/municipio-nuevo.sql"));
    texto.replace(QStringLiteral("'CLAVE-CIFRADA'"), ClaveCifrada::ParaArchivo(clave, false).literal);
    return texto;
}

QWidget* ventana(const char* nombre)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nombre) && w->isVisible())
            return w;
    return nullptr;
}

void eventos()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A start of the program and a login: the main window, or nothing when the
// program ended or the login window did not show.
frmMDI* entra(const QString& usuario, const QString& clave)
{
    Inicio::resetRunState();
    if (!Inicio::Main())
        return nullptr;
    auto* login = qobject_cast<frmLogon*>(ventana("frmLogon"));
    if (!login)
        return nullptr;
    login->txtUserName->setText(usuario);
    login->txtPassword->setText(clave);
    login->Command1->click();
    eventos();
    frmMDI* mdi = frmMDI::instance();
    return mdi && mdi->isVisible() ? mdi : nullptr;
}

struct LineaPartida {
    QString cuenta, debe, haber;
};

// Types an entry into the journal window and saves it.
void ingresa(frmPartida* w, const QDate& fecha, const QString& tipo, const QString& documento,
             const QString& descripcion, const std::vector<LineaPartida>& lineas)
{
    w->cmdNuevo->click();
    w->txtFecha->setText(fecha.toString(QStringLiteral("dd/MM/yyyy")));
    setBoundValue(w->DC, tipo);
    w->txtNumDoc->setText(documento);
    w->txtDescrip->setPlainText(descripcion);
    w->Flex->setRowCount(int(lineas.size()));
    for (int fila = 0; fila < int(lineas.size()); ++fila) {
        w->Flex->setItem(fila, 0, new QTableWidgetItem(lineas[fila].cuenta));
        w->Flex->setItem(fila, 2, new QTableWidgetItem(lineas[fila].debe));
        w->Flex->setItem(fila, 3, new QTableWidgetItem(lineas[fila].haber));
    }
    w->cmdOk->click();
    eventos();
}

// "Proceso de Cierre Mensual" from the menu, answered yes; false when the
// window did not open.
bool cierraElMes(frmMDI* mdi, ScriptedMessageBoxes& boxes)
{
    mdi->item(QStringLiteral("mnuCierreMensual"))->trigger();
    eventos();
    auto* cierre = qobject_cast<frmCierreMes*>(WindowRegistry::instance().find(QStringLiteral("frmCierreMes")));
    if (!cierre)
        return false;
    boxes.answer(MsgResult::Yes);
    cierre->cmdOk->click();
    eventos();
    return true;
}

Money dinero(const char* texto) { return *Money::parse(QString::fromLatin1(texto)); }

// The status bar's month in process: "Mes en Proceso: Marzo del 2026".
QString enProceso(const QDate& mes)
{
    return QStringLiteral("Mes en Proceso: ") + Utilities::NombreMes(mes) + QStringLiteral(" del ") +
           QString::number(mes.year());
}

} // namespace

class MunicipioNuevoDb : public DbTest {
protected:
    void TearDown() override
    {
        QApplication::closeAllWindows();
        eventos();
        WindowRegistry::instance().clearRequested();
        DbTest::TearDown();
    }
};

TEST_F(MunicipioNuevoDb, TheReadmeStepsOnEmptyDatabasesLetAUserLogInSaveAnEntryAndCloseTheMonth)
{
    const QString pasos = pasosDelReadme();
    ASSERT_FALSE(pasos.isEmpty()) << "the README has a section on a real municipality's first start";
    // The file the README points to, and the commands it gives.
    const QRegularExpressionMatch nombre = QRegularExpression(QStringLiteral("config/[\\w-]+\\.sql")).match(pasos);
    ASSERT_TRUE(nombre.hasMatch());
    const QString original = leeTexto(QStringLiteral(VELKO_SOURCE_DIR "/") + nombre.captured());
    ASSERT_FALSE(original.isEmpty()) << nombre.captured().toStdString();
    for (const char* orden : {"build/bin/velko-clave", "'CLAVE-CIFRADA'", "sqlite3 -bail",
                              "PGCLIENTENCODING=UTF8 psql -v ON_ERROR_STOP=1"})
        EXPECT_TRUE(pasos.contains(QLatin1String(orden))) << orden;

    // The data sources name two empty databases.
    const QString contabilidad = emptyDatabase(QStringLiteral("municipio"));
    const QString bitacora = emptyDatabase(QStringLiteral("municipio_bit"));
    qputenv("VELKO_DB", contabilidad.toUtf8());
    qputenv("VELKO_AUDIT_DB", bitacora.toUtf8());
    qputenv("VELKO_DATA_DIR", dir.path().toUtf8());

    // The first start makes the tables, names the missing parameter row and
    // the file that holds it, and writes nothing else.
    EXPECT_FALSE(Inicio::Main());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(
        QStringLiteral("La base de datos no tiene el registro de parámetros contables (tabla ParametroCont)")))
        << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains(nombre.captured())) << boxes.texts()[0].toStdString();
    EXPECT_FALSE(ventana("frmLogon"));
    EXPECT_EQ(con().scalar(QStringLiteral("select count(*) from Catalogo")).toInt(), 0);
    EXPECT_EQ(con().scalar(QStringLiteral("select count(*) from Usuario")).toInt(), 0);

    // The password tool writes the scrambled form; it takes the place of the
    // file's example. The first 'G' scrambles into a character no screen
    // shows: written to a file, it arrives whole.
    const QString clave = QStringLiteral("Gestion.2026");
    QProcess herramienta;
    const Salida cifrada = corre(herramienta, QCoreApplication::applicationDirPath() + QStringLiteral("/velko-clave"), {},
                                 clave.toUtf8() + '\n');
    ASSERT_TRUE(cifrada.termino);
    ASSERT_EQ(cifrada.codigo, 0) << cifrada.errores.toStdString();
    EXPECT_FALSE(cifrada.salida.contains(clave.toUtf8()));
    EXPECT_FALSE(cifrada.errores.contains(clave.toUtf8()));
    const QString literal = QString::fromUtf8(cifrada.salida).chopped(1);
    // The tool's limit on a password is the width of the column that keeps
    // its scrambled form (declared on the server; the embedded file keeps
    // any width).
    if (isPostgres())
        EXPECT_EQ(con().scalar(QStringLiteral("select character_maximum_length from information_schema.columns "
                                              "where table_name = 'usuario' and column_name = 'usuariopass'"))
                      .toInt(),
                  ClaveCifrada::kLargoMaximo);
    ASSERT_EQ(original.count(QStringLiteral("'CLAVE-CIFRADA'")), 1);
    QString editado = original;
    editado.replace(QStringLiteral("'CLAVE-CIFRADA'"), literal);
    const QString archivo = dir.filePath(QStringLiteral("municipio.sql"));
    ASSERT_TRUE(escribe(archivo, editado));

    // Loaded with the database's own client, as the README says.
    const Salida carga = cargaConCliente(archivo, contabilidad, true);
    ASSERT_TRUE(carga.termino) << carga.errores.toStdString();
    ASSERT_EQ(carga.codigo, 0) << carga.errores.toStdString();
    EXPECT_TRUE(carga.errores.isEmpty()) << carga.errores.toStdString();
    EXPECT_TRUE(carga.salida.isEmpty()) << carga.salida.toStdString();

    // The second start shows the login; the file's user logs in with the
    // password as typed.
    const QString usuario = con().scalar(QStringLiteral("select UsuarioCod from Usuario")).toString();
    boxes.clear();
    frmMDI* mdi = entra(usuario, clave);
    ASSERT_TRUE(mdi) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(SesionUsuario.sUsuario, usuario);
    ASSERT_TRUE(mdi->item(QStringLiteral("mnuCierreMensual"))->isVisible()) << "the file's level has the closings";
    const QDate inicio = con().scalar(QStringLiteral("select MesActivoInicio from ParametroCont")).toDate();
    ASSERT_TRUE(inicio.isValid());
    EXPECT_EQ(mdi->panelText(1), enProceso(inicio));

    // An entry of the month, between the cash account of the parameters and
    // an income account of the chart.
    const QString caja = con().scalar(QStringLiteral("select CtaContableCaja from ParametroCont")).toString();
    const QString ingreso =
        con().scalar(QStringLiteral("select min(CtaContable) from Catalogo where Operable = 1 and TipoCta = 40")).toString();
    ASSERT_FALSE(ingreso.isEmpty());
    mdi->item(QStringLiteral("mnuPartida"))->trigger();
    eventos();
    auto* partida = qobject_cast<frmPartida*>(WindowRegistry::instance().find(QStringLiteral("frmPartida")));
    ASSERT_TRUE(partida);
    ingresa(partida, inicio.addDays(14), QStringLiteral("PD"), QStringLiteral("PD-0001"),
            QStringLiteral("Cobro del impuesto sobre bienes inmuebles"),
            {{caja, QStringLiteral("1250.75"), QString()}, {ingreso, QString(), QStringLiteral("1250.75")}});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    Recordset guardada = con().Execute(QStringLiteral("select * from Partida"));
    ASSERT_EQ(guardada.RecordCount(), 1);
    EXPECT_EQ(guardada.integer(QStringLiteral("PartSequencial")), 1);
    EXPECT_EQ(guardada.text(QStringLiteral("TipoDocumento")), QStringLiteral("PD"));
    EXPECT_EQ(guardada.date(QStringLiteral("FechaPartida")), inicio.addDays(14));
    EXPECT_EQ(guardada.text(QStringLiteral("PosteadaDesde")), QStringLiteral("CG"));
    EXPECT_EQ(con().scalar(QStringLiteral("select SeqPartidaActual from ParametroCont")).toInt(), 1);
    Recordset lineasGuardadas =
        con().Execute(QStringLiteral("select CtaContable, Debito, Credito from Transaccion order by CtaContable"));
    ASSERT_EQ(lineasGuardadas.RecordCount(), 2);
    const Money monto = *Money::parse(QStringLiteral("1250.75"));
    for (; !lineasGuardadas.isEOF(); lineasGuardadas.MoveNext()) {
        const bool esCaja = lineasGuardadas.text(QStringLiteral("CtaContable")) == caja;
        EXPECT_EQ(lineasGuardadas.money(QStringLiteral("Debito")), esCaja ? monto : Money());
        EXPECT_EQ(lineasGuardadas.money(QStringLiteral("Credito")), esCaja ? Money() : monto);
    }
    Recordset auditoria = audit().Execute(QStringLiteral("select Usuario, CodAccion, NoDoc from Bitacora"));
    ASSERT_EQ(auditoria.RecordCount(), 1);
    EXPECT_EQ(auditoria.text(QStringLiteral("Usuario")), usuario);
    EXPECT_EQ(auditoria.integer(QStringLiteral("CodAccion")), 1);
    EXPECT_EQ(auditoria.text(QStringLiteral("NoDoc")), QStringLiteral("PD-0001"));

    // The month closed: the entry numbered, the next month in process.
    ASSERT_TRUE(cierraElMes(mdi, boxes));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Realmente desea realizar el cierre mensual...?")});
    EXPECT_EQ(con().scalar(QStringLiteral("select NumPartida from Partida")).toInt(), 1);
    EXPECT_EQ(con().scalar(QStringLiteral("select NumPartidaActual from ParametroCont")).toInt(), 1);
    EXPECT_EQ(con().scalar(QStringLiteral("select MesActivoInicio from ParametroCont")).toDate(), inicio.addMonths(1));
    EXPECT_EQ(con().scalar(QStringLiteral("select MesActivoFin from ParametroCont")).toDate(),
              inicio.addMonths(2).addDays(-1));
    EXPECT_EQ(mdi->panelText(1), enProceso(inicio.addMonths(1)));
    EXPECT_FALSE(WindowRegistry::instance().find(QStringLiteral("frmCierreMes")));
}

// The file refuses to load over a database that already has a municipality
// (the file loaded before, or the demo): whatever the client and however it
// goes on after an error, nothing is written, and the client shows why.
TEST_F(MunicipioNuevoDb, TheFileLoadedOverAMunicipalityWritesNothingWhateverTheClientAndSaysWhy)
{
    const QString texto = archivoConClave(QStringLiteral("Gestion.2026"));
    ASSERT_FALSE(texto.isEmpty());
    const QString archivo = dir.filePath(QStringLiteral("municipio.sql"));
    ASSERT_TRUE(escribe(archivo, texto));
    const QString motivo = QStringLiteral("la_base_ya_tiene_datos_no_se_escribio_nada");

    // The first load, by a client that goes on after an error: all of it.
    const Salida primera = cargaConCliente(archivo, accountingUrl(), false);
    ASSERT_TRUE(primera.termino) << primera.errores.toStdString();
    ASSERT_EQ(primera.codigo, 0) << primera.errores.toStdString();
    EXPECT_TRUE(primera.errores.isEmpty()) << primera.errores.toStdString();
    EXPECT_TRUE(primera.salida.isEmpty()) << primera.salida.toStdString();
    const QString cargada = filasCargadas(con());
    EXPECT_EQ(cargada, kTodoCargado);

    // A database with the demo municipality.
    const QString conDemo = emptyDatabase(QStringLiteral("demo"));
    Connection demo(QStringLiteral("demo"));
    demo.setDataSource(DataSource::fromText(conDemo));
    demo.Open();
    Schema::ensureAccounting(demo);
    DemoData::seed(demo, QDate(2026, 3, 15), false);
    const QString deLaDemo = filasCargadas(demo);

    struct Caso {
        const char* por;
        QString base;
        bool estricto;
        Connection* c;
        QString antes;
    };
    const Caso casos[] = {
        {"a second load, going on after an error", accountingUrl(), false, &con(), cargada},
        {"a second load, stopping at the first error", accountingUrl(), true, &con(), cargada},
        {"the demo, going on after an error", conDemo, false, &demo, deLaDemo},
        {"the demo, stopping at the first error", conDemo, true, &demo, deLaDemo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por);
        const Salida carga = cargaConCliente(archivo, c.base, c.estricto);
        ASSERT_TRUE(carga.termino) << carga.errores.toStdString();
        // The first error the client shows is the one that says why.
        const QStringList errores = QString::fromUtf8(carga.errores).split(QLatin1Char('\n'));
        const QStringList conError = errores.filter(QStringLiteral("error"), Qt::CaseInsensitive);
        ASSERT_FALSE(conError.isEmpty()) << carga.errores.toStdString();
        EXPECT_TRUE(conError.first().contains(motivo)) << carga.errores.toStdString();
        if (c.estricto) {
            EXPECT_NE(carga.codigo, 0);
            EXPECT_EQ(conError.size(), 1) << carga.errores.toStdString();
        }
        EXPECT_EQ(filasCargadas(*c.c), c.antes);
    }
    demo.Close();
}

// A line that fails, anywhere in the file: whatever the client, whether or
// not it is told to stop at the first error, and whatever the user's own psql
// settings (psql can undo just the failing line, ON_ERROR_ROLLBACK, go on and
// reach the COMMIT; a ~/.psqlrc read after -v can turn ON_ERROR_STOP off
// again), the client names that line and nothing is written, so the corrected
// file loads whole, with the client saying nothing (psql's own timing of
// each line turned off, and in a transaction of psql's own without a
// warning). Two mistakes of someone
// editing the chart of accounts: an account copied with its code left as it
// was (the database refuses the row), and a column name misspelt (the
// statement never runs). Both come after the municipality, the types and the
// first accounts, which a client that went on and committed the rest would
// have written.
TEST_F(MunicipioNuevoDb, AFailingLineWritesNothingWhateverTheClientAndTheCorrectedFileLoads)
{
    const QString bueno = archivoConClave(QStringLiteral("Gestion.2026"));
    const QString banco = QStringLiteral(
        "INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable) "
        "SELECT '11100201', '111002', 'BANCO CUENTA DE CHEQUES', 5, 10, 1 FROM carga_del_municipio;\n");
    ASSERT_EQ(bueno.count(banco), 1);
    const qsizetype enBanco = bueno.indexOf(banco) + banco.size();
    const int linea = int(bueno.left(enBanco).count('\n')) + 1;   // the line after the bank account's
    QString repetida = banco;
    repetida.replace(QStringLiteral("'BANCO CUENTA DE CHEQUES'"), QStringLiteral("'BANCO CUENTA DE AHORROS'"));
    QString malEscrita = banco;
    malEscrita.replace(QStringLiteral("NombreCta,"), QStringLiteral("NombreCuenta,"));
    malEscrita.replace(QStringLiteral("'11100201'"), QStringLiteral("'11100202'"));
    const struct {
        const char* falla;
        QString linea;
    } fallas[] = {{"an account code twice", repetida}, {"a column name misspelt", malEscrita}};
    const Cliente clientes[] = {
        {"going on after an error"},
        {"stopping at the first error", true},
        {"psql -v ON_ERROR_ROLLBACK=on", false, {QStringLiteral("ON_ERROR_ROLLBACK=on")}},
        {"the README's psql with a ~/.psqlrc that undoes only the failing line and goes on", true, {},
         QStringLiteral("\\set ON_ERROR_ROLLBACK on\n\\set ON_ERROR_STOP off\n\\set AUTOCOMMIT off\n")},
        {"the README's psql with \\timing in ~/.psqlrc", true, {}, QStringLiteral("\\timing\n")},
        {"the README's psql in a transaction of its own (psql -1)", true, {}, {}, {QStringLiteral("-1")}},
    };
    const auto vacia = [this] {
        for (const char* t : kTablasDelArchivo)
            con().ExecuteAction(QStringLiteral("delete from ") + QLatin1String(t));
    };

    const QString archivo = dir.filePath(QStringLiteral("municipio.sql"));
    for (const auto& f : fallas)
        for (const Cliente& cliente : clientes) {
            if (cliente.soloPsql() && !isPostgres())
                continue;
            SCOPED_TRACE(std::string(f.falla) + ", " + cliente.como);
            ASSERT_TRUE(escribe(archivo, QString(bueno).insert(enBanco, f.linea)));
            const Salida carga = cargaConCliente(archivo, accountingUrl(), cliente);
            ASSERT_TRUE(carga.termino) << carga.errores.toStdString();
            const QStringList errores =
                QString::fromUtf8(carga.errores).split(QLatin1Char('\n')).filter(QStringLiteral("error"), Qt::CaseInsensitive);
            ASSERT_FALSE(errores.isEmpty()) << carga.errores.toStdString();
            // psql: "psql:municipio.sql:N: ERROR: ..."; sqlite3: "... error near line N: ...".
            const QString enLinea = isPostgres() ? QStringLiteral(":%1: ERROR").arg(linea) : QStringLiteral("line %1:").arg(linea);
            EXPECT_TRUE(errores.first().contains(enLinea)) << enLinea.toStdString() << "\n" << carga.errores.toStdString();
            EXPECT_EQ(filasCargadas(con()), kNadaCargado);
            if (filasCargadas(con()) != kNadaCargado)   // the next way starts on an empty database again
                vacia();
        }

    // Corrected, the file loads whole, also with the user's own settings,
    // and the client shows nothing of it: neither the time each line took
    // nor a warning of the file's transaction inside the one psql -1 opens.
    // What the startup file itself shows as it is read comes first.
    ASSERT_TRUE(escribe(archivo, bueno));
    const struct {
        const Cliente& cliente;
        const char* salida;
    } cargas[] = {{clientes[1], ""}, {clientes[3], ""}, {clientes[4], "Timing is on.\n"}, {clientes[5], ""}};
    for (const auto& c : cargas) {
        if (c.cliente.soloPsql() && !isPostgres())
            continue;
        SCOPED_TRACE(c.cliente.como);
        const Salida carga = cargaConCliente(archivo, accountingUrl(), c.cliente);
        ASSERT_TRUE(carga.termino) << carga.errores.toStdString();
        EXPECT_EQ(carga.codigo, 0) << carga.errores.toStdString();
        EXPECT_EQ(carga.errores.toStdString(), "");
        EXPECT_EQ(carga.salida.toStdString(), c.salida);
        EXPECT_EQ(filasCargadas(con()), kTodoCargado);
        vacia();
    }
}

// A municipality that starts in October, as the README says: the file with
// September in process; the balances of 30 September, income and expenses
// of January to September included, in an ordinary entry of that day (an
// opening entry "PI" is dated 1 January, which the journal window refuses
// outside January); September closed. The balance sheet, the trial balance
// and the income statement of October and of the year, and after the
// year-end closing those of January, agree with the old books.
TEST_F(MunicipioNuevoDb, ASiteStartingInOctoberBringsItsBalancesAndItsYearsResultInSeptember)
{
    EXPECT_TRUE(pasosDelReadme().contains(QStringLiteral("'2026-09-01'"))) << "the README gives the month before";
    const QString clave = QStringLiteral("Octubre.2026");
    QString texto = archivoConClave(clave);
    const QString enero = QStringLiteral("SELECT '2026-01-01', '2026-01-31', '2026-01-01', '2026-12-31',");
    ASSERT_EQ(texto.count(enero), 1);
    texto.replace(enero, QStringLiteral("SELECT '2026-09-01', '2026-09-30', '2026-09-01', '2026-12-31',"));
    const QString archivo = dir.filePath(QStringLiteral("municipio.sql"));
    ASSERT_TRUE(escribe(archivo, texto));
    const Salida carga = cargaConCliente(archivo, accountingUrl(), true);
    ASSERT_EQ(carga.codigo, 0) << carga.errores.toStdString();

    useTestDatabasesInSettings();
    frmMDI* mdi = entra(QStringLiteral("CONTADOR"), clave);
    ASSERT_TRUE(mdi) << boxes.texts().join('|').toStdString();
    mdi->item(QStringLiteral("mnuPartida"))->trigger();
    eventos();
    auto* partida = qobject_cast<frmPartida*>(WindowRegistry::instance().find(QStringLiteral("frmPartida")));
    ASSERT_TRUE(partida);

    // The old books at 30 September: cash 5,000.00 and bank 120,000.00;
    // suppliers 15,000.00; capital 80,000.00 and 10,000.00 of earlier
    // years' results; income of 60,000.00 and expenses of 40,000.00 from
    // January: a profit of 20,000.00 so far.
    const std::vector<LineaPartida> saldos = {
        {"11100101", "5000", ""},   {"11100201", "120000", ""}, {"21100101", "", "15000"}, {"31100101", "", "80000"},
        {"32100102", "", "10000"},  {"41100101", "", "60000"},  {"51100101", "40000", ""},
    };
    // As an opening entry they cannot go: not on 30 September, nor on 1
    // January, outside the month in process.
    ingresa(partida, QDate(2026, 9, 30), QStringLiteral("PI"), QStringLiteral("PI-1"), QStringLiteral("Saldos"), saldos);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Las partidas iniciales deben tener fecha primero de Enero.")});
    partida->cmdCancelar->click();
    eventos();
    boxes.clear();
    ingresa(partida, QDate(2026, 1, 1), QStringLiteral("PI"), QStringLiteral("PI-1"), QStringLiteral("Saldos"), saldos);
    EXPECT_TRUE(boxes.texts().contains(Partidas::kFechaAnterior)) << boxes.texts().join('|').toStdString();
    partida->cmdCancelar->click();
    eventos();
    boxes.clear();
    ASSERT_EQ(con().scalar(QStringLiteral("select count(*) from Partida")).toInt(), 0);

    ingresa(partida, QDate(2026, 9, 30), QStringLiteral("PD"), QStringLiteral("SALDOS-2026"),
            QStringLiteral("Saldos al 30 de septiembre de 2026"), saldos);
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    ASSERT_EQ(con().scalar(QStringLiteral("select count(*) from Transaccion")).toInt(), 7);

    ASSERT_TRUE(cierraElMes(mdi, boxes));
    boxes.clear();
    ASSERT_EQ(con().scalar(QStringLiteral("select MesActivoInicio from ParametroCont")).toDate(), QDate(2026, 10, 1));
    EXPECT_EQ(mdi->panelText(1), enProceso(QDate(2026, 10, 1)));

    // October: an income of 2,500.00 in cash, an expense of 1,000.00 from
    // the bank.
    ingresa(partida, QDate(2026, 10, 15), QStringLiteral("PD"), QStringLiteral("PD-1"), QStringLiteral("Cobro"),
            {{"11100101", "2500", ""}, {"41100101", "", "2500"}});
    ingresa(partida, QDate(2026, 10, 20), QStringLiteral("PD"), QStringLiteral("PD-2"), QStringLiteral("Planilla"),
            {{"51100101", "1000", ""}, {"11100201", "", "1000"}});
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();

    auto balance = [this](const QDate& mes) {
        std::map<QString, Money> out;
        const auto filas = BalanceGeneral::Calcula(con(), BalanceGeneral::PeriodoDelMes(mes), 9);
        for (const BalanceGeneral::Fila& f : *filas)
            out[f.CtaContable.trimmed()] = f.Acumulado;
        return out;
    };
    struct Balanza {
        std::map<QString, std::pair<Money, Money>> cuentas;   // code: previous balance, balance
        Money anterior, saldo;                                // the level-1 rows added up
    };
    auto balanza = [this](const QDate& mes) {
        Balanza b;
        const auto filas = BalanceComprobacion::Calcula(con(), mes, 9);
        for (const BalanceComprobacion::Fila& f : *filas) {
            b.cuentas[f.CtaContable.trimmed()] = {f.SaldoAnterior, f.Saldo};
            if (f.NivelCuenta == 1) {
                b.anterior += f.SaldoAnterior;
                b.saldo += f.Saldo;
            }
        }
        return b;
    };
    auto resultado = [this](const QDate& mes) {
        return *EstadoResultado::Calcula(con(), mes, mes.addMonths(1).addDays(-1), 9);
    };

    // The balance sheet of October, in its window: assets 7,500.00 +
    // 119,000.00; the year's result, 20,000.00 + 1,500.00, on the period's
    // result account and its groups with the earlier years'.
    mdi->item(QStringLiteral("mnuBalanceGen"))->trigger();
    eventos();
    auto* general = qobject_cast<frmBalGerAcum*>(WindowRegistry::instance().find(QStringLiteral("frmBalGerAcum")));
    ASSERT_TRUE(general);
    EXPECT_EQ(general->lblActivos->text(), "126,500.00");
    EXPECT_EQ(general->lblPasivosCapital->text(), "-126,500.00");
    std::map<QString, Money> b = balance(QDate(2026, 10, 1));
    EXPECT_EQ(b["32100101"], dinero("21500"));
    EXPECT_EQ(b["32100102"], dinero("10000"));
    for (const char* grupo : {"321001", "321", "32"})
        EXPECT_EQ(b[grupo], dinero("31500")) << grupo;
    EXPECT_EQ(b["3"], dinero("111500"));

    // The trial balance of October: before the month, the balances of 30
    // September (income and expenses from January); in the month, October
    // alone; every balance column adds up to 0.
    Balanza t = balanza(QDate(2026, 10, 1));
    EXPECT_EQ(t.cuentas["41100101"], std::make_pair(dinero("-60000"), dinero("-62500")));
    EXPECT_EQ(t.cuentas["51100101"], std::make_pair(dinero("40000"), dinero("41000")));
    EXPECT_EQ(t.cuentas["11100101"], std::make_pair(dinero("5000"), dinero("7500")));
    EXPECT_EQ(t.cuentas["32100102"], std::make_pair(dinero("-10000"), dinero("-10000")));
    EXPECT_EQ(t.anterior, Money());
    EXPECT_EQ(t.saldo, Money());

    // The income statement of October: the month alone, the year from
    // January.
    EstadoResultado::Estado r = resultado(QDate(2026, 10, 1));
    EXPECT_EQ(r.resultadoMes(), dinero("1500"));
    EXPECT_EQ(r.resultadoAnio(), dinero("21500"));
    EXPECT_EQ(r.ingresosAnio, dinero("-62500"));
    EXPECT_EQ(r.gastosAnio, dinero("41000"));

    // The year's end: October to December closed, then the year. The
    // year's income statement, printed in December, has the whole year.
    for (const QDate& mes : {QDate(2026, 10, 1), QDate(2026, 11, 1), QDate(2026, 12, 1)})
        ASSERT_EQ(Cierres::CierreMensual(con(), mes).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
    EXPECT_EQ(resultado(QDate(2026, 12, 1)).resultadoAnio(), dinero("21500"));
    const Cierres::CierreAnualHecho anual = Cierres::CierreAnual(con());
    ASSERT_TRUE(anual.hecho) << anual.mensaje.toStdString();

    // January 2027: the whole 2026 result, January to September included,
    // is with the earlier years' results; the year's is empty.
    b = balance(QDate(2027, 1, 1));
    EXPECT_EQ(b["32100102"], dinero("31500"));
    EXPECT_EQ(b["32100101"], Money());
    EXPECT_EQ(b["3"], dinero("111500"));
    EXPECT_EQ(b["1"], dinero("126500"));
    t = balanza(QDate(2027, 1, 1));
    EXPECT_EQ(t.cuentas["41100101"], std::make_pair(Money(), Money()));
    EXPECT_EQ(t.cuentas["32100102"], std::make_pair(dinero("-31500"), dinero("-31500")));
    EXPECT_EQ(t.anterior, Money());
    EXPECT_EQ(t.saldo, Money());
    EXPECT_EQ(resultado(QDate(2027, 1, 1)).resultadoAnio(), Money());
}
