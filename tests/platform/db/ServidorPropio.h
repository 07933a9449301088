#pragma once
// A PostgreSQL cluster of the test's own, in a folder of its own under /tmp
// (short: a socket's path is limited to about a hundred characters): made
// with initdb, reached only through its socket folder ("place": the folder
// and port its clients find it at), with what an administrator does to a
// server: a physical backup (pg_basebackup) started later in the place of
// the server it was taken from, a hot standby whose replay can be paused,
// a dump restored into another database or another cluster. Whatever it
// started is stopped, and its folder removed, when it goes, however the
// test ends. The server programs refuse to run as root: there they run as
// the user postgres, who then owns the folder. A failure throws, with what
// the program said.
//
// The server is of the major under test: the programs of the folder
// VELKO_TEST_PG_BIN names, else the newest one installed. The client tools
// are the distribution's; pg_basebackup and pg_dump refuse a server newer
// than themselves, and there the same is done without them: the backup
// through the server's low-level backup functions and a copy of its data
// folder, the dump as the statements that make the database's tables again
// and their rows.
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

#include <libpq-fe.h>

class ServidorPropio {
public:
    // A new cluster, made and started; in `enLugarDe`'s place (stopped
    // first) when given, else in a place of its own.
    static std::unique_ptr<ServidorPropio> nuevo(const ServidorPropio* enLugarDe = nullptr)
    {
        std::unique_ptr<ServidorPropio> s(new ServidorPropio);
        s->corre(QStringLiteral("initdb"), {QStringLiteral("-D"), s->datos(), QStringLiteral("-U"), superusuario(),
                                            QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                            QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")});
        if (enLugarDe)
            s->ocupaElLugarDe(*enLugarDe);
        s->arranca();
        return s;
    }
    ~ServidorPropio()
    {
        if (arrancado_) {
            try {
                pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
            } catch (const std::exception&) {
            }
        }
        QDir(carpeta_).removeRecursively();
    }
    ServidorPropio(const ServidorPropio&) = delete;
    ServidorPropio& operator=(const ServidorPropio&) = delete;

    // A database of the server in its place, as its superuser reaches it.
    QString url(const QString& base) const
    {
        QUrl u;
        u.setScheme(QStringLiteral("postgresql"));
        u.setUserName(superusuario());
        u.setPath(QLatin1Char('/') + base);
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("host"), lugar_);
        q.addQueryItem(QStringLiteral("port"), QString::number(puerto_));
        u.setQuery(q);
        return u.toString();
    }
    DataSource fuente(const QString& base) const { return DataSource::fromText(url(base)); }

    void arranca()
    {
        pgCtl({QStringLiteral("-l"), carpeta_ + QStringLiteral("/servidor.log"), QStringLiteral("-t"),
               QStringLiteral("120"), QStringLiteral("-o"),
               QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c fsync=off").arg(lugar_).arg(puerto_),
               QStringLiteral("start")});
        arrancado_ = true;
    }
    // A fast shutdown, as an administrator's: every session ended.
    void detiene()
    {
        pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")});
        arrancado_ = false;
    }
    // From now on (started again) its clients find it where they found the
    // other, which must be stopped.
    void ocupaElLugarDe(const ServidorPropio& otro)
    {
        lugar_ = otro.lugar_;
        puerto_ = otro.puerto_;
    }

    // A physical backup of this server taken now, not started: the same
    // cluster, as it stands now, once started.
    std::unique_ptr<ServidorPropio> copia() const { return respaldo(false); }
    // A hot standby of this server, started in a place of its own.
    std::unique_ptr<ServidorPropio> replica() const
    {
        std::unique_ptr<ServidorPropio> r = respaldo(true);
        r->arranca();
        return r;
    }
    // A standby's replay stops where it is (what it receives meanwhile waits)
    // and goes on.
    void pausaReplica()
    {
        ejecuta(QStringLiteral("select pg_wal_replay_pause()"));
        // Before 14 the server tells only that a pause was asked for; replay
        // stops before the next record it would apply, so nothing the
        // primary writes from now on is replayed.
        if (version() < 140000)
            return;
        for (int i = 0; i < 600; ++i) {
            if (consulta(QStringLiteral("select pg_get_wal_replay_pause_state()")).toString() == QLatin1String("paused"))
                return;
            QThread::msleep(50);
        }
        throw std::runtime_error("the standby's replay did not pause");
    }
    void reanudaReplica() { ejecuta(QStringLiteral("select pg_wal_replay_resume()")); }
    // Returns once this standby has replayed all that the primary has written.
    void alcanza(const ServidorPropio& primario)
    {
        const QString lsn = primario.consulta(QStringLiteral("select pg_current_wal_lsn()::text")).toString();
        for (int i = 0; i < 1200; ++i) {
            if (consulta(QStringLiteral("select pg_last_wal_replay_lsn() >= ?::pg_lsn"), {lsn}).toBool())
                return;
            QThread::msleep(50);
        }
        throw std::runtime_error("the standby did not replay up to " + lsn.toStdString());
    }

    // The transaction number this server gives next.
    qint64 siguienteTransaccion() const
    {
        return consulta(QStringLiteral("select txid_snapshot_xmax(txid_current_snapshot())")).toLongLong();
    }
    // Transactions that write nothing, until the number given next is past `xid`.
    void gastaTransaccionesHasta(qint64 xid) const
    {
        Conexion c(*this, QStringLiteral("postgres"));
        while (c->scalar(QStringLiteral("select txid_current()")).toLongLong() <= xid) {
        }
    }

    // A dump of the database (pg_dump, custom format, or the statements
    // that make it again where pg_dump refuses this server); the file's path.
    QString vuelca(const QString& base) const
    {
        if (!clientesSirven()) {
            const QString archivo = carpeta_ + QLatin1Char('/') + base + QStringLiteral(".copia");
            copiaLogica(base, archivo);
            return archivo;
        }
        const QString archivo = carpeta_ + QLatin1Char('/') + base + QStringLiteral(".dump");
        corre(QStringLiteral("pg_dump"),
              conexion() + QStringList{QStringLiteral("-Fc"), QStringLiteral("-f"), archivo, base});
        return archivo;
    }
    // The dump restored into a new database of that name.
    void restaura(const QString& archivo, const QString& base) const
    {
        // The name is the test's own, never input.
        ejecuta(QStringLiteral("create database %1 template template0 encoding 'UTF8' lc_collate 'C.UTF-8' "
                                "lc_ctype 'C.UTF-8'")
                     .arg(base));
        if (archivo.endsWith(QLatin1String(".copia")))
            restauraCopia(archivo, base);
        else
            corre(QStringLiteral("pg_restore"), conexion() + QStringList{QStringLiteral("-d"), base, archivo});
    }
    // The database under another name, its sessions ended first.
    void renombra(const QString& base, const QString& nuevoNombre) const
    {
        for (int i = 0;; ++i) {
            ejecuta(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                    "where datname = ? and pid <> pg_backend_pid()"),
                     {base});
            try {
                // Names of the test's own.
                ejecuta(QStringLiteral("alter database %1 rename to %2").arg(base, nuevoNombre));
                return;
            } catch (const DbError&) {
                // A session ended is still leaving.
                if (i == 100)
                    throw;
                QThread::msleep(50);
            }
        }
    }

