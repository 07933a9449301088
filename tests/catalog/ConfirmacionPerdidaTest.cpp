// The connection breaks while a catalogue record's COMMIT waits for its
// answer (a new record, a currency renamed): the window says it cannot know
// whether the record was stored and keeps it typed. The next "Aceptar" (what anyone does) looks first: when
// the COMMIT had reached the server, the record is there once, the window
// says so and shows it saved; when it had not, the record is saved now,
// once. Never twice, and never "ya existe" about the user's own record.
// When the server shuts down right after the COMMIT, the window says the
// record was saved, though it cannot read it back, and a window that still
// offers "Aceptar" finds it there rather than saving it again.
#include "CatalogoOtraEstacion.h"
#include "platform/db/BorradoEntreLecturas.h"
#include "platform/db/ConfirmacionPerdida.h"

#include "catalog/FrmIng.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "catalog/frmTipoDoc.h"
#include "catalog/frmTiposCuenta.h"
#include "platform/forms/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <optional>

// Fixture for the lost-COMMIT tests. It inherits the second workstation `otra`, the message
// recorder `boxes` and the window cleanup from CatalogoOtraEstacion. It adds typing helpers for
// the three windows the base lacks: document types, account types and prior-year names. Like the
// base helpers, each one stops short of the save button, so a test can arm the relay between
// typing and pressing.
class CatalogoConfirmacionPerdidaDb : public CatalogoOtraEstacion {
protected:
    // A new document type X9, "Otro documento", debits, up to "Aceptar".
    static void nuevoTipoDoc(frmTipoDoc* v)
    {
        // "Nuevo" goes first so the window is in new-record mode before any box is typed. teclea
        // selects a box's whole text before typing, so whatever the window pre-fills is replaced,
        // not appended to.
        v->btnNuevo->click();
        teclea(v->txtCodigoDoc, QStringLiteral("X9"));
        teclea(v->txtNombreDoc, QStringLiteral("Otro documento"));
        // The helper stops before "Aceptar". Each test decides when the relay is armed, so that
        // only the save's COMMIT is cut, not the reads the window makes while typing.
        teclea(v->txtTipoMovDoc, QStringLiteral("D"));
    }
    // A new account type 99, "Otro", up to its class.
    static void nuevoTipoCuenta(frmTiposCuenta* v)
    {
        // No class option is clicked here; callers click an OptTipo button when they need one. The
        // "class changed" case of the second test relies on this: it expects the first save to
        // store TipoCuenta = 0.
        v->btnNuevo->click();
        teclea(v->txtCodigoTipoCuenta, QStringLiteral("99"));
        // Typing the name last leaves focus in the name box. A later click on a class option then
        // counts as leaving that field.
        teclea(v->txtNombreTipoCuenta, QStringLiteral("Otro"));
    }
    // A new prior-year name in the first empty line.
    static void nuevoNombreAnterior(FrmIng* v, const QString& cuenta = QStringLiteral("1199"),
                                    const QString& nombre = QStringLiteral("Otros deudores"))
    {
        // The free line is the first whose code column (1) is empty. The other tests assume it is
        // the line right after the names already listed with TpoMod = 2, that is, row
        // nombresListados, 0-based.
        int fila = 0;
        while (!cellText(v->GridCatastro, fila, 1).isEmpty())
            ++fila;
        // Code before name: tecleaEnCelda ends each cell with Enter, so each cell is committed as
        // a person would commit it before moving on.
        tecleaEnCelda(v->GridCatastro, fila, 1, cuenta);
        tecleaEnCelda(v->GridCatastro, fila, 2, nombre);
    }
};

