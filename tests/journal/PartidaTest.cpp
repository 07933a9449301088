// Saving, modifying and deleting journal entries in their window: keys,
// audit rows, the header and balance checks, the hand-over flags, and what
// a failure leaves behind.
#include "PartidaFixture.h"

#include "journal/Partidas.h"
#include "shell/AppSettings.h"

namespace {
const QString kNoCuadra = QStringLiteral("Error: Partida no esta cuadrada. Cuadre los valores y vuelva a intentar grabar.");
} // namespace

// Adds three helpers to the shared fixture: reading audit rows, typing a balanced entry, and
// telling edit mode from browse mode.
class PartidaDb : public PartidaFixture {
protected:
    Recordset bitacora()
    {
        // Read through audit(), not con(); ordered by IdBitacora, so the first row read is the
        // oldest action recorded.
        return audit().Execute("select * from Bitacora order by IdBitacora");
    }
    // A simple balanced entry of the month.
    void nuevaSencilla(const QString& numero, const QString& fecha = "20/03/2026", const char* monto = "150.50")
    {
        // One debit on 51200101 and a credit of the same amount on 11100101, so the entry always
        // balances; the default date falls inside the active month, which the header cases show
        // runs from 01/03/2026 to 31/03/2026.
        nueva(fecha, "PD", numero, "Compra de papeleria", {{"51200101", monto, ""}, {"11100101", "", monto}});
    }
    // Edit mode is recognised by OK enabled and Nuevo disabled; after a save, browse mode shows
    // the opposite pair.
    bool enEdicion() const { return w->cmdOk->isEnabled() && !w->cmdNuevo->isEnabled(); }
};

TEST_F(PartidaDb, NewEntriesTakeConsecutiveKeysAndLeaveAnAuditRow)
{
    // The fixture leaves the counter at 4, so the first save must take key 5 and move the counter
    // to 5.
    ASSERT_EQ(contador(), 4);
    nuevaSencilla("PD-010");
    // The apostrophe checks that a quote in the description is stored as typed and does not break
    // the insert.
    w->txtDescrip->setPlainText("Compra de papeleria de O'Neil");
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();

    Recordset p = con().Execute("select * from Partida where PartSequencial = 5");
    ASSERT_FALSE(p.isEOF());
    EXPECT_EQ(p.text("TipoDocumento"), "PD");
    EXPECT_EQ(p.text("NumDocumento"), "PD-010");
    EXPECT_EQ(p.date("FechaPartida"), QDate(2026, 3, 20));
    EXPECT_EQ(p.text("DescripcionPartida"), "Compra de papeleria de O'Neil");
    EXPECT_EQ(p.text("PosteadaDesde"), "CG");
    EXPECT_EQ(p.integer("Posteada"), 0);
    // A new entry has no NumPartida yet and is not posted (Posteada 0), and PosteadaDesde marks it
    // as made in this window.
    EXPECT_TRUE(p.isNull("NumPartida"));
    Recordset l = con().Execute("select * from Transaccion where PartSequencial = 5 order by CtaContable");
    ASSERT_EQ(l.RecordCount(), 2);
    // Lines are ordered by account, so 11100101, the credit line, comes first.
    EXPECT_EQ(l.text("CtaContable"), "11100101");
    EXPECT_EQ(l.money("Credito"), m("150.50"));
    EXPECT_EQ(contador(), 5);

    Recordset b = bitacora();
    ASSERT_EQ(b.RecordCount(), 1);
    EXPECT_EQ(b.text("CodModulo"), "CG");
    EXPECT_EQ(b.text("Usuario"), "CONTA");
    // CodAction 1 marks a new entry; modify writes 2 and delete writes 3. ValorActual holds the
    // debit total and ValorAnterior stays null because nothing came before.
    EXPECT_EQ(b.integer("CodAccion"), 1);
    EXPECT_EQ(b.text("DirIp"), "10.0.0.7");
    EXPECT_EQ(b.text("Computadora"), "CONTA-PC");
    EXPECT_EQ(b.text("NoDoc"), "PD-010");
    EXPECT_EQ(b.text("TipoDoc"), "P");
    EXPECT_EQ(b.money("ValorActual"), m("150.50"));
    EXPECT_TRUE(b.isNull("ValorAnterior"));

    // Browse mode; the entry stays on screen with its key.
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_TRUE(w->cmdNuevo->isEnabled());
    EXPECT_FALSE(w->cmdOk->isEnabled());
    // The key shown is the one just taken, so later Modifica and Borrar act on this entry.
    EXPECT_EQ(w->txtSeq->text(), "5");
    EXPECT_EQ(w->txtNumDoc->text(), "PD-010");
    EXPECT_EQ(celda(0, 0), "51200101");
    EXPECT_EQ(w->lblTotal1->text(), "150.50");

    // A transfer writes its entry in between, the way the transfers do.
    const qint64 k = contador() + 1;
    con().ExecuteAction("insert into Partida (TipoDocumento, NumDocumento, FechaPartida, DescripcionPartida, "
                        "PosteadaDesde, PartSequencial) values ('R', '5001', ?, 'Recibo', 'TE', ?)",
                        {QDate(2026, 3, 3), k});
    con().ExecuteAction("update ParametroCont set SeqPartidaActual = ?", {k});
    nuevaSencilla("PD-011");
    w->cmdOk->click();
    // Passes only if the save reads the counter at the moment of saving rather than reusing a
    // value it read earlier.
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = 7 and NumDocumento = 'PD-011'"), 1);
    EXPECT_EQ(contador(), 7);
}

