#pragma once
// What a progress dialog told of its waits for the server while this lives:
// the longest wait and the text shown with it, and whether the dialog came
// up. With `cancela`, the user presses "Cancelar" once a wait has lasted a
// second.
#include "platform/forms/EsperaEnDialogo.h"

#include <QProgressDialog>
#include <QString>

struct EsperaVista {
    qint64 mayor = 0;
    QString dicho;
    bool visible = false;
    bool cancela = false;

    EsperaVista()
    {
        EsperaEnDialogo::setObservador([this](QProgressDialog& d, qint64 ms) {
            if (ms > mayor) {
                mayor = ms;
                dicho = d.labelText();
            }
            visible = visible || d.isVisible();
            if (cancela && ms >= 1000)
                d.cancel();
        });
    }
    ~EsperaVista() { EsperaEnDialogo::setObservador(nullptr); }
    EsperaVista(const EsperaVista&) = delete;
    EsperaVista& operator=(const EsperaVista&) = delete;
};
