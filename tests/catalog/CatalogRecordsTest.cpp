/*
 * Drives the document type, account type, currency and exchange rate windows against a database
 * seeded with demo data, pressing their buttons and typing into their boxes as a user would. Each
 * test reads back three things: the message boxes recorded by `boxes` (cleared before each step
 * and given preset Yes or No answers), the state of buttons and boxes on the window, and the
 * stored rows read through con(). The helpers in the unnamed namespace show and activate a window,
 * leave a field as Tab does, and list the first column of a query. Later steps in a test build on
 * the rows and window state left by earlier ones, so their order matters.
 */
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "platform/forms/Tecleo.h"
#include "catalog/frmTipoDoc.h"
#include "catalog/frmTiposCuenta.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>

#include <functional>
#include <memory>

namespace {

// Compared whole, so any change to a window's wording has to be made here as well.
const QString kMsgCodigoDoc = QStringLiteral("Debe ingresar un codigo que identifique el documento.");
const QString kMsgNombreDoc = QStringLiteral("Debe ingresar un nombre que describa el documento.");
const QString kMsgTipoVacio =
    QStringLiteral("Debe ingresar el tipo de movimiento contable que efectúa el documento. D=Debitos, C=Creditos");
const QString kMsgSoloDC = QStringLiteral("En la definición del tipo de movimiento, solo se permiten la D o la C.");
const QString kMsgDocExiste = QStringLiteral("Codigo de documento ya existe.");
const QString kMsgTipoCtaExiste = QStringLiteral("Codigo de tipo de cuenta ya existe.");
// The confirmation each window shows before it removes a row.
const QString kPregunta = QStringLiteral("Realmente desea borrar este registro...?");

// Puts the recorded texts on one line for failure output.
std::string join(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

// Leaves a field for another control, as Tab does. The focus reaches the
// field from the window's Cancelar button, which never runs a check, so
// only the field's own check runs.
void sale(QWidget* campo, QWidget* cancelar, QWidget* destino)
{
    cancelar->setFocus(Qt::TabFocusReason);
    // Entering the field and then moving on to destino is what runs the field's leave check;
    // destino only receives focus, so its own check has not run yet.
    campo->setFocus(Qt::TabFocusReason);
    destino->setFocus(Qt::TabFocusReason);
}

// Showing alone does not satisfy the hasFocus checks: Qt reports focus only for widgets of the
// active window.
void activa(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
}

// First column of each row, in the order the query returns them; with "select *" that is whatever
// column the table has first.
QStringList codigos(Connection& c, const QString& sql)
{
    QStringList out;
    for (Recordset rs = c.Execute(sql); !rs.isEOF(); rs.MoveNext())
        out << rs.text(rs.fieldName(0));
    return out;
}

} // namespace

// ------------------------------------------------------------ record pattern

class CatalogRecordsDb : public DbTest {
protected:
    // Each test here starts from the demo data, which supplies the rows the tests rely on, such as
    // entries of type PD, accounts of type 50 and currency D with one rate.
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
    }
};

