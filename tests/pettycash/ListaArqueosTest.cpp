// The list of stored counts, the search by dates and the reopening of a count.
#include "CajaChicaFixture.h"

#include <QMouseEvent>

class ListaArqueosDb : public CajaChicaFixture {
protected:
    // Stores one count through Arqueos::Guarda and returns its key. Time, both identity fields,
    // employee and availability are fixed. Each of the `vales` vouchers is dated the count's day,
    // numbered V-1, V-2… and worth one unit.
    qint64 guarda(const QDate& fecha, const QString& responsable, int vales = 0)
    {
        Arqueos::Arqueo a;
        a.fecha = fecha;
        a.hora = "12:00";
        a.responsable = responsable;
        a.idResponsable = a.idEmpleado = "0801";
        a.empleado = "Luis";
        a.disponibilidad = Money::fromRaw(4505000);   // 450.5
        for (int i = 0; i < vales; ++i)
            a.gastos.append({fecha, QStringLiteral("V-%1").arg(i + 1), QStringLiteral("Vale %1").arg(i + 1),
                             Money::fromUnits(1)});
        return Arqueos::Guarda(con(), a);
    }
    // Joins the first three columns of every top-level row with '|', so a row reads
    // "date|time|responsible". A NULL time leaves the middle field empty, as in
    // "01/03/2026||Primer dia".
    QStringList lista() const
    {
        QStringList out;
        for (int i = 0; i < w->Listadescri->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = w->Listadescri->topLevelItem(i);
            out << it->text(0) + '|' + it->text(1) + '|' + it->text(2);
        }
        return out;
    }
    // The search runs on focus changes, not on setText. Each bound is typed while its field has
    // focus, and then focus moves on. The last move, out of TxtHasta into the list, is what
    // triggers the search.
    void busca(const QString& desde, const QString& hasta)
    {
        w->TxtDe->setFocus(Qt::TabFocusReason);
        w->TxtDe->setText(desde);
        w->TxtHasta->setFocus(Qt::TabFocusReason);
        w->TxtHasta->setText(hasta);
        w->Listadescri->setFocus(Qt::TabFocusReason);
    }
};

TEST_F(ListaArqueosDb, TheSearchListsTheRangeWithBothBoundsByDateAndKey)
{
    // Saved out of date order, with 28/02 and 01/04 just outside March. The fixture's demo count
    // (06/03/2026, 10:30, Maria Lopez) also falls in March.
    guarda(QDate(2026, 3, 31), "Ultimo dia");
    guarda(QDate(2026, 2, 28), "Antes");
    guarda(QDate(2026, 3, 1), "Primer dia");
    guarda(QDate(2026, 4, 1), "Despues");
    guarda(QDate(2026, 3, 6), "Mismo dia");
    // A NULL time must still list, shown empty, and still sort by its date.
    con().ExecuteAction("UPDATE CCH_Generales SET Hora = NULL WHERE Responsable = 'Primer dia'");

    struct Case {
        const char* desde;
        const char* hasta;
        QStringList filas;
        const char* total;
    };
    // Both bounds are inclusive. Two counts on 06/03 follow their keys, so the demo count comes
    // before "Mismo dia", which was stored later. "280226" and "01032026" are completed to
    // 28/02/2026 and 01/03/2026.
    const Case cases[] = {
        {"01/03/2026", "31/03/2026",
         {"01/03/2026||Primer dia", "06/03/2026|10:30|Maria Lopez", "06/03/2026|12:00|Mismo dia",
          "31/03/2026|12:00|Ultimo dia"},
         "4"},
        {"280226", "01032026", {"28/02/2026|12:00|Antes", "01/03/2026||Primer dia"}, "2"},   // short forms completed
        {"01/04/2026", "01/04/2026", {"01/04/2026|12:00|Despues"}, "1"},
        {"31/03/2026", "01/03/2026", {}, "0"},   // reversed: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desde);
        busca(QString::fromLatin1(c.desde), QString::fromLatin1(c.hasta));
        EXPECT_EQ(lista(), c.filas);
        EXPECT_EQ(w->Lbltotal->text(), c.total);
    }
    // No case raised a message, not even the reversed range, which just lists nothing.
    EXPECT_EQ(w->TxtDe->text(), "31/03/2026");
    EXPECT_TRUE(boxes.shown().isEmpty());

    // An unreadable date: its message, the focus back, the list kept.
    busca("01/03/2026", "31/03/2026");
    // Cleared so only the message from the bad bound is checked.
    boxes.clear();
    busca("01/03/2026", "abc");
    EXPECT_EQ(boxes.texts(), QStringList{"Debe ingresar una fecha valida."});
    EXPECT_EQ(foco(), w->TxtHasta);
    // Still 4 from the valid March search just before: the list is not emptied by a failed search.
    EXPECT_EQ(w->Lbltotal->text(), "4");

    // Leaving "Fecha desde" never searches, nor does leaving an empty "Hasta".
    boxes.clear();
    // Focus is back on TxtHasta after the error. Clearing it and moving to TxtDe leaves an empty
    // "Hasta". Its new text is set while it is unfocused, and leaving TxtDe searches nothing. A
    // real search for 06/03 would give 2.
    w->TxtHasta->clear();
    w->TxtDe->setFocus(Qt::TabFocusReason);
    w->TxtHasta->setText("06/03/2026");
    w->TxtDe->setText("06/03/2026");
    w->Listadescri->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->Lbltotal->text(), "4");
    EXPECT_TRUE(boxes.shown().isEmpty());
    // A new opening lists the period in process again.
    abre();
    // A fresh opening lists the same four March counts again.
    EXPECT_EQ(w->Lbltotal->text(), "4");
    EXPECT_EQ(lista().first(), "01/03/2026||Primer dia");
}

