// The journal-entry window inside the main window, typed the way an
// accountant types: keys only, the account lookup list with F5 and Enter,
// real message boxes where the focus after them matters.
#include "DbFixture.h"
#include "platform/forms/Tecleo.h"

#include "catalog/RetornoSeleccion.h"
#include "catalog/frmListaCat.h"
#include "closing/Cierres.h"
#include "journal/frmPartida.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/Inicio.h"
#include "shell/ModConta.h"
#include "shell/Ventanas.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeView>

class PartidaTecladoDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        antesDeAbrir();
        SesionUsuario.sUsuario = QStringLiteral("CONTA");
        SesionUsuario.vDirIp = QStringLiteral("10.0.0.7");
        SesionUsuario.vComputadora = QStringLiteral("CONTA-PC");
        registerWindows();
        mdi = new frmMDI;
        mdi->show();
        QApplication::setActiveWindow(mdi);
        mdi->applyLevel(0);
        w = frmPartida::Instancia();
        ASSERT_TRUE(w);
        QObject::connect(w->StatusBar, &QStatusBar::messageChanged, w->StatusBar,
                         [this](const QString& m) { if (!m.isEmpty()) estado << m; });
        QObject::connect(w, &frmPartida::pitido, w, [this] { ++pitidos; });
    }
    void TearDown() override
    {
        delete mdi;
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetornoSeleccion = {};
        DbTest::TearDown();
    }

    // Rows the window finds already stored when it opens.
    virtual void antesDeAbrir() {}

    // A key pressed and released where the focus is, then what it set off.
    void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texto = QString())
    {
        QWidget* destino = QApplication::focusWidget();
        ASSERT_TRUE(destino) << "no control has the focus";
        QKeyEvent press(QEvent::KeyPress, key, mods, texto);
        QApplication::sendEvent(destino, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, texto);
        if (QApplication::focusWidget())
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        QApplication::processEvents();
    }
    void teclea(const QString& texto)
    {
        for (QChar c : texto) {
            int key = Qt::Key_A;
            if (c.isDigit()) key = Qt::Key_0 + c.digitValue();
            else if (c == '/') key = Qt::Key_Slash;
            else if (c == '.') key = Qt::Key_Period;
            else if (c == '-') key = Qt::Key_Minus;
            else if (c == ' ') key = Qt::Key_Space;
            else if (c.isLetter()) key = Qt::Key_A + (c.toUpper().unicode() - 'A');
            tecla(key, Qt::NoModifier, QString(c));
        }
    }
    void tab() { tecla(Qt::Key_Tab); }
    // "Nuevo", a header typed in, and the grid's editor on the first account.
    void empieza(const char* numero)
    {
        w->cmdNuevo->click();
        w->txtFecha->setText("16/03/2026");
        setBoundValue(w->DC, "PD");
        w->txtNumDoc->setText(QString::fromLatin1(numero));
        w->Flex->setFocus(Qt::TabFocusReason);
    }
    QString celda(int fila, int col) const
    {
        return w->Flex->item(fila, col) ? w->Flex->item(fila, col)->text() : QString();
    }
    // Where the editor stands, and that the next keys land in it.
    std::pair<int, int> editor() const
    {
        EXPECT_EQ(QApplication::focusWidget(), w->txtFlex) << "the keys would not land in the editor";
        return {w->Flex->currentRow(), w->Flex->currentColumn()};
    }

    QWidget* foco() const { return QApplication::focusWidget(); }

    // A whole entry of the given date typed with keys only, from "Nuevo" to
    // "Acepta".
    void tecleaPartida(const QString& fecha, const QString& numero)
    {
        w->cmdNuevo->setFocus();
        tecla(Qt::Key_Space);
        ASSERT_EQ(foco(), w->txtFecha);
        w->txtFecha->selectAll();
        teclea(fecha);
        tab();
        // The desktop hands the main window its activation back once a box is gone.
        QApplication::setActiveWindow(mdi);
        QApplication::processEvents();
        ASSERT_EQ(foco(), w->DC) << "after the message the keys go on to the document type";
        while (boundValue(w->DC).toString() != "PD" && w->DC->currentIndex() < w->DC->count() - 1)
            tecla(Qt::Key_Down);
        ASSERT_EQ(boundValue(w->DC).toString(), "PD");
        tab();
        ASSERT_EQ(foco(), w->txtNumDoc);
        teclea(numero);
        tab();
        teclea("Pago de energia");
        tab();
        for (const char* texto : {"51200101", "\t", "250", "\t", "11100201", "\t", "\t", "250", "\t", "\t"}) {
            if (QLatin1String(texto) == QLatin1String("\t"))
                tab();
            else
                teclea(QString::fromLatin1(texto));
        }
        ASSERT_EQ(foco(), w->cmdOk);
        tecla(Qt::Key_Space);
    }

    frmMDI* mdi = nullptr;
    frmPartida* w = nullptr;
    QStringList estado;
    int pitidos = 0;
};