// Each window is run under every cut ServidorQuePierdeLaConfirmacion::kCortes lists. AlCerrarse is
// the server shutting down after the COMMIT. TrasGrabar is the answer lost after the server stored
// the record. Any other cut loses the COMMIT before it is stored, as the expected count of 0
// shows.
TEST_F(CatalogoConfirmacionPerdidaDb, ARecordWhoseCommitAnswerIsLostIsStoredOnceAndTheNextAceptarSaysSo)
{
    // A database file has no connection to cut, so the relay cannot stand between window and
    // server there.
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    // The functions take QWidget* so that one table can mix six window types; each lambda casts
    // back to the type its `abre` built.
    struct Caso {
        const char* nombre;
        std::function<QWidget*()> abre;
        std::function<void(QWidget*)> teclea;   // the new record, up to "Aceptar"
        std::function<void(QWidget*)> acepta;
        std::function<bool(QWidget*)> tecleado;   // still being typed, as it was
        std::function<bool(QWidget*)> grabado;    // shown saved, in browse mode
        // Each count query matches every field that was typed. A result of exactly 1 therefore
        // proves a single row and also the right content.
        QString cuantos;      // counts the record as typed
        QString quedo;        // what the next "Aceptar" says when it was stored
        // `limpia` puts the database back as it was before the case. For the renamed currency it
        // writes the old name back rather than deleting the row, because that currency was seeded,
        // not created by the test.
        QString limpia;
    };
    // `abre` wraps a factory so that each run, one per cut, gets a fresh window. The window is
    // shown and made the active window before any typing, since the helpers type into whatever has
    // focus.
    const auto abre = [](auto crea) {
        return [crea]() -> QWidget* {
            QWidget* w = crea();
            activa(w);
            return w;
        };
    };
    // One row per catalogue window. Each row gives the typing, the save press, the predicates for
    // "still typed" and "shown saved", the count query, the confirmation text and the cleanup.
    const Caso casos[] = {
        {"an account",
         abre([] { return new frmCuentas; }),
         [](QWidget* w) {
             // Account 51200177 under parent 512001, type "50", operable. The count query in
             // `cuantos` checks exactly these five columns.
             nuevaCuenta(static_cast<frmCuentas*>(w), QStringLiteral("51200177"), QStringLiteral("AGUA POTABLE"),
                         QStringLiteral("512001"), QStringLiteral("50"), true);
         },
         [](QWidget* w) { static_cast<frmCuentas*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             // mode() 1 is the new-record mode the third test also expects after a code is
             // changed. The code box must still hold what was typed, so the user's work was not
             // cleared by the error.
             return v->mode() == 1 && v->btnOk->isEnabled() && v->txtCtaContable->text() == "51200177";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             // Browse mode is recognised by "Aceptar" disabled and "Nuevo" enabled, with the
             // stored values still on screen.
             return !v->btnOk->isEnabled() && v->btnNuevo->isEnabled() && v->txtCtaContable->text() == "51200177" &&
                    v->txtNombreCta->text() == "AGUA POTABLE";
         },
         "select count(*) from Catalogo where CtaContable = '51200177' and NombreCta = 'AGUA POTABLE' "
         "and CtaMayor = '512001' and Operable = 1 and TipoCta = 50",
         "La cuenta quedó grabada.", "delete from Catalogo where CtaContable = '51200177'"},
        {"a currency",
         abre([] { return new frmMoneda; }),
         [](QWidget* w) { nuevaMoneda(static_cast<frmMoneda*>(w)); },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
         [](QWidget* w) { return monedaTecleada(static_cast<frmMoneda*>(w)); },
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             // The currency window has no mode accessor in this table, so browse mode is read from
             // "Aceptar" being disabled.
             return !v->cmdOk->isEnabled() && v->txtCodigoMoneda->text() == "Z" && v->txtNombreMoneda->text() == "Zeta";
         },
         "select count(*) from Moneda where CodigoMoneda = 'Z' and NombreMoneda = 'Zeta'", "La moneda quedó grabada.",
         "delete from Moneda where CodigoMoneda = 'Z'"},
        {"a currency renamed",
         abre([] { return new frmMoneda; }),
         [](QWidget* w) {
             // The renamed case edits an existing currency: First, then Next until the code box
             // shows "L", then "Modificar". recorre asserts the code was reached within twenty
             // steps.
             auto* v = static_cast<frmMoneda*>(w);
             recorre(v->cmdFirst, v->cmdNext, v->txtCodigoMoneda, QStringLiteral("L"));
             v->cmdModificar->click();
             // Only the name changes. The count query looks for 'Lempiras', and `limpia` restores
             // 'Lempira' so the next cut starts from the same row.
             teclea(v->txtNombreMoneda, QStringLiteral("Lempiras"));
         },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             // While modifying, the code box is disabled and the key cannot change. "Still typed"
             // therefore also requires that the window did not fall back to new-record mode.
             return v->cmdOk->isEnabled() && !v->txtCodigoMoneda->isEnabled() &&
                    v->txtNombreMoneda->text() == "Lempiras";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             return !v->cmdOk->isEnabled() && v->txtCodigoMoneda->text() == "L" &&
                    v->txtNombreMoneda->text() == "Lempiras";
         },
         "select count(*) from Moneda where CodigoMoneda = 'L' and NombreMoneda = 'Lempiras'",
         "La moneda quedó grabada.", "update Moneda set NombreMoneda = 'Lempira' where CodigoMoneda = 'L'"},
        {"a rate",
         abre([] { return new frmTasaCambio; }),
         [](QWidget* w) { nuevaTasa(static_cast<frmTasaCambio*>(w), QStringLiteral("D")); },
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->filaEnEdicion();
             // For the rate grid, "still typed" means a row is still in edit and it still holds
             // the typed date. filaEnEdicion() is negative when no row is being edited.
             return fila >= 0 && cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha) == "20/03/2026";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->DG_TasaCambio->currentRow();
             // "Saved" means no row in edit, and the current row showing the stored date: the grid
             // moved to the record rather than clearing it.
             return v->filaEnEdicion() < 0 && fila >= 0 &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha) == "20/03/2026";
         },
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20' "
         "and TasaCambioVenta = 25.125 and TasaCambioCompra = 24.875",
         "La tasa de cambio quedó grabada.",
         "delete from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'"},
        {"a document type",
         abre([] { return new frmTipoDoc; }),
         [](QWidget* w) { nuevoTipoDoc(static_cast<frmTipoDoc*>(w)); },
         [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             // modo() 1, "Aceptar" enabled and the code X9 kept: the document type is still a new
             // record, as typed.
             return v->modo() == 1 && v->btnOk->isEnabled() && v->txtCodigoDoc->text() == "X9";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             // Saved: "Aceptar" off and both code and name showing what was stored.
             return !v->btnOk->isEnabled() && v->txtCodigoDoc->text() == "X9" &&
                    v->txtNombreDoc->text() == "Otro documento";
         },
         "select count(*) from Documento where CodigoDoc = 'X9' and NombreDoc = 'Otro documento' and TipoMovDoc = 'D'",
         "El tipo de documento quedó grabado.", "delete from Documento where CodigoDoc = 'X9'"},
        {"an account type",
         abre([] { return new frmTiposCuenta; }),
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             nuevoTipoCuenta(v);
             // Option index 4 is clicked, and the count query expects TipoCuenta = 4; the stored
             // class follows the option's index.
             v->OptTipo[4]->click();
         },
         [](QWidget* w) { static_cast<frmTiposCuenta*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             return v->modo() == 1 && v->btnOk->isEnabled() && v->txtCodigoTipoCuenta->text() == "99";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             return !v->btnOk->isEnabled() && v->txtCodigoTipoCuenta->text() == "99" &&
                    v->OptTipo[4]->isChecked();
         },
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99' and NombreTipoCuenta = 'Otro' "
         "and TipoCuenta = 4",
         "El tipo de cuenta quedó grabado.", "delete from TipoCuenta where CodigoTipoCuenta = '99'"},
        {"a prior-year name",
         abre([] { return new FrmIng; }),
         [](QWidget* w) { nuevoNombreAnterior(static_cast<FrmIng*>(w)); },
         [](QWidget* w) { static_cast<FrmIng*>(w)->CmdGuardar->click(); },
         [](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             // FrmIng has no record mode. Pending work is read from hasUnsavedWork(), together
             // with the typed line still being in the grid.
             return v->hasUnsavedWork() && filaCon(v->GridCatastro, 1, QStringLiteral("1199")) >= 0;
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             const int fila = filaCon(v->GridCatastro, 1, QStringLiteral("1199"));
             // Column 0 filled means the window read back the key the server gave the line. An
             // empty column 0 marks a line never stored.
             return !v->hasUnsavedWork() && fila >= 0 && !cellText(v->GridCatastro, fila, 0).isEmpty();
         },
         "select count(*) from Proyectos where CtaEgreso = '1199' and Proyecto = 'Otros deudores' and TpoMod = 2",
         "Los nombres de las cuentas quedaron grabados.", "delete from Proyectos where CtaEgreso = '1199'"},
    };

    // The relay is built on con(), the connection the windows use. `otra` is a separate
    // connection, so its counts see what the server really holds whatever the windows' connection
    // went through.
    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Caso& k : casos) {
        // `corte` picks where the answer is lost. que(corte) names it in the trace, so a failure
        // reports both window and cut.
        for (const Corte corte : ServidorQuePierdeLaConfirmacion::kCortes) {
            SCOPED_TRACE(std::string(k.nombre) + ServidorQuePierdeLaConfirmacion::que(corte));
            std::unique_ptr<QWidget> w(k.abre());
            k.teclea(w.get());
            // The cut count is taken before arming. The check after the press then proves that
            // this press's COMMIT went through the relay, and not some earlier statement.
            const int cortes = relevo.cortes();
            relevo.arma(corte);
            // Cleared after typing and arming, so the first recorded message is the press's own.
            boxes.clear();
            k.acepta(w.get());
            ASSERT_EQ(relevo.cortes(), cortes + 1) << "the COMMIT was sent through the relay";
            // Exactly one box: the error is reported once, and nothing else, such as a duplicate
            // warning, follows it.
            ASSERT_EQ(boxes.texts().size(), 1);
            // On AlCerrarse the server went down after storing. reanuda() brings it back before
            // the checks read through `otra`.
            if (corte == Corte::AlCerrarse) {
                relevo.reanuda();
                // The window reports success, then the failed reread. Its text starts with
                // `quedo`, then " No se pudo volver a leer de la base de datos: No se pudo abrir".
                EXPECT_TRUE(boxes.texts()[0].startsWith(
                    k.quedo + QStringLiteral(" No se pudo volver a leer de la base de datos: No se pudo abrir")))
                    << boxes.texts()[0].toStdString();
                EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 1);

                // "Aceptar" again, where the window still offers it.
                boxes.clear();
                // Either outcome passes here. If the window already left edit mode, "Aceptar" is
                // disabled and click() does nothing, so no box appears. If it still offers the
                // button, the look must find the record and say `quedo`, not save it again.
                k.acepta(w.get());
                EXPECT_TRUE(boxes.texts().isEmpty() || boxes.texts() == QStringList{k.quedo})
                    << boxes.texts().join('/').toStdString();
            } else {
                // Both remaining cuts give the same "unknown" message, whichever side of the
                // COMMIT the loss fell on.
                EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")))
                    << boxes.texts()[0].toStdString();
                // TrasGrabar leaves the row stored, with one row; the other cut leaves nothing.
                // The window cannot tell which, hence the message.
                EXPECT_EQ(otra.scalar(k.cuantos).toInt(), corte == Corte::TrasGrabar ? 1 : 0);
                // The typed record must survive the error in edit mode, so that the next press has
                // something to look for and save.
                EXPECT_TRUE(k.tecleado(w.get())) << "what was typed stays, in edit mode";

                // "Aceptar" again.
                boxes.clear();
                k.acepta(w.get());
                // The second press looks first. If the row is there it says `quedo`; if not, it
                // saves and says ahoraSi(quedo), the base's "saved now" wording built from the
                // same sentence.
                EXPECT_EQ(boxes.texts(), QStringList{corte == Corte::TrasGrabar ? k.quedo : ahoraSi(k.quedo)});
            }
            // Whatever the cut, each case ends with exactly one matching row: never a duplicate,
            // never lost.
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 1) << "stored once";
            EXPECT_TRUE(k.grabado(w.get()));

            // The window goes first, so the cleanup is the last statement and the next cut starts
            // from the seeded data.
            w.reset();
            otra.ExecuteAction(k.limpia);
        }
    }
}

