#pragma once
// Input that arrives while the program is busy. A click queued by the window
// system reaches the program only when it next takes input in, as a real
// click made during long work does; a click posted to a widget arrives at
// the next turn of events whatever the program lets in.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// A left click at the widget's centre, queued by the window system.
inline void clicEnColaDelSistema(QWidget* w)
{
    QWindow* ventana = w->window()->windowHandle();
    const QPoint local = w->mapTo(w->window(), w->rect().center());
    const QPoint global = w->mapToGlobal(w->rect().center());
    using QWSI = QWindowSystemInterface;
    QWSI::handleMouseEvent<QWSI::AsynchronousDelivery>(ventana, local, global, Qt::LeftButton, Qt::LeftButton,
                                                       QEvent::MouseButtonPress);
    QWSI::handleMouseEvent<QWSI::AsynchronousDelivery>(ventana, local, global, Qt::NoButton, Qt::LeftButton,
                                                       QEvent::MouseButtonRelease);
}

// The close box of the widget's top-level window, queued by the window system.
inline void cierreEnColaDelSistema(QWidget* w)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        w->window()->windowHandle());
}

// The same left click as events posted to the widget itself.
inline void clicEncolado(QWidget* w)
{
    const QPointF centro = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(centro);
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, centro, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, centro, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}
