#pragma once
#include "platform/db/Money.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QEvent;

// The hand-back of the pick-up windows: the account picked in the lookup
// list waits in sCtaRetorno until a window takes it; frmActivo is the
// window registered to receive a pick at once.
struct RetornoSeleccionT {
    QString sCtaRetorno;
    Money cMontoRetorno;
    QString sRetorno;             // "Data" while an answer of the counterpart dialog waits
    QPointer<QWidget> frmActivo;
};

extern RetornoSeleccionT RetornoSeleccion;

namespace Retorno {
// The control of a window that has (or last had) the focus: a window inside
// the main window forgets its focused control once another child window has
// taken the focus, so the control that had it when the lookup list opened is
// remembered for it.
QWidget* activeControl(QWidget* window);
// Remembers the control that had the focus as a pick-up window opens.
void recuerdaControl(QWidget* control);
// A window that takes a waiting account on activation: when one waits and
// its active control is a text box (plain or masked), the code goes there;
// in every case the waiting code is emptied. Returns whether it was pasted.
bool pasteWaitingAccount(QWidget* window);
// Opens the lookup list of operable accounts for an account box (F5 in it):
// the box is remembered as the one the pick is for, also when the list was
// already open.
void abreListaCuentas(QWidget* caja);
// For a window's event filter: F5 going down in the box (whatever the
// modifiers) opens the list for it; returns whether it did, and so whether
// the key is taken.
bool abreListaConF5(QWidget* caja, QObject* watched, QEvent* event);
// After a pick, the box the list was opened for takes the focus again, for
// the code to be checked and the typing to go on from there (a window
// brought back to the front would otherwise give it to its first field).
void devuelveFoco();
// Registers a window as the target of picks; clears only its own registration.
void registerTarget(QWidget* window);
void clearTarget(QWidget* window);
} // namespace Retorno
