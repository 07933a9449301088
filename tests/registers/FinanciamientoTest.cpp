// The loan register: its list and searches, loading a loan with its cheque
// payments split into capital and interest, saving and deleting.
#include "RegistrosFixture.h"
#include "platform/forms/Tecleo.h"

#include "registers/FrmCTrlDG.h"
#include "registers/Registros.h"
#include "platform/forms/Forms.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A valid loan as typed, field by field in the save's order.
const Financiamientos::Textos kValido = {
    "PR-100", "ACTA-1", "DICT-1", "CONV-1", "Banco Dos", "01/02/2026",
    "31/01/2031", "60", "9.75", "1,250,000.50", "1,000,000", "Agua potable"};

} // namespace

class FinanciamientoDb : public VentanaRegistroFixture<FrmCTrlDG> {
protected:


    qint64 prestamo(const QString& numero, const QString& entidad, const QDate& inicio = QDate(2026, 1, 1))
    {
        return con()
            .scalar("INSERT INTO CTrl_FinGenerales (NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, Inicio, Final, "
                    "Plazo, Tasa, MontoFin, MontoDes, UsoFin) VALUES (?, ?, 'A', 'D', 'C', ?, ?, 12, 10.5, ?, ?, 'Uso') "
                    "RETURNING IdGenerales",
                    {numero, entidad, inicio, inicio.addYears(1), QVariant::fromValue(Money::fromUnits(1000)),
                     QVariant::fromValue(Money::fromUnits(900))})
            .toLongLong();
    }

    QList<QWidget*> campos() const
    {
        return {w->TxtNoPrestamo, w->TxtNoActa, w->TxtNoDictamen, w->TxtNoConvenio, w->TxtEntidad, w->TxtInicio,
                w->TxtFinal,      w->TxtPlazo,  w->TxtTasa,       w->TxtMontoFin,   w->TxtMontoDes, w->TxtUsoFin};
    }
    static QString texto(QWidget* campo)
    {
        if (auto* l = qobject_cast<QLineEdit*>(campo))
            return l->text();
        return qobject_cast<QPlainTextEdit*>(campo)->toPlainText();
    }
    void llena(const Financiamientos::Textos& t)
    {
        const QList<QWidget*> c = campos();
        for (int i = 0; i < c.size(); ++i) {
            if (auto* l = qobject_cast<QLineEdit*>(c[i]))
                l->setText(t[i]);
            else
                qobject_cast<QPlainTextEdit*>(c[i])->setPlainText(t[i]);
        }
    }
    QStringList textosEnPantalla() const
    {
        QStringList out;
        for (QWidget* c : campos())
            out << texto(c);
        return out;
    }

    // Every stored loan, by key, its columns as plain text joined by "|".
    QStringList guardados()
    {
        QStringList out;
        for (Recordset rs = con().Execute("SELECT NoPrestamo, NoActa, NoDictamen, NoConvenio, Entidad, Inicio, Final, "
                                          "Plazo, Tasa, MontoFin, MontoDes, UsoFin FROM CTrl_FinGenerales "
                                          "ORDER BY IdGenerales");
             !rs.isEOF(); rs.MoveNext()) {
            QStringList f;
            for (int i = 0; i < rs.fieldCount(); ++i)
                f << Registros::TextoCampo(rs.value(i));
            out << f.join('|');
        }
        return out;
    }

