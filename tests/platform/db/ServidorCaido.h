#pragma once
// PostgreSQL servers that take no connection, as the program meets them:
// one shutting down (it answers every connection's start-up with the error a
// server in that state sends, SQLSTATE 57P03, "the database system is
// shutting down") or starting up ("the database system is starting up"),
// and one that is not running (nothing listens on its port). Its words can
// be those of a server set to Spanish, which only the code tells. One
// starting up can finish starting after a number of connections: from then
// on it takes every connection (and answers no statement). And a server
// that goes out of reach while the program works with it.
#include "platform/db/DataSource.h"

#include <QString>

#include <arpa/inet.h>
#include <QByteArray>
#include <atomic>
#include <chrono>
#include <mutex>
#include <initializer_list>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <vector>
#include <thread>
#include <tuple>
#include <unistd.h>

// A socket listening on a free port of this machine, with room for
// `pendientes` connections not yet taken.
inline int escuchaEnLocal(int pendientes, int* puerto)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int uno = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, pendientes);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    *puerto = ntohs(a.sin_port);
    return fd;
}

// What a server sends a client over the wire protocol, for the stand-ins
// below. Reads exactly n bytes (five seconds at the most for each part).
inline bool leeDelCliente(int c, char* destino, size_t n)
{
    for (size_t hay = 0; hay < n;) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t r = ::recv(c, destino + hay, n - hay, 0);
        if (r <= 0)
            return false;
        hay += size_t(r);
    }
    return true;
}

// An ErrorResponse with these fields ("SFATAL", "C57P03", "M...").
inline void enviaError(int c, std::initializer_list<const char*> campos)
{
    std::string cuerpo;
    for (const char* campo : campos) {
        cuerpo += campo;
        cuerpo += '\0';
    }
    cuerpo += '\0';
    const uint32_t l = uint32_t(cuerpo.size() + 4);
    std::string mensaje = "E";
    for (int s : {24, 16, 8, 0})
        mensaje += char((l >> s) & 0xff);
    mensaje += cuerpo;
    ::send(c, mensaje.data(), mensaje.size(), MSG_NOSIGNAL);
}

// Reads a new connection's start-up message, turning down the encryption
// asked for first (SSL, GSSAPI). False when none came.
inline bool leeArranque(int c)
{
    const auto entero = [](const unsigned char* b) {
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    };
    for (;;) {
        unsigned char cabeza[8];
        if (!leeDelCliente(c, reinterpret_cast<char*>(cabeza), 8))
            return false;
        const uint32_t largo = entero(cabeza), codigo = entero(cabeza + 4);
        if (largo < 8 || largo > 10000)
            return false;
        std::string resto(largo - 8, '\0');
        if (!resto.empty() && !leeDelCliente(c, resto.data(), resto.size()))
            return false;
        if (codigo != 80877103 && codigo != 80877104)
            return true;
        ::send(c, "N", 1, MSG_NOSIGNAL);
    }
}

class ServidorCerrando {
public:
    enum class Fase { Cerrandose, Iniciandose };
    // `rechazosAntesDeIniciar`: connections turned away before it is up
    // (never, when negative).
    explicit ServidorCerrando(Fase fase = Fase::Cerrandose, int rechazosAntesDeIniciar = -1, bool enCastellano = false)
        : fase_(fase), rechazosAntesDeIniciar_(rechazosAntesDeIniciar), enCastellano_(enCastellano)
    {
        fd_ = escuchaEnLocal(16, &puerto_);
        hilo_ = std::thread([this] { atiende(); });
    }
    ~ServidorCerrando()
    {
        fin_ = true;
        hilo_.join();
        ::close(fd_);
    }
    ServidorCerrando(const ServidorCerrando&) = delete;
    ServidorCerrando& operator=(const ServidorCerrando&) = delete;

    QString url() const { return QStringLiteral("postgresql://velko@127.0.0.1:%1/contabilidad").arg(puerto_); }
    // Connections it has turned away.
    int rechazadas() const { return rechazadas_; }

private:
    void atiende()
    {
        while (!fin_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            responde(c);
            ::close(c);
        }
    }
    void responde(int c)
    {
        if (!leeArranque(c))
            return;
        if (rechazosAntesDeIniciar_ >= 0 && rechazadas_ >= rechazosAntesDeIniciar_) {
            // Up: AuthenticationOk and ReadyForQuery; then it waits for the
            // client to leave.
            ::send(c, "R\0\0\0\x08\0\0\0\0Z\0\0\0\x05I", 15, MSG_NOSIGNAL);
            char fin[5];
            leeDelCliente(c, fin, 5);
            return;
        }
        const char* palabras = fase_ == Fase::Cerrandose
                                   ? (enCastellano_ ? "Mel sistema de base de datos está apagándose"
                                                    : "Mthe database system is shutting down")
                                   : (enCastellano_ ? "Mel sistema de base de datos está iniciándose"
                                                    : "Mthe database system is starting up");
        // Counted before the client can read the refusal.
        ++rechazadas_;
        enviaError(c, {"SFATAL", "VFATAL", "C57P03", palabras});
    }

    Fase fase_;
    int rechazosAntesDeIniciar_;
    bool enCastellano_;
    int fd_ = -1;
    int puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::atomic<int> rechazadas_{0};
    std::thread hilo_;
};

