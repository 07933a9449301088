/*
 * Builds the cash and bank codes window and reads both codes from ParametroCont when it is
 * constructed. Form_Load fills the fields and keeps the row as it was read in cargados_; the
 * fields are then taken into leidos_, which backs hasUnsavedWork. Guardar writes both codes in one
 * transaction, after first checking that the row still matches cargados_. Cerrar closes only when
 * confirmCloseWindow agrees.
 */
#include "FrmCajaBanco.h"

#include "DeConta.h"
#include "platform/db/Transaction.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Both codes are exactly this long.
constexpr int kLargoCodigo = 3;
} // namespace

FrmCajaBanco::FrmCajaBanco(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("FrmCajaBanco"), QStringLiteral(".::: Cuentas de Caja y Banco :::."), 3120, 1860);
    setProperty("closeBox", true);

    addTitleBand(this, QStringLiteral(".: Cuentas de Caja y Banco :."), twipsRect(0, 0, 3120, 375), 11.25)
        ->setObjectName(QStringLiteral("lblTitulo"));

    auto titulo = [this](const QString& texto, int x) {
        auto* l = new QLabel(texto, this);
        l->setGeometry(twipsRect(x, 480, 1215, 255));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    auto caja = [this](const char* name, int x) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setGeometry(twipsRect(x, 750, 1215, 315));
        // Together with the length check in CmdGuardar_Click, this means only codes of exactly
        // three characters are ever saved.
        t->setMaxLength(kLargoCodigo);
        return t;
    };
    titulo(QStringLiteral("Caja:"), 240)->setBuddy(TxtCaja = caja("TxtCaja", 240));
    titulo(QStringLiteral("Banco:"), 1620)->setBuddy(TxtBanco = caja("TxtBanco", 1620));

    CmdGuardar = new QPushButton(QStringLiteral("Guardar"), this);
    CmdGuardar->setObjectName(QStringLiteral("CmdGuardar"));
    CmdGuardar->setGeometry(twipsRect(240, 1200, 1215, 375));
    CmdSalir = new QPushButton(QStringLiteral("Cerrar"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    CmdSalir->setGeometry(twipsRect(1620, 1200, 1215, 375));
    connect(CmdGuardar, &QPushButton::clicked, this, &FrmCajaBanco::CmdGuardar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmCajaBanco::CmdSalir_Click);

    Form_Load();
    // Taken after Form_Load, so the baseline holds the codes as read, and the window opens with no
    // unsaved work.
    leidos_.take({TxtCaja, TxtBanco});
}

void FrmCajaBanco::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // placeWindow runs on the first show only, so a window shown again keeps its current place.
    if (!placed_) {
        placed_ = true;
        placeWindow(this);
    }
}

void FrmCajaBanco::Form_Load()
{
    try {
        Recordset rs = deConta().ConConta.Execute(QStringLiteral("Select * from ParametroCont"));
        // With no parameter row, both fields stay empty and cargados_ stays empty, so a save skips
        // the row check.
        if (!rs.isEOF()) {
            TxtCaja->setText(rs.text(QStringLiteral("CtaCaja")));
            TxtBanco->setText(rs.text(QStringLiteral("CtaBanco")));
            cargados_ = FilaCargada(rs, {QStringLiteral("CtaCaja"), QStringLiteral("CtaBanco")});
        }
    } catch (const DbError& e) {
        // A read error is shown, but the window still opens with empty codes.
        MsgBox(e.description());
    }
}

void FrmCajaBanco::CmdGuardar_Click()
{
    // Incomplete codes are simply not taken: no message, the window stays.
    if (TxtCaja->text().size() < kLargoCodigo || TxtBanco->text().size() < kLargoCodigo)
        return;
    Connection& con = deConta().ConConta;
    try {
        runInTransaction(con, [&] {
            // A parameter row read with the window is written only as it was
            // read, never over one deleted meanwhile; without one there is
            // nothing to write over.
            if (!cargados_.vacia())
                ExigeFilaComoSeCargo(
                    con, QStringLiteral("ParametroCont"), {}, {}, cargados_,
                    ModificadoEnOtraEstacion(QStringLiteral("Las cuentas de caja y banco"), Genero::FemeninoPlural),
                    EliminadoEnOtraEstacion(QStringLiteral("El registro de parámetros contables"), Genero::Masculino));
            // There is no WHERE clause, so every row of ParametroCont is written. The values are
            // bound in placeholder order: the bank code first, then the cash code.
            con.ExecuteAction(QStringLiteral("Update ParametroCont Set CtaBanco = ?, CtaCaja = ?"),
                              {TxtBanco->text(), TxtCaja->text()});
        });
    } catch (const DbError& e) {
        MsgBox(e.description());
        // On failure the window stays open and keeps the typed codes, so the user can try again.
        return;
    }
    // The window closes only after the transaction has gone through.
    closeChildWindow(this);
}

void FrmCajaBanco::CmdSalir_Click()
{
    // Guardar closes without asking; Cerrar is the only path that is gated by the confirmation.
    if (confirmCloseWindow(this))
        closeChildWindow(this);
}
