// The month-end closing: the routine on a small ledger, the window on the
// demo municipality.
#include "CierreFixture.h"

#include "closing/Cierres.h"
#include "closing/frmCierreMes.h"
#include "journal/Partidas.h"
#include "platform/forms/EntradaEnEspera.h"
#include "shell/ModConta.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>

using Fin = Cierres::CierreMensualHecho::Fin;

// Runs the routine-level tests on CierreFixture's ledger helpers under a name of its own:
// parametros sets the active month's start, the year-end date and the entry counter, and partida
// inserts an entry by key and date.
class CierreMesDb : public CierreFixture {};

// Entries are numbered by date, not by key. Key 2 (1 March) gets 41, key 3 (2 March) gets 42 and
// key 1 (3 March) gets 43, continuing the counter of 40. The active period moves to the whole of
// April while the year-end date stays.
TEST_F(CierreMesDb, NumbersTheMonthByDateContinuingTheCounterAndMovesThePeriodOn)
{
    parametros(QDate(2026, 3, 1), QDate(2026, 12, 31), 40);
    partida(1, QDate(2026, 3, 3), {});
    partida(2, QDate(2026, 3, 1), {});
    partida(3, QDate(2026, 3, 2), {});
    const auto r = Cierres::CierreMensual(con(), QDate(2026, 3, 1));
    ASSERT_EQ(r.fin, Fin::Cerrado) << r.detalle.toStdString();
    EXPECT_EQ(numPartida(2).toInt(), 41);
    EXPECT_EQ(numPartida(3).toInt(), 42);
    EXPECT_EQ(numPartida(1).toInt(), 43);
    EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), 43);
    EXPECT_EQ(fecha("MesActivoInicio"), QDate(2026, 4, 1));
    EXPECT_EQ(fecha("MesActivoFin"), QDate(2026, 4, 30));
    EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2026, 12, 31));
    EXPECT_EQ(r.numeradas, 3);
    EXPECT_EQ(r.ultimoNumero, 43);
}

TEST_F(CierreMesDb, SameDayEntriesGoByKeyEveryEntryOfTheMonthIsNumberedAgainAndTheNextMonthEndsRight)
{
    struct Caso {
        QDate inicio, nuevoInicio, nuevoFin;
    };
    // The three cases are a plain month, December into the next year, and January 2028, whose
    // following February ends on the 29th.
    const Caso casos[] = {
        {QDate(2026, 3, 1), QDate(2026, 4, 1), QDate(2026, 4, 30)},
        {QDate(2026, 12, 1), QDate(2027, 1, 1), QDate(2027, 1, 31)},
        {QDate(2028, 1, 1), QDate(2028, 2, 1), QDate(2028, 2, 29)},
    };
    catalogo();
    const QStringList chart = totales();
    for (const Caso& c : casos) {
        // Each case starts from empty tables, so the numbers and the counter come out the same, 41
        // to 46, in every month.
        con().ExecuteAction("delete from Transaccion");
        con().ExecuteAction("delete from Partida");
        con().ExecuteAction("delete from ParametroCont");
        parametros(c.inicio, QDate(c.inicio.year(), 12, 31), 40);
        const QDate d1 = c.inicio, d2 = c.inicio.addDays(1), d3 = c.inicio.addDays(2);
        // Entry 7 carries a debit and a credit, yet the closing only numbers entries and moves the
        // period, which the totals check at the end holds it to.
        partida(7, d3, {{"1101", "10", "0"}, {"4101", "0", "10"}});
        partida(5, d1, {});
        partida(9, d2, {});
        partida(8, d2, {});
        partida(6, d3, {}, "PD", 12, 1);   // numbered and posted by an earlier closing of this month
        partida(4, d1, {}, "PI");          // an opening entry of the month
        // Key 3 lies the day before the month and keeps its number 2. Key 10 lies in the next
        // month and stays unnumbered.
        partida(3, c.inicio.addDays(-1), {}, "PD", 2);
        partida(10, c.nuevoInicio, {});

        const auto r = Cierres::CierreMensual(con(), c.inicio);
        ASSERT_EQ(r.fin, Fin::Cerrado) << r.detalle.toStdString();
        // Within a day the key decides: day one gives 4 then 5 (41, 42), day two gives 8 then 9
        // (43, 44), and day three gives 6 then 7 (45, 46). Key 6 loses its earlier 12 but keeps
        // the 1 in its last field, and the opening entry 4 is numbered like the rest.
        EXPECT_EQ(estadoPartidas(), (QStringList{"3:2:0", "4:41:0", "5:42:0", "6:45:1", "7:46:0", "8:43:0", "9:44:0", "10::0"}))
            << c.inicio.toString().toStdString();
        EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), 46);
        EXPECT_EQ(fecha("MesActivoInicio"), c.nuevoInicio);
        EXPECT_EQ(fecha("MesActivoFin"), c.nuevoFin);
        EXPECT_EQ(r.nuevoInicio, c.nuevoInicio);
        EXPECT_EQ(r.nuevoFin, c.nuevoFin);
        EXPECT_EQ(totales(), chart) << "no account total is touched";
    }
}

