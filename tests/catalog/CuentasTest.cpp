/*
 * Tests the chart-of-accounts window against a seeded demo database by setting its widgets and
 * calling its handlers directly, not by typing keys. Each test opens a fresh window; TearDown
 * deletes it, closes every other window, such as a pick list left open, and resets the shared
 * RetornoSeleccion, so a code waiting from one test never reaches the next. The tests cover
 * listing and searching, the order of validation messages on Aceptar, the guards on deletion, the
 * F5 parent pick that hands its code back through RetornoSeleccion, and the tree rules on parent
 * changes. Messages are read from the fixture's boxes recorder, which can be given an answer
 * before a question is asked.
 */
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmListaCat.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/Ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
// Column 0 (the code) of each top-level row in display order, so a comparison checks the order as
// well as the members.
QStringList listed(QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// Matches on the item data, trimmed, not on the visible text; with no match the index is left
// alone, and with several matches the last one wins.
void selectType(QComboBox* combo, const QString& code)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString().trimmed() == code)
            combo->setCurrentIndex(i);
}
} // namespace

class CuentasDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fixed date keeps the seeded data the same on every run.
        seedDemo(QDate(2026, 3, 15));
        // Needed before WindowRegistry can find or show frmListaCat by name in the F5 test.
        registerWindows();
        w = new frmCuentas;
        w->show();
    }
    void TearDown() override
    {
        delete w;
        QApplication::closeAllWindows();
        // No event loop turns between tests, so pending deleteLater deletions are run here before
        // the next test builds its windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Global state shared by the windows: a waiting code or registered target left here would
        // change the next test's Form_Activate.
        RetornoSeleccion = {};
        DbTest::TearDown();
    }
    // Selects the exact row and calls SeleccionarCuenta as a click would; the code must be in the
    // list under the current search filter. A failed ASSERT only leaves this helper, hence
    // ASSERT_NO_FATAL_FAILURE around some callers.
    void showAccount(const QString& code)
    {
        const auto items = w->Listadescri->findItems(code, Qt::MatchExactly, 0);
        ASSERT_EQ(items.size(), 1) << code.toStdString();
        w->Listadescri->setCurrentItem(items[0]);
        w->SeleccionarCuenta();
    }
    frmCuentas* w = nullptr;
};

TEST_F(CuentasDb, ListsAndSearchesByCodePrefixAndByName)
{
    const int total = con().scalar("select count(*) from Catalogo").toInt();
    EXPECT_EQ(w->Listadescri->topLevelItemCount(), total);
    EXPECT_EQ(w->Lbltotal->text(), QString::number(total));
    QStringList all = listed(w->Listadescri);
    QStringList sorted = all;
    std::sort(sorted.begin(), sorted.end());
    // The full list is in ascending code order, compared as text.
    EXPECT_EQ(all, sorted);

    w->TxtBNombre->setText("banco");   // names are searched without regard to case
    // This order is not code order, so the expected list is written out exactly.
    EXPECT_EQ(listed(w->Listadescri), (QStringList{"11100202", "11100201", "111002", "111", "22100101"}));
    w->TxtBCuenta->setText("1110");
    // A code search clears the name box, so the two filters never combine.
    EXPECT_TRUE(w->TxtBNombre->text().isEmpty());
    EXPECT_EQ(listed(w->Listadescri), (QStringList{"111001", "11100101", "111002", "11100201", "11100202"}));
    EXPECT_EQ(w->Lbltotal->text(), "5");
    w->TxtBCuenta->clear();   // emptying the box keeps the list
    EXPECT_EQ(w->Listadescri->topLevelItemCount(), 5);
    w->TxtBNombre->setText("%");   // typed wildcards match only themselves
    // "%" is matched literally, and no account name contains it.
    EXPECT_EQ(w->Listadescri->topLevelItemCount(), 0);
    EXPECT_EQ(w->Lbltotal->text(), "5") << "a search without rows keeps the count";
}

