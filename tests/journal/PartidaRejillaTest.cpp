// The lines grid driven from the keyboard: the cell editor, the Tab walk,
// the line checks, Ctrl+B, the hand-back of a picked account, and the lines
// of a loaded entry.
#include "PartidaFixture.h"

#include "catalog/frmListaCat.h"
#include "platform/forms/WindowRegistry.h"

#include <QScrollBar>

namespace {
const QString kHintCuenta = QStringLiteral("Ingrese el código de la cuenta contable. CTR-B borra una linea.");
const QString kHintValor = QStringLiteral("Ingrese el valor de la transacción. CTR-B borra una linea.");
} // namespace

class PartidaRejillaDb : public PartidaFixture {
protected:
    void SetUp() override
    {
        PartidaFixture::SetUp();
        QObject::connect(w, &frmPartida::pitido, w, [this] { ++pitidos; });
    }

    void teclea(const QString& texto)
    {
        for (QChar c : texto)
            tecla(c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier, QString(c));
    }
    void tab() { tecla(Qt::Key_Tab); }
    // Where the editor stands: its row and column, and that it has the focus.
    std::pair<int, int> editor() const
    {
        EXPECT_TRUE(w->txtFlex->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w->txtFlex);
        return {w->Flex->currentRow(), w->Flex->currentColumn()};
    }
    void entraRejilla()
    {
        w->cmdNuevo->click();
        w->txtFecha->setText("16/03/2026");
        tipo("PD");
        w->txtNumDoc->setText("PD-050");
        w->Flex->setFocus(Qt::TabFocusReason);
    }

    int pitidos = 0;
};

TEST_F(PartidaRejillaDb, TabWalksALineAndChecksItAtItsEnd)
{
    entraRejilla();
    ASSERT_EQ(QApplication::focusWidget(), w->txtFlex) << "the editor takes the grid's focus";
    EXPECT_EQ(editor(), std::make_pair(0, 0));
    EXPECT_EQ(w->StatusBar->currentMessage(), kHintCuenta);

    // Account, then a positive debit with no credit: the credit is skipped
    // and the line ends on a new one.
    teclea("51200101");
    tab();
    EXPECT_EQ(celda(0, 1), "ENERGIA ELECTRICA");
    EXPECT_EQ(editor(), std::make_pair(0, 2));
    EXPECT_EQ(w->StatusBar->currentMessage(), kHintValor);
    teclea("1500.5");
    tab();
    EXPECT_EQ(editor(), std::make_pair(1, 0));
    EXPECT_EQ(w->Flex->rowCount(), 2);
    EXPECT_EQ(celda(0, 2), "1,500.50");
    EXPECT_EQ(w->lblTotal1->text(), "1,500.50");

    // A negative debit ends its line as a positive one does, and passes
    // beside a positive credit put into the credit cell by a click.
    teclea("11100101");
    tab();
    teclea("-200");
    tab();
    EXPECT_EQ(editor(), std::make_pair(2, 0));
    EXPECT_EQ(w->Flex->rowCount(), 3);
    w->Flex->setFocus(Qt::MouseFocusReason);
    w->Flex->setCurrentCell(1, 3);
    w->FlexGotFocus();
    EXPECT_EQ(editor(), std::make_pair(1, 3));
    teclea("12");
    teclea("a");
    EXPECT_EQ(w->txtFlex->text(), "12a") << "a letter after digits stays, nothing typed is dropped";
    EXPECT_EQ(w->StatusBar->currentMessage(),
              "El valor de la transacción no es válido: use el punto para los decimales y la coma sólo para "
              "separar los miles (1,234.56).");
    w->txtFlex->clear();
    EXPECT_EQ(w->StatusBar->currentMessage(), kHintValor) << "a readable text brings the hint back";
    teclea("1700");
    tab();
    EXPECT_EQ(editor(), std::make_pair(2, 0));
    EXPECT_EQ(celda(1, 2), "-200.00");
    EXPECT_EQ(w->lblTotal1->text(), "1,300.50");
    EXPECT_EQ(w->lblTotal2->text(), "1,700.00");

    // Debit and credit together (the debit put back by a click): the line
    // does not pass and the editor goes back to its account.
    teclea("11100201");
    tab();
    EXPECT_EQ(editor(), std::make_pair(2, 2));
    tab();
    teclea("5");
    w->Flex->setFocus(Qt::MouseFocusReason);
    w->Flex->setCurrentCell(2, 2);
    w->FlexGotFocus();
    teclea("5");
    tab();
    EXPECT_EQ(editor(), std::make_pair(2, 3));
    tab();
    EXPECT_EQ(editor(), std::make_pair(2, 0));
    EXPECT_EQ(w->Flex->rowCount(), 3);
    EXPECT_EQ(w->StatusBar->currentMessage(),
              "Una transacción no puede tener valores en Débitos y Créditos simultaneamente.");

    // An account missing from the chart: a beep, the status, the cell
    // emptied; the editor stays on the account cell, no other message.
    boxes.clear();
    w->txtFlex->setText("99999999");
    tab();
    EXPECT_EQ(pitidos, 1);
    EXPECT_TRUE(estado.contains("Cuenta no encontrada"));
    EXPECT_EQ(w->StatusBar->currentMessage(), "Cuenta no encontrada");
    EXPECT_EQ(celda(2, 0), "");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(editor(), std::make_pair(2, 0));

    // An account that takes no entries: its message, the code stays, and so
    // does the editor.
    boxes.clear();
    w->txtFlex->setText("111001");
    tab();
    EXPECT_EQ(boxes.texts(), QStringList{"No puede operar sobre esta cuenta. Debe ser una cuenta operable."});
    EXPECT_EQ(editor(), std::make_pair(2, 0));
    EXPECT_EQ(celda(2, 0), "111001");
    EXPECT_EQ(pitidos, 1);

    // Leaving by mouse stores the text and checks the account, without moving on.
    w->txtFlex->setText("11100201");
    w->txtNumDoc->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(celda(2, 0), "11100201");
    EXPECT_EQ(celda(2, 1), "BANCO UNO CUENTA DE CHEQUES");
    EXPECT_EQ(w->Flex->rowCount(), 3);
}