TEST_F(PartidaTecladoDb, AWholeEntryTypedWithKeysAndAPickFromTheListIsSaved)
{
    w->cmdNuevo->setFocus();
    tecla(Qt::Key_Space);
    ASSERT_EQ(w->modo(), frmPartida::Nuevo);
    ASSERT_EQ(QApplication::focusWidget(), w->txtFecha);
    w->txtFecha->selectAll();
    teclea("16/03/2026");
    tab();
    ASSERT_EQ(QApplication::focusWidget(), w->DC);
    // The document type chosen from the keyboard, down to "Partida de Diario".
    while (boundValue(w->DC).toString() != "PD" && w->DC->currentIndex() < w->DC->count() - 1)
        tecla(Qt::Key_Down);
    ASSERT_EQ(boundValue(w->DC).toString(), "PD");
    tab();
    teclea("PD-777");
    tab();
    teclea("Compra de energia");
    tab();
    ASSERT_EQ(editor(), std::make_pair(0, 0));

    // First line: the code typed.
    teclea("51200101");
    tab();
    EXPECT_EQ(celda(0, 1), "ENERGIA ELECTRICA");
    ASSERT_EQ(editor(), std::make_pair(0, 2));
    teclea("2500.75");
    tab();
    ASSERT_EQ(editor(), std::make_pair(1, 0));

    // Second line: F5, the account chosen in the list with the arrows, Enter.
    tecla(Qt::Key_F5);
    auto* lista = WindowRegistry::instance().find<frmListaCat>("frmListaCat");
    ASSERT_TRUE(lista);
    lista->FlexCont->setFocus();
    int fila = -1;
    for (int r = 0; r < lista->FlexCont->rowCount(); ++r)
        if (lista->FlexCont->item(r, 1)->text() == "11100201")
            fila = r;
    ASSERT_GE(fila, 0);
    lista->FlexCont->setCurrentCell(0, 1);
    for (int r = 0; r < fila; ++r)
        tecla(Qt::Key_Down);
    tecla(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(WindowRegistry::instance().find("frmListaCat")) << "Enter picks and closes the list";
    EXPECT_EQ(celda(1, 0), "11100201") << "the picked code is in its cell";
    EXPECT_EQ(celda(1, 1), "BANCO UNO CUENTA DE CHEQUES") << "and the account check has run";
    ASSERT_EQ(editor(), std::make_pair(1, 2));
    tab();
    ASSERT_EQ(editor(), std::make_pair(1, 3));
    teclea("2500.75");
    tab();
    ASSERT_EQ(editor(), std::make_pair(2, 0));
    EXPECT_EQ(w->lblTotal1->text(), "2,500.75");
    EXPECT_EQ(w->lblTotal2->text(), "2,500.75");

    // An empty account ends the lines: Tab goes on to "Acepta", and Space saves.
    tab();
    ASSERT_EQ(QApplication::focusWidget(), w->cmdOk);
    tecla(Qt::Key_Space);
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(con().scalar("select count(*) from Partida where NumDocumento = 'PD-777' and TipoDocumento = 'PD' "
                           "and DescripcionPartida = 'Compra de energia' and FechaPartida = ?",
                           {QDate(2026, 3, 16)}).toInt(), 1);
    Recordset lineas = con().Execute("select CtaContable, Debito, Credito from Transaccion T inner join Partida P "
                                     "on P.PartSequencial = T.PartSequencial where P.NumDocumento = 'PD-777' "
                                     "order by CtaContable");
    ASSERT_EQ(lineas.RecordCount(), 2);
    EXPECT_EQ(lineas.text("CtaContable"), "11100201");
    EXPECT_EQ(lineas.money("Credito"), *Money::parse("2500.75"));
    lineas.MoveNext();
    EXPECT_EQ(lineas.text("CtaContable"), "51200101");
    EXPECT_EQ(lineas.money("Debito"), *Money::parse("2500.75"));
    EXPECT_EQ(w->StatusBar->currentMessage(), "Partida grabada.");
    EXPECT_EQ(celda(0, 0), "51200101") << "the saved entry stays on screen";
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// A debit typed with no credit ends its line with Tab, whatever its sign:
// the next line's account, typed next, lands in its own cell and is checked
// as an account, never taken for the credit of the line before.
TEST_F(PartidaTecladoDb, TabAfterADebitOfEitherSignGoesOnToTheNextLine)
{
    const struct {
        const char* debito;
        const char* total;
    } cases[] = {{"2500.75", "2,500.75"}, {"-150.25", "-150.25"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.debito);
        empieza("PD-782");
        ASSERT_EQ(editor(), std::make_pair(0, 0));
        tecleaAlPaso("51200101", 0);
        QTest::keyClick(w->txtFlex, Qt::Key_Tab);
        ASSERT_EQ(editor(), std::make_pair(0, 2));
        tecleaAlPaso(QString::fromLatin1(k.debito), 0);
        QTest::keyClick(w->txtFlex, Qt::Key_Tab);
        EXPECT_EQ(editor(), std::make_pair(1, 0));
        tecleaAlPaso("11100101", 0);
        QTest::keyClick(w->txtFlex, Qt::Key_Tab);
        EXPECT_EQ(celda(0, 3), "") << "nothing typed went into the credit";
        EXPECT_EQ(celda(1, 0), "11100101");
        EXPECT_EQ(celda(1, 1), "CAJA GENERAL");
        EXPECT_EQ(editor(), std::make_pair(1, 2));
        EXPECT_EQ(w->lblTotal1->text(), QString::fromLatin1(k.total));
        EXPECT_EQ(w->lblTotal2->text(), "0.00");
        w->cmdCancelar->click();
    }
}

TEST_F(PartidaTecladoDb, AnAccountNotFoundKeepsTheFocusInItsCellWithTheReason)
{
    empieza("PD-778");
    ASSERT_EQ(editor(), std::make_pair(0, 0));
    struct Case { const char* codigo; const char* estado; const char* caja; int pitidos; };
    const Case cases[] = {
        {"99999999", "Cuenta no encontrada", nullptr, 1},
        {"111001", nullptr, "No puede operar sobre esta cuenta. Debe ser una cuenta operable.", 0},
    };
    for (const Case& k : cases) {
        boxes.clear();
        estado.clear();
        pitidos = 0;
        teclea(QString::fromLatin1(k.codigo));
        tab();
        EXPECT_EQ(editor(), std::make_pair(0, 0)) << k.codigo;
        EXPECT_EQ(pitidos, k.pitidos) << k.codigo;
        if (k.estado) {
            EXPECT_EQ(w->StatusBar->currentMessage(), QString::fromUtf8(k.estado)) << k.codigo;
            EXPECT_EQ(celda(0, 0), "") << "the cell is emptied";
            EXPECT_EQ(w->txtFlex->text(), "");
        } else {
            EXPECT_EQ(celda(0, 0), QString::fromLatin1(k.codigo)) << "the code stays";
            w->txtFlex->clear();
        }
        const QStringList esperadas = k.caja ? QStringList{QString::fromUtf8(k.caja)} : QStringList{};
        EXPECT_EQ(boxes.texts(), esperadas) << "no description message hides the reason";
    }
    // The next keys go on in the same cell.
    teclea("51200101");
    tab();
    EXPECT_EQ(celda(0, 1), "ENERGIA ELECTRICA");
    EXPECT_EQ(editor(), std::make_pair(0, 2));
}

TEST_F(PartidaTecladoDb, AfterTheDescriptionMessageTheKeysLandInTheAccountCell)
{
    // Real message boxes: the focus they hand back is what is tested.
    setMessageBoxes(nullptr);
    empieza("PD-779");
    ASSERT_EQ(editor(), std::make_pair(0, 0));
    QString mostrado;
    QTimer respuesta;
    QObject::connect(&respuesta, &QTimer::timeout, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* caja = qobject_cast<QMessageBox*>(t); caja && caja->isVisible()) {
                mostrado = caja->text();
                caja->buttons().first()->click();
            }
    });
    respuesta.start(20);
    // A click on the description column of the line.
    w->Flex->setFocus(Qt::MouseFocusReason);
    w->Flex->setCurrentCell(0, 1);
    w->FlexGotFocus();
    // The desktop hands the main window its activation back once the box is gone.
    QApplication::setActiveWindow(mdi);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(mostrado, "El campo de la descripción no puede modificarse.");
    EXPECT_EQ(editor(), std::make_pair(0, 0));
    teclea("51200101");
    EXPECT_EQ(w->txtFlex->text(), "51200101");
}