TEST_F(PartidaDb, AFailedSaveLeavesNothingAndTheEntryCanBeSavedAgain)
{
    // Counts taken before the save, so they can be compared once the failed save has been undone.
    const int antes = partidas(), lineasAntes = lineas();
    // The lines' table goes away between the header and the lines.
    con().ExecuteAction("alter table Transaccion rename to TransaccionAparte");
    nuevaSencilla("PD-020");
    w->cmdOk->click();
    // The failure must reach the user as exactly one message with some text in it; its wording is
    // not fixed here.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(boxes.texts()[0].isEmpty());
    // The table is restored before the counts and before the second save, which needs it under its
    // usual name.
    con().ExecuteAction("alter table TransaccionAparte rename to Transaccion");
    EXPECT_EQ(partidas(), antes);
    EXPECT_EQ(lineas(), lineasAntes);
    // The counter is still 4, so the failed save used up no key and the retry takes 5.
    EXPECT_EQ(contador(), 4);
    EXPECT_EQ(bitacora().RecordCount(), 0);
    // The window stays in Nuevo with every field and line as typed, so pressing OK again saves the
    // same entry.
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_TRUE(enEdicion());
    EXPECT_EQ(w->txtNumDoc->text(), "PD-020");
    EXPECT_EQ(celda(1, 0), "11100101");

    boxes.clear();
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = 5 and NumDocumento = 'PD-020'"), 1);
    // The retry writes the header once and both lines once, with no leftovers from the first
    // attempt.
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 5"), 2);
}

TEST_F(PartidaDb, AFailedAuditRowIsToldAndTheEntryStays)
{
    // Only the audit table fails here; the entry itself can still be written.
    audit().ExecuteAction("alter table Bitacora rename to BitacoraAparte");
    nuevaSencilla("PD-030");
    w->cmdOk->click();
    // One message reports the audit failure, yet the entry stays saved, the counter moves to 5 and
    // the window goes to browse mode.
    EXPECT_EQ(boxes.texts().size(), 1);
    audit().ExecuteAction("alter table BitacoraAparte rename to Bitacora");
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'PD-030'"), 1);
    EXPECT_EQ(contador(), 5);
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
}

TEST_F(PartidaDb, WithoutTheParameterRowNoKeyIsInvented)
{
    // With no parameter row there is no counter to read, so the save must stop instead of picking
    // a key.
    con().ExecuteAction("delete from ParametroCont");
    nuevaSencilla("PD-040");
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{Partidas::kSinParametros});
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'PD-040'"), 0);
    // The window stays in Nuevo, so the user keeps what was typed.
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
}

