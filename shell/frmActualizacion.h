#pragma once
#include "Schema.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class ActualizacionEnHilo;
class Connection;
class QLabel;
class QProgressBar;
class QPushButton;

// The window of an upgrade of the accounting or the audit database that
// may take minutes (Schema::actualizacionLarga), shown at start-up while
// the upgrade runs in its own thread: it says which of the book's databases
// is being brought up to date, that it may take minutes and that the
// program must not be closed, what is being done, how far it has gone where
// the engine lets it be seen (SQLite's copy counts its lines; a PostgreSQL
// rewrite is seen growing through `observador`, a connection of this thread
// to the same database; an index being built moves the bar without a
// measure),
// the time it has taken, and that another workstation's upgrade is waited
// for. "Detener", the title bar's close button and Esc ask first, on "No";
// a question left open once the upgrade has gone on to its commit without
// the answer (ActualizacionEnHilo::kSegundosSinRespuesta), or once it has
// ended, is closed by the window. It closes by itself once the upgrade has
// ended, however it ended.
class frmActualizacion : public QDialog {
    Q_OBJECT
public:
    frmActualizacion(ActualizacionEnHilo& actualizacion, Connection& observador, QWidget* parent = nullptr);

    // How long the upgrade has been running.
    qint64 transcurridoMs() const { return desde_.elapsed(); }
    // A length of time as the window writes it ("45 s", "2 min 05 s").
    static QString duracion(qint64 ms);

    QLabel* lblAviso;
    QLabel* lblEtapa;
    QProgressBar* barra;
    QLabel* lblTiempo;
    QPushButton* cmdDetener;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void refresca();
    void preguntaSiDetener();

    ActualizacionEnHilo& a_;
    Connection& observador_;
    QTimer reloj_;
    QElapsedTimer desde_;
    QElapsedTimer observado_;        // when the rewrite was last looked at
    int observadoDe_ = 0;            // the server process it was looked at for
    qint64 observadoDesde_ = 0;      // and the size it started from
    Schema::Observado vista_;
    bool preguntando_ = false;
    bool preguntaCerrada_ = false;   // the open question was closed by the window
};
