// A stray Enter or Space while a register's question is on screen presses
// the question's default button, which keeps what "Sí" would delete or
// write over: a double-click on a cell (the usual way to start editing it)
// that asks to delete the row, the loan window's "Eliminar", and the
// question whether to update a stored loan number.
#include "RegistrosFixture.h"

#include "registers/FrmCTrlDG.h"
#include "registers/FrmInteres.h"
#include "registers/FrmInventario.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

class TeclaSueltaDb : public RegistrosFixture {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        seedDemo(QDate(2026, 3, 15));
    }
};

TEST_F(TeclaSueltaDb, AStrayKeyOnAQuestionKeepsTheRowAndWritesNothing)
{
    struct Caso {
        const char* nombre;
        QString pregunta;
        QString guardado;   // the stored row as the demo has it: counts 1 before and after
        // Opens the window on the row and does what asks the question.
        std::function<void(std::unique_ptr<QWidget>&)> abre;
        std::function<void(QWidget*)> pregunta_;
        std::function<void(QWidget*)> revisa;   // what the window shows afterwards
    };
    const Caso casos[] = {
        {"inventory item double-clicked", QStringLiteral("Desea Eliminar del Inventario?"),
         "SELECT count(*) FROM Inventario WHERE NoInv = 'INV-0102' AND Descripcion = 'Computadora de escritorio'",
         [](std::unique_ptr<QWidget>& w) { abreOficina2026(w); },
         [](QWidget* w) {
             QTableWidget* g = static_cast<FrmInventario*>(w)->GridCatastro;
             dobleClic(g, filaCon(g, 1, "INV-0102"), 2);
         },
         [](QWidget* w) {
             QTableWidget* g = static_cast<FrmInventario*>(w)->GridCatastro;
             EXPECT_GE(filaCon(g, 1, "INV-0102"), 0);
             EXPECT_GE(filaCon(g, 1, "INV-0101"), 0);
         }},
        {"interest code double-clicked", QStringLiteral("Desea Eliminar la Cuenta de interes?"),
         "SELECT count(*) FROM CTrl_FinInt WHERE CtaEgreso = '741'",
         [](std::unique_ptr<QWidget>& w) { abreEn<FrmInteres>(w); },
         [](QWidget* w) {
             QTableWidget* g = static_cast<FrmInteres*>(w)->GridCuentas;
             dobleClic(g, filaCon(g, 1, "741"), 1);
         },
         [](QWidget* w) { EXPECT_GE(filaCon(static_cast<FrmInteres*>(w)->GridCuentas, 1, "741"), 0); }},
        {"loan deleted", QStringLiteral("Realmente desea borrar este registro...?"),
         "SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001' AND Tasa = 12.5",
         [](std::unique_ptr<QWidget>& w) { abrePrestamoDemo(w); },
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmCTrlDG*>(w)->CmdEliminar, Qt::LeftButton); },
         [](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             EXPECT_FALSE(v->LblId->text().isEmpty());
             EXPECT_EQ(v->TxtNoPrestamo->text(), QStringLiteral("PR-001"));
         }},
        {"loan number already stored", QStringLiteral("El No. de Prestamo ya existe desea actualizarlo?"),
         "SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001' AND Tasa = 12.5",
         [](std::unique_ptr<QWidget>& w) { tecleaEnCampo(abrePrestamoDemo(w)->TxtTasa, "13"); },
         [](QWidget* w) { QTest::mouseClick(static_cast<FrmCTrlDG*>(w)->CmdGuardar, Qt::LeftButton); },
         [](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             EXPECT_FALSE(v->LblId->text().isEmpty());
             EXPECT_EQ(v->TxtTasa->text(), QStringLiteral("13"));
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        std::unique_ptr<QWidget> w;
        k.abre(w);
        ASSERT_TRUE(w);
        ASSERT_EQ(cuenta(k.guardado), 1);
        boxes.clear();
        boxes.answerWithEnter();
        k.pregunta_(w.get());
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(boxes.shown()[0].text, k.pregunta);
        EXPECT_EQ(boxes.shown()[0].defaultAnswer, MsgResult::No);
        EXPECT_EQ(cuenta(k.guardado), 1);
        k.revisa(w.get());
    }
}