TEST_F(PartidaDb, BalanceIsJudgedAtTwoDecimals)
{
    // Exact text expected when an amount has a third decimal.
    const QString decimales = QStringLiteral("El valor de la transacción no puede tener más de dos decimales (1,234.56).");
    struct Caso {
        const char* numero;
        std::vector<LineaPrueba> lineas;
        const QString* mensaje;       // nullptr: saved
        const char* debitosGrabados;  // sum of the stored debits
        const char* creditosGrabados;
    };
    // A third decimal is refused, never rounded into balance.
    const Caso casos[] = {
        {"B-1", {{"51200101", "100.00", ""}, {"11100101", "", "100.01"}}, &kNoCuadra, nullptr, nullptr},
        {"B-2", {{"51200101", "10.127", ""}, {"11100101", "", "10.13"}}, &decimales, nullptr, nullptr},
        {"B-3", {{"51200101", "50", ""}, {"11100101", "", "50"}}, nullptr, "50", "50"},
        {"B-4", {{"", "", ""}}, nullptr, "0", "0"},
    };
    for (const Caso& k : casos) {
        boxes.clear();
        // Starts the entry with no lines; each case's lines are then typed row by row through
        // ponLinea.
        nueva("20/03/2026", "PD", k.numero, "Cuadre", {});
        int fila = 0;
        for (const LineaPrueba& l : k.lineas)
            ponLinea(fila++, l);
        w->cmdOk->click();
        const QString numero = QString::fromLatin1(k.numero);
        // A refused case must show exactly its one message, write nothing and stay in edit mode.
        if (k.mensaje) {
            EXPECT_EQ(boxes.texts(), QStringList{*k.mensaje}) << k.numero;
            EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = ?", {numero}), 0);
            EXPECT_TRUE(enEdicion());
            // Cancel brings the window back to browse mode so the next case starts from Nuevo
            // again.
            w->cmdCancelar->click();
            continue;
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << k.numero << boxes.texts().join("|").toStdString();
        // Sums the stored lines of the header with this number. B-4 has only an empty line, and
        // both of its totals must read 0.
        Recordset s = con().Execute("select count(*) as N, sum(Debito) as D, sum(Credito) as C from Transaccion T, "
                                    "Partida P where P.PartSequencial = T.PartSequencial and P.NumDocumento = ?",
                                    {numero});
        EXPECT_EQ(s.money("D"), m(k.debitosGrabados)) << k.numero;
        EXPECT_EQ(s.money("C"), m(k.creditosGrabados)) << k.numero;
        EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = ?", {numero}), 1);
        Recordset b = audit().Execute("select ValorActual from Bitacora where NoDoc = ?", {numero});
        // The audit row's ValorActual equals the stored debit total, 50 for B-3 and 0 for B-4.
        EXPECT_EQ(b.money("ValorActual"), m(k.debitosGrabados)) << k.numero;
    }
    // An empty amount beside a typed one is written as 0.
    EXPECT_EQ(cuantas("select count(*) from Transaccion T, Partida P where P.PartSequencial = T.PartSequencial "
                      "and P.NumDocumento = 'B-3' and T.Credito = 0 and T.CtaContable = '51200101'"),
              1);
}

TEST_F(PartidaDb, HeaderChecksRunInScreenOrder)
{
    // Message constants shared with the window code, so these expectations follow their wording.
    const QString anterior = Partidas::kFechaAnterior, posterior = Partidas::kFechaPosterior;
    // Rule for type PI: an initial entry must be dated 1 January.
    const QString enero = QStringLiteral("Las partidas iniciales deben tener fecha primero de Enero.");
    struct Caso {
        const char* fecha;
        const char* tipo;
        const char* numero;
        QStringList mensajes;
        bool grabada;
        const char* fechaQueda;   // what the date field holds afterwards
    };
    const Caso casos[] = {
        {"28/02/2026", "PD", "H-1", {anterior}, false, "28/02/2026"},
        {"01/03/2026", "PD", "H-2", {}, true, "01/03/2026"},
        {"31/03/2026", "PD", "H-3", {}, true, "31/03/2026"},
        {"01/04/2026", "PD", "H-4", {posterior}, false, "01/04/2026"},
        {"01/01/2026", "PI", "H-5", {anterior}, false, "01/01/2026"},
        {"02/03/2026", "PI", "H-6", {enero}, false, "02/03/2026"},
        {"10/03/2026", "PD", "PD-001", {" Partida de Diario PD-001 ya existe. No puede haber duplicados."}, false,
         "10/03/2026"},
        // A text that is no date stays as typed and is named as such.
        {"123", "PD", "H-8", {Partidas::kFechaInvalida}, false, "123"},
        {"31/02/2026", "PD", "H-9", {Partidas::kFechaInvalida}, false, "31/02/2026"},
        {"15032026", "PD", "H-10", {}, true, "15/03/2026"},
    };
    // The key is never typed.
    w->cmdNuevo->click();
    w->txtSeq->setFocus();
    // Typing into the key field leaves it empty, because keys come only from the counter.
    tecla(Qt::Key_7, Qt::NoModifier, "7");
    EXPECT_TRUE(w->txtSeq->text().isEmpty());
    w->cmdCancelar->click();

    for (const Caso& k : casos) {
        boxes.clear();
        nuevaSencilla(QString::fromLatin1(k.numero), QString::fromLatin1(k.fecha));
        tipo(QString::fromLatin1(k.tipo));
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), k.mensajes) << k.fecha << " " << k.numero;
        const int n = cuantas("select count(*) from Partida where NumDocumento = ? and TipoDocumento = ?",
                              {QString::fromLatin1(k.numero), QString::fromLatin1(k.tipo)});
        // PD-001 counts 1 even though it is refused, because the fixture's own entry already has
        // that type and number.
        EXPECT_EQ(n, k.grabada ? 1 : (QLatin1String(k.numero) == QLatin1String("PD-001") ? 1 : 0)) << k.numero;
        EXPECT_EQ(w->txtFecha->text(), QString::fromLatin1(k.fechaQueda)) << k.numero;
        // Saved cases return to browse mode; refused ones stay editable and are cancelled before
        // the next case.
        EXPECT_EQ(enEdicion(), !k.grabada) << k.numero;
        if (!k.grabada)
            w->cmdCancelar->click();
    }

    // Leaving the date field gives its period message, and the check goes no further.
    boxes.clear();
    // The date "5" and the duplicate PD-001 would each raise a message. Only the period message
    // for 01/04/2026 appears, so leaving the date field stops at its first failing check.
    nuevaSencilla("PD-001", "5");
    w->txtFecha->setText("01/04/2026");
    w->txtFecha->setFocus();
    // Tab focus is given to the next field so the date field's leave check runs as it would when
    // the user tabs out.
    w->txtNumDoc->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(boxes.texts(), QStringList{posterior});
    w->cmdCancelar->click();

    // A modified entry may keep its own type and number, not take another's.
    boxes.clear();
    // Entry 3 holds PD-001. Saving it unchanged must not count itself as a duplicate.
    w->CargaDatos2(3);
    w->cmdModificar->click();
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    w->CargaDatos2(4);
    w->cmdModificar->click();
    // Entry 4 taking PD-001 clashes with entry 3, so the save is refused and the window stays in
    // Modifica.
    w->txtNumDoc->setText("PD-001");
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{" Partida de Diario PD-001 ya existe. No puede haber duplicados."});
    EXPECT_EQ(w->modo(), frmPartida::Modifica);
}

