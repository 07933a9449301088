// Values typed into a register window and not saved, and one of the
// window's own buttons or lists that would drop them: the window asks first,
// as the main window does when the module closes, opening on "No". "No" (or
// a stray Enter) leaves the typing and the choice as they were; "Sí" goes
// on. With nothing typed nothing is asked.
#include "RegistrosFixture.h"

#include "registers/FrmCTrlDG.h"
#include "registers/FrmInteres.h"
#include "registers/FrmInventario.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace {
QString sinGuardar(const char* ventana, const char* accion)
{
    return QStringLiteral("Hay datos sin guardar en: %1.\n\nSi %2 se perderán. ¿Desea continuar de todos modos?")
        .arg(QString::fromUtf8(ventana), QString::fromUtf8(accion));
}
// The windows' names as the question quotes them; they must match letter for letter, since the
// whole text is compared with EXPECT_EQ.
const char* const kBienes = "Control de Bienes Muebles e Inmuebles";
const char* const kFinanciamiento = "Control de Financiamiento";
const char* const kInteres = "Cuentas de interés para los financiamientos";
} // namespace

// Adds a second stored loan to the demo data, so that picking another loan has something to load.
class SinGuardarDb : public RegistrosFixture {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        // The cases rely on the list offering the years "2025" and "2026" and on the stored loan
        // "PR-001".
        seedDemo(QDate(2026, 3, 15));
        // "PR-002" with entity "Banco Dos": after "Sí" on picking it, the entity box must show
        // "Banco Dos", which proves the other loan was loaded.
        con().ExecuteAction("INSERT INTO CTrl_FinGenerales (NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, Inicio, "
                            "Final, Plazo, Tasa, MontoFin, MontoDes, UsoFin) VALUES ('PR-002', 'Banco Dos', 'A', 'D', "
                            "'C', '2026-01-01', '2027-01-01', 12, 10.5, 1000, 900, 'Uso')");
    }
    // The entry the list stands on; empty when none.
    static QString elegido(const QTreeWidget* lista)
    {
        // currentItem() is null when nothing is selected, so it is checked before column 0 is
        // read.
        return lista->currentItem() ? lista->currentItem()->text(0) : QString();
    }
};