// Each case names the first check that fails, so a case breaks only its own rule and passes every
// check before it; nullptr means the account is saved.
TEST_F(CuentasDb, ValidationChainGivesTheFirstMessageOrSaves)
{
    struct Case {
        bool modify; const char* code; const char* name; const char* parent; const char* type; bool operable;
        const char* message;   // nullptr: saved
    };
    // "11100103" as its own parent is reported as not found, because it is not in the chart yet;
    // the O'Neil name checks that an apostrophe is saved intact.
    const Case cases[] = {
        {false, "  ", "X", "", "10", false, "Debe ingresar el código de la cuenta contable."},
        {false, "11100101", "X", "", "10", false, "Esta cuenta ya esta registrada."},
        {false, "11100103", " ", "", "10", false, "Debe ingresar el nombre de la cuenta que esta creando."},
        {false, "11100103", "Caja chica", "888", "10", false, "Código de la cuenta de mayor no encontrada."},
        {false, "11100103", "Caja chica", "11100101", "10", false, "No puede asignar una cuenta operable como mayor."},
        {false, "11100103", "Caja chica", "11100103", "10", false, "Código de la cuenta de mayor no encontrada."},
        {false, "11100103", "Caja chica", "111001", "", false, "Debe seleccionar el tipo de cuenta."},
        {false, "11100103", "Caja chica de O'Neil", "111001", "10", true, nullptr},
        {true, "111001", "CAJA", "111001", "10", false, "Error en la cuenta de mayor, no puede ser la misma cuenta."},
        {true, "111", "CAJA Y BANCOS", "111001", "10", false,
         "Error en la cuenta de mayor, no puede ser una cuenta que depende de esta cuenta."},
        {true, "111001", "CAJA", "111", "10", true,
         "No puede marcar como operable una cuenta que tiene cuentas que dependen de ella."},
        {true, "111002", "BANCOS DEL SISTEMA", "111", "10", false, nullptr},
    };
    for (const Case& k : cases) {
        boxes.clear();
        if (k.modify) {
            showAccount(QString::fromLatin1(k.code));
            w->btnModificar->click();
            EXPECT_FALSE(w->txtCtaContable->isEnabled());
        } else {
            w->btnNuevo->click();
            w->txtCtaContable->setText(QString::fromLatin1(k.code));
        }
        w->txtNombreCta->setText(QString::fromUtf8(k.name));
        w->txtCtaMayor->setText(QString::fromLatin1(k.parent));
        // Cleared first so the previous case's type cannot carry over; the "" case then has no
        // type and gets its message.
        w->dcTipoCuenta->setCurrentIndex(-1);
        selectType(w->dcTipoCuenta, QString::fromLatin1(k.type));
        w->chkOperable->setChecked(k.operable);
        w->btnOk->click();
        if (k.message) {
            EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.message)}) << k.code << " " << k.name;
            EXPECT_TRUE(w->btnOk->isEnabled()) << "edit mode stays on";
            // Leaves edit mode, so the next case's Nuevo or Modificar starts from browse mode.
            w->btnCancelar->click();
        } else {
            EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
            EXPECT_FALSE(w->btnOk->isEnabled());
        }
    }
    Recordset added = con().Execute("select * from Catalogo where CtaContable = ?", {"11100103"});
    ASSERT_EQ(added.RecordCount(), 1);
    EXPECT_EQ(added.text("NombreCta"), QStringLiteral("Caja chica de O'Neil"));
    // A new account is saved at level 0, while the modified 111002 below keeps level 4.
    EXPECT_EQ(added.integer("NivelCuenta"), 0);
    EXPECT_EQ(added.integer("Operable"), 1);
    EXPECT_EQ(added.integer("TipoCta"), 10);
    EXPECT_EQ(added.date("FechaCreada"), QDate::currentDate());
    for (const char* f : {"DebitoMensual", "CreditoMensual", "DebitoAcumulado", "CreditoAcumulado"})
        EXPECT_TRUE(added.money(f).isZero()) << f;
    // A modification keeps the level and the totals.
    Recordset banks = con().Execute("select * from Catalogo where CtaContable = ?", {"111002"});
    EXPECT_EQ(banks.text("NombreCta"), QStringLiteral("BANCOS DEL SISTEMA"));
    EXPECT_EQ(banks.integer("NivelCuenta"), 4);
    EXPECT_EQ(banks.money("DebitoAcumulado"), *Money::parse("250000"));
}

