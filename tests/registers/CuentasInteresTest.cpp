// The interest object codes: loading, saving typed codes with duplicates
// reduced to the lowest key, and deleting a row by double-click.
#include "RegistrosFixture.h"
#include "platform/forms/Tecleo.h"

#include "registers/FrmInteres.h"
#include "platform/forms/Forms.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

class CuentasInteresDb : public VentanaRegistroFixture<FrmInteres> {
protected:
    qint64 codigo(const char* c)
    {
        return con()
            .scalar("INSERT INTO CTrl_FinInt (CtaEgreso) VALUES (?) RETURNING IdInt", {QString::fromUtf8(c)})
            .toLongLong();
    }
    // The stored codes as "id=code", by key.
    QStringList guardados()
    {
        QStringList out;
        for (Recordset rs = con().Execute("SELECT IdInt, CtaEgreso FROM CTrl_FinInt ORDER BY IdInt"); !rs.isEOF();
             rs.MoveNext())
            out << rs.text("IdInt") + '=' + rs.text("CtaEgreso");
        return out;
    }
    // The grid's rows as "id=code" up to the first empty row.
    QStringList enGrid() const
    {
        QStringList out;
        for (const QString& f : filas(w->GridCuentas))
            out << QString(f).replace('|', '=');
        return out;
    }
};

TEST_F(CuentasInteresDb, OpensWithTheStoredCodesAndSavesTypedOnesOnce)
{
    abre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(".::: Cuentas de interés para los financiamientos :::."));
    EXPECT_EQ(w->size(), QSize(twipsToPixels(5130), twipsToPixels(5250)));
    EXPECT_TRUE(w->property("closeBox").toBool());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Cuentas de interés Control de Financiamiento"));
    EXPECT_EQ(w->Frame1->title(),
              QStringLiteral(":::Ingrese el código de objeto del gasto :::::::::::::::::::::::::::::::::::::::::"));
    EXPECT_EQ(w->GridCuentas->horizontalHeaderItem(0)->text(), QStringLiteral("Id"));
    EXPECT_EQ(w->GridCuentas->horizontalHeaderItem(1)->text(), QStringLiteral("Objeto"));
    EXPECT_EQ(w->GridCuentas->columnWidth(1), twipsToPixels(2600));
    // An empty table: the heading and 14 empty rows.
    EXPECT_EQ(w->GridCuentas->rowCount(), FrmInteres::kFilasVacias);
    EXPECT_TRUE(enGrid().isEmpty());

    escribe(w->GridCuentas, 0, 1, "741");
    escribe(w->GridCuentas, 1, 1, " 751 ");
    escribe(w->GridCuentas, 3, 1, "O'_%");
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    const QStringList tres = guardados();
    ASSERT_EQ(tres.size(), 3);
    EXPECT_TRUE(tres[1].endsWith("=751"));   // stored without blanks around
    EXPECT_TRUE(tres[2].endsWith("=O'_%"));  // stored verbatim
    // The grid is rebuilt from the table, keys shown, 14 empty rows after.
    EXPECT_EQ(enGrid(), tres);
    EXPECT_EQ(w->GridCuentas->rowCount(), 3 + FrmInteres::kFilasVacias);
    EXPECT_FALSE(w->GridCuentas->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(w->GridCuentas->item(0, 1)->flags() & Qt::ItemIsEditable);

    // A stored code typed again into a new row stays once, with its key.
    escribe(w->GridCuentas, 4, 1, "741");
    w->CmdGuardar->click();
    EXPECT_EQ(guardados(), tres);
    EXPECT_EQ(enGrid(), tres);
}

TEST_F(CuentasInteresDb, SavingRewritesChangedCodesKeepsErasedOnesAndBothOfASwap)
{
    const qint64 a = codigo("741");
    const qint64 b = codigo("761");
    const qint64 c = codigo("771");
    const qint64 gemelo = codigo("771");   // written by other means
    abre();
    ASSERT_EQ(enGrid().size(), 4);
    // The codes of the first two rows exchanged, the third erased.
    escribe(w->GridCuentas, 0, 1, "761");
    escribe(w->GridCuentas, 1, 1, "741");
    escribe(w->GridCuentas, 2, 1, "");
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(guardados(), (QStringList{QString::number(a) + "=761", QString::number(b) + "=741",
                                        QString::number(c) + "=771"}));
    Q_UNUSED(gemelo);
    EXPECT_EQ(enGrid(), guardados());

    // A stored row changed to another stored code: the lower key stays.
    escribe(w->GridCuentas, 2, 1, "741");
    w->CmdGuardar->click();
    EXPECT_EQ(guardados(), (QStringList{QString::number(a) + "=761", QString::number(b) + "=741"}));
}