    void pago(int seq, const QDate& fecha, const char* tipo, const char* numero, const char* orden)
    {
        con().ExecuteAction("INSERT INTO MovPresEgEnc (SeqMovPresEg, FechaMovPresEg, TipoMovPresEg, DocRefMovPresEg, "
                            "NoPrestamo) VALUES (?, ?, ?, ?, ?)",
                            {seq, fecha, QString::fromLatin1(tipo), QString::fromLatin1(orden), QString::fromLatin1(numero)});
    }
    void linea(int seq, const QVariant& codigo, const QVariant& monto)
    {
        con().ExecuteAction("INSERT INTO MovPresEgDet (SeqMovPresEg, CtaEgreso, AmpliaPresEg) VALUES (?, ?, ?)",
                            {seq, codigo, monto.isNull() ? QVariant() : QVariant::fromValue(*Money::parse(monto.toString()))});
    }
    void interes(const char* codigo)
    {
        con().ExecuteAction("INSERT INTO CTrl_FinInt (CtaEgreso) VALUES (?)", {QString::fromLatin1(codigo)});
    }
    // Two loans stored and the window open with its list taking the focus
    // (leaving the empty number search lists the newest loans again); gives
    // the list's second entry.
    QTreeWidgetItem* dosPrestamosEnLaLista()
    {
        prestamo("PR-001", "Banco Uno");
        prestamo("PR-002", "Banco Dos");
        abre();
        w->Listadescri->setFocus(Qt::MouseFocusReason);
        return w->Listadescri->topLevelItem(1);
    }
};