TEST_F(CierreMesDb, ABigMonthIsNumberedSliceBySliceWithoutAGapOrARepeat)
{
    parametros(QDate(2026, 3, 1), QDate(2026, 12, 31), 900);
    // Every fifth key gets a number beforehand, and (k * 7919) % 31 scatters the 6100 dates over
    // the 31 days of March. Date order then differs from key order, and the earlier numbers must
    // be overwritten.
    const int n = 6100;
    // One transaction around the inserts puts the 6100 setup rows into a single commit.
    con().BeginTrans();
    for (int k = 1; k <= n; ++k)
        con().ExecuteAction("insert into Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida) "
                            "values (?, ?, 'PD', 'X', ?)",
                            {k, k % 5 == 0 ? QVariant(k) : QVariant(), QDate(2026, 3, 1 + (k * 7919) % 31)});
    con().CommitTrans();
    QStringList pasos;
    // The progress callback receives the step text, the done count and the total; returning true
    // lets the closing go on.
    const auto r = Cierres::CierreMensual(con(), QDate(2026, 3, 1), [&](const QString& p, int, int) {
        pasos << p;
        return true;
    });
    ASSERT_EQ(r.fin, Fin::Cerrado) << r.detalle.toStdString();
    // The first four reports fall at 0, 2500, 5000 and 6100 of 6100, so the month is numbered in
    // slices of 2500 entries.
    EXPECT_EQ(pasos.mid(0, 4), (QStringList{"Numerando partidas de Marzo del  2026 (0 de 6100)",
                                            "Numerando partidas de Marzo del  2026 (2500 de 6100)",
                                            "Numerando partidas de Marzo del  2026 (5000 de 6100)",
                                            "Numerando partidas de Marzo del  2026 (6100 de 6100)"}));
    // Read back in date and key order, the numbers must run 901, 902 and on with no skip; each row
    // that differs from the next expected value counts as bad.
    Recordset rs = con().Execute("select NumPartida from Partida order by FechaPartida, PartSequencial");
    qint64 esperado = 900;
    int malas = 0;
    for (; !rs.isEOF(); rs.MoveNext())
        malas += rs.integer("NumPartida") != ++esperado;
    EXPECT_EQ(malas, 0);
    // Reading 6100 rows leaves esperado at 900 + 6100 = 7000, which must also be the stored
    // counter.
    EXPECT_EQ(esperado, 900 + n);
    EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), 900 + n);
}

TEST_F(CierreMesDb, AMonthWithoutEntriesStillCloses)
{
    parametros(QDate(2026, 3, 1), QDate(2026, 12, 31), 40);
    // The only entry lies in February with number 40, so March has none. Nothing is numbered and
    // the counter stays at 40, yet the period still moves to April.
    partida(1, QDate(2026, 2, 27), {}, "PD", 40);
    const auto r = Cierres::CierreMensual(con(), QDate(2026, 3, 1));
    ASSERT_EQ(r.fin, Fin::Cerrado) << r.detalle.toStdString();
    EXPECT_EQ(r.numeradas, 0);
    EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), 40);
    EXPECT_EQ(fecha("MesActivoInicio"), QDate(2026, 4, 1));
    EXPECT_EQ(numPartida(1).toInt(), 40);
}

