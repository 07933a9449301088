#include "FrmInteres.h"

#include "CuentasInteres.h"
#include "Registros.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
Connection& con() { return deConta().ConConta; }

constexpr int kColId = 0;
constexpr int kColObjeto = 1;
// The window as the question before typing is dropped names it.
const QString kVentana = QStringLiteral("Cuentas de interés para los financiamientos");
} // namespace

FrmInteres::FrmInteres(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("FrmInteres"),
                     QStringLiteral(".::: Cuentas de interés para los financiamientos :::."), 5130, 5250);
    setProperty("closeBox", true);
    // The sizes of the design fit its small dialog font.
    QFont letra = font();
    letra.setPointSizeF(8.25);
    setFont(letra);

    Label1 = addBand(this, QStringLiteral("Cuentas de interés Control de Financiamiento"), twipsRect(0, 0, 5130, 375));
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPointSizeF(9.75);
    Label1->setFont(f);

    Frame1 = new QGroupBox(
        QStringLiteral(":::Ingrese el código de objeto del gasto :::::::::::::::::::::::::::::::::::::::::"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(240, 480, 4650, 4035));
    GridCuentas = new QTableWidget(Frame1);
    GridCuentas->setObjectName(QStringLiteral("GridCuentas"));
    GridCuentas->setGeometry(twipsRect(450, 240, 3735, 3735));
    setupEditableGrid(GridCuentas, {0, CuentasInteres::kLargoCodigo});

    CmdGuardar = addButton(this, QStringLiteral("CmdGuardar"), QStringLiteral("&Guardar"), twipsRect(2400, 4650, 1215, 435));
    CmdSalir = addButton(this, QStringLiteral("CmdSalir"), QStringLiteral("&Salir"), twipsRect(3675, 4650, 1215, 435));
    connect(CmdGuardar, &QPushButton::clicked, this, &FrmInteres::CmdGuardar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmInteres::CmdSalir_Click);
    connect(GridCuentas, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridCuentas_DblClick(row); });

    setTabOrder(GridCuentas, CmdGuardar);
    setTabOrder(CmdGuardar, CmdSalir);

    FormatGrid();
    CargaCuentas();
}

void FrmInteres::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!placed_) {
        placed_ = true;
        Utilities::CentraForm(this);
    }
}

void FrmInteres::FormatGrid()
{
    layoutGrid(GridCuentas, {QStringLiteral("Id"), QStringLiteral("Objeto")}, {400, 2600}, kFilasVacias);
}

void FrmInteres::CargaCuentas()
{
    try {
        leeCuentas();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    rejillaCargada_.take(GridCuentas);
}

void FrmInteres::leeCuentas()
{
    cargadas_ = CuentasInteres::Carga(con());
    const QVector<CuentasInteres::Cuenta>& cuentas = cargadas_.cuentas;
    for (int i = 0; i < cuentas.size(); ++i) {
        setCellText(GridCuentas, i, kColId, QString::number(cuentas.at(i).id));
        setCellText(GridCuentas, i, kColObjeto, cuentas.at(i).codigo);
        GridCuentas->insertRow(GridCuentas->rowCount());
    }
}

bool FrmInteres::trasGrabar()
{
    FormatGrid();
    const bool leidas = MuestraGrabado(&incierta_, CuentasInteres::kQuedoGrabadas, [this] { leeCuentas(); });
    rejillaCargada_.take(GridCuentas);
    return leidas;
}

void FrmInteres::CmdGuardar_Click()
{
    // The button takes the focus, as a click gives it: a cell still being
    // typed in (the button pressed by its shortcut) is committed first.
    CmdGuardar->setFocus();
    // A save of these codes whose answer was lost is looked for first:
    // stored as they were to be, the changed ones are not refused as changed
    // on another workstation.
    if (HalladoGrabado(incierta_, con(), CuentasInteres::kQuedoGrabadas, [this] { return trasGrabar(); }))
        return;

    QVector<CuentasInteres::Cuenta> filas;
    for (int r = 0; r < GridCuentas->rowCount(); ++r)
        filas.append({cellText(GridCuentas, r, kColId).trimmed().toLongLong(), cellText(GridCuentas, r, kColObjeto)});
    if (const auto falla = CuentasInteres::Revisa(filas)) {
        MsgBox(falla->mensaje);
        GridCuentas->setCurrentCell(falla->fila, kColObjeto);
        GridCuentas->setFocus();
        return;
    }
    try {
        WaitCursor espera;
        CuentasInteres::Guarda(con(), filas, cargadas_, &incierta_);
    } catch (const std::exception& e) {
        // Nothing was written (or, the answer lost, it is not known); the
        // grid stays as typed.
        MsgBox(Registros::Descripcion(e));
        return;
    }
    trasGrabar();
}

void FrmInteres::GridCuentas_DblClick(int row)
{
    // The heading and one row: nothing to remove.
    if (GridCuentas->rowCount() < 2 || row < 0 || row >= GridCuentas->rowCount())
        return;
    const qint64 id = cellText(GridCuentas, row, kColId).trimmed().toLongLong();
    if (id > 0) {
        if (!Registros::EliminaConPregunta(con(), CuentasInteres::CuentaCargada(id, cargadas_),
                                           QStringLiteral("Desea Eliminar la Cuenta de interes?")))
            return;
        cargadas_.cargadas.remove(id);
    }
    // A row never stored goes without a question.
    GridCuentas->removeRow(row);
}

void FrmInteres::CmdSalir_Click()
{
    if (Registros::PuedeDescartar(*this, kVentana, QStringLiteral("cierra la ventana")))
        closeChildWindow(this);
}
