// The README's copy of a SQLite book, run as written with its folders
// replaced by the test's: taken while the program has both databases open,
// with what it saved last still in the write-ahead log beside each file, the
// copy holds it; brought back over a book whose program ended badly, leaving
// its log behind, the book is the copy again. The README's copy of a book on
// a server, for each way of laying out its databases, run as written with
// the server, its users and its databases replaced by the test's: the copy
// comes back whole, its tables keep one owner, and the program's user works
// on it.
#include "DbFixture.h"
#include "platform/db/Connection.h"
#include "shell/Inicio.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A section of the README (its title), its blocks' lines one by one.
QStringList ordenesDeSeccionDelReadme(const QString& titulo)
{
    QFile f(QStringLiteral(VELKO_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString readme = QString::fromUtf8(f.readAll());
    const qsizetype desde = readme.indexOf(QStringLiteral("\n## ") + titulo + QLatin1Char('\n'));
    if (desde < 0)
        return {};
    const qsizetype hasta = readme.indexOf(QStringLiteral("\n## "), desde + 1);
    QStringList ordenes;
    for (const QString& linea : readme.mid(desde, hasta < 0 ? -1 : hasta - desde).split(QLatin1Char('\n')))
        if (linea.startsWith(QLatin1String("    ")))
            ordenes << linea.trimmed();
    return ordenes;
}

// The README's section on copying the book, its blocks' lines one by one.
QStringList ordenesDeCopiaDelReadme() { return ordenesDeSeccionDelReadme(QStringLiteral("Copia del libro")); }

// A command run by the shell (in folder `carpeta`, with `entorno`, when
// given): its exit code, or -1 when it did not end.
int correEnSh(const QString& orden, QString* errores, const QString& carpeta = QString(),
              const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.setProcessEnvironment(entorno);
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), orden});
    if (!p.waitForFinished(60000))
        return -1;
    *errores = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::unique_ptr<Connection> abreBaseSqlite(const QString& nombre, const QString& archivo)
{
    auto c = std::make_unique<Connection>(nombre);
    DataSource ds;
    ds.file = archivo;
    c->setDataSource(ds);
    c->Open();
    return c;
}

// The documents of the entries a database holds, in key order; "sin tabla"
// when it has none.
QString documentosDeLaBase(const QString& archivo)
{
    const std::unique_ptr<Connection> c = abreBaseSqlite(QStringLiteral("copia-del-libro-leida"), archivo);
    if (c->scalar(QStringLiteral("select count(*) from sqlite_master where name = 'Partida'")).toInt() == 0)
        return QStringLiteral("sin tabla");
    QStringList out;
    for (Recordset rs = c->Execute(QStringLiteral("select NumDocumento from Partida order by PartSequencial"));
         !rs.isEOF(); rs.MoveNext())
        out << rs.text(QStringLiteral("NumDocumento"));
    return out.join(QLatin1Char(','));
}

} // namespace