TEST_F(PartidaDb, EveryLineIsCheckedAgainBeforeTheSave)
{
    struct Caso {
        LineaPrueba linea;
        const char* mensaje;
    };
    const Caso casos[] = {
        {{"99999999", "10", ""}, "Cuenta no encontrada: 99999999"},
        {{"111001", "10", ""}, "No puede operar sobre esta cuenta. Debe ser una cuenta operable."},
        {{"51200101", "", ""}, "Debe ingresarle un valor a la transacción."},
        {{"51200101", "10", "10"}, "Una transacción no puede tener valores en Débitos y Créditos simultaneamente."},
        {{"51200101", "123456789012345678901234567890", ""},
         "El valor de la transacción es demasiado grande. El máximo es 999,999,999,999.99."},
    };
    for (const Caso& k : casos) {
        boxes.clear();
        nueva("20/03/2026", "PD", "L-1", "Lineas", {{"11100101", "", "10"}, k.linea});
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.mensaje)}) << k.linea.cuenta;
        EXPECT_EQ(w->Flex->currentRow(), 1) << "the line in question is the current one";
        EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'L-1'"), 0);
        EXPECT_TRUE(enEdicion());
        w->cmdCancelar->click();
    }
}

TEST_F(PartidaDb, ModifyRewritesHeaderAndLinesAndKeepsTheRest)
{
    // Nothing loaded yet.
    w->cmdModificar->click();
    // With no entry loaded, Modifica shows this message instead of entering edit mode.
    EXPECT_EQ(boxes.texts(), QStringList{"No puede editar. Debe activar un registro."});

    // NumPartida and Posteada are set by hand so the test can check that a modify keeps them.
    con().ExecuteAction("update Partida set NumPartida = 99, Posteada = 1 where PartSequencial = 3");
    // A line on an account that has left the chart is kept.
    con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (3, '19999999', 0, 0)");
    boxes.clear();
    w->CargaDatos2(3);
    EXPECT_EQ(w->txtSeq->text(), "3");
    EXPECT_EQ(w->txtNumDoc->text(), "PD-001");
    EXPECT_EQ(w->txtFecha->text(), "10/03/2026");
    EXPECT_EQ(w->DC->currentText(), "Partida de Diario");
    EXPECT_EQ(w->lblNumPartida->text(), "99");
    EXPECT_EQ(w->Flex->rowCount(), 3);
    w->cmdModificar->click();
    ASSERT_EQ(w->modo(), frmPartida::Modifica);
    // The key field is disabled while modifying, so the key cannot change.
    EXPECT_FALSE(w->txtSeq->isEnabled());

    // Another entry is not loaded over the one being modified.
    w->CargaDatos2(4);
    EXPECT_EQ(w->txtNumDoc->text(), "PD-001");

    w->txtDescrip->setPlainText("Planilla de sueldos de marzo");
    int fila = -1;
    for (int r = 0; r < w->Flex->rowCount(); ++r)
        if (celda(r, 0) == "51100101")
            fila = r;
    ASSERT_GE(fila, 0);
    // The debit on 51100101 goes from 25000 to 26000, and the extra 1000 credit keeps the entry
    // balanced.
    ponLinea(fila, {"51100101", "26000", ""});
    ponLinea(w->Flex->rowCount(), {"11100101", "", "1000"});
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();

    Recordset p = con().Execute("select * from Partida where PartSequencial = 3");
    EXPECT_EQ(p.text("DescripcionPartida"), "Planilla de sueldos de marzo");
    EXPECT_EQ(p.integer("NumPartida"), 99);
    EXPECT_EQ(p.integer("Posteada"), 1);
    EXPECT_EQ(p.text("PosteadaDesde"), "CG");
    // Four lines: the two original lines, the kept 19999999 line and the new credit.
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 3"), 4);
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 3 and CtaContable = '19999999'"), 1);
    // A modify keeps the entry's key, so the counter stays at 4.
    EXPECT_EQ(contador(), 4);
    Recordset b = audit().Execute("select * from Bitacora");
    ASSERT_EQ(b.RecordCount(), 1);
    EXPECT_EQ(b.integer("CodAccion"), 2);
    EXPECT_EQ(b.text("NoDoc"), "PD-001");
    EXPECT_EQ(b.money("ValorActual"), m("26000"));
    // ValorAnterior holds the debit total before the change and ValorActual the total after it.
    EXPECT_EQ(b.money("ValorAnterior"), m("25000"));
    // The entry stays on screen as saved, with its key: the one "Modifica"
    // acts on next.
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(w->txtSeq->text(), "3");
    EXPECT_EQ(w->txtNumDoc->text(), "PD-001");
    // The total shown uses thousands separators once the amount reaches four digits.
    EXPECT_EQ(w->lblTotal1->text(), "26,000.00");
    boxes.clear();
    w->cmdModificar->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(w->modo(), frmPartida::Modifica);
    w->cmdCancelar->click();

    // An entry of a closed month.
    boxes.clear();
    // Entry 2 lies in a closed month, so Modifica is refused and the window stays in browse mode.
    w->CargaDatos2(2);
    w->cmdModificar->click();
    EXPECT_EQ(boxes.texts(), QStringList{Partidas::kModificaAnterior});
    EXPECT_EQ(w->modo(), frmPartida::Consulta);

    // A treasury entry, refused unless this is the configured municipality.
    con().ExecuteAction("insert into Partida (TipoDocumento, NumDocumento, FechaPartida, DescripcionPartida, "
                        "PosteadaDesde, PartSequencial) values ('R', '5001', ?, 'Recibo', 'TE', 30)",
                        {QDate(2026, 3, 3)});
    boxes.clear();
    // With sCodMuni set to "010101", Modifica refuses an entry that came from TE.
    DatosEmpresa.sCodMuni = "010101";
    w->CargaDatos2(30);
    w->cmdModificar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"No puede modificar Recibos de Tesoreria"});
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    // The entry is not reloaded, yet the second Modifica opens it: the municipality is checked
    // when Modifica is pressed, not when the entry is loaded.
    DatosEmpresa.sCodMuni = AppSettings::configuredMunicipalityCode();
    boxes.clear();
    w->cmdModificar->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(w->modo(), frmPartida::Modifica);
}

