#pragma once
// Controls and input rules shared by the statement windows (trial balance,
// income statement, balance sheet, movements per account): the level box
// with its up-down arrows, the masked date boxes and the progress of a long
// refresh.
#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QProgressDialog;
class QToolButton;

namespace Estados {

// ------------------------------------------------------------- level box

// Up and down arrows beside a level box. Each click only signals; the
// window decides what the box then holds (see SubeNivel, BajaNivel).
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    QToolButton* up;
    QToolButton* down;

signals:
    void UpClick();
    void DownClick();
};

// The number a level box shows, read as the old forms read it: the whole
// number its text begins with (after blanks and an optional sign), 0 when it
// begins with none ("3" 3, "3.5" 3, "12x" 12, "x" 0, "" 0).
long long ValorInicial(const QString& texto);

// The arrows: up writes the value plus 1, with no upper limit; down writes
// the value minus 1 and stops at 1 (a value of 1 or less stays as it is).
void SubeNivel(QLineEdit* caja);
void BajaNivel(QLineEdit* caja);

// The level typed, when it is a whole number (digits only, blanks around
// allowed) from `minimo` to `maximo`; nullopt for anything else ("", "x",
// "3.5", "-1", a number out of range).
std::optional<int> NivelEntero(const QString& texto, int minimo, int maximo);

// ------------------------------------------------------------- date boxes

// A date box with the mask "##/##/####", typed day first; the date it holds
// is read by Utilities::LeeFechaDeCaja.
QLineEdit* CajaFecha(QWidget* parent, const QString& name);

// ------------------------------------------------------------- long work

// The progress of a refresh made of a few steps: the hourglass for its
// whole life and, once it has lasted a second, an application-modal
// progress dialog with the step's text and a "Cancelar" button. The user's
// cancel is seen between steps. A run that must end (a printed report) has
// no "Cancelar". While it lives the window refuses to close (see
// WindowAtWork).
class PasosLargos {
public:
    PasosLargos(QWidget* ventana, int pasos, bool cancelable = true);
    ~PasosLargos();
    PasosLargos(const PasosLargos&) = delete;
    PasosLargos& operator=(const PasosLargos&) = delete;

    // Moves to the step (1-based; an empty text when all is done) and
    // answers whether to go on.
    // Step 0 without text is the work of the current step going on (a long
    // query): with "Cancelar" the window's events are let in, so that the
    // dialog shows after its delay and the button can be pressed, the
    // user's input waiting until the dialog is up; the answer is whether to
    // go on. Without "Cancelar" the answer is yes at once.
    bool paso(int numero, const QString& texto);

    // For tests: runs at every step with the dialog, which it may cancel.
    static void setObservador(std::function<void(QProgressDialog&, int paso, const QString& texto)> f);
    // For tests: runs at every call of step 0 (the long query going on).
    static void setObservadorEspera(std::function<void(QProgressDialog&)> f);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Estados
