// The connection breaks while a new entry's COMMIT waits for its answer:
// the window says it cannot know whether the entry was stored and keeps it
// typed, in new mode. The next "Acepta" (what anyone does) looks first:
// when the COMMIT had reached the server, the entry is there once, with its
// one audit row, and the window says so and shows it saved; when it had
// not, the entry is saved now, once. Never twice, and never "ya existe"
// about the user's own entry. And when the server shuts down right after
// the COMMIT, what the user reads is that the entry was saved.
#include "PartidaFixture.h"
#include "platform/db/ConfirmacionPerdida.h"

class PartidaConfirmacionPerdidaDb : public PartidaConOtraEstacion {
protected:
    // Read beside the window, on a connection of its own to the server.
    int enServidor(const QString& sql, const QVariantList& params = {}) { return otra.scalar(sql, params).toInt(); }
    // The audit rows of new entries, waiting or delivered.
    int altas()
    {
        return enServidor(QStringLiteral("select count(*) from BitacoraPendiente where CodAccion = 1")) +
               audit().scalar(QStringLiteral("select count(*) from Bitacora where CodAccion = 1")).toInt();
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
                EXPECT_EQ(boxes.texts(), corte == Corte::TrasGrabar ? QStringList{kQuedo} : QStringList{});
                EXPECT_EQ(w->modo(), frmPartida::Consulta);
            }
            EXPECT_EQ(enServidor(cuantas, {descripcion}), 1) << "stored once";
            const qint64 llave = otra.scalar(QStringLiteral("select PartSequencial from Partida where "
                                                            "DescripcionPartida = ?"),
                                             {descripcion})
                                     .toLongLong();
            EXPECT_EQ(enServidor(QStringLiteral("select count(*) from Transaccion where PartSequencial = ?"), {llave}), 2);
            EXPECT_EQ(altas(), auditadas + 1) << "one audit row";
            if (corte != Corte::AlCerrarse) {
                EXPECT_EQ(w->txtSeq->text(), QString::number(llave)) << "the entry saved is on screen";
                EXPECT_EQ(w->txtDescrip->toPlainText(), descripcion);
            }
        }
    }
}
