// The window where the month's cheques without a valid bank account get one
// typed: what it lists, and what "Guardar" writes and never writes.
#include "TransferenciaFixture.h"

#include "transfers/ChequesPresupuesto.h"
#include "platform/forms/Forms.h"
#include "transfers/FrmCtaBanco.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace transferencia;

namespace {
// A movement of the case: its header and, when `codigo` is given, one line.
struct Mov {
    // The movement header key; the cleanup deletes everything above 800, so the demo movements
    // stay.
    int seq;
    QDate fecha;
    const char* cheque;   // nullptr: NULL
    const char* orden;    // nullptr: NULL
    const char* banco;    // nullptr: NULL
    const char* tipo;
    // Nonzero marks the header as already sent to accounting.
    int enviado;
    const char* codigo;   // nullptr: no line
    const char* monto;    // nullptr: NULL amount
};

// Null variant for nullptr so the column is written as NULL rather than as an empty text.
QVariant textoONulo(const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); }

// The trailing empty grid row: five blank cells joined by "|".
const char* const kVacia = "||||";
// The heading row that opens the list of expense lines whose accounting account is wrong, with its
// cells as shown.
const char* const kEncabezado = "Cuenta |Presupuesto|no tiene |Cuenta |contable ";
} // namespace

class CtaBancoDb : public TransferenciaBase {
protected:
    void SetUp() override
    {
        TransferenciaBase::SetUp();
        // Expense codes mapped to an account missing from the chart, to an
        // empty one, and to none.
        con().ExecuteAction("insert into CatalogoEgreso (CtaEgreso, CtaContable) values ('010101000100888', '59999999')");
        con().ExecuteAction("insert into CatalogoEgreso (CtaEgreso, CtaContable) values ('010101000100777', '')");
        con().ExecuteAction("insert into CatalogoEgreso (CtaEgreso, CtaContable) values ('010101000100666', NULL)");
    }

    // Writes the header always, and the one line only when a code is given; a nullptr amount gives
    // a line with a NULL amount.
    void agrega(const Mov& x)
    {
        movimiento(x.seq, x.fecha, textoONulo(x.cheque), textoONulo(x.orden), QStringLiteral("Prueba"),
                   textoONulo(x.banco), QString::fromLatin1(x.tipo), x.enviado);
        if (x.codigo)
            linea(x.seq, QString::fromLatin1(x.codigo), x.monto ? m(x.monto) : QVariant());
    }
    // Shows the window through the registry; while it is open, the same window comes back and its
    // grid is not reread.
    FrmCtaBanco* ventana() { return abre<FrmCtaBanco>("FrmCtaBanco"); }
    // Reads columns 0–4 of every grid row, the heading and the empty row included.
    static QStringList filas(const FrmCtaBanco* w)
    {
        QStringList out;
        for (int r = 0; r < w->GridBanco->rowCount(); ++r)
            out << fila(w->GridBanco, r, 0, 4);
        return out;
    }
    // True only for rows that stand for a listed cheque, so a loop over it stops at the first
    // empty or heading row.
    static bool chequeDe(const FrmCtaBanco* w, int r) { return w->chequeDeFila(r) != nullptr; }
    // Types into the account column, as the cell editor leaves it.
    static void escribe(FrmCtaBanco* w, int r, const QString& cuenta) { w->GridBanco->item(r, 4)->setText(cuenta); }
};

