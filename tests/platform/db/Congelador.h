#pragma once
// A server's backends stopped and let go again (SIGSTOP, SIGCONT), as a
// machine loaded past its means stops a server's processes: the sessions
// stay, and their statements wait, answered as soon as the processes run
// again. The server runs on this machine under its own user; the tests run
// as root, so they may stop it. And a window that waits with its work, to
// see what it is told of the waits.
#include "platform/db/EsperaSinPlazo.h"

#include <QList>
#include <QThread>

#include <algorithm>
#include <functional>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <sys/types.h>
#include <thread>

// What a window shows of the waits: the longest, and how often one ended;
// `alEsperar` answers for the user.
struct VentanaDePrueba : VentanaDeEspera {
    std::function<bool(qint64)> alEsperar;
    qint64 mayor = 0;
    int atendidas = 0;
    bool esperando(qint64 ms) override
    {
        mayor = std::max(mayor, ms);
        return !alEsperar || alEsperar(ms);
    }
    void atendida() override { ++atendidas; }
};

class Congelador {
public:
    // Stops `pids` for `paradoMs`, at once or `retrasoMs` later (a
    // statement sent meanwhile is then under way); then, when `sueltoMs` is
    // more than 0, lets them run that long and stops them again, over and
    // over, until the object goes (they run again then).
    Congelador(QList<qint64> pids, int paradoMs, int sueltoMs = 0, int retrasoMs = 0) : pids_(std::move(pids))
    {
        if (retrasoMs <= 0)
            senal(SIGSTOP);
        hilo_ = std::thread([this, paradoMs, sueltoMs, retrasoMs] {
            std::unique_lock<std::mutex> l(m_);
            if (retrasoMs > 0) {
                if (cv_.wait_for(l, std::chrono::milliseconds(retrasoMs), [this] { return fin_; }))
                    return;
                senal(SIGSTOP);
            }
            for (;;) {
                if (cv_.wait_for(l, std::chrono::milliseconds(paradoMs), [this] { return fin_; }))
                    return;
                senal(SIGCONT);
                if (sueltoMs <= 0)
                    return;
                if (cv_.wait_for(l, std::chrono::milliseconds(sueltoMs), [this] { return fin_; }))
                    return;
                senal(SIGSTOP);
                ++paradas_;
            }
        });
    }
    ~Congelador()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
        }
        cv_.notify_all();
        hilo_.join();
        senal(SIGCONT);
    }
    Congelador(const Congelador&) = delete;
    Congelador& operator=(const Congelador&) = delete;

    // The stops after the first.
    int paradas() const { return paradas_; }

private:
    void senal(int s)
    {
        // Never a process group (0 or less): only the server's backends.
        for (qint64 pid : pids_)
            if (pid > 0)
                ::kill(pid_t(pid), s);
    }

    QList<qint64> pids_;
    std::mutex m_;
    std::condition_variable cv_;
    bool fin_ = false;
    std::atomic<int> paradas_{0};
    std::thread hilo_;
};