TEST(CopiaDelLibro, TheReadmesSqliteCopyHoldsWhatTheOpenProgramSavedAndComesBackOverALeftoverLog)
{
    const QStringList ordenes = ordenesDeCopiaDelReadme();
    QStringList copia, vuelta;
    for (const QString& orden : ordenes) {
        if (orden.startsWith(QLatin1String("sqlite3 ")))
            copia << orden;
        else if (orden.startsWith(QLatin1String("cd ")) || orden.startsWith(QLatin1String("rm ")) ||
                 orden.startsWith(QLatin1String("cp ")))
            vuelta << orden;
    }
    ASSERT_EQ(copia.size(), 2) << ordenes.join('\n').toStdString();
    ASSERT_EQ(vuelta.size(), 3) << ordenes.join('\n').toStdString();

    QTemporaryDir dir;
    const QString datos = dir.filePath(QStringLiteral("datos")), destino = dir.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QDir().mkpath(datos) && QDir().mkpath(destino));
    const auto enLaPrueba = [&](QString orden) {
        return orden.replace(QStringLiteral("~/.local/share/velko"), datos).replace(QStringLiteral("/ruta/copia"), destino);
    };

    // The program has both databases open and has saved three entries and
    // their audit rows: all of it still in each file's log.
    std::unique_ptr<Connection> libro =
        abreBaseSqlite(QStringLiteral("copia-del-libro-contabilidad"), datos + QStringLiteral("/velko.db"));
    std::unique_ptr<Connection> bitacora =
        abreBaseSqlite(QStringLiteral("copia-del-libro-bitacora"), datos + QStringLiteral("/velkobit.db"));
    for (Connection* c : {libro.get(), bitacora.get()}) {
        c->ExecuteAction(QStringLiteral("create table Partida (PartSequencial integer primary key, NumDocumento text)"));
        for (int k = 1; k <= 3; ++k)
            c->ExecuteAction(QStringLiteral("insert into Partida (PartSequencial, NumDocumento) values (?, ?)"),
                             {k, QStringLiteral("PD-%1").arg(k)});
    }
    ASSERT_GT(QFileInfo(datos + QStringLiteral("/velko.db-wal")).size(), 0);
    // A plain copy of the file holds none of it. (Copied by another
    // process: a file of the database opened and closed in this one would
    // drop the locks that tell other programs the database is open.)
    QString errores;
    const QString plano = dir.filePath(QStringLiteral("cp.db"));
    ASSERT_EQ(correEnSh(QStringLiteral("cp '%1/velko.db' '%2'").arg(datos, plano), &errores), 0) << errores.toStdString();
    EXPECT_EQ(documentosDeLaBase(plano).toStdString(), "sin tabla");

    for (const QString& orden : copia)
        EXPECT_EQ(correEnSh(enLaPrueba(orden), &errores), 0) << orden.toStdString() << "\n" << errores.toStdString();
    for (const char* archivo : {"/velko.db", "/velkobit.db"})
        EXPECT_EQ(documentosDeLaBase(destino + QLatin1String(archivo)).toStdString(), "PD-1,PD-2,PD-3") << archivo;

    // The program goes on: one entry deleted, two more saved; then it ends
    // badly, leaving each log with those changes beside its file.
    for (Connection* c : {libro.get(), bitacora.get()}) {
        c->ExecuteAction(QStringLiteral("delete from Partida where PartSequencial = 1"));
        c->ExecuteAction(
            QStringLiteral("insert into Partida (PartSequencial, NumDocumento) values (4, 'PD-4'), (5, 'PD-5')"));
    }
    QByteArray registros[2];
    const char* const bases[] = {"/velko.db", "/velkobit.db"};
    for (int i = 0; i < 2; ++i) {
        QFile wal(datos + QLatin1String(bases[i]) + QStringLiteral("-wal"));
        ASSERT_TRUE(wal.open(QIODevice::ReadOnly)) << bases[i];
        registros[i] = wal.readAll();
    }
    libro.reset();
    bitacora.reset();
    for (int i = 0; i < 2; ++i) {
        QFile wal(datos + QLatin1String(bases[i]) + QStringLiteral("-wal"));
        ASSERT_TRUE(wal.open(QIODevice::WriteOnly) && wal.write(registros[i]) == registros[i].size());
    }

    // Brought back as the README says, with the program closed.
    QStringList pasos;
    for (const QString& orden : vuelta)
        pasos << enLaPrueba(orden);
    EXPECT_EQ(correEnSh(pasos.join(QStringLiteral(" && ")), &errores), 0) << pasos.join('\n').toStdString() << "\n"
                                                                       << errores.toStdString();
    for (const char* archivo : bases)
        EXPECT_EQ(documentosDeLaBase(datos + QLatin1String(archivo)).toStdString(), "PD-1,PD-2,PD-3") << archivo;
}

