// The connection breaks while a new entry's COMMIT waits for its answer:
// the window says it cannot know whether the entry was stored and keeps it
// typed, in new mode. The next "Acepta" (what anyone does) looks first:
// when the COMMIT had reached the server, the entry is there once, with its
// one audit row, and the window says so and shows it saved; when it had
// not, the entry is saved now, once. Never twice, and never "ya existe"
// about the user's own entry. And when the server shuts down right after
// the COMMIT, what the user reads is that the entry was saved. A delete
// whose answer was lost, in that window or in the review of unbalanced
// entries, is said deleted when pressed again.
#include "PartidaFixture.h"
#include "journal/FrmDescua.h"
#include "platform/db/BorradoEntreLecturas.h"
#include "platform/db/ConfirmacionPerdida.h"

#include <QPushButton>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PartidaConfirmacionPerdidaDb : public PartidaConOtraEstacion {
protected:
    // Read beside the window, on a connection of its own to the server.
    int enServidor(const QString& sql, const QVariantList& params = {}) { return otra.scalar(sql, params).toInt(); }
    // The key of the entry of that description, as the server holds it.
    qint64 llaveDe(const QString& descripcion)
    {
        return otra.scalar(QStringLiteral("select PartSequencial from Partida where DescripcionPartida = ?"),
                           {descripcion})
            .toLongLong();
    }
    // The audit rows of new entries, waiting or delivered.
    int altas()
    {
        return enServidor(QStringLiteral("select count(*) from BitacoraPendiente where CodAccion = 1")) +
               audit().scalar(QStringLiteral("select count(*) from Bitacora where CodAccion = 1")).toInt();
    }
    // An entry of March with a debit and no credit, written by the other
    // workstation: the review lists it. Its key.
    qint64 descuadrada(const QString& descripcion)
    {
        PeriodoActivo.iAnioActivo = 2026;
        const qint64 llave = otra.scalar(QStringLiteral("select coalesce(max(PartSequencial), 0) + 1000 from Partida"))
                                 .toLongLong();
        otra.ExecuteAction(QStringLiteral("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, "
                                          "FechaPartida, DescripcionPartida, PosteadaDesde) "
                                          "values (?, 'PD', ?, ?, ?, 'CG')"),
                           {llave, QStringLiteral("D-%1").arg(llave), QDate(2026, 3, 10), descripcion});
        otra.ExecuteAction(QStringLiteral("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                          "values (?, '51200101', ?, ?)"),
                           {llave, QVariant::fromValue(Money::fromUnits(15)), QVariant::fromValue(Money())});
        return llave;
    }
    // The review's keys, row by row.
    static QStringList listadas(const FrmDescua& revision)
    {
        QStringList out;
        for (int r = 0; r < revision.GridBanco->rowCount(); ++r)
            out << (revision.GridBanco->item(r, 0) ? revision.GridBanco->item(r, 0)->text() : QString());
        return out;
    }
    // Ticks the review's row of that entry; false when it is not listed.
    static bool marca(FrmDescua& revision, qint64 llave)
    {
        const qsizetype fila = listadas(revision).indexOf(QString::number(llave));
        if (fila < 0)
            return false;
        revision.setTicked(int(fila) + 1, true);
        return true;
    }
};

