// The petty-cash window driven offscreen: its design, its states, the figures
// that follow the typing, the date checks and the grid pass.
#include "CajaChicaFixture.h"
#include "platform/forms/Tecleo.h"

#include "closing/Cierres.h"
#include "shell/ModConta.h"
#include "shell/frmMDI.h"

#include <QGroupBox>
#include <QHeaderView>

class CajaChicaDb : public CajaChicaFixture {
protected:
    // A click on the current cell alone opens its editor once the time for
    // a double-click has passed: the editor is waited for (a minute at the
    // most), however late a busy machine runs that timer.
    bool seAbreElEditor() const
    {
        return QTest::qWaitFor(
            [this] {
                QWidget* f = QApplication::focusWidget();
                return qobject_cast<QLineEdit*>(f) && w->GridCheques->viewport()->isAncestorOf(f);
            },
            60000);
    }
};

TEST_F(CajaChicaDb, OpensAsDesignedWithTheDemoCountListed)
{
    EXPECT_EQ(w->windowTitle(), ".::::: Arqueo de Caja Chica o Fondo Rotatorio :::::.");
    // Wider than designed by its cash frame, whose figures hold the widest
    // total; what stands right of it keeps its place from there.
    EXPECT_EQ(w->size(), QSize(twipsToPixels(15525 + 1500), twipsToPixels(9000)));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_EQ(w->lblTitulo->text(), ".:::::  Arqueo de Caja Chica o Fondo Rotatorio ::::.");
    EXPECT_EQ(w->lblTitulo->geometry(), twipsRect(3720, 0, 11895 + 1500, 375));
    EXPECT_EQ(w->LblId->geometry(), twipsRect(3960, 0, 735, 255));
    EXPECT_EQ(w->CmdGuardar->geometry(), twipsRect(11760 + 1500, 8400, 1095, 495));
    EXPECT_EQ(w->TxtSobrante->geometry(), twipsRect(9000 + 1500, 7920, 2400, 285));
    EXPECT_EQ(w->SumDispo->geometry(), twipsRect(2520, 7050, 975 + 1500, 285));
    EXPECT_EQ(w->TxtCant[13]->geometry(), twipsRect(240, 5400, 1320, 285));
    EXPECT_EQ(w->GridCheques->geometry(), twipsRect(120, 240, 7575, 3975));

    // Captions and boxes.
    QStringList botones;
    for (QPushButton* b : {w->CmdNuevo, w->CmdGuardar, w->cmdCancelar, w->CmdSalir})
        botones << b->text();
    EXPECT_EQ(botones, QStringList({"&Limpiar", "&Guardar", "&Cancelar", "&Salir"}));
    QStringList rotulos;
    for (const QLabel* l : w->findChildren<QLabel*>())
        rotulos << l->text();
    for (const char* r : {"Denominación ", "    TOTAL", "                    TOTAL  ", "L. 500.00", "0.01",
                          "Sumatoria Efectivo:", "Sobrante L.", "Faltante L.", "Total Arqueos:", "Identidad:",
                          "Valores verificados en presencia de:", "Fecha desde", "Hasta"})
        EXPECT_TRUE(rotulos.contains(QString::fromUtf8(r))) << r;
    QStringList marcos;
    for (const QGroupBox* g : w->findChildren<QGroupBox*>())
        marcos << g->title();
    marcos.sort();
    EXPECT_EQ(marcos, QStringList({"Busqueda de Arqueos", "Datos Generales", "Detalle de Billetes y Monedas",
                                   "Relación de Gastos Segun Comprobantes"}));
    EXPECT_EQ(w->TxtIdResp->maxLength(), 14);
    EXPECT_EQ(w->TxtIdEmp->maxLength(), 14);
    EXPECT_EQ(w->TxtHora->maxLength(), 20);
    EXPECT_EQ(w->TxtResponsable->maxLength(), 100);
    EXPECT_TRUE(w->TxtSobrante->isReadOnly());
    EXPECT_TRUE(w->TxtFaltante->isReadOnly());
    EXPECT_EQ(w->TxtTestigos->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    for (const QLabel* v : w->Val)
        EXPECT_EQ(v->text(), "0.00");
    // The most pieces a count box takes, the denominations beside them and the
    // value of the most pieces of the largest note show whole.
    for (const QLineEdit* e : w->TxtCant)
        EXPECT_LE(QFontMetrics(e->font()).horizontalAdvance(QStringLiteral("999,999,999")) + 8, e->width())
            << e->objectName().toStdString();
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("L. 500.00"))
            EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width());
    for (const QLabel* v : w->Val)
        EXPECT_LE(QFontMetrics(v->font()).horizontalAdvance(QStringLiteral("499,999,999,500.00")), v->contentsRect().width())
            << v->objectName().toStdString();

    // The grid: hidden column 0, four headings, 19 rows; the date and the
    // invoice at their widths, the amount as wide as the widest line, the
    // description with what is left, all four in view.
    ASSERT_EQ(w->GridCheques->columnCount(), 5);
    EXPECT_TRUE(w->GridCheques->isColumnHidden(0));
    const char* titulos[] = {"Fecha", "Factura o Recibo", "Descripcion del Gasto", "Valor"};
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(w->GridCheques->horizontalHeaderItem(c)->text(), titulos[c - 1]);
    EXPECT_EQ(w->GridCheques->columnWidth(1), twipsToPixels(1220));
    EXPECT_EQ(w->GridCheques->columnWidth(2), twipsToPixels(1600));
    EXPECT_GT(w->GridCheques->columnWidth(4),
              QFontMetrics(w->GridCheques->font()).horizontalAdvance(QStringLiteral("-9,999,999,999,999.99")));
    int columnas = 0;
    for (int c = 1; c <= 4; ++c)
        columnas += w->GridCheques->columnWidth(c);
    EXPECT_LE(columnas, w->GridCheques->viewport()->width());
    EXPECT_EQ(w->GridCheques->rowCount(), 19);

    // A new count: one blank in the names and the split boxes, nothing stored shown.
    for (QLineEdit* e : {w->TxtResponsable, w->TxtEmpleado, w->TxtSobrante, w->TxtFaltante})
        EXPECT_EQ(e->text(), " ") << e->objectName().toStdString();
    EXPECT_TRUE(w->LblId->text().isEmpty());
    EXPECT_TRUE(w->CmdGuardar->isEnabled());
    EXPECT_TRUE(w->btnPrint->isHidden());

    // The month's counts: the demo count.
    ASSERT_EQ(w->Listadescri->topLevelItemCount(), 1);
    const QTreeWidgetItem* it = w->Listadescri->topLevelItem(0);
    EXPECT_EQ(QStringList({it->text(0), it->text(1), it->text(2), it->text(3)}),
              QStringList({"06/03/2026", "10:30", "Maria Lopez", QString::number(demoId())}));
    EXPECT_EQ(w->Lbltotal->text(), "1");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CajaChicaDb, ButtonsAndTheListMoveBetweenTheThreeStates)
{
    struct Paso {
        const char* accion;
        bool guardar;
        bool imprimir;
        bool conLlave;
    };
    const Paso pasos[] = {
        {"lista", false, true, true},      // a stored count shown
        {"cancelar", false, false, false}, // cleared
        {"limpiar", true, false, false},   // a new count
        {"lista", false, true, true},
        {"limpiar", true, false, false},
        {"cancelar", false, false, false},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.accion);
        const std::string a = p.accion;
        if (a == "lista")
            pulsaEnLista(demoId());
        else if (a == "cancelar")
            w->cmdCancelar->click();
        else
            nuevo();
        EXPECT_EQ(w->CmdGuardar->isEnabled(), p.guardar);
        EXPECT_EQ(!w->btnPrint->isHidden(), p.imprimir);
        EXPECT_EQ(w->LblId->text().isEmpty(), !p.conLlave);
        if (a != "lista") {
            // Every field cleared: no blank left in the names, every figure "0.00".
            for (QLineEdit* e : {w->txtFecha, w->TxtHora, w->TxtResponsable, w->TxtIdResp, w->TxtEmpleado,
                                 w->TxtIdEmp, w->TxtSobrante, w->TxtFaltante, w->SumDispo, w->TxtCant[0]})
                EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
            EXPECT_TRUE(w->TxtTestigos->toPlainText().isEmpty());
            for (const QLabel* l : {w->Val[0], w->SumEfec, w->SumCheques, w->SumTotal, w->SumDif, w->SumChk})
                EXPECT_EQ(l->text(), "0.00") << l->objectName().toStdString();
            EXPECT_EQ(celdaTexto(1, 3), "");
            // The search and the list are never cleared.
            EXPECT_EQ(w->Listadescri->topLevelItemCount(), 1);
        }
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CajaChicaDb, ACountTypedThenSavedAtOnceIsValuedAndStored)
{
    const int antes = cuantos("CCH_Generales");
    cuentaCompleta();
    // The last count typed is still being typed when "&Guardar" is pressed.
    w->TxtCant[11]->setFocus(Qt::TabFocusReason);
    w->TxtCant[11]->setText("3");
    w->CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});
    EXPECT_EQ(cuantos("CCH_Generales"), antes + 1);
    const qint64 id = con().scalar("SELECT max(IdGenerales) FROM CCH_Generales").toLongLong();
    Recordset b = con().Execute("SELECT Cantidad, Denominacion FROM CCH_Billetes WHERE IdGeneralesB = ? "
                                "ORDER BY Denominacion DESC", {id});
    ASSERT_EQ(b.RecordCount(), 2);
    EXPECT_EQ(b.integer("Cantidad"), 6);
    EXPECT_EQ(b.money("Denominacion"), Money::fromUnits(100));
    b.MoveNext();
    EXPECT_EQ(b.integer("Cantidad"), 3);
    EXPECT_EQ(b.money("Denominacion"), Money::fromRaw(500));
    Recordset h = con().Execute("SELECT * FROM CCH_Generales WHERE IdGenerales = ?", {id});
    EXPECT_EQ(h.date("Fecha"), QDate(2026, 3, 10));
    EXPECT_EQ(h.money("Disponibilidad"), Money::fromUnits(700));
    EXPECT_EQ(h.text("CodUsuario"), "");
    // Cleared, "&Guardar" off, and the list not yet refreshed.
    EXPECT_FALSE(w->CmdGuardar->isEnabled());
    EXPECT_EQ(w->txtFecha->text(), "");
    EXPECT_EQ(w->Listadescri->topLevelItemCount(), 1);
}

