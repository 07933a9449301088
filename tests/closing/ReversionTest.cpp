// The reversal of closings.
#include "CierreFixture.h"

#include "closing/Cierres.h"
#include "closing/frmReversion.h"
#include "shell/ModConta.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Checks the reversal of closings, by which frmReversion and Cierres::ReversaCierres take the
// month in process back to a typed month and year. The fixture makes May 2014 the month in
// process, gives three accounts nonzero totals, posts numbered entries in February, March and
// April, and records a closing of account 1 for March. Tests type a month and year, answer the
// confirmation, and compare totals, entry states and parameters before and after. A parameter
// change forced to fail shows that the whole reversal is undone, and the user level and the main
// window's status panel are checked as well.
class ReversionDb : public CierreFixture {
protected:
    void SetUp() override
    {
        CierreFixture::SetUp();
        // 80 is read back as NumPartidaActual, which a reversal must leave unchanged.
        parametros(QDate(2014, 5, 1), QDate(2014, 12, 31), 80);
        // The nonzero amounts mean each zeroed total becomes visible after a reversal.
        cuenta("1", "", 10, "500", "20", "30", "4");
        cuenta("11", "1", 10, "500", "20", "30", "4");
        cuenta("4", "", 40, "0", "900", "0", "60");
        // Posted entries of March, of February and of April, all numbered.
        partida(1, QDate(2014, 3, 1), {}, "PD", 11, 1);
        partida(2, QDate(2014, 3, 31), {}, "PD", 12, 1);
        partida(3, QDate(2014, 2, 28), {}, "PD", 10, 1);
        partida(4, QDate(2014, 4, 1), {}, "PD", 13, 1);
        // One closing row for account 1, dated March 1. The count after a reversal to March shows
        // the row is kept.
        con().ExecuteAction("insert into Cierre (CtaContable, MesCerrado, Debito, Credito, SaldoDebe, SaldoHaber) "
                            "values ('1', ?, 0, 0, 0, 0)",
                            {QDate(2014, 3, 1)});
    }
    frmReversion* ventana(int nivel = 1)
    {
        // nivel is the user level the main window is built with. Only level 1 is allowed to
        // reverse.
        if (!mdi)
            ventanaPrincipal(nivel);
        return abre<frmReversion>(QStringLiteral("frmReversion"));
    }
    // Types the month and year and presses "Reversar", answering Yes.
    void reversa(frmReversion* w, const QString& mes, const QString& anio)
    {
        w->txtMes->setText(mes);
        w->txtAno->setText(anio);
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        w->cmdOK->click();
    }
    // Snapshot of everything a reversal writes, used to prove that a refused or failed reversal
    // leaves no trace.
    QStringList estado() { return totales() + estadoPartidas() + parametrosTexto(); }
};

TEST_F(ReversionDb, TakesTheLedgerBackToTheChosenMonth)
{
    frmReversion* w = ventana();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblMesEnProceso->text(), QStringLiteral("Mayo del  2014"));
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_EQ(w->cmdOK->text(), QStringLiteral("Reversar"));
    EXPECT_EQ(w->txtMes->maxLength(), 2);
    EXPECT_EQ(w->txtAno->maxLength(), 4);
    // Reversing to 3/2014 sets March 1 to 31 as the month in process and keeps the annual close on
    // December 31, 2014.
    reversa(w, "3", "2014");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Realmente desea reversar los cierres...?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);
    EXPECT_EQ(boxes.shown()[1].text, Cierres::kReversionHecha);
    EXPECT_EQ(fecha("MesActivoInicio"), QDate(2014, 3, 1));
    EXPECT_EQ(fecha("MesActivoFin"), QDate(2014, 3, 31));
    EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2014, 12, 31));
    for (const QString& fila : totales())
        EXPECT_TRUE(fila.endsWith(":0.0000/0.0000/0.0000/0.0000")) << fila.toStdString();
    // March reads not posted; the other months and every number stay.
    EXPECT_EQ(estadoPartidas(), (QStringList{"1:11:0", "2:12:0", "3:10:1", "4:13:1"}));
    // Entry numbering and the closing row survive the reversal.
    EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), 80);
    EXPECT_EQ(entero("select count(*) from Cierre"), 1);
    EXPECT_FALSE(abierta("frmReversion"));
}

