/*
 * Counts nested waits. Only the outermost empieza sets the busy cursor, writes the status message
 * and takes hold of the active window. Only the matching last termina undoes these steps. mientras
 * lets events in only while that hold exists.
 */
#include "EsperaVisible.h"

#include "WindowAtWork.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

namespace {
// The status bars of the program's main windows (one, once the user has
// logged in).
QList<QStatusBar*> barras()
{
    QList<QStatusBar*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* principal = qobject_cast<QMainWindow*>(w); principal && principal->isVisible())
            if (QStatusBar* b = principal->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
                r << b;
    return r;
}
} // namespace

EsperaVisible::EsperaVisible() = default;
EsperaVisible::~EsperaVisible() = default;

void EsperaVisible::empieza()
{
    // Post-increment: only the call that finds the count at zero goes on.
    if (abiertas_++ > 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QStatusBar* b : barras())
        b->showMessage(kEsperandoOtraEstacion);
    // The window held is the one active when the outermost wait began.
    ocupada_ = std::make_unique<WindowAtWork>(QApplication::activeWindow(), nullptr);
    mientras();
}

void EsperaVisible::mientras()
{
    if (ocupada_)
        ocupada_->letEventsIn();
}

void EsperaVisible::termina()
{
    // A termina with no open wait is ignored, so the count never goes below zero.
    if (abiertas_ == 0 || --abiertas_ > 0)
        return;
    ocupada_.reset();
    for (QStatusBar* b : barras())
        if (b->currentMessage() == kEsperandoOtraEstacion)
            b->clearMessage();
    // Pairs with the single setOverrideCursor of the outermost empieza.
    QApplication::restoreOverrideCursor();
}