TEST_F(FinanciamientoDb, OpensAsDesignedWithTheNewestLoansListed)
{
    for (int i = 1; i <= 205; ++i)
        prestamo(QStringLiteral("N-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Banco %1").arg(i));
    abre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(".::::: CONTROL DE FINANCIAMIENTO :::::."));
    // Wider than the old design by its search panel, whose list shows the
    // number and the lender side by side.
    EXPECT_EQ(w->size(), QSize(twipsToPixels(9525 + 1500 + 1800), twipsToPixels(8820)));
    EXPECT_TRUE(w->property("closeBox").toBool());
    EXPECT_EQ(w->Label1->text(), QStringLiteral(".:::::  Control de Financiamiento ::::."));
    EXPECT_EQ(w->LblIdTitulo->text(), QStringLiteral("ID ->"));
    EXPECT_TRUE(w->LblId->text().isEmpty());
    EXPECT_EQ(w->FraBusqueda->title(), QStringLiteral("Búsqueda:"));
    EXPECT_EQ(w->FraPagado->title(), QStringLiteral("Pagado"));
    EXPECT_EQ(w->TxtBFecha->maxLength(), 10);
    EXPECT_EQ(w->TxtNoPrestamo->maxLength(), 30);
    EXPECT_EQ(w->TxtPlazo->maxLength(), 3);
    QTreeWidgetItem* cabecera = w->Listadescri->headerItem();
    EXPECT_EQ((QStringList{cabecera->text(0), cabecera->text(1), cabecera->text(2), cabecera->text(3)}),
              (QStringList{"No. Préstamo", "Entidad", "codgru", "Corrgru"}));

    // The 200 newest, highest key first, lender beside the number.
    const QStringList numeros = columnaLista(w->Listadescri);
    ASSERT_EQ(numeros.size(), 200);
    EXPECT_EQ(numeros.first(), QStringLiteral("N-205"));
    EXPECT_EQ(numeros.last(), QStringLiteral("N-006"));
    EXPECT_EQ(w->Listadescri->topLevelItem(0)->text(1), QStringLiteral("Banco 205"));
    EXPECT_TRUE(w->Listadescri->topLevelItem(0)->text(2).isEmpty());

    // The payments grid: hidden column 0, the headings, 19 empty rows.
    QStringList cabeceras;
    for (int c = 1; c < w->GridCheques->columnCount(); ++c)
        cabeceras << w->GridCheques->horizontalHeaderItem(c)->text();
    EXPECT_EQ(cabeceras, (QStringList{"Fecha Pago", "No. Orden", "Capital", "Interes", "Cuotas Pagadas"}));
    EXPECT_TRUE(w->GridCheques->isColumnHidden(0));
    EXPECT_EQ(w->GridCheques->columnWidth(5), twipsToPixels(1400));
    EXPECT_EQ(w->GridCheques->rowCount(), FrmCTrlDG::kFilasVacias);
    EXPECT_EQ(w->GridCheques->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FinanciamientoDb, PaymentsSplitIntoCapitalAndInterestByTheObjectCode)
{
    prestamo("L-1", "Banco Uno");
    prestamo("L-2", "Banco Dos");
    interes("741");
    interes("741");   // listed twice, counted once
    // L-1: two payments on one day (by key), one without lines, and
    // movements that are no cheque or carry another number.
    pago(20, QDate(2026, 1, 10), "CK", "L-1", "OP-1");
    linea(20, "010101000100761", "100");
    linea(20, "010101000100762", "25.5");
    linea(20, "010101000100741", "80");
    pago(10, QDate(2026, 1, 10), "CK", "L-1", "OP-0");
    linea(10, "010101000100741", "50");
    pago(30, QDate(2026, 2, 5), "CK", "L-1", "OP-3");
    pago(40, QDate(2026, 1, 1), "TR", "L-1", "TR-9");
    linea(40, "010101000100761", "999");
    pago(50, QDate(2026, 1, 2), "CK", "L-10", "OP-X");
    linea(50, "010101000100761", "777");
    pago(60, QDate(2026, 1, 3), "CK", "l-1", "OP-Y");
    // L-2: codes too short to hold an object code, NULL code and amount,
    // another object, and an interest object inside a longer code.
    pago(70, QDate(2026, 3, 1), "CK", "L-2", "OP-7");
    linea(70, "123456789012", "10");
    linea(70, QVariant(), "20");
    linea(70, "01010100010075", "1");
    linea(70, "010101000100741999", "7.25");
    linea(70, "010101000100741", QVariant());
    abre();

    ASSERT_TRUE(clicEnLista(w->Listadescri, "L-1"));
    EXPECT_EQ(filas(w->GridCheques, 1), (QStringList{"10/01/2026|OP-0|0.00|50.00|1", "10/01/2026|OP-1|125.50|80.00|2",
                                                     "05/02/2026|OP-3|||3"}));
    // Three payments, then the 19 empty rows (23 rows with the heading).
    EXPECT_EQ(w->GridCheques->rowCount(), 3 + FrmCTrlDG::kFilasVacias);
    ASSERT_TRUE(w->GridCheques->item(1, 3));
    EXPECT_EQ(w->GridCheques->item(1, 3)->textAlignment() & Qt::AlignRight, int(Qt::AlignRight));

    ASSERT_TRUE(clicEnLista(w->Listadescri, "L-2"));
    EXPECT_EQ(filas(w->GridCheques, 1), QStringList{"01/03/2026|OP-7|31.00|7.25|1"});
    EXPECT_EQ(w->GridCheques->rowCount(), 1 + FrmCTrlDG::kFilasVacias);

    // Typing another number does not refill the grid; clearing empties it
    // (once the typed number may go).
    w->TxtNoPrestamo->setText("L-1");
    EXPECT_EQ(filas(w->GridCheques, 1), QStringList{"01/03/2026|OP-7|31.00|7.25|1"});
    EXPECT_TRUE(boxes.shown().isEmpty());
    boxes.answer(MsgResult::Yes);
    w->CmdCancelar->click();
    EXPECT_TRUE(filas(w->GridCheques).isEmpty());
    EXPECT_EQ(w->GridCheques->rowCount(), FrmCTrlDG::kFilasVacias);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.unexpected(), 0);
}

TEST_F(FinanciamientoDb, DemoLoanLoadsWithItsAmountsGroupedAndItsChequePayment)
{
    seedDemo(QDate(2026, 3, 15));
    abre();
    ASSERT_TRUE(clicEnLista(w->Listadescri, "PR-001"));
    EXPECT_EQ(textosEnPantalla(),
              (QStringList{"PR-001", "ACTA-015", "DICT-003", "CONV-07", "Banco Uno, S.A.", "01/07/2025", "30/06/2030",
                           "60", "12.5", "300,000.00", "300,000.00", "Construccion del mercado municipal"}));
    EXPECT_EQ(w->LblId->text(),
              con().scalar("SELECT IdGenerales FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001'").toString());
    EXPECT_EQ(filas(w->GridCheques, 1), QStringList{"12/03/2026|OP-046|8,000.00|1,500.00|1"});
}