TEST_F(PartidaConfirmacionPerdidaDb, ANewEntryWhoseCommitAnswerIsLostIsStoredOnceWithOneAuditRow)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    const QString kQuedo = QStringLiteral("La partida quedó grabada.");
    int vez = 0;
    for (const bool conNumero : {true, false}) {
        for (const Corte corte : ServidorQuePierdeLaConfirmacion::kCortes) {
            SCOPED_TRACE(std::string(conNumero ? "with a document number" : "without one") + ServidorQuePierdeLaConfirmacion::que(corte));
            const QString descripcion = QStringLiteral("Pago del agua %1").arg(++vez);
            const QString numero = conNumero ? QStringLiteral("PD-97%1").arg(vez) : QString();
            const QString cuantas = QStringLiteral("select count(*) from Partida where DescripcionPartida = ?");
            const int auditadas = altas();
            abre();
            nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), numero, descripcion,
                  {{"51200101", "125.50", ""}, {"11100101", "", "125.50"}});
            const int cortes = relevo.cortes();
            relevo.arma(corte);
            boxes.clear();
            w->cmdOk->click();
            ASSERT_EQ(relevo.cortes(), cortes + 1) << "the COMMIT was sent through the relay; "
                                                   << boxes.texts().join('/').toStdString();

            if (corte == Corte::AlCerrarse) {
                relevo.reanuda();
                // The audit row waits for the audit database, and the entry
                // cannot be read back: both said of an entry saved.
                ASSERT_FALSE(boxes.texts().isEmpty());
                for (const QString& t : boxes.texts())
                    EXPECT_TRUE(t.startsWith(QStringLiteral("La partida quedó grabada"))) << t.toStdString();
                EXPECT_TRUE(boxes.texts().last().startsWith(
                    kQuedo + QStringLiteral(" No se pudo volver a leer de la base de datos: No se pudo abrir")))
                    << boxes.texts().last().toStdString();
                EXPECT_EQ(w->modo(), frmPartida::Consulta);
            } else {
                ASSERT_EQ(boxes.texts().size(), 1);
                EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")))
                    << boxes.texts()[0].toStdString();
                EXPECT_EQ(enServidor(cuantas, {descripcion}), corte == Corte::TrasGrabar ? 1 : 0);
                EXPECT_EQ(w->modo(), frmPartida::Nuevo) << "what was typed stays, in new mode";
                EXPECT_EQ(w->txtNumDoc->text(), numero);
                EXPECT_EQ(celda(1, 0), QStringLiteral("11100101"));

                // "Acepta" again.
                boxes.clear();
                w->cmdOk->click();
                EXPECT_EQ(boxes.texts(), QStringList{corte == Corte::TrasGrabar ? kQuedo : ahoraSi(kQuedo)});
                EXPECT_EQ(w->modo(), frmPartida::Consulta);
            }
            EXPECT_EQ(enServidor(cuantas, {descripcion}), 1) << "stored once";
            const qint64 llave = llaveDe(descripcion);
            EXPECT_EQ(enServidor(QStringLiteral("select count(*) from Transaccion where PartSequencial = ?"), {llave}), 2);
            EXPECT_EQ(altas(), auditadas + 1) << "one audit row";
            if (corte != Corte::AlCerrarse) {
                EXPECT_EQ(w->txtSeq->text(), QString::number(llave)) << "the entry saved is on screen";
                EXPECT_EQ(w->txtDescrip->toPlainText(), descripcion);
            }
        }
    }
}

// The connection is lost while the server is still committing the new
// entry (a check deferred to the commit holds it there for a minute; the
// server never hears that the client is gone): the session the lost
// connection left holds the entry's transaction open, and with it the
// counter every new entry takes its number from. The next "Acepta" ends
// that session, which rolls the entry back, and stores it once; another
// workstation's new entry is then saved, no longer kept waiting for it.
TEST_F(PartidaConfirmacionPerdidaDb, ASaveTheServerStillHoldsAfterALostAnswerIsEndedAndStoredOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    retieneElProximoCommit(otra);
    ServidorQuePierdeLaConfirmacion relevo(con());
    const QString descripcion = QStringLiteral("Pago de alumbrado");
    const QString cuantas = QStringLiteral("select count(*) from Partida where DescripcionPartida = ?");
    abre();
    nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), QString(), descripcion,
          {{"51200101", "60.00", ""}, {"11100101", "", "60.00"}});
    relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::EnCurso);
    boxes.clear();
    w->cmdOk->click();
    ASSERT_EQ(relevo.cortes(), 1);
    ASSERT_EQ(boxes.texts().size(), 1);
    ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado"))) << boxes.texts()[0].toStdString();
    // The COMMIT reaches the server as the client is cut off.
    ASSERT_EQ(esperaCommitsRetenidos(otra, 1), 1) << "the server still commits the entry";

    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La partida no había quedado grabada; quedó grabada ahora.")});
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(enServidor(cuantas, {descripcion}), 1) << "stored once";
    EXPECT_EQ(commitsRetenidos(otra), 0);

    // Another workstation's new entry takes the next number at once.
    otra.setCommandTimeout(5);
    const Partidas::Resultado r = Partidas::GrabaNueva(
        otra, {QStringLiteral("PD"), QString(), QString(), QDate(2026, 3, 11), QStringLiteral("Pago de otra estación")},
        {{QStringLiteral("51200101"), m("10.00"), Money()}, {QStringLiteral("11100101"), Money(), m("10.00")}});
    EXPECT_TRUE(r.hecho) << r.rechazo.toStdString();
    EXPECT_EQ(enServidor(QStringLiteral("select count(*) from Partida where DescripcionPartida = ?"),
                         {QStringLiteral("Pago de otra estación")}),
              1);
}

