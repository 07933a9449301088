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

#include <algorithm>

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
    // stored, the new ones are not stored twice nor the changed ones refused
    // as changed on another workstation, and what was typed since stays to
    // be saved.
    UnaVez<QVector<CuentasInteres::Cuenta>> v;
    v.registro = CuentasInteres::kRegistro;
    v.genero = Genero::FemeninoPlural;
    v.boton = QStringLiteral("Guardar");
    v.pantalla = [this] { return filasDelGrid(); };
    v.diferencias = [this](const QVector<CuentasInteres::Cuenta>& enviadas) { return diferencias(enviadas); };
    v.graba = [this] { guarda(); };
    v.muestraGrabado = [this] { return muestraGrabado(); };
    v.sigueEditando = [this] { sigueEditando(); };
    GrabaUnaVez(incierta_, con(), v);
}

QVector<CuentasInteres::Cuenta> FrmInteres::filasDelGrid() const
{
    QVector<CuentasInteres::Cuenta> filas;
    for (int r = 0; r < GridCuentas->rowCount(); ++r)
        filas.append({cellText(GridCuentas, r, kColId).trimmed().toLongLong(), cellText(GridCuentas, r, kColObjeto)});
    return filas;
}

QStringList FrmInteres::diferencias(const QVector<CuentasInteres::Cuenta>& enviadas) const
{
    // By the code alone: the keys are the save's to put on the rows.
    const QVector<CuentasInteres::Cuenta> ahora = filasDelGrid();
    QStringList nombres, antes, despues;
    for (qsizetype r = 0; r < std::max(ahora.size(), enviadas.size()); ++r) {
        const QString a = ahora.value(r).codigo, e = enviadas.value(r).codigo;
        const QString codigo = a.trimmed().isEmpty() ? e.trimmed() : a.trimmed();
        nombres << (codigo.isEmpty() ? QStringLiteral("fila %1").arg(r + 1)
                                     : QStringLiteral("fila %1 (%2)").arg(r + 1).arg(codigo));
        antes << e;
        despues << a;
    }
    return Distintos(nombres, antes, despues);
}

QString FrmInteres::muestraGrabado()
{
    // The grid emptied counts as loaded until the codes are read: when they
    // cannot be, nothing typed is left to lose.
    FormatGrid();
    rejillaCargada_.take(GridCuentas);
    const CuentasInteres::Escritas* escritas = incierta_.grabado<CuentasInteres::Escritas>();
    const CuentasInteres::Escritas guardadas = escritas ? *escritas : CuentasInteres::Escritas();
    leeCuentas();
    rejillaCargada_.take(GridCuentas);
    // Each code the save wrote, as it stored it, against the code now.
    EstadoFila estado = EstadoFila::SinCambios;
    for (const qint64 id : guardadas.filas) {
        const auto grabada = guardadas.leidas.cargadas.constFind(id);
        if (grabada == guardadas.leidas.cargadas.constEnd())
            continue;   // went with the duplicates in the save itself
        const auto ahora = cargadas_.cargadas.constFind(id);
        if (ahora == cargadas_.cargadas.constEnd())
            estado = EstadoFila::YaNoExiste;
        else if (estado == EstadoFila::SinCambios &&
                 !MismoValor(ahora->valor(QStringLiteral("CtaEgreso")), grabada->valor(QStringLiteral("CtaEgreso"))))
            estado = EstadoFila::Modificada;
    }
    return DespuesEnOtraEstacion(estado, Genero::FemeninoPlural);
}

void FrmInteres::sigueEditando()
{
    const CuentasInteres::Escritas* escritas = incierta_.grabado<CuentasInteres::Escritas>();
    if (!escritas)
        return;
    // Each row the save wrote shows its key and is, from now on, its code
    // as that save stored it: a row unchanged since counts as loaded (not
    // written again), a row changed since is written over that code only
    // while another workstation has not changed it meanwhile. A row whose
    // code went with the duplicates has no stored row of its own: it is a
    // new row again, and stays one code.
    for (auto it = escritas->filas.constBegin(); it != escritas->filas.constEnd(); ++it) {
        const int r = it.key();
        const qint64 id = it.value();
        if (r >= GridCuentas->rowCount())
            continue;
        const auto grabada = escritas->leidas.cargadas.constFind(id);
        if (grabada == escritas->leidas.cargadas.constEnd()) {
            setCellText(GridCuentas, r, kColId, QString());
            cargadas_.cargadas.remove(id);
            continue;
        }
        setCellText(GridCuentas, r, kColId, QString::number(id));
        cargadas_.cargadas.insert(id, *grabada);
    }
}

void FrmInteres::guarda()
{
    const QVector<CuentasInteres::Cuenta> filas = filasDelGrid();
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
    Registros::GridDeRenglones g;
    g.grid = GridCuentas;
    g.columnaClave = kColId;
    g.registros = CuentasInteres::kRegistro;
    g.generoRegistros = Genero::FemeninoPlural;
    g.genero = Genero::Femenino;
    g.pregunta = QStringLiteral("Desea Eliminar la Cuenta de interes?");
    g.cargado = [this](qint64 id) { return CuentasInteres::CuentaCargada(id, cargadas_); };
    g.olvida = [this](qint64 id) { cargadas_.cargadas.remove(id); };
    Registros::QuitaFila(con(), g, row, incierta_, borrado_);
}

void FrmInteres::CmdSalir_Click()
{
    if (Registros::PuedeDescartar(*this, kVentana, QStringLiteral("cierra la ventana")))
        closeChildWindow(this);
}