namespace {
const QString kMalformado = QStringLiteral(
    "El valor de la transacción no es válido: use el punto para los decimales y la coma sólo para separar los miles "
    "(1,234.56).");
const QString kDecimales = QStringLiteral("El valor de la transacción no puede tener más de dos decimales (1,234.56).");

} // namespace

// An amount is never turned into another one: what cannot be read stays in
// the cell as typed and the line is refused with the amount message.
TEST_F(PartidaTecladoDb, TypedAmountsAreKeptAsTypedAndReadWholeOrRefused)
{
    struct Case {
        const char* tecleado;   // typed into the debit cell
        const char* celda;      // the cell after the end of the line
        const char* total;      // the debit total
        bool aceptada;          // the line passes and the editor goes to the next
        bool enSeguida;         // no number being typed either: said while typing
        const QString* mensaje = &kMalformado;   // why a refused line is refused
    };
    const Case cases[] = {
        // A third decimal is no amount of two: never rounded to one.
        {"10.127", "10.127", "0.00", false, true, &kDecimales},
        {"850.00900", "850.00900", "0.00", false, true, &kDecimales},
        {"10.12", "10.12", "10.12", true, false},
        {"1.234,56", "1.234,56", "0.00", false, true},
        {"12,34,5", "12,34,5", "0.00", false, false},
        {"12,34", "12,34", "0.00", false, false},
        {"1,234.56", "1,234.56", "1,234.56", true, false},
        {"-5", "-5.00", "-5.00", true, false},
        {"1e3", "1e3", "0.00", false, true},
        {"\u0661\u0662\u0663", "\u0661\u0662\u0663", "0.00", false, true},
        {"abc", "abc", "0.00", false, true},
        {"-", "-", "0.00", false, false},
    };
    for (const Case& k : cases) {
        const QString tecleado = QString::fromUtf8(k.tecleado);
        SCOPED_TRACE(k.tecleado);
        empieza("PD-780");
        ASSERT_EQ(editor(), std::make_pair(0, 0));
        tecleaAlPaso("51200101", 0);
        tab();
        ASSERT_EQ(editor(), std::make_pair(0, 2));
        tecleaAlPaso(tecleado, 0);
        EXPECT_EQ(w->txtFlex->text(), tecleado) << "every key typed is in the editor";
        if (k.enSeguida) {
            EXPECT_EQ(w->StatusBar->currentMessage(), *k.mensaje) << "said while typing";
        }
        tab();
        if (editor() == std::make_pair(0, 3))
            tab();
        EXPECT_EQ(celda(0, 2), QString::fromUtf8(k.celda));
        EXPECT_EQ(w->lblTotal1->text(), QString::fromUtf8(k.total));
        if (k.aceptada) {
            EXPECT_EQ(editor(), std::make_pair(1, 0));
        } else {
            EXPECT_EQ(editor(), std::make_pair(0, 0));
            EXPECT_EQ(w->Flex->rowCount(), 1);
            EXPECT_EQ(w->StatusBar->currentMessage(), *k.mensaje);
        }
        w->cmdCancelar->click();
    }
}