TEST_F(PartidaDb, DeleteHandsBackOnlyWhatTheTransfersTookAndResetsTheWindow)
{
    // Every flag starts at 1, so each case shows which flags a delete puts back to 0.
    con().ExecuteAction("update MovPresEgEnc set SentToCont = 1");
    con().ExecuteAction("update Recibo set SentToCont = 1");
    struct Caso {
        int llave;
        const char* tipo;
        const char* numero;
        QDate fecha;
        const char* origen;
        const char* flagSql;   // the flag that must read 0 afterwards, or nullptr
    };
    const Caso casos[] = {
        {11, "C", "000125", QDate(2026, 3, 8), "PR", "select SentToCont from MovPresEgEnc where SeqMovPresEg = 701"},
        {12, "C", "000126", QDate(2026, 3, 12), "CG", nullptr},
        {13, "R", "5001", QDate(2026, 3, 3), "TE", "select SentToCont from Recibo where NumRecibo = 5001"},
        {14, "R", "5002", QDate(2026, 3, 5), "CG", nullptr},
        {15, "R", "ABC-1", QDate(2026, 3, 5), "TE", nullptr},
    };
    for (const Caso& k : casos) {
        con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, PosteadaDesde) values (?, ?, ?, ?, 'Traslado', ?)",
                            {k.llave, k.tipo, k.numero, k.fecha, k.origen});
        // Each entry gets one 320.25 debit line, and that amount is what the delete's audit row
        // must record.
        con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, '11100201', ?, 0)",
                            {k.llave, QVariant::fromValue(m("320.25"))});
    }
    // Answering No deletes nothing.
    w->CargaDatos2(11);
    // Answering No leaves entry 11 in place, and it is still there for the loop below.
    boxes.answer(MsgResult::No);
    w->cmdBorrar->click();
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = 11"), 1);

    for (const Caso& k : casos) {
        boxes.clear();
        w->CargaDatos2(k.llave);
        boxes.answer(MsgResult::Yes);
        w->cmdBorrar->click();
        // Exactly one box per delete, the confirmation, so a successful delete shows no further
        // message.
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(boxes.shown()[0].text, "Realmente desea borrar este registro...?");
        EXPECT_EQ(boxes.shown()[0].title, "Cuidado..!");
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);
        EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = ?", {k.llave}), 0);
        EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = ?", {k.llave}), 0);
        if (k.flagSql) {
            EXPECT_EQ(cuantas(QString::fromLatin1(k.flagSql)), 0) << k.llave;
        }
    }
    // Flags of hand-made entries stay set.
    EXPECT_EQ(cuantas("select SentToCont from MovPresEgEnc where SeqMovPresEg = 702"), 1);
    // Receipt 5002 shares case 14's number, but that entry was made in CG, so its flag stays set.
    EXPECT_EQ(cuantas("select SentToCont from Recibo where NumRecibo = 5002"), 1);
    Recordset b = audit().Execute("select * from Bitacora where CodAccion = 3 order by IdBitacora");
    // One audit row with CodAccion 3 for each of the five deletes; the first is entry 11's, with
    // its debit total.
    ASSERT_EQ(b.RecordCount(), 5);
    EXPECT_EQ(b.text("NoDoc"), "000125");
    EXPECT_EQ(b.money("ValorActual"), m("320.25"));
    // The window is reset.
    EXPECT_TRUE(w->txtSeq->text().isEmpty());
    EXPECT_EQ(w->Flex->rowCount(), 1);
    EXPECT_EQ(w->lblTotal1->text(), "0.00");

    // An entry of a closed month is not deleted, and nothing is asked.
    boxes.clear();
    w->CargaDatos2(2);
    w->cmdBorrar->click();
    // A closed month is refused before the confirmation, so the only box is this message.
    EXPECT_EQ(boxes.texts(), QStringList{Partidas::kEliminaAnterior});
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = 2"), 1);

    // Loading an entry without lines shows none of the previous entry's.
    con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, PosteadaDesde) values (16, 'PD', 'V-1', ?, 'Vacia', 'CG')",
                        {QDate(2026, 3, 9)});
    w->CargaDatos2(3);
    // Two rows for entry 3, then one blank row for the entry with no lines: the grid is cleared
    // before it is filled.
    EXPECT_EQ(w->Flex->rowCount(), 2);
    w->CargaDatos2(16);
    EXPECT_EQ(w->Flex->rowCount(), 1);
    EXPECT_EQ(celda(0, 0), "");
    EXPECT_EQ(w->lblTotal1->text(), "0.00");
}