TEST_F(CierreMesDb, ACancelOrAFailureAtAnyStepWritesNothing)
{
    parametros(QDate(2026, 3, 1), QDate(2026, 12, 31), 40);
    for (int k = 1; k <= 5; ++k)
        partida(k, QDate(2026, 3, k), {});
    // These snapshots of every entry and of the parameters are compared after each interrupted or
    // failed run.
    const QStringList partidas = estadoPartidas(), param = parametrosTexto();

    // The user cancels at each step the progress shows, the commit's included.
    QStringList pasos;
    // Refusing at the first report stops the closing before a second one, so the list holds only
    // the 0 of 5 step.
    const auto todo = Cierres::CierreMensual(con(), QDate(2026, 3, 1), [&](const QString& p, int, int) {
        pasos << p;
        return false;
    });
    EXPECT_EQ(todo.fin, Fin::Cancelado);
    EXPECT_EQ(pasos, QStringList{"Numerando partidas de Marzo del  2026 (0 de 5)"});
    // This no-op update only has to run without error on the connection the cancelled closing
    // used.
    con().ExecuteAction("update Partida set NumPartida = NumPartida");   // the connection is usable again
    // Each pass lets every step before the named one go on and refuses at that step: the last
    // numbering report, then the period move, then the commit.
    for (const QString& corte : {QStringLiteral("Numerando partidas de Marzo del  2026 (5 de 5)"),
                                 QStringLiteral("Pasando el período en proceso a Abril del  2026"),
                                 QStringLiteral("Grabando el cierre de Marzo del  2026")}) {
        int ultimo = -1, total = 0;
        const auto r = Cierres::CierreMensual(con(), QDate(2026, 3, 1), [&](const QString& p, int hecho, int de) {
            ultimo = hecho;
            total = de;
            return p != corte;
        });
        EXPECT_EQ(r.fin, Fin::Cancelado) << corte.toStdString();
        EXPECT_EQ(estadoPartidas(), partidas) << corte.toStdString();
        EXPECT_EQ(parametrosTexto(), param) << corte.toStdString();
        // For 5 entries the callback's total is 7, two more than the entries, and the refusing
        // step is reported with a done count of 5 or more.
        EXPECT_EQ(total, 7);
        EXPECT_GE(ultimo, 5);
    }

    // A statement the database refuses, in the numbering or in the period
    // move, and a counter that was never set.
    struct Falla {
        const char* donde;
        std::function<void()> prepara, deshace;
    };
    // Each failure pairs a setup that makes the database refuse one statement with its undo. The
    // undo runs right after the closing, so the next case starts from a working database.
    const Falla fallas[] = {
        {"numbering", [&] { rechazaNumeracion(); }, [&] { quitaRechazo("Partida"); }},
        {"period move", [&] { rechazaCambio("MesActivoInicio"); }, [&] { quitaRechazo("ParametroCont"); }},
    };
    for (const Falla& f : fallas) {
        f.prepara();
        const auto r = Cierres::CierreMensual(con(), QDate(2026, 3, 1));
        f.deshace();
        EXPECT_EQ(r.fin, Fin::Fallo) << f.donde;
        EXPECT_FALSE(r.detalle.isEmpty()) << f.donde;
        EXPECT_EQ(estadoPartidas(), partidas) << f.donde;
        EXPECT_EQ(parametrosTexto(), param) << f.donde;
    }
    // A NULL counter makes the closing fail before anything moves; afterwards the month start is
    // still 1 March.
    con().ExecuteAction("update ParametroCont set NumPartidaActual = NULL");
    EXPECT_EQ(Cierres::CierreMensual(con(), QDate(2026, 3, 1)).fin, Fin::Fallo);
    EXPECT_EQ(estadoPartidas(), partidas);
    EXPECT_EQ(fecha("MesActivoInicio"), QDate(2026, 3, 1));
}