// The README's copies of a book on a server. The README's lines name the
// server (servidor:5432), the program's user (usuario), the administrator
// who owns the databases (dba) and the databases (contabilidad, bitacora
// and their copies); the test's run with its own, the server reached
// through the environment as the server's administrator reaches it.
class CopiaDelLibroDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!isPostgres())
            GTEST_SKIP() << "a database file is copied with sqlite3 (CopiaDelLibro)";
        const DataSource servidor = DataSource::fromText(servidorPg());
        entorno_ = QProcessEnvironment::systemEnvironment();
        entorno_.insert(QStringLiteral("PGHOST"), servidor.host);
        entorno_.insert(QStringLiteral("PGPORT"), QString::number(servidor.port));
        entorno_.insert(QStringLiteral("PGUSER"), servidor.user);
        for (const char* v : {"PGDATABASE", "PGPASSWORD", "PGSERVICE", "PGSSLMODE"})
            entorno_.remove(QLatin1String(v));
    }
    void TearDown() override
    {
        qunsetenv("VELKO_DEMO");
        QApplication::closeAllWindows();
        DbTest::TearDown();
    }

    // The client's major version is the server's or newer, as the README
    // asks of pg_dump and pg_restore.
    bool clienteAlDia()
    {
        QProcess p;
        p.start(QStringLiteral("pg_dump"), {QStringLiteral("--version")});
        if (!p.waitForFinished(60000))
            return false;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("(\\d+)\\.")).match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() &&
               m.captured(1).toInt() >= adminPg()->scalar(QStringLiteral("show server_version_num")).toInt() / 10000;
    }

    // A README line with its names replaced by the test's (`nombres`), the
    // server left to the environment.
    static QString enLaPrueba(QString linea, const std::map<QString, QString>& nombres)
    {
        linea.replace(QStringLiteral("servidor:5432"), QString());
        const QRegularExpression palabra(QStringLiteral("\\b[\\w]+\\b"));
        QString out;
        qsizetype desde = 0;
        for (QRegularExpressionMatchIterator i = palabra.globalMatch(linea); i.hasNext();) {
            const QRegularExpressionMatch m = i.next();
            const auto n = nombres.find(m.captured());
            out += linea.mid(desde, m.capturedStart() - desde) + (n == nombres.end() ? m.captured() : n->second);
            desde = m.capturedEnd();
        }
        return out + linea.mid(desde);
    }

    // The README's lines, run one after the other in the test's folder.
    void corre(const QStringList& lineas, const std::map<QString, QString>& nombres)
    {
        for (const QString& linea : lineas) {
            const QString orden = enLaPrueba(linea, nombres);
            QString errores;
            ASSERT_EQ(correEnSh(orden, &errores, dir.path(), entorno_), 0) << orden.toStdString() << "\n"
                                                                          << errores.toStdString();
        }
    }

    // A database of the test's, as the server's administrator reaches it,
    // and as `usuario` does.
    static QString como(const QString& url, const QString& usuario)
    {
        QUrl u(url);
        u.setUserName(usuario);
        return u.toString();
    }
    static QString nombre(const QString& url) { return QUrl(url).path().mid(1); }

    // A new database's data source, its name the test's own, which the
    // README's lines are to create: there is none of that name yet.
    QString porCrear(const QString& cual)
    {
        const QString url = emptyDatabase(cual);
        adminPg()->ExecuteAction(QStringLiteral("DROP DATABASE %1").arg(nombre(url)));
        return url;
    }

    // The program started as server user `usuario` on the two databases:
    // whether it went on to its login, which is closed.
    bool arrancaSobre(const QString& usuario, const QString& contabilidad, const QString& bitacora)
    {
        deConta().reset();
        qputenv("VELKO_DB", como(contabilidad, usuario).toUtf8());
        qputenv("VELKO_AUDIT_DB", como(bitacora, usuario).toUtf8());
        qputenv("VELKO_DATA_DIR", dir.path().toUtf8());
        boxes.clear();
        Inicio::resetRunState();
        const bool sigue = Inicio::Main();
        QApplication::closeAllWindows();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        deConta().reset();
        return sigue;
    }

    // What a database holds, as its administrator reads it: the entries'
    // documents and the audit rows' documents, and the owners of its tables.
    static QString contenido(const QString& url, const char* consulta)
    {
        Connection c(QStringLiteral("copia-del-libro-servidor"));
        c.setDataSource(DataSource::fromText(url));
        QStringList out;
        for (Recordset r = c.Execute(QLatin1String(consulta)); !r.isEOF(); r.MoveNext())
            out << r.text(QStringLiteral("valor"));
        return out.join(QLatin1Char(','));
    }
    static constexpr const char* kPartidas = "select NumDocumento as valor from Partida order by PartSequencial";
    static constexpr const char* kBitacora = "select NoDoc as valor from Bitacora order by IdBitacora";
    static constexpr const char* kDuenos =
        "select distinct tableowner as valor from pg_tables where schemaname = 'public' order by 1";

    QProcessEnvironment entorno_;
};

