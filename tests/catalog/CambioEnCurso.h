#pragma once
// Another workstation's change on its way while this one acts: begun on a
// connection of its own, in a thread of its own (this workstation's window
// waits for it on the test's thread), its statements run, and committed
// only once this workstation is seen waiting for it: on the server, a wait
// for a lock; a database file shows no wait, so there a moment.
#include "OtraEstacion.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QSemaphore>
#include <QThread>
#include <functional>

class CambioEnCurso {
public:
    // Returns once the change has run its statements and holds what they took.
    CambioEnCurso(const QString& url, std::function<void(Connection&)> cambio) : url_(url), cambio_(std::move(cambio))
    {
        hilo_ = QThread::create([this] { trabaja(); });
        hilo_->start();
        listo_.tryAcquire(1, 120000);
    }
    ~CambioEnCurso() { termina(); }
    CambioEnCurso(const CambioEnCurso&) = delete;
    CambioEnCurso& operator=(const CambioEnCurso&) = delete;

    // Waits for the commit; false when it has not come within two minutes.
    bool termina()
    {
        if (!hilo_)
            return true;
        if (!hilo_->wait(120000))
            return false;
        delete hilo_;
        hilo_ = nullptr;
        return true;
    }
    // What failed in the other workstation's change, empty when nothing did.
    QString error() const { return error_; }

private:
    void trabaja()
    {
        Connection c(QStringLiteral("CambioEnCurso"));
        c.setDataSource(DataSource::fromText(url_));
        try {
            c.BeginTrans();
            cambio_(c);
        } catch (const DbError& e) {
            error_ = e.description();
            listo_.release();
            c.Close();
            return;
        }
        listo_.release();
        Connection vigia(QStringLiteral("CambioEnCursoVigia"));
        vigia.setDataSource(DataSource::fromText(url_));
        try {
            HastaQueAlguienEspere(vigia, 1000);
        } catch (const DbError& e) {
            error_ = e.description();
        }
        vigia.Close();
        try {
            c.CommitTrans();
        } catch (const DbError& e) {
            error_ = e.description();
        }
        c.Close();
    }

    QString url_;
    std::function<void(Connection&)> cambio_;
    QThread* hilo_ = nullptr;
    QSemaphore listo_;
    QString error_;
};