TEST_F(CierreMesDb, AMonthClosedElsewhereIsNotClosedAgain)
{
    parametros(QDate(2026, 3, 1), QDate(2026, 12, 31), 40);
    partida(1, QDate(2026, 3, 5), {});
    partida(2, QDate(2026, 4, 5), {});
    // A second workstation closes March first; this one still shows March.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(DataSource::fromText(accountingUrl()));
    ASSERT_EQ(Cierres::CierreMensual(otra, QDate(2026, 3, 1)).fin, Fin::Cerrado);
    otra.Close();
    // Asked to close March when the stored period is already April, the call reports MesCambiado
    // and leaves the other workstation's work as it was. Entry 1 keeps 41, entry 2 in April has no
    // number, the counter stays 41 and the month is not moved a second time.
    const auto r = Cierres::CierreMensual(con(), QDate(2026, 3, 1));
    EXPECT_EQ(r.fin, Fin::MesCambiado);
    EXPECT_EQ(estadoPartidas(), (QStringList{"1:41:0", "2::0"}));
    EXPECT_EQ(fecha("MesActivoInicio"), QDate(2026, 4, 1));
    EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), 41);
}

TEST_F(CierreMesDb, AnEntrySavedWhileTheMonthClosesEndsNumberedOrInTheNextMonth)
{
    parametros(QDate(2026, 3, 1), QDate(2026, 12, 31), 40);
    // The accounts and the document type the entries saved meanwhile use.
    catalogo();
    con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('PD', 'Partida de Diario', 'D')");
    // Sets up 200 entries spread over 1 to 28 March, each with a balanced pair of lines.
    for (int k = 1; k <= 200; ++k)
        partida(k, QDate(2026, 3, 1 + k % 28), {{"1101", "1", "0"}, {"4101", "0", "1"}});
    // Sets the key counter to the 200 keys already inserted, before GrabaNueva saves more entries.
    con().ExecuteAction("update ParametroCont set SeqPartidaActual = 200");
    const int guardadas = 30;
    // The closing thread waits on this semaphore until the other station has saved a third of its
    // 30 entries (10), so the closing runs while the other 20 are being saved.
    QSemaphore mitad;
    QStringList errores[2];
    QStringList rechazos;
    Fin fin = Fin::Fallo;

    auto cierre = [&](Connection& c) {
        mitad.acquire();   // while the entries are being saved
        fin = Cierres::CierreMensual(c, QDate(2026, 3, 1)).fin;
    };
    // Each entry is first tried dated 31 March. If it is refused with kFechaAnterior, it is
    // retried once dated 1 April, and every later entry also uses 1 April. Any other refusal, or a
    // refusal in April, is recorded as an error.
    auto registro = [&](Connection& c) {
        bool abril = false;
        for (int i = 0; i < guardadas; ++i) {
            if (i == guardadas / 3)
                mitad.release();
            for (;;) {
                Partidas::Encabezado e{QStringLiteral("PD"), QStringLiteral("Partida de Diario"),
                                       QStringLiteral("C-%1").arg(i), abril ? QDate(2026, 4, 1) : QDate(2026, 3, 31),
                                       QStringLiteral("Durante el cierre")};
                const auto r = Partidas::GrabaNueva(c, e, {{QStringLiteral("1101"), Money::fromUnits(5), Money()},
                                                           {QStringLiteral("4101"), Money(), Money::fromUnits(5)}});
                if (r.hecho)
                    break;
                rechazos << r.rechazo;
                // The month has closed: the user types the entry again
                // in the new month.
                if (abril || r.rechazo != Partidas::kFechaAnterior) {
                    errores[1] << r.rechazo;
                    break;
                }
                abril = true;
            }
        }
    };
    // Station 0 runs the closing and station 1 saves entries, each on its own connection. The
    // result is false when they did not both finish, and errores is handed over so that both lists
    // must end empty.
    const bool terminaron = enDosEstaciones(QStringLiteral("Estacion"), [&](Connection& c, int n) {
        if (n == 0)
            cierre(c);
        else
            registro(c);
    }, errores);
    ASSERT_TRUE(terminaron) << "a transaction waited for ever";
    ASSERT_EQ(fin, Fin::Cerrado);
    EXPECT_TRUE(errores[0].isEmpty()) << errores[0].join("|").toStdString();
    EXPECT_TRUE(errores[1].isEmpty()) << errores[1].join("|").toStdString();
    // At most the one entry that meets the freshly closed month is refused, since abril then stays
    // true for the rest.
    EXPECT_LE(rechazos.size(), 1);

    // Every entry saved is there; those of March carry the numbers the
    // closing gave, those of April none.
    EXPECT_EQ(entero("select count(*) from Partida where NumDocumento like 'C-%'"), guardadas);
    // Entries saved on 31 March joined the closing's numbering. With 12 of them, for example, the
    // total is 212, the counter is 252, and 212 distinct numbers must fill 41 to 252 with none
    // missing or repeated.
    const int marzo = entero("select count(*) from Partida where FechaPartida = ?", {QDate(2026, 3, 31)});
    EXPECT_EQ(entero("select count(*) from Partida where FechaPartida <= ? and NumPartida is null", {QDate(2026, 3, 31)}), 0);
    EXPECT_EQ(entero("select count(*) from Partida where FechaPartida = ? and NumPartida is not null", {QDate(2026, 4, 1)}), 0);
    const int total = 200 + marzo;
    EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), 40 + total);
    EXPECT_EQ(entero("select count(distinct NumPartida) from Partida where NumPartida between 41 and ?", {40 + total}), total);
    EXPECT_EQ(fecha("MesActivoInicio"), QDate(2026, 4, 1));
}