TEST_F(CuentasDb, DeleteRefusesAccountsInUseAndAsksFirst)
{
    // Free of children, lines and totals, so only the confirmation stands between it and deletion.
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
                        "values ('11100104', '111001', 'LIBRE', 1, 10)");
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
                        "values ('12100102', '121001', 'EQUIPO SIN USO', 1, 10)");
    // A monthly debit of 5 on an account that has nothing else on it, so only the balance guard
    // refuses it.
    con().ExecuteAction("update Catalogo set DebitoMensual = ? where CtaContable = '12100102'",
                        {QVariant::fromValue(*Money::parse("5"))});
    // Prefix "1" keeps every code in the cases listed for showAccount.
    w->TxtBCuenta->setText("1");
    struct Case { const char* code; MsgResult answer; const char* refusal; bool gone; };
    const Case cases[] = {
        {"111001", MsgResult::Yes, "No se puede eliminar la cuenta debido a que tiene cuentas que dependen de ella.", false},
        {"11100201", MsgResult::Yes, "No se puede eliminar la cuenta debido a que existen partidas registradas que la utilizan.", false},
        {"12100102", MsgResult::Yes, "No se puede eliminar la cuenta debido a que tiene saldos registrados.", false},
        {"11100104", MsgResult::No, nullptr, false},
        {"11100104", MsgResult::Yes, nullptr, true},
    };
    for (const Case& k : cases) {
        boxes.clear();
        showAccount(QString::fromLatin1(k.code));
        // Refusals come before any question, so an answer is queued only for the cases that reach
        // it.
        if (!k.refusal)
            boxes.answer(k.answer);
        w->btnBorrar->click();
        if (k.refusal) {
            EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.refusal)});
        } else {
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Realmente desea borrar este registro...?"));
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
        }
        // Answering No keeps 11100104, and the following Yes deletes it.
        EXPECT_EQ(con().scalar("select count(*) from Catalogo where CtaContable = ?", {k.code}).toInt(), k.gone ? 0 : 1)
            << k.code;
    }
    boxes.clear();
    w->btnModificar->click();
    // With the deleted account gone, nothing is selected, and Modificar asks for a selection.
    EXPECT_EQ(boxes.texts(), QStringList{"Primero debe seleccionar el registro a modificar."});
}

TEST_F(CuentasDb, F5PicksAParentFromTheListAndTakersEmptyTheWaitingCode)
{
    // Opening the window registers it as the target for codes handed back.
    EXPECT_EQ(RetornoSeleccion.frmActivo, w);
    w->btnNuevo->click();
    w->txtCtaMayor->setFocus();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(w->txtCtaMayor, &f5);
    auto* list = WindowRegistry::instance().find<frmListaCat>("frmListaCat");
    ASSERT_TRUE(list);
    // The F5 list shows only operable accounts.
    const int operable = con().scalar("select count(*) from Catalogo where Operable = 1").toInt();
    EXPECT_EQ(list->FlexCont->rowCount(), operable);
    EXPECT_EQ(list->FlexCont->currentRow(), 0) << "more than ten rows: the first account is current";
    // Leading and trailing spaces in the search text still give three rows.
    list->txtString->setText("  BANCO UNO ");
    list->CmdBuscar->click();
    ASSERT_EQ(list->FlexCont->rowCount(), 3);
    list->FlexCont->setCurrentCell(1, 1);
    // Picking row 1 writes its code both into the box that asked and into sCtaRetorno.
    list->FlexCont_DblClick();
    EXPECT_EQ(w->txtCtaMayor->text(), "11100202");
    EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "11100202");
    w->Form_Activate();   // a text box is active: nothing shown, the code is taken
    // With a text box active, Form_Activate takes the waiting code and leaves the account fields
    // empty.
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
    EXPECT_EQ(w->txtCtaContable->text(), QString());

    // With a button focused, a code waiting from the toolbar's list is shown.
    w->btnCancelar->click();
    w->btnNuevo->setFocus();
    // A code left as if by the toolbar's list, with a button focused, is loaded as the account on
    // screen.
    RetornoSeleccion.sCtaRetorno = "111002";
    w->Form_Activate();
    EXPECT_EQ(w->txtCtaContable->text(), "111002");
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());

    // "Cerrar" hands nothing back; "Salir" clears only its own registration.
    auto* again = qobject_cast<frmListaCat*>(WindowRegistry::instance().show("frmListaCat"));
    ASSERT_TRUE(again);
    again->btnCerrar->click();
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
    QWidget other;
    // Registered after w, so w's Salir must not clear a registration that is no longer its own.
    Retorno::registerTarget(&other);
    w->btnSalir->click();
    EXPECT_EQ(RetornoSeleccion.frmActivo, &other);
}

