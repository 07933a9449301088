#pragma once
// The press of "Aceptar" in a catalogue window that saves one record (an
// account, a currency, a rate, a document or account type): GrabaUnaVez
// (platform/forms/TrasGrabar.h) with what every such window shares. The
// screen is a list of texts, the save's note (Catalogos::Graba,
// Cuentas::Graba) the record's key and the record as the save stored it.
#include "Catalogos.h"

#include <QStringList>
#include <functional>

class Connection;

namespace Catalogos {

struct Aceptar {
    const Clase* clase = nullptr;
    QString boton;   // as its caption reads
    // The screen's texts as the messages name them, and as the save sends
    // them.
    QStringList nombres;
    std::function<QStringList()> pantalla;
    // The record of that key as the messages name it; empty: the kind's
    // name and the code ("La moneda Z").
    std::function<QString(const QVariantList& clave)> nombre;
    // The window's save of what the screen holds: its checks, the routine
    // through the window's GrabacionIncierta, its saved state; its failures
    // told.
    std::function<void()> graba;
    // Found, the screen as sent: the window's saved state (browse mode
    // before anything is read) over the record of that key as it now stands
    // (none when deleted since). Database failures reach the caller.
    std::function<void(const QVariantList& clave)> muestra;
    // Found, the screen changed since and the record still stored: the
    // screen stays and now modifies the record of that key as the save
    // stored it (`grabada`), unless it holds another record (another code).
    // A window that reads the record again and finds it gone throws
    // DbRowGone before it changes anything: told as deleted since
    // (comoNoGrabado). Database failures reach the caller.
    std::function<void(const QVariantList& clave, const FilaCargada& grabada)> sigueEditando;
    // Found, the screen changed since and the record deleted since at
    // another workstation: the screen stays as typed, as a new record never
    // stored (the record it modified let go), which the next "Aceptar"
    // stores anew. Database failures reach the caller.
    std::function<void()> comoNoGrabado;
};

// A save of the window's record whose answer was lost (`incierta`) is
// looked for first: stored, it is not stored again nor taken for another
// workstation's ("ya existe"), what another workstation did to it since is
// said (a delete never undone in silence), and what was typed since stays
// to be saved (GrabaUnaVez). The database's failures are told.
void AceptaUnaVez(GrabacionIncierta& incierta, Connection& con, const Aceptar& a);

// Whether `clave` is the key of the window's save whose answer was lost:
// the record it may have stored is not another's ("ya existe"), as the next
// "Aceptar" looks for it.
bool EsPropia(const GrabacionIncierta& incierta, const QVariantList& clave);

} // namespace Catalogos