TEST_F(CajaChicaDb, TheFiguresFollowWhatIsTyped)
{
    // A count box left: its label and the cash sum; the box keeps its text.
    escribe(w->TxtCant[1], "2x");
    EXPECT_EQ(w->TxtCant[1]->text(), "2x");
    EXPECT_EQ(w->Val[1]->text(), "200.00");
    EXPECT_EQ(w->SumEfec->text(), "200.00");
    escribe(w->TxtCant[1], "6");
    escribe(w->TxtCant[11], "3");
    EXPECT_EQ(w->Val[11]->text(), "0.15");
    EXPECT_EQ(w->SumEfec->text(), "600.15");
    escribe(w->TxtCant[11], "");
    EXPECT_EQ(w->Val[11]->text(), "0.00");
    EXPECT_EQ(w->SumEfec->text(), "600.00");

    // A voucher: expenses, total; then the fund keystroke by keystroke.
    celda(1, 1, "05/03/2026");
    celda(1, 4, "50");
    EXPECT_EQ(w->SumChk->text(), "50.00");
    EXPECT_EQ(w->SumCheques->text(), "50.00");
    EXPECT_EQ(w->SumTotal->text(), "650.00");
    struct Paso {
        const char* fondo;
        const char* diferencia;
        const char* sobrante;
        const char* faltante;
    };
    const Paso pasos[] = {
        {"7", "643.00", "643.00", ""},
        {"700", "-50.00", "", "-50.00"},
        {"600", "50.00", "50.00", ""},
        {"650", "0.00", "", ""},
        {"1,5", "649.00", "649.00", ""},     // a comma out of its place cuts the number
        {"1,500", "-850.00", "", "-850.00"},   // thousands commas are read as typed
    };
    w->SumDispo->setFocus(Qt::TabFocusReason);
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.fondo);
        w->SumDispo->setText(QString::fromLatin1(p.fondo));
        EXPECT_EQ(w->SumDif->text(), p.diferencia);
        EXPECT_EQ(w->TxtSobrante->text(), p.sobrante);
        EXPECT_EQ(w->TxtFaltante->text(), p.faltante);
    }
    // Left: the whole number, grouped by thousands.
    w->TxtHora->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->SumDispo->text(), "1,500.00");
    EXPECT_EQ(w->SumDif->text(), "-850.00");
    EXPECT_EQ(w->TxtFaltante->text(), "-850.00");
    escribe(w->SumDispo, "abc");
    EXPECT_EQ(w->SumDispo->text(), "abc");
    EXPECT_EQ(w->SumDif->text(), "650.00");

    // A number too large for any figure: a message, the window usable.
    escribe(w->TxtCant[0], "1e400");
    EXPECT_EQ(boxes.texts(), QStringList{"Desbordamiento: el número es demasiado grande."});
    EXPECT_EQ(w->SumEfec->text(), "600.00");
    escribe(w->TxtCant[0], "1");
    EXPECT_EQ(w->SumEfec->text(), "1,100.00");
}