// The entry stored holds exactly what its cells show: a line that cannot be
// read keeps the entry from being saved until it is typed again.
TEST_F(PartidaTecladoDb, AnEntryIsSavedWithExactlyTheAmountsItsCellsShow)
{
    empieza("PD-781");
    tecleaAlPaso("51200101", 0);
    tab();
    tecleaAlPaso("1,234.56", 0);
    tab();
    ASSERT_EQ(editor(), std::make_pair(1, 0));
    tecleaAlPaso("11100101", 0);
    tab();
    tab();
    ASSERT_EQ(editor(), std::make_pair(1, 3));
    tecleaAlPaso("1.234,56", 0);
    tab();
    ASSERT_EQ(editor(), std::make_pair(1, 0)) << "the line is refused";
    EXPECT_EQ(celda(1, 3), "1.234,56");

    // "Acepta" refuses the entry with the line's reason; nothing is written.
    const int antes = con().scalar("select count(*) from Partida").toInt();
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{kMalformado});
    EXPECT_EQ(con().scalar("select count(*) from Partida").toInt(), antes);
    EXPECT_EQ(celda(1, 3), "1.234,56") << "the window keeps what was typed";

    // Typed again, the line passes and the entry is stored as shown.
    w->Flex->setFocus(Qt::MouseFocusReason);
    w->Flex->setCurrentCell(1, 3);
    w->FlexGotFocus();
    ASSERT_EQ(editor(), std::make_pair(1, 3));
    w->txtFlex->selectAll();
    tecleaAlPaso("1234.56", 0);
    tab();
    ASSERT_EQ(editor(), std::make_pair(2, 0));
    EXPECT_EQ(celda(0, 2), "1,234.56");
    EXPECT_EQ(celda(1, 3), "1,234.56");
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(w->modo(), frmPartida::Consulta) << boxes.texts().join(" | ").toStdString();
    Recordset lineas = con().Execute("select CtaContable, Debito, Credito from Transaccion T inner join Partida P "
                                     "on P.PartSequencial = T.PartSequencial where P.NumDocumento = 'PD-781' "
                                     "order by CtaContable");
    ASSERT_EQ(lineas.RecordCount(), 2);
    EXPECT_EQ(lineas.text("CtaContable"), "11100101");
    EXPECT_EQ(lineas.money("Credito").format("#,##0.00"), celda(1, 3));
    EXPECT_TRUE(lineas.money("Debito").isZero());
    lineas.MoveNext();
    EXPECT_EQ(lineas.money("Debito").format("#,##0.00"), celda(0, 2));
    EXPECT_TRUE(lineas.money("Credito").isZero());
}