TEST_F(FinanciamientoDb, TheFirstEmptyFieldIsAskedForAndNothingIsWritten)
{
    const char* const mensajes[] = {
        "Debe ingresar en No. de Prestamo", "Debe ingresar el No. de Acta", "Debe ingresar el No. de Dictamen",
        "Debe ingresar el No. de Convenio", "Debe ingresar la Entidad", "Debe ingresar la Fecha de Inicio",
        "Debe ingresar la Fecha Final", "Debe ingresar el Plazo", "Debe ingresar la Tasa",
        "Debe ingresar el Monto del financiamiento", "Debe ingresar el Monto de Desembolso",
        "Debe ingresar el Uso del Financiamiento"};
    abre();
    for (int vacio = 0; vacio < Financiamientos::kCampos; ++vacio) {
        Financiamientos::Textos t = kValido;
        t[vacio].clear();
        // A later field left empty too: only the first is asked for.
        if (vacio + 1 < Financiamientos::kCampos)
            t[vacio + 1].clear();
        // A bad value after it is not reached.
        t[Financiamientos::Plazo] = vacio < Financiamientos::Plazo ? QStringLiteral("abc") : t[Financiamientos::Plazo];
        llena(t);
        boxes.clear();
        w->CmdGuardar->setFocus();
        w->CmdGuardar->click();
        ASSERT_EQ(boxes.shown().size(), 1) << vacio;
        EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(mensajes[vacio]));
        EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::OK);
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::None);
        EXPECT_EQ(boxes.shown()[0].title, applicationTitle());
        EXPECT_TRUE(campos()[vacio]->hasFocus()) << vacio;
        EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales"), 0);
    }
    // A field holding only a blank passes and is stored as it stands.
    Financiamientos::Textos t = kValido;
    t[Financiamientos::NoActa] = " ";
    t[Financiamientos::Entidad] = " ";
    t[Financiamientos::UsoFin] = " ";
    llena(t);
    boxes.clear();
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('/').toStdString();
    EXPECT_EQ(guardados(), QStringList{"PR-100| |DICT-1|CONV-1| |01/02/2026|31/01/2031|60|9.75|1,250,000.50|1,000,000.00| "});
}

TEST_F(FinanciamientoDb, ValuesThatAreNoDateNumberOrAmountAreRefusedBeforeAnyWrite)
{
    struct Caso {
        Financiamientos::Campo campo;
        const char* texto;
        const char* mensaje;
    };
    const Caso casos[] = {
        {Financiamientos::Inicio, "31/02/2026", "Valor no válido en \"Fecha Inicio\": 31/02/2026"},
        {Financiamientos::Final, "mañana", "Valor no válido en \"Fecha Final\": mañana"},
        {Financiamientos::Plazo, "abc", "Valor no válido en \"Plazo Meses\": abc"},
        {Financiamientos::Plazo, "1.5", "Valor no válido en \"Plazo Meses\": 1.5"},
        {Financiamientos::Tasa, "1,5", "Valor no válido en \"Tasa de Interés\": 1,5"},
        {Financiamientos::Tasa, "5%", "Valor no válido en \"Tasa de Interés\": 5%"},
        {Financiamientos::MontoFin, "1.000,50", "Valor no válido en \"Monto del Financiamiento\": 1.000,50"},
        {Financiamientos::MontoFin, "1,00.5", "Valor no válido en \"Monto del Financiamiento\": 1,00.5"},
        {Financiamientos::MontoDes, "diez", "Valor no válido en \"Monto de desembolsos\": diez"},
    };
    prestamo("PR-100", "Banco Viejo");
    const QStringList antes = guardados();
    abre();
    for (const Caso& k : casos) {
        Financiamientos::Textos t = kValido;
        t[k.campo] = QString::fromUtf8(k.texto);
        llena(t);
        boxes.clear();
        w->CmdGuardar->click();
        // No question about the stored number: the value is refused first.
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.mensaje)});
        EXPECT_TRUE(campos()[k.campo]->hasFocus()) << k.texto;
        EXPECT_EQ(texto(campos()[k.campo]), QString::fromUtf8(k.texto));
        EXPECT_EQ(guardados(), antes);
    }
}