TEST_F(CajaChicaDb, EveryGridEditResumsTheAmountsAndCompletesEveryDate)
{
    celda(1, 4, "10.004");
    celda(2, 4, "10.004");
    EXPECT_EQ(w->SumChk->text(), "20.00");
    EXPECT_EQ(w->SumTotal->text(), "20.00");

    const QDate hoy = QDate::currentDate();
    celda(1, 1, "05");
    EXPECT_EQ(celdaTexto(1, 1), QStringLiteral("05/%1/%2").arg(hoy.month()).arg(hoy.year()));
    // What completes into no day stays as typed, for the save to refuse.
    celda(2, 1, "12345");
    EXPECT_EQ(celdaTexto(2, 1), "12345");
    celda(2, 1, "31022026");
    EXPECT_EQ(celdaTexto(2, 1), "31022026");
    // A cell written without an edit is completed by the next edit anywhere.
    {
        const QSignalBlocker quieto(w->GridCheques);
        w->GridCheques->setItem(2, 1, new QTableWidgetItem("05032026"));
        w->GridCheques->setItem(2, 4, new QTableWidgetItem("0.005"));
    }
    EXPECT_EQ(w->SumChk->text(), "20.00");
    celda(1, 3, "Papel");
    EXPECT_EQ(celdaTexto(3, 1), "05/03/2026");
    EXPECT_EQ(w->SumChk->text(), "20.01");
    // An amount with no leading number counts 0 and stays as typed.
    celda(4, 4, "abc");
    EXPECT_EQ(w->SumChk->text(), "20.01");
    EXPECT_EQ(celdaTexto(4, 4), "abc");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CajaChicaDb, LeavingTheDateChecksThePeriodAndGivesTheFocusBack)
{
    struct Case {
        const char* tecleado;
        const char* queda;
        const char* mensaje;   // "" when none
    };
    const Case cases[] = {
        {"01/03/2026", "01/03/2026", ""},
        {"31/03/2026", "31/03/2026", ""},
        {"310326", "31/03/2026", ""},
        {"28/02/2026", "28/02/2026", "La Fecha no puede ser menor que el periodo en proceso"},
        {"01/04/2026", "01/04/2026", "La Fecha no puede ser mayor que el periodo en proceso"},
        {"abc", "abc", "Debe ingresar una fecha valida."},
        {"99999999", "99/99/9999", "Debe ingresar una fecha valida."},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tecleado);
        w->txtFecha->clear();
        w->TxtHora->setFocus(Qt::TabFocusReason);
        w->txtFecha->setFocus(Qt::TabFocusReason);
        boxes.clear();
        w->txtFecha->setText(QString::fromLatin1(c.tecleado));
        w->TxtResponsable->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w->txtFecha->text(), c.queda);
        const QString mensaje = QString::fromLatin1(c.mensaje);
        EXPECT_EQ(boxes.texts(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        EXPECT_EQ(foco(), mensaje.isEmpty() ? static_cast<QWidget*>(w->TxtResponsable) : w->txtFecha);
    }

    // Towards a search box that itself refuses: one message, no loop.
    w->txtFecha->setFocus(Qt::TabFocusReason);
    boxes.clear();
    w->TxtHasta->setText("abc");
    w->txtFecha->setText("28/02/2026");
    w->TxtHasta->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(boxes.texts(), QStringList{"La Fecha no puede ser menor que el periodo en proceso"});
    EXPECT_EQ(foco(), w->txtFecha);

    // Without a parameter row: its message, the focus back, the window usable.
    con().ExecuteAction("DELETE FROM ParametroCont");
    w->txtFecha->setText("10/03/2026");
    boxes.clear();
    w->TxtHora->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(boxes.texts(), QStringList{"No existen parametros definidos, para esta compañia"});
    EXPECT_EQ(foco(), w->txtFecha);
}