// The editor opens on a cell with its text and the cursor at its end: a
// click on a credit of 850.00 and 900 typed give 850.00900, which is refused
// as typed, at the end of the line and at "Acepta", never stored as 850.01.
TEST_F(PartidaTecladoDb, DigitsTypedAfterAnAmountAreRefusedNotRounded)
{
    empieza("PD-782");
    tecleaAlPaso("51200101", 0);
    tab();
    tecleaAlPaso("850.00", 0);
    tab();
    ASSERT_EQ(editor(), std::make_pair(1, 0));
    tecleaAlPaso("11100101", 0);
    tab();
    tab();
    tecleaAlPaso("850", 0);
    tab();
    ASSERT_EQ(editor(), std::make_pair(2, 0));
    ASSERT_EQ(celda(1, 3), "850.00");

    // A click on the credit: the editor holds "850.00", the cursor at its end.
    clicEnCelda(w->Flex, 1, 3);
    ASSERT_EQ(editor(), std::make_pair(1, 3));
    EXPECT_EQ(w->txtFlex->text(), "850.00");
    EXPECT_EQ(w->txtFlex->cursorPosition(), 6);
    tecleaAlPaso("900", 0);
    EXPECT_EQ(w->txtFlex->text(), "850.00900");
    EXPECT_EQ(w->StatusBar->currentMessage(), kDecimales) << "said while typing";
    tab();
    EXPECT_EQ(editor(), std::make_pair(1, 0)) << "the line is refused at its end";
    EXPECT_EQ(w->StatusBar->currentMessage(), kDecimales);
    EXPECT_EQ(celda(1, 3), "850.00900") << "the text stays as typed";

    const int antes = con().scalar("select count(*) from Partida").toInt();
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{kDecimales});
    EXPECT_EQ(con().scalar("select count(*) from Partida").toInt(), antes);
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_EQ(celda(1, 3), "850.00900");
}