TEST_F(PartidaDb, AMonthClosedWhileTheWindowIsOpenStopsItsChanges)
{
    // Month-end closing runs elsewhere: March is closed, April in process.
    con().ExecuteAction("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?",
                        {QDate(2026, 4, 1), QDate(2026, 4, 30)});
    nuevaSencilla("C-1");
    w->cmdOk->click();
    // The dates are tested against the month as it now stands, once the
    // user has heard it changed.
    EXPECT_EQ(boxes.texts(), (QStringList{"El mes en proceso cambió en otra estación: ahora Abril del 2026.",
                                          Partidas::kFechaAnterior}));
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'C-1'"), 0);
    // Nothing was written, so the counter is still 4.
    EXPECT_EQ(contador(), 4);
    EXPECT_TRUE(enEdicion());
    w->cmdCancelar->click();

    boxes.clear();
    w->CargaDatos2(3);
    w->cmdModificar->click();
    w->txtDescrip->setPlainText("Cambio tardio");
    w->cmdOk->click();
    // Only the period message appears, and the new description is never stored.
    EXPECT_EQ(boxes.texts(), QStringList{Partidas::kModificaAnterior});
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = 3 and DescripcionPartida = 'Cambio tardio'"), 0);
    w->cmdCancelar->click();

    boxes.clear();
    w->CargaDatos2(3);
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{Partidas::kEliminaAnterior}) << "refused before anything is asked";
    // Both lines of entry 3 are still there, and no audit row was written.
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 3"), 2);
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora").toInt(), 0);
}

