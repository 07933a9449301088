// The counterpart dialog of a budget cheque payment: what it shows, the
// account check, and what it hands back through RetornoSeleccion.
#include "TransferenciaFixture.h"

#include "catalog/frmListaCat.h"
#include "platform/forms/Forms.h"
#include "transfers/frmTrPresEg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace transferencia;

class TrPresEgDb : public TransferenciaBase {
protected:
    void SetUp() override
    {
        TransferenciaBase::SetUp();
        // Focus moves, as the account check needs them, in an active main window.
        mdi->show();
        QApplication::setActiveWindow(mdi);
        // Movement 801: dated 10 March, cheque 000501 drawn on bank account 11100201, with one
        // line of 1500.00 to energy.
        movimiento(801, marzo(10), "000501", "OP-501", "Pago de energia", "11100201");
        linea(801, kEnergia, m("1500.00"));
    }

    // Opens the dialog as its opener does: the movement set between load and show.
    frmTrPresEg* dialogo(const QString& cheque = QStringLiteral("000501"), const QDate& fecha = marzo(10))
    {
        // The dialog is loaded first so its cheque and date can be set before show runs the
        // lookup; show's result is cast, so it is null if the window is not an frmTrPresEg.
        WindowRegistry& reg = WindowRegistry::instance();
        if (QWidget* d = reg.load("frmTrPresEg")) {
            d->setProperty("sDoc", cheque);
            d->setProperty("dFecha", fecha);
        }
        return qobject_cast<frmTrPresEg*>(reg.show("frmTrPresEg"));
    }
    frmTrPresEg* abiertoAun() { return abierta<frmTrPresEg>("frmTrPresEg"); }

    // Types into the account field and leaves it, as Tab does.
    static void deja(frmTrPresEg* d, const QString& texto)
    {
        // Focus enters and then leaves the field, so the check that runs on leaving fires as it
        // would with Tab.
        d->txtCtaContable->setFocus(Qt::TabFocusReason);
        d->txtCtaContable->setText(texto);
        d->btn_Aceptar->setFocus(Qt::TabFocusReason);
    }
    static QStringList lineas(const frmTrPresEg* d)
    {
        QStringList out;
        // Each grid row becomes columns 0 to 3 joined by "|", the form the expectations compare.
        for (int r = 0; r < d->flex->rowCount(); ++r)
            out << fila(d->flex, r, 0, 3);
        return out;
    }
};

TEST_F(TrPresEgDb, TheMovementAsShownAndItsTotal)
{
    frmTrPresEg* d = dialogo();
    ASSERT_TRUE(d);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(d->windowTitle(), "Detalle de Transaccion Presupuestaria (Egresos)");
    // The size is given in twips and converted to pixels.
    EXPECT_EQ(d->size(), QSize(twipsToPixels(8430), twipsToPixels(6990)));
    EXPECT_EQ(d->txtFecha->text(), "10/03/2026");
    EXPECT_EQ(d->txtDetalle->text(), "Pago de energia");
    EXPECT_EQ(d->txtTipo->text(), "CK");
    EXPECT_EQ(d->txtNumDoc->text(), "000501");
    EXPECT_EQ(d->txtReferencia->text(), "OP-501");
    // Only the account field is editable; the movement's own fields are shown read-only.
    for (QLineEdit* e : {d->txtFecha, d->txtDetalle, d->txtTipo, d->txtNumDoc, d->txtReferencia})
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_TRUE(d->txtCtaContable->isEnabled());
    EXPECT_EQ(d->flex->horizontalHeaderItem(0)->text(), "Cuenta Egreso");
    EXPECT_EQ(d->flex->horizontalHeaderItem(1)->text(), "Descripción");
    EXPECT_EQ(d->flex->horizontalHeaderItem(2)->text(), "Valor");
    EXPECT_EQ(d->flex->horizontalHeaderItem(3)->text(), "");
    // A thousand five hundred with its separator, as the total; the grid
    // ends with an empty row.
    EXPECT_EQ(lineas(d), (QStringList{"010101000100211|Energia electrica|1,500.00|1.000", "|||"}));
    EXPECT_EQ(d->Label6->text(), "TOTAL");
    EXPECT_EQ(d->lblTotal->text(), "1,500.00");
    EXPECT_EQ(d->flex->width(), twipsToPixels(7440));
    EXPECT_EQ(RetornoSeleccion.frmActivo, d) << "the account list's target from its first activation";

    // Aceptar hands back the total with the marker "Data" and the empty account, closes the dialog
    // and writes no cheque entry.
    d->btn_Aceptar->click();
    EXPECT_EQ(RetornoSeleccion.cMontoRetorno, *Money::parse("1500.00"));
    EXPECT_EQ(RetornoSeleccion.sRetorno, "Data");
    EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "");
    EXPECT_FALSE(abiertoAun());
    EXPECT_NE(RetornoSeleccion.frmActivo, d);
    EXPECT_TRUE(asientos("C").isEmpty());
}