// An entry another program stored with four decimals (eight lines of them)
// is shown as stored and, modified, keeps every amount nobody typed over:
// walking through a line with Tab and changing the description round
// nothing. An amount typed over is what was typed.
TEST_F(PartidaTecladoDb, AStoredAmountWithFourDecimalsIsNeverRoundedByAModification)
{
    const char* montos[] = {"0.0050", "1.2345", "10.0001", "0.3333"};
    con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, PosteadaDesde) values (80, 'PD', 'OTRO-1', ?, 'De otro programa', 'CG')",
                        {QDate(2026, 3, 5)});
    for (const char* monto : montos)
        for (const char* cuenta : {"51200101", "11100101"}) {
            const bool debito = QLatin1String(cuenta) == QLatin1String("51200101");
            const QString texto = QString::fromLatin1(monto);
            con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                "values (80, ?, ?, ?)",
                                {cuenta, QVariant::fromValue(debito ? *Money::parse(texto) : Money()),
                                 QVariant::fromValue(debito ? Money() : *Money::parse(texto))});
        }
    auto guardadas = [this] {
        QStringList out;
        Recordset rs = con().Execute("select CtaContable, Debito, Credito from Transaccion where PartSequencial = 80 "
                                     "order by CtaContable, Debito, Credito");
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.text("CtaContable") + ' ' + rs.money("Debito").toDecimalString() + ' '
                    + rs.money("Credito").toDecimalString();
        return out;
    };
    const QStringList antes = guardadas();
    ASSERT_EQ(antes.size(), 8);

    w->CargaDatos2(80);
    ASSERT_EQ(w->Flex->rowCount(), 8);
    QStringList mostrados;
    for (int fila = 0; fila < 8; ++fila)
        mostrados << celda(fila, 2) + '/' + celda(fila, 3);
    for (const char* visto : {"0.005/0.00", "1.2345/0.00", "10.0001/0.00", "0.3333/0.00", "0.00/0.005"})
        EXPECT_TRUE(mostrados.contains(QString::fromLatin1(visto))) << visto << " in " << mostrados.join(' ').toStdString();
    EXPECT_EQ(w->lblTotal1->text(), "11.5729");
    EXPECT_EQ(w->lblTotal2->text(), "11.5729");

    // Modified: the description typed, a line walked through with Tab.
    boxes.clear();
    w->cmdModificar->click();
    ASSERT_EQ(w->modo(), frmPartida::Modifica);
    w->txtDescrip->setFocus(Qt::MouseFocusReason);
    w->txtDescrip->moveCursor(QTextCursor::End);
    tecleaAlPaso(" revisada", 0);
    int fila005 = -1;
    for (int fila = 0; fila < 8; ++fila)
        if (celda(fila, 2) == "0.005")
            fila005 = fila;
    ASSERT_GE(fila005, 0);
    clicEnCelda(w->Flex, fila005, 2);
    ASSERT_EQ(editor(), std::make_pair(fila005, 2));
    EXPECT_EQ(w->txtFlex->text(), "0.005");
    tab();
    EXPECT_EQ(editor(), std::make_pair(fila005 + 1, 0)) << "the stored line passes";
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(con().scalar("select DescripcionPartida from Partida where PartSequencial = 80").toString(),
              "De otro programa revisada");
    EXPECT_EQ(guardadas(), antes) << "every amount as it was stored";

    // Typed over, an amount is what was typed: 0.01 on both sides.
    w->CargaDatos2(80);
    w->cmdModificar->click();
    ASSERT_EQ(w->modo(), frmPartida::Modifica);
    for (int fila = 0; fila < 8; ++fila)
        for (int col : {2, 3})
            if (celda(fila, col) == "0.005") {
                clicEnCelda(w->Flex, fila, col);
                ASSERT_EQ(editor(), std::make_pair(fila, col));
                w->txtFlex->selectAll();
                tecleaAlPaso("0.01", 0);
                tab();
                if (editor() == std::make_pair(fila, 3))
                    tab();
            }
    EXPECT_EQ(w->lblTotal1->text(), "11.5779");
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    QStringList esperadas = antes;
    esperadas.replaceInStrings(QStringLiteral(" 0.0050"), QStringLiteral(" 0.0100"));
    esperadas.sort();
    QStringList despues = guardadas();
    despues.sort();
    EXPECT_EQ(despues, esperadas);
}