// Both RecordWindow-based windows move in code order and stop at either end without any message,
// including when the table is empty.
TEST_F(CatalogRecordsDb, NavigationWalksCodesAsTextAndStopsSilently)
{
    // Type codes order as text: "5" comes between "40" and "50".
    con().ExecuteAction("insert into TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) values (?, ?, ?)",
                        {QStringLiteral("5"), QStringLiteral("Cinco"), 5});
    struct Case {
        const char* tabla;
        std::function<RecordWindow*()> crea;
        QStringList orden;
    };
    // Expected code orders, sorted as text; for TipoCuenta the inserted "5" sits fifth.
    const Case cases[] = {
        {"Documento", [] { return new frmTipoDoc; }, {"C", "PD", "PI", "R"}},
        {"TipoCuenta", [] { return new frmTiposCuenta; }, {"10", "20", "30", "40", "5", "50", "60"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tabla);
        boxes.clear();
        std::unique_ptr<RecordWindow> w(k.crea());
        w->show();
        // The first line edit found in Frame1 is taken as the code box.
        auto* codigo = w->Frame1->findChildren<QLineEdit*>().first();
        auto nav = [&](int i) { w->btnNav[i]->click(); return codigo->text(); };

        // Browse mode: navigation on, Aceptar and Buscar off.
        EXPECT_TRUE(w->btnNav[0]->isEnabled());
        EXPECT_FALSE(w->btnOk->isEnabled());
        EXPECT_FALSE(w->btnBuscar->isEnabled());
        // From an empty code box, Anterior finds nothing before it, and Siguiente then goes to the
        // first code.
        EXPECT_EQ(nav(RecordWindow::Anterior), QString());   // nothing before an empty box
        EXPECT_EQ(nav(RecordWindow::Siguiente), k.orden.first());
        // At the first code Anterior stays put without a message; Siguiente at the last code does
        // the same.
        EXPECT_EQ(nav(RecordWindow::Anterior), k.orden.first());
        EXPECT_EQ(nav(RecordWindow::Siguiente), k.orden[1]);
        EXPECT_EQ(nav(RecordWindow::Ultimo), k.orden.last());
        EXPECT_EQ(nav(RecordWindow::Anterior), k.orden[k.orden.size() - 2]);
        EXPECT_EQ(nav(RecordWindow::Siguiente), k.orden.last());
        EXPECT_EQ(nav(RecordWindow::Siguiente), k.orden.last());
        EXPECT_EQ(nav(RecordWindow::Primero), k.orden.first());
        EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());

        // With the table emptied, a fresh window must keep its code box empty for all four
        // navigation buttons and still show no box.
        con().ExecuteAction(QStringLiteral("delete from %1").arg(QLatin1String(k.tabla)));
        std::unique_ptr<RecordWindow> vacia(k.crea());
        vacia->show();
        auto* codigoVacio = vacia->Frame1->findChildren<QLineEdit*>().first();
        for (int i : {0, 1, 2, 3}) {
            vacia->btnNav[i]->click();
            EXPECT_EQ(codigoVacio->text(), QString()) << i;
        }
        EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());
    }
}

// ------------------------------------------------------------ document types

using TipoDocDb = CatalogRecordsDb;

