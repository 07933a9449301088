// The journal-entry window when things go wrong around it: a database busy
// with another workstation, an audit database out of reach, a header
// without a type or with texts too long, loaded lines that no longer pass.
#include "PartidaFixture.h"

#include "journal/Partidas.h"
#include "platform/db/ServidorCaido.h"
#include "platform/forms/GuardedApplication.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTreeWidget>
#include <atomic>

class PartidaSolidezDb : public PartidaFixture {
protected:
    void nuevaPD(const QString& numero)
    {
        nueva("16/03/2026", "PD", numero, "Pago de energia",
              {{"51200101", "300.00", ""}, {"11100201", "", "300.00"}});
    }
    int bitacora(const QString& numero)
    {
        return audit().scalar("select count(*) from Bitacora where NoDoc = ?", {numero}).toInt();
    }
    int pendientes() { return cuantas("select count(*) from BitacoraPendiente"); }

    // Keys typed into the control that has the focus, one after another.
    void teclea(const QString& texto)
    {
        for (QChar c : texto)
            tecla(c.isDigit() ? Qt::Key_0 + c.digitValue() : c == '.' ? Qt::Key_Period : Qt::Key_A, Qt::NoModifier,
                  QString(c));
    }
    void tab() { tecla(Qt::Key_Tab); }
    // Where the editor stands, and that the next keys land in it.
    std::pair<int, int> editor() const
    {
        EXPECT_TRUE(w->txtFlex->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w->txtFlex) << "the keys would not land in the editor";
        return {w->Flex->currentRow(), w->Flex->currentColumn()};
    }
};

TEST_F(PartidaSolidezDb, AnotherWorkstationHoldingTheDatabaseGivesTheSpanishBusyMessageAndWritesNothing)
{
    // Another workstation in the middle of its own save.
    Connection otra(QStringLiteral("otra"));
    otra.setDataSource(con().dataSource());
    otra.BeginTrans();
    otra.ExecuteAction("update ParametroCont set SeqPartidaActual = SeqPartidaActual");
    con().setCommandTimeout(1);
    const qint64 antes = contador();
    const int partidasAntes = partidas();

    nuevaPD("PD-900");
    boxes.clear();
    w->cmdOk->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(MismoAviso(boxes.texts()[0], "La base de datos está ocupada por otra estación de trabajo. "
                                             "No se grabó nada; intente de nuevo."))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(w->modo(), frmPartida::Nuevo) << "the window stays with what was typed";
    EXPECT_EQ(w->txtNumDoc->text(), "PD-900");
    EXPECT_EQ(celda(0, 0), "51200101");
    otra.RollbackTrans();
    otra.Close();
    EXPECT_EQ(partidas(), partidasAntes);
    EXPECT_EQ(contador(), antes);
    EXPECT_EQ(pendientes(), 0);

    // Once the other workstation is done, the same press saves.
    boxes.clear();
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(partidas(), partidasAntes + 1);
    EXPECT_EQ(contador(), antes + 1);
}

