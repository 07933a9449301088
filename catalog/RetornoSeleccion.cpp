#include "RetornoSeleccion.h"

#include <QLineEdit>

RetornoSeleccionT RetornoSeleccion;

namespace Retorno {

QWidget* activeControl(QWidget* window)
{
    return window ? window->focusWidget() : nullptr;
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
    RetornoSeleccion.sCtaRetorno.clear();
    return pasted;
}

void registerTarget(QWidget* window) { RetornoSeleccion.frmActivo = window; }

void clearTarget(QWidget* window)
{
    // Another window may have registered since; its registration stays.
    if (RetornoSeleccion.frmActivo == window)
        RetornoSeleccion.frmActivo = nullptr;
}

} // namespace Retorno