// Each case fills the three boxes, then either leaves one box or presses Aceptar, and expects at
// most one message. Leaving a box checks the boxes before it first, so the first wrong box in
// screen order is the one named.
TEST_F(TipoDocDb, ChecksChainInScreenOrderAndOnlyAValidTypeIsSaved)
{
    struct Case {
        const char* codigo;
        const char* nombre;
        const char* tipo;
        int sale;   // the field left (tab index), or 0 for Aceptar
        QString mensaje;
    };
    // Worked cases: "d" and "c" are refused, so only upper-case D or C passes; a single space
    // counts as empty; PD is already stored, so it is refused both on leaving and on Aceptar.
    const Case cases[] = {
        {"", "", "", 1, kMsgCodigoDoc},
        {"", "Algo", "D", 2, kMsgCodigoDoc},    // leaving the name checks the code first
        {"ZZ", "", "", 2, kMsgNombreDoc},
        {"ZZ", "Zeta", "", 3, kMsgTipoVacio},
        {"ZZ", "Zeta", " ", 0, kMsgTipoVacio},
        {"ZZ", "Zeta", "d", 0, kMsgSoloDC},
        {"ZZ", "Zeta", "c", 3, kMsgSoloDC},
        {"ZZ", "Zeta", "X", 0, kMsgSoloDC},
        {"PD", "Repetido", "D", 1, kMsgDocExiste},
        {"PD", "Repetido", "D", 0, kMsgDocExiste},
        {"ZZ", "Zeta", "C", 3, QString()},      // all three right: leaving says nothing
        {"ZZ", "Zeta d'Arco", "C", 0, QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.codigo) + "/" + k.nombre + "/" + k.tipo + " sale " + std::to_string(k.sale));
        boxes.clear();
        frmTipoDoc w;
        activa(w);
        // Nuevo enters mode 1 with focus and a prompt on the code box.
        w.btnNuevo->click();
        EXPECT_EQ(w.modo(), 1);
        EXPECT_TRUE(w.txtCodigoDoc->hasFocus());
        EXPECT_EQ(w.StatusBar1->currentMessage(), QStringLiteral("Ingrese el código del documento."));
        w.txtCodigoDoc->setText(QString::fromUtf8(k.codigo));
        w.txtNombreDoc->setText(QString::fromUtf8(k.nombre));
        w.txtTipoMovDoc->setText(QString::fromUtf8(k.tipo));
        QLineEdit* campos[] = {w.txtCodigoDoc, w.txtNombreDoc, w.txtTipoMovDoc};
        // Leaving a box clears the status bar prompt, whether or not the check finds an error.
        if (k.sale > 0) {
            sale(campos[k.sale - 1], w.btnCancelar, w.btnOk);
            EXPECT_EQ(w.StatusBar1->currentMessage(), QString());
        } else {
            w.btnOk->click();
        }

        const QStringList esperado = k.mensaje.isEmpty() ? QStringList() : QStringList{k.mensaje};
        EXPECT_EQ(boxes.texts(), esperado) << join(boxes.texts());
        if (!boxes.shown().isEmpty()) {
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("VELKO"));
        }
        // Only the last case saves: Aceptar with all three boxes right, and a name with an
        // apostrophe that must be stored as typed.
        const bool graba = k.sale == 0 && k.mensaje.isEmpty();
        // A ZZ row exists only after that save; every refused case must leave none.
        const QVariant nombre = con().scalar("select NombreDoc from Documento where CodigoDoc = ?", {QStringLiteral("ZZ")});
        EXPECT_EQ(nombre.toString(), graba ? QString::fromUtf8(k.nombre) : QString());
        // The seeded PD row keeps its name even in the duplicate cases.
        EXPECT_EQ(con().scalar("select NombreDoc from Documento where CodigoDoc = 'PD'").toString(),
                  QStringLiteral("Partida de Diario"));
        // Saved: back to browse mode with the typed values kept; refused: still editing.
        EXPECT_EQ(w.btnOk->isEnabled(), !graba);
        EXPECT_EQ(w.txtNombreDoc->text(), QString::fromUtf8(k.nombre));
        if (graba) {
            EXPECT_EQ(con().scalar("select TipoMovDoc from Documento where CodigoDoc = 'ZZ'").toString(), QStringLiteral("C"));
            // Removed so the next case starts without a ZZ row.
            con().ExecuteAction("delete from Documento where CodigoDoc = 'ZZ'");
        }
        w.btnSalir->click();
    }
}