// After the lost answer of a new entry's save, or of a modification's,
// another line pair is typed (and the new entry's document number changed)
// and "Acepta" pressed again. When the COMMIT had reached the server, the
// entry stands as first sent: the window says so, naming the entry by its
// type and number as sent, names what still waits on screen, keeps it and
// passes to modifying the entry stored, and the next "Acepta" stores the
// rest, once. When it had not, the next "Acepta" stores the entry once, as
// the screen holds it then.
TEST_F(PartidaConfirmacionPerdidaDb, WhatIsTypedAfterALostAnswerStaysOnScreenAndIsStoredOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    int vez = 0;
    for (const bool modificada : {false, true}) {
    for (const Corte corte : {Corte::TrasGrabar, Corte::AntesDeLlegar}) {
        SCOPED_TRACE(std::string(modificada ? "a modification" : "a new entry") +
                     ServidorQuePierdeLaConfirmacion::que(corte));
        const QString descripcion = QStringLiteral("Compra de tubería %1").arg(++vez);
        // The new entry with a document number, the modification of one without.
        const QString numero = modificada ? QString() : QStringLiteral("PD-95%1").arg(vez);
        const QString cuantas = QStringLiteral("select count(*) from Partida where DescripcionPartida = ?");
        const QString lineasDe = QStringLiteral(
            "select count(*) from Transaccion t join Partida p on p.PartSequencial = t.PartSequencial "
            "where p.DescripcionPartida = ?");
        const QString conDebito = QStringLiteral(
            "select count(*) from Transaccion t join Partida p on p.PartSequencial = t.PartSequencial "
            "where p.DescripcionPartida = ? and t.Debito = ?");
        abre();
        nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), numero, descripcion,
              {{"51200101", "125.50", ""}, {"11100101", "", "125.50"}});
        if (modificada) {
            // Saved, then modified: its amounts raised.
            w->cmdOk->click();
            ASSERT_EQ(w->modo(), frmPartida::Consulta);
            w->cmdModificar->click();
            ASSERT_EQ(w->modo(), frmPartida::Modifica);
            ponLinea(0, {"51200101", "130.00", ""});
            ponLinea(1, {"11100101", "", "130.00"});
        }
        const QVariant debitoEnviado = QVariant::fromValue(m(modificada ? "130.00" : "125.50"));
        boxes.clear();
        relevo.arma(corte);
        w->cmdOk->click();
        ASSERT_EQ(boxes.texts().size(), 1);
        ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")));

        // Another pair of lines, typed after the answer was lost.
        ponLinea(2, {"51200101", "40.00", ""});
        ponLinea(3, {"11100101", "", "40.00"});
        if (!numero.isEmpty())
            w->txtNumDoc->setText(numero + QStringLiteral("-B"));
        boxes.clear();
        w->cmdOk->click();
        EXPECT_EQ(enServidor(cuantas, {descripcion}), 1) << "stored once";
        const qint64 llave = llaveDe(descripcion);
        if (corte == Corte::TrasGrabar) {
            EXPECT_EQ(boxes.texts(),
                      QStringList{numero.isEmpty()
                                      ? QStringLiteral("La partida quedó grabada como se envió la primera vez. Lo que "
                                                       "cambió después sigue en la pantalla sin grabar: línea 3, "
                                                       "línea 4. Presione \"Acepta\" para grabarlo.")
                                      : QStringLiteral("La partida %1 (Partida de Diario) quedó grabada como se envió la "
                                                       "primera vez. Lo que cambió después sigue en la pantalla sin "
                                                       "grabar: Numero de Documento, línea 3, línea 4. Presione "
                                                       "\"Acepta\" para grabarlo.")
                                            .arg(numero)});
            EXPECT_EQ(enServidor(lineasDe, {descripcion}), 2) << "the entry as first sent";
            EXPECT_EQ(enServidor(conDebito, {descripcion, debitoEnviado}), 1);
            EXPECT_EQ(w->modo(), frmPartida::Modifica) << "the stored entry, modified by what the screen holds";
            EXPECT_EQ(w->txtSeq->text(), QString::number(llave));
            EXPECT_EQ(celda(3, 0), QStringLiteral("11100101")) << "what was typed since stays";
            EXPECT_TRUE(w->hasUnsavedWork());

            boxes.clear();
            w->cmdOk->click();
            EXPECT_EQ(boxes.texts(), QStringList{});
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La partida no había quedado grabada; quedó grabada ahora.")});
        }
        EXPECT_EQ(enServidor(cuantas, {descripcion}), 1) << "still once";
        EXPECT_EQ(enServidor(lineasDe, {descripcion}), 4) << "with the lines the screen holds";
        EXPECT_EQ(enServidor(QStringLiteral("select count(*) from Partida where DescripcionPartida = ? and "
                                            "NumDocumento = ?"),
                             {descripcion, w->txtNumDoc->text()}),
                  1)
            << "with the number the screen holds";
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
        EXPECT_EQ(w->txtSeq->text(), QString::number(llave));
    }
    }
}