TEST_F(PartidaDb, OpensFromTheMainWindowsRegistryAndLoadsByKey)
{
    // Instancia gives a window separate from the fixture's w, and a second call returns the same
    // pointer.
    frmPartida* abierta = frmPartida::Instancia();
    ASSERT_TRUE(abierta);
    EXPECT_NE(abierta, w);
    EXPECT_EQ(abierta->windowTitle(), "Ingreso de Partidas Contables");
    EXPECT_EQ(abierta->lblTitle->text(), ".:::::  Ingreso de Partidas Contables ::::.");
    EXPECT_EQ(abierta->modo(), frmPartida::Consulta);
    EXPECT_TRUE(abierta->txtSeq->text().isEmpty());
    // The type list holds four entries in this fixture.
    EXPECT_EQ(abierta->DC->count(), 4);
    EXPECT_FALSE(abierta->cmdBuscar->isVisible());
    EXPECT_FALSE(abierta->cmdLoadData->isVisible());
    EXPECT_TRUE(abierta->DcTipo->isEnabled());
    EXPECT_EQ(frmPartida::Instancia(), abierta);
    abierta->CargaDatos2(4);
    EXPECT_EQ(abierta->txtNumDoc->text(), "PD-002");
    // An unknown key keeps the entry already shown instead of clearing it.
    abierta->CargaDatos2(999);   // no such key: nothing changes
    EXPECT_EQ(abierta->txtNumDoc->text(), "PD-002");
    abierta->cmdSalir->click();
    // The test deletes the window it opened so it does not outlive the test.
    delete abierta;
}

TEST_F(PartidaDb, SavingWithTheFocusInAHeaderFieldLeavesNoCellEditorOpen)
{
    nueva(QStringLiteral("20/03/2026"), QStringLiteral("PD"), QStringLiteral("PD-900"), QStringLiteral("Prueba"),
          {{"51100101", "10.00", ""}, {"11100101", "", "10.00"}});
    // Focus sits in a header field, not in the grid, when OK is pressed.
    w->txtNumDoc->setFocus();
    w->cmdOk->click();
    EXPECT_EQ(w->modo(), frmPartida::Consulta) << boxes.texts().join("|").toStdString();
    // The save reaches browse mode and leaves the grid's cell editor hidden.
    EXPECT_FALSE(w->txtFlex->isVisible());
}

TEST_F(PartidaDb, AmountsOnALineWithoutAccountAreNeverLeftOutOfTheSave)
{
    const int antes = partidas();
    nueva(QStringLiteral("20/03/2026"), QStringLiteral("PD"), QStringLiteral("PD-901"), QStringLiteral("Sin cuenta"),
          {{"51200101", "100.00", ""}, {"", "", "100.00"}});
    w->cmdOk->click();
    // The save stops with this message and writes no entry, so no amount is lost.
    EXPECT_EQ(boxes.texts(), QStringList{"Una transacción con valores debe tener una cuenta contable."});
    EXPECT_EQ(partidas(), antes);
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
}