// The address of a server that is not running: a local port nothing listens on.
inline QString servidorDetenido()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return QStringLiteral("postgresql://velko@127.0.0.1:%1/contabilidad").arg(ntohs(a.sin_port));
}

// A real server reached through a relay that can lose sight of it: until
// aisla() every connection made to the relay's address goes through to the
// server; from then on the connections already open go on as before, and a
// new one (a cancel request, a second connection) gets no answer at all, as
// from a host the network no longer reaches: its opening waits for the
// system's connect time-out. After calla() the connections already open go
// silent too: nothing more passes either way, and neither end hears of it.
class ServidorQueSeAleja {
public:
    explicit ServidorQueSeAleja(const DataSource& servidor) : servidor_(servidor)
    {
        // No room for a connection not yet taken: once one waits, the
        // system answers no other.
        fd_ = escuchaEnLocal(0, &puerto_);
        hilo_ = std::thread([this] { atiende(); });
    }
    ~ServidorQueSeAleja()
    {
        fin_ = true;
        hilo_.join();
        for (const auto& [cliente, servidor] : pares_) {
            ::close(cliente);
            ::close(servidor);
        }
        if (tapon_ >= 0)
            ::close(tapon_);
        ::close(fd_);
    }
    ServidorQueSeAleja(const ServidorQueSeAleja&) = delete;
    ServidorQueSeAleja& operator=(const ServidorQueSeAleja&) = delete;

    // The same server, database and user, through the relay.
    DataSource fuente() const
    {
        DataSource ds = servidor_;
        ds.host = QStringLiteral("127.0.0.1");
        ds.port = puerto_;
        return ds;
    }
    // What the clients send through the relay from now on has the bytes
    // `de` changed into `a` (as long), as a server reached so receives them.
    void cambia(const QByteArray& de, const QByteArray& a)
    {
        const std::lock_guard<std::mutex> cierre(cambioMutex_);
        de_ = de;
        a_ = a;
    }
    void calla()
    {
        if (callado_.exchange(true))
            return;
        aisla();
    }
    void aisla()
    {
        aislado_ = true;
        // The connection the relay no longer takes fills the system's
        // queue; every later one is left without an answer.
        tapon_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(puerto_));
        ::connect(tapon_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

private:
    int conecta() const
    {
        if (servidor_.host.startsWith(QLatin1Char('/'))) {
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const QByteArray ruta = (servidor_.host + QStringLiteral("/.s.PGSQL.%1").arg(servidor_.port)).toLocal8Bit();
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
        a.sin_port = htons(uint16_t(servidor_.port));
        ::inet_pton(AF_INET, servidor_.host.isEmpty() ? "127.0.0.1" : servidor_.host.toLatin1().constData(), &a.sin_addr);
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    void atiende()
    {
        while (!fin_) {
            if (callado_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            std::vector<pollfd> fds;
            if (!aislado_)
                fds.push_back({fd_, POLLIN, 0});
            const size_t primero = fds.size();
            for (const auto& [cliente, servidor] : pares_) {
                fds.push_back({cliente, POLLIN, 0});
                fds.push_back({servidor, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            // A connection accepted now has no entry in this round's poll.
            const size_t sondeados = pares_.size();
            if (primero == 1 && (fds[0].revents & POLLIN) && !aislado_) {
                const int c = ::accept(fd_, nullptr, nullptr);
                const int s = c >= 0 ? conecta() : -1;
                if (s >= 0)
                    pares_.push_back({c, s});
                else if (c >= 0)
                    ::close(c);
            }
            std::vector<std::pair<int, int>> siguen;
            for (size_t i = 0; i < pares_.size(); ++i) {
                const auto [cliente, servidor] = pares_[i];
                if (i >= sondeados) {
                    siguen.push_back(pares_[i]);
                    continue;
                }
                bool abierto = true;
                for (const auto& [desde, hacia, j] : {std::tuple{cliente, servidor, primero + 2 * i},
                                                       std::tuple{servidor, cliente, primero + 2 * i + 1}}) {
                    if (!abierto || !(fds[j].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    char b[65536];
                    const ssize_t n = ::recv(desde, b, sizeof b, 0);
                    if (n > 0 && desde == cliente) {
                        const std::lock_guard<std::mutex> cierre(cambioMutex_);
                        if (!de_.isEmpty() && de_.size() == a_.size()) {
                            QByteArray datos(b, int(n));
                            datos.replace(de_, a_);
                            std::memcpy(b, datos.constData(), size_t(n));
                        }
                    }
                    if (n <= 0 || ::send(hacia, b, size_t(n), MSG_NOSIGNAL) != n)
                        abierto = false;
                }
                if (abierto) {
                    siguen.push_back(pares_[i]);
                } else {
                    ::close(cliente);
                    ::close(servidor);
                }
            }
            pares_ = std::move(siguen);
        }
    }

    DataSource servidor_;
    int fd_ = -1;
    int puerto_ = 0;
    int tapon_ = -1;
    std::mutex cambioMutex_;
    QByteArray de_, a_;
    std::atomic<bool> fin_{false};
    std::atomic<bool> aislado_{false};
    std::atomic<bool> callado_{false};
    std::vector<std::pair<int, int>> pares_;   // client and server side of each relayed connection
    std::thread hilo_;
};