TEST_F(FinanciamientoDb, AStoredNumberIsUpdatedInEveryTwinOnlyAfterYes)
{
    prestamo("PR-100", "Banco Viejo");
    prestamo("PR-100", "Banco Gemelo");
    const qint64 otro = prestamo("PR-200", "Otro");
    abre();
    llena(kValido);

    boxes.answer(MsgResult::No);
    w->CmdGuardar->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("El No. de Prestamo ya existe desea actualizarlo?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
    EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);
    // No: nothing written, the fields kept for correction.
    EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales WHERE Entidad = 'Banco Dos'"), 0);
    EXPECT_EQ(textosEnPantalla(), QStringList(kValido.begin(), kValido.end()));

    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->CmdGuardar->click();
    EXPECT_EQ(boxes.unexpected(), 0);
    const QString escrito = QStringLiteral("PR-100|ACTA-1|DICT-1|CONV-1|Banco Dos|01/02/2026|31/01/2031|60|9.75|1,250,000.50|1,000,000.00|Agua potable");
    EXPECT_EQ(guardados(), (QStringList{escrito, escrito, "PR-200|A|D|C|Otro|01/01/2026|01/01/2027|12|10.5|1,000.00|900.00|Uso"}));
    Q_UNUSED(otro);
    // The form is emptied and the list relisted, silently.
    EXPECT_EQ(textosEnPantalla(), QStringList(Financiamientos::kCampos, QString()));
    EXPECT_EQ(columnaLista(w->Listadescri), (QStringList{"PR-200", "PR-100", "PR-100"}));
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(FinanciamientoDb, ANewNumberIsInsertedEvenFromALoadedLoanWhoseRowStays)
{
    prestamo("PR-001", "Banco Uno");
    abre();
    ASSERT_TRUE(clicEnLista(w->Listadescri, "PR-001"));
    const QStringList antes = guardados();
    // The number of the loaded loan is changed, with quotes, wildcards and
    // accents in the texts.
    w->TxtNoPrestamo->setText("O'Brien_%1");
    w->TxtEntidad->setPlainText("Caja 'Rural' de Ahorro, ñandú");
    w->TxtMontoFin->setText("1,234.5");
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('/').toStdString();
    const QStringList despues = guardados();
    ASSERT_EQ(despues.size(), 2);
    EXPECT_EQ(despues[0], antes[0]);
    EXPECT_EQ(despues[1], QStringLiteral("O'Brien_%1|A|D|C|Caja 'Rural' de Ahorro, ñandú|01/01/2026|01/01/2027|12|10.5|1,234.50|900.00|Uso"));
    // The new loan heads the list and loads back, its amounts grouped.
    EXPECT_EQ(columnaLista(w->Listadescri), (QStringList{"O'Brien_%1", "PR-001"}));
    EXPECT_TRUE(w->LblId->text().isEmpty());
    ASSERT_TRUE(clicEnLista(w->Listadescri, "O'Brien_%1"));
    EXPECT_EQ(w->TxtEntidad->toPlainText(), QStringLiteral("Caja 'Rural' de Ahorro, ñandú"));
    EXPECT_EQ(w->TxtMontoFin->text(), QStringLiteral("1,234.50"));
}

TEST_F(FinanciamientoDb, DeleteRemovesExactlyTheLoadedRowAfterTheQuestion)
{
    const qint64 primero = prestamo("T-1", "Primero");
    const qint64 gemelo = prestamo("T-1", "Gemelo");
    abre();
    // Nothing loaded: nothing happens, nothing is asked.
    w->CmdEliminar->click();
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A click on either twin loads the first row.
    w->Listadescri->setCurrentItem(w->Listadescri->topLevelItem(0));
    ASSERT_TRUE(clicEnLista(w->Listadescri, "T-1"));
    EXPECT_EQ(w->LblId->text(), QString::number(primero));
    EXPECT_EQ(w->TxtEntidad->toPlainText(), QStringLiteral("Primero"));

    boxes.answer(MsgResult::No);
    w->CmdEliminar->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Realmente desea borrar este registro...?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);
    EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales"), 2);
    EXPECT_EQ(w->LblId->text(), QString::number(primero));

    boxes.answer(MsgResult::Yes);
    w->CmdEliminar->click();
    EXPECT_EQ(con().scalar("SELECT IdGenerales FROM CTrl_FinGenerales").toLongLong(), gemelo);
    EXPECT_TRUE(w->LblId->text().isEmpty());
    EXPECT_TRUE(w->TxtNoPrestamo->text().isEmpty());
    EXPECT_EQ(columnaLista(w->Listadescri), QStringList{"T-1"});
}