// ------------------------------------------------------------------ window

class CierreMesVentanaDb : public CierreFixture {
protected:
    // Seeds the demo municipality for the month of base, opens the main window at the given level,
    // shows the month in process, then opens frmCierreMes by name.
    frmCierreMes* abreVentana(const QDate& base, int nivel = 0)
    {
        seedDemo(base);
        ventanaPrincipal(nivel);
        ModConta::MuestraMesEnProceso();
        return abre<frmCierreMes>(QStringLiteral("frmCierreMes"));
    }

    // cierra and inicia are the labels expected for the month closed and the month started, and
    // anio is the year in process afterwards.
    struct Caso {
        QDate base;
        const char* cierra;
        const char* inicia;
        qint16 anio;
        const char* panel;   // the main window's status bar afterwards
    };

    // Closes the demo month through the window, with an unbalanced entry of
    // the month waiting for review.
    void cierraElMes(const Caso& c)
    {
        frmCierreMes* w = abreVentana(c.base);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->lblAviso->text(), QStringLiteral("Este proceso, de cierre mensual, es irreversible. Asegurese que ha  "
                                                      "realizado la mayorización."));
        EXPECT_EQ(w->lblCierra->text(), QLatin1String(c.cierra));
        EXPECT_EQ(w->lblInicia->text(), QLatin1String(c.inicia));
        EXPECT_EQ(w->cmdOk->text(), QStringLiteral("Efectuar Cierre"));
        EXPECT_EQ(w->cmdOk->toolTip(), QStringLiteral("Ejecuta o graba los datos en pantalla"));