TEST_F(CajaChicaDb, ACellStillBeingTypedIsCommittedBeforeTheSave)
{
    cuentaCompleta();
    // The user types an amount into the grid's editor and presses "&Guardar".
    auto editor = [this](int filaGrid, int col) {
        w->GridCheques->setFocus(Qt::TabFocusReason);
        w->GridCheques->setCurrentCell(filaGrid - 1, col);
        w->GridCheques->edit(w->GridCheques->model()->index(filaGrid - 1, col));
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_TRUE(e) << "the cell editor has the focus";
        return e;
    };
    QLineEdit* factura = editor(2, 2);
    ASSERT_TRUE(factura);
    EXPECT_EQ(factura->maxLength(), 50);
    factura->setText("R-7");
    QLineEdit* descripcion = editor(2, 3);
    ASSERT_TRUE(descripcion);
    EXPECT_EQ(descripcion->maxLength(), 200);
    descripcion->setText("Agua");
    celda(2, 1, "09");
    QLineEdit* valor = editor(2, 4);
    ASSERT_TRUE(valor);
    valor->setText("25.5");
    w->CmdGuardar->click();
    ASSERT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});
    const qint64 id = con().scalar("SELECT max(IdGenerales) FROM CCH_Generales").toLongLong();
    EXPECT_EQ(con().scalar("SELECT sum(Valor) FROM CCH_Gastos WHERE IdGeneralesCH = ?", {id}).toString().toDouble(),
              75.5);
    EXPECT_EQ(con().scalar("SELECT DescGasto FROM CCH_Gastos WHERE IdGeneralesCH = ? AND Factura = ?", {id, "R-7"})
                  .toString(),
              "Agua");
}