TEST_F(TrPresEgDb, LinesTotalsAndTheGridWidthByTheLastMovement)
{
    struct Caso {
        const char* caso;
        int lineasPrimero, lineasUltimo;
        const char* total;
        // Width in twips: the grid widens from 7440 to 7740 when the last movement has 7 lines,
        // whatever the first one has.
        int ancho;
    };
    const Caso casos[] = {
        {"6 lines", 0, 6, "0.06", 7440},
        {"7 lines", 0, 7, "0.07", 7740},
        {"7 lines in the first movement, 2 in the last", 7, 2, "0.09", 7440},
        {"3 and 7", 3, 7, "0.10", 7740},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caso);
        int seq = 900;
        for (int n : {k.lineasPrimero, k.lineasUltimo}) {
            if (n == 0)
                continue;
            // Both movements share cheque and date, so both are shown and the total sums them: 7 +
            // 2 lines of 0.01 give 0.09.
            movimiento(++seq, marzo(11), "000900", "OP-900", "Varias lineas", "11100201");
            for (int i = 0; i < n; ++i)
                linea(seq, kSueldos, m("0.01"));
        }
        frmTrPresEg* d = dialogo("000900", marzo(11));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->flex->rowCount(), k.lineasPrimero + k.lineasUltimo + 1);
        EXPECT_EQ(d->lblTotal->text(), k.total);
        EXPECT_EQ(d->flex->width(), twipsToPixels(k.ancho));
        d->btn_Cancelar->click();
        eventos();
        // The movements are deleted so the next case starts with none above 900.
        con().ExecuteAction("delete from MovPresEgDet where SeqMovPresEg > 900");
        con().ExecuteAction("delete from MovPresEgEnc where SeqMovPresEg > 900");
    }

    // Under one unit, an amount of four decimals, a rate, a line without
    // amount: each shows with two decimals and the total is what shows.
    movimiento(802, marzo(12), "000502", "OP-502", QVariant(), "11100201");
    linea(802, kEnergia, m("0.75"), 24.85);
    // 0.0049 shows as 0.00; the total 0.7549 shows as 0.75, and that rounded value is also what
    // Aceptar hands back.
    linea(802, kSueldos, m("0.0049"));
    linea(802, "010101000100999", QVariant(), QVariant());
    frmTrPresEg* d = dialogo("000502", marzo(12));
    ASSERT_TRUE(d);
    // The rows come ordered by account code, not in the order the lines were added.
    EXPECT_EQ(lineas(d), (QStringList{"010101000100111|Sueldos y salarios|0.00|1.000",
                                      "010101000100211|Energia electrica|0.75|24.850", "010101000100999|||", "|||"}));
    EXPECT_EQ(d->txtDetalle->text(), "");
    EXPECT_EQ(d->lblTotal->text(), "0.75");
    d->btn_Aceptar->click();
    EXPECT_EQ(RetornoSeleccion.cMontoRetorno, *Money::parse("0.75"));
}

TEST_F(TrPresEgDb, NoMovementOpensEmptyWithoutAMessage)
{
    // Another number, another date, another type: the movement is not found.
    movimiento(803, marzo(10), "000503", "OP-503", "Traslado", "11100201", "TR");
    linea(803, kEnergia, m("5.00"));
    const struct {
        const char* cheque;
        QDate fecha;
    } casos[] = {{"000599", marzo(10)}, {"000501", marzo(11)}, {"000503", marzo(10)}, {"000501", QDate()}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.cheque);
        // Set to 9.00 beforehand so the zero after Aceptar shows the amount was written.
        RetornoSeleccion.cMontoRetorno = *Money::parse("9.00");
        frmTrPresEg* d = dialogo(QLatin1String(k.cheque), k.fecha);
        ASSERT_TRUE(d);
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(d->txtNumDoc->text(), "");
        EXPECT_EQ(d->lblTotal->text(), "");
        EXPECT_EQ(d->flex->rowCount(), 1);
        // Even with no movement an account is accepted and handed back with "Data" and a zero
        // amount.
        deja(d, "11100202");
        d->btn_Aceptar->click();
        EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "11100202");
        EXPECT_EQ(RetornoSeleccion.sRetorno, "Data");
        EXPECT_TRUE(RetornoSeleccion.cMontoRetorno.isZero());
        eventos();
    }

    // A cheque number with an apostrophe and trailing blanks is found as it is.
    movimiento(804, marzo(13), "12'3", "OP'4", "Apostrofo", "11100201");
    linea(804, kEnergia, m("4.00"));
    // The cheque number is passed with an apostrophe and trailing blanks and still finds movement
    // 804.
    frmTrPresEg* d = dialogo("12'3  ", marzo(13));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->txtNumDoc->text(), "12'3");
    EXPECT_EQ(d->lblTotal->text(), "4.00");
}

