// The run of every report kind on the demo municipality (month in process
// March 2026, data from 1 January 2026): the checks in their order with
// their messages, which output each kind opens in each output mode, and a
// failing run.
#include "ReportesFixture.h"

#include "excel/AvanceLibro.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/Workbook.h"
#include "shell/DeConta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QLabel>

namespace {
// Fields that `llena` writes into the report window, in aggregate order; the ones left out stay
// empty. For kinds 6 to 8, `cuenta` carries the report level, so {"", "", "3", "13", "2026"} asks
// for level 3 of month 13.
struct Campos {
    const char* desde = "";
    const char* hasta = "";
    const char* cuenta = "";
    const char* mes = "";
    const char* ano = "";
    const char* fondo = "";
    const char* tipo = nullptr;   // the combo's displayed text to choose; none when null
    bool todos = false;
};

// The failure test requires that a failing run's message is never this text, so the placeholder
// cannot pass as an error description.
const char* const kNoDisponible = "Reporte no disponible todavía.";
} // namespace

// Each test starts from the demo municipality, so every case below reads the same chart, entries
// and system dates.
class CorridasReporteDb : public ReportesFixture {
protected:
    // The base fixture's setup must run first, because `seedDemo` writes into what it prepares.
    // March 15 makes March 2026 the month in process that the period checks measure against.
    void SetUp() override
    {
        ReportesFixture::SetUp();
        seedDemo(QDate(2026, 3, 15));
    }
    // Writes every field on each call, even the empty ones, so nothing from an earlier case
    // carries over into the next.
    void llena(const Campos& c)
    {
        fechas(QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta));
        w->txtCuenta->setText(QString::fromUtf8(c.cuenta));
        w->txtMes->setText(QString::fromUtf8(c.mes));
        w->txtAno->setText(QString::fromUtf8(c.ano));
        w->txtFondo->setText(QString::fromUtf8(c.fondo));
        // A null `tipo` clears the combo to -1. A name that `findText` cannot find also gives -1,
        // so a misspelt type runs as if none were chosen.
        w->DC->setCurrentIndex(c.tipo ? w->DC->findText(QString::fromUtf8(c.tipo)) : -1);
        w->ChkTodos->setChecked(c.todos);
    }
};