// A click on the highlighted cell and the keys typed at once, at a person's
// pace: every key reaches the cell, none is taken by the wait for a second
// click.
TEST_F(CajaChicaDb, KeysTypedRightAfterAClickOnTheCurrentCellAreAllKept)
{
    for (int ms : {60, 120}) {
        SCOPED_TRACE(ms);
        nuevo();
        ASSERT_EQ(std::make_pair(w->GridCheques->currentRow(), w->GridCheques->currentColumn()), std::make_pair(0, 1));
        clicYTeclea(w->GridCheques, 0, 1, "10032026", ms);
        enter();
        EXPECT_EQ(celdaTexto(1, 1), "10/03/2026");
        // The amount: a first click makes the cell current, a second opens it.
        clicEnCelda(w->GridCheques, 0, 4);
        clicYTeclea(w->GridCheques, 0, 4, "4250.75", ms);
        enter();
        EXPECT_EQ(celdaTexto(1, 4), "4250.75");
        EXPECT_EQ(w->SumCheques->text(), "4,250.75");
    }
    // A click on the current cell alone still opens it, once the time for a
    // double-click has passed.
    clicYTeclea(w->GridCheques, 0, 4, "", 0);
    EXPECT_TRUE(seAbreElEditor()) << "the cell editor is open";
}

// A voucher's description begun with a dead accent and a capital ("´",
// Shift+U) keeps its first letter, in the cell and in the stored count,
// however the composed letter arrives.
TEST_F(CajaChicaDb, ADescriptionBegunWithADeadAccentKeepsItsFirstLetter)
{
    cuentaCompleta();   // voucher 1 is "Cafe"
    int voucher = 2;
    for (const ManeraDeComponer& manera : kManerasDeComponer) {
        SCOPED_TRACE(manera.nombre);
        tecleaUtiles(w->GridCheques, voucher - 1, 3, manera);
        EXPECT_EQ(celdaTexto(voucher, 3), kUtiles);
        celda(voucher, 1, "09/03/2026");
        celda(voucher, 4, "10");
        ++voucher;
    }
    w->CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});
    const qint64 id = con().scalar("SELECT max(IdGenerales) FROM CCH_Generales").toLongLong();
    EXPECT_EQ(con().scalar("SELECT count(*) FROM CCH_Gastos WHERE IdGeneralesCH = ? AND DescGasto = ?", {id, kUtiles})
                  .toInt(),
              4);
}