// After the lost answer more is typed, and another program holds the
// entries' table when "Acepta" is pressed again: the save is found stored,
// but what became of it since cannot be read. The user is told that it was
// saved and why the rest cannot be shown (a read held up, not a save that
// failed); the window keeps what was typed, stores nothing, and once the
// table is free the next "Acepta" takes it up as if nothing had happened in
// between.
TEST_F(PartidaConfirmacionPerdidaDb, AFoundSaveWhoseRecordCannotBeReadKeepsTheTypingForTheNextPress)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    ServidorQuePierdeLaConfirmacion relevo(con());
    const QString descripcion = QStringLiteral("Compra de pintura");
    const QString lineas = QStringLiteral(
        "select count(*) from Transaccion t join Partida p on p.PartSequencial = t.PartSequencial "
        "where p.DescripcionPartida = ?");
    abre();
    nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), QString(), descripcion,
          {{"51200101", "20.00", ""}, {"11100101", "", "20.00"}});
    relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
    w->cmdOk->click();
    const qint64 llave = llaveDe(descripcion);
    ASSERT_GT(llave, 0);
    ponLinea(2, {"51200101", "3.00", ""});
    ponLinea(3, {"11100101", "", "3.00"});

    {
        Connection programa(QStringLiteral("OtroPrograma"));
        retienePorOtroPrograma(programa, {QStringLiteral("Partida")});
        con().setCommandTimeout(1);
        boxes.clear();
        w->cmdOk->click();
        con().setCommandTimeout(30);
        programa.RollbackTrans();
        programa.Close();
    }
    // The read found the table held: never "No se grabó nada" of a save
    // that stood.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La partida quedó grabada. No se pudo volver a leer de la "
                                                        "base de datos: La base de datos está ocupada por otra estación "
                                                        "de trabajo; intente de nuevo.")});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo) << "the window as it was";
    EXPECT_EQ(celda(3, 0), QStringLiteral("11100101")) << "what was typed stays";
    EXPECT_EQ(enServidor(lineas, {descripcion}), 2) << "nothing stored meanwhile";

    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("La partida quedó grabada como se envió la primera vez. Lo que cambió "
                                         "después sigue en la pantalla sin grabar: línea 3, línea 4. Presione "
                                         "\"Acepta\" para grabarlo.")});
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{});
    EXPECT_EQ(enServidor(QStringLiteral("select count(*) from Partida where DescripcionPartida = ?"), {descripcion}), 1);
    EXPECT_EQ(enServidor(lineas, {descripcion}), 4);
}

