#pragma once
#include <QPointer>
#include <QVector>

class QObject;
class QWidget;

// A window busy with work that lets events in while it runs: a long query
// that asks its progress dialog whether to go on, a closing that listens for
// "Cancelar" between its steps. Without care, a click that arrives meanwhile
// ("Salir", the main window's close box, "Renovar Lista" again) runs in the
// middle of the work and deletes the window, or closes or reuses the
// connection, under the statement still running. While the object lives:
//
// - the window, and each window that holds it (its frame in the main window,
//   the main window), refuses to close, whoever asks;
// - letEventsIn() lets in what the work must let in (painting, timers, the
//   timer that brings the progress dialog up) and keeps the user's input
//   waiting until the application-modal progress dialog is up to take it.
//   Input that waited arrives once the dialog is up (the dialog's modality
//   keeps it from every other window) or, when the work ends first, after
//   the work: a "Salir" pressed meanwhile closes the window then.
class WindowAtWork {
public:
    // `window` is the window the work runs for (nullptr: none to hold),
    // `dialog` its application-modal progress dialog.
    WindowAtWork(QWidget* window, QWidget* dialog);
    ~WindowAtWork();
    WindowAtWork(const WindowAtWork&) = delete;
    WindowAtWork& operator=(const WindowAtWork&) = delete;

    void letEventsIn();

private:
    QPointer<QWidget> dialog_;
    QObject* refusal_;
    QVector<QPointer<QWidget>> held_;
};
