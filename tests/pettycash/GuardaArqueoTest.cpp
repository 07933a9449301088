// Saving a count: the checks and their order, what is written, values read
// in full before any write, one transaction, and the key of the count.
#include "CajaChicaFixture.h"
#include "platform/forms/Tecleo.h"

#include "shell/Schema.h"

// Fixture for the save tests; it adds one helper that snapshots how many rows the three count
// tables hold.
class GuardaArqueoDb : public CajaChicaFixture {
protected:
    // Everything stored so far, to prove that a refused save wrote nothing.
    QString todo()
    {
        // Row counts are joined in the fixed order Generales/Billetes/Gastos, so a refused save
        // can be checked with a single string comparison; later tests read sections 0 and 2 of
        // this string, so the order must not change.
        QStringList out;
        for (const char* t : {"CCH_Generales", "CCH_Billetes", "CCH_Gastos"})
            out << QString::number(cuantos(t));
        return out.join('/');
    }
};

// Presses save after each field is filled, one at a time, to show that the checks run in a fixed
// order and stop at the first failure.
TEST_F(GuardaArqueoDb, TheChecksComeInOrderAndSendTheFocusToTheirField)
{
    // One step of the walk: the field it fills fixes the failure the previous press reported, and
    // the press then expects the next check's message and focus.
    struct Paso {
        std::function<void(FrmCajaChica*)> llena;   // what the user fills before pressing again
        const char* mensaje;
        const char* foco;
    };
    // Steps are cumulative, so each step depends on every step before it. The three dates bracket
    // the period in process: 28/02/2026 is refused as too early, 01/04/2026 as too late, and
    // 31/03/2026 is accepted as its last day.
    const Paso pasos[] = {
        {[this](FrmCajaChica* w) {
             // Starts from a new count with both names emptied, so every later check has a blank
             // field to find.
             nuevo();
             w->TxtResponsable->clear();
             w->TxtEmpleado->clear();
         },
         "Debe ingresar la fecha de arqueo", "txtFecha"},
        {[](FrmCajaChica* w) { w->txtFecha->setText("99/99/9999"); }, "Debe ingresar una fecha valida.", "txtFecha"},
        {[](FrmCajaChica* w) { w->txtFecha->setText("28/02/2026"); },
         "La Fecha no puede ser menor que el periodo en proceso", "txtFecha"},
        {[](FrmCajaChica* w) { w->txtFecha->setText("01/04/2026"); },
         "La Fecha no puede ser mayor que el periodo en proceso", "txtFecha"},
        {[](FrmCajaChica* w) { w->txtFecha->setText("31/03/2026"); }, "Debe ingresar la Hora de arqueo", "TxtHora"},
        {[](FrmCajaChica* w) { w->TxtHora->setText("8:00"); }, "Debe ingresar el nombre responsable", "TxtResponsable"},
        {[](FrmCajaChica* w) { w->TxtResponsable->setText(" "); },   // blanks pass
         "Debe Ingresar la Identidad del responsable", "TxtIdResp"},
        {[](FrmCajaChica* w) { w->TxtIdResp->setText("0801"); }, "Debe ingresar Empleado que realizo arqueo",
         "TxtEmpleado"},
        {[](FrmCajaChica* w) { w->TxtEmpleado->setText("Luis"); }, "Debe Ingresar Identidad Empleado Realizo arqueo",
         "TxtIdEmp"},
        {[](FrmCajaChica* w) { w->TxtIdEmp->setText("0802"); }, "Valor no válido en \"Fondo Asignado\": ",
         "SumDispo"},
        {[](FrmCajaChica* w) { w->SumDispo->setText("100"); }, "Arqueo de Caja Guardado", nullptr},
    };
    // Snapshot taken before any press; every refused step must leave these counts unchanged.
    const QString antes = todo();
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.mensaje);
        p.llena(w);
        // Clearing the boxes lets each press be judged only by the messages it raised itself.
        boxes.clear();
        w->CmdGuardar->click();
        // Exactly one message per press shows that the first failing check ends the save.
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(p.mensaje)});
        // Only the final, successful step has no focus field, so only refused steps check the
        // focus, the untouched tables and the button.
        if (p.foco) {
            ASSERT_TRUE(foco());
            EXPECT_EQ(foco()->objectName(), p.foco);
            EXPECT_EQ(todo(), antes);
            // The button stays enabled after a refusal, so the same count can be pressed again.
            EXPECT_TRUE(w->CmdGuardar->isEnabled());
        }
    }
    // The last day of the period is accepted, and a blank name is stored as typed.
    Recordset h = con().Execute("SELECT * FROM CCH_Generales ORDER BY IdGenerales DESC");
    // The newest header row is the one this test saved.
    EXPECT_EQ(h.date("Fecha"), QDate(2026, 3, 31));
    EXPECT_EQ(h.text("Responsable"), " ");
    // Witnesses were never typed, so they are stored as an empty text.
    EXPECT_EQ(h.text("Testigos"), "");
}