// After the lost answer another workstation changes the new entry (it is in
// its list at once). The next "Acepta" recognises the entry as the user's
// own by the save's transaction, whatever it holds now: no second copy, no
// "ya existe" about it, and the entry shown as it now stands.
TEST_F(PartidaConfirmacionPerdidaDb, ANewEntryChangedElsewhereAfterALostAnswerIsRecognisedAsOnesOwn)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    ServidorQuePierdeLaConfirmacion relevo(con());
    int vez = 0;
    for (const bool conNumero : {true, false}) {
        SCOPED_TRACE(conNumero ? "with a document number" : "without one");
        const QString descripcion = QStringLiteral("Pago de energía %1").arg(++vez);
        const QString numero = conNumero ? QStringLiteral("PD-98%1").arg(vez) : QString();
        abre();
        nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), numero, descripcion,
              {{"51200101", "80.00", ""}, {"11100101", "", "80.00"}});
        boxes.clear();
        relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
        w->cmdOk->click();
        ASSERT_EQ(boxes.texts().size(), 1);
        const qint64 llave = llaveDe(descripcion);
        ASSERT_GT(llave, 0);
        otra.ExecuteAction(QStringLiteral("update Partida set DescripcionPartida = ? where PartSequencial = ?"),
                           {descripcion + QStringLiteral(" (revisado)"), llave});

        boxes.clear();
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La partida quedó grabada. Después fue modificada en otra "
                                                            "estación de trabajo; se muestra como está ahora.")});
        EXPECT_EQ(enServidor(QStringLiteral("select count(*) from Partida where DescripcionPartida like ?"),
                             {descripcion + QLatin1Char('%')}),
                  1)
            << "no second copy";
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
        EXPECT_EQ(w->txtSeq->text(), QString::number(llave));
        EXPECT_EQ(w->txtDescrip->toPlainText(), descripcion + QStringLiteral(" (revisado)")) << "as it now stands";
    }
}