TEST_F(TipoDocDb, DeleteIsRefusedWhileAnEntryUsesTheType)
{
    // The seed has entries of type PD and none of type C, so PD has to stay and C can go.
    ASSERT_GT(con().scalar("select count(*) from Partida where TipoDocumento = 'PD'").toInt(), 0);
    ASSERT_EQ(con().scalar("select count(*) from Partida where TipoDocumento = 'C'").toInt(), 0);
    frmTipoDoc w;
    w.show();
    // Showing the window registers it as RetornoSeleccion's active form; Salir at the end clears
    // it again.
    EXPECT_EQ(RetornoSeleccion.frmActivo.data(), static_cast<QWidget*>(&w));

    // With no record shown, Borrar asks for one to be selected first.
    w.btnBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Primero debe seleccionar el registro a Eliminar.")});

    boxes.clear();
    // Primero shows C, and one Siguiente shows PD.
    w.btnNav[RecordWindow::Primero]->click();
    w.btnNav[RecordWindow::Siguiente]->click();
    ASSERT_EQ(w.txtCodigoDoc->text(), QStringLiteral("PD"));
    w.btnBorrar->click();   // refused before any question
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
        "No se puede eliminar el Tipo de Documento debido a que existen partidas registradas que lo utilizan.")});
    EXPECT_EQ(boxes.unexpected(), 0);
    EXPECT_EQ(con().scalar("select count(*) from Documento where CodigoDoc = 'PD'").toInt(), 1);

    // An unused type goes, once the user says yes.
    w.btnNav[RecordWindow::Primero]->click();
    ASSERT_EQ(w.txtCodigoDoc->text(), QStringLiteral("C"));
    boxes.clear();
    // With No, C must stay stored.
    boxes.answer(MsgResult::No);
    w.btnBorrar->click();
    EXPECT_EQ(con().scalar("select count(*) from Documento where CodigoDoc = 'C'").toInt(), 1);
    boxes.answer(MsgResult::Yes);
    w.btnBorrar->click();
    // Two boxes since the clear: the question answered No, then the one answered Yes, which
    // carries the "Cuidado..!" title.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].text, kPregunta);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Cuidado..!"));
    EXPECT_EQ(con().scalar("select count(*) from Documento where CodigoDoc = 'C'").toInt(), 0);
    // After the delete the boxes are emptied, so Siguiente starts again from the first code, which
    // is now PD.
    EXPECT_EQ(w.txtCodigoDoc->text(), QString());
    w.btnNav[RecordWindow::Siguiente]->click();
    EXPECT_EQ(w.txtCodigoDoc->text(), QStringLiteral("PD"));

    w.btnSalir->click();
    EXPECT_TRUE(RetornoSeleccion.frmActivo.isNull());
}

TEST_F(TipoDocDb, ModifyWritesOnlyTheRowShown)
{
    const QString otras = "select CodigoDoc, NombreDoc, TipoMovDoc from Documento where CodigoDoc <> 'C' order by CodigoDoc";
    // Snapshot of every row except C, each as code, name and type run together, to prove the
    // update touched only C.
    auto instantanea = [&] {
        QStringList out;
        for (Recordset rs = con().Execute(otras); !rs.isEOF(); rs.MoveNext())
            out << rs.text("CodigoDoc") + rs.text("NombreDoc") + rs.text("TipoMovDoc");
        return out;
    };
    const QStringList antes = instantanea();
    frmTipoDoc w;
    activa(w);
    w.btnModificar->click();
    // With nothing shown, Modificar is refused.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Primero debe seleccionar el registro a modificar.")});
    boxes.clear();

    w.btnNav[RecordWindow::Primero]->click();
    w.btnModificar->click();
    // Modify is mode 2, where Nuevo was mode 1.
    EXPECT_EQ(w.modo(), 2);
    // The code names the row: it cannot be retyped to reach another one.
    EXPECT_FALSE(w.txtCodigoDoc->isEnabled());
    EXPECT_TRUE(w.txtNombreDoc->hasFocus());
    // The apostrophe must reach the table as typed.
    w.txtNombreDoc->setText(QStringLiteral("Cheque d'Banco"));
    w.txtTipoMovDoc->setText(QStringLiteral("D"));
    w.btnOk->click();

    EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());
    Recordset rs = con().Execute("select * from Documento where CodigoDoc = 'C'");
    EXPECT_EQ(rs.text("NombreDoc"), QStringLiteral("Cheque d'Banco"));
    EXPECT_EQ(rs.text("TipoMovDoc"), QStringLiteral("D"));
    EXPECT_EQ(instantanea(), antes);
    // Back in browse mode: Nuevo enabled, boxes locked.
    EXPECT_TRUE(w.btnNuevo->isEnabled());
    EXPECT_FALSE(w.txtNombreDoc->isEnabled());

    // Cancelar empties the fields and writes nothing; Nuevo gives the code box back.
    w.btnModificar->click();
    w.txtNombreDoc->setText(QStringLiteral("NO SE GRABA"));
    w.btnCancelar->click();
    EXPECT_EQ(w.txtCodigoDoc->text(), QString());
    EXPECT_EQ(con().scalar("select NombreDoc from Documento where CodigoDoc = 'C'").toString(), QStringLiteral("Cheque d'Banco"));
    w.btnNuevo->click();
    EXPECT_TRUE(w.txtCodigoDoc->isEnabled());
}