// Bad numbers and dates, whether in the boxes or in the voucher grid, are each refused before any
// row is written.
TEST_F(GuardaArqueoDb, ValuesAreReadInFullBeforeAnythingIsWritten)
{
    struct Case {
        const char* caso;
        std::function<void(FrmCajaChica*)> tecleo;
        const char* mensaje;
        const char* foco;
        // fila is one-based and col is the grid's own zero-based column; a fila of 0 means the
        // focus is on a box, so the grid position is not checked.
        int fila, col;   // the grid cell, when the focus goes there
    };
    // Grid cases name the faulty row: row 2 holds a value with an impossible date, and row 3 holds
    // a date with no value, so the focus goes to its Valor column (4).
    const Case cases[] = {
        {"fondo texto", [this](auto* w) { escribe(w->SumDispo, "abc"); },
         "Valor no válido en \"Fondo Asignado\": abc", "SumDispo", 0, 0},
        {"fondo con coma", [](auto* w) { w->SumDispo->setText("1,5"); },
         "Valor no válido en \"Fondo Asignado\": 1,5", "SumDispo", 0, 0},
        {"conteo con letras", [this](auto* w) { escribe(w->TxtCant[0], "2x"); },
         "Valor no válido en \"L. 500.00\": 2x", "TxtCant500", 0, 0},
        {"conteo fraccion", [this](auto* w) { escribe(w->TxtCant[1], "1.5"); },
         "Valor no válido en \"100.00\": 1.5", "TxCant100", 0, 0},
        {"conteo con coma", [this](auto* w) { escribe(w->TxtCant[2], "1,00"); },
         "Valor no válido en \"50.00\": 1,00", "TxtCan50", 0, 0},
        {"conteo enorme", [this](auto* w) { escribe(w->TxtCant[13], "1e300"); },
         "Valor no válido en \"0.01\": 1e300", "TxtCan01", 0, 0},
        {"fecha de gasto", [this](auto*) { celda(2, 4, "5"); celda(2, 1, "99999999"); },
         "Fila 2: Debe ingresar una fecha valida.", "GridCheques", 2, 1},
        {"gasto sin valor", [this](auto*) { celda(3, 1, "09/03/2026"); },
         "Valor no válido en \"gastos, fila 3, Valor\": ", "GridCheques", 3, 4},
        {"valor con coma", [this](auto*) { celda(1, 4, "1,00"); },
         "Valor no válido en \"gastos, fila 1, Valor\": 1,00", "GridCheques", 1, 4},
        {"valor enorme", [this](auto*) { celda(1, 4, "1e300"); },
         "Valor no válido en \"gastos, fila 1, Valor\": 1e300", "GridCheques", 1, 4},
        {"valor con cinco decimales", [this](auto*) { celda(1, 4, "10.00001"); },
         "Valor no válido en \"gastos, fila 1, Valor\": 10.00001", "GridCheques", 1, 4},
    };
    const QString antes = todo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caso);
        // Each case starts over with a complete count, so the only fault is the one its tecleo
        // introduces.
        nuevo();
        cuentaCompleta();
        c.tecleo(w);
        boxes.clear();
        w->CmdGuardar->click();
        const QStringList mostrados = boxes.texts();
        ASSERT_FALSE(mostrados.isEmpty());
        // Only the last message is compared, so messages shown before it do not fail the case.
        EXPECT_EQ(mostrados.last(), QString::fromUtf8(c.mensaje));
        ASSERT_TRUE(foco());
        EXPECT_EQ(foco()->objectName(), c.foco);
        if (c.fila) {
            EXPECT_EQ(std::make_pair(w->GridCheques->currentRow() + 1, w->GridCheques->currentColumn()),
                      std::make_pair(c.fila, c.col));
        }
        // Nothing stored, the count kept, still to be saved.
        EXPECT_EQ(todo(), antes);
        // The responsible's name set by cuentaCompleta is still on screen, showing the count was
        // not cleared.
        EXPECT_EQ(w->TxtResponsable->text(), "Rosa Mejia");
        EXPECT_TRUE(w->CmdGuardar->isEnabled());
    }
}

