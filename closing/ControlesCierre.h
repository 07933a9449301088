#pragma once
// What the closing windows share in their look: the warning in dark red and
// the design the month-end and year-end closings have in common, and the
// way a window whose preconditions fail says so and unloads.
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;

namespace Cierres {

// A warning of a closing window: bold, dark red, wrapped, placed in twips.
QLabel* Aviso(QWidget* ventana, const QString& texto, const QRect& lugar, Qt::Alignment alineacion);

// The window the month-end and year-end closings share in their design:
// the warning, "Período a Cerrar:" and "Período a Iniciar:" with their
// values (empty until the window fills them), cmdOk with the closing's
// caption, "Cancelar" and the status bar. The window connects the buttons.
class VentanaPeriodo : public QWidget {
    Q_OBJECT
public:
    QLabel* lblAviso;
    QLabel* lblCierra;      // the period closed
    QLabel* lblInicia;      // the period begun
    QPushButton* cmdOk;
    QPushButton* cmdSalir;  // "Cancelar"
    QStatusBar* StatusBar1;
    QLabel* Panel1;         // the status bar's first panel

protected:
    VentanaPeriodo(QWidget* parent, const QString& nombre, const QString& titulo, const QString& aviso,
                   const QRect& lugarAviso, const QString& textoOk);
};

// Shows the failure and then runs `salir`, once the activation under way has
// run its course: the main window may still be placing the window when it
// becomes active.
void AvisaYSale(QWidget* ventana, const QString& falla, std::function<void()> salir);

} // namespace Cierres
