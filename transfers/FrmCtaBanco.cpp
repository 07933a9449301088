/*
 * The constructor builds the window, the grid and the two buttons, and FormatGrid leaves one empty
 * row. Form_Load calls CargaEjecuciones, which reloads the grid from
 * ChequesSinBanco::CargaEjecuciones, keeps the cheques in cheques_ and tags each cheque row's
 * first cell with its index. chequeDeFila maps a row back through that tag, so only tagged rows
 * count as cheques for CmdGuardar_Click and hasUnsavedWork. CmdGuardar_Click passes each cheque
 * row's typed account to ChequesSinBanco::Guarda and closes the window only when the answer is
 * empty.
 */
#include "FrmCtaBanco.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/UnsavedWork.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Columnas follows the last column, so it is the column count, 5.
enum Columna { ColOrden, ColFecha, ColCheque, ColTotal, ColCuenta, Columnas };

// The typed account goes into MovPresEgEnc.CtaBanco, 20 characters wide.
constexpr int kLargoCuenta = 20;
// Which cheque a row stands for, kept with its first cell.
constexpr int kRolCheque = Qt::UserRole + 1;

const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
} // namespace

FrmCtaBanco::FrmCtaBanco(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("FrmCtaBanco"), QStringLiteral(".::: Ingrese las cuentas de Banco :::."), 6585,
                     6825);
    // The ordinary close box, and the place the main window gives it.
    setProperty("closeBox", true);
    setProperty("uncentred", true);

    Label1 = addTitleBand(this, QStringLiteral(".:::  Ejecuciones sin cuenta de banco ::."), twipsRect(0, 0, 6615, 375));
    Label1->setObjectName(QStringLiteral("Label1"));

    GridBanco = new QTableWidget(this);
    GridBanco->setObjectName(QStringLiteral("GridBanco"));
    GridBanco->setGeometry(twipsRect(120, 480, 6375, 5535));
    // Only the account column takes typing, on any row; the other cells are
    // made read-only one by one.
    setupEditableGrid(GridBanco, {0, 0, 0, 0, kLargoCuenta});
    // Double-click is added to the grid's existing edit triggers, not in place of them.
    GridBanco->setEditTriggers(GridBanco->editTriggers() | QAbstractItemView::DoubleClicked);
    GridBanco->setWordWrap(false);

    CmdGuardar = addButton(this, QStringLiteral("CmdGuardar"), QStringLiteral("&Guardar"), twipsRect(3720, 6240, 1095, 495));
    CmdSalir = addButton(this, QStringLiteral("CmdSalir"), QStringLiteral("&Salir"), twipsRect(5280, 6240, 1095, 495));
    connect(CmdGuardar, &QPushButton::clicked, this, &FrmCtaBanco::CmdGuardar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmCtaBanco::CmdSalir_Click);

    FormatGrid();
}

FrmCtaBanco::~FrmCtaBanco() = default;

void FrmCtaBanco::FormatGrid()
{
    // cheques_ is emptied together with the grid, so a tag never points into a list from an
    // earlier load.
    cheques_.clear();
    layoutGrid(GridBanco,
               {QStringLiteral("# Orden"), QStringLiteral("Fecha"), QStringLiteral("# Cheque"), QStringLiteral("Total"),
                QStringLiteral("Cta Banco/Caja")},
               {1200, 1200, 1200, 1220, 1470}, 0);   // "Cta Banco/Caja" whole
    fila(0, {});
    GridBanco->setCurrentCell(0, ColOrden);
}

void FrmCtaBanco::fila(int row, const QStringList& textos)
{
    // Grows the grid as needed; textos.value gives "" for missing texts, so fila(row, {}) makes an
    // empty row.
    if (row >= GridBanco->rowCount())
        GridBanco->setRowCount(row + 1);
    for (int c = 0; c < Columnas; ++c) {
        auto* item = new QTableWidgetItem(textos.value(c));
        if (c != ColCuenta)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // Every cell gets a new item, replacing whatever the row held.
        GridBanco->setItem(row, c, item);
    }
}

void FrmCtaBanco::Form_Load()
{
    CargaEjecuciones();
}

void FrmCtaBanco::CargaEjecuciones()
{
    FormatGrid();
    // On an error or a message the grid stays as FormatGrid left it, with cheques_ empty.
    ChequesSinBanco::Listado l;
    try {
        l = ChequesSinBanco::CargaEjecuciones(deConta().ConConta);
    } catch (const DbError& e) {
        MsgBox(e.description());
        return;
    }
    if (!l.mensaje.isEmpty()) {
        MsgBox(l.mensaje);
        return;
    }
    cheques_ = l.cheques;
    int row = 0;
    for (int i = 0; i < cheques_.size(); ++i, ++row) {
        const ChequesSinBanco::Cheque& c = cheques_[i];
        fila(row, {c.orden, c.fecha.toString(kFormatoFecha), c.numero, c.total.toPlainString(), QString()});
        GridBanco->item(row, ColOrden)->setData(kRolCheque, i);
    }
    // The empty row below the cheques; under it, the expense section.
    fila(row++, {});
    if (!l.lineas.isEmpty()) {
        // The heading text is split over the five cells; like every row its account cell takes
        // typing, but no tag is set, so nothing typed there is saved.
        fila(row++, {QStringLiteral("Cuenta "), QStringLiteral("Presupuesto"), QStringLiteral("no tiene "),
                     QStringLiteral("Cuenta "), QStringLiteral("contable ")});
        for (const ChequesSinBanco::LineaSinCuenta& x : l.lineas)
            fila(row++, {x.orden, x.fecha.toString(kFormatoFecha), x.numero, QStringLiteral("Verifique cuenta Egreso "),
                         x.cuentaEgreso});
    }
    GridBanco->setCurrentCell(0, ColOrden);
}

const ChequesSinBanco::Cheque* FrmCtaBanco::chequeDeFila(int row) const
{
    const QTableWidgetItem* item = GridBanco->item(row, ColOrden);
    if (!item)
        return nullptr;
    const QVariant i = item->data(kRolCheque);
    // Rows without a tag, or with an index outside cheques_, stand for no cheque.
    if (!i.isValid() || i.toInt() < 0 || i.toInt() >= cheques_.size())
        return nullptr;
    return &cheques_[i.toInt()];
}

void FrmCtaBanco::CmdGuardar_Click()
{
    QVector<ChequesSinBanco::Asignacion> asignaciones;
    // A cheque row left blank is still sent, and Guarda writes the empty account.
    for (int r = 0; r < GridBanco->rowCount(); ++r)
        if (const ChequesSinBanco::Cheque* c = chequeDeFila(r))
            asignaciones.push_back({*c, cellText(GridBanco, r, ColCuenta)});
    // With no cheque rows the list is empty, Guarda answers "" and the window closes.
    const QString falla = ChequesSinBanco::Guarda(deConta().ConConta, asignaciones);
    if (!falla.isEmpty()) {
        MsgBox(falla);
        return;
    }
    closeChildWindow(this);
}

void FrmCtaBanco::CmdSalir_Click()
{
    if (confirmCloseWindow(this))
        closeChildWindow(this);
}

bool FrmCtaBanco::hasUnsavedWork() const
{
    // A cell still being edited counts as unsaved before its text reaches the grid.
    if (cellBeingTyped(GridBanco))
        return true;
    for (int r = 0; r < GridBanco->rowCount(); ++r)
        if (chequeDeFila(r) && !cellText(GridBanco, r, ColCuenta).trimmed().isEmpty())
            return true;
    return false;
}