// After the lost answer more is typed (a corrected name, another class, a
// corrected rate, a second prior-year name), leaving fields as a person
// does, and "Aceptar" ("Guardar") pressed again. When the COMMIT had reached
// the server, what was first sent stands once: the window says so, names
// what still waits on screen and keeps it, now modifying the record stored,
// and the next press stores the rest, once. When it had not, the next press
// stores what the screen holds then, once. Never "ya existe" about the
// user's own record, neither when a field is left nor when it is saved.
TEST_F(CatalogoConfirmacionPerdidaDb, WhatIsTypedAfterALostAnswerStaysOnScreenAndIsStoredOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    // Counted before any window opens. The prior-year grid lists this many names, so the first new
    // line lands in row nombresListados and the second one below it. Messages number lines from 1:
    // with 3 names listed, 1198 goes in row 4 and is called "fila 5".
    const int nombresListados = otra.scalar("select count(*) from Proyectos where TpoMod = 2").toInt();
    struct Caso {
        const char* nombre;
        std::function<QWidget*()> abre;
        std::function<void(QWidget*)> teclea;      // up to the first press
        std::function<void(QWidget*)> acepta;
        std::function<void(QWidget*)> tecleaMas;   // after the answer was lost
        QString primero;      // counts what was first sent, as sent
        QString todo;         // counts the record with what was typed after
        QString cuantos;      // counts the records, however they read
        // `registros` is 2 only for the prior-year case, where two separate names end up stored.
        int registros;        // what it counts once all is stored
        QString parcial;      // what the next press says when the first was stored
        // `enPantalla` checks the window kept the later edits on screen while switching to
        // modifying the stored record.
        std::function<bool(QWidget*)> enPantalla;   // what was typed after, kept, over the record stored
        std::function<bool(QWidget*)> grabado;      // shown saved
        QString limpia;
    };
    const auto abre = [](auto crea) {
        return [crea]() -> QWidget* {
            QWidget* w = crea();
            activa(w);
            return w;
        };
    };
    // Builds the exact text shown when the first send is found stored but later edits remain: the
    // record's sentence, the changed field's label and the button to press. For example, ("La
    // moneda Z quedó grabada", "Nombre de la Moneda", "Aceptar") ends "...sin grabar: Nombre de la
    // Moneda. Presione "Aceptar" para grabarlo."
    const auto pideGuardar = [](const QString& registro, const QString& campo, const QString& boton) {
        return registro + QStringLiteral(" como se envió la primera vez. Lo que cambió después sigue en la pantalla sin "
                                         "grabar: ") +
               campo + QStringLiteral(". Presione \"") + boton + QStringLiteral("\" para grabarlo.");
    };
    const Caso casos[] = {
        {"a document type whose name is corrected", abre([] { return new frmTipoDoc; }),
         [](QWidget* w) { nuevoTipoDoc(static_cast<frmTipoDoc*>(w)); },
         [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             // The corrected name is typed over the old one. Focus then moves to another box so
             // the field is left, as the test's rule "never 'ya existe' when a field is left"
             // requires.
             teclea(v->txtNombreDoc, QStringLiteral("Otro documento corregido"));
             v->txtTipoMovDoc->setFocus();
         },
         "select count(*) from Documento where CodigoDoc = 'X9' and NombreDoc = 'Otro documento'",
         "select count(*) from Documento where CodigoDoc = 'X9' and NombreDoc = 'Otro documento corregido'",
         "select count(*) from Documento where CodigoDoc = 'X9'", 1,
         pideGuardar("El tipo de documento X9 quedó grabado", "Nombre del Documento", "Aceptar"),
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             // modo() 2 with the code box disabled: the window now modifies the X9 already stored
             // instead of inserting it again, and the corrected name is still on screen.
             return v->modo() == 2 && v->btnOk->isEnabled() && !v->txtCodigoDoc->isEnabled() &&
                    v->txtNombreDoc->text() == "Otro documento corregido";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             return !v->btnOk->isEnabled() && v->txtCodigoDoc->text() == "X9" &&
                    v->txtNombreDoc->text() == "Otro documento corregido";
         },
         "delete from Documento where CodigoDoc = 'X9'"},
        {"an account type whose class is changed", abre([] { return new frmTiposCuenta; }),
         [](QWidget* w) { nuevoTipoCuenta(static_cast<frmTiposCuenta*>(w)); },
         [](QWidget* w) { static_cast<frmTiposCuenta*>(w)->btnOk->click(); },
         [](QWidget* w) {
             // A click on the option leaves the name box.
             auto* v = static_cast<frmTiposCuenta*>(w);
             // The click lands 8 pixels in, at half height, inside the option itself. A real mouse
             // click is used, so focus leaves the name box as a person's click would.
             QTest::mouseClick(v->OptTipo[2], Qt::LeftButton, Qt::NoModifier, QPoint(8, v->OptTipo[2]->height() / 2));
         },
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99' and TipoCuenta = 0",
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99' and TipoCuenta = 2",
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99'", 1,
         pideGuardar("El tipo de cuenta 99 quedó grabado", "Tipo de Cuenta", "Aceptar"),
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             // After the second press, modifying mode with option 2 still checked and "Aceptar"
             // enabled, waiting for the third press.
             return v->modo() == 2 && v->btnOk->isEnabled() && v->OptTipo[2]->isChecked();
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             // clase() reports the class now shown, which must be the 2 clicked after the loss.
             return !v->btnOk->isEnabled() && v->txtCodigoTipoCuenta->text() == "99" && v->clase() == 2;
         },
         "delete from TipoCuenta where CodigoTipoCuenta = '99'"},
        {"an account whose name is corrected", abre([] { return new frmCuentas; }),
         [](QWidget* w) {
             nuevaCuenta(static_cast<frmCuentas*>(w), QStringLiteral("51200177"), QStringLiteral("AGUA POTABLE"),
                         QStringLiteral("512001"), QStringLiteral("50"), true);
         },
         [](QWidget* w) { static_cast<frmCuentas*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             teclea(v->txtNombreCta, QStringLiteral("AGUA POTABLE Y SANEAMIENTO"));
             // Moving focus to the operable box leaves the name field, as a person tabbing on
             // would.
             v->chkOperable->setFocus();
         },
         "select count(*) from Catalogo where CtaContable = '51200177' and NombreCta = 'AGUA POTABLE'",
         "select count(*) from Catalogo where CtaContable = '51200177' and NombreCta = 'AGUA POTABLE Y SANEAMIENTO' "
         "and CtaMayor = '512001' and Operable = 1",
         "select count(*) from Catalogo where CtaContable = '51200177'", 1,
         pideGuardar("La cuenta 51200177 quedó grabada", "Nombre de la Cuenta", "Aceptar"),
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             // The stored account is now being modified: its code box is locked and the corrected
             // name remains.
             return v->mode() == 2 && v->btnOk->isEnabled() && !v->txtCtaContable->isEnabled() &&
                    v->txtNombreCta->text() == "AGUA POTABLE Y SANEAMIENTO";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             return !v->btnOk->isEnabled() && v->txtCtaContable->text() == "51200177" &&
                    v->txtNombreCta->text() == "AGUA POTABLE Y SANEAMIENTO";
         },
         "delete from Catalogo where CtaContable = '51200177'"},
        {"a currency whose name is corrected", abre([] { return new frmMoneda; }),
         [](QWidget* w) { nuevaMoneda(static_cast<frmMoneda*>(w)); },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             teclea(v->txtNombreMoneda, QStringLiteral("Zeta nueva"));
             // Focus moves back to the code box, so the name field is left before "Aceptar".
             v->txtCodigoMoneda->setFocus();
         },
         "select count(*) from Moneda where CodigoMoneda = 'Z' and NombreMoneda = 'Zeta'",
         "select count(*) from Moneda where CodigoMoneda = 'Z' and NombreMoneda = 'Zeta nueva'",
         "select count(*) from Moneda where CodigoMoneda = 'Z'", 1,
         pideGuardar("La moneda Z quedó grabada", "Nombre de la Moneda", "Aceptar"),
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             return v->cmdOk->isEnabled() && !v->txtCodigoMoneda->isEnabled() &&
                    v->txtNombreMoneda->text() == "Zeta nueva";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             return !v->cmdOk->isEnabled() && v->txtCodigoMoneda->text() == "Z" &&
                    v->txtNombreMoneda->text() == "Zeta nueva";
         },
         "delete from Moneda where CodigoMoneda = 'Z'"},
        {"a rate whose selling rate is corrected", abre([] { return new frmTasaCambio; }),
         [](QWidget* w) { nuevaTasa(static_cast<frmTasaCambio*>(w), QStringLiteral("D")); },
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             // Only the selling rate changes. The click on the currency cell then leaves the
             // edited cell without pressing "Aceptar".
             tecleaEnCelda(v->DG_TasaCambio, v->filaEnEdicion(), frmTasaCambio::ColVenta, QStringLiteral("25.250"));
             clicEnCelda(v->DG_TasaCambio, v->filaEnEdicion(), frmTasaCambio::ColMoneda);
         },
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20' "
         "and TasaCambioVenta = 25.125",
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20' "
         "and TasaCambioVenta = 25.25 and TasaCambioCompra = 24.875",
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'", 1,
         pideGuardar("La tasa de cambio de la moneda D para el 20/03/2026 quedó grabada", "Valor Venta", "Aceptar"),
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->filaEnEdicion();
             // Still in edit, the row keeps the corrected text exactly as typed.
             return fila >= 0 && cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColVenta) == "25.250";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->DG_TasaCambio->currentRow();
             return v->filaEnEdicion() < 0 && fila >= 0 &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha) == "20/03/2026" &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColVenta) == "25.250";
         },
         "delete from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'"},
        {"a second prior-year name", abre([] { return new FrmIng; }),
         [](QWidget* w) { nuevoNombreAnterior(static_cast<FrmIng*>(w)); },
         [](QWidget* w) { static_cast<FrmIng*>(w)->CmdGuardar->click(); },
         [nombresListados](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             // The second name goes straight into the row below the first, nombresListados + 1,
             // without searching for a free line.
             tecleaEnCelda(v->GridCatastro, nombresListados + 1, 1, QStringLiteral("1198"));
             tecleaEnCelda(v->GridCatastro, nombresListados + 1, 2, QStringLiteral("Otros acreedores"));
         },
         "select count(*) from Proyectos where CtaEgreso = '1199' and Proyecto = 'Otros deudores' and TpoMod = 2",
         "select count(*) from Proyectos where CtaEgreso = '1198' and Proyecto = 'Otros acreedores' and TpoMod = 2",
         "select count(*) from Proyectos where CtaEgreso in ('1198', '1199')", 2,
         pideGuardar("Los nombres de las cuentas quedaron grabados",
                     QStringLiteral("fila %1 (1198)").arg(nombresListados + 2), "Guardar")
             .replace(QStringLiteral("como se envió"), QStringLiteral("como se enviaron")),
         [this, nombresListados](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             // After the look, the first line carries the IdProy the server assigned to 1199, read
             // through `otra`. The second line has none yet, so only it remains to insert.
             return v->hasUnsavedWork() &&
                    cellText(v->GridCatastro, nombresListados, 0) ==
                        otra.scalar("select IdProy from Proyectos where CtaEgreso = '1199'").toString() &&
                    cellText(v->GridCatastro, nombresListados + 1, 1) == "1198" &&
                    cellText(v->GridCatastro, nombresListados + 1, 0).isEmpty();
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             const int fila = filaCon(v->GridCatastro, 1, QStringLiteral("1198"));
             // Saved: no pending work and the 1198 line has its key.
             return !v->hasUnsavedWork() && fila >= 0 && !cellText(v->GridCatastro, fila, 0).isEmpty();
         },
         "delete from Proyectos where CtaEgreso in ('1198', '1199')"},
    };

    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Caso& k : casos) {
        // The shutdown cut is left out. These cases start from the "unknown" message, which only
        // these two cuts give.
        for (const Corte corte : {Corte::TrasGrabar, Corte::AntesDeLlegar}) {
            SCOPED_TRACE(std::string(k.nombre) + ServidorQuePierdeLaConfirmacion::que(corte));
            std::unique_ptr<QWidget> w(k.abre());
            k.teclea(w.get());
            boxes.clear();
            relevo.arma(corte);
            k.acepta(w.get());
            ASSERT_EQ(boxes.texts().size(), 1);
            // The lost answer must be reported before more is typed; otherwise the rest of the
            // case tests nothing.
            ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")));

            boxes.clear();
            // The later edits are typed and "Aceptar" is pressed with nothing armed, so the look
            // and whatever it saves run on the restored connection.
            k.tecleaMas(w.get());
            k.acepta(w.get());
            if (corte == Corte::TrasGrabar) {
                // TrasGrabar: the look finds what was first sent, saves nothing more, and says so
                // with the field still waiting.
                EXPECT_EQ(boxes.texts(), QStringList{k.parcial});
                EXPECT_EQ(otra.scalar(k.primero).toInt(), 1) << "what was first sent, stored once";
                // The later edits are not yet stored: this press only found the first save, it did
                // not merge in the rest.
                EXPECT_EQ(otra.scalar(k.todo).toInt(), 0) << "what was typed after, not yet";
                EXPECT_TRUE(k.enPantalla(w.get())) << "what was typed after stays on screen";

                // Pressed again: the rest.
                boxes.clear();
                // The third press is an ordinary save of the pending edits; an ordinary successful
                // save shows no box.
                k.acepta(w.get());
                EXPECT_EQ(boxes.texts(), QStringList{}) << "saved now, as a save says nothing";
            } else {
                // Found never stored: stored now, and said so.
                ASSERT_EQ(boxes.texts().size(), 1);
                // Matched by fragments so one check fits all cases. " quedado grabad" covers
                // grabado, grabada and grabados, and the text must end " ahora." because the
                // record was stored just now.
                EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral(" quedado grabad")) &&
                            boxes.texts()[0].endsWith(QStringLiteral(" ahora.")))
                    << boxes.texts()[0].toStdString();
            }
            // In both branches the final row holds what the screen held last.
            EXPECT_EQ(otra.scalar(k.todo).toInt(), 1) << "the rest stored";
            // Each record is stored once: 1 for single records, 2 for the two prior-year names.
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), k.registros) << "each once";
            EXPECT_TRUE(k.grabado(w.get()));

            w.reset();
            otra.ExecuteAction(k.limpia);
        }
    }
}