        // The review opens, and the closing goes on without waiting for it.
        partida(60, c.base.addDays(5), {{"11100101", "10.00", "0"}});
        // Clearing the requested-window list first makes the checks at the end see only what this
        // click asked for.
        WindowRegistry::instance().clearRequested();
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        w->cmdOk->click();
        // A single box, the question, means the closing ended without any error message.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Realmente desea realizar el cierre mensual...?"));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);
        EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
        // Every entry up to the month's end, the demo's two of the month (the
        // 10th and the 18th), the review's and what the check's transfers
        // wrote, is numbered in date and key order after the two numbered
        // entries of earlier months.
        Recordset rs = con().Execute(
            "select NumPartida from Partida where FechaPartida < ? order by FechaPartida, PartSequencial",
            {QDate(c.base.year(), c.base.month(), 1).addMonths(1)});
        // Numbers must start at 1 and rise by one in date and key order up to the month's end, so
        // the counter equals the last one.
        int esperado = 1;
        for (; !rs.isEOF(); rs.MoveNext(), ++esperado)
            EXPECT_EQ(rs.value("NumPartida").toInt(), esperado);
        // The two earlier entries, the month's two and entry 60 give 5; the transfers can only add
        // more.
        EXPECT_GE(esperado - 1, 5);
        EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), esperado - 1);
        EXPECT_LT(numPartida(3).toInt(), numPartida(60).toInt());
        EXPECT_EQ(fecha("MesActivoInicio"), QDate(c.base.year(), c.base.month(), 1).addMonths(1));
        // The status bar and PeriodoActivo follow the new month, so after a December closing the
        // year in process is the next one.
        EXPECT_EQ(mdi->panelText(1), QLatin1String(c.panel));
        EXPECT_EQ(PeriodoActivo.iAnioActivo, c.anio);
        const QStringList pedidas = WindowRegistry::instance().requested();
        EXPECT_TRUE(pedidas.contains("frmImpFromTes")) << "the month's receipts were waiting";
        EXPECT_TRUE(pedidas.contains("frmImpFromPres22"));
        EXPECT_TRUE(pedidas.contains("FrmDescua"));
        EXPECT_TRUE(abierta("FrmDescua"));
        EXPECT_FALSE(abierta("frmCierreMes"));
    }
};

TEST_F(CierreMesVentanaDb, ClosesTheMonthShowsTheNewOneAndChecksItsPendingWork)
{
    cierraElMes({QDate(2026, 3, 15), "Marzo del  2026", "Abril del  2026", 2026, "Mes en Proceso: Abril del 2026"});
}

TEST_F(CierreMesVentanaDb, ClosingDecemberMovesToJanuaryAndTheYearInProcessFollows)
{
    // December's closing starts January of the following year, so the labels, the status bar and
    // the year in process all show 2027.
    cierraElMes(
        {QDate(2026, 12, 15), "Diciembre del  2026", "Enero del  2027", 2027, "Mes en Proceso: Enero del 2027"});
}

TEST_F(CierreMesVentanaDb, NoAnInvalidYearEndOrAFailingCheckLeaveTheWindowOpenAndNothingClosed)
{
    frmCierreMes* w = abreVentana(QDate(2026, 3, 15));
    ASSERT_TRUE(w);
    trasladosHechos();
    const QStringList partidas = estadoPartidas(), param = parametrosTexto();

    // Answering No stops at the question, and the window stays open.
    boxes.answer(MsgResult::No);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Realmente desea realizar el cierre mensual...?"});
    EXPECT_TRUE(abierta("frmCierreMes"));

    boxes.clear();
    // With no year-end date the click is refused with a message and the question never shows; the
    // date is then put back for the next steps.
    con().ExecuteAction("update ParametroCont set FechaCierreAnual = NULL");
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Fecha de cierre anual es inválida. Revise la ventana de parametros..!")});
    EXPECT_TRUE(abierta("frmCierreMes"));
    con().ExecuteAction("update ParametroCont set FechaCierreAnual = ?", {QDate(2026, 12, 31)});

    // The first check's query fails before any transfer window opened: its
    // description is shown and the click goes no further.
    boxes.clear();
    WindowRegistry::instance().clearRequested();
    // Renaming a table the first check reads makes that query fail; it is renamed back right after
    // the click.
    con().ExecuteAction("alter table CuentaIngreso_A rename to CuentaIngresoAparte");
    w->cmdOk->click();
    con().ExecuteAction("alter table CuentaIngresoAparte rename to CuentaIngreso_A");
    ASSERT_EQ(boxes.texts().size(), 1);
    // The one box shown is not the question, so the checks run before the user is asked.
    EXPECT_NE(boxes.texts()[0], QStringLiteral("Realmente desea realizar el cierre mensual...?"));
    EXPECT_FALSE(boxes.texts()[0].isEmpty());
    EXPECT_FALSE(WindowRegistry::instance().requested().contains("frmImpFromPres22"));
    EXPECT_TRUE(abierta("frmCierreMes"));

    // The unbalanced-entries query fails the same way.
    boxes.clear();
    // Marking receipts and budget movements as sent lets the click pass the transfer checks, so
    // the failure it meets is the Transaccion query's.
    con().ExecuteAction("update Recibo set SentToCont = 1");
    con().ExecuteAction("update MovPresEgEnc set SentToCont = 1");
    con().ExecuteAction("alter table Transaccion rename to TransaccionAparte");
    w->cmdOk->click();
    con().ExecuteAction("alter table TransaccionAparte rename to Transaccion");
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(abierta("frmCierreMes"));

    boxes.clear();
    // With no parameter row the window shows kSinParametros and numbers nothing.
    con().ExecuteAction("delete from ParametroCont");
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{Cierres::kSinParametros});
    EXPECT_TRUE(abierta("frmCierreMes"));
    EXPECT_EQ(estadoPartidas(), partidas);
}