TEST_F(PartidaSolidezDb, AnAuditRowThatCannotBeDeliveredArrivesLaterExactlyOnce)
{
    // The audit database goes away between the commit and the delivery.
    deConta().ConBit.setDataSource(DataSource::fromText("sqlite:/nonexistent-velko-folder/velkobit.db"));
    nuevaPD("PD-901");
    boxes.clear();
    w->cmdOk->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("La partida quedó grabada, pero su registro de bitácora no se pudo "
                                            "escribir todavía"))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(w->modo(), frmPartida::Consulta) << "the entry is saved";
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'PD-901'"), 1);
    EXPECT_EQ(pendientes(), 1) << "the audit row waits in the accounting database";

    // A second change while the audit database is still away: both wait.
    nuevaPD("PD-902");
    w->cmdOk->click();
    EXPECT_EQ(pendientes(), 2);

    // The audit database is back: the next change delivers everything, in order.
    deConta().ConBit.setDataSource(DataSource::fromText(auditUrl()));
    boxes.clear();
    nuevaPD("PD-903");
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(pendientes(), 0);
    for (const char* numero : {"PD-901", "PD-902", "PD-903"})
        EXPECT_EQ(bitacora(QString::fromLatin1(numero)), 1) << numero;
    Recordset fila = audit().Execute("select CodModulo, Usuario, CodAccion, DirIp, Computadora, TipoDoc, ValorActual, "
                                     "ValorAnterior from Bitacora where NoDoc = 'PD-901'");
    EXPECT_EQ(fila.text("CodModulo"), "CG");
    EXPECT_EQ(fila.text("Usuario"), "CONTA");
    EXPECT_EQ(fila.integer("CodAccion"), 1);
    EXPECT_EQ(fila.text("DirIp"), "10.0.0.7");
    EXPECT_EQ(fila.text("Computadora"), "CONTA-PC");
    EXPECT_EQ(fila.text("TipoDoc"), "P");
    EXPECT_EQ(fila.money("ValorActual"), m("300.00"));
    EXPECT_TRUE(fila.isNull("ValorAnterior"));
    EXPECT_LT(audit().scalar("select IdBitacora from Bitacora where NoDoc = 'PD-901'").toLongLong(),
              audit().scalar("select IdBitacora from Bitacora where NoDoc = 'PD-902'").toLongLong());

    // A delivery cut short after Bitacora took a row and before the waiting
    // row went: the next delivery does not write it twice.
    deConta().ConBit.setDataSource(DataSource::fromText("sqlite:/nonexistent-velko-folder/velkobit.db"));
    nuevaPD("PD-904");
    w->cmdOk->click();
    ASSERT_EQ(pendientes(), 1);
    deConta().ConBit.setDataSource(DataSource::fromText(auditUrl()));
    Recordset p = con().Execute("select CodModulo, Usuario, CodAccion, DirIp, Computadora, NoDoc, TipoDoc, ValorActual, "
                                "FechaRegistro from BitacoraPendiente");
    audit().ExecuteAction("insert into Bitacora (CodModulo, Usuario, CodAccion, DirIp, Computadora, NoDoc, TipoDoc, "
                          "ValorActual, FechaRegistro) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {p.value("CodModulo"), p.value("Usuario"), p.value("CodAccion"), p.value("DirIp"),
                           p.value("Computadora"), p.value("NoDoc"), p.value("TipoDoc"), p.value("ValorActual"),
                           p.value("FechaRegistro")});
    QString motivo;
    EXPECT_TRUE(Partidas::EntregaBitacora(con(), audit(), &motivo)) << motivo.toStdString();
    EXPECT_EQ(pendientes(), 0);
    EXPECT_EQ(bitacora("PD-904"), 1);
}

// Rows waiting while another program holds the accounting file: each row
// reaches Bitacora, taking them out of the waiting table is tried once for
// a moment and left for the next delivery, and the save is never held up
// row by row for the database's whole time limit.
TEST_F(PartidaSolidezDb, ADeliveryWhileTheAccountingFileIsHeldWaitsOnlyAMoment)
{
    if (isPostgres())
        GTEST_SKIP() << "a held file is SQLite's form of the lock";
    for (int i = 0; i < 3; ++i)
        con().ExecuteAction("insert into BitacoraPendiente (CodModulo, NoDoc, FechaRegistro) values ('CG', ?, ?)",
                            {QStringLiteral("X%1").arg(i), QStringLiteral("2026-01-01 00:00:00.00%1").arg(i)});
    Connection tercero(QStringLiteral("tercero"));
    tercero.setDataSource(con().dataSource());
    tercero.BeginTrans();
    tercero.ExecuteAction("update ParametroCont set SeqPartidaActual = SeqPartidaActual");
    con().setCommandTimeout(10);
    QElapsedTimer reloj;
    reloj.start();
    QString motivo;
    const bool entregada = Partidas::EntregaBitacora(con(), audit(), &motivo);
    const qint64 ms = reloj.elapsed();
    tercero.RollbackTrans();
    EXPECT_TRUE(entregada) << motivo.toStdString();
    EXPECT_LT(ms, 8000) << "one short wait, not one time limit per row";
    for (const char* numero : {"X0", "X1", "X2"})
        EXPECT_EQ(bitacora(QString::fromLatin1(numero)), 1) << numero;
    // The next delivery only empties the waiting table.
    EXPECT_TRUE(Partidas::EntregaBitacora(con(), audit(), &motivo)) << motivo.toStdString();
    EXPECT_EQ(pendientes(), 0);
    for (const char* numero : {"X0", "X1", "X2"})
        EXPECT_EQ(bitacora(QString::fromLatin1(numero)), 1) << numero;
}

