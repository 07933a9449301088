#include "frmListaCat.h"

#include "RetornoSeleccion.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

frmListaCat::frmListaCat(QWidget* parent)
    : QWidget(parent)
{
    // A name of 50 characters shows on one line: the window is this much
    // wider than designed (twips).
    constexpr int kMas = 1400;
    setupChildWindow(this, QStringLiteral("frmListaCat"), QStringLiteral("Listado de Catalogo de Cuentas"), 6615 + kMas,
                     6405);
    // The box the picked code is for: the one that had the focus as the list opened.
    Retorno::recuerdaControl(QApplication::focusWidget());

    auto* Label1 = new QLabel(QStringLiteral("Buscar:"), this);
    Label1->setGeometry(twipsRect(120, 240, 855, 255));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; color: #400000;"));
    txtString = new QLineEdit(this);
    txtString->setObjectName(QStringLiteral("txtString"));
    txtString->setGeometry(twipsRect(1080, 210, 3255 + kMas, 315));
    CmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    CmdBuscar->setGeometry(twipsRect(4440 + kMas, 180, 975, 375));
    CmdBuscar->setDefault(true);
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    btnCerrar->setGeometry(twipsRect(5520 + kMas, 180, 975, 375));
    FlexCont = new QTableWidget(this);
    FlexCont->setObjectName(QStringLiteral("FlexCont"));
    FlexCont->setGeometry(twipsRect(120, 720, 6375 + kMas, 5535));
    FlexCont->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlexCont->setSelectionBehavior(QAbstractItemView::SelectRows);
    FlexCont->setSelectionMode(QAbstractItemView::SingleSelection);
    FlexCont->verticalHeader()->hide();
    FlexCont->verticalHeader()->setDefaultSectionSize(FlexCont->fontMetrics().height() + 6);
    FlexCont->horizontalHeader()->setStretchLastSection(true);
    FlexCont->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(txtString, &QLineEdit::returnPressed, CmdBuscar, &QPushButton::click);
    connect(CmdBuscar, &QPushButton::clicked, this, &frmListaCat::CmdBuscar_Click);
    connect(btnCerrar, &QPushButton::clicked, this, &frmListaCat::btnCerrar_Click);
    // Escape, wherever the focus is in the list, is "Cerrar".
    setCancelButton(this, btnCerrar);
    // A double-click anywhere in the grid picks, or only closes the list
    // when it has no account.
    FlexCont->viewport()->installEventFilter(this);
    // Enter on an account picks it, as a double-click does.
    FlexCont->installEventFilter(this);

    FormatGrid();
    CargarCuentas();
}

void frmListaCat::FormatGrid()
{
    FlexCont->setColumnCount(3);
    FlexCont->setHorizontalHeaderLabels({QString(), QStringLiteral("Codigo"), QStringLiteral("Descripción de la cuenta")});
    FlexCont->setColumnWidth(0, 0);
    FlexCont->setColumnHidden(0, true);
    FlexCont->setColumnWidth(1, twipsToPixels(1700));
    FlexCont->setColumnWidth(2, twipsToPixels(4600));
    FlexCont->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FlexCont->horizontalHeaderItem(2)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void frmListaCat::CargarCuentas()
{
    WaitCursor wait;
    try {
        const QString text = txtString->text().trimmed();
        Recordset rs = text.isEmpty()
            ? deConta().ConConta.Execute(
                  QStringLiteral("Select CtaContable,NombreCta from Catalogo where Operable= 1 order by CtaContable"))
            : deConta().ConConta.Execute(
                  QStringLiteral("Select CtaContable,NombreCta from Catalogo where lower(NombreCta) like lower(?) escape '\\' "
                                 "and Operable=1 order by CtaContable"),
                  {'%' + Utilities::LiteralParaLike(text) + '%'});
        FlexCont->setRowCount(0);
        for (; !rs.isEOF(); rs.MoveNext()) {
            const int r = FlexCont->rowCount();
            FlexCont->insertRow(r);
            FlexCont->setItem(r, 1, new QTableWidgetItem(rs.text(QStringLiteral("CtaContable"))));
            FlexCont->setItem(r, 2, new QTableWidgetItem(rs.text(QStringLiteral("NombreCta"))));
        }
        // With more than ten rows (heading included) the first account is
        // current, otherwise the last one.
        const int rows = FlexCont->rowCount();
        if (rows > 0)
            FlexCont->setCurrentCell(rows + 1 > 10 ? 0 : rows - 1, 1);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmListaCat::CmdBuscar_Click() { CargarCuentas(); }

void frmListaCat::FlexCont_DblClick()
{
    const int row = FlexCont->currentRow();
    const bool elegida = FlexCont->rowCount() > 0 && row >= 0;
    if (elegida) {
        const QString code = FlexCont->item(row, 1) ? FlexCont->item(row, 1)->text() : QString();
        RetornoSeleccion.sCtaRetorno = code;
        // Written at once only into a plain text box of the registered window.
        if (auto* box = qobject_cast<QLineEdit*>(Retorno::activeControl(RetornoSeleccion.frmActivo));
            box && box->inputMask().isEmpty())
            box->setText(code);
    }
    closeChildWindow(this);
    if (elegida)
        Retorno::devuelveFoco();
}

void frmListaCat::btnCerrar_Click()
{
    // Nothing picked: the box the list was opened for goes on with its typing.
    closeChildWindow(this);
    Retorno::devuelveFoco();
}

bool frmListaCat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FlexCont->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        FlexCont_DblClick();
        return true;
    }
    if (watched == FlexCont && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FlexCont_DblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
