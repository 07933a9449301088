// Handing a workbook over to the desktop: a desktop made up for each case
// (a fake xdg-mime that names, or not, a default program for workbooks; a
// fake xdg-open that notes what it was asked to open; application folders
// with or without that program's .desktop file), homes with and without a
// documents folder, named or not by the desktop's user-dirs.dirs, with blanks
// and accents in their names.
#include "platform/print/ReportPreview.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/StreamedWorkbook.h"
#include "platform/sheet/Workbook.h"
#include "platform/forms/MessageBox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

using namespace sheet;

namespace {
const char* const kTipoLibro = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Sets environment variables for its lifetime.
class Entorno {
public:
    void pon(const char* nombre, const QByteArray& valor)
    {
        if (!antes_.contains(nombre))
            antes_.insert(nombre, qEnvironmentVariableIsSet(nombre) ? std::optional<QByteArray>(qgetenv(nombre))
                                                                    : std::nullopt);
        qputenv(nombre, valor);
    }
    ~Entorno()
    {
        for (auto it = antes_.constBegin(); it != antes_.constEnd(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    QMap<QByteArray, std::optional<QByteArray>> antes_;
};

void escribe(const QString& ruta, const QByteArray& texto, bool ejecutable = false)
{
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
    f.write(texto);
    f.close();
    if (ejecutable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

Workbook libroCorto()
{
    Workbook libro;
    libro.sheet().cell("A1").setText(QStringLiteral("Balance"));
    return libro;
}

// What the fake xdg-open was asked to open, waited for (a minute at the
// most): it runs detached, and a busy machine may start it late.
QString abierto(const QString& nota)
{
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < 60000) {
        QFile f(nota);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray leido = f.readAll();
            if (leido.endsWith('\n'))
                return QString::fromUtf8(leido.chopped(1));
        }
        QThread::msleep(20);
    }
    return QString();
}
} // namespace

TEST(DesktopOpener, AWorkbookNoProgramOpensIsNamedWhereItWasSaved)
{
    struct Caso {
        const char* caso;
        const char* respuesta;     // what xdg-mime answers; null: there is no xdg-mime
        int salida;                // its exit status
        const char* escritorio;    // the .desktop file installed, under the data folder; none when null
        bool abre;
    };
    const Caso casos[] = {
        {"no default program for workbooks", "", 0, nullptr, false},
        {"xdg-mime fails", "", 4, nullptr, false},
        {"the default program was removed", "libreoffice-calc.desktop", 0, nullptr, false},
        {"another program's file is there", "libreoffice-calc.desktop", 0, "applications/gnumeric.desktop", false},
        {"no xdg-mime at all", nullptr, 0, "applications/libreoffice-calc.desktop", false},
        {"the default program is installed", "libreoffice-calc.desktop", 0, "applications/libreoffice-calc.desktop",
         true},
        {"installed in its vendor's folder", "kde4-kspread.desktop", 0, "applications/kde4/kspread.desktop", true},
        {"the first of two that is installed", "ausente.desktop;gnumeric.desktop", 0, "applications/gnumeric.desktop",
         true},
    };
    setOpener(nullptr);
    setOutputFolder(QString());
    for (const Caso& c : casos) {
        QTemporaryDir raiz;
        ASSERT_TRUE(raiz.isValid());
        const QDir d(raiz.path());
        const QString bin = d.filePath("bin");
        const QString nota = d.filePath("abierto.txt");
        QDir().mkpath(bin);
        if (c.respuesta)
            escribe(bin + "/xdg-mime",
                    QByteArray("#!/bin/sh\n[ \"$1\" = query ] && [ \"$2\" = default ] && [ \"$3\" = \"") + kTipoLibro +
                        "\" ] || exit 2\nprintf '%s\\n' '" + c.respuesta + "'\nexit " + QByteArray::number(c.salida) +
                        "\n",
                    true);
        escribe(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + QFile::encodeName(nota) + "'\n", true);
        if (c.escritorio)
            escribe(d.filePath(QStringLiteral("share/") + QString::fromLatin1(c.escritorio)), "[Desktop Entry]\nType=Application\n");
        // A home without a Documents folder, whose name has blanks and
        // accents: the workbook goes to the home folder, never to the
        // temporary folder every account shares.
        const QString casa = d.filePath(QStringLiteral("Casa de José Núñez"));
        const QString temporal = d.filePath(QStringLiteral("temporal"));
        QDir().mkpath(casa);
        QDir().mkpath(temporal);

        Entorno entorno;
        entorno.pon("PATH", QFile::encodeName(bin));
        entorno.pon("HOME", QFile::encodeName(casa));
        entorno.pon("XDG_DATA_HOME", QFile::encodeName(d.filePath("vacia")));
        entorno.pon("XDG_DATA_DIRS", QFile::encodeName(d.filePath("share")));
        entorno.pon("TMPDIR", QFile::encodeName(temporal));
        ASSERT_EQ(outputFolder(), casa) << c.caso;

        QString ruta;
        QString mensaje;
        try {
            ruta = handOver(libroCorto(), QStringLiteral("Balance de Comprobación"));
        } catch (const SheetError& e) {
            mensaje = e.description();
        }
        EXPECT_TRUE(QDir(temporal).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty()) << c.caso;
        const QStringList escritos = QDir(casa).entryList({"*.xlsx"}, QDir::Files);
        ASSERT_EQ(escritos.size(), 1) << c.caso;
        const QString escrito = QDir(casa).filePath(escritos.first());
        EXPECT_TRUE(escritos.first().startsWith(QStringLiteral("Balance de Comprobación "))) << c.caso;
        if (c.abre) {
            EXPECT_TRUE(mensaje.isEmpty()) << c.caso << ": " << mensaje.toStdString();
            EXPECT_EQ(ruta, escrito) << c.caso;
            EXPECT_EQ(abierto(nota), escrito) << c.caso;
        } else {
            EXPECT_EQ(mensaje, QStringLiteral("El libro se guardó en %1, pero no hay un programa para abrirlo.")
                                   .arg(QDir::toNativeSeparators(escrito)))
                << c.caso;
            EXPECT_FALSE(QFileInfo::exists(nota)) << c.caso << ": nothing was started";
        }
    }
}

TEST(DesktopOpener, AStreamedWorkbookNoProgramOpensIsNamedToo)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString carpeta = QDir(raiz.path()).filePath(QStringLiteral("Libros de la Alcaldía"));
    QDir().mkpath(carpeta);
    QDir().mkpath(raiz.path() + "/bin");
    Entorno entorno;
    entorno.pon("PATH", QFile::encodeName(raiz.path() + "/bin"));   // no xdg-mime
    setOpener(nullptr);
    setOutputFolder(carpeta);
    QString mensaje;
    try {
        StreamedWorkbook libro(QStringLiteral("Libro Diario"));
        libro.sheet().cell("A1").setText(QStringLiteral("Libro Diario"));
        libro.handOver();
    } catch (const SheetError& e) {
        mensaje = e.description();
    }
    setOutputFolder(QString());
    const QStringList escritos = QDir(carpeta).entryList({"*.xlsx"}, QDir::Files);
    ASSERT_EQ(escritos.size(), 1);
    EXPECT_EQ(mensaje, QStringLiteral("El libro se guardó en %1, pero no hay un programa para abrirlo.")
                           .arg(QDir::toNativeSeparators(QDir(carpeta).filePath(escritos.first()))));
}

TEST(DesktopOpener, AWorkbookGetsThePermissionsOfTheUsersOtherFiles)
{
    const mode_t antes = ::umask(022);
    for (const mode_t mascara : {mode_t(022), mode_t(002), mode_t(077)}) {
        ::umask(mascara);
        QTemporaryDir carpeta;
        ASSERT_TRUE(carpeta.isValid());
        ScopedHandOverRecorder entregas(carpeta.path());
        const QString entero = handOver(libroCorto(), QStringLiteral("Balance"));
        StreamedWorkbook libro(QStringLiteral("Libro Mayor"));
        libro.sheet().cell("A1").setText(QStringLiteral("Libro Mayor"));
        const QString fluido = libro.handOver();
        for (const QString& ruta : {entero, fluido}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0666 & ~mascara) << ruta.toStdString() << " umask " << mascara;
        }
    }
    ::umask(antes);
}

// Where a workbook and a PDF export go, account by account: the desktop's
// documents folder when the user has one of their own, else the home folder;
// never a folder every account may write into. The files are never writable
// by other users.
TEST(DocumentsFolder, WorkbooksAndPdfsGoToTheUsersOwnDocumentsFolderElseHome)
{
    struct Caso {
        const char* caso;
        const char* userDirs;      // the line of user-dirs.dirs; null: no such file
        const char* carpeta;       // a folder made under the home ("" none)
        int modo;                  // its permissions
        const char* destino;       // where the files go, under the home ("" the home itself)
    };
    const Caso casos[] = {
        {"no user-dirs.dirs, no Documents", nullptr, "", 0, ""},
        {"no user-dirs.dirs, ~/Documents there", nullptr, "Documents", 0700, "Documents"},
        {"DOCUMENTS names a folder with blanks and accents", "XDG_DOCUMENTS_DIR=\"$HOME/Mis Documentos de José\"",
         "Mis Documentos de José", 0700, "Mis Documentos de José"},
        {"DOCUMENTS names a folder not made", "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"", "", 0, ""},
        {"DOCUMENTS is the home (no folder of its own)", "XDG_DOCUMENTS_DIR=\"$HOME/\"", "", 0, ""},
        {"no DOCUMENTS entry", "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"", "Escritorio", 0700, ""},
        {"DOCUMENTS every account writes into, as /tmp", "XDG_DOCUMENTS_DIR=\"$HOME/compartida\"", "compartida", 01777,
         ""},
    };
    const mode_t mascaraAntes = ::umask(022);
    ScriptedMessageBoxes cajas;
    setMessageBoxes(&cajas);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir raiz;
        ASSERT_TRUE(raiz.isValid());
        const QDir d(raiz.path());
        const QString casa = d.filePath(QStringLiteral("Casa de Ana Núñez"));
        const QString config = d.filePath("config");
        QDir().mkpath(casa);
        QDir().mkpath(config);
        ASSERT_EQ(::chmod(QFile::encodeName(casa).constData(), 0700), 0);
        if (c.userDirs)
            escribe(config + "/user-dirs.dirs", QByteArray("# written by xdg-user-dirs-update\n") + c.userDirs + "\n");
        if (*c.carpeta) {
            const QString carpeta = QDir(casa).filePath(QString::fromUtf8(c.carpeta));
            QDir().mkpath(carpeta);
            ASSERT_EQ(::chmod(QFile::encodeName(carpeta).constData(), mode_t(c.modo)), 0);
        }
        const QString esperada = *c.destino ? QDir(casa).filePath(QString::fromUtf8(c.destino)) : casa;

        Entorno entorno;
        entorno.pon("HOME", QFile::encodeName(casa));
        entorno.pon("XDG_CONFIG_HOME", QFile::encodeName(config));
        entorno.pon("TMPDIR", QFile::encodeName(d.filePath("temporal")));
        RecordingOpener abridor;
        setOpener(&abridor);
        setOutputFolder(QString());
        EXPECT_EQ(outputFolder(), esperada);
        QString libro;
        try {
            libro = handOver(libroCorto(), QStringLiteral("Balance de Comprobación"));
        } catch (const SheetError& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        setOpener(nullptr);
        EXPECT_EQ(QFileInfo(libro).absolutePath(), esperada);
        ASSERT_EQ(abridor.opened.size(), 1);
        EXPECT_EQ(abridor.opened.first().path, libro);

        // "Exportar a PDF" proposes the same folder.
        PrintedDocument doc;
        doc.title = QStringLiteral("Balance de Comprobación");
        doc.pageSize = QSize(12240, 15840);
        doc.pages.append(PrintedPage{1, {}, {}});
        ReportPreview vista(doc);
        QString propuesta;
        ReportPreview::setFileChooser([&](QWidget*, const QString& sugerida) {
            propuesta = sugerida;
            return sugerida;
        });
        vista.exportPdf();
        ReportPreview::setFileChooser(nullptr);
        EXPECT_EQ(propuesta, QDir(esperada).filePath(QStringLiteral("Balance de Comprobación.pdf")));
        EXPECT_TRUE(cajas.shown().isEmpty()) << cajas.texts().join("|").toStdString();

        // Both files are the user's, read by others only as the umask allows.
        for (const QString& archivo : {libro, propuesta}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &st), 0) << archivo.toStdString();
            EXPECT_EQ(st.st_mode & 0777, 0644u) << archivo.toStdString();
        }
    }
    setMessageBoxes(nullptr);
    ::umask(mascaraAntes);
}

// Whatever the umask, a workbook or a PDF is never writable by other users.
TEST(DocumentsFolder, NoUmaskMakesAFileOthersCanWrite)
{
    const mode_t antes = ::umask(0);
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    {
        ScopedHandOverRecorder entregas(carpeta.path());
        const QString libro = handOver(libroCorto(), QStringLiteral("Balance"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(libro).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0664u);
    }
    PrintedDocument doc;
    doc.title = QStringLiteral("Balance");
    doc.pageSize = QSize(12240, 15840);
    doc.pages.append(PrintedPage{1, {}, {}});
    ReportPreview vista(doc);
    const QString pdf = QDir(carpeta.path()).filePath("Balance.pdf");
    ASSERT_TRUE(vista.exportPdfTo(pdf));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    ::umask(antes);
}

// A PDF exported over a file the user keeps private (chosen in the file
// dialog, the replacement confirmed) stays private: the export takes no
// permission away from others and gives them none.
TEST(DocumentsFolder, APdfWrittenOverAPrivateFileStaysPrivate)
{
    const mode_t antes = ::umask(022);
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    PrintedDocument doc;
    doc.title = QStringLiteral("Balance");
    doc.pageSize = QSize(12240, 15840);
    doc.pages.append(PrintedPage{1, {}, {}});
    ReportPreview vista(doc);
    for (const int modo : {0600, 0640}) {
        const QString pdf = QDir(carpeta.path()).filePath(QStringLiteral("Balance %1.pdf").arg(modo, 0, 8));
        escribe(pdf, "una version anterior");
        ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), mode_t(modo)), 0);
        ASSERT_TRUE(vista.exportPdfTo(pdf));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(pdf).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode_t(modo)) << pdf.toStdString();
        EXPECT_GT(st.st_size, 100) << "the report was written";
    }
    ::umask(antes);
}
