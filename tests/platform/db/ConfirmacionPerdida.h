#pragma once
// A real PostgreSQL server reached through a relay that can lose the answer
// to a COMMIT: armed, the next COMMIT a client sends either reaches the
// server, which commits and answers, and the relay then cuts the client off
// before the answer gets to it; or is dropped with the connection before it
// reaches the server, which then rolls the transaction back. Either way the
// client sees its connection break while it waits for the COMMIT's answer
// and cannot know which of the two happened. Every other message, and every
// connection after the cut, goes through untouched.
//
// Or the server shuts down just after the COMMIT, as a fast shutdown meets a
// save: the COMMIT is committed and answered, then every session is ended
// as the server ends them ("terminating connection due to administrator
// command"), and every new connection is turned away as a server shutting
// down turns it away, until the server is back (reanuda).
//
// Or the client is cut off as soon as its COMMIT has gone on to the server,
// and the server's side of the connection stays open until the relay ends:
// the server never hears that the client is gone, as when a network drops a
// client without a word, and a COMMIT that takes long (one held by the
// test) is still running on the server when the client asks again. Or the
// same with the COMMIT lost on the way (Callada): the session sits on the
// server idle inside the save, until the server ends it.
//
// And the connections made from some moment on can be sent to another
// server (apunta): a server restored, or a standby, in the first one's place.
#include "ServidorCaido.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// What the next press says when the earlier save was found not stored and
// is stored now, from what it says when that save was found stored: "La
// cuenta quedó grabada." gives "La cuenta no había quedado grabada; quedó
// grabada ahora." (and the plural: "no habían quedado", "quedaron").
inline QString ahoraSi(const QString& quedo)
{
    const bool plural = quedo.contains(QStringLiteral(" quedaron "));
    const QString verbo = plural ? QStringLiteral(" quedaron ") : QStringLiteral(" quedó ");
    const qsizetype en = quedo.indexOf(verbo);
    const QString registro = quedo.left(en);
    QString participio = quedo.mid(en + verbo.size());
    participio.chop(1);   // the period
    return registro + (plural ? QStringLiteral(" no habían quedado ") : QStringLiteral(" no había quedado ")) +
           participio + QLatin1Char(';') + verbo + participio + QStringLiteral(" ahora.");
}

// Holds the next COMMIT of a new entry on the server for a minute (a check
// deferred to the commit that sleeps, once): its session is then still
// committing when the test looks. Made through `admin`, on the book it is
// connected to.
inline void retieneElProximoCommit(Connection& admin)
{
    admin.ExecuteAction(QStringLiteral("create sequence retenciones"));
    admin.ExecuteAction(QStringLiteral(
        "create function retiene_al_confirmar() returns trigger language plpgsql as $$ begin "
        "if nextval('retenciones') = 1 then perform pg_sleep(60); end if; return null; end $$"));
    admin.ExecuteAction(QStringLiteral("create constraint trigger retiene_al_confirmar after insert on Partida "
                                       "deferrable initially deferred for each row "
                                       "execute function retiene_al_confirmar()"));
}

// How many sessions on `admin`'s database sit in such a held COMMIT (this
// test's database only: other tests run beside it on the server).
inline int commitsRetenidos(Connection& admin)
{
    return admin
        .scalar(QStringLiteral("select count(*) from pg_stat_activity where wait_event = 'PgSleep' "
                               "and datname = current_database()"))
        .toInt();
}
// The same once there are `cuantos` of them, waited for half a minute at
// most (a held commit sleeps a minute).
inline int esperaCommitsRetenidos(Connection& admin, int cuantos)
{
    int hay = commitsRetenidos(admin);
    for (int i = 0; i < 600 && hay != cuantos; ++i) {
        QThread::msleep(50);
        hay = commitsRetenidos(admin);
    }
    return hay;
}

class ServidorQuePierdeLaConfirmacion {
public:
    enum class Corte { TrasGrabar, AntesDeLlegar, AlCerrarse, EnCurso, Callada };
    static constexpr Corte kCortes[] = {Corte::TrasGrabar, Corte::AntesDeLlegar, Corte::AlCerrarse};
    // What became of the change, for a test's trace.
    static const char* que(Corte corte)
    {
        switch (corte) {
        case Corte::TrasGrabar: return ", stored before the answer was lost";
        case Corte::AntesDeLlegar: return ", never stored";
        case Corte::AlCerrarse: return ", stored as the server shut down";
        case Corte::EnCurso: return ", still committing when asked again";
        case Corte::Callada: return ", its session idle inside the save when asked again";
        }
        return "";
    }