// The month's first entry came from the treasury: receipt 5001, the one
// "Modifica" refuses.
class PartidaPasoPorListaDb : public PartidaTecladoDb {
protected:
    void antesDeAbrir() override
    {
        con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, Posteada, PosteadaDesde) values (50, 'R', '5001', ?, 'Recibo 5001', 0, 'TE')",
                            {QDate(2026, 3, 2)});
    }
    // The entry on screen, the same after every key that takes the focus
    // through the list (its key and number as they stood).
    std::function<bool()> mismaPartida()
    {
        return [this, llave = w->txtSeq->text(), numero = w->txtNumDoc->text()] {
            EXPECT_EQ(w->txtSeq->text(), llave) << "focus in " << (foco() ? foco()->objectName().toStdString() : "");
            EXPECT_EQ(w->txtNumDoc->text(), numero);
            return w->txtSeq->text() == llave && w->txtNumDoc->text() == numero;
        };
    }
};

// After "Partida grabada." Tab and Shift+Tab take the focus through the
// entry list and on to "Modifica" or "Borrar": the entry saved stays on
// screen, and the button acts on it, never on the list's first entry.
TEST_F(PartidaPasoPorListaDb, TabThroughTheListLeavesTheSavedEntryForModificaAndBorrar)
{
    ASSERT_EQ(w->Listadescri->model()->index(0, 4).data().toString(), "50") << "the receipt heads the list";
    for (const bool borrar : {false, true}) {
        SCOPED_TRACE(borrar ? "Borrar" : "Modifica");
        const QString numero = borrar ? QStringLiteral("PD-781") : QStringLiteral("PD-780");
        tecleaPartida("16/03/2026", numero);
        ASSERT_EQ(w->StatusBar->currentMessage(), "Partida grabada.");
        const QString llave = w->txtSeq->text();
        ASSERT_FALSE(llave.isEmpty());
        QToolButton* boton = borrar ? w->cmdBorrar : w->cmdModificar;
        boxes.clear();
        if (borrar)
            boxes.answer(MsgResult::Yes);
        ASSERT_NO_FATAL_FAILURE(pulsaTrasPasarPorLista(w->Listadescri, w->CmdLimpiar, boton, mismaPartida()));
        if (borrar) {
            EXPECT_EQ(boxes.texts(), QStringList{"Realmente desea borrar este registro...?"});
            EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = ?", {llave}).toInt(), 0);
            EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = 50").toInt(), 1);
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(w->modo(), frmPartida::Modifica);
            EXPECT_EQ(w->txtSeq->text(), llave);
            EXPECT_EQ(w->txtNumDoc->text(), numero);
            w->cmdCancelar->click();
        }
    }
}

// The month in process moved on (or back) by another workstation while the
// window stays open: dates are tested against the month as it stands when
// they are tested, the user is told once that it changed, the main window's
// status bar follows, and the keys typed after the message land where the
// user was going. On the workstation that closed the month itself nothing
// needs saying.
class PartidaMesCambiadoDb : public PartidaTecladoDb {
protected:
    void SetUp() override
    {
        PartidaTecladoDb::SetUp();
        // The status bar as the main window's load writes it.
        ModConta::MuestraMesEnProceso();
        otra.setDataSource(DataSource::fromText(accountingUrl()));
    }
    void TearDown() override
    {
        otra.Close();
        PartidaTecladoDb::TearDown();
    }

