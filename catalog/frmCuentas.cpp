/*
 * Drives the chart-of-accounts window. On the left, a search pane lists accounts by code prefix or
 * by name substring. On the right are the record fields, with Nuevo, Modificar, Aceptar, Cancelar,
 * Borrar and Salir. Clicking the list or pressing a key in it loads a row into cuenta_;
 * MostrarCuenta copies it to the fields and snapshots it in cargada_, the only row a modification
 * or delete is applied over. modo_ (1 new, 2 modify) steers ValidarCampos and graba. incierta_ and
 * borrado_ carry a save or delete whose answer was lost to Catalogos::AceptaUnaVez and
 * BorraUnaVez.
 */
#include "frmCuentas.h"

#include "AceptaUnaVez.h"
#include "Catalogos.h"
#include "Cuentas.h"
#include "RetornoSeleccion.h"
#include "platform/db/Transaction.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTreeWidget>

#include <optional>

namespace {
// Captions are right-aligned by default, so their text ends against the field placed to their
// right.
QLabel* caption(QWidget* parent, const QString& text, const QRect& r, Qt::Alignment a = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(a);
    return l;
}

// Every statement of this window goes through this one connection of deConta().
Connection& con() { return deConta().ConConta; }

// The fields as the messages name them, in the order of pantalla().
const QStringList kNombresCampos = {QStringLiteral("Código de la cuenta Contable"), QStringLiteral("Nombre de la Cuenta"),
                                    QStringLiteral("Codigo del Mayor"), QStringLiteral("Tipo de Cuenta"),
                                    QStringLiteral("Operable"), QStringLiteral("No. Cuenta Banco"),
                                    QStringLiteral("Tipo de cuenta de banco")};
} // namespace