TEST_F(GuardaArqueoDb, FilledBoxesAndDatedRowsAreStoredVerbatim)
{
    // Starts from the complete count, then overrides some boxes and adds a third voucher row.
    cuentaCompleta();
    w->TxtResponsable->setText(QStringLiteral("O'Brien \"Chepe\" Muñoz"));
    w->TxtTestigos->setPlainText(QStringLiteral("Ana Ruiz\nJosé D'Angelo; DROP TABLE CCH_Gastos"));
    // Box 0 is the 500 note and box 7 is the 1.00 coin. The blanks around 25 are dropped, giving
    // the rows 0x500.00 and 25x1.00 checked below.
    escribe(w->TxtCant[0], "0");     // a typed 0 is a row
    escribe(w->TxtCant[1], "");      // an empty box is none
    escribe(w->TxtCant[7], " 25 ");
    celda(3, 1, "09/03/2026");
    celda(3, 2, "00123");
    celda(3, 3, "Taxi 'aeropuerto'");
    // Three decimals reach the store: Money::fromRaw(100050) below is 10.0050.
    celda(3, 4, "10.005");
    w->CmdGuardar->click();
    ASSERT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});

    // The highest key is the count just saved.
    const qint64 id = con().scalar("SELECT max(IdGenerales) FROM CCH_Generales").toLongLong();
    Recordset h = con().Execute("SELECT * FROM CCH_Generales WHERE IdGenerales = ?", {id});
    EXPECT_EQ(h.text("Responsable"), QStringLiteral("O'Brien \"Chepe\" Muñoz"));
    EXPECT_EQ(h.text("Testigos"), QStringLiteral("Ana Ruiz\nJosé D'Angelo; DROP TABLE CCH_Gastos"));
    EXPECT_EQ(h.text("Hora"), "09:15");
    Recordset b = con().Execute("SELECT Cantidad, Denominacion FROM CCH_Billetes WHERE IdGeneralesB = ? "
                                "ORDER BY Denominacion DESC", {id});
    QStringList billetes;
    for (; !b.isEOF(); b.MoveNext())
        billetes << QStringLiteral("%1x%2").arg(b.integer("Cantidad")).arg(b.money("Denominacion").format("0.00"));
    EXPECT_EQ(billetes, QStringList({"0x500.00", "25x1.00"}));
    Recordset g = con().Execute("SELECT * FROM CCH_Gastos WHERE IdGeneralesCH = ? ORDER BY Fecha", {id});
    ASSERT_EQ(g.RecordCount(), 2);
    // Ordered by date, the row-1 voucher from cuentaCompleta (08/03/2026, 50) comes before the new
    // one dated 09/03/2026.
    EXPECT_EQ(g.date("Fecha"), QDate(2026, 3, 8));
    EXPECT_EQ(g.money("Valor"), Money::fromUnits(50));
    g.MoveNext();
    EXPECT_EQ(g.text("Factura"), "00123");
    EXPECT_EQ(g.text("DescGasto"), "Taxi 'aeropuerto'");
    EXPECT_EQ(g.money("Valor"), Money::fromRaw(100050));   // as read, four decimals
}

TEST_F(GuardaArqueoDb, AFailureOnTheLastDetailLeavesNoRowAndTheCountOnScreen)
{
    const QString antes = todo();
    // With the voucher table renamed, the header and note rows can be written but the voucher
    // insert fails, so the snapshot taken after renaming it back shows all of them were rolled
    // back.
    con().ExecuteAction("ALTER TABLE CCH_Gastos RENAME TO CCH_Gastos_fuera");
    cuentaCompleta();
    w->CmdGuardar->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_NE(boxes.texts().first(), "Arqueo de Caja Guardado");
    con().ExecuteAction("ALTER TABLE CCH_Gastos_fuera RENAME TO CCH_Gastos");
    EXPECT_EQ(todo(), antes);
    // The boxes and grid still show the count, so the user can retry without retyping.
    EXPECT_EQ(w->TxtCant[1]->text(), "6");
    EXPECT_EQ(celdaTexto(1, 4), "50");
    EXPECT_TRUE(w->CmdGuardar->isEnabled());
    // The failed save leaves no transaction open on the connection.
    EXPECT_FALSE(con().inTransaction());

    // Pressed again, the same count is stored whole, once.
    boxes.clear();
    w->CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});
    EXPECT_EQ(cuantos("CCH_Generales"), antes.section('/', 0, 0).toInt() + 1);
    EXPECT_EQ(cuantos("CCH_Gastos"), antes.section('/', 2, 2).toInt() + 1);
}

