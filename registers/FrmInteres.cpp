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
    // What the grid held goes, and with it any save of it still to be
    // looked for.
    incierta_.olvida();
    const QVector<CuentasInteres::Cuenta>& cuentas = cargadas_.cuentas;
    for (int i = 0; i < cuentas.size(); ++i) {
        setCellText(GridCuentas, i, kColId, QString::number(cuentas.at(i).id));
        setCellText(GridCuentas, i, kColObjeto, cuentas.at(i).codigo);
        GridCuentas->insertRow(GridCuentas->rowCount());
    }
}

bool FrmInteres::trasGrabar()
{
    return MuestraGrabado(&incierta_, CuentasInteres::kQuedoGrabadas, [this] { muestra(); });
}

void FrmInteres::CmdGuardar_Click()
{
    // The button takes the focus, as a click gives it: a cell still being
    // typed in (the button pressed by its shortcut) is committed first.
    CmdGuardar->setFocus();
    // A save of these codes whose answer was lost is looked for first:
    // stored, the new ones are not stored twice nor the changed ones refused
    // as changed on another workstation, and what was typed since stays to
    // be saved.
    const RejillaDeRegistros r = rejilla();
    UnaVez<QVector<QStringList>> v;
    v.registro = CuentasInteres::kRegistro;
    v.genero = Genero::FemeninoPlural;
    v.boton = QStringLiteral("Guardar");
    v.pantalla = [this] { return FilasDeRejilla(GridCuentas); };
    v.diferencias = [&](const QVector<QStringList>& enviadas) { return FilasDistintas(r, enviadas); };
    v.graba = [this] { guarda(); };
    v.muestra = [this] { muestra(); };
    UnaVezDeRejilla<CuentasInteres::Escritas>(
        v, r, incierta_, [](const CuentasInteres::Escritas& e) { return CuentasInteres::EstadoDesdeGrabado(con(), e); },
        [](const QVector<QStringList>& filas) { return filas; });
    GrabaUnaVez(incierta_, con(), v);
}

void FrmInteres::muestra()
{
    // The grid emptied counts as loaded until the codes are read: when they
    // cannot be, nothing of it is left to lose, nor to save a second time.
    FormatGrid();
    rejillaCargada_.take(GridCuentas);
    leeCuentas();
    rejillaCargada_.take(GridCuentas);
}

RejillaDeRegistros FrmInteres::rejilla()
{
    RejillaDeRegistros r;
    r.grid = GridCuentas;
    r.columnaClave = kColId;
    r.columnaNombre = kColObjeto;
    r.registros = CuentasInteres::kRegistro;
    r.generoRegistros = Genero::FemeninoPlural;
    r.genero = Genero::Femenino;
    Registros::BorraConPregunta(r, con(), [this](qint64 id) { return CuentasInteres::CuentaCargada(id, cargadas_); },
                                QStringLiteral("Desea Eliminar la Cuenta de interes?"));
    r.olvida = [this](qint64 id) { cargadas_.cargadas.remove(id); };
    // A code that went with the duplicates in the save itself has no stored
    // row of its own.
    r.grabada = [this](qint64 id) -> std::optional<QStringList> {
        const CuentasInteres::Escritas* escritas = incierta_.grabado<CuentasInteres::Escritas>();
        if (!escritas || !escritas->leidas.cargadas.contains(id))
            return std::nullopt;
        return QStringList{QString::number(id),
                           escritas->leidas.cargadas.value(id).valor(QStringLiteral("CtaEgreso")).toString()};
    };
    r.toma = [this](qint64 id) {
        cargadas_.cargadas.insert(id, incierta_.grabado<CuentasInteres::Escritas>()->leidas.cargadas.value(id));
    };
    return r;
}

void FrmInteres::guarda()
{
    QVector<CuentasInteres::Cuenta> filas;
    for (const QStringList& f : FilasDeRejilla(GridCuentas))
        filas.append({f.value(kColId).trimmed().toLongLong(), f.value(kColObjeto)});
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
    QuitaFila(con(), rejilla(), row, incierta_, borrado_);
}

void FrmInteres::CmdSalir_Click()
{
    if (Registros::PuedeDescartar(*this, kVentana, QStringLiteral("cierra la ventana")))
        closeChildWindow(this);
}