frmCuentas::frmCuentas(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmCuentas"), QStringLiteral("Catalogo de Cuentas Contables"), 14145, 6075);

    auto* Label8 = new QLabel(QStringLiteral(".:::::  Catalogo de Cuentas Contables ::::."), this);
    Label8->setGeometry(twipsRect(5880, 0, 8265, 495));
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setStyleSheet(QStringLiteral("background-color: #515151; color: white; font: 18pt 'Arial';"));

    auto* Frame2 = new QGroupBox(QStringLiteral("Búsqueda:"), this);
    Frame2->setGeometry(twipsRect(120, 120, 5640, 5400));
    caption(Frame2, QStringLiteral("No. Cuenta"), twipsRect(120, 240, 1500, 255), Qt::AlignLeft | Qt::AlignVCenter);
    caption(Frame2, QStringLiteral("Nombre de Cuenta"), twipsRect(1740, 240, 3000, 255), Qt::AlignLeft | Qt::AlignVCenter);
    TxtBCuenta = new QLineEdit(Frame2);
    TxtBCuenta->setObjectName(QStringLiteral("TxtBCuenta"));
    TxtBCuenta->setGeometry(twipsRect(120, 500, 1560, 315));
    TxtBCuenta->setMaxLength(20);
    TxtBNombre = new QLineEdit(Frame2);
    TxtBNombre->setObjectName(QStringLiteral("TxtBNombre"));
    TxtBNombre->setGeometry(twipsRect(1740, 500, 3780, 315));
    TxtBNombre->setMaxLength(300);
    Listadescri = new QTreeWidget(Frame2);
    Listadescri->setObjectName(QStringLiteral("Listadescri"));
    Listadescri->setGeometry(twipsRect(120, 900, 5400, 4080));
    Listadescri->setColumnCount(4);
    Listadescri->setHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Nombre Cuenta"), QStringLiteral("codgru"),
                                  QStringLiteral("Corrgru")});
    // fillList fills only the first two columns, so the hidden codgru and Corrgru columns stay
    // empty.
    Listadescri->setColumnHidden(2, true);
    Listadescri->setColumnHidden(3, true);
    Listadescri->setColumnWidth(0, twipsToPixels(1400));
    Listadescri->setRootIsDecorated(false);
    // A name longer than its column goes on over more lines of its row.
    wrapLongTexts(Listadescri);
    caption(Frame2, QStringLiteral("Total Cuentas:"), twipsRect(2400, 5040, 1500, 255));
    Lbltotal = caption(Frame2, QString(), twipsRect(3960, 5040, 1200, 255), Qt::AlignLeft | Qt::AlignVCenter);
    Lbltotal->setObjectName(QStringLiteral("Lbltotal"));

    const int lx = 5880, fx = 9000;
    caption(this, QStringLiteral("Código de la cuenta Contable:"), twipsRect(lx, 720, 3000, 285));
    txtCtaContable = new QLineEdit(this);
    txtCtaContable->setObjectName(QStringLiteral("txtCtaContable"));
    txtCtaContable->setGeometry(twipsRect(fx, 720, 2200, 315));
    txtCtaContable->setMaxLength(20);
    caption(this, QStringLiteral("Nombre de la Cuenta:"), twipsRect(lx, 1140, 3000, 285));
    txtNombreCta = new QLineEdit(this);
    txtNombreCta->setObjectName(QStringLiteral("txtNombreCta"));
    txtNombreCta->setGeometry(twipsRect(fx, 1140, 4900, 315));
    txtNombreCta->setMaxLength(50);
    caption(this, QStringLiteral("Codigo del Mayor:"), twipsRect(lx, 1560, 3000, 285));
    txtCtaMayor = new QLineEdit(this);
    txtCtaMayor->setObjectName(QStringLiteral("txtCtaMayor"));
    txtCtaMayor->setGeometry(twipsRect(fx, 1560, 2200, 315));
    txtCtaMayor->setMaxLength(20);
    // The filter routes F5 in the parent-account box to the lookup list; see eventFilter.
    txtCtaMayor->installEventFilter(this);
    lblNombreCta = caption(this, QString(), twipsRect(fx, 1920, 4900, 285), Qt::AlignLeft | Qt::AlignVCenter);
    lblNombreCta->setObjectName(QStringLiteral("lblNombreCta"));
    lblNombreCta->setStyleSheet(QStringLiteral("font-weight: bold; font-style: italic;"));
    caption(this, QStringLiteral("Tipo de Cuenta:"), twipsRect(lx, 2280, 3000, 285));
    dcTipoCuenta = new QComboBox(this);
    dcTipoCuenta->setObjectName(QStringLiteral("dcTipoCuenta"));
    dcTipoCuenta->setGeometry(twipsRect(fx, 2280, 3000, 315));
    caption(this, QStringLiteral("Operable:"), twipsRect(lx, 2700, 3000, 285));
    chkOperable = new QCheckBox(this);
    chkOperable->setObjectName(QStringLiteral("chkOperable"));
    chkOperable->setGeometry(twipsRect(fx, 2700, 400, 285));
    caption(this, QStringLiteral("Nivel:"), twipsRect(11280, 2700, 800, 285));
    txtNivelCta = new QLineEdit(this);
    txtNivelCta->setObjectName(QStringLiteral("txtNivelCta"));
    txtNivelCta->setGeometry(twipsRect(12180, 2700, 700, 315));
    // The level is shown only: the box is disabled, and neither cuentaEnPantalla nor pantalla
    // includes it, so a save never writes it.
    txtNivelCta->setEnabled(false);

    FrmB = new QGroupBox(QStringLiteral("Para cuentas de banco"), this);
    FrmB->setObjectName(QStringLiteral("FrmB"));
    FrmB->setGeometry(twipsRect(lx, 3120, 8100, 1200));
    caption(FrmB, QStringLiteral("No. Cuenta Banco:"), twipsRect(120, 300, 2880, 285));
    TxtCtaBanco = new QLineEdit(FrmB);
    TxtCtaBanco->setObjectName(QStringLiteral("TxtCtaBanco"));
    TxtCtaBanco->setGeometry(twipsRect(3120, 300, 2400, 315));
    TxtCtaBanco->setMaxLength(20);
    caption(FrmB, QStringLiteral("Tipo de cuenta:"), twipsRect(120, 720, 2880, 285));
    OptCk = new QRadioButton(QStringLiteral("Cheques"), FrmB);
    OptCk->setObjectName(QStringLiteral("OptCk"));
    OptCk->setGeometry(twipsRect(3120, 720, 1300, 285));
    // Cheques is the default; LimpiarCampos restores it. It is saved as tipoBanco 1, and Ahorro as
    // 0.
    OptCk->setChecked(true);
    OptAh = new QRadioButton(QStringLiteral("Ahorro"), FrmB);
    OptAh->setObjectName(QStringLiteral("OptAh"));
    OptAh->setGeometry(twipsRect(4500, 720, 1300, 285));
    // The bank frame stays disabled until setEditing(true).
    FrmB->setEnabled(false);

    auto button = [this](const char* name, const QString& text, int x) {
        return addButton(this, QLatin1String(name), text, twipsRect(x, 4560, 1095, 405));
    };
    btnNuevo = button("btnNuevo", QStringLiteral("Nuevo"), 5880);
    btnModificar = button("btnModificar", QStringLiteral("Modificar"), 7020);
    btnBorrar = button("btnBorrar", QStringLiteral("Borrar"), 8160);
    btnBuscar = button("btnBuscar", QStringLiteral("Buscar"), 9300);
    // Buscar is created and tagged with the browse buttons but stays hidden.
    btnBuscar->setVisible(false);
    btnOk = button("btnOk", QStringLiteral("Aceptar"), 10440);
    btnCancelar = button("btnCancelar", QStringLiteral("Cancelar"), 11580);
    btnSalir = button("btnSalir", QStringLiteral("Salir"), 12720);
    // Leaving a field for Cancelar does not run that field's check, so an editing session can
    // always be abandoned.
    setCausesValidation(btnCancelar, false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // The status bar is 330 twips tall along the bottom edge; it uses the size setupChildWindow
    // gave the window.
    StatusBar1->setGeometry(0, height() - twipsToPixels(330), width(), twipsToPixels(330));
    StatusBar1->setSizeGripEnabled(false);

    // AE marks the fields plus Aceptar and Cancelar, and IE marks the browse buttons; the two
    // groups are told apart by this tag.
    for (QWidget* w : {static_cast<QWidget*>(txtCtaContable), static_cast<QWidget*>(txtNombreCta),
                       static_cast<QWidget*>(txtCtaMayor), static_cast<QWidget*>(dcTipoCuenta),
                       static_cast<QWidget*>(chkOperable), static_cast<QWidget*>(TxtCtaBanco),
                       static_cast<QWidget*>(btnOk), static_cast<QWidget*>(btnCancelar)})
        setTag(w, QStringLiteral("AE"));
    for (QWidget* w : {btnNuevo, btnModificar, btnBorrar, btnBuscar, btnSalir})
        setTag(w, QStringLiteral("IE"));
    setTabOrder(txtCtaContable, txtNombreCta);
    setTabOrder(txtNombreCta, txtCtaMayor);
    setTabOrder(txtCtaMayor, dcTipoCuenta);
    setTabOrder(dcTipoCuenta, chkOperable);
    // The explicit tab chain ends at the bank account box; the radio buttons and buttons keep
    // their creation order.
    setTabOrder(chkOperable, TxtCtaBanco);

    setFocusHint(txtCtaContable, StatusBar1, QStringLiteral("Ingrese el código de la cuenta a crear."));
    setFocusHint(txtNombreCta, StatusBar1, QStringLiteral("Ingrese el nombre de la cuenta que se esta creando."));
    setFocusHint(txtCtaMayor, StatusBar1, QStringLiteral("Ingrese el código de la cuenta de mayor."));
    setFocusHint(dcTipoCuenta, StatusBar1, QStringLiteral("Seleccione el tipo de cuenta."));
    setFocusHint(chkOperable, StatusBar1, QStringLiteral("Marque si esta cuenta es un auxiliar."));
    // Leaving a field runs the checks up to it; the focus always moves on.
    auto guarded = [this](int tab) {
        return [this, tab] {
            try {
                ValidarCampos(tab);
            } catch (const DbError& e) {
                MsgBox(e.description());
            }
        };
    };
    // Leaving the code, name, parent or type box runs the chain up to that box. The operable box
    // and the bank box have no leave handler; their checks run only on Aceptar, with index 0.
    onLeave(txtCtaContable, guarded(1));
    onLeave(txtNombreCta, guarded(2));
    onLeave(txtCtaMayor, guarded(3));
    onLeave(dcTipoCuenta, guarded(4));

    connect(btnNuevo, &QPushButton::clicked, this, &frmCuentas::btnNuevo_Click);
    connect(btnModificar, &QPushButton::clicked, this, &frmCuentas::btnModificar_Click);
    connect(btnBorrar, &QPushButton::clicked, this, &frmCuentas::btnBorrar_Click);
    connect(btnOk, &QPushButton::clicked, this, &frmCuentas::btnOk_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &frmCuentas::btnCancelar_Click);
    connect(btnSalir, &QPushButton::clicked, this, &frmCuentas::btnSalir_Click);
    connect(TxtBCuenta, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Emptying a box runs no search, and the list keeps its last contents.
        if (t.isEmpty())
            return;
        if (!TxtBNombre->text().isEmpty()) {
            // The other box is cleared with its signals blocked, so clearing it does not start a
            // second search. The two search boxes therefore hold text one at a time.
            const QSignalBlocker block(TxtBNombre);
            TxtBNombre->clear();
        }
        // A search the database cannot answer leaves the list as it was.
        try {
            ListarCuentas();
        } catch (const DbError& e) {
            MsgBox(e.description());
        }
    });
    connect(TxtBNombre, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            return;
        if (!TxtBCuenta->text().isEmpty()) {
            const QSignalBlocker block(TxtBCuenta);
            TxtBCuenta->clear();
        }
        try {
            BuscarPorNombre();
        } catch (const DbError& e) {
            MsgBox(e.description());
        }
    });
    // A click loads the account under the pointer as soon as it becomes current.
    connect(Listadescri, &QTreeWidget::itemClicked, this, [this] { SeleccionarCuenta(); });
    // A key going down in the list loads the account selected at that
    // moment; Tab passing through loads nothing.
    Keyboard::chooseOnKeyDown(Listadescri, [this] { SeleccionarCuenta(); });

    // Opening: types, browse mode, registered as the target of picks, every account listed.
    try {
        // Types are loaded first, so MostrarCuenta can select the account's type in the combo. A
        // DbError stops the remaining steps where it happened and is shown; the focus still goes
        // to the search box.
        CargarTiposCuenta();
        setEditing(false);
        Retorno::registerTarget(this);
        ListarCuentas();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    TxtBCuenta->setFocus();
}