TEST_F(ReversionDb, WhatIsTypedDecidesWhetherAnythingHappensNeverADatabaseError)
{
    struct Caso {
        const char* mes;
        const char* anio;
        QStringList mensajes;   // besides the question, when it is asked
        QDate inicio, fin;      // the month in process afterwards; invalid: nothing written
        bool pregunta;
    };
    const QString q = QStringLiteral("Realmente desea reversar los cierres...?");
    // Input that reads as no leading number, month 0 or 13, or year 1999 is refused silently with
    // the window left open. "3a" passes the leading-number read, but after the question it is
    // refused and the window closes. February 2016 ends on the 29th.
    const Caso casos[] = {
        {"", "2014", {}, {}, {}, false},
        {"0", "2014", {}, {}, {}, false},
        {"13", "2014", {}, {}, {}, false},
        {"a3", "2014", {}, {}, {}, false},
        {"3", "1999", {}, {}, {}, false},
        {"3", "20x1", {}, {}, {}, false},
        {"3", "", {}, {}, {}, false},
        {"3a", "2014", {Cierres::kMesAnioInvalido}, {}, {}, true},
        {"3", "2000", {Cierres::kReversionHecha}, QDate(2000, 3, 1), QDate(2000, 3, 31), true},
        {"2", "2016", {Cierres::kReversionHecha}, QDate(2016, 2, 1), QDate(2016, 2, 29), true},
        {"12", "2013", {Cierres::kReversionHecha}, QDate(2013, 12, 1), QDate(2013, 12, 31), true},
    };
    for (const Caso& c : casos) {
        // Each case restarts from May 2014, because accepted cases move the period.
        con().ExecuteAction("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?, FechaCierreAnual = ?",
                            {QDate(2014, 5, 1), QDate(2014, 5, 31), QDate(2014, 12, 31)});
        const QStringList antes = parametrosTexto();
        // QPointer goes null if the window deletes itself after the question, so it is not closed
        // twice.
        QPointer<frmReversion> w = ventana();
        ASSERT_TRUE(w);
        reversa(w, QLatin1String(c.mes), QLatin1String(c.anio));
        const QStringList esperados = c.pregunta ? QStringList{q} + c.mensajes : QStringList{};
        EXPECT_EQ(boxes.texts(), esperados) << c.mes << "/" << c.anio;
        EXPECT_EQ(abierta("frmReversion"), !c.pregunta) << c.mes << "/" << c.anio;
        if (c.inicio.isValid()) {
            EXPECT_EQ(fecha("MesActivoInicio"), c.inicio);
            EXPECT_EQ(fecha("MesActivoFin"), c.fin);
            // The annual close follows the chosen year, so December 2013 sets it to 2013-12-31,
            // even though that is earlier than before.
            EXPECT_EQ(fecha("FechaCierreAnual"), QDate(c.inicio.year(), 12, 31));
        } else {
            EXPECT_EQ(parametrosTexto(), antes) << c.mes << "/" << c.anio;
        }
        if (w)
            cierra(w);
    }
}

TEST_F(ReversionDb, OnlyLevelOneMayReverseAndAFailureUndoesEverything)
{
    const QStringList antes = estado();
    // Level 2 is asked the question first and refused afterwards. The window still closes.
    frmReversion* w = ventana(2);
    ASSERT_TRUE(w);
    reversa(w, "3", "2014");
    EXPECT_EQ(boxes.texts(), (QStringList{"Realmente desea reversar los cierres...?", Cierres::kSoloNivel1}));
    EXPECT_EQ(estado(), antes);
    EXPECT_FALSE(abierta("frmReversion"));

    mdi->applyLevel(1);
    w = ventana();
    // With No, nothing is written and the window stays open for another try.
    boxes.answer(MsgResult::No);
    w->txtMes->setText("3");
    w->txtAno->setText("2014");
    w->cmdOK->click();
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(abierta("frmReversion"));

    // The period move is refused after the totals and the entries changed.
    rechazaCambio("MesActivoInicio");
    reversa(w, "3", "2014");
    quitaRechazo("ParametroCont");
    ASSERT_EQ(boxes.texts().size(), 2);
    // The forced failure's own text reaches the user, and the totals and entry states changed
    // before it are rolled back.
    EXPECT_TRUE(boxes.texts()[1].contains(QStringLiteral("falla de prueba"))) << boxes.texts()[1].toStdString();
    EXPECT_EQ(estado(), antes);
    EXPECT_FALSE(abierta("frmReversion"));
}