TEST_F(PartidaSolidezDb, AHeaderWithoutTypeOrWithTextsTooLongIsRefusedTheSameOnBothEngines)
{
    // No document type: at the header check and at "Acepta".
    nueva("16/03/2026", "", "PD-905", "Sin tipo", {{"51200101", "10.00", ""}, {"11100201", "", "10.00"}});
    w->DC->setCurrentIndex(-1);
    boxes.clear();
    w->ValidaEncabezado(4);
    EXPECT_EQ(boxes.texts(), QStringList{"Debe seleccionar el tipo de documento."});
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Debe seleccionar el tipo de documento."});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'PD-905'"), 0);

    // The lengths, checked by the journal routines whatever the engine would take.
    struct Case { int numero; int descripcion; const char* rechazo; };
    const Case cases[] = {
        {50, 150, nullptr},
        {51, 10, "El número de documento no puede tener más de 50 caracteres."},
        {10, 151, "La descripción de la partida no puede tener más de 150 caracteres."},
    };
    int k = 0;
    for (const Case& c : cases) {
        Partidas::Encabezado e;
        e.tipo = "PD";
        e.nombreTipo = "Partida de Diario";
        e.numero = QString::number(++k).rightJustified(c.numero, 'N');
        e.fecha = QDate(2026, 3, 16);
        e.descripcion = QString(c.descripcion, QChar(u'ñ'));
        const Partidas::Resultado r = Partidas::GrabaNueva(con(), e, {{"51200101", m("1"), Money()}, {"11100201", Money(), m("1")}});
        EXPECT_EQ(r.hecho, c.rechazo == nullptr) << c.numero << " " << c.descripcion;
        EXPECT_EQ(r.rechazo, c.rechazo ? QString::fromUtf8(c.rechazo) : QString());
        EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = ?", {e.numero}), c.rechazo ? 0 : 1);
    }
    EXPECT_EQ(cuantas("select count(*) from Partida where length(DescripcionPartida) = 150"), 1);
}

TEST_F(PartidaSolidezDb, LoadedLinesAreJudgedAtAcceptaUnlessTheirAccountLeftTheChart)
{
    // An entry written elsewhere: one line on an account that has since
    // become a parent (not operable), one 0/0 line, one on a code gone from the chart.
    con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, PosteadaDesde) values (70, 'PD', 'PD-970', ?, 'x', 'CG')",
                        {QDate(2026, 3, 5)});
    struct L { const char* cuenta; const char* debito; const char* credito; };
    for (const L& l : {L{"11100101", "50.00", "0"}, L{"11100201", "0", "50.00"}, L{"19999999", "5.00", "0"},
                       L{"21100101", "0", "5.00"}, L{"51200101", "0", "0"}})
        con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (70, ?, ?, ?)",
                            {l.cuenta, QVariant::fromValue(m(l.debito)), QVariant::fromValue(m(l.credito))});
    w->CargaDatos2(70);
    ASSERT_EQ(w->Flex->rowCount(), 5);
    w->cmdModificar->click();
    ASSERT_EQ(w->modo(), frmPartida::Modifica);
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Debe ingresarle un valor a la transacción."}) << "the 0/0 line";
    EXPECT_EQ(w->modo(), frmPartida::Modifica);

    // Without the 0/0 line, the account that stopped taking entries is refused.
    con().ExecuteAction("update Catalogo set Operable = 0 where CtaContable = '21100101'");
    for (int fila = 0; fila < w->Flex->rowCount(); ++fila)
        if (celda(fila, 0) == "51200101") {
            w->Flex->setCurrentCell(fila, 0);
            w->Flex->removeRow(fila);
            break;
        }
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{"No puede operar sobre esta cuenta. Debe ser una cuenta operable."});
    EXPECT_EQ(lineas(), cuantas("select count(*) from Transaccion")) << "nothing written";
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 70"), 5);

    // Put back as operable: the line on the code gone from the chart is kept as stored.
    con().ExecuteAction("update Catalogo set Operable = 1 where CtaContable = '21100101'");
    boxes.clear();
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 70"), 4);
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 70 and CtaContable = '19999999'"), 1);
}