    // What the server has written into its log so far.
    QString registro() const
    {
        QFile log(carpeta_ + QStringLiteral("/servidor.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

    // A statement on a database of this server; the first column of its first row.
    QVariant consulta(const QString& sql, const QVariantList& params = {},
                      const QString& base = QStringLiteral("postgres")) const
    {
        Conexion c(*this, base);
        return c->scalar(sql, params);
    }

    void ejecuta(const QString& sql, const QVariantList& params = {},
                 const QString& base = QStringLiteral("postgres")) const
    {
        Conexion c(*this, base);
        c->Execute(sql, params);
    }

private:
    ServidorPropio()
    {
        static std::atomic<int> serie{0};
        const int n = ++serie;
        QByteArray plantilla = QByteArrayLiteral("/tmp/vkpg-XXXXXX");
        if (!::mkdtemp(plantilla.data()))
            throw std::runtime_error("no temporary folder for a server");
        carpeta_ = QString::fromLocal8Bit(plantilla);
        lugar_ = carpeta_;
        // Ports only name the socket files of a folder of its own; distinct
        // all the same, as the server keys some of its resources on them.
        puerto_ = 40000 + int((quint64(::getpid()) * 16 + quint64(n)) % 20000);
        if (::geteuid() == 0) {
            if (const passwd* pw = ::getpwnam("postgres"))
                if (::chown(plantilla.constData(), pw->pw_uid, pw->pw_gid) != 0)
                    throw std::runtime_error("the server's folder cannot be given to postgres");
        }
        QFile::setPermissions(carpeta_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    }

    // A connection of its own, closed when it goes.
    class Conexion {
    public:
        Conexion(const ServidorPropio& s, const QString& base)
            : c_(QStringLiteral("ServidorPropio%1").arg(++serie()))
        {
            c_.setDataSource(s.fuente(base));
        }
        ~Conexion() { c_.Close(); }
        Connection* operator->() { return &c_; }

    private:
        static std::atomic<int>& serie()
        {
            static std::atomic<int> n{0};
            return n;
        }
        Connection c_;
    };

    static QString superusuario()
    {
        if (::geteuid() == 0)
            return QStringLiteral("postgres");
        const passwd* pw = ::getpwuid(::geteuid());
        return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }
    // The newest major installed by the distribution, whose client tools
    // the tests use.
    static QString mayorInstalada()
    {
        QStringList versiones = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versiones.begin(), versiones.end(),
                  [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
        if (versiones.isEmpty())
            throw std::runtime_error("no PostgreSQL installed under /usr/lib/postgresql");
        return versiones.last();
    }
    // The server's own programs from the major under test; the client tools
    // from the distribution.
    static QString programa(const QString& nombre)
    {
        const bool delServidor = nombre == QLatin1String("initdb") || nombre == QLatin1String("pg_ctl");
        const QString bajoPrueba = qEnvironmentVariable("VELKO_TEST_PG_BIN");
        if (delServidor && !bajoPrueba.isEmpty())
            return bajoPrueba + QLatin1Char('/') + nombre;
        return QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(mayorInstalada(), nombre);
    }
    // The server's version, as server_version_num gives it (150004 for 15.4).
    int version() const
    {
        if (version_ == 0)
            version_ = consulta(QStringLiteral("select current_setting('server_version_num')::int")).toInt();
        return version_;
    }
    // Whether the distribution's pg_basebackup and pg_dump serve this server:
    // they refuse a newer major than their own.
    bool clientesSirven() const { return version() / 10000 <= mayorInstalada().toInt(); }
    QString datos() const { return carpeta_ + QStringLiteral("/datos"); }
    // How the client programs reach it.
    QStringList conexion() const
    {
        return {QStringLiteral("-h"), lugar_, QStringLiteral("-p"), QString::number(puerto_), QStringLiteral("-U"),
                superusuario()};
    }
    void pgCtl(const QStringList& orden) const
    {
        corre(QStringLiteral("pg_ctl"), QStringList{QStringLiteral("-D"), datos(), QStringLiteral("-w")} + orden);
    }
    void corre(const QString& nombre, const QStringList& argumentos) const
    {
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const QString& v : entorno.keys())
            if (v.startsWith(QLatin1String("PG")))
                entorno.remove(v);
        p.setProcessEnvironment(entorno);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(QStringLiteral("/tmp"));
        if (::geteuid() == 0)
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programa(nombre)} +
                        argumentos);
        else
            p.start(programa(nombre), argumentos);
        const bool termino = p.waitForFinished(180000);
        if (termino && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return;
        QFile log(carpeta_ + QStringLiteral("/servidor.log"));
        const QString servidor = log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(2000)) : QString();
        throw std::runtime_error((nombre + QLatin1Char(' ') + argumentos.join(QLatin1Char(' ')) +
                                  QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()) +
                                  (servidor.isEmpty() ? QString() : QStringLiteral("\nserver log: ") + servidor))
                                     .toStdString());
    }
    std::unique_ptr<ServidorPropio> respaldo(bool enEspera) const
    {
        std::unique_ptr<ServidorPropio> r(new ServidorPropio);
        if (clientesSirven())
            corre(QStringLiteral("pg_basebackup"),
                  conexion() + QStringList{QStringLiteral("-D"), r->datos(), QStringLiteral("-X"), QStringLiteral("stream"),
                                           QStringLiteral("-c"), QStringLiteral("fast"), QStringLiteral("-N")});
        else
            copiaFisica(*r);
        if (enEspera)
            enEsperaDe(*r);
        return r;
    }
    // The backup in `r` made this server's standby: its signal, and the way
    // to this server, with nothing but where and who (pg_basebackup -R
    // writes its own libpq's options, which an older server's refuses).
    void enEsperaDe(const ServidorPropio& r) const
    {
        escribe(r.datos() + QStringLiteral("/standby.signal"), {});
        QFile conf(r.datos() + QStringLiteral("/postgresql.auto.conf"));
        // The place is a folder made by mkdtemp: no quote in it.
        if (!conf.open(QIODevice::Append) ||
            conf.write(QStringLiteral("primary_conninfo = 'host=%1 port=%2 user=%3'\n")
                           .arg(lugar_)
                           .arg(puerto_)
                           .arg(superusuario())
                           .toUtf8()) < 0)
            throw std::runtime_error("the standby's settings cannot be written");
        if (::geteuid() == 0)
            entregaAPostgres(r.datos() + QStringLiteral("/standby.signal"));
    }

    // A session of libpq's own on a database of this server, as its
    // superuser: what the program's connection does not do (a backup's
    // session, COPY). Closed when it goes.
    class Sesion {
    public:
        Sesion(const ServidorPropio& s, const QString& base)
        {
            const QByteArray host = s.lugar_.toLocal8Bit(), puerto = QByteArray::number(s.puerto_),
                             usuario = superusuario().toLocal8Bit(), nombre = base.toLocal8Bit();
            const char* claves[] = {"host", "port", "user", "dbname", nullptr};
            const char* valores[] = {host.constData(), puerto.constData(), usuario.constData(), nombre.constData(),
                                     nullptr};
            pg_ = PQconnectdbParams(claves, valores, 0);
            if (PQstatus(pg_) != CONNECTION_OK) {
                const std::string error = PQerrorMessage(pg_);
                PQfinish(pg_);
                throw std::runtime_error("no session on the server: " + error);
            }
        }
        ~Sesion() { PQfinish(pg_); }
        Sesion(const Sesion&) = delete;
        Sesion& operator=(const Sesion&) = delete;

        // The statement's rows, each column as text (a null as a null string).
        QList<QStringList> filas(const QString& sql, const QStringList& valores = {})
        {
            std::vector<QByteArray> textos;
            std::vector<const char*> punteros;
            for (const QString& v : valores) {
                textos.push_back(v.toUtf8());
                punteros.push_back(v.isNull() ? nullptr : textos.back().constData());
            }
            PGresult* r = PQexecParams(pg_, sql.toUtf8().constData(), int(punteros.size()), nullptr, punteros.data(),
                                       nullptr, nullptr, 0);
            const ExecStatusType estado = PQresultStatus(r);
            if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK) {
                const std::string error = PQresultErrorMessage(r);
                PQclear(r);
                throw std::runtime_error(sql.toStdString() + " failed: " + error);
            }
            QList<QStringList> filas;
            for (int i = 0; i < PQntuples(r); ++i) {
                QStringList fila;
                for (int j = 0; j < PQnfields(r); ++j)
                    fila << (PQgetisnull(r, i, j) ? QString() : QString::fromUtf8(PQgetvalue(r, i, j)));
                filas << fila;
            }
            PQclear(r);
            return filas;
        }
        // What a COPY ... TO STDOUT gives.
        QByteArray copiaDe(const QString& sql)
        {
            inicia(sql, PGRES_COPY_OUT);
            QByteArray datos;
            char* bloque = nullptr;
            int n;
            while ((n = PQgetCopyData(pg_, &bloque, 0)) > 0) {
                datos.append(bloque, n);
                PQfreemem(bloque);
            }
            termina(sql);
            return datos;
        }
        // A COPY ... FROM STDIN given the rows.
        void copiaA(const QString& sql, const QByteArray& datos)
        {
            inicia(sql, PGRES_COPY_IN);
            if (PQputCopyData(pg_, datos.constData(), int(datos.size())) != 1 || PQputCopyEnd(pg_, nullptr) != 1)
                throw std::runtime_error(sql.toStdString() + " failed: " + PQerrorMessage(pg_));
            termina(sql);
        }

    private:
        void inicia(const QString& sql, ExecStatusType esperado)
        {
            PGresult* r = PQexec(pg_, sql.toUtf8().constData());
            const bool bien = PQresultStatus(r) == esperado;
            const std::string error = PQresultErrorMessage(r);
            PQclear(r);
            if (!bien)
                throw std::runtime_error(sql.toStdString() + " failed: " + error);
        }
        void termina(const QString& sql)
        {
            std::string error;
            while (PGresult* r = PQgetResult(pg_)) {
                if (PQresultStatus(r) != PGRES_COMMAND_OK)
                    error = PQresultErrorMessage(r);
                PQclear(r);
            }
            if (!error.empty())
                throw std::runtime_error(sql.toStdString() + " failed: " + error);
        }
        PGconn* pg_ = nullptr;
    };

