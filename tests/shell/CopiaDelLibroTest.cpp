// The README's copy of a SQLite book, run as written with its folders
// replaced by the test's: taken while the program has both databases open,
// with what it saved last still in the write-ahead log beside each file, the
// copy holds it; brought back over a book whose program ended badly, leaving
// its log behind, the book is the copy again.
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The README's section on copying the book, its blocks' lines one by one.
QStringList ordenesDeCopiaDelReadme()
{
    QFile f(QStringLiteral(VELKO_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString readme = QString::fromUtf8(f.readAll());
    const qsizetype desde = readme.indexOf(QStringLiteral("\n## Copia del libro\n"));
    if (desde < 0)
        return {};
    const qsizetype hasta = readme.indexOf(QStringLiteral("\n## "), desde + 1);
    QStringList ordenes;
    for (const QString& linea : readme.mid(desde, hasta < 0 ? -1 : hasta - desde).split(QLatin1Char('\n')))
        if (linea.startsWith(QLatin1String("    ")))
            ordenes << linea.trimmed();
    return ordenes;
}

// A command run by the shell: its exit code, or -1 when it did not end.
int correEnSh(const QString& orden, QString* errores)
{
    QProcess p;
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
