#include "frmMDI.h"

#include "Inicio.h"
#include "frmSplashVELKO.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {
QPointer<frmMDI> current;
}

frmMDI::frmMDI(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMDI"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("VELKO - %1").arg(DatosEmpresa.sNombreModulo.isEmpty()
                                                       ? QStringLiteral("Modulo de Contabilidad")
                                                       : DatosEmpresa.sNombreModulo));
    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(area_);
    auto* salir = menuBar()->addMenu(QStringLiteral("&Salir"));
    salir->addAction(QStringLiteral("Cerrar Modulo"), this, &QWidget::close);
    statusBar();
    resize(1024, 720);
    current = this;
    load();
}

frmMDI::~frmMDI()
{
    if (current == this)
        current = nullptr;
}

frmMDI* frmMDI::instance() { return current; }

QMdiSubWindow* frmMDI::addChild(QWidget* child, Qt::WindowFlags flags)
{
    QMdiSubWindow* sub = area_->addSubWindow(child, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

void frmMDI::load()
{
    if (DatosEmpresa.byModuloEnUso == 0) {
        auto* banner = new frmSplashVELKO(this);
        banner->show();
    }
}

void frmMDI::applyLevel(int level)
{
    level_ = level;
}