TEST_F(CtaBancoDb, TheWindowAsDesignedWithOnlyTheAccountColumnTyped)
{
    // Made large enough for the window to fit, so that its position and size are not changed by
    // the area.
    mdi->resize(1600, 1200);
    mdi->show();
    movimiento(801, marzo(5), "1001", "OP-1", "Prueba", "");
    linea(801, kEnergia, m("100.00"));
    FrmCtaBanco* w = ventana();
    ASSERT_TRUE(w);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), ".::: Ingrese las cuentas de Banco :::.");
    EXPECT_EQ(w->Label1->text(), ".:::  Ejecuciones sin cuenta de banco ::.");
    EXPECT_EQ(w->Label1->font().family(), "Arial");
    EXPECT_EQ(w->Label1->font().pointSize(), 18);
    EXPECT_EQ(w->Label1->palette().color(QPalette::Window), QColor(0x51, 0x51, 0x51));
    EXPECT_EQ(w->Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(w->CmdGuardar->text(), "&Guardar");
    EXPECT_EQ(w->CmdSalir->text(), "&Salir");
    // The designed size, converted from twips.
    EXPECT_EQ(w->size(), QSize(twipsToPixels(6585), twipsToPixels(6825)));
    const QStringList titulos{"# Orden", "Fecha", "# Cheque", "Total", "Cta Banco/Caja"};
    const int anchos[] = {1200, 1200, 1200, 1220, 1470};
    ASSERT_EQ(w->GridBanco->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(w->GridBanco->horizontalHeaderItem(c)->text(), titulos[c]);
        EXPECT_EQ(w->GridBanco->columnWidth(c), twipsToPixels(anchos[c]));
    }

    // The ordinary close box, and the place the main window gives it rather
    // than the centre.
    auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(marco);
    EXPECT_TRUE(marco->windowFlags() & Qt::WindowCloseButtonHint);
    // This window is placed at the top-left corner, while frmTrPresEg, shown next, is centred.
    EXPECT_EQ(marco->pos(), QPoint(0, 0));
    QWidget* centrada = WindowRegistry::instance().show("frmTrPresEg");
    ASSERT_TRUE(centrada);
    EXPECT_GT(centrada->parentWidget()->x(), 0) << "other windows are centred";
    centrada->parentWidget()->close();

    // Only column 4 takes typing, on every row, and no more than the bank
    // account column holds.
    for (int r = 0; r < w->GridBanco->rowCount(); ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(bool(w->GridBanco->item(r, c)->flags() & Qt::ItemIsEditable), c == 4) << r << "," << c;
    w->GridBanco->setCurrentCell(0, 4);
    w->GridBanco->edit(w->GridBanco->currentIndex());
    auto* editor = w->GridBanco->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // The editor limits typing to 20 characters.
    EXPECT_EQ(editor->maxLength(), 20);

    // Shown again while open it only comes to the front, its lists as read.
    movimiento(802, marzo(6), "1002", "OP-2", "Prueba", "");
    linea(802, kEnergia, m("5.00"));
    // The second movement is recorded while the window is open, yet it still shows two rows:
    // cheque 1001 and the empty row.
    EXPECT_EQ(ventana(), w);
    EXPECT_EQ(w->GridBanco->rowCount(), 2);
}

TEST_F(CtaBancoDb, WhatIsListedAndHow)
{
    struct Caso {
        const char* caso;
        std::vector<Mov> movs;
        QStringList filas;
    };
    const QDate febrero(2026, 2, 20);
    const Caso casos[] = {
        {"nothing to complete: the title row and one empty row", {}, {kVacia}},
        {"an empty bank account hides the NULL ones and is shown once though two lists find it",
         {{801, marzo(5), "1001", "OP-1", "", "CK", 0, kEnergia, "100.00"},
          {802, marzo(6), "1002", "OP-2", nullptr, "CK", 0, kEnergia, "50.00"}},
         {"OP-1|05/03/2026|1001|100|", kVacia}},
        {"blanks count as empty",
         {{801, marzo(5), "1001", "OP-1", "   ", "CK", 0, kEnergia, "100.00"},
          {802, marzo(6), "1002", "OP-2", nullptr, "CK", 0, kEnergia, "50.00"}},
         {"OP-1|05/03/2026|1001|100|", kVacia}},
        {"NULL bank accounts once no cheque has an empty one",
         {{802, marzo(6), "1002", "OP-2", nullptr, "CK", 0, kEnergia, "50.00"}},
         {"OP-2|06/03/2026|1002|50|", kVacia}},
        {"an account missing from the chart is always listed, after the empty ones",
         {{803, marzo(2), "1003", "OP-3", "99999999", "CK", 0, kEnergia, "70.50"},
          {801, marzo(5), "1001", "OP-1", "", "CK", 0, kEnergia, "100.00"},
          {802, marzo(6), "1002", "OP-2", nullptr, "CK", 0, kEnergia, "50.00"}},
         {"OP-1|05/03/2026|1001|100|", "OP-3|02/03/2026|1003|70.5|", kVacia}},
        {"the total of a cheque's movements and lines as plain text, 0 without amounts",
         {{804, marzo(7), "1004", "OP-4", "", "CK", 0, kEnergia, "10.25"},
          {805, marzo(7), "1004", "OP-4", "", "CK", 0, kSueldos, nullptr},
          {806, marzo(9), "1006", "", "", "CK", 0, kEnergia, nullptr}},
         {"OP-4|07/03/2026|1004|10.25|", "|09/03/2026|1006|0|", kVacia}},
        {"other months, types, sent movements, headers without lines and good accounts are not listed",
         {{807, febrero, "1007", "OP-7", "", "CK", 0, kEnergia, "1.00"},
          {808, marzo(7), "1008", "OP-8", "", "TR", 0, kEnergia, "1.00"},
          {809, marzo(7), "1009", "OP-9", "", "CK", 1, kEnergia, "1.00"},
          {810, marzo(7), "1010", "OP-10", "", "CK", 0, nullptr, nullptr},
          {811, marzo(7), "1011", "OP-11", "11100201  ", "CK", 0, kEnergia, "1.00"}},
         {kVacia}},
        {"lines mapped to an account missing from the chart, each cheque, amount and code once",
         {{812, marzo(20), "1012", "OP-12", "11100201", "CK", 0, "010101000100888", "50.00"},
          {813, marzo(20), "1012", "OP-12", "11100201", "CK", 0, "010101000100888", "50.00"},
          {814, marzo(21), "1014", "OP-14", "11100201", "CK", 0, "010101000100777", "8.00"},
          {815, marzo(21), "1015", "OP-15", "11100201", "CK", 0, "010101000100666", "9.00"},
          {816, marzo(21), "1016", "OP-16", "11100201", "CK", 0, "010101000100555", "9.00"},
          {817, marzo(22), "1017", "OP-17", "", "CK", 0, "010101000100888", "3.00"}},
         {"OP-17|22/03/2026|1017|3|", kVacia, kEncabezado,
          "OP-12|20/03/2026|1012|Verifique cuenta Egreso |010101000100888",
          "OP-14|21/03/2026|1014|Verifique cuenta Egreso |010101000100777",
          "OP-17|22/03/2026|1017|Verifique cuenta Egreso |010101000100888"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caso);
        for (const Mov& x : k.movs)
            agrega(x);
        // Boxes from the previous case are cleared so each case checks only its own.
        boxes.clear();
        FrmCtaBanco* w = ventana();
        ASSERT_TRUE(w);
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(filas(w), k.filas);
        // Salir without typing asks nothing and closes the window.
        w->CmdSalir->click();
        eventos();
        EXPECT_FALSE(abierta<FrmCtaBanco>("FrmCtaBanco"));
        // Lines go before headers, so no line is left pointing at a missing header.
        con().ExecuteAction("delete from MovPresEgDet where SeqMovPresEg > 800");
        con().ExecuteAction("delete from MovPresEgEnc where SeqMovPresEg > 800");
    }
}

TEST_F(CtaBancoDb, GuardarWritesEachListedChequesOwnMovementsAndNothingElse)
{
    // The listed cheque 1001 of 5 March, and movements that share its number.
    agrega({801, marzo(5), "1001", "OP-1", "", "CK", 0, kEnergia, "100.00"});
    // Same number, date, type and unsent state as 801, so it belongs to the listed cheque and gets
    // the typed account even though its own account was NULL.
    agrega({802, marzo(5), "1001", "OP-1", nullptr, "CK", 0, kSueldos, "20.00"});   // the same cheque
    // Same number, but another month, another type, already sent, or another date with a good
    // account: none of these is touched.
    agrega({803, QDate(2026, 2, 20), "1001", "OP-1", "", "CK", 0, kEnergia, "1.00"});
    agrega({804, marzo(5), "1001", "OP-1", "TRX", "TR", 0, kEnergia, "1.00"});
    agrega({805, marzo(5), "1001", "OP-1", "", "CK", 1, kEnergia, "1.00"});
    agrega({806, marzo(6), "1001", "OP-1", "11100201", "CK", 0, kEnergia, "1.00"});
    // Without payment order, with apostrophes, left empty.
    agrega({807, marzo(7), "2002", nullptr, "99999999", "CK", 0, kEnergia, "7.00"});
    agrega({808, marzo(8), "12'3", "OP'8", "", "CK", 0, kEnergia, "8.00"});
    agrega({809, marzo(9), "3003", "OP-9", "99999999", "CK", 0, kEnergia, "9.00"});
    // A line mapped to an account missing from the chart, of a good cheque.
    agrega({810, marzo(10), "4004", "OP-10", "11100201", "CK", 0, "010101000100888", "10.00"});

    FrmCtaBanco* w = ventana();
    ASSERT_TRUE(w);
    // Empty accounts come first (1001, 12'3 by date), then the accounts missing from the chart
    // (2002, 3003), then the empty row, the heading and the expense line.
    ASSERT_EQ(filas(w), (QStringList{"OP-1|05/03/2026|1001|100|", "OP'8|08/03/2026|12'3|8|",
                                     "|07/03/2026|2002|7|", "OP-9|09/03/2026|3003|9|", kVacia, kEncabezado,
                                     "OP-10|10/03/2026|4004|Verifique cuenta Egreso |010101000100888"}));
    // Trailing blanks are trimmed before writing, and "11100202" is what is stored.
    escribe(w, 0, "11100202   ");
    // The apostrophe is written as typed.
    escribe(w, 1, "11'1");
    // 3003 (row 3) is left blank, so its account 99999999 is overwritten with an empty one.
    escribe(w, 2, "11100101");
    // Typing into the empty, heading and expense rows changes nothing.
    escribe(w, 4, "11100101");
    escribe(w, 5, "11100101");
    escribe(w, 6, "11100101");
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    eventos();
    // A save that succeeds closes the window.
    EXPECT_FALSE(abierta<FrmCtaBanco>("FrmCtaBanco"));

    const struct {
        int seq;
        QVariant banco;
    } esperado[] = {
        {801, "11100202"}, {802, "11100202"}, {803, ""},         {804, "TRX"},  {805, ""},
        {806, "11100201"}, {807, "11100101"}, {808, "11'1"},     {809, ""},     {810, "11100201"},
        {701, "11100201"},
    };
    for (const auto& e : esperado) {
        EXPECT_FALSE(banco(e.seq).isNull()) << e.seq;
        EXPECT_EQ(banco(e.seq).toString(), e.banco.toString()) << e.seq;
    }
    // Saving sets no SentToCont flag.
    EXPECT_EQ(marcado(801), 0) << "the window hands nothing over";

    // The unknown account and the empty one are listed again next time.
    w = ventana();
    ASSERT_TRUE(w);
    // 3003 now has an empty account and comes first; "11'1" is missing from the chart, so 12'3 is
    // listed again.
    EXPECT_EQ(filas(w), (QStringList{"OP-9|09/03/2026|3003|9|", "OP'8|08/03/2026|12'3|8|", kVacia, kEncabezado,
                                     "OP-10|10/03/2026|4004|Verifique cuenta Egreso |010101000100888"}));
}

TEST_F(CtaBancoDb, AFailureWritesNothingAndSalirOrTheCloseBoxWriteNothing)
{
    agrega({801, marzo(5), "1001", "OP-1", "", "CK", 0, kEnergia, "100.00"});
    agrega({802, marzo(6), "1002", "OP-2", "", "CK", 0, kEnergia, "50.00"});
    // From here on the server rejects "FALLA" as a CtaBanco value.
    rechazaValor("MovPresEgEnc", "CtaBanco", "FALLA");

    FrmCtaBanco* w = ventana();
    ASSERT_TRUE(w);
    escribe(w, 0, "11100202");
    escribe(w, 1, "FALLA");
    w->CmdGuardar->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("Valor rechazado por el servidor")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(abierta<FrmCtaBanco>("FrmCtaBanco"), w) << "the window stays with what was typed";
    // The save runs as one unit: the rejection of row 1 also leaves row 0's typing unwritten.
    EXPECT_EQ(banco(801).toString(), "");
    EXPECT_EQ(banco(802).toString(), "");

    // Both ask before the typing goes ("Sí" here).
    escribe(w, 1, "11100201");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    // Typing not yet saved makes Salir ask first; answering Yes closes without writing.
    w->CmdSalir->click();
    eventos();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(abierta<FrmCtaBanco>("FrmCtaBanco"));
    EXPECT_EQ(banco(801).toString(), "");

    w = ventana();
    ASSERT_TRUE(w);
    escribe(w, 0, "11100202");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    // The frame's close box asks the same question and likewise writes nothing.
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    eventos();
    EXPECT_FALSE(abierta<FrmCtaBanco>("FrmCtaBanco"));
    EXPECT_EQ(banco(801).toString(), "");
}

// A listed cheque whose movements another workstation changed after the
// window listed them: "Guardar" writes no account at all and names the
// cheque; the window stays with what was typed, and once opened again it
// lists the cheques as they now stand and saves.
TEST_F(CtaBancoDb, AChequeChangedElsewhereAfterItWasListedIsNotWrittenOver)
{
    // A second connection plays the other workstation, so its changes happen outside this window's
    // session.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(DataSource::fromText(accountingUrl()));
    struct Caso {
        const char* nombre;
        const char* ajena;   // the other workstation's change to cheque 1001
    };
    const Caso casos[] = {
        {"an account written into one of its movements",
         "update MovPresEgEnc set CtaBanco = '11100201' where SeqMovPresEg = 802"},
        {"its movements sent to accounting", "update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg in (801, 802)"},
        {"a movement added to it",
         "insert into MovPresEgEnc (SeqMovPresEg, FechaMovPresEg, ActaMovPresEg, TipoMovPresEg, DocRefMovPresEg, "
         "CtaBanco, SentToCont) values (803, '2026-03-05', '1001', 'CK', 'OP-1', '', 0)"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Cheque 1001 has two movements totalling 120, and 1002 has one.
        agrega({801, marzo(5), "1001", "OP-1", "", "CK", 0, kEnergia, "100.00"});
        agrega({802, marzo(5), "1001", "OP-1", "", "CK", 0, kSueldos, "20.00"});
        agrega({804, marzo(6), "1002", "OP-2", "", "CK", 0, kEnergia, "50.00"});
        FrmCtaBanco* w = ventana();
        ASSERT_TRUE(w);
        ASSERT_EQ(filas(w), (QStringList{"OP-1|05/03/2026|1001|120|", "OP-2|06/03/2026|1002|50|", kVacia}));
        escribe(w, 0, "11100202");
        escribe(w, 1, "11100101");
        // The other workstation changes cheque 1001 after the listing and before Guardar.
        otra.ExecuteAction(QString::fromLatin1(k.ajena));
        // Whatever the other workstation left on 802, which Guardar must not overwrite.
        const QVariant suyo = banco(802);

        boxes.clear();
        w->CmdGuardar->click();
        EXPECT_EQ(boxes.texts(), QStringList{"La cuenta de banco del cheque 1001 fue modificada en otra estación de "
                                             "trabajo después de cargarla; vuélvala a cargar."});
        EXPECT_EQ(abierta<FrmCtaBanco>("FrmCtaBanco"), w) << "the window stays with what was typed";
        EXPECT_EQ(w->GridBanco->item(0, 4)->text(), "11100202");
        EXPECT_EQ(banco(801).toString(), "");
        EXPECT_EQ(banco(802), suyo);
        // The refusal covers the whole save, so cheque 1002's typing is not written either.
        EXPECT_EQ(banco(804).toString(), "") << "nothing of another cheque either";

        // Opened again, it lists the cheques as they now stand and saves.
        boxes.answer(MsgResult::Yes);   // "Hay datos sin guardar en: …"
        w->CmdSalir->click();
        eventos();
        w = ventana();
        ASSERT_TRUE(w);
        // Fills every cheque row of the fresh listing; when 1001 was sent elsewhere, only 1002
        // remains.
        for (int r = 0; chequeDe(w, r); ++r)
            escribe(w, r, "11100101");
        boxes.clear();
        w->CmdGuardar->click();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
        eventos();
        EXPECT_FALSE(abierta<FrmCtaBanco>("FrmCtaBanco"));
        // After reopening, the save goes through and 1002 gets its account.
        EXPECT_EQ(banco(804).toString(), "11100101");

        // Cleanup through the other connection, lines before headers.
        otra.ExecuteAction("delete from MovPresEgDet where SeqMovPresEg > 800");
        otra.ExecuteAction("delete from MovPresEgEnc where SeqMovPresEg > 800");
    }
}

TEST_F(CtaBancoDb, TheAutomaticTransferSendsTheUserHereAndRunsOnceCompleted)
{
    agrega({801, marzo(5), "1001", "OP-1", nullptr, "CK", 0, kEnergia, "100.00"});
    // Loading the main window with a cheque lacking its bank account opens this window and writes
    // no entries.
    mdi->Form_Load();
    FrmCtaBanco* w = abierta<FrmCtaBanco>("FrmCtaBanco");
    ASSERT_TRUE(w);
    EXPECT_TRUE(asientos("C").isEmpty());
    ASSERT_EQ(filas(w).value(0), "OP-1|05/03/2026|1001|100|");
    escribe(w, 0, "11100202");
    w->CmdGuardar->click();
    eventos();

    boxes.clear();
    // Once the account is completed, the automatic transfer runs without any message.
    mdi->ImporPar_Click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    const QVector<Asiento> todos = asientos("C");
    ASSERT_EQ(todos.size(), 3);
    EXPECT_EQ(todos[0].numero, "000125");
    EXPECT_EQ(todos[2].numero, "1001");
    // The cheque's entry debits the expense's accounting account and credits the bank account
    // typed in the window.
    EXPECT_EQ(todos[2].lineas, ordenadas({"D 51200101 100.00", "C 11100202 100.00"}));
}