// Each case lists, in order, the exact message boxes the refusal must show. An empty list means
// the run must refuse without any message.
TEST_F(CorridasReporteDb, EveryRefusalSaysItsMessageInOrderAndOpensNothing)
{
    struct Caso { int kind; Campos campos; QStringList mensajes; };
    const QString fechaInvalida = "Debe ingresar una fecha valida.";
    const QString fechaInvalida207 = "Error 207: Debe ingresar una fecha valida.";
    const QString ninguno = "Ningun registro fue seleccionado...!";
    const QString cuentaInexistente = QStringLiteral("Ningún registro fué seleccionado...");
    const QString mesEstado = QStringLiteral("Debe ingresar el Mes y Año del reporte..!");
    const QString nivel = "Nivel del reporte no puede ser menor de 1";
    const QString anteriorEstado = QStringLiteral("No existen datos para períodos anteriores al inicio del sistema..!");
    const QString posteriorEstado = QStringLiteral("Aún no existen datos para el período solicitado...!");
    const QString periodo = QStringLiteral("Debe ingresar un período correcto.");
    const QString anterior = "Fecha solicitada es anterior al inicio del sistema.";
    const QString posterior = "Fecha solicitada es posterior al mes en proceso.";
    const Caso casos[] = {
        {1, {"", ""}, {fechaInvalida}},
        {1, {"31/02/2026", "31/03/2026"}, {fechaInvalida}},
        {1, {"01/03/2026", "31/03/20"}, {fechaInvalida}},
        {1, {"01/01/2020", "31/01/2020", "", "", "", "", nullptr, true}, {ninguno}},
        {1, {"01/03/2026", "31/03/2026"}, {ninguno}},   // no document type chosen
        {2, {"", "31/03/2026"}, {fechaInvalida207}},
        {2, {"01/01/2020", "31/12/2020"}, {}},
        {2, {"31/03/2026", "01/03/2026"}, {}},
        {3, {"", "", ""}, {}},
        {3, {"", "", "11100201"}, {fechaInvalida207}},
        {3, {"01/03/2026", "31/03/2026", "111'00201"}, {cuentaInexistente}},
        {3, {"01/03/2026", "31/03/2026", "1110020%"}, {cuentaInexistente}},
        {3, {"01/03/2026", "31/03/2026", "1110020_"}, {cuentaInexistente}},
        // An account without lines in the period: said, naming both.
        {3, {"01/01/2020", "31/12/2020", "11100201"},
         {QStringLiteral("La cuenta 11100201 no tiene movimientos en el período del 01/01/2020 al 31/12/2020.")}},
        {3, {"01/04/2026", "30/04/2026", " 11100201 "},
         {QStringLiteral("La cuenta 11100201 no tiene movimientos en el período del 01/04/2026 al 30/04/2026.")}},
        {5, {}, {}},
        {10, {}, {}},
        {11, {"01/03/2026", "99/99/9999"}, {}},
        {40, {"01/03/2026", ""}, {fechaInvalida}},
        {40, {"01/01/2020", "31/12/2020"}, {ninguno}},
        {41, {"__/__/____", "31/03/2026", "11100201"}, {fechaInvalida}},
        {6, {"", "", "3", "13", "2026"}, {periodo}},
        {6, {"", "", "3", "1a", "2026"}, {periodo}},
        {6, {"", "", "3", "03", "20x6"}, {periodo}},
        {6, {"", "", "3", "", ""}, {periodo}},
        {6, {"", "", "3", "12", "2025"}, {anterior}},
        {6, {"", "", "3", "04", "2026"}, {posterior}},
        {7, {"", "", "3", "13", "2026"}, {mesEstado}},
        {7, {"", "", "0", "1a", "2026"}, {mesEstado}},   // the month is checked before the level
        {7, {"", "", "0", "03", "2026"}, {nivel}},
        {7, {"", "", "", "03", "2026"}, {nivel}},
        {7, {"", "", "abc", "03", "2026"}, {nivel}},
        {7, {"", "", "-1", "12", "2025"}, {nivel}},   // the level is checked before the period
        {7, {"", "", "3", "12", "2025"}, {anteriorEstado}},
        {7, {"", "", "3", "04", "2026"}, {posteriorEstado}},
        {8, {"", "", "3", "03", "20x6"}, {mesEstado}},
        {8, {"", "", "0.9", "03", "2026"}, {nivel}},
        {8, {"", "", "99999", "04", "2026"}, {posteriorEstado}},
        {8, {"", "", "3", "12", "2025"}, {anteriorEstado}},
        {9, {"", "", "", "13", "2026"}, {periodo}},
        {9, {"", "", "", "03", ""}, {periodo}},
        {9, {"", "", "", "12", "2025"}, {anterior}},
        {9, {"", "", "", "04", "2026"}, {posterior}},
    };
    // The recorder catches every workbook hand-over in either output mode. The check after both
    // loops proves that no refusal got as far as writing a book.
    sheet::ScopedHandOverRecorder entregas(dir.path());
    // Every refusal runs in both output modes, so a check that is skipped in only one mode makes
    // that mode's cases fail.
    for (int excel : {0, 1}) {
        for (const Caso& c : casos) {
            // Labels each failure with its kind, mode and fields, because many cases share one
            // kind.
            const std::string que = "kind " + std::to_string(c.kind) + " excel " + std::to_string(excel) + " " +
                                    c.campos.desde + "|" + c.campos.hasta + "|" + c.campos.cuenta + "|" +
                                    c.campos.mes + "/" + c.campos.ano;
            // `pide` chooses the kind and the output mode before `llena`, so the fields are
            // written into the window that asks for that kind.
            pide(c.kind, excel);
            llena(c.campos);
            boxes.clear();
            // The totals are reset before each run, so the zero check below shows that this
            // refusal left them untouched rather than some earlier case.
            TotalesBalanComp = {};
            imprime();
            EXPECT_EQ(boxes.texts(), c.mensajes) << que;
            // `previews` is never cleared in this loop, so a preview opened by any case also fails
            // every later case. A stray preview therefore surfaces no later than the first case
            // after it.
            EXPECT_TRUE(previews.isEmpty()) << que;
            EXPECT_TRUE(TotalesBalanComp.cTotalDebitos.isZero()) << que;
            // A refusal leaves the window open, so the user can correct the fields.
            EXPECT_TRUE(w->isVisible()) << que;
        }
    }
    EXPECT_TRUE(entregas.recorder.opened.isEmpty()) << "no workbook";
}