// A code typed over the one whose answer was lost is another record: the
// one first sent stands, the window says so and keeps the new code on
// screen as a new record, which the next "Aceptar" stores beside it.
TEST_F(CatalogoConfirmacionPerdidaDb, ACodeChangedAfterALostAnswerIsANewRecordBesideTheOneStored)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    // A single case: the code changed after the lost answer.
    ServidorQuePierdeLaConfirmacion relevo(con());
    std::unique_ptr<frmTipoDoc> v(new frmTipoDoc);
    activa(v.get());
    nuevoTipoDoc(v.get());
    relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
    v->btnOk->click();
    // last() is used because the boxes were not cleared before this press. Only the newest message
    // matters.
    ASSERT_TRUE(boxes.texts().last().contains(QStringLiteral("no se sabe si quedó grabado")));

    boxes.clear();
    // The code is typed over X9. The record sent first stays X9; the window must treat X8 as a
    // different record.
    teclea(v->txtCodigoDoc, QStringLiteral("X8"));
    v->btnOk->click();
    // The field named as still waiting is the code ("Codigo Documento"). The X9 sent first is
    // confirmed stored.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "El tipo de documento X9 quedó grabado como se envió la primera vez. Lo que cambió "
                                 "después sigue en la pantalla sin grabar: Codigo Documento. Presione \"Aceptar\" "
                                 "para grabarlo.")});
    // modo() 1 with the code box enabled: X8 is a new record to insert, not a modification of X9.
    EXPECT_EQ(v->modo(), 1);
    EXPECT_TRUE(v->txtCodigoDoc->isEnabled());
    EXPECT_EQ(v->txtCodigoDoc->text(), QStringLiteral("X8"));

    boxes.clear();
    // The next press inserts X8 silently.
    v->btnOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{});
    // Both rows carry the first name, 'Otro documento': X8 was inserted with the name still on
    // screen, beside the stored X9.
    EXPECT_EQ(otra.scalar("select count(*) from Documento where CodigoDoc in ('X8', 'X9') and NombreDoc = "
                          "'Otro documento'")
                  .toInt(),
              2);
    // "Aceptar" off: the window is back in browse mode.
    EXPECT_FALSE(v->btnOk->isEnabled());
}