    // Real message boxes, each answered with its first button a moment
    // after it opens: where the focus goes after them is what is tested.
    void cajasReales()
    {
        setMessageBoxes(nullptr);
        QObject::connect(&respuesta, &QTimer::timeout, [this] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* caja = qobject_cast<QMessageBox*>(t); caja && caja->isVisible()) {
                    mostrados << caja->text();
                    caja->buttons().first()->click();
                }
        });
        respuesta.start(20);
    }
    int guardadas(const QString& numero, const QDate& fecha)
    {
        return con().scalar("select count(*) from Partida where NumDocumento = ? and FechaPartida = ?", {numero, fecha})
            .toInt();
    }

    Connection otra{QStringLiteral("OtraEstacion")};
    QTimer respuesta;
    QStringList mostrados;
};

TEST_F(PartidaMesCambiadoDb, ADateOfTheMonthAnotherWorkstationMovedToIsTakenAfterOneNotice)
{
    ASSERT_EQ(mdi->panelText(1), "Mes en Proceso: Marzo del 2026");
    struct Caso {
        const char* nombre;
        std::function<void()> cambia;
        const char* fecha;
        QDate dia;
        const char* aviso;
        const char* barra;
    };
    const Caso casos[] = {
        {"March closed", [&] {
             ASSERT_EQ(Cierres::CierreMensual(otra, QDate(2026, 3, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
         },
         "10/04/2026", QDate(2026, 4, 10), "El mes en proceso cambió en otra estación: ahora Abril del 2026.",
         "Mes en Proceso: Abril del 2026"},
        {"closings reversed to February", [&] {
             ASSERT_TRUE(Cierres::ReversaCierres(otra, 1, QDate(2026, 2, 1)).hecho);
         },
         "10/02/2026", QDate(2026, 2, 10), "El mes en proceso cambió en otra estación: ahora Febrero del 2026.",
         "Mes en Proceso: Febrero del 2026"},
    };
    cajasReales();
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        k.cambia();
        mostrados.clear();
        const QString numero = QStringLiteral("PD-90%1").arg(++n);
        tecleaPartida(QString::fromLatin1(k.fecha), numero);
        EXPECT_EQ(mostrados, QStringList{QString::fromUtf8(k.aviso)});
        EXPECT_EQ(mdi->panelText(1), QString::fromUtf8(k.barra));
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
        EXPECT_EQ(guardadas(numero, k.dia), 1);
    }
}

TEST_F(PartidaMesCambiadoDb, OnTheWorkstationThatClosedTheMonthItsDatesAreTakenWithoutANotice)
{
    cajasReales();
    // This workstation's own closing, as the closing window ends it.
    ASSERT_EQ(Cierres::CierreMensual(con(), QDate(2026, 3, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
    ModConta::MuestraMesEnProceso();
    mostrados.clear();
    tecleaPartida("10/04/2026", "PD-910");
    EXPECT_TRUE(mostrados.isEmpty()) << mostrados.join(" | ").toStdString();
    EXPECT_EQ(mdi->panelText(1), "Mes en Proceso: Abril del 2026");
    EXPECT_EQ(guardadas("PD-910", QDate(2026, 4, 10)), 1);
}

// An entry of March on screen when another workstation closes March:
// "Modifica" and "Borrar" test its date against April, after saying the
// month changed.
TEST_F(PartidaMesCambiadoDb, ModifyAndDeleteTestTheEntryAgainstTheMonthAsItStandsNow)
{
    const qint64 llave = con().scalar("select min(PartSequencial) from Partida where FechaPartida >= ?",
                                      {QDate(2026, 3, 1)}).toLongLong();
    w->CargaDatos2(llave);
    ASSERT_EQ(Cierres::CierreMensual(otra, QDate(2026, 3, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
    boxes.clear();
    w->cmdModificar->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"El mes en proceso cambió en otra estación: ahora Abril del 2026.",
                                          "No puede Modificar Transacciones con fecha anterior al período en proceso."}));
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(mdi->panelText(1), "Mes en Proceso: Abril del 2026");
    boxes.clear();
    w->cmdBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"No puede Eliminar Transacciones con fecha anterior al período en proceso."});
    EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = ?", {llave}).toInt(), 1);
}
