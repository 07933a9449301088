/*
 * Builds a fixed-size, tinted banner with one label that shows the trimmed
 * DatosEmpresa.sNombreEmpresa, centred and bold, over the whole banner. When the given main window
 * is a frmMDI, the banner moves into its MDI viewport. F2 on the banner opens the credits, and
 * other keys go to QWidget.
 */
#include "frmSplashVELKO.h"

#include "Inicio.h"
#include "frmCreditos.h"
#include "frmMDI.h"
#include "platform/forms/Forms.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>

frmSplashVELKO::frmSplashVELKO(QWidget* mainWindow)
    : QWidget(mainWindow)
{
    setObjectName(QStringLiteral("frmSplashVELKO"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(twipsToPixels(4020), twipsToPixels(1425));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgrColor(0x0000D0A2));
    setPalette(pal);
    lblLicenseTo = new QLabel(this);
    lblLicenseTo->setObjectName(QStringLiteral("lblLicenseTo"));
    // rect() is read after setFixedSize, so the label covers the whole banner.
    lblLicenseTo->setGeometry(rect());
    lblLicenseTo->setAlignment(Qt::AlignCenter);
    lblLicenseTo->setWordWrap(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    lblLicenseTo->setFont(f);
    lblLicenseTo->setStyleSheet(QStringLiteral("color: #404040;"));
    lblLicenseTo->setText(DatosEmpresa.sNombreEmpresa.trimmed());
    // Top-left of the main window's client area, not centred; it lives
    // among the child windows, which may cover it.
    if (auto* mdi = qobject_cast<frmMDI*>(mainWindow))
        setParent(mdi->mdiArea()->viewport());
    // After the reparenting these offsets are measured inside the viewport; otherwise they are
    // inside the main window.
    move(twipsToPixels(90), twipsToPixels(100));
    raise();
}

void frmSplashVELKO::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        frmCreditos::showCredits();
        return;
    }
    QWidget::keyPressEvent(e);
}