TEST_F(FinanciamientoDb, NumberAndLenderSearchesFollowTheTypingFromTheirLength)
{
    prestamo("PR-001", "Banco Uno");
    prestamo("PR-002", "Cooperativa Mixta");
    prestamo("AB%1", "banco central");
    prestamo("XB-9", "Fondo Vial");
    abre();
    const QStringList recientes = {"XB-9", "AB%1", "PR-002", "PR-001"};
    ASSERT_EQ(columnaLista(w->Listadescri), recientes);

    struct Paso {
        QLineEdit* caja;
        const char* texto;
        QStringList lista;
    };
    const Paso pasos[] = {
        {w->TxtBPrestamo, "P", recientes},                      // 1-2 characters keep the list
        {w->TxtBPrestamo, "PR", recientes},
        {w->TxtBPrestamo, "pr-", {"PR-001", "PR-002"}},         // contains, case-blind, by key
        {w->TxtBPrestamo, "R%1", {"PR-001"}},                    // typed % is a wildcard
        {w->TxtBPrestamo, "_B%", {"AB%1", "XB-9"}},              // and so is _
        {w->TxtBPrestamo, "ZZZ", {}},                            // nothing found empties the list
        {w->TxtBPrestamo, "", {}},                               // emptied: kept until the box is left
        {w->TxtBEntidad, "b", {}},
        {w->TxtBEntidad, "BA", {"PR-001", "AB%1"}},              // the lender, case-blind
        {w->TxtBEntidad, "o v", {"XB-9"}},
        {w->TxtBEntidad, "x", {"XB-9"}},
    };
    for (const Paso& p : pasos) {
        p.caja->setText(QString::fromUtf8(p.texto));
        EXPECT_EQ(columnaLista(w->Listadescri), p.lista) << p.texto;
    }
    // Leaving the lender box searches again, from 2 characters.
    deja(w->TxtBEntidad, "coop", w->TxtBFecha);
    EXPECT_EQ(columnaLista(w->Listadescri), QStringList{"PR-002"});
    deja(w->TxtBEntidad, "", w->TxtBFecha);
    EXPECT_EQ(columnaLista(w->Listadescri), recientes);
    w->TxtBPrestamo->setText("XB-");
    EXPECT_EQ(columnaLista(w->Listadescri), QStringList{"XB-9"});
    w->TxtBPrestamo->clear();
    EXPECT_EQ(columnaLista(w->Listadescri), QStringList{"XB-9"});
    deja(w->TxtBPrestamo, "", w->TxtBEntidad);
    EXPECT_EQ(columnaLista(w->Listadescri), recientes);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FinanciamientoDb, DateSearchCompletesTheTextAndSearchesOnlyAWholeDate)
{
    prestamo("MAR", "Banco", QDate(2026, 3, 15));
    prestamo("OCT", "Banco", QDate(2026, 10, 15));
    prestamo("MAR-2", "Banco", QDate(2026, 3, 15));
    abre();
    const QStringList recientes = {"MAR-2", "OCT", "MAR"};
    struct Caso {
        QDate hoy;
        const char* tecleado;
        const char* queda;
        QStringList lista;
    };
    const Caso casos[] = {
        {QDate(2026, 3, 20), "15032026", "15/03/2026", {"MAR", "MAR-2"}},
        // A 2-digit day in March becomes 9 characters: no search.
        {QDate(2026, 3, 20), "15", "15/3/2026", recientes},
        // In October it becomes 10 characters and searches.
        {QDate(2026, 10, 2), "15", "15/10/2026", {"OCT"}},
        {QDate(2026, 3, 20), "15/10/2026", "15/10/2026", {"OCT"}},
        // No day of the calendar: completion empties it, nothing searched.
        {QDate(2026, 3, 20), "31/02/2026", "", recientes},
        {QDate(2026, 3, 20), "01/01/2026", "01/01/2026", {}},
    };
    for (const Caso& k : casos) {
        // Each case starts from the newest loans.
        deja(w->TxtBFecha, "", w->TxtBPrestamo);
        ASSERT_EQ(columnaLista(w->Listadescri), recientes);
        w->setHoy(k.hoy);
        deja(w->TxtBFecha, QString::fromUtf8(k.tecleado), w->TxtBPrestamo);
        EXPECT_EQ(w->TxtBFecha->text(), QString::fromUtf8(k.queda)) << k.tecleado;
        EXPECT_EQ(columnaLista(w->Listadescri), k.lista) << k.tecleado;
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FinanciamientoDb, TypedPeriodDatesAreCompletedOnLeave)
{
    abre();
    w->setHoy(QDate(2026, 3, 20));
    const struct { const char* tecleado; const char* queda; } casos[] = {
        {"150326", "15/03/2026"}, {"01022027", "01/02/2027"}, {"07", "07/3/2026"},
        {"abc", ""},              {"15/03/2026", "15/03/2026"}, {"31/02/2026", ""}};
    for (const auto& k : casos) {
        deja(w->TxtInicio, QString::fromUtf8(k.tecleado), w->TxtFinal);
        EXPECT_EQ(w->TxtInicio->text(), QString::fromUtf8(k.queda)) << k.tecleado;
        deja(w->TxtFinal, QString::fromUtf8(k.tecleado), w->TxtPlazo);
        EXPECT_EQ(w->TxtFinal->text(), QString::fromUtf8(k.queda)) << k.tecleado;
    }
}

TEST_F(FinanciamientoDb, AnInPlaceEditOfAnEntryLoadsTheLoanOfItsTextBeforeTheEdit)
{
    QTreeWidgetItem* item = dosPrestamosEnLaLista();
    ASSERT_EQ(item->text(0), QStringLiteral("PR-001"));
    w->Listadescri->setCurrentItem(item);
    w->Listadescri->editItem(item, 0);
    auto* editor = w->Listadescri->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->maxLength(), 30);
    editor->setText("PR-002");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The editor closes once the event loop runs.
    QApplication::processEvents();
    // The entry shows the new text, the loan loaded is the old one.
    EXPECT_EQ(item->text(0), QStringLiteral("PR-002"));
    EXPECT_EQ(w->TxtNoPrestamo->text(), QStringLiteral("PR-001"));
    EXPECT_EQ(w->TxtEntidad->toPlainText(), QStringLiteral("Banco Uno"));
    // Nothing was written.
    EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001'"), 1);
}