    explicit ServidorQuePierdeLaConfirmacion(const DataSource& servidor) : servidor_(servidor), destino_(servidor)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int uno = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        puerto_ = ntohs(a.sin_port);
        hilo_ = std::thread([this] { atiende(); });
    }
    // The connection goes to its server through the relay while the relay
    // lives, and straight to it again afterwards.
    explicit ServidorQuePierdeLaConfirmacion(Connection& conexion)
        : ServidorQuePierdeLaConfirmacion(conexion.dataSource())
    {
        conexion_ = &conexion;
        conexion.setDataSource(fuente());
    }
    ~ServidorQuePierdeLaConfirmacion()
    {
        if (conexion_)
            conexion_->setDataSource(servidor_);
        fin_ = true;
        hilo_.join();
        for (const auto& [cliente, servidor] : pares_) {
            ::close(cliente);
            ::close(servidor);
        }
        for (const int servidor : retenidos_)
            ::close(servidor);
        ::close(fd_);
    }
    ServidorQuePierdeLaConfirmacion(const ServidorQuePierdeLaConfirmacion&) = delete;
    ServidorQuePierdeLaConfirmacion& operator=(const ServidorQuePierdeLaConfirmacion&) = delete;

    // The same server, database and user, through the relay.
    DataSource fuente() const
    {
        DataSource ds = servidor_;
        ds.host = QStringLiteral("127.0.0.1");
        ds.port = puerto_;
        return ds;
    }
    // The next COMMIT is lost so.
    void arma(Corte corte)
    {
        corte_ = corte;
        armado_ = true;
    }
    // COMMITs lost so far.
    int cortes() const { return cortes_; }
    // The server that shut down takes connections again.
    void reanuda() { cerrado_ = false; }
    // The connections made from now on go to that server (its address; the
    // database and user are the client's); those already made stay where
    // they are.
    void apunta(const DataSource& otro)
    {
        const std::lock_guard<std::mutex> cierre(destinoMutex_);
        destino_ = otro;
    }