// After the lost answer of a new entry's save, or of a modification's,
// another line pair is typed, and another workstation deletes the entry the
// save stored: before "Acepta" is pressed again, or while it looks, once
// the look has read the entry and before the window reads it to go on
// modifying it. The next "Acepta" says so, keeps what the screen holds and
// stores nothing: a delete made on purpose is never undone in silence. The
// "Acepta" after it, the user knowing, stores the screen as a new entry,
// once.
TEST_F(PartidaConfirmacionPerdidaDb, AnEntryDeletedElsewhereAfterALostAnswerIsSaidSoAndStoredOnlyWhenPressedAgain)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    ServidorQuePierdeLaConfirmacion relevo(con());
    int vez = 0;
    for (const bool modificada : {false, true}) {
    for (const bool alMirar : {false, true}) {
        SCOPED_TRACE(std::string(modificada ? "a modification" : "a new entry") +
                     (alMirar ? ", deleted between the look's read and the window's" : ", deleted before the press"));
        const QString descripcion = QStringLiteral("Compra de cemento %1").arg(++vez);
        // The new entry with a document number, the modification of one without.
        const QString numero = modificada ? QString() : QStringLiteral("PD-96%1").arg(vez);
        const QString cuantas = QStringLiteral("select count(*) from Partida where DescripcionPartida = ?");
        abre();
        nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), numero, descripcion,
              {{"51200101", "90.00", ""}, {"11100101", "", "90.00"}});
        if (modificada) {
            w->cmdOk->click();
            ASSERT_EQ(w->modo(), frmPartida::Consulta);
            w->cmdModificar->click();
            ponLinea(0, {"51200101", "95.00", ""});
            ponLinea(1, {"11100101", "", "95.00"});
        }
        boxes.clear();
        relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
        w->cmdOk->click();
        ASSERT_EQ(boxes.texts().size(), 1);
        ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")));
        const qint64 llave = llaveDe(descripcion);
        ASSERT_GT(llave, 0);
        ponLinea(2, {"51200101", "7.00", ""});
        ponLinea(3, {"11100101", "", "7.00"});
        const auto borra = [llave](Connection& c) {
            c.ExecuteAction(QStringLiteral("delete from Transaccion where PartSequencial = ?"), {llave});
            c.ExecuteAction(QStringLiteral("delete from Partida where PartSequencial = ?"), {llave});
        };
        std::optional<BorradoEntreLecturas> alLeer;
        if (alMirar)
            alLeer.emplace(accountingUrl(), QStringLiteral("Partida"), QStringLiteral("PartSequencial"), llave, borra);
        else
            borra(otra);

        boxes.clear();
        w->cmdOk->click();
        if (alLeer) {
            EXPECT_TRUE(alLeer->termina());
            EXPECT_EQ(alLeer->error(), QString());
        }
        EXPECT_EQ(boxes.texts(),
                  QStringList{(numero.isEmpty() ? QStringLiteral("La partida")
                                                : QStringLiteral("La partida %1 (Partida de Diario)").arg(numero)) +
                              QStringLiteral(" quedó grabada como se envió la primera vez, pero después fue eliminada "
                                             "en otra estación de trabajo. Lo que está en la pantalla no está "
                                             "grabado: presione \"Acepta\" para grabarla de nuevo.")});
        EXPECT_EQ(enServidor(cuantas, {descripcion}), 0) << "the delete stands";
        EXPECT_EQ(w->modo(), frmPartida::Nuevo) << "what the screen holds is a new entry";
        EXPECT_TRUE(w->txtSeq->text().isEmpty());
        EXPECT_EQ(w->txtDescrip->toPlainText(), descripcion);
        EXPECT_EQ(celda(3, 0), QStringLiteral("11100101")) << "what was typed stays";

        boxes.clear();
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{}) << "saved now, as a save says nothing";
        EXPECT_EQ(enServidor(cuantas, {descripcion}), 1) << "stored once, anew";
        const qint64 nueva = llaveDe(descripcion);
        EXPECT_NE(nueva, llave);
        EXPECT_EQ(enServidor(QStringLiteral("select count(*) from Transaccion where PartSequencial = ?"), {nueva}), 4);
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
        EXPECT_EQ(w->txtSeq->text(), QString::number(nueva));
    }
    }
}

// A delete whose answer was lost, in the journal-entry window ("Borrar") and
// in the review of unbalanced entries (the entry ticked, "Eliminar"):
// pressed again, it says the entry was deleted when the COMMIT had reached
// the server (not "fue eliminada en otra estación"), and deletes it, after
// the question, when it had not.
TEST_F(PartidaConfirmacionPerdidaDb, ADeleteWhoseAnswerIsLostSaysItWasDeleted)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    std::unique_ptr<FrmDescua> revision;
    struct Caso {
        const char* nombre;
        QString pregunta;
        // An entry of that description where its delete is pressed; its key.
        std::function<qint64(const QString& descripcion)> prepara;
        std::function<void()> borra;
        std::function<QString(qint64 llave)> quedo;
        std::function<bool(qint64 llave)> borrado;   // the window as after the delete
    };
    const Caso casos[] = {
        {"the entry window", "Realmente desea borrar este registro...?",
         [this](const QString& descripcion) {
             abre();
             nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), QString(), descripcion,
                   {{"51200101", "15.00", ""}, {"11100101", "", "15.00"}});
             w->cmdOk->click();
             EXPECT_EQ(w->modo(), frmPartida::Consulta);
             return w->txtSeq->text().toLongLong();
         },
         [this] { w->cmdBorrar->click(); }, [](qint64) { return QStringLiteral("La partida quedó eliminada."); },
         [this](qint64) { return w->txtSeq->text().isEmpty() && estado.last() == QStringLiteral("Partida eliminada."); }},
        {"the review of unbalanced entries", "Desea Eliminar las Partidas seleccionadas?",
         [&](const QString& descripcion) {
             const qint64 llave = descuadrada(descripcion);
             revision = std::make_unique<FrmDescua>();
             revision->show();
             EXPECT_TRUE(marca(*revision, llave));
             return llave;
         },
         [&] { revision->CmdEliminar->click(); },
         [](qint64 llave) { return QStringLiteral("La partida %1 quedó eliminada.").arg(llave); },
         [&](qint64 llave) { return !listadas(*revision).contains(QString::number(llave)); }},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    int vez = 0;
    for (const Caso& k : casos) {
        for (const Corte corte : {Corte::TrasGrabar, Corte::AntesDeLlegar}) {
            SCOPED_TRACE(std::string(k.nombre) + ServidorQuePierdeLaConfirmacion::que(corte));
            const QString descripcion = QStringLiteral("Partida a borrar %1").arg(++vez);
            const QString cuantas = QStringLiteral("select count(*) from Partida where DescripcionPartida = ?");
            const qint64 llave = k.prepara(descripcion);
            ASSERT_EQ(enServidor(cuantas, {descripcion}), 1);

            boxes.clear();
            boxes.answer(MsgResult::Yes);
            // The delete's own COMMIT, once its question is answered.
            boxes.onShow = [&](const ShownMessage& m) {
                if (m.text == k.pregunta)
                    relevo.arma(corte);
            };
            k.borra();
            boxes.onShow = nullptr;
            ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join('/').toStdString();
            EXPECT_TRUE(boxes.texts()[1].contains(QStringLiteral("no se sabe si quedó grabado")));
            EXPECT_EQ(enServidor(cuantas, {descripcion}), corte == Corte::TrasGrabar ? 0 : 1);

            boxes.clear();
            if (corte == Corte::AntesDeLlegar)
                boxes.answer(MsgResult::Yes);
            k.borra();
            EXPECT_EQ(boxes.texts(), corte == Corte::TrasGrabar ? QStringList{k.quedo(llave)}
                                                                : (QStringList{k.pregunta, ahoraSi(k.quedo(llave))}));
            EXPECT_EQ(enServidor(cuantas, {descripcion}), 0);
            EXPECT_TRUE(k.borrado(llave));
        }
    }
}