TEST_F(CierreMesVentanaDb, AFailedClosingIsToldOnceRolledBackAndTheWindowUnloads)
{
    seedDemo(QDate(2026, 3, 15));
    trasladosHechos();
    ventanaPrincipal();
    struct Caso {
        const char* que;
        std::function<void()> prepara, deshace;
        QString mensaje;
    };
    // Each case breaks one step and restores it afterwards. Three of them end in kError207, and
    // the one where another workstation moved the month ends in kMesCambiado.
    const Caso casos[] = {
        {"numbering refused", [&] { rechazaNumeracion(); }, [&] { quitaRechazo("Partida"); }, Cierres::kError207},
        {"period move refused", [&] { rechazaCambio("MesActivoInicio"); },
         [&] { quitaRechazo("ParametroCont"); }, Cierres::kError207},
        {"no counter", [&] { con().ExecuteAction("update ParametroCont set NumPartidaActual = NULL"); },
         [&] { con().ExecuteAction("update ParametroCont set NumPartidaActual = 2"); }, Cierres::kError207},
        {"closed by another workstation meanwhile",
         [&] {
             Connection otra(QStringLiteral("OtraEstacion"));
             otra.setDataSource(DataSource::fromText(accountingUrl()));
             otra.ExecuteAction("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?",
                                {QDate(2026, 4, 1), QDate(2026, 4, 30)});
         },
         [&] {
             con().ExecuteAction("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?",
                                 {QDate(2026, 3, 1), QDate(2026, 3, 31)});
         },
         Cierres::kMesCambiado},
    };
    for (const Caso& c : casos) {
        // The window is opened anew on each pass because a failed closing unloads it.
        auto* w = abre<frmCierreMes>(QStringLiteral("frmCierreMes"));
        ASSERT_TRUE(w);
        c.prepara();
        // Snapshots are taken after prepara, so the other workstation's month move is part of the
        // state that must stay.
        const QStringList partidas = estadoPartidas(), param = parametrosTexto();
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), (QStringList{"Realmente desea realizar el cierre mensual...?", c.mensaje})) << c.que;
        EXPECT_EQ(estadoPartidas(), partidas) << c.que;
        EXPECT_EQ(parametrosTexto(), param) << c.que;
        EXPECT_FALSE(abierta("frmCierreMes")) << c.que;
        // After the window unloads, the status bar still shows a month in process.
        EXPECT_EQ(mdi->panelText(1).left(15), QStringLiteral("Mes en Proceso:")) << c.que;
        c.deshace();
    }
}