// Saves from two connections are interleaved, and each must get back the key of the row it
// inserted itself.
TEST_F(GuardaArqueoDb, EachWorkstationGetsTheKeyOfItsOwnCount)
{
    // A second connection with its own name, pointed at the same data source.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(con().dataSource());
    auto arqueo = [](const char* responsable) {
        Arqueos::Arqueo a;
        a.fecha = QDate(2026, 3, 12);
        a.hora = "10:00";
        a.responsable = QString::fromLatin1(responsable);
        a.idResponsable = a.idEmpleado = "1";
        a.empleado = "E";
        a.disponibilidad = Money::fromUnits(10);
        // One count of the first denomination, so each save writes exactly one note row.
        a.billetes = {{0, 1}};
        return a;
    };
    // Another workstation has meanwhile stored a count under a far higher key.
    otra.ExecuteAction("INSERT INTO CCH_Generales (IdGenerales, Fecha, Hora, Responsable, Disponibilidad) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {40000, QDate(2026, 3, 11), "11:00", "Otra", QVariant::fromValue(Money::fromUnits(1))});
    // Alternates the two connections three times. Each returned key must find that connection's
    // own responsible and one note row, even with the 40000 row above them.
    for (int i = 0; i < 3; ++i) {
        for (Connection* c : {&con(), &otra}) {
            const QString quien = c->name() + QString::number(i);
            const qint64 id = Arqueos::Guarda(*c, arqueo(quien.toLatin1().constData()));
            EXPECT_EQ(con().scalar("SELECT Responsable FROM CCH_Generales WHERE IdGenerales = ?", {id}).toString(), quien);
            EXPECT_EQ(con().scalar("SELECT count(*) FROM CCH_Billetes WHERE IdGeneralesB = ?", {id}).toInt(), 1);
        }
    }
    // One row present before the test, the 40000 row, and the six saves.
    EXPECT_EQ(cuantos("CCH_Generales"), 1 + 1 + 6);
    otra.Close();
}

// A voucher the totals count is saved or refused, never dropped: a row with
// anything in it and no day of the calendar as its date names its row, and
// its date stays as typed instead of showing as a date or being emptied.
TEST_F(GuardaArqueoDb, AVoucherWithoutAValidDateIsRefusedNamingItsRow)
{
    // Typed into the cell from the keyboard and ended with Enter.
    auto teclea = [this](int filaGrid, int col, const QString& texto) {
        // Focus first, then the cell: filaGrid is one-based, and Enter ends the edit the way a
        // user would.
        w->GridCheques->setFocus(Qt::TabFocusReason);
        w->GridCheques->setCurrentCell(filaGrid - 1, col);
        tecleaAlPaso(texto, 0);
        enter();
    };
    struct Case {
        int fila;
        const char* fecha;
        const char* descripcion;
        const char* valor;
        // Row 1 already holds a 50 voucher, so, for example, a 5 typed in row 2 shows 55.00.
        const char* gastos;   // "Sumatoria Gastos" with the voucher of row 1
    };
    // Dates refused: an impossible day in two spellings, a truncated date, and no date at all on a
    // row that has a description or a value. Every such row is still counted in the totals.
    const Case cases[] = {
        {3, "31022026", "Taxi", "20", "70.00"},
        {3, "31/02/2026", "", "8", "58.00"},
        {2, "12345", "Agua", "5", "55.00"},
        {2, "", "Sin fecha", "", "50.00"},
        {2, "", "", "15", "65.00"},
    };
    const QString antes = todo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fecha + std::string("/") + c.descripcion + "/" + c.valor);
        nuevo();
        cuentaCompleta();
        // Empty fields are not typed at all, so the cell keeps its empty state.
        if (*c.fecha)
            teclea(c.fila, 1, QString::fromLatin1(c.fecha));
        if (*c.descripcion)
            teclea(c.fila, 3, QString::fromLatin1(c.descripcion));
        if (*c.valor)
            teclea(c.fila, 4, QString::fromLatin1(c.valor));
        EXPECT_EQ(celdaTexto(c.fila, 1), QString::fromLatin1(c.fecha)) << "the date stays as typed";
        EXPECT_EQ(w->SumCheques->text(), QString::fromLatin1(c.gastos));
        boxes.clear();
        w->CmdGuardar->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fila %1: Debe ingresar una fecha valida.").arg(c.fila)});
        EXPECT_EQ(foco(), w->GridCheques);
        EXPECT_EQ(std::make_pair(w->GridCheques->currentRow() + 1, w->GridCheques->currentColumn()),
                  std::make_pair(c.fila, 1));
        EXPECT_EQ(todo(), antes) << "nothing written";
        EXPECT_EQ(celdaTexto(c.fila, 1), QString::fromLatin1(c.fecha)) << "the window keeps the row";
        EXPECT_EQ(celdaTexto(c.fila, 3), QString::fromLatin1(c.descripcion));
        EXPECT_EQ(celdaTexto(c.fila, 4), QString::fromLatin1(c.valor));
        EXPECT_TRUE(w->CmdGuardar->isEnabled());
    }

    // The date typed again: the count is stored with every voucher it summed.
    teclea(2, 1, "09032026");
    // The loop ended on the case with an empty date and a value of 15 in row 2, so this date
    // completes that row.
    EXPECT_EQ(celdaTexto(2, 1), "09/03/2026");
    boxes.clear();
    w->CmdGuardar->click();
    ASSERT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});
    const qint64 id = con().scalar("SELECT max(IdGenerales) FROM CCH_Generales").toLongLong();
    // Two vouchers: 50 from row 1 and 15 from row 2, making the 65 summed below.
    EXPECT_EQ(con().scalar("SELECT count(*) FROM CCH_Gastos WHERE IdGeneralesCH = ?", {id}).toInt(), 2);
    EXPECT_EQ(con().Execute("SELECT sum(Valor) AS Total FROM CCH_Gastos WHERE IdGeneralesCH = ?", {id}).money("Total"),
              Money::fromUnits(65));
}