// ------------------------------------------------------------ account types

using TiposCuentaDb = CatalogRecordsDb;

TEST_F(TiposCuentaDb, ADuplicateOrNonNumericCodeIsRefusedOnLeaveAndOnAceptar)
{
    frmTiposCuenta w;
    activa(w);
    w.btnNuevo->click();
    // A new type starts in class 0, with the first option checked.
    EXPECT_EQ(w.clase(), 0);
    EXPECT_TRUE(w.OptTipo[0]->isChecked());
    w.txtCodigoTipoCuenta->setText(QStringLiteral("10"));
    w.txtNombreTipoCuenta->setText(QStringLiteral("Otro"));
    // Leaves the code holding the taken code 10, then the name; leaving the name puts the class
    // prompt in the status bar.
    sale(w.txtCodigoTipoCuenta, w.btnCancelar, w.txtNombreTipoCuenta);
    sale(w.txtNombreTipoCuenta, w.btnCancelar, w.OptTipo[0]);
    EXPECT_EQ(w.StatusBar1->currentMessage(), QStringLiteral("Seleccione el tipo de cuenta deseado."));
    w.btnOk->click();
    // The two leaves and Aceptar show the duplicate message three times in all, and type 10 keeps
    // its seeded name.
    EXPECT_EQ(boxes.texts(), QStringList(3, kMsgTipoCtaExiste));
    EXPECT_EQ(con().scalar("select NombreTipoCuenta from TipoCuenta where CodigoTipoCuenta = '10'").toString(),
              QStringLiteral("Activos"));

    boxes.clear();
    w.txtCodigoTipoCuenta->setText(QStringLiteral("1A"));
    w.btnOk->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    // Only the start is compared; the message goes on after it.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("El código del tipo de cuenta debe ser un número entero")))
        << join(boxes.texts());
    EXPECT_EQ(con().scalar("select count(*) from TipoCuenta where CodigoTipoCuenta = '1A'").toInt(), 0);

    boxes.clear();
    w.txtCodigoTipoCuenta->setText(QStringLiteral("70"));
    w.txtNombreTipoCuenta->setText(QStringLiteral("Orden d'Uso"));
    // The option's index becomes the stored class: OptTipo[5] stores 5, just as OptTipo[4] shows
    // class 4 for type 50 below.
    w.OptTipo[5]->click();
    w.btnOk->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());
    Recordset rs = con().Execute("select * from TipoCuenta where CodigoTipoCuenta = '70'");
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.text("NombreTipoCuenta"), QStringLiteral("Orden d'Uso"));
    EXPECT_EQ(rs.integer("TipoCuenta"), 5);
}