TEST_F(PartidaSolidezDb, TypedAmountsTakeACommaOnlyBetweenThousands)
{
    struct Case { const char* typed; const char* shown; const char* message; };
    const Case cases[] = {
        {"1,234.56", "1,234.56", nullptr},
        {"1234.5", "1,234.50", nullptr},
        {"12,34,5", nullptr, "El valor de la transacción no es válido"},
        {"12,34", nullptr, "El valor de la transacción no es válido"},
        {"1.234,56", nullptr, "El valor de la transacción no es válido"},
        {"1234567890123456", nullptr, "El valor de la transacción es demasiado grande"},
    };
    for (const Case& c : cases) {
        nueva("16/03/2026", "PD", "PD-960", "Montos", {{"51200101", c.typed, ""}});
        w->Flex->setCurrentCell(0, 3);
        estado.clear();
        const bool paso = w->ValidaValores();
        EXPECT_EQ(paso, c.message == nullptr) << c.typed;
        if (c.shown) {
            EXPECT_EQ(celda(0, 2), QString::fromUtf8(c.shown)) << c.typed;
        } else {
            EXPECT_TRUE(w->StatusBar->currentMessage().startsWith(QString::fromUtf8(c.message)))
                << c.typed << ": " << w->StatusBar->currentMessage().toStdString();
        }
        if (!c.message)
            continue;
        // "Acepta" refuses the line as well, whatever way the cell was left.
        ponLinea(1, {"11100201", "", "1234.56"});
        boxes.clear();
        w->cmdOk->click();
        ASSERT_EQ(boxes.texts().size(), 1) << c.typed;
        EXPECT_TRUE(boxes.texts()[0].startsWith(QString::fromUtf8(c.message))) << boxes.texts()[0].toStdString();
        EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'PD-960'"), 0);
        w->cmdCancelar->click();
    }
}

TEST_F(PartidaSolidezDb, ALockedAuditTableNeitherHoldsUpNorRefusesSavesAndEveryRowArrivesOnce)
{
    // A third program holds the audit table for as long as it likes.
    Connection tercero(QStringLiteral("tercero"));
    tercero.setDataSource(DataSource::fromText(auditUrl()));
    tercero.BeginTrans();
    if (isPostgres())
        tercero.ExecuteAction("lock table Bitacora in access exclusive mode");
    else
        tercero.ExecuteAction("insert into Bitacora (CodModulo, NoDoc) values ('XX', 'TERCERO')");

    // A second workstation saves three entries as the window does (the
    // change, then the delivery of its audit row), on connections of its
    // own in a thread of its own, while the first saves two in the window.
    struct Medida {
        bool hecho = false, entregada = true;
        qint64 graba = -1, entrega = -1;
        QString motivo, error;
    };
    Medida medidas[3];
    const QString url = accountingUrl(), urlBitacora = auditUrl();
    QSemaphore abierta;
    QThread* segunda = QThread::create([&] {
        Connection c(QStringLiteral("segunda")), b(QStringLiteral("segundaBit"));
        c.setDataSource(DataSource::fromText(url));
        b.setDataSource(DataSource::fromText(urlBitacora));
        try {
            c.Open();
        } catch (const DbError& e) {
            medidas[0].error = e.description();
        }
        abierta.release();
        for (int i = 0; i < 3; ++i) {
            Medida& md = medidas[i];
            try {
                Partidas::Encabezado e;
                e.tipo = "PD";
                e.nombreTipo = "Partida de Diario";
                e.numero = QStringLiteral("PD-B%1").arg(i);
                e.fecha = QDate(2026, 3, 16);
                e.descripcion = "Segunda estacion";
                QElapsedTimer reloj;
                reloj.start();
                md.hecho = Partidas::GrabaNueva(c, e, {{"51200101", m("10"), Money()}, {"11100201", Money(), m("10")}}).hecho;
                md.graba = reloj.restart();
                md.entregada = Partidas::EntregaBitacora(c, b, &md.motivo);
                md.entrega = reloj.elapsed();
            } catch (const DbError& e) {
                md.error += e.description();
            }
        }
    });
    // Held up, a save would wait the database's time limit on the lock:
    // each one ends well before half of it, however busy the machine. (How
    // briefly the delivery waits is a matter of speed, for the benchmarks.)
    const qint64 retenida = qint64(audit().CommandTimeout()) * 1000 / 2;
    segunda->start();
    abierta.acquire();
    for (int i = 0; i < 2; ++i) {
        nuevaPD(QStringLiteral("PD-A%1").arg(i));
        boxes.clear();
        QElapsedTimer reloj;
        reloj.start();
        w->cmdOk->click();
        EXPECT_LT(reloj.elapsed(), retenida) << "the first workstation waited";
        EXPECT_EQ(boxes.texts(), QStringList{"La partida quedó grabada, pero su registro de bitácora no se pudo "
                                             "escribir todavía. Se escribirá automáticamente en el próximo cambio "
                                             "o al iniciar el programa."});
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
    }
    ASSERT_TRUE(segunda->wait(120000));
    delete segunda;
    for (const Medida& md : medidas) {
        EXPECT_EQ(md.error, QString());
        EXPECT_TRUE(md.hecho) << "the second workstation's save was refused";
        EXPECT_LT(md.graba, retenida) << "the second workstation's save waited";
        EXPECT_LT(md.entrega, retenida) << "the delivery waited on the audit table";
        EXPECT_FALSE(md.entregada);
        EXPECT_EQ(md.motivo, QString()) << "a busy audit database is no news";
    }
    EXPECT_EQ(audit().CommandTimeout(), 30) << "the short wait was for the delivery only";
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento like 'PD-A%' or NumDocumento like 'PD-B%'"), 5);
    EXPECT_EQ(pendientes(), 5);

    // The lock ends; both workstations deliver at the same moment.
    tercero.RollbackTrans();
    tercero.Close();
    QString motivoSegunda;
    QThread* otra = QThread::create([&] {
        Connection c(QStringLiteral("segunda")), b(QStringLiteral("segundaBit"));
        c.setDataSource(DataSource::fromText(url));
        b.setDataSource(DataSource::fromText(urlBitacora));
        Partidas::EntregaBitacora(c, b, &motivoSegunda);
    });
    otra->start();
    // Either may find the rows in the other's hands and leave them to it.
    QString motivo;
    Partidas::EntregaBitacora(con(), audit(), &motivo);
    ASSERT_TRUE(otra->wait(120000));
    delete otra;
    EXPECT_EQ(motivo, QString());
    EXPECT_EQ(motivoSegunda, QString());
    EXPECT_EQ(pendientes(), 0);
    for (const char* numero : {"PD-A0", "PD-A1", "PD-B0", "PD-B1", "PD-B2"})
        EXPECT_EQ(bitacora(QString::fromLatin1(numero)), 1) << numero;
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora").toInt(), 5);
}