TEST_F(ListaArqueosDb, TheDemoCountReopensWithItsFiguresAndCannotBeSavedAgain)
{
    pulsaEnLista(demoId());
    EXPECT_EQ(w->LblId->text(), QString::number(demoId()));
    EXPECT_EQ(w->txtFecha->text(), "06/03/2026");
    EXPECT_EQ(w->TxtHora->text(), "10:30");
    EXPECT_EQ(w->TxtResponsable->text(), "Maria Lopez");
    EXPECT_EQ(w->TxtIdResp->text(), "0801198012345");
    EXPECT_EQ(w->TxtEmpleado->text(), "Juan Perez");
    EXPECT_EQ(w->TxtTestigos->toPlainText(), "Ana Ruiz");
    // Stored amounts show grouped by thousands, with their decimals.
    EXPECT_EQ(w->SumDispo->text(), "5,000.00");
    QStringList cantidades, valores;
    // Denomination rows 0, 1, 2, 3 and 7. Row 3 has no quantity and shows "" with a value of 0.00.
    for (int i : {0, 1, 2, 3, 7}) {
        cantidades << w->TxtCant[size_t(i)]->text();
        valores << w->Val[size_t(i)]->text();
    }
    EXPECT_EQ(cantidades, QStringList({"6", "10", "4", "", "25"}));
    EXPECT_EQ(valores, QStringList({"3,000.00", "1,000.00", "200.00", "0.00", "25.00"}));
    EXPECT_EQ(QStringList({celdaTexto(1, 1), celdaTexto(1, 2), celdaTexto(1, 3), celdaTexto(1, 4)}),
              QStringList({"02/03/2026", "F-0012", "Compra de papeleria", "450.00"}));
    EXPECT_EQ(celdaTexto(2, 4), "300.00");
    // Cash is 3,000 + 1,000 + 200 + 25 = 4,225. Cheques are 450 + 300 = 750. The total is 4,975,
    // which against 5,000 available is 25 short.
    EXPECT_EQ(w->SumEfec->text(), "4,225.00");
    EXPECT_EQ(w->SumChk->text(), "750.00");
    EXPECT_EQ(w->SumCheques->text(), "750.00");
    EXPECT_EQ(w->SumTotal->text(), "4,975.00");
    EXPECT_EQ(w->SumDif->text(), "-25.00");
    EXPECT_EQ(w->TxtFaltante->text(), "-25.00");
    EXPECT_EQ(w->TxtSobrante->text(), "");
    EXPECT_FALSE(w->CmdGuardar->isEnabled());
    EXPECT_FALSE(w->btnPrint->isHidden());

    // Typed over, the figures follow; nothing can be stored.
    escribe(w->TxtCant[3], "2");
    EXPECT_EQ(w->SumEfec->text(), "4,265.00");
    EXPECT_EQ(w->TxtSobrante->text(), "15.00");
    const int antes = cuantos("CCH_Generales");
    // The slot is called directly, past the disabled button. It must still store no row and show
    // no message.
    w->CmdGuardar_Click();
    EXPECT_EQ(cuantos("CCH_Generales"), antes);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ListaArqueosDb, OddStoredCountsReopenWithoutFailing)
{
    // Written by other means: NULL texts and amounts, an unknown denomination,
    // more vouchers than the grid's rows, a key above the 16-bit range.
    con().ExecuteAction("INSERT INTO CCH_Generales (IdGenerales, Fecha) VALUES (?, ?)", {40000, QDate(2026, 3, 20)});
    // Per the 450.5 comment in guarda, raw 500 is 0.05, so 3 × 0.05 = 0.15 lands in row 11. The 7
    // × 25 of the unknown denomination adds nothing to the cash.
    con().ExecuteAction("INSERT INTO CCH_Billetes (Cantidad, Denominacion, IdGeneralesB) VALUES (?, ?, ?)",
                        {7, QVariant::fromValue(Money::fromUnits(25)), 40000});
    con().ExecuteAction("INSERT INTO CCH_Billetes (Cantidad, Denominacion, IdGeneralesB) VALUES (?, ?, ?)",
                        {3, QVariant::fromValue(Money::fromRaw(500)), 40000});
    // Twenty-one vouchers worth 1 to 20 units, the last one NULL. The grid has to grow past its 19
    // rows.
    for (int i = 1; i <= 21; ++i)
        con().ExecuteAction("INSERT INTO CCH_Gastos (Fecha, Valor, IdGeneralesCH) VALUES (?, ?, ?)",
                            {QDate(2026, 3, 1), i == 21 ? QVariant() : QVariant::fromValue(Money::fromUnits(i)),
                             40000});
    abre();
    // The demo count plus this one.
    ASSERT_EQ(w->Lbltotal->text(), "2");
    pulsaEnLista(40000);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(w->LblId->text(), "40000");
    EXPECT_EQ(w->TxtHora->text(), "");
    // NULL availability shows empty and counts as zero, so the difference is 0.15 + 210 = 210.15.
    EXPECT_EQ(w->SumDispo->text(), "");
    EXPECT_EQ(w->Val[11]->text(), "0.15");
    EXPECT_EQ(w->SumEfec->text(), "0.15");
    EXPECT_EQ(w->GridCheques->rowCount(), 21);
    // The NULL voucher value shows empty and adds nothing.
    EXPECT_EQ(celdaTexto(21, 4), "");
    EXPECT_EQ(w->SumChk->text(), "210.00");   // 1 + 2 + ... + 20
    EXPECT_EQ(w->SumDif->text(), "210.15");

    // The next clearing gives the grid its 19 rows back.
    nuevo();
    EXPECT_EQ(w->GridCheques->rowCount(), 19);
}