// The answers of a save and of a delete are lost, and the administrator
// then sets the database to take only reads for a while (ALTER DATABASE ...
// SET default_transaction_read_only), which every session opened meanwhile
// keeps. While it lasts, the next press says the server only takes reads,
// and why, and that nothing was saved, or deleted. The press after the
// administrator resets it makes the change once, on a session opened since.
TEST_F(PartidaConfirmacionPerdidaDb, AChangeLostWhileTheDatabaseTakesOnlyReadsIsMadeOnceByThePressAfterItTakesChanges)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    const QString base = QUrl(accountingUrl()).path().mid(1);
    const auto soloLectura = [&](bool si) {
        otra.ExecuteAction(QStringLiteral("alter database %1 %2")
                               .arg(base, si ? QStringLiteral("set default_transaction_read_only = on")
                                             : QStringLiteral("reset default_transaction_read_only")));
    };
    const QString cuantas = QStringLiteral("select count(*) from Partida where DescripcionPartida = ?");
    const QString descripcion = QStringLiteral("Pago de limpieza");
    const auto todavia = [](const char* quedo, const char* nada, const char* boton) {
        return QStringLiteral("Todavía no se sabe si la partida %1: el servidor de la base de datos solo admite "
                              "consultas en este momento (la base de datos está puesta en solo lectura) y ese envío "
                              "no está en él. %2 Presione \"%3\" otra vez cuando el servidor admita cambios.")
            .arg(QString::fromUtf8(quedo), QString::fromUtf8(nada), QString::fromUtf8(boton));
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    abre();

    nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), QString(), descripcion,
          {{"51200101", "40.00", ""}, {"11100101", "", "40.00"}});
    relevo.arma(Corte::AntesDeLlegar);
    boxes.clear();
    w->cmdOk->click();
    ASSERT_EQ(relevo.cortes(), 1);
    soloLectura(true);
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{todavia("quedó grabada", "No se grabó nada.", "Acepta")});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo) << "what was typed stays";
    EXPECT_EQ(enServidor(cuantas, {descripcion}), 0);
    soloLectura(false);
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La partida no había quedado grabada; quedó grabada ahora.")});
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(enServidor(cuantas, {descripcion}), 1);

    const QString pregunta = QStringLiteral("Realmente desea borrar este registro...?");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    boxes.onShow = [&](const ShownMessage& m) {
        if (m.text == pregunta)
            relevo.arma(Corte::AntesDeLlegar);
    };
    w->cmdBorrar->click();
    boxes.onShow = nullptr;
    ASSERT_EQ(relevo.cortes(), 2);
    soloLectura(true);
    boxes.clear();
    w->cmdBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{todavia("quedó eliminada", "No se eliminó nada.", "Borrar")});
    EXPECT_EQ(enServidor(cuantas, {descripcion}), 1);
    soloLectura(false);
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(boxes.texts(),
              (QStringList{pregunta, QStringLiteral("La partida no había quedado eliminada; quedó eliminada ahora.")}));
    EXPECT_EQ(enServidor(cuantas, {descripcion}), 0);
}