// Lines typed past what the grid shows bring its vertical scroll bar: the
// grid keeps the bar's room, and the credits beside it show whole.
TEST_F(PartidaRejillaDb, TypedLinesPastWhatTheGridShowsLeaveTheCreditsWholeBesideTheScrollBar)
{
    entraRejilla();
    const int ancho = w->Flex->width();
    // A debit, then a credit, line after line.
    for (int i = 0; i < 12; ++i) {
        teclea(i % 2 ? "11100202" : "11100101");
        tab();
        if (i % 2)
            tab();
        teclea("999999999999.99");
        tab();
    }
    QApplication::processEvents();
    ASSERT_EQ(w->Flex->rowCount(), 13);
    EXPECT_EQ(celda(11, 3), "999,999,999,999.99");
    ASSERT_TRUE(w->Flex->verticalScrollBar()->isVisible());
    EXPECT_GT(w->Flex->width(), ancho);
    const int finCreditos = w->Flex->columnViewportPosition(3) + w->Flex->columnWidth(3);
    EXPECT_LE(finCreditos, w->Flex->viewport()->width());

    // A new entry gives the room back.
    w->cmdCancelar->click();
    w->cmdNuevo->click();
    QApplication::processEvents();
    EXPECT_EQ(w->Flex->width(), ancho);
}