TEST_F(CuentasDb, TreeGuardsHoldForNewAccountsAndAParentStaysWhileTheAccountHasMovements)
{
    // Rows that already name a code not yet in the chart as their parent.
    con().ExecuteAction("INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
                        "VALUES ('51299901', '512999', 'HUERFANA', 1, 50)");
    w->btnNuevo->click();
    w->txtCtaContable->setText("512999");
    w->txtNombreCta->setText("NUEVA MAYOR");
    w->txtCtaMayor->setText("512");
    selectType(w->dcTipoCuenta, "50");
    w->chkOperable->setChecked(true);
    boxes.clear();
    w->btnOk->click();
    EXPECT_EQ(boxes.texts(),
              QStringList{"No puede marcar como operable una cuenta que tiene cuentas que dependen de ella."});
    // A refused Aceptar writes nothing.
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Catalogo WHERE CtaContable = '512999'").toInt(), 0);
    // Its own child as its parent would close a loop.
    w->chkOperable->setChecked(false);
    // The child is made non-operable so that the operable-parent rule does not hide the loop rule.
    con().ExecuteAction("UPDATE Catalogo SET Operable = 0 WHERE CtaContable = '51299901'");
    w->txtCtaMayor->setText("51299901");
    boxes.clear();
    w->btnOk->click();
    EXPECT_EQ(boxes.texts(),
              QStringList{"Error en la cuenta de mayor, no puede ser una cuenta que depende de esta cuenta."});
    w->txtCtaMayor->setText("512");
    boxes.clear();
    w->btnOk->click();
    // With parent 512 both rules pass, and 512999 is saved, adopting the existing child.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(con().scalar("SELECT count(*) FROM Catalogo WHERE CtaContable = '512999'").toInt(), 1);

    // A parent change: refused with lines or totals, allowed without.
    struct Case { const char* cuenta; const char* preparar; bool permitido; };
    // Each case tries to move an account under 512999: a transaction line or opening totals block
    // the move; an account with neither moves.
    const Case cases[] = {
        {"51200101", "INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (990, '51200101', 5, 0)",
         false},
        {"11100101", nullptr, false},   // carries the opening entry's totals
        {"52100101", nullptr, true},   // no lines, no totals
    };
    for (const Case& c : cases) {
        if (c.preparar)
            con().ExecuteAction(QLatin1String(c.preparar));
        ASSERT_NO_FATAL_FAILURE(showAccount(QLatin1String(c.cuenta)));
        w->btnModificar->click();
        w->txtCtaMayor->setText("512999");
        boxes.clear();
        w->btnOk->click();
        const QString mayor = con().scalar("SELECT CtaMayor FROM Catalogo WHERE CtaContable = ?", {c.cuenta}).toString();
        if (c.permitido) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << c.cuenta << boxes.texts().join("|").toStdString();
            EXPECT_EQ(mayor, "512999") << c.cuenta;
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{"No puede cambiar la cuenta mayor de una cuenta con movimientos o saldos."})
                << c.cuenta;
            EXPECT_NE(mayor, "512999") << c.cuenta;
            // Leaves edit mode before the next case selects another account.
            w->btnCancelar->click();
        }
    }
    // Keeping its parent, an account with movements still saves its name.
    ASSERT_NO_FATAL_FAILURE(showAccount("51200101"));
    w->btnModificar->click();
    w->txtNombreCta->setText("ENERGIA ELECTRICA Y AGUA");
    boxes.clear();
    w->btnOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
}