// The kinds whose `libro` is null print even in workbook mode. The rest print with `excel` 0 and
// open their workbook with 1.
TEST_F(CorridasReporteDb, EachKindOpensItsPrintedReportOrItsWorkbookByTheOutputMode)
{
    // libro: the name of the kind's workbook file; none for the kinds that
    // always print.
    struct Caso { int kind; Campos campos; const char* libro; };
    // One March request serves every kind. Each kind reads only the fields it uses.
    const Campos marzo{"01/03/2026", "31/03/2026", "11100201", "03", "2026"};
    Campos todos = marzo;
    todos.todos = true;
    Campos activos = marzo;
    activos.tipo = "Activos";
    Campos nivel = marzo;
    // Kinds 6 to 8 read the level from the account field, so "3" asks for level 3.
    nivel.cuenta = "3";
    const Caso casos[] = {
        {1, todos, "Partidas Registradas"}, {2, marzo, nullptr},  {3, marzo, nullptr},
        {5, activos, nullptr},              {6, nivel, "Balance de Comprobación"},
        {7, nivel, "Balance General"},      {8, nivel, "Estado de Resultados"},
        {9, nivel, nullptr},                {10, activos, nullptr}, {11, marzo, nullptr},
        {40, marzo, "Libro Diario"},        {41, marzo, "Libro Mayor"},
    };
    QTemporaryDir dir;
    sheet::ScopedHandOverRecorder entregas(dir.path());
    for (const Caso& c : casos) {
        for (int excel : {0, 1}) {
            const std::string que = "kind " + std::to_string(c.kind) + " excel " + std::to_string(excel);
            pide(c.kind, excel);
            llena(c.campos);
            boxes.clear();
            // The previews and opened workbooks are emptied before each run because this test
            // counts them per run. Stale entries would shift every later count.
            qDeleteAll(previews);
            previews.clear();
            entregas.recorder.opened.clear();
            imprime();
            // For example, kind 6 with `excel` 1 has a book name, so it opens a workbook and no
            // preview. Kind 2 with `excel` 1 has none, so it still prints.
            const bool impreso = excel == 0 || !c.libro;
            EXPECT_EQ(previews.size(), impreso ? 1 : 0) << que << " " << boxes.texts().join("|").toStdString();
            // This is an ASSERT because the next lines index `opened[0]`.
            ASSERT_EQ(entregas.recorder.opened.size(), impreso ? 0 : 1) << que;
            if (!impreso) {
                const QString nombre = QFileInfo(entregas.recorder.opened[0].path).fileName();
                // The file name must begin with the book's name followed by a space; the test
                // leaves the rest of the name open.
                EXPECT_TRUE(nombre.startsWith(QString::fromUtf8(c.libro) + " ")) << que << " " << nombre.toStdString();
            }
            EXPECT_EQ(boxes.texts(), QStringList()) << que;
            // Only kinds 5 and 10 are checked for a cleared combo. Both choose "Activos", so the
            // -1 shows the run reset the combo.
            if (c.kind == 5 || c.kind == 10) {
                EXPECT_EQ(w->DC->currentIndex(), -1) << que << ": the combo is cleared after the run";
            }
        }
    }
}

TEST_F(CorridasReporteDb, TheTrialBalanceWorkbookFindsTheTotalsAndTheKeptRows)
{
    QTemporaryDir carpeta;
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    pide(6, 1);
    mes("03", "2026", "1");
    // The totals are seeded with 1 before the run. They must then equal the row sums exactly, so a
    // run that added to stale totals instead of replacing them would fail.
    TotalesBalanComp.cTotalDebitos = importe("1");
    imprime();
    EXPECT_EQ(boxes.texts(), QStringList());
    Recordset& rs = deConta().rsBalanceComprob();
    ASSERT_TRUE(rs.State());
    // The run leaves the balance recordset at its end, so the loop below has to rewind with
    // `MoveFirst`.
    EXPECT_TRUE(rs.isEOF()) << "left at its end";
    Money debitos, creditos, saldo;
    int filas = 0;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext(), ++filas) {
        // Level 1 keeps one-digit account codes only, once trimmed.
        EXPECT_EQ(rs.text("CtaContable").trimmed().size(), 1);
        debitos += rs.money("DebitoMensual");
        creditos += rs.money("CreditoMensual");
        saldo += rs.money("Saldo");
    }
    EXPECT_GT(filas, 0);
    EXPECT_EQ(TotalesBalanComp.cTotalDebitos, debitos);
    EXPECT_EQ(TotalesBalanComp.cTotalCreditos, creditos);
    EXPECT_EQ(TotalesBalanComp.cTotalSaldoActual, saldo);
    EXPECT_FALSE(debitos.isZero());
    EXPECT_EQ(debitos, creditos) << "the demo's entries balance";
    // The report date is the first day of the requested month.
    EXPECT_EQ(ParametrosReporte.dFechaReporte, QDate(2026, 3, 1));

    // The workbook carries those rows and those totals.
    ASSERT_EQ(entregas.recorder.opened.size(), 1);
    const sheet::Worksheet& ws = entregas.recorder.opened[0].book.sheet();
    // The totals row follows the data rows, 12 rows below the count of rows. For example, 5
    // balance rows put "T O T A L:" on row 17.
    const int total = 12 + filas;
    EXPECT_EQ(ws.value(total, 2).text(), "T O T A L:");
    EXPECT_EQ(ws.value(total, 4).number(), debitos);
    EXPECT_EQ(ws.value(total, 5).number(), creditos);
    EXPECT_EQ(ws.value(total, 6).number(), saldo);
    // Row 6, column C carries the month's name and the year.
    EXPECT_EQ(ws.value("C6").text(), "DATOS A: Marzo del  2026");
}