TEST_F(CopiaDelLibroDb, TheReadmesServerCopyOfEitherLayoutComesBackWholeWithOneOwnerAndTheProgramsUserWorksOnIt)
{
    if (!clienteAlDia())
        GTEST_SKIP() << "this machine's pg_dump is older than the server, which the README says it must not be";
    QStringList copia[2];   // the program's user owns the databases; an administrator does
    for (const QString& linea : ordenesDeCopiaDelReadme())
        for (const char* orden : {"pg_dump ", "createdb ", "pg_restore ", "psql "})
            if (linea.startsWith(QLatin1String(orden)))
                copia[linea.contains(QStringLiteral("dba")) ? 1 : 0] << linea;
    QStringList permisos;   // what the administrator gives the program's user, in each database
    for (const QString& linea : ordenesDeSeccionDelReadme(QStringLiteral("Servidor PostgreSQL compartido")))
        if (linea.startsWith(QLatin1String("GRANT ")))
            permisos << linea;
    ASSERT_EQ(copia[0].size(), 6) << copia[0].join('\n').toStdString();
    ASSERT_EQ(copia[1].size(), 8) << copia[1].join('\n').toStdString();
    ASSERT_EQ(permisos.size(), 3) << permisos.join('\n').toStdString();

    const QString usuario = serverUser(QStringLiteral("usuario"));
    const QString dba = serverUser(QStringLiteral("dba"));
    const std::unique_ptr<Connection> admin = adminPg();
    qputenv("VELKO_DEMO", "1");
    for (const bool deAdministrador : {false, true}) {
        SCOPED_TRACE(deAdministrador ? "an administrator owns the databases" : "the program's user owns them");
        const QString sufijo = deAdministrador ? QStringLiteral("_b") : QStringLiteral("_a");
        const QString dueno = deAdministrador ? dba : usuario;
        const QString libro[2] = {emptyDatabase(QStringLiteral("conta") + sufijo),
                                  emptyDatabase(QStringLiteral("bit") + sufijo)};
        for (const QString& url : libro)
            admin->ExecuteAction(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(nombre(url), dueno));
        // The owner's first start makes the tables and the demo
        // municipality; the administrator then gives the program's user its
        // rights in each database, as the README says.
        ASSERT_TRUE(arrancaSobre(dueno, libro[0], libro[1])) << boxes.texts().join("|").toStdString();
        if (deAdministrador)
            for (const QString& url : libro) {
                Connection c(QStringLiteral("copia-del-libro-permisos"));
                c.setDataSource(DataSource::fromText(url));
                for (const QString& linea : permisos)
                    c.ExecuteAction(enLaPrueba(linea, {{QStringLiteral("contabilidad"), nombre(url)},
                                                       {QStringLiteral("usuario"), usuario}}));
            }
        {
            Connection bit(QStringLiteral("copia-del-libro-bitacora"));
            bit.setDataSource(DataSource::fromText(como(libro[1], usuario)));
            bit.ExecuteAction(QStringLiteral("insert into Bitacora (CodModulo, Usuario, CodAccion, NoDoc, TipoDoc) "
                                             "values ('CG', 'CONTA', 1, 'PD-1', 'P'), ('CG', 'CONTA', 2, 'PD-1', 'P')"));
        }
        ASSERT_TRUE(arrancaSobre(usuario, libro[0], libro[1])) << boxes.texts().join("|").toStdString();
        const QString partidas = contenido(libro[0], kPartidas), bitacora = contenido(libro[1], kBitacora);
        ASSERT_FALSE(partidas.isEmpty());

        const QString vuelta[2] = {porCrear(QStringLiteral("conta") + sufijo + QStringLiteral("_copia")),
                                   porCrear(QStringLiteral("bit") + sufijo + QStringLiteral("_copia"))};
        corre(copia[deAdministrador ? 1 : 0], {{QStringLiteral("contabilidad"), nombre(libro[0])},
                                               {QStringLiteral("bitacora"), nombre(libro[1])},
                                               {QStringLiteral("contabilidad_copia"), nombre(vuelta[0])},
                                               {QStringLiteral("bitacora_copia"), nombre(vuelta[1])},
                                               {QStringLiteral("usuario"), usuario},
                                               {QStringLiteral("dba"), dba}});
        EXPECT_EQ(contenido(vuelta[0], kPartidas), partidas);
        EXPECT_EQ(contenido(vuelta[1], kBitacora), bitacora);
        for (const QString& url : vuelta)
            EXPECT_EQ(contenido(url, kDuenos), dueno) << nombre(url).toStdString();
        EXPECT_TRUE(arrancaSobre(usuario, vuelta[0], vuelta[1])) << boxes.texts().join("|").toStdString();
    }
}
