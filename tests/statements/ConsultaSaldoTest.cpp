// The balance inquiry: sums by prefix over all years, the account's name
// from the chart or from the prior-year names, and what it refuses.
#include "EstadosFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "catalog/frmListaCat.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/Ventanas.h"
#include "statements/frmConsultaSaldo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QKeyEvent>
#include <QTableWidget>

class ConsultaSaldoDb : public VentanaFixture<frmConsultaSaldo> {
protected:
    void SetUp() override
    {
        VentanaFixture::SetUp();
        libroDePrueba();
        con().ExecuteAction("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) VALUES ('110', 'Caja (catalogo 2012)', 2012, 2)");
        con().ExecuteAction("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) VALUES ('110', 'Caja (otro nombre)', 2013, 2)");
        abre();
    }
    QStringList muestra(const QString& cuenta)
    {
        w->txtCuenta->setText(cuenta);
        w->cmdOk->click();
        return etiquetas();
    }
    QStringList etiquetas() const
    {
        return {w->lblNombre->text(), w->lblSaldoAnterior->text(), w->lblDebitos->text(), w->lblCreditos->text(),
                w->lblSaldoActual->text(), w->lblPeriodo->text()};
    }
};

TEST_F(ConsultaSaldoDb, ShowsThePrefixSumsOfTheMonthAndOfEveryEarlierYear)
{
    EXPECT_EQ(w->windowTitle(), "Consulta de Saldos");
    EXPECT_EQ(w->lblPeriodo->text(), "Estado al");
    const QString periodo = "Estado de cuenta al 31/03/2026";
    struct Caso {
        const char* cuenta;
        QStringList etiquetas;
    };
    const Caso casos[] = {
        // Income does not restart on 1 January here: 2025 counts.
        {"41", {"Ingresos tributarios", "-160.00", "0.00", "50.00", "-210.00", periodo}},
        // A parent gathers its subtree and keeps its own name.
        {"1", {"Activo", "1,160.00", "20.00", "0.00", "1,180.00", periodo}},
        {" 11 ", {"Disponible", "1,160.00", "20.00", "0.00", "1,180.00", periodo}},
        // No line in the month: the current balance is the previous one.
        {"111", {"Bancos", "1,000.00", "-5.00", "0.00", "995.00", periodo}},
        // From 2014 on a prior-year name wins over the chart (the first one).
        {"110", {"Caja (catalogo 2012)", "160.00", "25.00", "0.00", "185.00", periodo}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(muestra(QString::fromLatin1(c.cuenta)), c.etiquetas) << c.cuenta;
        EXPECT_TRUE(mensajes().isEmpty()) << c.cuenta;
    }
}

TEST_F(ConsultaSaldoDb, BeforeTwoThousandFourteenTheChartNamesTheAccount)
{
    con().ExecuteAction("UPDATE ParametroCont SET MesActivoInicio = ?, MesActivoFin = ?",
                        {QDate(2013, 12, 1), QDate(2013, 12, 31)});
    abre();
    EXPECT_EQ(muestra("110"), (QStringList{"Caja general", "0.00", "0.00", "0.00", "0.00", "Estado de cuenta al 31/12/2013"}));
}

TEST_F(ConsultaSaldoDb, RefusesWhatIsNotAnAccountAndKeepsTheLabels)
{
    // An empty code is only a beep.
    EXPECT_EQ(muestra("  "), (QStringList{"", "", "", "", "", "Estado al"}));
    EXPECT_TRUE(mensajes().isEmpty());

    const QStringList shown = muestra("41");
    for (const char* code : {"999", "4'1", "1234567890123456789012345", "%"}) {
        boxes.clear();
        EXPECT_EQ(muestra(QString::fromLatin1(code)), shown) << code;
        EXPECT_EQ(mensajes(), QStringList{"Error: No existe cuenta contable, con ese codigo."}) << code;
    }
    boxes.clear();
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    EXPECT_EQ(muestra("1"), shown);
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_FALSE(mensajes().first().startsWith("Error: No existe"));
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");
}

TEST_F(ConsultaSaldoDb, WithoutParametersTheWindowClosesAndAPickedAccountLandsInTheBox)
{
    w->txtCuenta->setFocus();
    RetornoSeleccion.sCtaRetorno = "110";
    w->Form_Activate();
    EXPECT_EQ(w->txtCuenta->text(), "110");
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());

    // Esc is "Salir".
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->txtCuenta, &esc);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());

    con().ExecuteAction("DELETE FROM ParametroCont");
    abre();
    EXPECT_EQ(mensajes(), QStringList{"No existen parametros definidos, para esta compañia"});
    EXPECT_FALSE(w->abierta());
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

// F5 in the box takes the list for that box even when the list was already
// open: the pick lands in the box when the window comes back, also once the
// window has lost track of its focused control (as a window inside the main
// window does while another one has the focus).
TEST_F(ConsultaSaldoDb, F5TakesAnOpenListForTheBoxAndThePickLandsThere)
{
    registerWindows();
    con().ExecuteAction("UPDATE Catalogo SET Operable = 1 WHERE CtaContable = '111'");
    w->cmdOk->setFocus();
    auto* lista = qobject_cast<frmListaCat*>(WindowRegistry::instance().show("frmListaCat"));
    ASSERT_TRUE(lista);
    w->txtCuenta->setFocus();
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(w->txtCuenta, &f5);
    ASSERT_EQ(WindowRegistry::instance().find<frmListaCat>("frmListaCat"), lista);
    w->txtCuenta->clearFocus();
    ASSERT_EQ(lista->FlexCont->rowCount(), 1);
    lista->FlexCont->setCurrentCell(0, 1);
    lista->FlexCont_DblClick();
    w->Form_Activate();
    EXPECT_EQ(w->txtCuenta->text(), "111");
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
}
