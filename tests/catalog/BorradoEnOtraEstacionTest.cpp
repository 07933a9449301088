// A catalogue row deleted on another workstation, before the user's delete
// or while its question is on screen: the window says the row is gone and
// shows what is stored, never passing the delete off as its own.
#include "BorradoAjeno.h"
#include "CatalogoOtraEstacion.h"

#include "catalog/FrmIng.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "catalog/frmTipoDoc.h"
#include "catalog/frmTiposCuenta.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

// Gives this test its own suite name on the CatalogoOtraEstacion fixture.
class CatalogoBorradoEnOtraEstacionDb : public CatalogoOtraEstacion {};

// Six catalogue windows, each run twice. The row is stored anew in each round because the previous
// round's delete removed it. The window is opened on that row, the other workstation deletes it
// before the click or during the question, and then the window's state is checked.
TEST_F(CatalogoBorradoEnOtraEstacionDb, TheWindowSaysTheRowIsGoneAndShowsWhatIsStored)
{
    // The question five windows ask; FrmIng asks its own.
    const QString kPregunta = QStringLiteral("Realmente desea borrar este registro...?");
    // One catalogue window with a stored row on screen.
    struct Ventana {
        const char* nombre;
        QString pregunta;
        QString guarda;       // stores the row
        QString borraAjeno;   // the other workstation's delete of it
        // The same values are bound to guarda and borraAjeno, so the exchange rate stored for
        // 20/03/2026 is the one the other workstation deletes.
        QVariantList valores;  // bound to both statements
        std::function<QWidget*()> abre;          // opens the window on the row
        std::function<void(QWidget*)> borra;     // the user's delete
        std::function<void(QWidget*)> revisa;    // what the window shows afterwards
    };
    // Shows the first record, then steps forward at most 20 times until the code field holds
    // buscado; the expectation fails if it is not reached by then.
    auto recorre = [](QPushButton* primero, QPushButton* siguiente, QLineEdit* codigo, const QString& buscado) {
        primero->click();
        for (int i = 0; i < 20 && codigo->text().trimmed() != buscado; ++i)
            siguiente->click();
        EXPECT_EQ(codigo->text().trimmed(), buscado);
    };
    const Ventana ventanas[] = {
        {"tipos de documento", kPregunta,
         "insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('X9', 'Otro', 'D')",
         "delete from Documento where CodigoDoc = 'X9'",
         {},
         [] {
             auto* v = new frmTipoDoc;
             v->show();
             // The inserted X9 is expected to be the last record.
             v->btnNav[RecordWindow::Ultimo]->click();
             EXPECT_EQ(v->txtCodigoDoc->text().trimmed(), QStringLiteral("X9"));
             return v;
         },
         [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnBorrar->click(); },
         [](QWidget* w) { EXPECT_TRUE(static_cast<frmTipoDoc*>(w)->txtCodigoDoc->text().isEmpty()); }},
        {"tipos de cuenta", kPregunta,
         "insert into TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) values ('99', 'Otro', 5)",
         "delete from TipoCuenta where CodigoTipoCuenta = '99'",
         {},
         [] {
             auto* v = new frmTiposCuenta;
             v->show();
             v->btnNav[RecordWindow::Ultimo]->click();
             EXPECT_EQ(v->txtCodigoTipoCuenta->text().trimmed(), QStringLiteral("99"));
             return v;
         },
         [](QWidget* w) { static_cast<frmTiposCuenta*>(w)->btnBorrar->click(); },
         [](QWidget* w) { EXPECT_TRUE(static_cast<frmTiposCuenta*>(w)->txtCodigoTipoCuenta->text().isEmpty()); }},
        {"monedas", kPregunta, "insert into Moneda (CodigoMoneda, NombreMoneda) values ('Z', 'Zeta')",
         "delete from Moneda where CodigoMoneda = 'Z'",
         {},
         [&] {
             auto* v = new frmMoneda;
             activa(v);
             recorre(v->cmdFirst, v->cmdNext, v->txtCodigoMoneda, QStringLiteral("Z"));
             return v;
         },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdBorrar->click(); },
         [](QWidget* w) {
             // Shown afresh: a stored currency, and the navigation no longer meets Z.
             auto* v = static_cast<frmMoneda*>(w);
             // After the delete the window shows a stored currency, L or D, and the currency
             // recordset holds two rows, so Z is no longer among them.
             EXPECT_TRUE(QStringList({"L", "D"}).contains(v->txtCodigoMoneda->text().trimmed()));
             EXPECT_EQ(deConta().rsMoneda().RecordCount(), 2);
         }},
        {"tasas de cambio", kPregunta,
         "insert into TasaCambio (CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra) "
         "values ('D', ?, 25, 24.5)",
         "delete from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = ?",
         {QDate(2026, 3, 20)},
         [] {
             auto* v = new frmTasaCambio;
             activa(v);
             // Selects the grid row whose date column reads 20/03/2026.
             for (int r = 0; r < v->DG_TasaCambio->rowCount(); ++r)
                 if (cellText(v->DG_TasaCambio, r, 1) == "20/03/2026")
                     v->DG_TasaCambio->setCurrentCell(r, 0);
             EXPECT_EQ(cellText(v->DG_TasaCambio, v->DG_TasaCambio->currentRow(), 1), QStringLiteral("20/03/2026"));
             return v;
         },
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdBorrar->click(); },
         [](QWidget* w) {
             auto* g = static_cast<frmTasaCambio*>(w)->DG_TasaCambio;
             // Only the rate of 01/03/2026 is left in the grid.
             ASSERT_EQ(g->rowCount(), 1);
             EXPECT_EQ(cellText(g, 0, 1), QStringLiteral("01/03/2026"));
         }},
        {"cuentas", kPregunta,
         "insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
         "values ('11100104', '111001', 'LIBRE', 1, 10)",
         "delete from Catalogo where CtaContable = '11100104'",
         {},
         [] {
             auto* v = new frmCuentas;
             v->show();
             // Typing "1" in the search box fills Listadescri; the account is then picked by its
             // exact code in column 0 and loaded by SeleccionarCuenta.
             v->TxtBCuenta->setText(QStringLiteral("1"));
             const auto items = v->Listadescri->findItems(QStringLiteral("11100104"), Qt::MatchExactly, 0);
             EXPECT_EQ(items.size(), 1);
             if (!items.isEmpty())
                 v->Listadescri->setCurrentItem(items[0]);
             v->SeleccionarCuenta();
             return v;
         },
         [](QWidget* w) { static_cast<frmCuentas*>(w)->btnBorrar->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             EXPECT_TRUE(v->txtCtaContable->text().isEmpty());
             EXPECT_TRUE(v->Listadescri->findItems(QStringLiteral("11100104"), Qt::MatchExactly, 0).isEmpty());
             // A sibling account still listed shows the list was reloaded, not emptied.
             EXPECT_FALSE(v->Listadescri->findItems(QStringLiteral("11100101"), Qt::MatchExactly, 0).isEmpty());
         }},
        {"nombres de años anteriores", QStringLiteral("Desea Eliminar Cuenta?"),
         "insert into Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) values ('7777', 'Borrable', 2012, 2)",
         "delete from Proyectos where CtaEgreso = '7777'",
         {},
         [] {
             auto* v = new FrmIng;
             activa(v);
             return v;
         },
         [](QWidget* w) {
             // This window deletes on a double click; the first row whose code column is 7777 gets
             // it, and the test fails when no row has that code.
             auto* g = static_cast<FrmIng*>(w)->GridCatastro;
             for (int r = 0; r < g->rowCount(); ++r)
                 if (cellText(g, r, 1) == "7777")
                     return dobleClic(g, r, 1);
             ADD_FAILURE() << "7777 not in the grid";
         },
         [](QWidget* w) {
             // No row of the grid may still show 7777.
             auto* g = static_cast<FrmIng*>(w)->GridCatastro;
             for (int r = 0; r < g->rowCount(); ++r)
                 EXPECT_NE(cellText(g, r, 1), QStringLiteral("7777"));
         }},
    };
    for (const Ventana& v : ventanas) {
        // The other workstation deletes before the click, or while the
        // question is on screen and the user then answers Yes.
        for (const bool durante : {false, true}) {
            // Names the window and the timing, so a failure shows which of the twelve rounds it
            // came from.
            SCOPED_TRACE(std::string(v.nombre) + (durante ? ", during the question" : ", before the click"));
            con().ExecuteAction(v.guarda, v.valores);
            // Owned here so the window is deleted at the end of each round by reset.
            std::unique_ptr<QWidget> w(v.abre());
            borraConOtraEstacion(
                boxes, durante, v.pregunta, [&] { otra.ExecuteAction(v.borraAjeno, v.valores); },
                [&] { v.borra(w.get()); });
            v.revisa(w.get());
            w.reset();
            // RetornoSeleccion is emptied for each round, so the next window starts without this
            // round's value.
            RetornoSeleccion = {};
        }
    }
}