// After the lost answer another workstation changes (or deletes) the record
// just stored. The next press recognises the save as the user's own by its
// transaction, whatever the record holds now: stored once, never "ya
// existe", and the record shown as it now stands, saying so.
TEST_F(CatalogoConfirmacionPerdidaDb, ASaveChangedElsewhereAfterALostAnswerIsRecognisedAsOnesOwn)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    // The suffixes differ only in gender, "modificado" or "modificada", matching the record's noun
    // in each case's sentence.
    const QString modificado = QStringLiteral(" Después fue modificado en otra estación de trabajo; se muestra como está ahora.");
    const QString modificada = QStringLiteral(" Después fue modificada en otra estación de trabajo; se muestra como está ahora.");
    // As in the second test, the number of listed names places the new line. The deleted-name case
    // names it "fila nombresListados + 1".
    const int nombresListados = otra.scalar("select count(*) from Proyectos where TpoMod = 2").toInt();
    struct Caso {
        const char* nombre;
        std::function<QWidget*()> abreYTeclea;   // up to the first press
        std::function<void(QWidget*)> acepta;
        // `cambiaOtra` runs through `otra` after the lost answer and before the next press. The
        // look must recognise the stored row as the user's own although its content no longer
        // matches what was sent.
        QString cambiaOtra;   // the other workstation's change of what was stored
        QString cuantos;      // counts the record, as the other workstation left it
        // `quedan` is 0 where the other workstation deleted the row. The press must not put it
        // back.
        int quedan;           // what it counts
        QString quedo;
        std::function<bool(QWidget*)> muestra;   // shown as it now stands, saved
        QString limpia;
    };
    // Shared by the "changed" and "deleted" document-type cases: a fresh window with X9 typed, up
    // to "Aceptar".
    const auto tipoDoc = [] {
        auto* v = new frmTipoDoc;
        activa(v);
        nuevoTipoDoc(v);
        return static_cast<QWidget*>(v);
    };
    const auto nombreAnterior = [] {
        auto* v = new FrmIng;
        activa(v);
        nuevoNombreAnterior(v);
        return static_cast<QWidget*>(v);
    };
    const Caso casos[] = {
        {"a document type changed", tipoDoc, [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnOk->click(); },
         "update Documento set NombreDoc = 'Cambiado' where CodigoDoc = 'X9'",
         "select count(*) from Documento where CodigoDoc = 'X9' and NombreDoc = 'Cambiado'", 1,
         QStringLiteral("El tipo de documento quedó grabado.") + modificado,
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             // The window shows the other workstation's name, 'Cambiado', not what was sent.
             return !v->btnOk->isEnabled() && v->txtNombreDoc->text() == "Cambiado";
         },
         "delete from Documento where CodigoDoc = 'X9'"},
        {"a document type deleted", tipoDoc, [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnOk->click(); },
         "delete from Documento where CodigoDoc = 'X9'", "select count(*) from Documento where CodigoDoc = 'X9'", 0,
         QStringLiteral("El tipo de documento quedó grabado. Después fue eliminado en otra estación de trabajo."),
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             // Nothing to show, so the code box is emptied and "Aceptar" is off.
             return !v->btnOk->isEnabled() && v->txtCodigoDoc->text().isEmpty();
         },
         "delete from Documento where CodigoDoc = 'X9'"},
        {"an account type",
         [] {
             auto* v = new frmTiposCuenta;
             activa(v);
             nuevoTipoCuenta(v);
             // Class 4 is clicked so that the record sent carries a class other than the default.
             v->OptTipo[4]->click();
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmTiposCuenta*>(w)->btnOk->click(); },
         "update TipoCuenta set NombreTipoCuenta = 'Cambiado' where CodigoTipoCuenta = '99'",
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99' and NombreTipoCuenta = 'Cambiado'", 1,
         QStringLiteral("El tipo de cuenta quedó grabado.") + modificado,
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             return !v->btnOk->isEnabled() && v->txtNombreTipoCuenta->text() == "Cambiado";
         },
         "delete from TipoCuenta where CodigoTipoCuenta = '99'"},
        {"an account",
         [] {
             auto* v = new frmCuentas;
             activa(v);
             nuevaCuenta(v, QStringLiteral("51200177"), QStringLiteral("AGUA POTABLE"), QStringLiteral("512001"),
                         QStringLiteral("50"), true);
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmCuentas*>(w)->btnOk->click(); },
         "update Catalogo set NombreCta = 'AGUA Y SANEAMIENTO' where CtaContable = '51200177'",
         "select count(*) from Catalogo where CtaContable = '51200177' and NombreCta = 'AGUA Y SANEAMIENTO'", 1,
         QStringLiteral("La cuenta quedó grabada.") + modificada,
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             return !v->btnOk->isEnabled() && v->txtNombreCta->text() == "AGUA Y SANEAMIENTO";
         },
         "delete from Catalogo where CtaContable = '51200177'"},
        {"a currency",
         [] {
             auto* v = new frmMoneda;
             activa(v);
             nuevaMoneda(v);
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
         "update Moneda set NombreMoneda = 'Zed' where CodigoMoneda = 'Z'",
         "select count(*) from Moneda where CodigoMoneda = 'Z' and NombreMoneda = 'Zed'", 1,
         QStringLiteral("La moneda quedó grabada.") + modificada,
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             return !v->cmdOk->isEnabled() && v->txtCodigoMoneda->text() == "Z" && v->txtNombreMoneda->text() == "Zed";
         },
         "delete from Moneda where CodigoMoneda = 'Z'"},
        {"a rate",
         [] {
             auto* v = new frmTasaCambio;
             activa(v);
             nuevaTasa(v, QStringLiteral("D"));
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdOk->click(); },
         "update TasaCambio set TasaCambioVenta = 26 where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'",
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'", 1,
         QStringLiteral("La tasa de cambio quedó grabada.") + modificada,
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->DG_TasaCambio->currentRow();
             return v->filaEnEdicion() < 0 && fila >= 0 &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha) == "20/03/2026" &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColVenta) == "26.000";
         },
         "delete from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'"},
        // A name the save stored deleted since is named by its line.
        {"a prior-year name deleted", nombreAnterior,
         [](QWidget* w) { static_cast<FrmIng*>(w)->CmdGuardar->click(); },
         "delete from Proyectos where CtaEgreso = '1199'", "select count(*) from Proyectos where CtaEgreso = '1199'", 0,
         QStringLiteral("Los nombres de las cuentas quedaron grabados. Después se eliminó en otra estación de trabajo: "
                        "fila %1 (1199).")
             .arg(nombresListados + 1),
         [](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             // The deleted name is gone from the grid and nothing is pending: the press did not
             // restore it.
             return !v->hasUnsavedWork() && filaCon(v->GridCatastro, 1, QStringLiteral("1199")) < 0;
         },
         "delete from Proyectos where CtaEgreso = '1199'"},
        {"a prior-year name", nombreAnterior,
         [](QWidget* w) { static_cast<FrmIng*>(w)->CmdGuardar->click(); },
         "update Proyectos set Proyecto = 'Deudores varios' where CtaEgreso = '1199'",
         "select count(*) from Proyectos where CtaEgreso = '1199' and Proyecto = 'Deudores varios'", 1,
         QStringLiteral("Los nombres de las cuentas quedaron grabados. Después fueron modificados en otra estación de "
                        "trabajo; se muestran como están ahora."),
         [](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             const int fila = filaCon(v->GridCatastro, 1, QStringLiteral("1199"));
             return !v->hasUnsavedWork() && fila >= 0 && cellText(v->GridCatastro, fila, 2) == "Deudores varios";
         },
         "delete from Proyectos where CtaEgreso = '1199'"},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        std::unique_ptr<QWidget> w(k.abreYTeclea());
        boxes.clear();
        // Only TrasGrabar here: every case needs the first save to be truly stored before the
        // other workstation changes it.
        relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
        k.acepta(w.get());
        ASSERT_TRUE(boxes.texts().last().contains(QStringLiteral("no se sabe si quedó grabado")));
        // The other workstation's change lands between the lost answer and the next press.
        otra.ExecuteAction(k.cambiaOtra);

        boxes.clear();
        k.acepta(w.get());
        // Exactly one box, with the case's full text: the save confirmed and the later change
        // named. No "ya existe" and no second save.
        EXPECT_EQ(boxes.texts(), QStringList{k.quedo});
        // The row reads as the other workstation left it, and there is only one of it, so nothing
        // was saved over it.
        EXPECT_EQ(otra.scalar(k.cuantos).toInt(), k.quedan) << "stored once, as the other workstation left it";
        EXPECT_TRUE(k.muestra(w.get()));

        w.reset();
        otra.ExecuteAction(k.limpia);
    }
}

