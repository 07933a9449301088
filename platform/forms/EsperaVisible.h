#pragma once
// What the user sees while a statement waits for another workstation (see
// platform/db/Espera.h): the busy cursor, and in the status bar of the
// program's main window the line "Esperando a otra estación de trabajo…".
// Meanwhile the window's painting and timers go on, the user's input waits
// for the statement to end, and the window whose action waits (with the
// windows that hold it) refuses to close, as during any work that lets
// events in (WindowAtWork). The application installs it (GuardedApplication).
#include "platform/db/Espera.h"

#include <memory>

class WindowAtWork;

class EsperaVisible : public AvisoDeEspera {
public:
    EsperaVisible();
    ~EsperaVisible() override;

    void empieza() override;
    void mientras() override;
    void termina() override;

private:
    std::unique_ptr<WindowAtWork> ocupada_;
    int abiertas_ = 0;   // waits begun and not ended (a statement of another connection within one)
};