TEST_F(SinGuardarDb, AButtonOrListThatWouldDropTypedValuesAsksFirstAndNoKeepsThem)
{
    const QString kDescripcion = QStringLiteral("Escritorio de madera");
    const QString kEntidad = QStringLiteral("Banco Tres");
    // Each case runs twice, first answered "No" by Enter and then "Sí". When no question is
    // expected, it runs only with "Sí".
    struct Caso {
        const char* nombre;
        QString pregunta;   // empty: nothing is asked
        // Opens the window, types (or not) and gives the widget.
        std::function<QWidget*(std::unique_ptr<QWidget>&)> prepara;
        // The button, list or option that would drop the typing.
        std::function<void(QWidget*)> accion;
        std::function<void(QWidget*)> comoEstaba;   // after "No": typing and choice as they were
        std::function<void(QWidget*)> hecho;        // after "Sí" (or nothing asked)
    };
    // Row 0, column 2 of the inventory grid is the cell that inventarioTecleado types into and
    // that the checks read.
    auto descripcion = [](QWidget* w) { return cellText(static_cast<FrmInventario*>(w)->GridCatastro, 0, 2); };
    // Opens the 2026 office inventory and types a description that differs from the stored one, so
    // the window has unsaved values.
    auto inventarioTecleado = [&](std::unique_ptr<QWidget>& w) -> QWidget* {
        FrmInventario* v = abreOficina2026(w);
        tecleaEnCelda(v->GridCatastro, 0, 2, kDescripcion);
        return v;
    };
    // After "No", the typed description, the year selected in the list, the office option and the
    // open window must all be as they were before the action.
    auto inventarioComoEstaba = [&](QWidget* w) {
        auto* v = static_cast<FrmInventario*>(w);
        EXPECT_EQ(descripcion(v), kDescripcion);
        EXPECT_EQ(elegido(v->Listadescri), QStringLiteral("2026"));
        EXPECT_TRUE(v->OptOficina->isChecked());
        EXPECT_TRUE(v->isVisible());
    };
    // Opens the demo loan "PR-001" and types a new entity, leaving the form unsaved.
    auto prestamoTecleado = [&](std::unique_ptr<QWidget>& w) -> QWidget* {
        FrmCTrlDG* v = abrePrestamoDemo(w);
        tecleaEnCampo(v->TxtEntidad, kEntidad);
        return v;
    };
    // A non-empty LblId and the number "PR-001" show that the stored loan is still the one
    // displayed.
    auto prestamoComoEstaba = [&](QWidget* w) {
        auto* v = static_cast<FrmCTrlDG*>(w);
        EXPECT_EQ(v->TxtEntidad->toPlainText(), kEntidad);
        EXPECT_EQ(v->TxtNoPrestamo->text(), QStringLiteral("PR-001"));
        EXPECT_FALSE(v->LblId->text().isEmpty());
        EXPECT_TRUE(v->isVisible());
    };
    // Lets pending events run before checking visibility, so a close that is delivered through the
    // event queue has already taken effect.
    auto cerrada = [](QWidget* w) {
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->isVisible());
    };
    const Caso casos[] = {
        {"inventory, another year picked", sinGuardar(kBienes, "carga otro período"), inventarioTecleado,
         [](QWidget* w) { ASSERT_TRUE(clicEnLista(static_cast<FrmInventario*>(w)->Listadescri, "2025")); },
         inventarioComoEstaba,
         [&](QWidget* w) {
             // With "Sí", 2025 is loaded over the grid, so row 0 no longer holds the typed
             // description.
             EXPECT_EQ(elegido(static_cast<FrmInventario*>(w)->Listadescri), QStringLiteral("2025"));
             EXPECT_NE(descripcion(w), kDescripcion);
         }},
        {"inventory, the same year picked again", sinGuardar(kBienes, "carga otro período"), inventarioTecleado,
         [](QWidget* w) { ASSERT_TRUE(clicEnLista(static_cast<FrmInventario*>(w)->Listadescri, "2026")); },
         inventarioComoEstaba,
         [&](QWidget* w) { EXPECT_EQ(descripcion(w), QStringLiteral("Escritorio metalico")); }},
        {"inventory, a search", sinGuardar(kBienes, "hace la búsqueda"), inventarioTecleado,
         [](QWidget* w) {
             // With "Sí", the search for "Computadora" replaces the grid, and row 0 becomes the
             // stored "Computadora de escritorio".
             auto* v = static_cast<FrmInventario*>(w);
             v->TxtBuscar->setText("Computadora");
             QTest::mouseClick(v->CmdBuscar, Qt::LeftButton);
         },
         inventarioComoEstaba,
         [&](QWidget* w) { EXPECT_EQ(descripcion(w), QStringLiteral("Computadora de escritorio")); }},
        {"inventory, carry-forward", sinGuardar(kBienes, "trae los bienes al nuevo período"), inventarioTecleado,
         [](QWidget* w) {
             // Carry-forward to 2027: with "Sí", row 0 shows the stored "Escritorio metalico" with
             // 2027 in column 8.
             auto* v = static_cast<FrmInventario*>(w);
             v->TxtAnio->setText("2027");
             QTest::mouseClick(v->CmdNuevo, Qt::LeftButton);
         },
         inventarioComoEstaba,
         [&](QWidget* w) {
             EXPECT_EQ(descripcion(w), QStringLiteral("Escritorio metalico"));
             EXPECT_EQ(cellText(static_cast<FrmInventario*>(w)->GridCatastro, 0, 8), QStringLiteral("2027"));
         }},
        {"inventory, Salir", sinGuardar(kBienes, "cierra la ventana"), inventarioTecleado,
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmInventario*>(w)->CmdSalir, Qt::LeftButton); },
         inventarioComoEstaba, cerrada},
        {"inventory, Salir after a refused save", sinGuardar(kBienes, "cierra la ventana"),
         [&](std::unique_ptr<QWidget>& w) -> QWidget* {
             // A second cell is given "2x" before Guardar. The case expects the save to be
             // refused, so the typing still counts as unsaved and Salir asks the question again.
             FrmInventario* v = abreOficina2026(w);
             tecleaEnCelda(v->GridCatastro, 0, 2, kDescripcion);
             tecleaEnCelda(v->GridCatastro, 0, 3, "2x");
             QTest::mouseClick(v->CmdGuardar, Qt::LeftButton);
             return v;
         },
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmInventario*>(w)->CmdSalir, Qt::LeftButton); },
         inventarioComoEstaba, cerrada},
        {"inventory, another type chosen", QString(), inventarioTecleado,
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmInventario*>(w)->OptEquipo, Qt::LeftButton); },
         nullptr,
         [&](QWidget* w) {
             // A type alone drops nothing: the grid stays as typed.
             EXPECT_EQ(descripcion(w), kDescripcion);
             // With no question expected, the option change must take effect while the grid keeps
             // its typing.
             EXPECT_TRUE(static_cast<FrmInventario*>(w)->OptEquipo->isChecked());
         }},
        {"inventory, nothing typed, another year picked", QString(),
         [&](std::unique_ptr<QWidget>& w) -> QWidget* { return abreOficina2026(w); },
         [](QWidget* w) { ASSERT_TRUE(clicEnLista(static_cast<FrmInventario*>(w)->Listadescri, "2025")); },
         nullptr, [&](QWidget* w) { EXPECT_EQ(elegido(static_cast<FrmInventario*>(w)->Listadescri), QStringLiteral("2025")); }},
        {"loan, another loan picked", sinGuardar(kFinanciamiento, "carga otro préstamo"), prestamoTecleado,
         [](QWidget* w) { ASSERT_TRUE(clicEnLista(static_cast<FrmCTrlDG*>(w)->Listadescri, "PR-002")); },
         [&](QWidget* w) {
             // Also requires the list to go back to "PR-001", so that the highlighted entry
             // matches the loan on screen.
             prestamoComoEstaba(w);
             // The list back on the loan shown.
             EXPECT_EQ(elegido(static_cast<FrmCTrlDG*>(w)->Listadescri), QStringLiteral("PR-001"));
         },
         [](QWidget* w) { EXPECT_EQ(static_cast<FrmCTrlDG*>(w)->TxtEntidad->toPlainText(), QStringLiteral("Banco Dos")); }},
        {"loan, Cancelar", sinGuardar(kFinanciamiento, "cancela"), prestamoTecleado,
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmCTrlDG*>(w)->CmdCancelar, Qt::LeftButton); },
         prestamoComoEstaba,
         [](QWidget* w) {
             // With "Sí", Cancelar clears both the entity and LblId, which leaves the form empty.
             EXPECT_TRUE(static_cast<FrmCTrlDG*>(w)->TxtEntidad->toPlainText().isEmpty());
             EXPECT_TRUE(static_cast<FrmCTrlDG*>(w)->LblId->text().isEmpty());
         }},
        {"loan, Salir", sinGuardar(kFinanciamiento, "cierra la ventana"), prestamoTecleado,
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmCTrlDG*>(w)->CmdSalir, Qt::LeftButton); },
         prestamoComoEstaba, cerrada},
        {"loan, a new one typed, Cancelar", sinGuardar(kFinanciamiento, "cancela"),
         [&](std::unique_ptr<QWidget>& w) -> QWidget* {
             // The window opens with no loan loaded. A loan number typed into the empty form still
             // counts as unsaved data.
             FrmCTrlDG* v = abreEn<FrmCTrlDG>(w);
             tecleaEnCampo(v->TxtNoPrestamo, "PR-900");
             return v;
         },
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmCTrlDG*>(w)->CmdCancelar, Qt::LeftButton); },
         [](QWidget* w) { EXPECT_EQ(static_cast<FrmCTrlDG*>(w)->TxtNoPrestamo->text(), QStringLiteral("PR-900")); },
         [](QWidget* w) { EXPECT_TRUE(static_cast<FrmCTrlDG*>(w)->TxtNoPrestamo->text().isEmpty()); }},
        {"loan, nothing typed, another loan picked", QString(),
         [&](std::unique_ptr<QWidget>& w) -> QWidget* { return abrePrestamoDemo(w); },
         [](QWidget* w) { ASSERT_TRUE(clicEnLista(static_cast<FrmCTrlDG*>(w)->Listadescri, "PR-002")); }, nullptr,
         [](QWidget* w) { EXPECT_EQ(static_cast<FrmCTrlDG*>(w)->TxtNoPrestamo->text(), QStringLiteral("PR-002")); }},
        {"interest codes, Salir", sinGuardar(kInteres, "cierra la ventana"),
         [&](std::unique_ptr<QWidget>& w) -> QWidget* {
             // The typing goes into row 1, column 1 of the interest grid.
             FrmInteres* v = abreEn<FrmInteres>(w);
             tecleaEnCelda(v->GridCuentas, 1, 1, "751");
             return v;
         },
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmInteres*>(w)->CmdSalir, Qt::LeftButton); },
         [](QWidget* w) {
             // After "No", the typed "751" must still be in the grid and the window must stay
             // open.
             EXPECT_EQ(cellText(static_cast<FrmInteres*>(w)->GridCuentas, 1, 1), QStringLiteral("751"));
             EXPECT_TRUE(w->isVisible());
         },
         cerrada},
    };
    // Every run gets its own window and its own question answers, so no case depends on state left
    // by the one before it.
    for (const Caso& k : casos) {
        // "No" by a stray Enter, then "Sí".
        for (const bool si : {false, true}) {
            // Skipping the Enter run when no question is expected also matters because comoEstaba
            // is nullptr in those cases, and calling it would throw std::bad_function_call.
            if (k.pregunta.isEmpty() && !si)
                continue;
            // Labels any failure with the case name and the answer given.
            SCOPED_TRACE(std::string(k.nombre) + (si ? ", Sí" : ", Enter"));
            // A fresh owner for each run; the window is destroyed when the iteration ends.
            std::unique_ptr<QWidget> w;
            QWidget* v = k.prepara(w);
            ASSERT_TRUE(v);
            // Cleared after prepara, so that messages raised while preparing, such as the refused
            // save, are not counted as the question.
            boxes.clear();
            // The answer is set up before the action, because the question is answered at the
            // moment it is shown.
            if (si)
                boxes.answer(MsgResult::Yes);
            else
                boxes.answerWithEnter();
            k.accion(v);
            if (k.pregunta.isEmpty()) {
                // On failure, lists the texts of any messages that did appear.
                EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
                boxes.clear();
            } else {
                // ASSERT ends the run before shown()[0] is read from an empty list.
                ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join(" | ").toStdString();
                EXPECT_EQ(boxes.shown()[0].text, k.pregunta);
                EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
                EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
                EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);
                // The default answer is No, which is why the stray Enter counts as "No".
                EXPECT_EQ(boxes.shown()[0].defaultAnswer, MsgResult::No);
            }
            // Only the check for the answer actually given is called: hecho after "Sí", comoEstaba
            // after "No".
            if (si)
                k.hecho(v);
            else
                k.comoEstaba(v);
        }
    }
}

