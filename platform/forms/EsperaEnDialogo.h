#pragma once
// A progress dialog that waits with the work it shows. While the object
// lives, the statements of the window's thread wait for a server that works
// on them for as long as it works (platform/db/EsperaSinPlazo.h); once a wait
// has lasted a second the dialog says so ("Esperando a la base de datos: 45
// segundos"), and shows its own text again when the server answers.
// Meanwhile the dialog comes up after its delay as it would between the
// work's steps, and its "Cancelar" stops the statement (it throws
// DbCancelado, which the runner takes as the user's stop and shows nothing).
#include "platform/db/EsperaSinPlazo.h"

#include <QString>
#include <functional>

class QProgressDialog;
class WindowAtWork;

class EsperaEnDialogo : private VentanaDeEspera {
public:
    // `ocupada` holds the window the work runs for, with the dialog.
    EsperaEnDialogo(QProgressDialog& dialogo, WindowAtWork& ocupada);

    // What the dialog says after `ms` of waiting.
    static QString Texto(qint64 ms);

    // For tests: runs at every look at a wait the dialog shows, with the
    // dialog, which it may cancel.
    static void setObservador(std::function<void(QProgressDialog&, qint64 ms)> f);

private:
    bool esperando(qint64 ms) override;
    void atendida() override;

    QProgressDialog& dialogo_;
    WindowAtWork& ocupada_;
    QString texto_;   // the dialog's own text, while it shows a wait
    bool mostrando_ = false;
    EsperaSinPlazo ambito_;
};