TEST_F(PartidaSolidezDb, AfterTheServerDroppedItsConnectionsTheNextSaveWorksAndItsAuditRowArrives)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    nuevaPD("PD-910");
    w->cmdOk->click();
    ASSERT_EQ(bitacora("PD-910"), 1);

    // The server ends every session of the program, as a restart does.
    Connection admin(QStringLiteral("admin"));
    admin.setDataSource(con().dataSource());
    for (Connection* c : {&con(), &deConta().ContaCon, &audit()}) {
        const qint64 pid = c->scalar("select pg_backend_pid()").toLongLong();
        ASSERT_TRUE(admin.scalar("select pg_terminate_backend(?)", {pid}).toBool());
        // Asked of the session's own database (the audit one is another):
        // never of the whole server, where other tests run.
        for (int i = 0; i < 100 && admin.scalar("select count(*) from pg_stat_activity where pid = ? and datname = ?",
                                                {pid, c->dataSource().database})
                                       .toInt();
             ++i)
            QThread::msleep(20);
    }

    nuevaPD("PD-911");
    boxes.clear();
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'PD-911'"), 1);
    EXPECT_EQ(bitacora("PD-911"), 1);
    EXPECT_EQ(pendientes(), 0);
}

TEST_F(PartidaSolidezDb, TheEntryListMeetingALockSaysTheDatabaseIsBusyAndNothingAboutSaving)
{
    // Another program holds the entries.
    Connection otra(QStringLiteral("otra"));
    retienePorOtroPrograma(otra, {QStringLiteral("Partida")});
    con().setCommandTimeout(1);
    boxes.clear();
    w->CargaPartidasPeriodo();
    EXPECT_EQ(boxes.texts(), QStringList{"La base de datos está ocupada por otra estación de trabajo; intente de nuevo."});
    otra.RollbackTrans();
    otra.Close();

    // Once the other program lets go, the same list fills.
    nuevaPD("PD-920");
    w->cmdOk->click();
    boxes.clear();
    w->CargaPartidasPeriodo();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_GE(w->Listadescri->model()->rowCount(), 1);
}