// A code changed here on a row another workstation deleted meanwhile is
// refused, naming the code: it is never stored again, and the typing stays.
TEST_F(CuentasInteresDb, ACodeChangedOnARowDeletedMeanwhileIsRefusedAndNotStoredAgain)
{
    const qint64 a = codigo("741");
    abre();
    // Another workstation deletes the row while this one changes its code.
    con().ExecuteAction("DELETE FROM CTrl_FinInt WHERE IdInt = ?", {a});
    escribe(w->GridCuentas, 0, 1, "742");
    w->CmdGuardar->click();
    EXPECT_EQ(boxes.texts(),
              QStringList{"La cuenta de interés 741 ya no existe; fue eliminada en otra estación de trabajo."});
    EXPECT_TRUE(guardados().isEmpty());
    EXPECT_EQ(enGrid(), QStringList{QString::number(a) + "=742"});
}

TEST_F(CuentasInteresDb, AFailedSaveWritesNothingAndKeepsTheTyping)
{
    const qint64 a = codigo("741");
    abre();
    escribe(w->GridCuentas, 0, 1, "742");
    escribe(w->GridCuentas, 1, 1, "751");
    escribe(w->GridCuentas, 2, 1, "ERR");
    rechazaValor("CTrl_FinInt", "CtaEgreso", "ERR");
    w->CmdGuardar->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains("Valor rechazado por el servidor")) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(guardados(), QStringList{QString::number(a) + "=741"});
    EXPECT_EQ(enGrid(), (QStringList{QString::number(a) + "=742", "=751", "=ERR"}));

    // A code wider than the column is refused before anything is written.
    quitaRechazo("CTrl_FinInt");
    boxes.clear();
    escribe(w->GridCuentas, 2, 1, QString(21, 'X'));
    w->CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Valor no válido en \"Objeto\", fila 3: " + QString(21, 'X')});
    EXPECT_EQ(w->GridCuentas->currentRow(), 2);
    EXPECT_EQ(guardados(), QStringList{QString::number(a) + "=741"});

    // Corrected, the same rows are saved once.
    boxes.clear();
    escribe(w->GridCuentas, 2, 1, "781");
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(con().scalar("SELECT count(*) FROM CTrl_FinInt").toInt(), 3);
    EXPECT_EQ(con().scalar("SELECT CtaEgreso FROM CTrl_FinInt WHERE IdInt = ?", {a}).toString(), QStringLiteral("742"));
}

TEST_F(CuentasInteresDb, DoubleClickDeletesAStoredCodeAfterTheQuestionAndAnUnsavedRowAtOnce)
{
    const qint64 a = codigo("741");
    const qint64 b = codigo("761");
    abre();
    const int filasAntes = w->GridCuentas->rowCount();
    boxes.answer(MsgResult::No);
    dobleClic(w->GridCuentas, 0, 1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Desea Eliminar la Cuenta de interes?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Atencion"));
    EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::None);
    EXPECT_EQ(w->GridCuentas->rowCount(), filasAntes);
    EXPECT_EQ(guardados().size(), 2);

    boxes.clear();
    boxes.answer(MsgResult::Yes);
    dobleClic(w->GridCuentas, 0, 1);
    EXPECT_EQ(guardados(), QStringList{QString::number(b) + "=761"});
    EXPECT_EQ(enGrid(), QStringList{QString::number(b) + "=761"});
    EXPECT_EQ(w->GridCuentas->rowCount(), filasAntes - 1);
    Q_UNUSED(a);

    // A typed row not yet saved goes without a question and without a write.
    boxes.clear();
    escribe(w->GridCuentas, 1, 1, "999");
    dobleClic(w->GridCuentas, 1, 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(enGrid(), QStringList{QString::number(b) + "=761"});
    EXPECT_EQ(guardados(), QStringList{QString::number(b) + "=761"});

    // Empty rows go one by one until the heading and one row are left;
    // then double-clicks do nothing.
    while (w->GridCuentas->rowCount() > 1)
        dobleClic(w->GridCuentas, w->GridCuentas->rowCount() - 1, 1);
    boxes.answer(MsgResult::Yes);
    dobleClic(w->GridCuentas, 0, 1);
    EXPECT_EQ(w->GridCuentas->rowCount(), 1);
    EXPECT_EQ(guardados(), QStringList{QString::number(b) + "=761"});
    EXPECT_EQ(boxes.shown().size(), 0);
}

// A click on the current cell and the code typed at once, at a person's
// pace: every key reaches the cell and the code is stored whole.
TEST_F(CuentasInteresDb, KeysTypedRightAfterAClickOnTheCurrentCellAreAllKept)
{
    abre();
    const struct { int ms; int fila; const char* codigo; } casos[] = {{60, 0, "741"}, {120, 1, "751"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.ms);
        clicEnCelda(w->GridCuentas, k.fila, 1);
        clicYTeclea(w->GridCuentas, k.fila, 1, QString::fromLatin1(k.codigo), k.ms);
        enter();
        EXPECT_EQ(cellText(w->GridCuentas, k.fila, 1), QString::fromLatin1(k.codigo));
    }
    w->CmdGuardar->click();
    QStringList codigos;
    for (const QString& g : guardados())
        codigos << g.section('=', 1);
    EXPECT_EQ(codigos, (QStringList{"741", "751"}));
}
