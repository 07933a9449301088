#include "RetornoSeleccion.h"

#include <QLineEdit>

RetornoSeleccionT RetornoSeleccion;

namespace Retorno {

namespace {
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