TEST_F(ListaArqueosDb, AClickInAnEmptyListOrOnAVanishedCountLeavesTheWindowCleared)
{
    // A reversed range leaves the list empty.
    busca("31/03/2026", "01/03/2026");
    ASSERT_EQ(w->Listadescri->topLevelItemCount(), 0);
    cuentaCompleta();
    // With the window filled by cuentaCompleta, a click with no item must clear it rather than
    // fail.
    w->Listadescri_Click();
    EXPECT_EQ(w->SumEfec->text(), "0");
    EXPECT_EQ(w->SumTotal->text(), "0.00");
    EXPECT_EQ(w->TxtCant[1]->text(), "");
    EXPECT_TRUE(w->LblId->text().isEmpty());
    EXPECT_FALSE(w->CmdGuardar->isEnabled());

    // A count listed but gone from the database.
    abre();
    const qint64 id = demoId();
    // The listed demo item now points to a count that is gone. The click clears the window and
    // hides print, with no message.
    con().ExecuteAction("DELETE FROM CCH_Generales");
    pulsaEnLista(id);
    EXPECT_TRUE(w->LblId->text().isEmpty());
    EXPECT_EQ(w->txtFecha->text(), "");
    EXPECT_FALSE(w->CmdGuardar->isEnabled());
    EXPECT_TRUE(w->btnPrint->isHidden());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ListaArqueosDb, AMouseClickOnAnItemReopensIt)
{
    // Item 0 is the demo count: the first row of the fresh listing.
    const QTreeWidgetItem* it = w->Listadescri->topLevelItem(0);
    const QPoint punto = w->Listadescri->visualItemRect(it).center();
    QMouseEvent press(QEvent::MouseButtonPress, punto, w->Listadescri->viewport()->mapToGlobal(punto), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A real press and release on the viewport, not the slot, so the widget's click signal is what
    // reopens the count.
    QApplication::sendEvent(w->Listadescri->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, punto, w->Listadescri->viewport()->mapToGlobal(punto),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->Listadescri->viewport(), &release);
    EXPECT_EQ(w->LblId->text(), QString::number(demoId()));
    EXPECT_EQ(w->SumTotal->text(), "4,975.00");
}

TEST_F(ListaArqueosDb, WithoutAParameterRowTheListIsEmptyAndSaysWhy)
{
    // Without a ParametroCont row, opening shows this message and lists nothing.
    con().ExecuteAction("DELETE FROM ParametroCont");
    abre();
    EXPECT_EQ(boxes.texts(), QStringList{"No existen parametros definidos, para esta compañia"});
    EXPECT_EQ(w->Lbltotal->text(), "0");
    // A save says the same and keeps the count.
    boxes.clear();
    cuentaCompleta();
    boxes.clear();
    w->CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"No existen parametros definidos, para esta compañia"});
    EXPECT_EQ(foco(), w->txtFecha);
    // Only the demo count remains: the refused save stored nothing.
    EXPECT_EQ(cuantos("CCH_Generales"), 1);
}