// A voucher amount typed "75,50" stays as typed but the totals read only its
// 75: the cell is marked from the key that makes it unreadable, with the
// reason, and unmarked once it is an amount again.
TEST_F(CajaChicaDb, AVoucherAmountTheTotalsReadOnlyInPartIsMarkedFromTheKeyThatBreaksIt)
{
    nuevo();
    const QColor marcado(0xFF, 0xC8, 0xC8);
    auto editorAbierto = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
    auto fondo = [](QLineEdit* e) { return e->palette().color(QPalette::Base); };

    clicEnCelda(w->GridCheques, 0, 4);
    clicYTeclea(w->GridCheques, 0, 4, "75", 60);
    QLineEdit* e = editorAbierto();
    ASSERT_TRUE(e && w->GridCheques->viewport()->isAncestorOf(e)) << "the cell editor is open";
    EXPECT_NE(fondo(e), marcado) << "75 is an amount";
    EXPECT_TRUE(e->toolTip().isEmpty());
    tecleaAlPaso(",", 60);
    EXPECT_EQ(fondo(e), marcado) << "75, is read as 75 only";
    EXPECT_TRUE(e->toolTip().contains("no es una cantidad")) << e->toolTip().toStdString();
    tecleaAlPaso("50", 60);
    EXPECT_EQ(e->text(), "75,50");
    EXPECT_EQ(fondo(e), marcado);
    enter();

    // In its cell: as typed, marked, saying how the totals count it.
    const QTableWidgetItem* it = w->GridCheques->item(0, 4);
    ASSERT_TRUE(it);
    EXPECT_EQ(it->text(), "75,50");
    EXPECT_EQ(it->background().color(), marcado);
    EXPECT_EQ(it->toolTip(), "\"75,50\" no es una cantidad: la suma lo cuenta como 75.00 y el arqueo no se puede "
                             "guardar así. Escriba la cantidad con punto decimal y, si separa los miles, con comas "
                             "de tres en tres cifras (1,234.56).");
    EXPECT_EQ(w->SumCheques->text(), "75.00");

    // Typed again as an amount: unmarked and counted in full.
    clicYTeclea(w->GridCheques, 0, 4, "", 0);
    ASSERT_TRUE(seAbreElEditor()) << "the cell editor is open";
    e = editorAbierto();
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_A, Qt::ControlModifier);
    tecleaAlPaso("75.50", 60);
    EXPECT_NE(fondo(e), marcado);
    enter();
    it = w->GridCheques->item(0, 4);
    EXPECT_EQ(it->text(), "75.50");
    EXPECT_EQ(it->data(Qt::BackgroundRole), QVariant());
    EXPECT_TRUE(it->toolTip().isEmpty());
    EXPECT_EQ(w->SumCheques->text(), "75.50");
}

// An amount past the limit is refused where it is typed, with the words the
// save uses: a voucher's amount as its cell is left with Tab, the fund as
// its box is left. The focus goes back to it, the cell stays marked with
// the reason, and the save says the same. The limit itself passes.
TEST_F(CajaChicaDb, AnAmountPastTheLimitIsRefusedWhereItIsTyped)
{
    const QColor marcado(0xFF, 0xC8, 0xC8);
    const QString gasto = QStringLiteral(
        "El valor de \"gastos, fila 1, Valor\" es demasiado grande. El máximo es 999,999,999,999.99.");
    const QString fondo =
        QStringLiteral("El valor de \"Fondo Asignado\" es demasiado grande. El máximo es 999,999,999,999.99.");
    const struct {
        const char* tecleado;
        bool rechazado;
    } cases[] = {{"999999999999.99", false}, {"1000000000000", true}, {"-1,000,000,000,000.00", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.tecleado);
        const QString tecleado = QString::fromLatin1(k.tecleado);
        nuevo();
        cuentaCompleta();

        // The voucher's amount, typed over the 50 of the first row.
        boxes.clear();
        w->GridCheques->setFocus(Qt::TabFocusReason);
        w->GridCheques->setCurrentCell(0, 4);
        tecleaAlPaso(tecleado, 0);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);
        QApplication::processEvents();
        const QTableWidgetItem* it = w->GridCheques->item(0, 4);
        ASSERT_TRUE(it);
        EXPECT_EQ(it->text(), tecleado);
        if (k.rechazado) {
            EXPECT_EQ(boxes.texts(), QStringList{gasto});
            EXPECT_EQ(foco(), w->GridCheques);
            EXPECT_EQ(std::make_pair(w->GridCheques->currentRow(), w->GridCheques->currentColumn()),
                      std::make_pair(0, 4));
            EXPECT_EQ(it->background().color(), marcado);
            EXPECT_EQ(it->toolTip(), gasto);
            boxes.clear();
            w->CmdGuardar->click();
            EXPECT_EQ(boxes.texts(), QStringList{gasto}) << "the save says the same";
            celda(1, 4, "50");
        } else {
            EXPECT_EQ(boxes.texts(), QStringList());
            EXPECT_EQ(it->data(Qt::BackgroundRole), QVariant());
        }

        // The fund, typed into its box and left with Tab.
        boxes.clear();
        w->SumDispo->setFocus(Qt::TabFocusReason);
        w->SumDispo->selectAll();
        tecleaAlPaso(tecleado, 0);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab);
        QApplication::processEvents();
        if (k.rechazado) {
            EXPECT_EQ(boxes.texts(), QStringList{fondo});
            EXPECT_EQ(foco(), w->SumDispo);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList());
            EXPECT_NE(foco(), w->SumDispo);
        }
    }
    EXPECT_EQ(cuantos("CCH_Generales"), 1) << "only the demo's count";
}