// The main window names the month in process in its status bar: after a
// reversal, the month the reversal set, not the one it showed before.
TEST_F(ReversionDb, TheStatusBarShowsTheMonthTheReversalSet)
{
    ventanaPrincipal(1);
    // Before any reversal, the panel names May.
    ModConta::MuestraMesEnProceso();
    ASSERT_EQ(mdi->panelText(1), QStringLiteral("Mes en Proceso: Mayo del 2014"));
    // The window is opened from the menu as a user would open it. Pending events are run before it
    // is looked up in the registry.
    mdi->item(QStringLiteral("mnuReversion"))->trigger();
    QApplication::processEvents();
    auto* w = qobject_cast<frmReversion*>(WindowRegistry::instance().find(QStringLiteral("frmReversion")));
    ASSERT_TRUE(w);
    QTest::mouseClick(w->txtMes, Qt::LeftButton);
    QTest::keyClicks(w->txtMes, "3");
    QTest::mouseClick(w->txtAno, Qt::LeftButton);
    QTest::keyClicks(w->txtAno, "2014");
    // Read while the message that the reversal is done is on screen.
    QString mientras;
    // Captures the panel text while the success message is on screen, which shows the panel is
    // updated before that message appears.
    boxes.onShow = [&](const ShownMessage& m) {
        if (m.text == Cierres::kReversionHecha)
            mientras = mdi->panelText(1);
    };
    boxes.answer(MsgResult::Yes);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    boxes.onShow = nullptr;
    EXPECT_EQ(boxes.texts(), (QStringList{"Realmente desea reversar los cierres...?", Cierres::kReversionHecha}));
    EXPECT_EQ(mientras, QStringLiteral("Mes en Proceso: Marzo del 2014"));
    EXPECT_EQ(mdi->panelText(1), QStringLiteral("Mes en Proceso: Marzo del 2014"));

    // A reversal refused (a level the routine does not allow) leaves it.
    mdi->applyLevel(2);
    frmReversion* otra = ventana();
    ASSERT_TRUE(otra);
    reversa(otra, "1", "2014");
    EXPECT_EQ(boxes.texts(), (QStringList{"Realmente desea reversar los cierres...?", Cierres::kSoloNivel1}));
    EXPECT_EQ(mdi->panelText(1), QStringLiteral("Mes en Proceso: Marzo del 2014"));
}

TEST_F(ReversionDb, WithoutParametersTheButtonIsOff)
{
    con().ExecuteAction("delete from ParametroCont");
    frmReversion* w = ventana();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->lblMesEnProceso->text().isEmpty());
    // The routine refuses as well.
    const Cierres::ReversionHecha r = Cierres::ReversaCierres(con(), 1, QDate(2014, 3, 1));
    EXPECT_FALSE(r.hecho);
    EXPECT_EQ(r.mensaje, Cierres::kSinParametros);
    EXPECT_EQ(posteada(1), 1);
}

TEST(Reversion, TheLeadingNumberOfATypedText)
{
    const struct {
        const char* texto;
        int numero;
    } casos[] = {{"", 0}, {"3", 3}, {"03", 3}, {"3a", 3}, {"a3", 0}, {" 12", 12}, {"20x1", 20}, {"2014", 2014}, {"-3", 0}};
    // Leading digits are read up to the first non-digit, so "20x1" gives 20. A leading space is
    // skipped, while a letter or a sign first gives 0.
    for (const auto& c : casos)
        EXPECT_EQ(Cierres::NumeroInicial(QLatin1String(c.texto)), c.numero) << c.texto;
}