// A voucher amount typed key by key stays in its cell exactly as typed; the
// save stores what it reads whole and names what it cannot read.
TEST_F(GuardaArqueoDb, TypedVoucherAmountsAreKeptAsTypedAndStoredOrRefusedWhole)
{
    // Each amount is typed key by key into row 1's Valor cell.
    const struct {
        const char* tecleado;
        const char* guardado;   // the stored amount, or nullptr when refused
    } cases[] = {
        // Thousands commas in their places are read; any other comma is not.
        {"1.234,56", nullptr}, {"12,34,5", nullptr}, {"12,34", nullptr}, {"1,234.56", "1234.56"},
        {"-5", "-5.00"},       {"1e3", "1000.00"},   {"\u0661\u0662\u0663", nullptr},
    };
    // Expected results: "1,234.56" stores 1234.56; "-5" and "1e3" are read as numbers; European
    // and misplaced commas, and Arabic-Indic digits, are refused.
    for (const auto& c : cases) {
        const QString tecleado = QString::fromUtf8(c.tecleado);
        SCOPED_TRACE(c.tecleado);
        nuevo();
        cuentaCompleta();
        w->GridCheques->setFocus(Qt::TabFocusReason);
        w->GridCheques->setCurrentCell(0, 4);
        tecleaAlPaso(tecleado, 0);
        enter();
        // The cell shows the keys exactly as typed before anything is saved.
        EXPECT_EQ(celdaTexto(1, 4), tecleado);
        // Taken per case, because each accepted case adds rows.
        const QString antes = todo();
        boxes.clear();
        w->CmdGuardar->click();
        if (!c.guardado) {
            EXPECT_EQ(boxes.texts(), QStringList{"Valor no válido en \"gastos, fila 1, Valor\": " + tecleado});
            EXPECT_EQ(todo(), antes);
            EXPECT_EQ(celdaTexto(1, 4), tecleado);
            // A refused amount ends the case; there is no saved key to read.
            continue;
        }
        ASSERT_EQ(boxes.texts(), QStringList{"Arqueo de Caja Guardado"});
        const qint64 id = con().scalar("SELECT max(IdGenerales) FROM CCH_Generales").toLongLong();
        EXPECT_EQ(con().Execute("SELECT Valor FROM CCH_Gastos WHERE IdGeneralesCH = ?", {id}).money("Valor").format("0.00"),
                  QString::fromLatin1(c.guardado));
    }
}