// The server shuts down, or restarts, while the program runs: "Acepta" says
// in Spanish what the server is doing and to try again (a server starting
// up never named as wrong settings, also when it has finished by the time
// it could be asked again), keeps what was typed, and saves once the server
// answers.
TEST_F(PartidaSolidezDb, ASaveWhileTheServerIsShuttingDownSaysSoAndKeepsWhatWasTyped)
{
    ServidorCerrando cerrando;
    ServidorCerrando iniciando(ServidorCerrando::Fase::Iniciandose, 1);
    const DataSource propia = con().dataSource();
    const struct {
        QString url;
        const char* estado;
        const char* numero;
    } casos[] = {
        {cerrando.url(), "el servidor de la base de datos se está cerrando y ya no acepta conexiones.", "PD-920"},
        {iniciando.url(), "el servidor de la base de datos se está iniciando y todavía no acepta conexiones.",
         "PD-921"},
    };
    for (const auto& caso : casos) {
        nuevaPD(caso.numero);
        con().setDataSource(DataSource::fromText(caso.url));
        boxes.clear();
        w->cmdOk->click();
        ASSERT_EQ(boxes.texts().size(), 1) << caso.numero;
        const QString m = boxes.texts()[0];
        EXPECT_TRUE(m.contains(QString::fromUtf8(caso.estado))) << m.toStdString();
        EXPECT_TRUE(m.contains("Intente de nuevo en unos momentos")) << m.toStdString();
        for (const char* ajeno : {"QPSQL", "FATAL", "Unable", "shutting", "starting", "Revise"})
            EXPECT_FALSE(m.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << m.toStdString();
        EXPECT_EQ(w->modo(), frmPartida::Nuevo);
        EXPECT_EQ(w->txtNumDoc->text(), caso.numero);
        EXPECT_EQ(celda(0, 0), "51200101");

        con().setDataSource(propia);
        boxes.clear();
        w->cmdOk->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = ?", {QString::fromLatin1(caso.numero)}), 1);
        EXPECT_EQ(bitacora(caso.numero), 1);
    }
    EXPECT_EQ(iniciando.rechazadas(), 1);
}

// Several workstations save at the same moment and nothing holds any lock:
// each delivers the audit row of its own change, also when another
// workstation's delivery has it in hand, so nobody is told a row could not
// be written, and every row arrives exactly once.
TEST_F(PartidaSolidezDb, WorkstationsSavingAtOnceAreNeverWarnedAndEveryAuditRowArrivesOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "rows in another workstation's hands are PostgreSQL's row locks";
    constexpr int kEstaciones = 3, kPorEstacion = 40, kEnVentana = 15;
    struct Estacion {
        int grabadas = 0;
        QStringList avisos;   // what the user of that workstation would have read
    };
    Estacion estaciones[kEstaciones];
    const QString url = accountingUrl(), urlBitacora = auditUrl();
    QSemaphore listas;
    std::atomic<bool> parar{false};
    QList<QThread*> hilos;
    for (int k = 0; k < kEstaciones; ++k)
        hilos << QThread::create([&, k] {
            Connection c(QStringLiteral("estacion%1").arg(k)), b(QStringLiteral("estacionBit%1").arg(k));
            c.setDataSource(DataSource::fromText(url));
            b.setDataSource(DataSource::fromText(urlBitacora));
            listas.release();
            Estacion& e = estaciones[k];
            for (int i = 0; i < kPorEstacion && !parar; ++i) {
                try {
                    Partidas::Encabezado h{"PD", "Partida de Diario", QStringLiteral("PD-E%1-%2").arg(k).arg(i),
                                           QDate(2026, 3, 16), "Otra estacion"};
                    const Partidas::Resultado r =
                        Partidas::GrabaNueva(c, h, {{"51200101", m("10"), Money()}, {"11100201", Money(), m("10")}});
                    if (!r.hecho) {
                        e.avisos << r.rechazo;
                        continue;
                    }
                    ++e.grabadas;
                    QString motivo;
                    if (!Partidas::EntregaBitacora(c, b, &motivo, 1, {r.bitacora}))
                        e.avisos << Partidas::MensajeBitacoraPendiente(Partidas::Accion::Creada, motivo);
                } catch (const DbError& err) {
                    e.avisos << err.description();
                }
            }
        });
    for (QThread* h : hilos)
        h->start();
    listas.acquire(kEstaciones);
    QStringList enVentana;
    for (int i = 0; i < kEnVentana; ++i) {
        nuevaPD(QStringLiteral("PD-V%1").arg(i));
        boxes.clear();
        w->cmdOk->click();
        enVentana << boxes.texts();
        EXPECT_EQ(w->modo(), frmPartida::Consulta) << i;
    }
    for (QThread* h : hilos) {
        if (!h->wait(300000))
            parar = true;
        EXPECT_TRUE(h->wait(60000));
        delete h;
    }
    EXPECT_EQ(enVentana.size(), 0) << enVentana.value(0).toStdString();
    for (const Estacion& e : estaciones) {
        EXPECT_EQ(e.avisos.size(), 0) << e.avisos.value(0).toStdString();
        EXPECT_EQ(e.grabadas, kPorEstacion);
    }
    const int total = kEstaciones * kPorEstacion + kEnVentana;
    EXPECT_EQ(pendientes(), 0);
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora").toInt(), total);
    EXPECT_EQ(audit().scalar("select count(distinct NoDoc) from Bitacora").toInt(), total);
}

// The debit total an entry's audit row carries is a figure of the program,
// not an amount the user typed: when the database cannot keep it exactly,
// the refusal names that total and nothing of the change stays.
TEST_F(PartidaSolidezDb, ADebitTotalTheAuditRowCannotKeepIsNamedAndNothingOfTheChangeStays)
{
    const QString limite = QStringLiteral(
        " tiene más cifras de las que la base de datos guarda exactas: 15 cifras como máximo, contando los decimales "
        "(el mayor importe con centavos es 9,999,999,999,999.99). ");
    const qint64 antes = contador();
    const int partidasAntes = partidas(), lineasAntes = lineas();
    // Eleven lines of the largest amount a line takes, each way.
    nueva("16/03/2026", "PD", "PD-930", "Totales grandes", {});
    for (int i = 0; i < 11; ++i) {
        ponLinea(2 * i, {"51200101", "999999999999.99", ""});
        ponLinea(2 * i + 1, {"11100201", "", "999999999999.99"});
    }
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{"El total de débitos de la partida, 10,999,999,999,999.89," + limite +
                                         "No se grabó la partida; reparta sus líneas en más de una partida."});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_EQ(partidas(), partidasAntes);
    EXPECT_EQ(lineas(), lineasAntes);
    EXPECT_EQ(contador(), antes);
    EXPECT_EQ(pendientes(), 0);
    w->cmdCancelar->click();

    // An entry another program wrote, with a debit total past the limit:
    // deleting it is refused the same way, and it stays whole.
    con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, PosteadaDesde) values (71, 'PD', 'PD-971', ?, 'x', 'CG')",
                        {QDate(2026, 3, 5)});
    for (const char* cuenta : {"51200101", "51100101"})
        con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (71, ?, ?, 0)",
                            {QLatin1String(cuenta), QVariant::fromValue(m("9999999999999.99"))});
    con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (71, ?, 0, ?)",
                        {QStringLiteral("11100201"), QVariant::fromValue(m("9999999999999.99"))});
    con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (71, ?, 0, ?)",
                        {QStringLiteral("11100101"), QVariant::fromValue(m("9999999999999.99"))});
    w->CargaDatos2(71);
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[1],
              "El total de débitos de la partida, 19,999,999,999,999.98," + limite + "No se eliminó la partida.");
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 71"), 4);
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = 71"), 1);
    EXPECT_EQ(pendientes(), 0);
}