TEST_F(TrPresEgDb, WhatEachWayOutHandsBack)
{
    struct Caso {
        const char* caso;
        const char* escrito;     // typed and left; nullptr: picked from the list with F5
        char salida;             // 'A' Aceptar, 'C' Cancelar, 'E' Esc, '-' none (a pick alone)
        const char* cuenta;
        const char* retorno;
        const char* monto;
        bool abierto;
    };
    // Cancelar and Esc hand back an empty account, no marker and a zero amount; a pick alone
    // leaves the dialog open and the amount untouched.
    const Caso casos[] = {
        {"Aceptar", "11100202", 'A', "11100202", "Data", "1500.00", false},
        {"Aceptar with the field empty", "", 'A', "", "Data", "1500.00", false},
        {"Aceptar with blanks", "   ", 'A', "   ", "Data", "1500.00", false},
        {"Aceptar after a pick from the list", nullptr, 'A', "11100202", "Data", "1500.00", false},
        {"Cancelar after a pick from the list", nullptr, 'C', "", "", "0", false},
        {"Esc", "11100202", 'E', "", "", "0", false},
        {"a pick from the list alone", nullptr, '-', "11100202", "", "9.00", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caso);
        // Sentinel values, so every expectation below shows a value the dialog wrote.
        RetornoSeleccion.sCtaRetorno = QStringLiteral("X");
        RetornoSeleccion.sRetorno.clear();
        RetornoSeleccion.cMontoRetorno = *Money::parse("9.00");
        frmTrPresEg* d = dialogo();
        ASSERT_TRUE(d);
        if (k.escrito) {
            deja(d, QLatin1String(k.escrito));
        } else {
            d->txtCtaContable->setFocus(Qt::TabFocusReason);
            // Shift+F5 in the account field opens the account list.
            QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier);
            QApplication::sendEvent(d->txtCtaContable, &f5);
            auto* lista = abierta<frmListaCat>("frmListaCat");
            ASSERT_TRUE(lista);
            // The search for AHORRO must yield a single row, which the double click picks.
            lista->txtString->setText("AHORRO");
            lista->CmdBuscar->click();
            ASSERT_EQ(lista->FlexCont->rowCount(), 1);
            lista->FlexCont->setCurrentCell(0, 1);
            lista->FlexCont_DblClick();
            eventos();
            EXPECT_EQ(d->txtCtaContable->text(), "11100202");
            EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "11100202");
            EXPECT_EQ(RetornoSeleccion.sRetorno, "") << "a pick is no counterpart";
        }
        switch (k.salida) {
        case 'A': d->btn_Aceptar->click(); break;
        case 'C': d->btn_Cancelar->click(); break;
        case 'E': {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(d->txtCtaContable, &esc);
            break;
        }
        default: break;
        }
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(RetornoSeleccion.sCtaRetorno, QLatin1String(k.cuenta));
        EXPECT_EQ(RetornoSeleccion.sRetorno, QLatin1String(k.retorno));
        EXPECT_EQ(RetornoSeleccion.cMontoRetorno, *Money::parse(QLatin1String(k.monto)));
        EXPECT_EQ(bool(abiertoAun()), k.abierto);
        // A dialog left open is cancelled so the next case opens a fresh one.
        if (abiertoAun())
            d->btn_Cancelar->click();
        eventos();
    }
}