// After the lost answer more is typed, and another workstation deletes the
// record the save stored, a delete made there on purpose. The next
// "Aceptar" says at once that the save stood and was deleted since, stores
// nothing, and keeps what the screen holds as a new record; the press
// after, the user told, stores it anew, once. A record being modified is
// let go of the same way: the press after inserts it.
TEST_F(CatalogoConfirmacionPerdidaDb, ARecordDeletedElsewhereAfterALostAnswerIsSaidAtOnceAndStoredAnewByTheNextPress)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    // In these cases the other workstation deletes the row the lost save stored, after more was
    // typed. The next press must not insert it again on its own.
    struct Caso {
        const char* nombre;
        std::function<QWidget*()> abreYTeclea;   // up to the first press
        std::function<void(QWidget*)> acepta;
        std::function<void(QWidget*)> tecleaMas;   // after the answer was lost
        // `borra` is also the cleanup after each run, since deleting the key removes whatever the
        // run stored.
        QString borra;        // the other workstation's delete (and the cleaning after)
        QString cuantos;      // counts the record, however it reads
        QString todo;         // counts it as the screen holds it
        QString eliminado;    // what the next press says
        std::function<bool(QWidget*)> comoNuevo;   // what was typed, kept as a new record
        std::function<bool(QWidget*)> grabado;     // shown saved
        // A window that reads the record again after the look (the
        // currency's list): its table, key column and key, so that the
        // delete also lands between the look's read and the window's.
        QString tabla = {}, clave = {}, valor = {};
    };
    // This `abre` also takes the typing step, so most cases need only a factory and one of the
    // fixture's typing helpers.
    const auto abre = [](auto crea, auto tecleaHastaAceptar) {
        return [crea, tecleaHastaAceptar]() -> QWidget* {
            auto* v = crea();
            activa(v);
            tecleaHastaAceptar(v);
            return v;
        };
    };
    const Caso casos[] = {
        {"a new document type whose name is corrected",
         abre([] { return new frmTipoDoc; }, nuevoTipoDoc),
         [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             teclea(v->txtNombreDoc, QStringLiteral("Otro documento corregido"));
             v->txtTipoMovDoc->setFocus();
         },
         "delete from Documento where CodigoDoc = 'X9'", "select count(*) from Documento where CodigoDoc = 'X9'",
         "select count(*) from Documento where CodigoDoc = 'X9' and NombreDoc = 'Otro documento corregido' "
         "and TipoMovDoc = 'D'",
         "El tipo de documento X9 quedó grabado como se envió la primera vez, pero después fue eliminado en otra "
         "estación de trabajo. Lo que está en la pantalla no está grabado: presione \"Aceptar\" para grabarlo de nuevo.",
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             return v->modo() == 1 && v->btnOk->isEnabled() && v->txtCodigoDoc->isEnabled() &&
                    v->txtCodigoDoc->text() == "X9" && v->txtNombreDoc->text() == "Otro documento corregido";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             return !v->btnOk->isEnabled() && v->txtCodigoDoc->text() == "X9" &&
                    v->txtNombreDoc->text() == "Otro documento corregido";
         }},
        {"a document type being modified",
         [this] {
             // X7 is inserted through `otra` before the window opens, so the window's navigation
             // can reach it. This is the case of a record being modified rather than created.
             otra.ExecuteAction("insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('X7', 'Viejo', 'D')");
             auto* v = new frmTipoDoc;
             activa(v);
             // btnNav is indexed by RecordWindow's Primero and Siguiente. recorre walks until the
             // code box shows X7.
             recorre(v->btnNav[RecordWindow::Primero], v->btnNav[RecordWindow::Siguiente], v->txtCodigoDoc,
                     QStringLiteral("X7"));
             // "Modificar" makes the lost save an update of an existing row. After the delete the
             // window must switch it to an insert.
             v->btnModificar->click();
             teclea(v->txtNombreDoc, QStringLiteral("Nuevo"));
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             teclea(v->txtNombreDoc, QStringLiteral("Nuevo corregido"));
             v->txtTipoMovDoc->setFocus();
         },
         "delete from Documento where CodigoDoc = 'X7'", "select count(*) from Documento where CodigoDoc = 'X7'",
         "select count(*) from Documento where CodigoDoc = 'X7' and NombreDoc = 'Nuevo corregido'",
         "El tipo de documento X7 quedó grabado como se envió la primera vez, pero después fue eliminado en otra "
         "estación de trabajo. Lo que está en la pantalla no está grabado: presione \"Aceptar\" para grabarlo de nuevo.",
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             // After the delete is reported, X7 is a new record again: modo() 1 with the code box
             // enabled and the corrected name kept.
             return v->modo() == 1 && v->btnOk->isEnabled() && v->txtCodigoDoc->isEnabled() &&
                    v->txtCodigoDoc->text() == "X7" && v->txtNombreDoc->text() == "Nuevo corregido";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             return !v->btnOk->isEnabled() && v->txtCodigoDoc->text() == "X7" &&
                    v->txtNombreDoc->text() == "Nuevo corregido";
         }},
        {"a new account type whose class is changed",
         abre([] { return new frmTiposCuenta; }, nuevoTipoCuenta),
         [](QWidget* w) { static_cast<frmTiposCuenta*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             QTest::mouseClick(v->OptTipo[2], Qt::LeftButton, Qt::NoModifier, QPoint(8, v->OptTipo[2]->height() / 2));
         },
         "delete from TipoCuenta where CodigoTipoCuenta = '99'",
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99'",
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99' and NombreTipoCuenta = 'Otro' "
         "and TipoCuenta = 2",
         "El tipo de cuenta 99 quedó grabado como se envió la primera vez, pero después fue eliminado en otra "
         "estación de trabajo. Lo que está en la pantalla no está grabado: presione \"Aceptar\" para grabarlo de nuevo.",
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             // The account type is also back to a new record, with option 2, clicked after the
             // loss, still checked.
             return v->modo() == 1 && v->btnOk->isEnabled() && v->txtCodigoTipoCuenta->isEnabled() &&
                    v->OptTipo[2]->isChecked();
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             return !v->btnOk->isEnabled() && v->txtCodigoTipoCuenta->text() == "99" && v->clase() == 2;
         }},
        {"a new account whose name is corrected",
         abre([] { return new frmCuentas; },
              [](frmCuentas* v) {
                  // The same account as in the other tests, typed through nuevaCuenta inside abre.
                  nuevaCuenta(v, QStringLiteral("51200177"), QStringLiteral("AGUA POTABLE"), QStringLiteral("512001"),
                              QStringLiteral("50"), true);
              }),
         [](QWidget* w) { static_cast<frmCuentas*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             teclea(v->txtNombreCta, QStringLiteral("AGUA POTABLE Y SANEAMIENTO"));
             v->chkOperable->setFocus();
         },
         "delete from Catalogo where CtaContable = '51200177'",
         "select count(*) from Catalogo where CtaContable = '51200177'",
         "select count(*) from Catalogo where CtaContable = '51200177' and NombreCta = 'AGUA POTABLE Y SANEAMIENTO' "
         "and CtaMayor = '512001' and Operable = 1 and TipoCta = 50",
         "La cuenta 51200177 quedó grabada como se envió la primera vez, pero después fue eliminada en otra estación "
         "de trabajo. Lo que está en la pantalla no está grabado: presione \"Aceptar\" para grabarla de nuevo.",
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             // Besides new-record mode, the deleted account must no longer be listed under its
             // parent in Listadescri.
             return v->mode() == 1 && v->btnOk->isEnabled() && v->txtCtaContable->isEnabled() &&
                    v->txtNombreCta->text() == "AGUA POTABLE Y SANEAMIENTO" &&
                    v->Listadescri->findItems(QStringLiteral("51200177"), Qt::MatchExactly, 0).isEmpty();
         },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             return !v->btnOk->isEnabled() && v->txtCtaContable->text() == "51200177" &&
                    v->txtNombreCta->text() == "AGUA POTABLE Y SANEAMIENTO";
         }},
        {"a new currency whose name is corrected",
         abre([] { return new frmMoneda; }, nuevaMoneda),
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             teclea(v->txtNombreMoneda, QStringLiteral("Zeta nueva"));
             v->txtCodigoMoneda->setFocus();
         },
         "delete from Moneda where CodigoMoneda = 'Z'", "select count(*) from Moneda where CodigoMoneda = 'Z'",
         "select count(*) from Moneda where CodigoMoneda = 'Z' and NombreMoneda = 'Zeta nueva'",
         "La moneda Z quedó grabada como se envió la primera vez, pero después fue eliminada en otra estación de "
         "trabajo. Lo que está en la pantalla no está grabado: presione \"Aceptar\" para grabarla de nuevo.",
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             // An enabled code box marks a new record: the currency window has no mode accessor
             // here.
             return v->cmdOk->isEnabled() && v->txtCodigoMoneda->isEnabled() && v->txtCodigoMoneda->text() == "Z" &&
                    v->txtNombreMoneda->text() == "Zeta nueva";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             return !v->cmdOk->isEnabled() && v->txtCodigoMoneda->text() == "Z" &&
                    v->txtNombreMoneda->text() == "Zeta nueva";
         },
         "Moneda", "CodigoMoneda", "Z"},
        {"a new rate whose selling rate is corrected",
         abre([] { return new frmTasaCambio; }, [](frmTasaCambio* v) { nuevaTasa(v, QStringLiteral("D")); }),
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             tecleaEnCelda(v->DG_TasaCambio, v->filaEnEdicion(), frmTasaCambio::ColVenta, QStringLiteral("25.250"));
             clicEnCelda(v->DG_TasaCambio, v->filaEnEdicion(), frmTasaCambio::ColMoneda);
         },
         "delete from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'",
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'",
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20' "
         "and TasaCambioVenta = 25.25 and TasaCambioCompra = 24.875",
         "La tasa de cambio de la moneda D para el 20/03/2026 quedó grabada como se envió la primera vez, pero después "
         "fue eliminada en otra estación de trabajo. Lo que está en la pantalla no está grabado: presione \"Aceptar\" "
         "para grabarla de nuevo.",
         [](QWidget* w) {
             // The grid is back in edit, on the same date with the corrected rate.
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->filaEnEdicion();
             return fila >= 0 && cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha) == "20/03/2026" &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColVenta) == "25.250";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->DG_TasaCambio->currentRow();
             return v->filaEnEdicion() < 0 && fila >= 0 &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha) == "20/03/2026" &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColVenta) == "25.250";
         }},
    };

    ServidorQuePierdeLaConfirmacion relevo(con());
    for (const Caso& k : casos) {
    // Every case runs with the delete done before the press. Only cases that give a table also run
    // it with the delete landing between the two reads.
    for (const bool alMirar : {false, true}) {
        if (alMirar && k.tabla.isEmpty())
            continue;
        SCOPED_TRACE(std::string(k.nombre) +
                     (alMirar ? ", deleted between the look's read and the window's" : ", deleted before the press"));
        std::unique_ptr<QWidget> w(k.abreYTeclea());
        boxes.clear();
        relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
        k.acepta(w.get());
        ASSERT_EQ(boxes.texts().size(), 1);
        ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")));
        // The cut was TrasGrabar, so the first save is really on the server before the other
        // workstation deletes it.
        ASSERT_EQ(otra.scalar(k.cuantos).toInt(), 1) << "the first save stood";
        // More is typed first, then the delete happens, matching a person who kept editing while
        // the other workstation acted.
        k.tecleaMas(w.get());
        std::optional<BorradoEntreLecturas> alLeer;
        // BorradoEntreLecturas gets its own connection from accountingUrl(). Its callback runs the
        // case's delete when the watched row is read; otherwise the delete runs through `otra`
        // right away.
        if (alMirar)
            alLeer.emplace(accountingUrl(), k.tabla, k.clave, k.valor,
                           [&k](Connection& c) { c.ExecuteAction(k.borra); });
        else
            otra.ExecuteAction(k.borra);

        boxes.clear();
        k.acepta(w.get());
        if (alLeer) {
            // termina() reports whether the delete fired and finished, and error() must be empty.
            // Otherwise the between-reads variant would pass without the delete ever landing
            // there.
            EXPECT_TRUE(alLeer->termina());
            EXPECT_EQ(alLeer->error(), QString());
        }
        // One message, saying the save stood and was deleted since. This press stores nothing.
        EXPECT_EQ(boxes.texts(), QStringList{k.eliminado});
        EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 0) << "the other workstation's delete stands";
        EXPECT_TRUE(k.comoNuevo(w.get())) << "what was typed stays, as a record never stored";

        // Pressed again, the user knowing it was deleted.
        boxes.clear();
        k.acepta(w.get());
        // The user, now told, presses again. An ordinary save shows no box.
        EXPECT_EQ(boxes.texts(), QStringList{}) << "saved now, as a save says nothing";
        EXPECT_EQ(otra.scalar(k.todo).toInt(), 1) << "stored anew, as the screen holds it";
        // Exactly one row after the re-insert: the record is stored anew, not twice.
        EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 1) << "once";
        EXPECT_TRUE(k.grabado(w.get()));

        w.reset();
        // Cleanup reuses the delete, removing the row this run re-inserted.
        otra.ExecuteAction(k.borra);
    }
    }
}

