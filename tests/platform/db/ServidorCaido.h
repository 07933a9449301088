#pragma once
// PostgreSQL servers that take no connection, as the program meets them:
// one shutting down (it answers every connection's start-up with the error a
// server in that state sends, SQLSTATE 57P03, "the database system is
// shutting down"), and one that is not running (nothing listens on its port).
#include <QString>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class ServidorCerrando {
public:
    ServidorCerrando()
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
    static bool lee(int c, char* destino, size_t n)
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
    static uint32_t entero(const unsigned char* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }
    void responde(int c)
    {
        for (;;) {
            unsigned char cabeza[8];
            if (!lee(c, reinterpret_cast<char*>(cabeza), 8))
                return;
            const uint32_t largo = entero(cabeza), codigo = entero(cabeza + 4);
            if (largo < 8 || largo > 10000)
                return;
            std::string resto(largo - 8, '\0');
            if (!resto.empty() && !lee(c, resto.data(), resto.size()))
                return;
            // Encryption asked for first (SSL, GSSAPI): not offered.
            if (codigo == 80877103 || codigo == 80877104) {
                ::send(c, "N", 1, MSG_NOSIGNAL);
                continue;
            }
            std::string campos;
            for (const char* campo : {"SFATAL", "VFATAL", "C57P03", "Mthe database system is shutting down"}) {
                campos += campo;
                campos += '\0';
            }
            campos += '\0';
            const uint32_t l = uint32_t(campos.size() + 4);
            std::string mensaje = "E";
            for (int s : {24, 16, 8, 0})
                mensaje += char((l >> s) & 0xff);
            mensaje += campos;
            ::send(c, mensaje.data(), mensaje.size(), MSG_NOSIGNAL);
            ++rechazadas_;
            return;
        }
    }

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