TEST_F(TiposCuentaDb, DeleteIsRefusedWhileAnAccountUsesTheTypeAndModifyKeepsTheClass)
{
    ASSERT_GT(con().scalar("select count(*) from Catalogo where TipoCta = 50").toInt(), 0);
    frmTiposCuenta w;
    activa(w);
    // The last code is 60, so one step back shows 50.
    w.btnNav[RecordWindow::Ultimo]->click();
    w.btnNav[RecordWindow::Anterior]->click();
    ASSERT_EQ(w.txtCodigoTipoCuenta->text(), QStringLiteral("50"));
    EXPECT_TRUE(w.OptTipo[4]->isChecked());
    EXPECT_EQ(w.clase(), 4);

    w.btnBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
        "No se puede eliminar el Tipo de Cuenta debido a que existen cuentas registradas que lo utilizan.")});
    EXPECT_EQ(boxes.unexpected(), 0);
    EXPECT_EQ(con().scalar("select count(*) from TipoCuenta where CodigoTipoCuenta = '50'").toInt(), 1);

    boxes.clear();
    // Modify locks the code and starts in the name; the class is left alone and must still be 4
    // after saving.
    w.btnModificar->click();
    EXPECT_FALSE(w.txtCodigoTipoCuenta->isEnabled());
    EXPECT_TRUE(w.txtNombreTipoCuenta->hasFocus());
    w.txtNombreTipoCuenta->setText(QStringLiteral("Gastos Corrientes"));
    w.btnOk->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());
    Recordset rs = con().Execute("select * from TipoCuenta where CodigoTipoCuenta = '50'");
    EXPECT_EQ(rs.text("NombreTipoCuenta"), QStringLiteral("Gastos Corrientes"));
    EXPECT_EQ(rs.integer("TipoCuenta"), 4);

    // A type no account uses goes.
    ASSERT_EQ(con().scalar("select count(*) from Catalogo where TipoCta = 60").toInt(), 0);
    w.btnNav[RecordWindow::Ultimo]->click();
    ASSERT_EQ(w.txtCodigoTipoCuenta->text(), QStringLiteral("60"));
    boxes.answer(MsgResult::Yes);
    w.btnBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{kPregunta});
    EXPECT_EQ(con().scalar("select count(*) from TipoCuenta where CodigoTipoCuenta = '60'").toInt(), 0);
    // The cleared window resets its class to the first option.
    EXPECT_EQ(w.txtCodigoTipoCuenta->text(), QString());
    EXPECT_TRUE(w.OptTipo[0]->isChecked());
}

// ------------------------------------------------------------ currencies and rates

using MonedaDb = CatalogRecordsDb;

TEST_F(MonedaDb, AddModifyAndDeleteACurrency)
{
    frmMoneda w;
    activa(w);
    // The window opens on a stored currency with its code locked.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Monedas"));
    EXPECT_FALSE(w.txtCodigoMoneda->text().isEmpty());
    EXPECT_FALSE(w.txtCodigoMoneda->isEnabled());
    const int antes = con().scalar("select count(*) from Moneda").toInt();

    w.CmdNuevo->click();
    // E is saved; the window keeps showing it and returns to browse.
    w.txtCodigoMoneda->setText(QStringLiteral("E"));
    w.txtNombreMoneda->setText(QStringLiteral("Euro"));
    w.cmdOk->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());
    EXPECT_EQ(con().scalar("select NombreMoneda from Moneda where CodigoMoneda = 'E'").toString(), QStringLiteral("Euro"));
    EXPECT_EQ(w.txtCodigoMoneda->text(), QStringLiteral("E"));
    EXPECT_TRUE(w.CmdNuevo->isEnabled());

    // A code already taken is refused; Cancelar brings back the row shown before.
    w.CmdNuevo->click();
    // L is already stored; after the refusal the window stays in edit until Cancelar, which brings
    // back E.
    w.txtCodigoMoneda->setText(QStringLiteral("L"));
    w.txtNombreMoneda->setText(QStringLiteral("Otra"));
    w.cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Codigo de moneda ya existe.")});
    w.cmdCancelar->click();
    EXPECT_EQ(w.txtCodigoMoneda->text(), QStringLiteral("E"));
    EXPECT_EQ(w.txtNombreMoneda->text(), QStringLiteral("Euro"));
    EXPECT_EQ(con().scalar("select count(*) from Moneda").toInt(), antes + 1);

    boxes.clear();
    w.cmdModificar->click();
    EXPECT_FALSE(w.txtCodigoMoneda->isEnabled());
    w.txtNombreMoneda->setText(QStringLiteral("Euro d'UE"));
    w.cmdOk->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());
    EXPECT_EQ(con().scalar("select NombreMoneda from Moneda where CodigoMoneda = 'E'").toString(), QStringLiteral("Euro d'UE"));
    // Saved twice over the same row: the second change still finds it.
    w.cmdModificar->click();
    w.txtNombreMoneda->setText(QStringLiteral("Euro"));
    w.cmdOk->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());
    EXPECT_EQ(con().scalar("select NombreMoneda from Moneda where CodigoMoneda = 'E'").toString(), QStringLiteral("Euro"));

    // Unlike the RecordWindow windows, frmMoneda says it is at the end, and it keeps the last code
    // shown.
    w.cmdLast->click();
    const QString ultima = w.txtCodigoMoneda->text();
    w.cmdNext->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Estamos en el ultimo registro....!")});
    EXPECT_EQ(w.txtCodigoMoneda->text(), ultima);

    // A currency with exchange rates stays.
    boxes.clear();
    w.cmdFirst->click();
    // Walks at most five steps to reach D, the currency with the seeded rate.
    for (int i = 0; i < 5 && w.txtCodigoMoneda->text() != QStringLiteral("D"); ++i)
        w.cmdNext->click();
    ASSERT_EQ(w.txtCodigoMoneda->text(), QStringLiteral("D"));
    w.cmdBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
        "No se puede eliminar la Moneda debido a que existen tasas de cambio registradas que la utilizan.")});
    EXPECT_EQ(boxes.unexpected(), 0);

    // Deleting the last one shows the new last one.
    boxes.clear();
    // E is the last code; after the delete, the window must show the last code of the unordered
    // select over Moneda.
    w.cmdLast->click();
    ASSERT_EQ(w.txtCodigoMoneda->text(), QStringLiteral("E"));
    boxes.answer(MsgResult::Yes);
    w.cmdBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{kPregunta});
    EXPECT_EQ(con().scalar("select count(*) from Moneda where CodigoMoneda = 'E'").toInt(), 0);
    EXPECT_EQ(w.txtCodigoMoneda->text(), codigos(con(), "select * from Moneda").last());
}