private:
    int conecta() const
    {
        DataSource destino;
        {
            const std::lock_guard<std::mutex> cierre(destinoMutex_);
            destino = destino_;
        }
        if (destino.host.startsWith(QLatin1Char('/'))) {
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const QByteArray ruta = (destino.host + QStringLiteral("/.s.PGSQL.%1").arg(destino.port)).toLocal8Bit();
            ::strncpy(a.sun_path, ruta.constData(), sizeof a.sun_path - 1);
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(s);
                return -1;
            }
            return s;
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(destino.port));
        ::inet_pton(AF_INET, destino.host.isEmpty() ? "127.0.0.1" : destino.host.toLatin1().constData(), &a.sin_addr);
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    // Whether the bytes hold the statement text COMMIT, as a simple query
    // or a statement to parse carries it.
    static bool llevaCommit(const char* b, ssize_t n)
    {
        static const char kCommit[] = "COMMIT";
        const QByteArray datos(b, int(n));
        return datos.contains(QByteArray(kCommit, int(sizeof kCommit)));
    }
    // Sends the COMMIT on to the server and waits (five seconds at most)
    // until the server has answered it, up to its ReadyForQuery; the answer.
    static QByteArray entregaYEspera(int servidor, const char* b, ssize_t n)
    {
        QByteArray respuesta;
        if (::send(servidor, b, size_t(n), MSG_NOSIGNAL) != n)
            return respuesta;
        const auto completa = [&respuesta] {
            return respuesta.contains(QByteArray("COMMIT", 7)) && respuesta.size() >= 6 &&
                   respuesta.at(respuesta.size() - 6) == 'Z';
        };
        for (int i = 0; i < 250 && !completa(); ++i) {
            pollfd p{servidor, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char r[65536];
            const ssize_t m = ::recv(servidor, r, sizeof r, 0);
            if (m <= 0)
                break;
            respuesta.append(r, int(m));
        }
        return respuesta;
    }
    // The end of every session at a shutdown.
    static void terminaSesion(int cliente)
    {
        enviaError(cliente, {"SFATAL", "VFATAL", "C57P01", "Mterminating connection due to administrator command"});
    }
    void atiende()
    {
        while (!fin_) {
            std::vector<pollfd> fds{{fd_, POLLIN, 0}};
            for (const auto& [cliente, servidor] : pares_) {
                fds.push_back({cliente, POLLIN, 0});
                fds.push_back({servidor, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            std::vector<std::pair<int, int>> siguen;
            for (size_t i = 0; i < pares_.size(); ++i) {
                const auto [cliente, servidor] = pares_[i];
                bool abierto = true;
                const size_t jc = 1 + 2 * i, js = jc + 1;
                if (fds[jc].revents & (POLLIN | POLLHUP | POLLERR)) {
                    char b[65536];
                    const ssize_t n = ::recv(cliente, b, sizeof b, 0);
                    if (n <= 0) {
                        abierto = false;
                    } else if (armado_ && llevaCommit(b, n)) {
                        armado_ = false;
                        // Counted before the client can go on.
                        ++cortes_;
                        if (corte_ == Corte::AlCerrarse) {
                            const QByteArray respuesta = entregaYEspera(servidor, b, n);
                            cerrado_ = true;
                            ::send(cliente, respuesta.constData(), size_t(respuesta.size()), MSG_NOSIGNAL);
                            terminaSesion(cliente);
                        } else if (corte_ == Corte::TrasGrabar) {
                            entregaYEspera(servidor, b, n);
                        } else if (corte_ == Corte::EnCurso || corte_ == Corte::Callada) {
                            if (corte_ == Corte::EnCurso)
                                ::send(servidor, b, size_t(n), MSG_NOSIGNAL);
                            ::close(cliente);
                            retenidos_.push_back(servidor);
                            continue;
                        }
                        abierto = false;
                    } else if (::send(servidor, b, size_t(n), MSG_NOSIGNAL) != n) {
                        abierto = false;
                    }
                }
                if (abierto && (fds[js].revents & (POLLIN | POLLHUP | POLLERR))) {
                    char b[65536];
                    const ssize_t n = ::recv(servidor, b, sizeof b, 0);
                    if (n <= 0 || ::send(cliente, b, size_t(n), MSG_NOSIGNAL) != n)
                        abierto = false;
                }
                if (abierto) {
                    siguen.push_back(pares_[i]);
                } else {
                    ::close(cliente);
                    ::close(servidor);
                }
            }
            // Shut down: every session the server still had ends.
            if (cerrado_) {
                for (const auto& [cliente, servidor] : siguen) {
                    terminaSesion(cliente);
                    ::close(cliente);
                    ::close(servidor);
                }
                siguen.clear();
            }
            // A connection accepted now is polled from the next round on;
            // while the server is down it is turned away.
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(fd_, nullptr, nullptr);
                if (c >= 0 && cerrado_) {
                    if (leeArranque(c))
                        enviaError(c, {"SFATAL", "VFATAL", "C57P03", "Mthe database system is shutting down"});
                    ::close(c);
                } else {
                    const int s = c >= 0 ? conecta() : -1;
                    if (s >= 0)
                        siguen.push_back({c, s});
                    else if (c >= 0)
                        ::close(c);
                }
            }
            pares_ = std::move(siguen);
        }
    }

    DataSource servidor_;
    DataSource destino_;   // where new connections go (apunta)
    mutable std::mutex destinoMutex_;
    Connection* conexion_ = nullptr;
    int fd_ = -1;
    int puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::atomic<bool> armado_{false};
    std::atomic<Corte> corte_{Corte::TrasGrabar};
    std::atomic<int> cortes_{0};
    std::atomic<bool> cerrado_{false};   // shut down after a COMMIT (AlCerrarse)
    std::vector<std::pair<int, int>> pares_;   // client and server side of each relayed connection
    std::vector<int> retenidos_;               // server sides of the clients cut off at their COMMIT (EnCurso, Callada)
    std::thread hilo_;
};