// After the lost answer a second name is typed, and another workstation
// deletes the name the save stored. That delete is never undone in silence:
// the next "Guardar" finds the save stored, names the line deleted elsewhere
// and keeps it on screen with the name typed after, the line as one never
// stored, and stores nothing; the one after stores it anew, once, with the
// rest. Taken out first (a double-click, no question asked), it is not
// stored.
TEST_F(CatalogoConfirmacionPerdidaDb, ANameOfALostSaveDeletedElsewhereIsSaidSoAndStoredAgainOnlyByTheNextGuardar)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    // Number of names already listed. The 1199 line lands in row `fila` and is called "fila
    // fila+1"; the 1198 line sits one row below.
    const int fila = otra.scalar("select count(*) from Proyectos where TpoMod = 2").toInt();
    // Both counts filter on TpoMod = 2, the mode the prior-year window stores its names under in
    // these tests.
    const QString primero = QStringLiteral("select count(*) from Proyectos where CtaEgreso = '1199' and TpoMod = 2");
    const QString segundo = QStringLiteral("select count(*) from Proyectos where CtaEgreso = '1198' and TpoMod = 2");
    ServidorQuePierdeLaConfirmacion relevo(con());
    // Two runs: the deleted line is either left on screen or removed by a double-click before the
    // final "Guardar".
    for (const bool quitada : {false, true}) {
        SCOPED_TRACE(quitada ? "the line taken out" : "the line kept");
        std::unique_ptr<FrmIng> v(new FrmIng);
        activa(v.get());
        nuevoNombreAnterior(v.get());
        relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
        boxes.clear();
        v->CmdGuardar->click();
        ASSERT_EQ(boxes.texts().size(), 1);
        ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")));
        // The second name goes into the next free line, below the 1199 line still shown from the
        // lost save.
        nuevoNombreAnterior(v.get(), QStringLiteral("1198"), QStringLiteral("Otros acreedores"));
        // The other workstation deletes the name the lost save stored, before the next "Guardar".
        otra.ExecuteAction("delete from Proyectos where CtaEgreso = '1199'");

        boxes.clear();
        v->CmdGuardar->click();
        // One box covers both findings. The pending 1198 line is "fila+2", and the deleted 1199
        // line is "fila+1", which the next "Guardar" stores again unless it is removed.
        EXPECT_EQ(boxes.texts(),
                  QStringList{QStringLiteral(
                                  "Los nombres de las cuentas quedaron grabados como se enviaron la primera vez. Lo "
                                  "que cambió después sigue en la pantalla sin grabar: fila %1 (1198). Presione "
                                  "\"Guardar\" para grabarlo. Después se eliminó en otra estación de trabajo: fila %2 "
                                  "(1199); sigue en la pantalla sin grabar, y \"Guardar\" la graba de nuevo si no la "
                                  "quita.")
                                  .arg(fila + 2)
                                  .arg(fila + 1)});
        // The delete stands and this press inserted nothing, not even 1198.
        EXPECT_EQ(otra.scalar(primero).toInt(), 0) << "the delete stands";
        EXPECT_EQ(otra.scalar(segundo).toInt(), 0) << "nothing stored by this press";
        EXPECT_EQ(cellText(v->GridCatastro, fila, 1), QStringLiteral("1199")) << "the line deleted stays on screen";
        // Column 0 emptied: the 1199 line lost its server key, so the window now treats it as a
        // line never stored.
        EXPECT_TRUE(cellText(v->GridCatastro, fila, 0).isEmpty()) << "as a line never stored";
        EXPECT_EQ(cellText(v->GridCatastro, fila + 1, 1), QStringLiteral("1198"));
        EXPECT_TRUE(v->hasUnsavedWork());

        if (quitada) {
            boxes.clear();
            // A line with no key is removed at once. The lines below move up, so row `fila` now
            // holds 1198.
            dobleClic(v->GridCatastro, fila, 1);
            EXPECT_EQ(boxes.texts(), QStringList{}) << "a line never stored goes without a question";
            EXPECT_EQ(cellText(v->GridCatastro, fila, 1), QStringLiteral("1198"));
        }
        boxes.clear();
        v->CmdGuardar->click();
        EXPECT_EQ(boxes.texts(), QStringList{});
        // 1199 comes back once only when the line was kept; 1198 is stored in both runs.
        EXPECT_EQ(otra.scalar(primero).toInt(), quitada ? 0 : 1) << "stored anew, once, unless taken out";
        EXPECT_EQ(otra.scalar(segundo).toInt(), 1);
        EXPECT_FALSE(v->hasUnsavedWork());

        v.reset();
        // Both names are removed so the second run starts with the same listed count.
        otra.ExecuteAction("delete from Proyectos where CtaEgreso in ('1198', '1199')");
    }
}

