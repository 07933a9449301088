/*
 * Defines the shared RetornoSeleccion and the helpers that hand a picked account back to a window.
 * One remembered control, kept in a function-local QPointer, links the calls. abreListaCuentas
 * stores the box and opens frmListaCat, and activeControl falls back to that box when the window
 * has no focused control. devuelveFoco later gives that box the focus again.
 */
#include "RetornoSeleccion.h"

#include "platform/forms/WindowRegistry.h"

#include <QKeyEvent>
#include <QLineEdit>

RetornoSeleccionT RetornoSeleccion;

namespace Retorno {

namespace {
// A QPointer goes null when its widget is destroyed, so a box deleted since it was remembered is
// never returned or focused.
QPointer<QWidget>& controlRecordado()
{
    static QPointer<QWidget> c;
    return c;
}
} // namespace

void recuerdaControl(QWidget* control) { controlRecordado() = control; }

QWidget* activeControl(QWidget* window)
{
    if (!window)
        return nullptr;
    if (QWidget* w = window->focusWidget())
        return w;
    QWidget* recordado = controlRecordado();
    // Only a remembered control inside this window counts; a box of another window gives nullptr.
    return recordado && window->isAncestorOf(recordado) ? recordado : nullptr;
}

bool pasteWaitingAccount(QWidget* window)
{
    if (RetornoSeleccion.sCtaRetorno.isEmpty())
        return false;
    bool pasted = false;
    if (auto* box = qobject_cast<QLineEdit*>(activeControl(window))) {
        box->setText(RetornoSeleccion.sCtaRetorno);
        pasted = true;
    }
    // The waiting code is emptied even when nothing was pasted, so it can never reach a later
    // window.
    RetornoSeleccion.sCtaRetorno.clear();
    return pasted;
}

void abreListaCuentas(QWidget* caja)
{
    // The box is remembered before the list is shown, so it is the target even when frmListaCat
    // was already open.
    recuerdaControl(caja);
    WindowRegistry::instance().show(QStringLiteral("frmListaCat"));
}

bool abreListaConF5(QWidget* caja, QObject* watched, QEvent* event)
{
    // Anything else returns false, so the caller's filter lets the event through unchanged.
    if (watched != caja || event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F5)
        return false;
    abreListaCuentas(caja);
    return true;
}

void devuelveFoco()
{
    QWidget* caja = controlRecordado();
    if (caja && caja->isVisible() && caja->isEnabled() && !caja->hasFocus())
        caja->setFocus(Qt::OtherFocusReason);
}

void registerTarget(QWidget* window) { RetornoSeleccion.frmActivo = window; }

void clearTarget(QWidget* window)
{
    // Another window may have registered since; its registration stays.
    if (RetornoSeleccion.frmActivo == window)
        RetornoSeleccion.frmActivo = nullptr;
}

} // namespace Retorno