void frmCuentas::setEditing(bool editing)
{
    editando_ = editing;
    // Mode 0 is passed when editing and 1 when browsing; the bank frame follows the editing flag
    // directly.
    Utilities::BloqueaControles(this, editing ? 0 : 1);
    FrmB->setEnabled(editing);
}

void frmCuentas::CargarTiposCuenta()
{
    // The combo shows NombreTipoCuenta and binds CodigoTipoCuenta, the value cuentaEnPantalla
    // reads back as the type.
    Recordset rs = con().Execute(QStringLiteral("select * from TipoCuenta"));
    fillDataCombo(dcTipoCuenta, rs, QStringLiteral("NombreTipoCuenta"), QStringLiteral("CodigoTipoCuenta"));
}

void frmCuentas::fillList(Recordset& rs)
{
    // An empty result only clears the list.
    if (rs.RecordCount() == 0) {
        Listadescri->clear();
        return;
    }
    Lbltotal->setText(QString::number(rs.RecordCount()));
    Listadescri->clear();
    QList<QTreeWidgetItem*> items;
    // Items are built in one pass and added in a single call; each row shows the code and the
    // name.
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        items << new QTreeWidgetItem({rs.text(QStringLiteral("CtaContable")), rs.text(QStringLiteral("NombreCta"))});
    Listadescri->addTopLevelItems(items);
}