// A delete sent while the database takes only reads, no answer lost: the
// user reads why the server refuses it, and that nothing was deleted (a
// delete says so as a save says nothing was saved). The delete after the
// administrator resets it goes through.
TEST_F(PartidaConfirmacionPerdidaDb, ADeleteRefusedWhileTheDatabaseTakesOnlyReadsSaysNothingWasDeleted)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file is not set to take only reads";
    const QString base = QUrl(accountingUrl()).path().mid(1);
    const QString descripcion = QStringLiteral("Pago de jardineria");
    const QString cuantas = QStringLiteral("select count(*) from Partida where DescripcionPartida = ?");
    abre();
    nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), QString(), descripcion,
          {{"51200101", "25.00", ""}, {"11100101", "", "25.00"}});
    w->cmdOk->click();
    ASSERT_EQ(enServidor(cuantas, {descripcion}), 1);

    otra.ExecuteAction(QStringLiteral("alter database %1 set default_transaction_read_only = on").arg(base));
    con().Close();   // the window's next session opens while it lasts
    const QString pregunta = QStringLiteral("Realmente desea borrar este registro...?");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(boxes.texts(),
              (QStringList{pregunta, QStringLiteral("El servidor de la base de datos solo admite consultas en este "
                                                    "momento (la base de datos está puesta en solo lectura). No se "
                                                    "eliminó nada; intente de nuevo.")}));
    EXPECT_EQ(enServidor(cuantas, {descripcion}), 1);

    otra.ExecuteAction(QStringLiteral("alter database %1 reset default_transaction_read_only").arg(base));
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{pregunta});
    EXPECT_EQ(enServidor(cuantas, {descripcion}), 0);
}

// The server shuts down right after the review's delete committed: the
// list cannot be read again. The entry is said deleted and leaves the list;
// "Eliminar" pressed again never says another workstation deleted it.
TEST_F(PartidaConfirmacionPerdidaDb, AnEntryTheReviewDeletedLeavesItsListWhenTheListCannotBeReadAgain)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    const QString pregunta = QStringLiteral("Desea Eliminar las Partidas seleccionadas?");
    const qint64 llave = descuadrada(QStringLiteral("Partida descuadrada"));
    FrmDescua revision;
    ASSERT_TRUE(marca(revision, llave));
    {
        ServidorQuePierdeLaConfirmacion relevo(con());
        boxes.answer(MsgResult::Yes);
        boxes.onShow = [&](const ShownMessage& m) {
            if (m.text == pregunta)
                relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::AlCerrarse);
        };
        revision.CmdEliminar->click();
        boxes.onShow = nullptr;
        relevo.reanuda();
    }
    EXPECT_EQ(enServidor(QStringLiteral("select count(*) from Partida where PartSequencial = ?"), {llave}), 0);
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_TRUE(boxes.texts().last().startsWith(
        QStringLiteral("La partida %1 quedó eliminada. No se pudo volver a leer de la base de datos: ").arg(llave)))
        << boxes.texts().last().toStdString();
    EXPECT_FALSE(listadas(revision).contains(QString::number(llave)));

    boxes.clear();
    boxes.answer(MsgResult::Yes);
    revision.CmdEliminar->click();
    EXPECT_EQ(boxes.texts(), QStringList{pregunta});
}