    // A physical backup into `r`'s data folder, as pg_basebackup takes it:
    // the data folder copied between the server's start and stop of a
    // backup, the label the stop gives, and the write-ahead log up to that
    // stop.
    void copiaFisica(const ServidorPropio& r) const
    {
        Sesion s(*this, QStringLiteral("postgres"));
        const bool desde15 = version() >= 150000;
        s.filas(desde15 ? QStringLiteral("select pg_backup_start($1, true)")
                        : QStringLiteral("select pg_start_backup($1, true, false)"),
                {QStringLiteral("copia")});
        copiaCarpeta(datos(), r.datos(), datos());
        // Last, as pg_basebackup takes it.
        copiaArchivo(datos() + QStringLiteral("/global/pg_control"), r.datos() + QStringLiteral("/global/pg_control"));
        const QList<QStringList> fin =
            s.filas(desde15 ? QStringLiteral("select labelfile, spcmapfile from pg_backup_stop(false)")
                            : QStringLiteral("select labelfile, spcmapfile from pg_stop_backup(false, false)"));
        escribe(r.datos() + QStringLiteral("/backup_label"), fin.at(0).at(0).toUtf8());
        if (!fin.at(0).at(1).isEmpty())
            escribe(r.datos() + QStringLiteral("/tablespace_map"), fin.at(0).at(1).toUtf8());
        // The log segments as they stand once the stop has written its record.
        const QDir wal(datos() + QStringLiteral("/pg_wal"));
        for (const QString& segmento : wal.entryList(QDir::Files))
            copiaArchivo(wal.filePath(segmento), r.datos() + QStringLiteral("/pg_wal/") + segmento);
        if (::geteuid() == 0)
            entregaAPostgres(r.datos());
    }
    // The data folder's files (from `raiz`) as a backup takes them: not the
    // running server's own (its process id, its options, the log, which is
    // copied after the stop, replication slots, temporary and shared-memory
    // files), whose folders stay, empty; nor pg_control, copied last.
    static void copiaCarpeta(const QString& origen, const QString& destino, const QString& raiz)
    {
        static const QStringList kVacias = {QStringLiteral("pg_wal"),       QStringLiteral("pg_replslot"),
                                            QStringLiteral("pg_dynshmem"),  QStringLiteral("pg_notify"),
                                            QStringLiteral("pg_serial"),    QStringLiteral("pg_snapshots"),
                                            QStringLiteral("pg_stat_tmp"),  QStringLiteral("pg_subtrans")};
        static const QStringList kFuera = {QStringLiteral("postmaster.pid"), QStringLiteral("postmaster.opts"),
                                           QStringLiteral("backup_label"),   QStringLiteral("tablespace_map"),
                                           QStringLiteral("standby.signal"), QStringLiteral("recovery.signal"),
                                           QStringLiteral("current_logfiles")};
        if (!QDir().mkdir(destino) || !QFile::setPermissions(destino, QFile::permissions(origen)))
            throw std::runtime_error("cannot make " + destino.toStdString());
        const bool enRaiz = origen == raiz;
        const QDir carpeta(origen);
        for (const QFileInfo& e : carpeta.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString nombre = e.fileName();
            const QString a = destino + QLatin1Char('/') + nombre;
            if ((enRaiz && kFuera.contains(nombre)) || nombre == QLatin1String("pg_internal.init") ||
                nombre.startsWith(QLatin1String("pgsql_tmp")) || e.filePath() == raiz + QStringLiteral("/global/pg_control"))
                continue;
            if (e.isDir()) {
                if (enRaiz && kVacias.contains(nombre)) {
                    if (!QDir().mkdir(a) || !QFile::setPermissions(a, e.permissions()))
                        throw std::runtime_error("cannot make " + a.toStdString());
                    if (nombre == QLatin1String("pg_wal") && !QDir().mkdir(a + QStringLiteral("/archive_status")))
                        throw std::runtime_error("cannot make " + a.toStdString() + "/archive_status");
                } else {
                    copiaCarpeta(e.filePath(), a, raiz);
                }
            } else {
                copiaArchivo(e.filePath(), a);
            }
        }
    }
    // A file of the running server, with its permissions; one it removed
    // meanwhile is not copied.
    static void copiaArchivo(const QString& origen, const QString& destino)
    {
        std::error_code error;
        std::filesystem::copy_file(QFile::encodeName(origen).toStdString(), QFile::encodeName(destino).toStdString(),
                                   error);
        if (error && QFileInfo::exists(origen))
            throw std::runtime_error("cannot copy " + origen.toStdString() + ": " + error.message());
    }
    static void escribe(const QString& ruta, const QByteArray& contenido)
    {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size())
            throw std::runtime_error("cannot write " + ruta.toStdString());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // What was made here as root, given to the user postgres who runs the server.
    static void entregaAPostgres(const QString& ruta)
    {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw)
            throw std::runtime_error("no user postgres");
        const uid_t uid = pw->pw_uid;
        const gid_t gid = pw->pw_gid;
        if (::lchown(QFile::encodeName(ruta).constData(), uid, gid) != 0)
            throw std::runtime_error("cannot give " + ruta.toStdString() + " to postgres");
        if (QFileInfo(ruta).isDir() && !QFileInfo(ruta).isSymLink())
            for (const QFileInfo& e : QDir(ruta).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot))
                entregaAPostgres(e.filePath());
    }

    // One step of a dump made without pg_dump: a statement and its values,
    // or a COPY ... FROM STDIN and its rows.
    struct Paso {
        QString sql;
        QStringList valores;
        bool copia = false;
        QByteArray filas;
    };
    // The database's tables as one snapshot sees them, kept in `archivo` as
    // the statements that make them again, in pg_restore's order: the
    // tables, their rows, their identity counters, then their keys, checks,
    // references and indexes. What it would not carry (other schemas,
    // views, functions, triggers, types, other owners, rights...) stops it:
    // the copy never passes for the database unless it is the whole of it.
    void copiaLogica(const QString& base, const QString& archivo) const
    {
        Sesion s(*this, base);
        s.filas(QStringLiteral("begin isolation level repeatable read, read only"));
        const QList<QStringList> ajenos = s.filas(QStringLiteral(
            "select 'schema ' || nspname from pg_namespace "
            " where nspname not in ('public', 'information_schema') and nspname !~ '^pg_' "
            "union all select 'extension ' || extname from pg_extension where extname <> 'plpgsql' "
            "union all select 'relation ' || relname || ' of kind ' || relkind::text from pg_class "
            " where relnamespace = 'public'::regnamespace and relkind not in ('r', 'i', 'S') "
            "union all select 'sequence ' || c.relname from pg_class c "
            " where c.relnamespace = 'public'::regnamespace and c.relkind = 'S' and not exists (select 1 from pg_depend d "
            "   where d.classid = 'pg_class'::regclass and d.objid = c.oid and d.deptype = 'i') "
            "union all select 'owner or rights of ' || relname from pg_class where relnamespace = 'public'::regnamespace "
            " and (relowner <> (select oid from pg_roles where rolname = current_user) or relacl is not null "
            "      or relrowsecurity) "
            "union all select 'generated column ' || attname from pg_attribute a join pg_class c on c.oid = a.attrelid "
            " where c.relnamespace = 'public'::regnamespace and a.attgenerated <> '' "
            "union all select 'inheritance of ' || inhrelid::regclass::text from pg_inherits "
            "union all select 'function ' || proname from pg_proc where pronamespace = 'public'::regnamespace "
            "union all select 'type ' || typname from pg_type "
            " where typnamespace = 'public'::regnamespace and typtype not in ('b', 'c') "
            "union all select 'trigger ' || tgname from pg_trigger where not tgisinternal "
            "union all select 'event trigger ' || evtname from pg_event_trigger"));
        if (!ajenos.isEmpty()) {
            QStringList que;
            for (const QStringList& f : ajenos)
                que << f.at(0);
            throw std::runtime_error("a copy without pg_dump would leave out: " + que.join(QStringLiteral(", ")).toStdString());
        }

        QList<Paso> pasos;
        const QString deLasTablas = QStringLiteral("c.relnamespace = 'public'::regnamespace and c.relkind = 'r'");
        const QList<QStringList> tablas = s.filas(
            QStringLiteral(
                "select format('%I', c.relname), format('create table %I (%s)', c.relname, string_agg(format('%I %s%s%s%s%s%s', "
                "  a.attname, format_type(a.atttypid, a.atttypmod), "
                "  case when a.attcollation <> t.typcollation then ' collate ' || a.attcollation::regcollation::text "
                "    else '' end, "
                "  case a.attidentity when 'a' then ' generated always as identity' "
                "    when 'd' then ' generated by default as identity' else '' end, "
                "  case when a.attidentity <> '' then format(' (start %s increment %s minvalue %s maxvalue %s cache %s%s)', "
                "    q.seqstart, q.seqincrement, q.seqmin, q.seqmax, q.seqcache, "
                "    case when q.seqcycle then ' cycle' else '' end) else '' end, "
                "  case when a.attnotnull then ' not null' else '' end, "
                "  coalesce(' default ' || pg_get_expr(ad.adbin, ad.adrelid), '')), ', ' order by a.attnum)) "
                "from pg_class c "
                "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
                "join pg_type t on t.oid = a.atttypid "
                "left join pg_attrdef ad on ad.adrelid = c.oid and ad.adnum = a.attnum "
                "left join (pg_depend d join pg_sequence q on q.seqrelid = d.objid) on d.classid = 'pg_class'::regclass "
                "  and d.refclassid = 'pg_class'::regclass and d.refobjid = c.oid and d.refobjsubid = a.attnum "
                "  and d.deptype = 'i' "
                "where %1 group by c.oid, c.relname order by c.relname")
                .arg(deLasTablas));
        for (const QStringList& t : tablas)
            pasos.append({t.at(1), {}, false, {}});
        for (const QStringList& t : tablas) {
            // Names as the server's catalogue quotes them.
            pasos.append({QStringLiteral("copy %1 from stdin").arg(t.at(0)), {}, true,
                          s.copiaDe(QStringLiteral("copy %1 to stdout").arg(t.at(0)))});
        }
        // An identity counter never used stays as made.
        for (const QStringList& c : s.filas(QStringLiteral(
                 "select * from (select format('%I', c.relname) as tabla, a.attname, "
                 "  pg_sequence_last_value(pg_get_serial_sequence(format('%I', c.relname), a.attname)::regclass) as ultimo "
                 "  from pg_class c join pg_attribute a on a.attrelid = c.oid "
                 "  where %1 and a.attidentity <> '' and not a.attisdropped) x where ultimo is not null")
                                                .arg(deLasTablas)))
            pasos.append({QStringLiteral("select setval(pg_get_serial_sequence($1, $2), $3::bigint)"), c, false, {}});
        for (const QStringList& r : s.filas(QStringLiteral(
                 "select format('alter table %I add constraint %I %s', c.relname, k.conname, pg_get_constraintdef(k.oid)) "
                 "from pg_constraint k join pg_class c on c.oid = k.conrelid "
                 "where %1 and k.contype in ('p', 'u', 'x', 'c', 'f') "
                 "order by k.contype = 'f', c.relname, k.conname")
                                                .arg(deLasTablas)))
            pasos.append({r.at(0), {}, false, {}});
        for (const QStringList& r : s.filas(QStringLiteral(
                 "select pg_get_indexdef(i.indexrelid) from pg_index i join pg_class c on c.oid = i.indrelid "
                 "where %1 and not exists (select 1 from pg_constraint k where k.conindid = i.indexrelid "
                 "  and k.conrelid = i.indrelid and k.contype in ('p', 'u', 'x')) order by 1")
                                                .arg(deLasTablas)))
            pasos.append({r.at(0), {}, false, {}});
        s.filas(QStringLiteral("commit"));

        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + archivo.toStdString());
        QDataStream out(&f);
        out << qint32(pasos.size());
        for (const Paso& p : pasos)
            out << p.sql << p.valores << p.copia << p.filas;
    }
    // Such a copy made again in the (new, empty) database, whole or not at all.
    void restauraCopia(const QString& archivo, const QString& base) const
    {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + archivo.toStdString());
        QDataStream in(&f);
        qint32 n = 0;
        in >> n;
        Sesion s(*this, base);
        s.filas(QStringLiteral("begin"));
        for (qint32 i = 0; i < n; ++i) {
            Paso p;
            in >> p.sql >> p.valores >> p.copia >> p.filas;
            if (in.status() != QDataStream::Ok)
                throw std::runtime_error(archivo.toStdString() + " is cut short");
            if (p.copia)
                s.copiaA(p.sql, p.filas);
            else
                s.filas(p.sql, p.valores);
        }
        s.filas(QStringLiteral("commit"));
    }

    QString carpeta_;   // data, log, dumps, and its own sockets
    QString lugar_;     // the socket folder its clients find it at
    int puerto_ = 0;
    bool arrancado_ = false;
    mutable int version_ = 0;
};