void frmCuentas::ListarCuentas()
{
    // The recordset is shared through deConta(), so it is closed if open before being reopened
    // with this search.
    Recordset& rs = deConta().rsBalanceComprob();
    if (rs.State())
        rs.Close();
    // The typed code is a prefix: "11" lists 11, 110, 1101 and so on in code order. An empty box
    // gives just "%", which lists every account.
    rs.Open(QStringLiteral("SELECT * FROM Catalogo where CtaContable LIKE ? escape '\\' order by CtaContable"),
            {Utilities::LiteralParaLike(TxtBCuenta->text()) + '%'});
    fillList(rs);
}

void frmCuentas::BuscarPorNombre()
{
    Recordset& rs = deConta().rsBalanceComprob();
    if (rs.State())
        rs.Close();
    // The name is matched anywhere in NombreCta, with lower() on both sides so letter case is
    // ignored.
    rs.Open(QStringLiteral("SELECT * FROM Catalogo where lower(NombreCta) LIKE lower(?) escape '\\' order by NombreCta"),
            {'%' + Utilities::LiteralParaLike(TxtBNombre->text()) + '%'});
    fillList(rs);
}

void frmCuentas::refreshList()
{
    // A name search in the box is repeated; otherwise the list is filled by the code prefix, which
    // covers an empty prefix (every account).
    if (!TxtBNombre->text().isEmpty())
        BuscarPorNombre();
    else
        ListarCuentas();
}