TEST_F(PartidaRejillaDb, CtrlBDeletesTheCurrentLineButNeverTheLastOne)
{
    entraRejilla();
    ponLinea(0, {"51200101", "100.00", ""});
    ponLinea(1, {"51100101", "50.00", ""});
    ponLinea(2, {"11100101", "", "150.00"});
    w->CalculaTotales();
    w->Flex->setCurrentCell(0, 2);
    w->FlexGotFocus();
    ASSERT_EQ(editor(), std::make_pair(0, 2));
    tecla(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(w->Flex->rowCount(), 2);
    EXPECT_EQ(celda(0, 0), "51100101");
    EXPECT_EQ(editor(), std::make_pair(0, 2)) << "the new first line, same column";
    EXPECT_EQ(w->txtFlex->text(), "50.00");
    EXPECT_EQ(w->lblTotal1->text(), "50.00");
    EXPECT_EQ(w->lblTotal2->text(), "150.00");
    tecla(Qt::Key_B, Qt::ControlModifier);
    boxes.clear();
    tecla(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(boxes.texts(), QStringList{"No puede dejar una partida sin transacciones. Mejor borre la partida."});
    EXPECT_EQ(w->Flex->rowCount(), 1);
}

TEST_F(PartidaRejillaDb, APickedAccountReachesTheEditorWhenTheWindowComesBack)
{
    entraRejilla();
    tecla(Qt::Key_F5);
    auto* lista = WindowRegistry::instance().find<frmListaCat>("frmListaCat");
    ASSERT_TRUE(lista);
    for (int r = 0; r < lista->FlexCont->rowCount(); ++r)
        if (lista->FlexCont->item(r, 1)->text() == "11100202")
            lista->FlexCont->setCurrentCell(r, 1);
    lista->FlexCont_DblClick();
    EXPECT_EQ(RetornoSeleccion.sCtaRetorno, "11100202");
    QApplication::setActiveWindow(w);
    w->Form_Activate();
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
    // The code is in its cell and checked at once; the editor is on the debit.
    EXPECT_EQ(celda(0, 0), "11100202");
    EXPECT_EQ(celda(0, 1), "BANCO UNO CUENTA DE AHORRO");
    EXPECT_EQ(editor(), std::make_pair(0, 2));
}

TEST_F(PartidaRejillaDb, LoadedLinesNameAccountsByTheirYearAndWidenTheGrid)
{
    // An entry of 2012 names its accounts as the old chart did; one of 2013
    // by the chart; one of nine lines brings the scroll bar's room; one
    // with a line on an account since gone shows its code.
    con().ExecuteAction("insert into Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) values (?, ?, 2013, 2)",
                        {"11100101", "CAJA (catalogo anterior)"});
    const struct { int key; QDate date; int lines; const char* account; } entries[] = {
        {20, QDate(2012, 6, 30), 1, "11100101"}, {21, QDate(2013, 1, 2), 1, "11100101"},
        {22, QDate(2026, 3, 2), 9, "11100101"}, {23, QDate(2026, 3, 3), 1, "19999999"},
    };
    for (const auto& e : entries) {
        con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, PosteadaDesde) values (?, 'PD', ?, ?, 'x', 'CG')",
                            {e.key, QString::number(e.key), e.date});
        for (int i = 0; i < e.lines; ++i)
            con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, ?, ?, 0)",
                                {e.key, e.account, QVariant::fromValue(m("1234.5"))});
    }
    const int ancho = w->Flex->width();
    w->CargaDatos2(20);
    EXPECT_EQ(celda(0, 1), "CAJA (catalogo anterior)");
    EXPECT_EQ(celda(0, 2), "1,234.50");
    w->CargaDatos2(21);
    EXPECT_EQ(celda(0, 1), "CAJA GENERAL");
    EXPECT_EQ(w->Flex->width(), ancho);
    w->CargaDatos2(22);
    EXPECT_EQ(w->Flex->rowCount(), 9);
    EXPECT_EQ(w->Flex->width(), ancho + twipsToPixels(250));
    EXPECT_EQ(w->lblTotal1->text(), "11,110.50");
    w->CargaDatos2(23);
    EXPECT_EQ(w->Flex->rowCount(), 1);
    EXPECT_EQ(celda(0, 0), "19999999");
    EXPECT_EQ(celda(0, 1), "");
    EXPECT_EQ(w->Flex->width(), ancho);
}