// The account check of the lines grid when the database fails under it: the
// server stopped, or the chart held by another program. Leaving an account
// cell with Tab, and ending a line with Tab, each show the Spanish message
// in a box; the program goes on, the window stays in its mode with the
// cell, the grid and the totals as typed, the line unchecked; the same Tab
// once the database answers checks the line and goes on.
TEST_F(PartidaSolidezDb, TheGridsAccountCheckDuringAnOutageOrALockKeepsTheLineAsTypedAndChecksItOnTheNextTab)
{
    enum class Falla { ServidorDetenido, CatalogoBloqueado };
    struct Caso {
        Falla falla;
        const char* nombre;
        const char* mensaje;
    };
    const Caso casos[] = {
        {Falla::ServidorDetenido, "server stopped", "el servidor de la base de datos no respondió"},
        {Falla::CatalogoBloqueado, "chart locked by another program",
         "La base de datos está ocupada por otra estación de trabajo; intente de nuevo."},
    };
    const DataSource propia = con().dataSource();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        nueva("16/03/2026", "PD", QStringLiteral("PD-93%1").arg(int(caso.falla)), "Planilla", {});
        w->Flex->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(editor(), std::make_pair(0, 0));
        teclea("51100101");
        tab();
        teclea("3333.33");
        tab();
        ASSERT_EQ(editor(), std::make_pair(1, 0));

        Connection otra(QStringLiteral("otra"));
        auto falla = [&] {
            if (caso.falla == Falla::ServidorDetenido)
                con().setDataSource(DataSource::fromText(servidorDetenido()));
            else {
                // Another program holds the chart of accounts.
                retienePorOtroPrograma(otra, {QStringLiteral("Catalogo")});
                con().setCommandTimeout(1);
            }
        };
        auto vuelve = [&] {
            if (caso.falla == Falla::ServidorDetenido) {
                con().setDataSource(propia);
            } else {
                otra.RollbackTrans();
                otra.Close();
                con().setCommandTimeout(30);
            }
        };
        const int atrapadas = GuardedApplication::caught();

        // Leaving the account cell.
        falla();
        teclea("11100201");
        boxes.clear();
        tab();
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts()[0].contains(QString::fromUtf8(caso.mensaje))) << boxes.texts()[0].toStdString();
        EXPECT_EQ(GuardedApplication::caught(), atrapadas) << "the grid catches its own failure";
        EXPECT_EQ(w->modo(), frmPartida::Nuevo);
        EXPECT_EQ(editor(), std::make_pair(1, 0)) << "the editor stays on the account cell";
        EXPECT_EQ(w->txtFlex->text(), "11100201");
        EXPECT_EQ(celda(1, 0), "11100201") << "the code stays as typed";
        EXPECT_EQ(celda(1, 1), "") << "the line is not checked";
        EXPECT_EQ(w->Flex->rowCount(), 2);
        EXPECT_EQ(celda(0, 0), "51100101");
        EXPECT_EQ(celda(0, 1), "SUELDOS Y SALARIOS PERMANENTES");
        EXPECT_EQ(celda(0, 2), "3,333.33");
        EXPECT_EQ(w->lblTotal1->text(), "3,333.33");
        EXPECT_EQ(w->lblTotal2->text(), "0.00");

        // The database answers again: the same Tab checks the account.
        vuelve();
        boxes.clear();
        tab();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(celda(1, 1), "BANCO UNO CUENTA DE CHEQUES");
        ASSERT_EQ(editor(), std::make_pair(1, 2));
        tab();
        teclea("3333.33");

        // Ending the line: the editor goes back to the amount as typed, no
        // line is added and the totals stay.
        falla();
        boxes.clear();
        tab();
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts()[0].contains(QString::fromUtf8(caso.mensaje))) << boxes.texts()[0].toStdString();
        EXPECT_EQ(GuardedApplication::caught(), atrapadas);
        EXPECT_EQ(w->modo(), frmPartida::Nuevo);
        EXPECT_EQ(editor(), std::make_pair(1, 3));
        EXPECT_EQ(w->txtFlex->text(), "3333.33");
        EXPECT_EQ(celda(1, 3), "3333.33") << "the line is not checked";
        EXPECT_EQ(w->Flex->rowCount(), 2);
        EXPECT_EQ(w->lblTotal2->text(), "0.00");

        vuelve();
        boxes.clear();
        tab();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(editor(), std::make_pair(2, 0));
        EXPECT_EQ(celda(1, 3), "3,333.33");
        EXPECT_EQ(w->lblTotal2->text(), "3,333.33");

        // And the entry saves.
        boxes.clear();
        w->cmdOk->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
        EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = ?",
                          {QStringLiteral("PD-93%1").arg(int(caso.falla))}), 1);
    }
}