TEST_F(PartidaDb, AModifiedEntryMayKeepTheNumberItAlreadySharesButNotTakeAnother)
{
    // Two entries of the month that share type and number, as a transfer may leave them.
    for (int key : {70, 71}) {
        // Keys 70 and 71 share type PD and number DUP, both balanced at 5 each way.
        con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, PosteadaDesde) values (?, 'PD', 'DUP', ?, 'Doble', 'CG')",
                            {key, QDate(2026, 3, 20)});
        con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, '51200101', ?, 0)",
                            {key, QVariant::fromValue(m("5"))});
        con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, '11100101', 0, ?)",
                            {key, QVariant::fromValue(m("5"))});
    }
    w->CargaDatos2(70);
    w->cmdModificar->click();
    w->txtDescrip->setPlainText(QStringLiteral("Doble corregida"));
    // Focus moves to OK before the click, as a mouse click would move it, so the header fields'
    // leave checks run first.
    w->cmdOk->setFocus();
    w->cmdOk->click();
    // Entry 70 keeps its shared number; the duplicate check does not block a number the entry
    // already had.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(con().scalar("select DescripcionPartida from Partida where PartSequencial = 70").toString(),
              QStringLiteral("Doble corregida"));

    boxes.clear();
    w->CargaDatos2(71);
    w->cmdModificar->click();
    w->txtNumDoc->setText(QStringLiteral("PD-001"));   // a demo entry's number
    w->cmdOk->setFocus();
    w->cmdOk->click();
    ASSERT_FALSE(boxes.texts().isEmpty());
    // Only the end of the message is compared, as the type name comes first.
    EXPECT_TRUE(boxes.texts().first().endsWith(QStringLiteral("PD-001 ya existe. No puede haber duplicados.")));
    // The refused change leaves entry 71's number as DUP.
    EXPECT_EQ(con().scalar("select NumDocumento from Partida where PartSequencial = 71").toString(), QStringLiteral("DUP"));
}

// After "Partida grabada." the entry on screen is the one just saved, new
// or modified: "Modifica" opens it for modifying and "Borrar" deletes it,
// without clicking it in the list first.
TEST_F(PartidaDb, TheEntryJustSavedIsTheOneModifyAndDeleteActOn)
{
    enum class Accion { Modifica, Borra };
    struct Caso {
        const char* nombre;
        bool modificada;
        Accion accion;
    };
    const Caso casos[] = {
        {"new, then Modifica", false, Accion::Modifica},
        {"new, then Borrar", false, Accion::Borra},
        {"modified, then Modifica", true, Accion::Modifica},
        {"modified, then Borrar", true, Accion::Borra},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A fresh number for each case, GR-1 to GR-4, so no case clashes with an earlier one kept
        // in the same window.
        const QString numero = QStringLiteral("GR-%1").arg(++n);
        nuevaSencilla(numero);
        w->cmdOk->click();
        ASSERT_EQ(w->modo(), frmPartida::Consulta);
        const qint64 llave = con().scalar("select PartSequencial from Partida where NumDocumento = ?", {numero}).toLongLong();
        ASSERT_GT(llave, 0);
        if (k.modificada) {
            // Loading entry 3 and then this entry again shows that the modify works on a reloaded
            // entry, not only on the one just saved.
            w->CargaDatos2(3);   // another entry in between
            w->CargaDatos2(llave);
            w->cmdModificar->click();
            ASSERT_EQ(w->modo(), frmPartida::Modifica);
            w->txtDescrip->setPlainText("Compra de papeleria y tinta");
            w->cmdOk->click();
            ASSERT_EQ(w->modo(), frmPartida::Consulta);
        }
        // The status bar message and the fields show the entry just saved, with its key and its
        // 150.50 total.
        EXPECT_EQ(w->StatusBar->currentMessage(), "Partida grabada.");
        EXPECT_EQ(w->txtSeq->text(), QString::number(llave));
        EXPECT_EQ(w->txtNumDoc->text(), numero);
        EXPECT_EQ(w->lblTotal1->text(), "150.50");

        boxes.clear();
        if (k.accion == Accion::Modifica) {
            w->cmdModificar->click();
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
            ASSERT_EQ(w->modo(), frmPartida::Modifica);
            w->txtDescrip->setPlainText("Compra de sobres");
            w->cmdOk->click();
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
            EXPECT_EQ(con().scalar("select DescripcionPartida from Partida where PartSequencial = ?", {llave}).toString(),
                      "Compra de sobres");
        } else {
            boxes.answer(MsgResult::Yes);
            w->cmdBorrar->click();
            // Only the confirmation box appears, and the entry is gone once Yes is answered.
            EXPECT_EQ(boxes.texts(), QStringList{"Realmente desea borrar este registro...?"});
            EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = ?", {llave}), 0);
        }
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
    }
}