TEST_F(TrPresEgDb, TheAccountCheckWhenTheFieldIsLeft)
{
    frmTrPresEg* d = dialogo();
    ASSERT_TRUE(d);
    struct Caso {
        const char* escrito;
        bool pasa;
    };
    const Caso casos[] = {
        {"11100202", true},   {"111", true},        {"1", true},          {"   ", true},     {"", true},
        {"11100202  ", true}, {"99999999", false},  {"11'1", false},      {"1110020", false},
        {"111002021111111111111111111111", false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.escrito);
        boxes.clear();
        deja(d, QLatin1String(k.escrito));
        if (k.pasa) {
            EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
            EXPECT_EQ(d->txtCtaContable->text(), QLatin1String(k.escrito));
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{"Cuenta Contable no encontrada..!"});
            EXPECT_EQ(boxes.shown().value(0).title, applicationTitle()) << "no title of its own";
            // A failed check empties the field.
            EXPECT_EQ(d->txtCtaContable->text(), "");
        }
    }

    // "Aceptar" with an unknown code that was not left: the same check, then
    // the hand-back of the emptied field.
    boxes.clear();
    d->txtCtaContable->setFocus(Qt::TabFocusReason);
    d->txtCtaContable->setText("99999999");
    d->btn_Aceptar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Cuenta Contable no encontrada..!"});
    // The check emptied the field, so the empty account is handed back with "Data" and the total.
    EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "");
    EXPECT_EQ(RetornoSeleccion.sRetorno, "Data");
    EXPECT_EQ(RetornoSeleccion.cMontoRetorno, *Money::parse("1500.00"));
}

TEST_F(TrPresEgDb, AnActivationTakesAWaitingCounterpartIntoTheActiveField)
{
    frmTrPresEg* d = dialogo();
    ASSERT_TRUE(d);
    auto espera = [] {
        RetornoSeleccion.sCtaRetorno = QStringLiteral("11100101");
        RetornoSeleccion.sRetorno = QStringLiteral("Data");
        RetornoSeleccion.cMontoRetorno = *Money::parse("3.00");
    };
    espera();
    d->txtCtaContable->setFocus(Qt::TabFocusReason);
    // With "Data" waiting and the account field focused, activation pastes the waiting code,
    // clears the marker and leaves the code and amount for the opener.
    d->Form_Activate();
    EXPECT_EQ(d->txtCtaContable->text(), "11100101");
    EXPECT_EQ(RetornoSeleccion.sRetorno, "");
    EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "11100101") << "kept for its opener";
    EXPECT_EQ(RetornoSeleccion.cMontoRetorno, *Money::parse("3.00"));

    // The field not active: nothing pasted, the marker taken all the same.
    d->txtCtaContable->clear();
    espera();
    // Focus is on a button, so nothing is pasted, but the marker is cleared all the same.
    d->btn_Aceptar->setFocus(Qt::TabFocusReason);
    d->Form_Activate();
    EXPECT_EQ(d->txtCtaContable->text(), "");
    EXPECT_EQ(RetornoSeleccion.sRetorno, "");

    // Without "Data" a waiting code is left alone.
    RetornoSeleccion.sCtaRetorno = QStringLiteral("11100201");
    d->txtCtaContable->setFocus(Qt::TabFocusReason);
    d->Form_Activate();
    EXPECT_EQ(d->txtCtaContable->text(), "");
    EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "11100201");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(TrPresEgDb, ShownAgainWhileOpenItKeepsItsMovement)
{
    movimiento(802, marzo(12), "000502", "OP-502", "Otro", "11100201");
    linea(802, kEnergia, m("7.00"));
    frmTrPresEg* d = dialogo();
    ASSERT_TRUE(d);
    // Showing the open dialog again returns the same window, which keeps movement 000501 and
    // ignores the new cheque and date.
    EXPECT_EQ(dialogo("000502", marzo(12)), d);
    EXPECT_EQ(d->txtNumDoc->text(), "000501");
    d->btn_Aceptar->click();
    EXPECT_EQ(RetornoSeleccion.cMontoRetorno, *Money::parse("1500.00"));
    eventos();

    // Closed, the next showing looks its movement up.
    d = dialogo("000502", marzo(12));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->txtNumDoc->text(), "000502");
    EXPECT_EQ(d->lblTotal->text(), "7.00");
}

TEST_F(TrPresEgDb, AFailingStatementIsShown)
{
    // Without CatalogoEgreso the movement query fails: one message box is shown and the total
    // stays empty.
    con().ExecuteAction("drop table CatalogoEgreso");
    frmTrPresEg* d = dialogo();
    ASSERT_TRUE(d);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.texts()[0].isEmpty());
    EXPECT_EQ(d->lblTotal->text(), "");

    // Without Catalogo the account check's query fails, and its message is the database's, not the
    // not-found text.
    con().ExecuteAction("drop table Catalogo");
    boxes.clear();
    deja(d, "11100202");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_NE(boxes.texts()[0], "Cuenta Contable no encontrada..!");
    // The database could not say whether the account exists: the code typed
    // stays, to be checked again.
    EXPECT_EQ(d->txtCtaContable->text(), "11100202");
}