void frmCuentas::LimpiarCampos()
{
    txtCtaContable->clear();
    txtNombreCta->clear();
    TxtCtaBanco->clear();
    txtCtaMayor->clear();
    OptCk->setChecked(true);
    lblNombreCta->clear();
    chkOperable->setChecked(false);
    txtNivelCta->clear();
    // Index -1 leaves no type selected, which ValidarCampos(0) refuses.
    dcTipoCuenta->setCurrentIndex(-1);
}

// The code is not trimmed here, so a box holding only spaces counts as a record on screen.
bool frmCuentas::HayRegistro() const { return !txtCtaContable->text().isEmpty(); }

void frmCuentas::SeleccionarCuenta()
{
    QTreeWidgetItem* item = Listadescri->currentItem();
    // A list with no row current loads nothing.
    if (Listadescri->topLevelItemCount() == 0 || !item)
        return;
    try {
        // The row is read again by its code from column 0; a row gone since the list was filled
        // leaves the screen unchanged.
        cuenta_ = con().Execute(QStringLiteral("SELECT * FROM Catalogo WHERE CtaContable = ?"), {item->text(0)});
        if (!cuenta_.isEOF()) {
            // What the fields held goes, and with it any save of it still
            // to be looked for.
            incierta_.olvida();
            MostrarCuenta();
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmCuentas::MostrarCuenta()
{
    const Recordset& c = cuenta_;
    // The snapshot is taken from the row as read, before any field is set, and is what
    // Cuentas::Graba and the delete later compare against.
    cargada_ = FilaCargada(c, Cuentas::kColumnasGrabadas);
    txtCtaContable->setText(c.text(QStringLiteral("CtaContable")));
    txtNombreCta->setText(c.text(QStringLiteral("NombreCta")).trimmed());
    // A null parent is shown as "0" and is looked up as such for the name label below.
    txtCtaMayor->setText(c.isNull(QStringLiteral("CtaMayor")) ? QStringLiteral("0") : c.text(QStringLiteral("CtaMayor")));
    TxtCtaBanco->setText(c.text(QStringLiteral("CtaBanco")));
    // TpoBanco 1 selects Cheques; any other value selects Ahorro.
    if (c.integer(QStringLiteral("TpoBanco")) == 1)
        OptCk->setChecked(true);
    else
        OptAh->setChecked(true);
    lblNombreCta->clear();
    Recordset parent;
    Utilities::BuscaCuenta(parent, con(), txtCtaMayor->text());
    if (parent.State() && !parent.isEOF())
        lblNombreCta->setText(parent.text(QStringLiteral("NombreCta")));
    chkOperable->setChecked(c.integer(QStringLiteral("Operable")) != 0);
    txtNivelCta->setText(c.text(QStringLiteral("NivelCuenta")));
    // The combo is reset first, and set only when the account's type still exists in TipoCuenta;
    // otherwise it stays empty.
    dcTipoCuenta->setCurrentIndex(-1);
    if (!c.isNull(QStringLiteral("TipoCta"))) {
        Recordset t = con().Execute(QStringLiteral("select * from TipoCuenta where CodigoTipoCuenta = ?"),
                                    {QString::number(c.integer(QStringLiteral("TipoCta")))});
        if (!t.isEOF())
            setBoundValue(dcTipoCuenta, t.value(QStringLiteral("CodigoTipoCuenta")));
    }
}

// Runs the checks in screen order and stops at the first failure, which it shows. Tab indexes 1, 2
// and 3 stop after their field and return false even when it passed. Index 0 also checks the type
// and the operable flag. Any other index, such as 4, returns true once the parent checks pass.
// Only graba uses the result.
bool frmCuentas::ValidarCampos(int tabIndex)
{
    const QString code = txtCtaContable->text().trimmed();
    if (code.isEmpty()) {
        MsgBox(QStringLiteral("Debe ingresar el código de la cuenta contable."));
        return false;
    }
    // The code of a save of this window whose answer was lost is not taken
    // by another account: the next "Aceptar" looks for that save.
    if (modo_ == 1 && !Catalogos::EsPropia(incierta_, {code})) {
        Recordset found;
        Utilities::BuscaCuenta(found, con(), code);
        if (found.State() && !found.isEOF()) {
            MsgBox(Cuentas::kYaRegistrada);
            return false;
        }
    }
    if (tabIndex == 1)
        return false;
    if (txtNombreCta->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Debe ingresar el nombre de la cuenta que esta creando."));
        return false;
    }
    if (tabIndex == 2)
        return false;
    const QString parentCode = txtCtaMayor->text().trimmed();
    // An empty parent is allowed and leaves the account at the top of the tree. A named parent
    // must exist, and Cuentas::MayorOperable may refuse it.
    if (!parentCode.isEmpty()) {
        Recordset parent;
        Utilities::BuscaCuenta(parent, con(), parentCode);
        if (!parent.State() || parent.isEOF()) {
            MsgBox(QStringLiteral("Código de la cuenta de mayor no encontrada."));
            lblNombreCta->clear();
            return false;
        }
        if (const QString motivo = Cuentas::MayorOperable(con(), parentCode); !motivo.isEmpty()) {
            MsgBox(motivo);
            lblNombreCta->clear();
            return false;
        }
        lblNombreCta->setText(parent.text(QStringLiteral("NombreCta")));
    } else {
        lblNombreCta->clear();
    }
    // The code is known to be non-empty, so an empty parent can never match here.
    if (parentCode == code) {
        MsgBox(QStringLiteral("Error en la cuenta de mayor, no puede ser la misma cuenta."));
        return false;
    }
    // A parent below the account itself would close a loop in the tree; a new
    // account may already have rows below it (rows that name its code as
    // their parent), so this holds in both modes.
    if (!parentCode.isEmpty()) {
        // Walks up from the chosen parent. Code 1101 with parent 11 reads the parent of 11, say 1,
        // then the parent of 1; finding 1101 on the way refuses the choice. The seen set ends the
        // walk on a loop already stored, and an empty parent ends it at the top.
        QSet<QString> seen;
        QString walk = parentCode;
        while (!walk.isEmpty() && !seen.contains(walk)) {
            if (walk == code) {
                MsgBox(QStringLiteral("Error en la cuenta de mayor, no puede ser una cuenta que depende de esta cuenta."));
                return false;
            }
            seen.insert(walk);
            walk = con().scalar(QStringLiteral("select CtaMayor from Catalogo where CtaContable = ?"), {walk})
                       .toString().trimmed();
        }
    }
    // The totals of an account are also added up its parent chain: moving an
    // account that has lines or totals under another parent would leave the
    // old and the new ancestors' totals wrong (and an opening entry's
    // reversal walks the chain as it stands).
    if (modo_ == 2) {
        // Only a modification can move an existing account, so the check for lines or totals under
        // it runs only in mode 2.
        if (const QString motivo = Cuentas::CambioDeMayor(con(), code, parentCode); !motivo.isEmpty()) {
            MsgBox(motivo);
            return false;
        }
    }
    if (tabIndex == 3)
        return false;
    // A type must be chosen, and Cuentas::OperableConHijas rules on the operable flag against rows
    // below this code, only when the full chain runs.
    if (tabIndex == 0) {
        if (dcTipoCuenta->currentIndex() < 0) {
            MsgBox(QStringLiteral("Debe seleccionar el tipo de cuenta."));
            return false;
        }
        if (const QString motivo = Cuentas::OperableConHijas(con(), code, chkOperable->isChecked()); !motivo.isEmpty()) {
            MsgBox(motivo);
            return false;
        }
    }
    return true;
}

void frmCuentas::btnNuevo_Click()
{
    // The list is read again first: when the database cannot answer, the
    // window stays as it was.
    try {
        // If the list cannot be read, the function returns before any field or mode changes.
        refreshList();
    } catch (const DbError& e) {
        MsgBox(e.description());
        return;
    }
    // Mode 1 is set and any pending lost save is forgotten, so the new record is checked and
    // inserted as new.
    setEditing(true);
    LimpiarCampos();
    txtCtaContable->setFocus();
    modo_ = 1;
    incierta_.olvida();
}

void frmCuentas::btnModificar_Click()
{
    if (!HayRegistro()) {
        MsgBox(QStringLiteral("Primero debe seleccionar el registro a modificar."));
        return;
    }
    setEditing(true);
    // The code box is disabled after setEditing, which would otherwise have enabled it; the key
    // stays as it was loaded.
    txtCtaContable->setEnabled(false);
    txtNombreCta->setFocus();
    modo_ = 2;
    incierta_.olvida();
}

void frmCuentas::btnCancelar_Click()
{
    // The lost save is forgotten first, so it is gone even when the steps below fail.
    incierta_.olvida();
    try {
        LimpiarCampos();
        setEditing(false);
        ListarCuentas();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmCuentas::btnSalir_Click()
{
    // The pick registration is dropped before closing, and only if this window still holds it.
    Retorno::clearTarget(this);
    closeChildWindow(this);
}

void frmCuentas::btnOk_Click()
{
    // Catalogos::AceptaUnaVez receives the screen as strings (pantalla), the save to run (graba),
    // and the callbacks below, which put the window in the state matching the outcome it finds for
    // an earlier lost save.
    Catalogos::Aceptar a;
    a.clase = &Catalogos::kCuenta;
    a.boton = btnOk->text();
    a.nombres = kNombresCampos;
    a.pantalla = [this] { return pantalla(); };
    a.graba = [this] { graba(); };
    // The stored account is shown read-only, re-read by the key it was saved under.
    a.muestra = [this](const QVariantList& clave) {
        setEditing(false);
        muestraCuenta(clave.value(0).toString());
    };
    a.sigueEditando = [this](const QVariantList& clave, const FilaCargada& grabada) {
        // Another code typed since is another account: the stored one
        // stands, and the screen saves as a new one.
        if (txtCtaContable->text().trimmed() != clave.value(0).toString())
            return;
        ListarCuentas();
        // The account that save stored is the one the screen now modifies,
        // as it stored it: another workstation's change since is refused at
        // the next "Aceptar".
        cargada_ = grabada;
        modo_ = 2;
        txtCtaContable->setEnabled(false);
    };
    // The earlier save is known not to have stored anything, so the screen returns to inserting:
    // mode 1 with an editable code.
    a.comoNoGrabado = [this] {
        ListarCuentas();
        // Nothing stored is left to modify: what the screen holds is a new
        // account, inserted by the next "Aceptar".
        cargada_ = {};
        modo_ = 1;
        txtCtaContable->setEnabled(true);
    };
    Catalogos::AceptaUnaVez(incierta_, con(), a);
}

// Every value is trimmed except the name, which is kept as typed. The type is the combo's bound
// code, empty when none is selected.
Cuentas::Cuenta frmCuentas::cuentaEnPantalla() const
{
    Cuentas::Cuenta c;
    c.codigo = txtCtaContable->text().trimmed();
    c.mayor = txtCtaMayor->text().trimmed();
    c.nombre = txtNombreCta->text();
    c.operable = chkOperable->isChecked();
    c.tipo = boundValue(dcTipoCuenta).toString().trimmed();
    c.banco = TxtCtaBanco->text().trimmed();
    c.tipoBanco = OptCk->isChecked() ? 1 : 0;
    return c;
}

// Values come in the same order as kNombresCampos, with the flags written as "1" or "0".
QStringList frmCuentas::pantalla() const
{
    const Cuentas::Cuenta c = cuentaEnPantalla();
    return {c.codigo, c.nombre, c.mayor, c.tipo, QString::number(c.operable ? 1 : 0), c.banco,
            QString::number(c.tipoBanco)};
}

void frmCuentas::graba()
{
    try {
        tipoBanco_ = OptCk->isChecked() ? 1 : 0;
        // The full chain runs here; any failure has already been shown.
        if (!ValidarCampos(0))
            return;
        Cuentas::Cuenta c = cuentaEnPantalla();
        // The chart keeps the type as a number; a type whose code is not one
        // cannot be given to an account.
        bool numeric = false;
        // The bound code "3" becomes 3, while a code like "A1" fails toInt and is refused.
        c.tipoNumero = c.tipo.toInt(&numeric);
        if (!numeric) {
            MsgBox(QStringLiteral("El código del tipo de cuenta no es numérico; no se puede asignar a la cuenta."));
            return;
        }
        QString refusal;
        try {
            // An insert in mode 1 and an update otherwise, checked against cargada_; incierta_ is
            // handed over so a lost answer can be looked for on the next Aceptar.
            refusal = Cuentas::Graba(con(), c, modo_ == 1, cargada_, &incierta_);
        } catch (const DbDuplicateKey&) {
            // Another workstation stored the code since it was checked.
            if (modo_ != 1)
                throw;
            refusal = Cuentas::kYaRegistrada;
        }
        if (!refusal.isEmpty()) {
            MsgBox(refusal);
            return;
        }
        // On success the window returns to browse mode showing the account as now stored.
        muestraGrabada(c.codigo);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

bool frmCuentas::muestraCuenta(const QString& code)
{
    // The list is refreshed first, so it matches the stored chart even when the account is gone.
    ListarCuentas();
    // The account as now stored is the one on screen and the one a next
    // modification is saved over.
    cuenta_ = con().Execute(QStringLiteral("SELECT * FROM Catalogo WHERE CtaContable = ?"), {code});
    // A missing row empties the fields and the snapshot, and returns false.
    if (cuenta_.isEOF()) {
        LimpiarCampos();
        cargada_ = {};
        return false;
    }
    MostrarCuenta();
    return true;
}

bool frmCuentas::muestraGrabada(const QString& code)
{
    setEditing(false);
    // Browse mode is set before the stored row is read. MuestraGrabado reports through incierta_
    // and the class's quedoGrabado text when that read fails.
    return MuestraGrabado(&incierta_, Catalogos::kCuenta.quedoGrabado, [&] { muestraCuenta(code); });
}

void frmCuentas::btnBorrar_Click()
{
    if (!HayRegistro()) {
        MsgBox(QStringLiteral("Primero debe seleccionar el registro a modificar."));
        return;
    }
    // The key is the trimmed code, as a one-element list like the one BorraUnaVez and borrado_
    // compare.
    const QVariantList code{txtCtaContable->text().trimmed()};
    // A delete of another account whose answer was lost is not this one's
    // to tell.
    if (borrado_.pendiente() && borrado_.clave().toList() != code)
        borrado_.olvida();
    BorradoUnaVez v;
    v.registro = Catalogos::kCuenta.registro + QLatin1Char(' ') + code.constFirst().toString();
    v.genero = Catalogos::kCuenta.genero;
    v.boton = btnBorrar->text();
    // code is captured by reference, which holds because BorraUnaVez is called before this
    // function returns.
    v.borra = [&] { borra(code); };
    v.trasBorrar = [this] {
        LimpiarCampos();
        cargada_ = {};
        refreshList();
    };
    BorraUnaVez(borrado_, con(), v);
}

void frmCuentas::borra(const QVariantList& code)
{
    try {
        // The account as it was shown, and nothing using it: before the
        // question, and again as it is deleted, for what another workstation
        // saved while the question was on screen.
        QString refusal = Catalogos::RevisaBorrado(con(), Catalogos::kCuenta, code, cargada_);
        if (!refusal.isEmpty()) {
            MsgBox(refusal);
            return;
        }
        // The second button (No) is the default, so Enter does not delete.
        if (MsgBox(QStringLiteral("Realmente desea borrar este registro...?"), MsgButtons::YesNo, MsgIcon::Question,
                   QStringLiteral("Cuidado..!"), MsgDefault::Second) == MsgResult::Yes) {
            // borrado_ is passed so a delete whose answer is lost can be looked for by the next
            // Borrar.
            refusal = Catalogos::Borra(con(), Catalogos::kCuenta, code, cargada_, {}, &borrado_);
            if (refusal.isEmpty()) {
                LimpiarCampos();
                cargada_ = {};
            } else {
                MsgBox(refusal);
            }
        }
        // The list is re-read after every outcome, including a No answer or a refusal.
        refreshList();
    } catch (const DbRowGone& e) {
        // Deleted meanwhile on another workstation, before the question or
        // while it was on screen: said so, and the list shows the chart as
        // now stored.
        MsgBox(e.description());
        LimpiarCampos();
        try {
            // A failed refresh is shown on its own, so the message about the deleted row stays the
            // first one shown.
            refreshList();
        } catch (const DbError& e2) {
            MsgBox(e2.description());
        }
    } catch (const DbError& e) {
        // Changed meanwhile, the database could not answer, or its answer
        // was lost: the account stays on screen as it was shown.
        MsgBox(e.description());
    }
}

// Takes a picked account on activation: the account is loaded only when the active control is a
// push button. In every case, including a failed read, the waiting code is emptied.
void frmCuentas::Form_Activate()
{
    if (RetornoSeleccion.sCtaRetorno.isEmpty())
        return;
    try {
        if (qobject_cast<QPushButton*>(Retorno::activeControl(this))) {
            cuenta_ = con().Execute(QStringLiteral("select * from Catalogo where CtaContable = ?"),
                                    {RetornoSeleccion.sCtaRetorno});
            if (!cuenta_.isEOF()) {
                incierta_.olvida();
                MostrarCuenta();
            }
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    RetornoSeleccion.sCtaRetorno.clear();
}

bool frmCuentas::eventFilter(QObject* watched, QEvent* event)
{
    // F5 in the parent-account box opens the account list for that box and consumes the key;
    // everything else goes to the base filter.
    if (Retorno::abreListaConF5(txtCtaMayor, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