// A delete whose answer was lost: pressed again ("Borrar", the name's
// double-click), it says the record was deleted when the COMMIT had reached
// the server, never that another workstation deleted it, and the window
// goes on as after a delete; when it had not, it asks and deletes.
TEST_F(CatalogoConfirmacionPerdidaDb, ADeleteWhoseAnswerIsLostSaysItWasDeleted)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    // The common delete question. The prior-year case uses its own text instead.
    const QString kPregunta = QStringLiteral("Realmente desea borrar este registro...?");
    struct Caso {
        const char* nombre;
        // The record to delete is inserted through `otra` at the start of each run, because every
        // run ends with it deleted.
        QString inserta;   // the record to delete, by the other workstation
        QString cuantos;
        std::function<QWidget*()> abre;   // the window, on the record
        std::function<void(QWidget*)> borra;
        // The question each window asks. Arming the relay is keyed to this text.
        QString pregunta;
        QString quedo;
        std::function<bool(QWidget*)> borrado;   // the window as after the delete
    };
    const Caso casos[] = {
        {"a document type", "insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('X9', 'Otro', 'D')",
         "select count(*) from Documento where CodigoDoc = 'X9'",
         [] {
             auto* v = new frmTipoDoc;
             activa(v);
             recorre(v->btnNav[RecordWindow::Primero], v->btnNav[RecordWindow::Siguiente], v->txtCodigoDoc,
                     QStringLiteral("X9"));
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnBorrar->click(); }, kPregunta,
         "El tipo de documento X9 quedó eliminado.",
         [](QWidget* w) { return static_cast<frmTipoDoc*>(w)->txtCodigoDoc->text().isEmpty(); }},
        {"an account type",
         "insert into TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) values ('99', 'Otro', 5)",
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99'",
         [] {
             auto* v = new frmTiposCuenta;
             activa(v);
             recorre(v->btnNav[RecordWindow::Primero], v->btnNav[RecordWindow::Siguiente], v->txtCodigoTipoCuenta,
                     QStringLiteral("99"));
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmTiposCuenta*>(w)->btnBorrar->click(); }, kPregunta,
         "El tipo de cuenta 99 quedó eliminado.",
         [](QWidget* w) { return static_cast<frmTiposCuenta*>(w)->txtCodigoTipoCuenta->text().isEmpty(); }},
        {"an account",
         "insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
         "values ('11100104', '111001', 'LIBRE', 1, 10)",
         "select count(*) from Catalogo where CtaContable = '11100104'",
         [] {
             auto* v = new frmCuentas;
             activa(v);
             // The account is chosen by its parent 111001, then clicked in the list.
             eligeCuenta(v, QStringLiteral("111001"), QStringLiteral("11100104"));
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmCuentas*>(w)->btnBorrar->click(); }, kPregunta,
         "La cuenta 11100104 quedó eliminada.",
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             return v->txtCtaContable->text().isEmpty() &&
                    v->Listadescri->findItems(QStringLiteral("11100104"), Qt::MatchExactly, 0).isEmpty();
         }},
        {"a currency", "insert into Moneda (CodigoMoneda, NombreMoneda) values ('Z', 'Zeta')",
         "select count(*) from Moneda where CodigoMoneda = 'Z'",
         [] {
             auto* v = new frmMoneda;
             activa(v);
             recorre(v->cmdFirst, v->cmdNext, v->txtCodigoMoneda, QStringLiteral("Z"));
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdBorrar->click(); }, kPregunta, "La moneda Z quedó eliminada.",
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             // After a delete the currency window moves to one of the seeded currencies. The
             // recordset is back to its two seeded rows, L and D.
             return QStringList({"L", "D"}).contains(v->txtCodigoMoneda->text()) &&
                    deConta().rsMoneda().RecordCount() == 2;
         }},
        {"a rate",
         "insert into TasaCambio (CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra) "
         "values ('D', '2026-03-20', 25, 24.5)",
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'",
         [] {
             auto* v = new frmTasaCambio;
             activa(v);
             // The grid's current row is set to the seeded rate, found by its date column.
             v->DG_TasaCambio->setCurrentCell(filaCon(v->DG_TasaCambio, frmTasaCambio::ColFecha, "20/03/2026"), 0);
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdBorrar->click(); }, kPregunta,
         "La tasa de cambio de la moneda D para el 20/03/2026 quedó eliminada.",
         [](QWidget* w) {
             auto* g = static_cast<frmTasaCambio*>(w)->DG_TasaCambio;
             // Only the one seeded rate row remains, and the deleted date is absent.
             return g->rowCount() == 1 && filaCon(g, frmTasaCambio::ColFecha, "20/03/2026") < 0;
         }},
        {"a prior-year name",
         "insert into Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) values ('7777', 'Borrable', 2013, 2)",
         "select count(*) from Proyectos where CtaEgreso = '7777'",
         [] {
             auto* v = new FrmIng;
             activa(v);
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) {
             auto* g = static_cast<FrmIng*>(w)->GridCatastro;
             // Double-clicking the code cell of the 7777 line starts the delete. The window asks
             // "Desea Eliminar Cuenta?" first.
             dobleClic(g, filaCon(g, 1, QStringLiteral("7777")), 1);
         },
         "Desea Eliminar Cuenta?", "El nombre de la cuenta 7777 quedó eliminado.",
         [](QWidget* w) { return filaCon(static_cast<FrmIng*>(w)->GridCatastro, 1, QStringLiteral("7777")) < 0; }},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Caso& k : casos) {
        for (const Corte corte : {Corte::TrasGrabar, Corte::AntesDeLlegar}) {
            SCOPED_TRACE(std::string(k.nombre) + ServidorQuePierdeLaConfirmacion::que(corte));
            // Re-inserted each run. Both cuts end with the row deleted, so the insert never meets
            // a duplicate.
            otra.ExecuteAction(k.inserta);
            std::unique_ptr<QWidget> w(k.abre());
            boxes.clear();
            // Every question in this run is answered Yes.
            boxes.answer(MsgResult::Yes);
            // The delete's own COMMIT, once its question is answered (the
            // check before the question ends without one).
            boxes.onShow = [&](const ShownMessage& m) {
                // The relay is armed only when the question appears. The check the window makes
                // before asking ends without a COMMIT, so only the delete's own COMMIT goes
                // through the cut.
                if (m.text == k.pregunta)
                    relevo.arma(corte);
            };
            k.borra(w.get());
            // Unhooked so that the second press's question cannot arm the relay again.
            boxes.onShow = nullptr;
            // Two boxes: the question, then the "unknown" message.
            ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join('/').toStdString();
            EXPECT_TRUE(boxes.texts()[1].contains(QStringLiteral("no se sabe si quedó grabado")));
            // TrasGrabar deleted the row; the other cut left it in place.
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), corte == Corte::TrasGrabar ? 0 : 1);

            boxes.clear();
            // Only after a lost-before-arrival COMMIT does the second press ask again, so only
            // then is a Yes queued.
            if (corte == Corte::AntesDeLlegar)
                boxes.answer(MsgResult::Yes);
            k.borra(w.get());
            // TrasGrabar: just `quedo`, no question and never "deleted by another workstation".
            // Otherwise: the question, then ahoraSi(quedo).
            EXPECT_EQ(boxes.texts(), corte == Corte::TrasGrabar ? QStringList{k.quedo}
                                                                : (QStringList{k.pregunta, ahoraSi(k.quedo)}));
            // Both paths end with the row gone, and the window as after a normal delete.
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 0);
            EXPECT_TRUE(k.borrado(w.get()));
            w.reset();
        }
    }
}

// Prior-year names saved as the server shut down, which the window could
// not read back: the grid is left empty, not holding the lines sent without
// their keys, so a name typed next and saved is stored alone, and the first
// ones are not stored twice.
TEST_F(CatalogoConfirmacionPerdidaDb, NamesSavedAsTheServerShutDownAreNotSavedAgainWithWhatIsTypedNext)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    ServidorQuePierdeLaConfirmacion relevo(con());
    std::unique_ptr<FrmIng> v(new FrmIng);
    activa(v.get());
    nuevoNombreAnterior(v.get());
    // AlCerrarse: the server shuts down right after the COMMIT, so the window cannot read the
    // names back.
    relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::AlCerrarse);
    v->CmdGuardar->click();
    // The server is brought back before the checks and the next save.
    relevo.reanuda();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Los nombres de las cuentas quedaron grabados. No se pudo "
                                                           "volver a leer de la base de datos:")))
        << boxes.texts()[0].toStdString();
    // The grid no longer holds the 1199 line. Kept without its key, it would be inserted again by
    // the next save.
    EXPECT_EQ(filaCon(v->GridCatastro, 1, QStringLiteral("1199")), -1);

    boxes.clear();
    // The free line is now found from the emptied grid, and 1198 is typed there.
    nuevoNombreAnterior(v.get(), QStringLiteral("1198"), QStringLiteral("Otros acreedores"));
    v->CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), QStringList{});
    // 1199 is still stored once: the second save did not send it again.
    EXPECT_EQ(otra.scalar("select count(*) from Proyectos where CtaEgreso = '1199'").toInt(), 1);
    EXPECT_EQ(otra.scalar("select count(*) from Proyectos where CtaEgreso = '1198' and Proyecto = 'Otros acreedores'")
                  .toInt(),
              1);
    // Nothing is pending after the second save: 1198 was stored and read back.
    EXPECT_FALSE(v->hasUnsavedWork());
}