TEST_F(CierreMesVentanaDb, TheProgressShowsEachStepAndCancelBeforeTheCommitWritesNothing)
{
    frmCierreMes* w = abreVentana(QDate(2026, 3, 15));
    ASSERT_TRUE(w);
    trasladosHechos();
    const QStringList partidas = estadoPartidas(), param = parametrosTexto();
    QStringList vistos;
    // A zero-interval timer fires while the closing's progress dialog runs. It records each new
    // label and cancels once the period-move step shows.
    QTimer vigia;
    vigia.setInterval(0);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = w->findChild<QProgressDialog*>();
        if (!d || !d->isVisible())
            return;
        if (vistos.isEmpty() || vistos.last() != d->labelText())
            vistos << d->labelText();
        if (d->labelText().startsWith(QStringLiteral("Pasando")))
            d->cancel();
    });
    vigia.start();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    vigia.stop();
    // The demo month has two entries to number, so the numbering reaches 2 of 2 before the period
    // move is cancelled.
    EXPECT_TRUE(vistos.contains(QStringLiteral("Numerando partidas de Marzo del  2026 (2 de 2)"))) << vistos.join("|").toStdString();
    EXPECT_EQ(vistos.last(), QStringLiteral("Pasando el período en proceso a Abril del  2026"));
    EXPECT_EQ(estadoPartidas(), partidas);
    EXPECT_EQ(parametrosTexto(), param);
    EXPECT_TRUE(abierta("frmCierreMes"));
    // A cancel leaves the window open and says so in its own status label, with no message box
    // beyond the question.
    EXPECT_EQ(w->Panel1->text(), QStringLiteral("Cierre cancelado."));
    EXPECT_EQ(boxes.texts(), QStringList{"Realmente desea realizar el cierre mensual...?"});

    // The same window closes the month afterwards.
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(fecha("MesActivoInicio"), QDate(2026, 4, 1));
    // The second click numbers the month's two entries after the two of earlier months, leaving
    // the counter at 4.
    EXPECT_EQ(entero("select NumPartidaActual from ParametroCont"), 4);
}

TEST_F(CierreMesVentanaDb, SalirOrTheMainWindowsCloseBoxDuringTheClosingLeaveTheClosingToEndWhole)
{
    struct Caso {
        const char* como;
        std::function<void(frmCierreMes*)> pide;
    };
    // Three ways of asking to leave, each queued so that it is delivered while the closing runs: a
    // system-queued click on Salir, an event posted to Salir, and a system-queued close.
    const Caso casos[] = {
        {"Salir, queued by the window system", [](frmCierreMes* w) { clicEnColaDelSistema(w->cmdSalir); }},
        {"Salir, posted to the button", [](frmCierreMes* w) { clicEncolado(w->cmdSalir); }},
        {"the main window's close box", [](frmCierreMes* w) { cierreEnColaDelSistema(w); }},
    };
    seedDemo(QDate(2026, 3, 15));
    trasladosHechos();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        // The month is read on each pass because every case closes one more month on the same
        // database.
        const QDate mes = fecha("MesActivoInicio");
        ventanaPrincipal();
        // Large enough for the window to lie whole inside it, where a click
        // at its buttons lands.
        mdi->resize(1600, 1200);
        QPointer<frmCierreMes> w = abre<frmCierreMes>(QStringLiteral("frmCierreMes"));
        ASSERT_TRUE(w);
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        // Asked before the click on "Efectuar Cierre" is handled: it
        // arrives while the closing runs.
        c.pide(w);
        w->cmdOk->click();
        // The closing ran to its end and the window closed itself then;
        // the main window stays, its close asked while the dialog held the
        // input away from it.
        EXPECT_EQ(fecha("MesActivoInicio"), mes.addMonths(1));
        EXPECT_EQ(boxes.texts(), QStringList{"Realmente desea realizar el cierre mensual...?"});
        EXPECT_FALSE(abierta("frmCierreMes"));
        // The QPointer turns null because the window was destroyed, and mdi stays set because the
        // main window was not closed.
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(mdi);
        // Closing the windows lets the next case open a fresh main window.
        cierraVentanas();
    }
}