TEST_F(CorridasReporteDb, AWorkbookThatCannotBeWrittenOrOpenedSaysWhyAndACancelledBookLeavesNone)
{
    const Campos marzo{"01/03/2026", "31/03/2026", "3", "03", "2026", "", nullptr, true};
    QTemporaryDir carpeta;
    sheet::ScopedHandOverRecorder entregas(carpeta.path());
    // This makes every workbook hand-over fail, standing for a machine with nothing to open the
    // file.
    entregas.recorder.succeeds = false;
    for (int kind : {1, 6, 8, 40}) {
        pide(kind, 1);
        llena(marzo);
        boxes.clear();
        entregas.recorder.opened.clear();
        imprime();
        ASSERT_EQ(entregas.recorder.opened.size(), 1) << kind;
        const QString path = entregas.recorder.opened[0].path;
        // The book is written before the hand-over fails, so the file stays. The message names its
        // path with the platform's separators.
        EXPECT_TRUE(QFile::exists(path)) << kind << ": the written file stays";
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("El libro se guardó en %1, pero no hay un programa para "
                                                            "abrirlo.")
                                                 .arg(QDir::toNativeSeparators(path))})
            << kind;
        EXPECT_TRUE(w->isVisible()) << kind;
        // The failed hand-over keeps the window and its fields for another try.
        EXPECT_EQ(w->txtMes->text(), "03") << kind;
        // Each written book is removed here so that the final check on the folder sees only what
        // the cancelled runs leave.
        QFile::remove(path);
    }

    // A folder that is not there: its description, no file, nothing opened.
    entregas.recorder.succeeds = true;
    const QString ausente = carpeta.filePath("no-existe");
    // The missing folder is never created. Each kind must then say so and hand over nothing.
    sheet::setOutputFolder(ausente);
    for (int kind : {1, 6, 8, 40}) {
        pide(kind, 1);
        llena(marzo);
        boxes.clear();
        entregas.recorder.opened.clear();
        imprime();
        EXPECT_TRUE(entregas.recorder.opened.isEmpty()) << kind;
        EXPECT_EQ(boxes.texts(),
                  QStringList{QStringLiteral("Error: la carpeta \"%1\" no existe; no se pudo guardar el libro.").arg(ausente)})
            << kind;
    }
    // The real folder comes back before the cancel part, so the empty-folder check at the end
    // covers what a cancelled book writes.
    sheet::setOutputFolder(carpeta.path());

    // "Cancelar" on the progress of a book: nothing is written, opened or
    // said, and the fields stay.
    AvanceLibro::setObservador([](QProgressDialog& d, int, int) { d.cancel(); });
    for (int kind : {1, 40}) {
        pide(kind, 1);
        llena(marzo);
        boxes.clear();
        entregas.recorder.opened.clear();
        imprime();
        EXPECT_TRUE(entregas.recorder.opened.isEmpty()) << kind;
        EXPECT_TRUE(boxes.texts().isEmpty()) << kind << " " << boxes.texts().join("|").toStdString();
        EXPECT_TRUE(previews.isEmpty()) << kind;
        EXPECT_EQ(w->txtFechaDesde->text(), "01/03/2026") << kind;
    }
    // The observer is cleared so that later tests' books are not cancelled.
    AvanceLibro::setObservador(nullptr);
    // Hidden files are counted too, so a partial or temporary file left by a cancelled book also
    // fails this check.
    EXPECT_TRUE(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(CorridasReporteDb, AFailingRunShowsItsDescriptionAndTheWindowKeepsItsFields)
{
    // With the table of entry lines renamed, every query on it fails. The run must report that
    // failure itself rather than refuse on its fields.
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    const Campos marzo{"01/03/2026", "31/03/2026", "11100201", "03", "2026"};
    for (int kind : {2, 3, 6, 40}) {
        pide(kind);
        llena(marzo);
        if (kind == 6)
            w->txtCuenta->setText("3");
        boxes.clear();
        imprime();
        // Exactly one box is shown, its text non-empty and not the placeholder, so the failure's
        // own description reaches the user.
        ASSERT_EQ(boxes.texts().size(), 1) << kind;
        const QString texto = boxes.texts().first();
        EXPECT_FALSE(texto.isEmpty()) << kind;
        EXPECT_NE(texto, kNoDisponible) << kind;
        EXPECT_TRUE(previews.isEmpty()) << kind;
        EXPECT_TRUE(w->isVisible()) << kind;
        EXPECT_EQ(w->txtFechaDesde->text(), "01/03/2026") << kind;
        EXPECT_EQ(w->txtMes->text(), "03") << kind;
    }
    // The table is renamed back so that the next run, and the fixture, see the schema as seeded.
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");
    pide(2);
    boxes.clear();
    imprime();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    // After the failures, the same kind 2 request from this window opens its preview with no
    // message.
    EXPECT_EQ(previews.size(), 1) << "the same request runs once the table is back";
}

TEST_F(CorridasReporteDb, PeriodBoundsAcceptTheMonthInProcessAndRefuseAStartInMidMonth)
{
    // Data from 15 January: January is refused, February and March (the
    // month in process) pass, April is refused.
    con().ExecuteAction("UPDATE ParametroCont SET InicioSistema = ?", {QDate(2026, 1, 15)});
    struct Caso { int kind; QString anterior; QString posterior; QString pasa; };
    const Caso casos[] = {
        {6, "Fecha solicitada es anterior al inicio del sistema.", "Fecha solicitada es posterior al mes en proceso.", ""},
        {7, QStringLiteral("No existen datos para períodos anteriores al inicio del sistema..!"),
         QStringLiteral("Aún no existen datos para el período solicitado...!"), ""},
        {8, QStringLiteral("No existen datos para períodos anteriores al inicio del sistema..!"),
         QStringLiteral("Aún no existen datos para el período solicitado...!"), ""},
        {9, "Fecha solicitada es anterior al inicio del sistema.", "Fecha solicitada es posterior al mes en proceso.",
         ""},
    };
    for (const Caso& c : casos) {
        pide(c.kind);
        const struct { const char* mes; QString esperado; } meses[] = {
            {"01", c.anterior}, {"02", c.pasa}, {"03", c.pasa}, {"04", c.posterior}};
        for (const auto& m : meses) {
            // Every month uses level 3 of 2026.
            mes(m.mes, "2026", "3");
            // The fund field is cleared for each month.
            w->txtFondo->clear();
            boxes.clear();
            imprime();
            // An empty `pasa` means the month must pass without any message.
            EXPECT_EQ(boxes.texts(), m.esperado.isEmpty() ? QStringList() : QStringList{m.esperado})
                << c.kind << " " << m.mes;
        }
    }
}

TEST_F(CorridasReporteDb, TheSnapshotHoldsWhatTheOtherReportsRead)
{
    pide(1);
    // An empty end date is kept as the unfilled mask, which gives no valid date.
    fechas("01/03/2026", "");
    // The account text goes into the snapshot exactly as typed, with its blanks, quote and percent
    // sign.
    w->txtCuenta->setText(" 111'0% ");
    w->txtMes->setText("3");
    w->txtAno->setText("2026");
    w->ChkTodos->setChecked(true);
    w->DC->setCurrentIndex(w->DC->findText("Partida de Apertura"));
    const CamposReporte c = w->Campos();
    EXPECT_EQ(c.txtFechaDesde, "01/03/2026");
    EXPECT_EQ(c.txtFechaHasta, "__/__/____");
    EXPECT_EQ(c.FechaDesde(), QDate(2026, 3, 1));
    EXPECT_FALSE(c.FechaHasta().isValid());
    EXPECT_EQ(c.txtCuenta, " 111'0% ");
    EXPECT_EQ(c.txtMes, "3");
    EXPECT_EQ(c.txtAno, "2026");
    EXPECT_TRUE(c.ChkTodos);
    EXPECT_EQ(c.DCTexto, "Partida de Apertura");
    // The combo's bound value for "Partida de Apertura" reads "PI" once trimmed.
    EXPECT_EQ(c.DCValor.toString().trimmed(), "PI");
}