using TasaCambioDb = CatalogRecordsDb;

TEST_F(TasaCambioDb, CancelarDiscardsThePendingChangeAndAceptarSavesACheckedRow)
{
    auto filas = [&] { return con().scalar("select count(*) from TasaCambio").toInt(); };
    frmTasaCambio w;
    activa(w);
    QTableWidget* g = w.DG_TasaCambio;
    // The seeded rate is the only row, its values shown with three decimals.
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("D"));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("24.800"));
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("24.600"));
    EXPECT_EQ(g->horizontalHeaderItem(3)->text(), QStringLiteral("Valor Compra "));

    // Modificar puts row 0 in edit; Cancelar restores the shown text, leaves the stored value
    // unchanged and sets filaEnEdicion back to -1.
    w.cmdModificar->click();
    EXPECT_EQ(w.filaEnEdicion(), 0);
    g->item(0, 2)->setText(QStringLiteral("25.5"));
    w.cmdCancelar->click();
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("24.800"));
    EXPECT_EQ(con().scalar("select TasaCambioVenta from TasaCambio").toDouble(), 24.8);
    EXPECT_EQ(w.filaEnEdicion(), -1);

    struct Case {
        const char* moneda;
        const char* fecha;
        const char* venta;
        const char* compra;
        const char* mensaje;
    };
    // Worked cases: a day past the month's end is refused as a date; a date typed without leading
    // zeros is read as the seeded rate's date and refused as a duplicate of D; a comma as decimal
    // mark and a negative value are refused.
    const Case malas[] = {
        {"", "16/03/2026", "25", "24", "Debe ingresar el código de la moneda."},
        {"X", "16/03/2026", "25", "24", "La moneda X no existe. Regístrela primero en Monedas."},
        {"D", "31/02/2026", "25", "24", "Debe ingresar una fecha válida, en la forma dd/mm/aaaa."},
        {"D", "1/3/2026", "25", "24", "Ya existe una tasa de cambio de la moneda D para el 01/03/2026."},
        {"D", "16/03/2026", "abc", "24", "El valor de venta debe ser un número mayor que cero, por ejemplo 24.850."},
        {"D", "16/03/2026", "24,8", "24", "El valor de venta debe ser un número mayor que cero, por ejemplo 24.850."},
        {"D", "16/03/2026", "25", "-1", "El valor de compra debe ser un número mayor que cero, por ejemplo 24.650."},
    };
    for (const Case& k : malas) {
        SCOPED_TRACE(k.mensaje);
        boxes.clear();
        // Nuevo appends row 1; after each refusal the table still has one stored rate, Cancelar
        // stays enabled and removes the appended row.
        w.CmdNuevo->click();
        ASSERT_EQ(g->rowCount(), 2);
        const char* textos[] = {k.moneda, k.fecha, k.venta, k.compra};
        for (int c = 0; c < 4; ++c)
            g->item(1, c)->setText(QString::fromUtf8(textos[c]));
        w.cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.mensaje)});
        EXPECT_EQ(filas(), 1);
        EXPECT_TRUE(w.cmdCancelar->isEnabled());
        w.cmdCancelar->click();
        EXPECT_EQ(g->rowCount(), 1);
    }

    boxes.clear();
    w.CmdNuevo->click();
    // A comma is accepted as a thousands separator, so "1,025.1" is stored.
    const char* buenas[] = {"D", "16/03/2026", "1,025.1", "24.9"};
    for (int c = 0; c < 4; ++c)
        g->item(1, c)->setText(QString::fromUtf8(buenas[c]));
    w.cmdOk->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << join(boxes.texts());
    Recordset rs = con().Execute("select * from TasaCambio where FechaTasaCambio = ?", {QDate(2026, 3, 16)});
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.text("CodigoMoneda"), QStringLiteral("D"));
    // Both raw values are the typed amounts times 10000: 1,025.1 gives 10251000 and 24.9 gives
    // 249000.
    EXPECT_EQ(rs.money("TasaCambioVenta"), Money::fromRaw(10251000));
    EXPECT_EQ(rs.money("TasaCambioCompra"), Money::fromRaw(249000));
    ASSERT_EQ(g->rowCount(), 2);
    // The new row stays current and is shown again with three decimals.
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->item(1, 2)->text(), QStringLiteral("1,025.100"));

    // Borrar asks: No keeps the row, Yes deletes the grid's current row.
    boxes.answer(MsgResult::No);
    w.cmdBorrar->click();
    EXPECT_EQ(filas(), 2);
    boxes.answer(MsgResult::Yes);
    w.cmdBorrar->click();
    // Both presses asked the question, once answered No and once Yes.
    EXPECT_EQ(boxes.texts(), QStringList(2, kPregunta));
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(con().scalar("select count(*) from TasaCambio where FechaTasaCambio = ?", {QDate(2026, 3, 16)}).toInt(), 0);
    EXPECT_EQ(g->rowCount(), 1);
}

// A new rate typed cell by cell right after a click on each cell, at a
// person's pace: every key lands in the cell.
TEST_F(TasaCambioDb, KeysTypedRightAfterAClickOnTheCurrentCellAreAllKept)
{
    frmTasaCambio w;
    activa(w);
    w.show();
    QTableWidget* g = w.DG_TasaCambio;
    // The same row is typed at two paces, passed to clicYTeclea as ms.
    for (int ms : {60, 120}) {
        SCOPED_TRACE(ms);
        w.CmdNuevo->click();
        ASSERT_EQ(g->rowCount(), 2);
        const char* textos[] = {"D", "16/03/2026", "25.125", "24.9"};
        for (int c = 0; c < 4; ++c) {
            // Each cell is clicked, then clicked and typed into, and Enter closes the edit; the
            // cell must hold every character typed.
            clicEnCelda(g, 1, c);
            clicYTeclea(g, 1, c, QString::fromLatin1(textos[c]), ms);
            enter();
            EXPECT_EQ(g->item(1, c)->text(), QString::fromLatin1(textos[c])) << c;
        }
        // Cancelar drops the new row, so the next pace again finds two rows.
        w.cmdCancelar->click();
    }
}