// A click on the selected entry and a number typed at once: every key lands
// in the entry's editor, none moves the list to another entry first.
TEST_F(FinanciamientoDb, KeysTypedRightAfterAClickOnTheSelectedEntryAreAllKept)
{
    QTreeWidgetItem* item = dosPrestamosEnLaLista();
    ASSERT_EQ(item->text(0), QStringLiteral("PR-001"));
    w->Listadescri->setCurrentItem(item);
    const QRect r = w->Listadescri->visualItemRect(item);
    QTest::mouseClick(w->Listadescri->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 4, r.center().y()));
    tecleaAlPaso("PR-002", 60);
    enter();
    EXPECT_EQ(item->text(0), QStringLiteral("PR-002"));
    EXPECT_EQ(w->TxtNoPrestamo->text(), QStringLiteral("PR-001")) << "the loan of the text before the edit";
    EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001'"), 1);
}

// Another program holds the loans' table, from before "Guardar" or
// "Eliminar" or from while the question whether to update a stored number
// is on screen: the window says at once that the database is busy and keeps
// every field as typed and the loan loaded; once the other program lets go,
// the same typing saves.
TEST_F(FinanciamientoDb, ALockHeldByAnotherProgramIsSaidAndTheTypingStays)
{
    const qint64 id = prestamo("PR-001", "Banco Uno");
    const struct {
        const char* nombre;
        bool cargado;   // the loan loaded and its lender changed, or a new loan typed
        bool elimina;
        bool durante;   // the lock taken while the question is on screen
    } casos[] = {{"a new loan saved", false, false, false},
                 {"a loaded loan saved", true, false, false},
                 {"a loaded loan saved, locked during the question", true, false, true},
                 {"a loaded loan deleted", true, true, false}};
    int n = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        abre();
        const QString entidad = QStringLiteral("Banco Sur %1").arg(++n);
        if (k.cargado) {
            ASSERT_TRUE(clicEnLista(w->Listadescri, "PR-001"));
            w->TxtEntidad->setFocus();
            w->TxtEntidad->selectAll();
            tecleaAlPaso(entidad, 0);
        } else {
            llena(kValido);
            w->TxtUsoFin->setFocus();
        }
        const QStringList tecleado = textosEnPantalla();
        const QStringList antes = guardados();
        auto pulsa = [&] { QTest::mouseClick(k.elimina ? w->CmdEliminar : w->CmdGuardar, Qt::LeftButton); };

        Connection otra(QStringLiteral("otra"));
        auto retiene = [&] {
            retienePorOtroPrograma(otra, {QStringLiteral("CTrl_FinGenerales")});
            con().setCommandTimeout(1);
        };
        boxes.clear();
        if (k.durante) {
            boxes.answer(MsgResult::Yes);
            boxes.onShow = [&](const ShownMessage& m) {
                if (m.buttons == MsgButtons::YesNo)
                    retiene();
            };
        } else {
            retiene();
        }
        pulsa();
        boxes.onShow = nullptr;
        ASSERT_EQ(boxes.shown().size(), k.durante ? 2 : 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.shown().last().text.contains(QStringLiteral("ocupada"))) << boxes.shown().last().text.toStdString();
        EXPECT_EQ(textosEnPantalla(), tecleado);
        EXPECT_EQ(w->LblId->text(), k.cargado ? QString::number(id) : QString());
        otra.RollbackTrans();
        otra.Close();
        con().setCommandTimeout(30);
        EXPECT_EQ(guardados(), antes);

        // Let go, the same typing saves (or the loan deletes).
        boxes.clear();
        if (k.cargado)
            boxes.answer(MsgResult::Yes);
        pulsa();
        EXPECT_EQ(boxes.unexpected(), 0);
        EXPECT_TRUE(w->LblId->text().isEmpty());
        const QString hecho = k.elimina  ? QStringLiteral("SELECT count(*) FROM CTrl_FinGenerales WHERE IdGenerales = ?")
                              : k.cargado ? QStringLiteral("SELECT count(*) FROM CTrl_FinGenerales WHERE Entidad = ?")
                                          : QStringLiteral("SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo = ?");
        const QVariant valor = k.elimina ? QVariant(id) : k.cargado ? QVariant(entidad) : QVariant(QStringLiteral("PR-100"));
        EXPECT_EQ(cuenta(hecho, {valor}), k.elimina ? 0 : 1);
    }
}