// A year pick or search that the database cannot answer, after "Sí" to the
// question, leaves the grid as it was, and its typing still counts as
// unsaved: "Salir" asks again.
TEST_F(SinGuardarDb, ALoadTheDatabaseCannotAnswerLeavesTheTypingUnsaved)
{
    // The two loads that the question guards, each of which must fail here with the table held
    // elsewhere.
    const struct {
        const char* nombre;
        std::function<void(FrmInventario*)> carga;
    } casos[] = {
        {"year pick", [](FrmInventario* v) { ASSERT_TRUE(clicEnLista(v->Listadescri, "2025")); }},
        {"search", [](FrmInventario* v) { QTest::mouseClick(v->CmdBuscar, Qt::LeftButton); }},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        std::unique_ptr<QWidget> w;
        FrmInventario* v = abreOficina2026(w);
        tecleaEnCelda(v->GridCatastro, 0, 2, "Escritorio de madera");
        // A second connection holds the Inventario table, so the load after "Sí" cannot read it.
        Connection otra(QStringLiteral("otra"));
        retienePorOtroPrograma(otra, {QStringLiteral("Inventario")});
        // A one-unit timeout makes the blocked load fail quickly instead of waiting.
        con().setCommandTimeout(1);
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        k.carga(v);
        // Two messages are expected: the question, answered "Sí", and then the failure, whose text
        // contains "ocupada".
        ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("ocupada"))) << boxes.shown()[1].text.toStdString();
        // The table is released and the usual timeout restored before the checks, so the later
        // Salir is not blocked.
        otra.RollbackTrans();
        otra.Close();
        con().setCommandTimeout(30);
        // The failed load left the typed description in the grid.
        EXPECT_EQ(cellText(v->GridCatastro, 0, 2), QStringLiteral("Escritorio de madera"));

        boxes.clear();
        // Enter answers "No", so the window has to stay open.
        boxes.answerWithEnter();
        QTest::mouseClick(v->CmdSalir, Qt::LeftButton);
        // Exactly one message, the close question, which shows the typing is still counted as
        // unsaved after the failed load.
        EXPECT_EQ(boxes.texts(), QStringList{sinGuardar(kBienes, "cierra la ventana")});
        EXPECT_TRUE(v->isVisible());
    }
}
