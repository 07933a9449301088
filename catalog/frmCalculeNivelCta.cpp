/*
 * Builds a fixed-size child window with a bold centred caption and two buttons. "Recalcule Nivel"
 * runs ModConta::CalculaNivelCuentas and then closes the window. "Cancelar" and the Escape key
 * close it without recalculating. The window is placed on its first show, not in the constructor.
 */
#include "frmCalculeNivelCta.h"

#include "NivelCuentas.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowRegistry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

frmCalculeNivelCta::frmCalculeNivelCta(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmCalculeNivelCta"), QStringLiteral("Ordenamiento de Niveles de Cuenta"), 6405, 2250);

    Label1 = new QLabel(QStringLiteral("Recalcula el nivel de cada cuenta en el catalogo de cuentas."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(240, 240, 5895, 615));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, bgrColor(0x00000040));
    Label1->setPalette(lp);

    btnRecalcular = new QPushButton(QStringLiteral("Recalcule Nivel"), this);
    btnRecalcular->setObjectName(QStringLiteral("btnRecalcular"));
    btnRecalcular->setGeometry(twipsRect(1500, 1080, 1695, 495));
    btnSalir = new QPushButton(QStringLiteral("Cancelar"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setGeometry(twipsRect(3300, 1080, 1695, 495));
    connect(btnRecalcular, &QPushButton::clicked, this, &frmCalculeNivelCta::btnRecalcular_Click);
    connect(btnSalir, &QPushButton::clicked, this, &frmCalculeNivelCta::btnSalir_Click);
    // Only the two buttons take the focus; the label is skipped.
    setTabOrder(btnRecalcular, btnSalir);
}

void frmCalculeNivelCta::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Placed once it is inside its frame, so that the main window's client
    // area is what it is centred in.
    if (!placed_) {
        placed_ = true;
        placeWindow(this);
    }
}

void frmCalculeNivelCta::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Escape goes through click(), so it takes the same clicked-signal path as pressing
        // "Cancelar".
        btnSalir->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmCalculeNivelCta::btnRecalcular_Click()
{
    // The routine reports its own errors; the window closes either way.
    ModConta::CalculaNivelCuentas();
    // No result is checked, so the window closes whether or not the recalculation succeeded.
    closeChildWindow(this);
}

void frmCalculeNivelCta::btnSalir_Click()
{
    closeChildWindow(this);
}
