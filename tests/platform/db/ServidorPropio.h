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
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"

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
#include <memory>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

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

    // A dump of the database (pg_dump, custom format); the file's path.
    QString vuelca(const QString& base) const
    {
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
    // The newest server's programs.
    static QString programa(const QString& nombre)
    {
        QStringList versiones = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versiones.begin(), versiones.end(),
                  [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
        if (versiones.isEmpty())
            throw std::runtime_error("no PostgreSQL server installed under /usr/lib/postgresql");
        return QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(versiones.last(), nombre);
    }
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
        QStringList orden = conexion() + QStringList{QStringLiteral("-D"), r->datos(), QStringLiteral("-X"),
                                                     QStringLiteral("stream"), QStringLiteral("-c"),
                                                     QStringLiteral("fast"), QStringLiteral("-N")};
        if (enEspera)
            orden << QStringLiteral("-R");
        corre(QStringLiteral("pg_basebackup"), orden);
        return r;
    }

    QString carpeta_;   // data, log, dumps, and its own sockets
    QString lugar_;     // the socket folder its clients find it at
    int puerto_ = 0;
    bool arrancado_ = false;
};
