// A real municipality's first start, step by step as the README gives it:
// empty databases, a first start that makes the tables and names what is
// missing, the file of first data loaded with the database's own client and
// its password written by the password tool, then the login, an entry saved
// in the journal window and the month closed.
#include "DbFixture.h"

#include "closing/Cierres.h"
#include "closing/frmCierreMes.h"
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

// The file loaded into the database with its own client: psql, or sqlite3
// on the file. Strict as the README gives the commands (stop at the first
// error: -v ON_ERROR_STOP=1, -bail), or as a client runs it by default
// (going on after an error).
Salida cargaConCliente(const QString& archivo, const QString& base, bool estricto)
{
    QProcess cliente;
    QStringList argumentos;
    QString programa;
    if (base.startsWith(QLatin1String("sqlite:"))) {
        programa = QStringLiteral("sqlite3");
        if (estricto)
            argumentos << QStringLiteral("-bail");
        argumentos << base.mid(int(qstrlen("sqlite:")));
        cliente.setStandardInputFile(archivo);
    } else {
        programa = QStringLiteral("psql");
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
        cliente.setProcessEnvironment(entorno);
        if (estricto)
            argumentos << QStringLiteral("-v") << QStringLiteral("ON_ERROR_STOP=1");
        argumentos << QStringLiteral("-d") << base << QStringLiteral("-f") << archivo;
    }
    Salida s = corre(cliente, programa, argumentos);
    if (!s.termino)
        s.errores += cliente.errorString().toUtf8();
    return s;
}

bool escribe(const QString& ruta, const QString& texto)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) >= 0;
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
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(editado.toUtf8());
    }

    // Loaded with the database's own client, as the README says.
    const Salida carga = cargaConCliente(archivo, contabilidad, true);
    ASSERT_TRUE(carga.termino) << carga.errores.toStdString();
    ASSERT_EQ(carga.codigo, 0) << carga.errores.toStdString();

    // The second start shows the login; the file's user logs in with the
    // password as typed.
    const QString usuario = con().scalar(QStringLiteral("select UsuarioCod from Usuario")).toString();
    Inicio::resetRunState();
    boxes.clear();
    ASSERT_TRUE(Inicio::Main()) << boxes.texts().join('|').toStdString();
    auto* login = qobject_cast<frmLogon*>(ventana("frmLogon"));
    ASSERT_TRUE(login);
    login->txtUserName->setText(usuario);
    login->txtPassword->setText(clave);
    login->Command1->click();
    eventos();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    frmMDI* mdi = frmMDI::instance();
    ASSERT_TRUE(mdi && mdi->isVisible());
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
    partida->cmdNuevo->click();
    partida->txtFecha->setText(inicio.addDays(14).toString(QStringLiteral("dd/MM/yyyy")));
    setBoundValue(partida->DC, QStringLiteral("PD"));
    partida->txtNumDoc->setText(QStringLiteral("PD-0001"));
    partida->txtDescrip->setPlainText(QStringLiteral("Cobro del impuesto sobre bienes inmuebles"));
    partida->Flex->setRowCount(2);
    const QString lineas[2][3] = {{caja, QStringLiteral("1250.75"), QString()}, {ingreso, QString(), QStringLiteral("1250.75")}};
    for (int fila = 0; fila < 2; ++fila) {
        partida->Flex->setItem(fila, 0, new QTableWidgetItem(lineas[fila][0]));
        partida->Flex->setItem(fila, 2, new QTableWidgetItem(lineas[fila][1]));
        partida->Flex->setItem(fila, 3, new QTableWidgetItem(lineas[fila][2]));
    }
    partida->cmdOk->click();
    eventos();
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
    mdi->item(QStringLiteral("mnuCierreMensual"))->trigger();
    eventos();
    auto* cierre = qobject_cast<frmCierreMes*>(WindowRegistry::instance().find(QStringLiteral("frmCierreMes")));
    ASSERT_TRUE(cierre);
    boxes.answer(MsgResult::Yes);
    cierre->cmdOk->click();
    eventos();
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
    QString texto = leeTexto(QStringLiteral(VELKO_SOURCE_DIR "/config/municipio-nuevo.sql"));
    ASSERT_FALSE(texto.isEmpty());
    texto.replace(QStringLiteral("'CLAVE-CIFRADA'"), ClaveCifrada::ParaArchivo(QStringLiteral("Gestion.2026"), false).literal);
    const QString archivo = dir.filePath(QStringLiteral("municipio.sql"));
    ASSERT_TRUE(escribe(archivo, texto));

    const QStringList tablas = {QStringLiteral("Parametro"), QStringLiteral("ParametroCont"), QStringLiteral("TipoCuenta"),
                                QStringLiteral("Documento"), QStringLiteral("Catalogo"), QStringLiteral("Usuario"),
                                QStringLiteral("UsuarioModulo")};
    auto filas = [&tablas](Connection& c) {
        QStringList n;
        for (const QString& t : tablas)
            n << t + '=' + c.scalar(QStringLiteral("select count(*) from ") + t).toString();
        return n.join(' ');
    };
    const QString motivo = QStringLiteral("la_base_ya_tiene_datos_no_se_escribio_nada");

    // The first load, by a client that goes on after an error: all of it.
    const Salida primera = cargaConCliente(archivo, accountingUrl(), false);
    ASSERT_TRUE(primera.termino) << primera.errores.toStdString();
    ASSERT_EQ(primera.codigo, 0) << primera.errores.toStdString();
    EXPECT_TRUE(primera.errores.isEmpty()) << primera.errores.toStdString();
    const QString cargada = filas(con());
    EXPECT_EQ(cargada, "Parametro=1 ParametroCont=1 TipoCuenta=6 Documento=4 Catalogo=32 Usuario=1 UsuarioModulo=1");

    // A database with the demo municipality.
    const QString conDemo = emptyDatabase(QStringLiteral("demo"));
    Connection demo(QStringLiteral("demo"));
    demo.setDataSource(DataSource::fromText(conDemo));
    demo.Open();
    Schema::ensureAccounting(demo);
    DemoData::seed(demo, QDate(2026, 3, 15), false);
    const QString deLaDemo = filas(demo);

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
        EXPECT_EQ(filas(*c.c), c.antes);
    }
    demo.Close();
}
