/*
 * Builds the pieces the closing windows share: a bold label, the warning recoloured through its
 * palette, the period window laid out at fixed twips positions, and a deferred show-then-leave.
 * The constructor sizes the window first, places labels and buttons, then hangs the status bar
 * from the resulting height; subclasses fill lblCierra and lblInicia and connect the buttons.
 */
#include "ControlesCierre.h"

#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace Cierres {

namespace {
const int kAnchoPeriodo = 6315;
const int kAltoPeriodo = 3390;
const int kAltoBarra = 315;

// Each label is owned by `parent`, so Qt deletes it with the window; bold is set on a copy of its
// own font, keeping family and size.
QLabel* rotulo(QWidget* parent, const QString& text, const QRect& r, bool negrita)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
} // namespace

QLabel* Aviso(QWidget* ventana, const QString& texto, const QRect& lugar, Qt::Alignment alineacion)
{
    QLabel* l = rotulo(ventana, texto, lugar, true);
    l->setWordWrap(true);
    l->setAlignment(alineacion);
    // WindowText is the palette role QLabel paints its text with.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, bgrColor(0x000000C0));
    l->setPalette(pal);
    return l;
}

VentanaPeriodo::VentanaPeriodo(QWidget* parent, const QString& nombre, const QString& titulo, const QString& aviso,
                               const QRect& lugarAviso, const QString& textoOk)
    : QWidget(parent)
{
    // Must come first: the status bar below is placed from height() and width(), which hold the
    // window's size only once this has set it.
    setupChildWindow(this, nombre, titulo, kAnchoPeriodo, kAltoPeriodo);
    lblAviso = Aviso(this, aviso, lugarAviso, Qt::AlignCenter);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));

    auto* l1 = rotulo(this, QStringLiteral("Período a Cerrar:"), twipsRect(480, 1020, 1905, 285), false);
    l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCierra = rotulo(this, QString(), twipsRect(2505, 1020, 3300, 285), true);
    lblCierra->setObjectName(QStringLiteral("lblCierra"));
    auto* l2 = rotulo(this, QStringLiteral("Período a Iniciar:"), twipsRect(480, 1425, 1905, 285), false);
    l2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblInicia = rotulo(this, QString(), twipsRect(2505, 1425, 3300, 285), true);
    lblInicia->setObjectName(QStringLiteral("lblInicia"));

    cmdOk = addButton(this, QStringLiteral("cmdOk"), textoOk, twipsRect(1320, 2100, 1695, 495));
    cmdOk->setToolTip(QStringLiteral("Ejecuta o graba los datos en pantalla"));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cancelar"), twipsRect(3180, 2100, 1695, 495));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Pinned once to the bottom edge, full width, kAltoBarra twips high.
    StatusBar1->setGeometry(0, height() - twipsToPixels(kAltoBarra), width(), twipsToPixels(kAltoBarra));
    Panel1 = new QLabel(StatusBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(Panel1, 1);
}

void AvisaYSale(QWidget* ventana, const QString& falla, std::function<void()> salir)
{
    // The zero-delay timer fires after the current event is handled; with `ventana` as context it
    // is dropped if the window goes first, so neither message nor `salir` runs.
    QTimer::singleShot(0, ventana, [falla, salir = std::move(salir)] {
        MsgBox(falla);
        salir();
    });
}

} // namespace Cierres