// A voucher description longer than its column shows whole, on more lines
// of a taller row; a short one keeps its row's height.
TEST_F(CajaChicaDb, ALongVoucherDescriptionShowsWholeOnMoreLines)
{
    nuevo();
    const QString larga = QStringLiteral(
        "Compra de materiales de limpieza y papeleria para las oficinas de catastro y tesoreria municipal");
    celda(1, 3, larga);
    celda(2, 3, QStringLiteral("Transporte"));
    QTableWidget* g = w->GridCheques;
    const int normal = g->verticalHeader()->defaultSectionSize();
    EXPECT_EQ(g->rowHeight(1), normal);
    ASSERT_GT(g->rowHeight(0), normal);
    EXPECT_TRUE(g->wordWrap());
    const QFontMetrics fm(g->font());
    const QRect lines = fm.boundingRect(QRect(0, 0, g->columnWidth(3) - 6, 1 << 20), Qt::TextWordWrap, larga);
    EXPECT_LE(lines.height(), g->rowHeight(0));
    EXPECT_EQ(celdaTexto(1, 3), larga);
}

// Another workstation closes the month while the window stays open: the
// date of the new month is taken after one notice that the month changed,
// the main window's status bar follows and the focus goes on; a date of the
// month closed is refused without a second notice. Closed once more before
// "&Guardar", the count of the month now in process is saved after the
// notice.
TEST_F(CajaChicaDb, ADateOfTheMonthAnotherWorkstationMovedToPassesAfterOneNotice)
{
    frmMDI mdi;   // its status bar, as the main window's load writes it
    ModConta::MuestraMesEnProceso();
    ASSERT_EQ(mdi.panelText(1), "Mes en Proceso: Marzo del 2026");
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(DataSource::fromText(accountingUrl()));
    ASSERT_EQ(Cierres::CierreMensual(otra, QDate(2026, 3, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);

    struct Case {
        const char* tecleado;
        QStringList mensajes;
        QWidget* foco;
    };
    const Case cases[] = {
        {"10/04/2026", {"El mes en proceso cambió en otra estación: ahora Abril del 2026."}, w->TxtResponsable},
        {"31/03/2026", {"La Fecha no puede ser menor que el periodo en proceso"}, w->txtFecha},
        {"30/04/2026", {}, w->TxtResponsable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tecleado);
        w->TxtHora->setFocus(Qt::TabFocusReason);
        w->txtFecha->setFocus(Qt::TabFocusReason);
        boxes.clear();
        w->txtFecha->setText(QString::fromLatin1(c.tecleado));
        w->TxtResponsable->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(boxes.texts(), c.mensajes);
        EXPECT_EQ(foco(), c.foco);
        EXPECT_EQ(mdi.panelText(1), "Mes en Proceso: Abril del 2026");
    }

    ASSERT_EQ(Cierres::CierreMensual(otra, QDate(2026, 4, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
    otra.Close();
    const int antes = cuantos("CCH_Generales");
    cuentaCompleta();
    w->txtFecha->setText("05/05/2026");
    boxes.clear();
    w->CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"El mes en proceso cambió en otra estación: ahora Mayo del 2026.",
                                          "Arqueo de Caja Guardado"}));
    EXPECT_EQ(cuantos("CCH_Generales"), antes + 1);
    EXPECT_EQ(mdi.panelText(1), "Mes en Proceso: Mayo del 2026");
}
