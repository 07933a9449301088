// An entry another workstation changes while this one has it open in modify
// mode: the save here is refused, names what happened and writes nothing;
// the other workstation's change stands, and once reloaded the entry can
// be saved again. Two workstations saving over the same entry at the same
// moment never lose one another's change.
#include "OtraEstacion.h"
#include "PartidaFixture.h"

#include "journal/Partidas.h"
#include "platform/forms/Tecleo.h"

#include <QSemaphore>
#include <QTextCursor>
#include <QThread>

class PartidaEnOtraEstacionDb : public PartidaConOtraEstacion {
protected:
    static Partidas::Encabezado pd219(const QString& descripcion = QStringLiteral("Pago de servicios"),
                                      const QDate& fecha = QDate(2026, 3, 12))
    {
        return {QStringLiteral("PD"), QStringLiteral("Partida de Diario"), QStringLiteral("PD-219"), fecha,
                descripcion};
    }
    static QVector<Partidas::Linea> lineas(const char* debito, const char* credito,
                                           const char* cuentaCredito = "11100201")
    {
        return {{QStringLiteral("51200101"), m(debito), Money()},
                {QString::fromLatin1(cuentaCredito), Money(), m(credito)}};
    }

    // What is stored of the entry: its description and its lines.
    QString descripcion(qint64 llave)
    {
        return con().scalar("select DescripcionPartida from Partida where PartSequencial = ?", {llave}).toString();
    }
    QStringList lineasGuardadas(qint64 llave)
    {
        QStringList out;
        for (Recordset rs = con().Execute("select CtaContable, Debito, Credito from Transaccion where "
                                          "PartSequencial = ? order by CtaContable, Debito, Credito",
                                          {llave});
             !rs.isEOF(); rs.MoveNext())
            out << rs.text("CtaContable") + "|" + rs.money("Debito").format("0.00") + "|" +
                       rs.money("Credito").format("0.00");
        return out;
    }
    int modificaciones()
    {
        return cuantas("select count(*) from BitacoraPendiente where CodAccion = 2") +
               audit().scalar("select count(*) from Bitacora where CodAccion = 2").toInt();
    }

    // Loads the entry, "Modifica", and a word added at the end of its
    // description, typed key by key.
    void modificaYTeclea(qint64 llave, const QString& palabra)
    {
        w->CargaDatos2(llave);
        w->cmdModificar->click();
        ASSERT_EQ(w->modo(), frmPartida::Modifica);
        w->txtDescrip->setFocus();
        w->txtDescrip->moveCursor(QTextCursor::End);
        tecleaAlPaso(palabra, 0);
    }
};

TEST_F(PartidaEnOtraEstacionDb, ASaveOverAnEntryChangedElsewhereIsRefusedAndTheOtherChangeStands)
{
    // What the other workstation saves while this one has the entry open.
    struct Caso {
        const char* nombre;
        Partidas::Encabezado encabezado;
        QVector<Partidas::Linea> lineas;
        QStringList guardadas;   // its lines, as they then stand
    };
    const Caso casos[] = {
        {"both amounts corrected", pd219(), lineas("650", "650"),
         {"11100201|0.00|650.00", "51200101|650.00|0.00"}},
        {"a cent more on both lines", pd219(), lineas("600.01", "600.01"),
         {"11100201|0.00|600.01", "51200101|600.01|0.00"}},
        {"the credit on another account", pd219(), lineas("600", "600", "11100202"),
         {"11100202|0.00|600.00", "51200101|600.00|0.00"}},
        {"a line added", pd219(),
         {{"51200101", m("600"), Money()}, {"11100201", Money(), m("550")}, {"11100202", Money(), m("50")}},
         {"11100201|0.00|550.00", "11100202|0.00|50.00", "51200101|600.00|0.00"}},
        {"only the description", pd219("Pago de servicios de marzo"), lineas("600", "600"),
         {"11100201|0.00|600.00", "51200101|600.00|0.00"}},
        {"only the date", pd219("Pago de servicios", QDate(2026, 3, 13)), lineas("600", "600"),
         {"11100201|0.00|600.00", "51200101|600.00|0.00"}},
    };
    int numero = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // PD-219 as both workstations show it, 600.00 / 600.00.
        Partidas::Encabezado e = pd219();
        e.numero = QStringLiteral("PD-219-%1").arg(++numero);
        const Partidas::Resultado nueva = Partidas::GrabaNueva(con(), e, lineas("600", "600"));
        ASSERT_TRUE(nueva.hecho) << nueva.rechazo.toStdString();
        const qint64 llave = nueva.llave;
        const int antes = modificaciones();

        // This workstation opens it for modifying and leaves it open.
        modificaYTeclea(llave, QStringLiteral(" corregida"));
        // The other workstation loads it, saves its change, and it stands.
        Partidas::Encabezado suya = k.encabezado;
        suya.numero = e.numero;
        const Partidas::Resultado r = Partidas::GrabaModificada(otra, llave, suya, k.lineas, Partidas::Carga(otra, llave));
        ASSERT_TRUE(r.hecho) << r.rechazo.toStdString();

        // "Acepta" here: refused, and said so.
        boxes.clear();
        estado.clear();
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("La partida fue modificada en otra estación de trabajo "
                                                            "después de cargarla; vuélvala a cargar.")});
        EXPECT_FALSE(estado.contains(QStringLiteral("Partida grabada.")));
        // Nothing of this workstation's save was written; the other one's stands.
        EXPECT_EQ(descripcion(llave), suya.descripcion);
        EXPECT_EQ(lineasGuardadas(llave), k.guardadas);
        EXPECT_EQ(modificaciones(), antes + 1);
        // The window keeps its mode and what was typed.
        EXPECT_EQ(w->modo(), frmPartida::Modifica);
        EXPECT_EQ(w->txtDescrip->toPlainText(), QStringLiteral("Pago de servicios corregida"));

        // Reloaded, the entry shows the other change and can be saved.
        w->cmdCancelar->click();
        modificaYTeclea(llave, QStringLiteral(" revisada"));
        EXPECT_EQ(w->txtDescrip->toPlainText(), suya.descripcion + QStringLiteral(" revisada"));
        boxes.clear();
        w->cmdOk->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
        EXPECT_EQ(descripcion(llave), suya.descripcion + QStringLiteral(" revisada"));
        EXPECT_EQ(lineasGuardadas(llave), k.guardadas);
        EXPECT_EQ(modificaciones(), antes + 2);
    }
}

// Two workstations each load the entry and save it with both amounts one
// cent up from what they loaded, over and over at the same moment: every
// save that goes through was made over the entry as it then stood, so the
// amounts end up exactly as many cents up as saves went through; the
// others are refused as changed elsewhere.
TEST_F(PartidaEnOtraEstacionDb, TwoWorkstationsSavingOverTheSameEntryNeverLoseAChange)
{
    const Partidas::Resultado nueva = Partidas::GrabaNueva(con(), pd219(), lineas("600", "600"));
    ASSERT_TRUE(nueva.hecho) << nueva.rechazo.toStdString();
    const qint64 llave = nueva.llave;
    constexpr int kVeces = 25;
    int hechas[2] = {0, 0};
    QStringList errores[2];
    const bool terminaron = enDosEstaciones(QStringLiteral("Estacion"), [&](Connection& c, int n) {
        for (int i = 0; i < kVeces; ++i) {
            const Partidas::PartidaCargada cargada = Partidas::Carga(c, llave);
            Money monto;
            for (const Partidas::Linea& l : cargada.lineas)
                monto = std::max(monto, std::max(l.debito, l.credito));
            monto += m("0.01");
            Partidas::Encabezado e = pd219(QStringLiteral("Estacion %1, vez %2").arg(n).arg(i));
            const Partidas::Resultado r = Partidas::GrabaModificada(
                c, llave, e, {{"51200101", monto, Money()}, {"11100201", Money(), monto}}, cargada);
            if (r.hecho)
                ++hechas[n];
            else if (r.rechazo != Partidas::kModificadaEnOtraEstacion)
                errores[n] << r.rechazo;
        }
    }, errores);
    ASSERT_TRUE(terminaron) << "a save waited for ever";
    EXPECT_TRUE(errores[0].isEmpty()) << errores[0].join("|").toStdString();
    EXPECT_TRUE(errores[1].isEmpty()) << errores[1].join("|").toStdString();
    const int total = hechas[0] + hechas[1];
    EXPECT_GT(total, 0);
    const QString monto = (m("600") + m("0.01") * total).format("0.00");
    EXPECT_EQ(lineasGuardadas(llave), (QStringList{"11100201|0.00|" + monto, "51200101|" + monto + "|0.00"}));
    EXPECT_EQ(modificaciones(), total);
}

// "Borrar" on an entry another workstation has changed since this one
// loaded it (XDEL-1 at 600.00 corrected elsewhere to 650.00 with a new
// description, and the other changes a save is refused over), before the
// click or while the question is on screen: nothing is deleted, the user
// reads the sentence a save gives, no deletion is audited and the change
// stands. Reloaded, the entry is deleted as usual.
TEST_F(PartidaEnOtraEstacionDb, ADeleteOfAnEntryChangedElsewhereIsRefusedAndTheChangeStands)
{
    const QString pregunta = QStringLiteral("Realmente desea borrar este registro...?");
    struct Caso {
        const char* nombre;
        Partidas::Encabezado encabezado;
        QVector<Partidas::Linea> lineas;
        QStringList guardadas;
    };
    const Caso casos[] = {
        {"corrected to 650.00 with a new description", pd219("Pago de servicios corregido"), lineas("650", "650"),
         {"11100201|0.00|650.00", "51200101|650.00|0.00"}},
        {"only the credit's account", pd219(), lineas("600", "600", "11100202"),
         {"11100202|0.00|600.00", "51200101|600.00|0.00"}},
        {"only the description", pd219("Pago de servicios de marzo"), lineas("600", "600"),
         {"11100201|0.00|600.00", "51200101|600.00|0.00"}},
        {"a line split in two", pd219(),
         {{"51200101", m("600"), Money()}, {"11100201", Money(), m("550")}, {"11100201", Money(), m("50")}},
         {"11100201|0.00|50.00", "11100201|0.00|550.00", "51200101|600.00|0.00"}},
    };
    int numero = 0;
    for (const Caso& k : casos) {
        for (const bool durante : {false, true}) {
            SCOPED_TRACE(std::string(k.nombre) + (durante ? ", while the question is on screen" : ", before the click"));
            Partidas::Encabezado e = pd219();
            e.numero = QStringLiteral("XDEL-%1").arg(++numero);
            const Partidas::Resultado nueva = Partidas::GrabaNueva(con(), e, lineas("600", "600"));
            ASSERT_TRUE(nueva.hecho) << nueva.rechazo.toStdString();
            const qint64 llave = nueva.llave;
            const int borradas = cuantas("select count(*) from BitacoraPendiente where CodAccion = 3") +
                                 audit().scalar("select count(*) from Bitacora where CodAccion = 3").toInt();
            w->CargaDatos2(llave);
            ASSERT_EQ(w->txtSeq->text(), QString::number(llave));

            Partidas::Encabezado suya = k.encabezado;
            suya.numero = e.numero;
            auto cambia = [&] {
                const Partidas::Resultado r =
                    Partidas::GrabaModificada(otra, llave, suya, k.lineas, Partidas::Carga(otra, llave));
                ASSERT_TRUE(r.hecho) << r.rechazo.toStdString();
            };
            boxes.clear();
            boxes.answer(MsgResult::Yes);
            if (durante)
                boxes.onShow = [&](const ShownMessage& s) {
                    if (s.text == pregunta)
                        cambia();
                };
            else
                cambia();
            w->cmdBorrar->click();
            boxes.onShow = nullptr;

            EXPECT_EQ(boxes.texts(), (QStringList{pregunta, Partidas::kModificadaEnOtraEstacion}));
            EXPECT_EQ(boxes.unexpected(), 0);
            EXPECT_EQ(descripcion(llave), suya.descripcion);
            EXPECT_EQ(lineasGuardadas(llave), k.guardadas);
            EXPECT_EQ(cuantas("select count(*) from BitacoraPendiente where CodAccion = 3") +
                          audit().scalar("select count(*) from Bitacora where CodAccion = 3").toInt(),
                      borradas)
                << "no deletion is audited";
            EXPECT_EQ(w->modo(), frmPartida::Consulta);
            EXPECT_EQ(w->txtSeq->text(), QString::number(llave)) << "the entry stays on screen";

            // Loaded again, it is deleted.
            w->CargaDatos2(llave);
            boxes.clear();
            boxes.answer(MsgResult::Yes);
            w->cmdBorrar->click();
            EXPECT_EQ(boxes.texts(), QStringList{pregunta});
            EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = ?", {llave}), 0);
            EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = ?", {llave}), 0);
        }
    }
}

// Another workstation saves exactly the change this window is about to
// save: that is still another workstation's change, not this window's own
// (a save whose answer was lost is recognised by its transaction, never by
// what the entry holds). The save is refused by name and writes nothing,
// whether the other change is the same as the one typed or differs by a
// letter.
TEST_F(PartidaEnOtraEstacionDb, AChangeSavedElsewhereIsRefusedEvenWhenItIsTheSameAsTheOneTyped)
{
    const Partidas::Resultado nueva = Partidas::GrabaNueva(con(), pd219(), lineas("600", "600"));
    ASSERT_TRUE(nueva.hecho) << nueva.rechazo.toStdString();
    const qint64 llave = nueva.llave;
    const struct {
        const char* nombre;
        QString suya;   // the other workstation's description
    } casos[] = {{"the same change", QStringLiteral("Pago de servicios corregida")},
                 {"one letter more", QStringLiteral("Pago de servicios corregidaz")}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        w->cmdCancelar->click();
        otra.ExecuteAction(QStringLiteral("update Partida set DescripcionPartida = ? where PartSequencial = ?"),
                           {QStringLiteral("Pago de servicios"), llave});
        modificaYTeclea(llave, QStringLiteral(" corregida"));
        const Partidas::Resultado suya = Partidas::GrabaModificada(otra, llave, pd219(k.suya), lineas("600", "600"),
                                                                   Partidas::Carga(otra, llave));
        ASSERT_TRUE(suya.hecho) << suya.rechazo.toStdString();
        const int antes = modificaciones();

        boxes.clear();
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{Partidas::kModificadaEnOtraEstacion});
        EXPECT_EQ(w->modo(), frmPartida::Modifica);
        EXPECT_EQ(descripcion(llave), k.suya);
        EXPECT_EQ(modificaciones(), antes) << "nothing written";
    }
}

namespace {
const QString kCuentaBorrada = QStringLiteral(
    "La cuenta 51200177 ya no existe; fue eliminada en otra estación de trabajo. No se grabó la partida.");
} // namespace

// The account 51200177 (no lines, no balance) and the document type PX,
// which another workstation deletes while this one is about to use them.
class PartidaBorradoAjenoDb : public PartidaEnOtraEstacionDb {
protected:
    void SetUp() override
    {
        PartidaEnOtraEstacionDb::SetUp();
        con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta, NivelCuenta) "
                            "values ('51200177', '512001', 'SERVICIO DE AGUA', 1, 50, 4)");
        con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('PX', 'Partida Extra', 'D')");
    }
    static QVector<Partidas::Linea> agua() { return {{"51200177", m("77"), Money()}, {"11100201", Money(), m("77")}}; }
    int entradas(const QString& numero)
    {
        return cuantas("select count(*) from Partida where NumDocumento = ?", {numero});
    }
};

// Saved after another workstation deleted the account or the document type
// it names: nothing is written, for a new entry or a modified one, and the
// refusal names what is gone.
TEST_F(PartidaBorradoAjenoDb, ASaveNamingAnAccountOrTypeDeletedElsewhereWritesNothing)
{
    struct Caso {
        const char* nombre;
        bool modifica;
        const char* borra;   // what the other workstation deletes
        const char* tipo;
        QString mensaje;
    };
    const QString tipoBorrado = QStringLiteral(
        "El tipo de documento PX ya no existe; fue eliminado en otra estación de trabajo. No se grabó la partida.");
    const Caso casos[] = {
        {"new entry, account", false, "delete from Catalogo where CtaContable = '51200177'", "PD", kCuentaBorrada},
        {"new entry, type", false, "delete from Documento where CodigoDoc = 'PX'", "PX", tipoBorrado},
        {"modified entry, account", true, "delete from Catalogo where CtaContable = '51200177'", "PD",
         QStringLiteral("La cuenta 51200177 ya no existe; fue eliminada en otra estación de trabajo. "
                        "No se grabó el cambio.")},
        {"modified entry, type", true, "delete from Documento where CodigoDoc = 'PX'", "PX",
         QStringLiteral("El tipo de documento PX ya no existe; fue eliminado en otra estación de trabajo. "
                        "No se grabó el cambio.")},
    };
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta, NivelCuenta) "
                            "select '51200177', '512001', 'SERVICIO DE AGUA', 1, 50, 4 where not exists "
                            "(select 1 from Catalogo where CtaContable = '51200177')");
        con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) select 'PX', 'Partida Extra', 'D' "
                            "where not exists (select 1 from Documento where CodigoDoc = 'PX')");
        Partidas::Encabezado e = pd219();
        e.numero = QStringLiteral("PD-77-%1").arg(++n);
        qint64 llave = 0;
        Partidas::PartidaCargada cargada;
        if (k.modifica) {
            const Partidas::Resultado r = Partidas::GrabaNueva(con(), e, lineas("600", "600"));
            ASSERT_TRUE(r.hecho) << r.rechazo.toStdString();
            llave = r.llave;
            cargada = Partidas::Carga(con(), llave);
        }
        const qint64 contadorAntes = contador();
        const QStringList guardadasAntes = lineasGuardadas(llave);
        otra.ExecuteAction(QString::fromLatin1(k.borra));

        e.tipo = QString::fromLatin1(k.tipo);
        const Partidas::Resultado r = k.modifica ? Partidas::GrabaModificada(con(), llave, e, agua(), cargada)
                                                 : Partidas::GrabaNueva(con(), e, agua());
        EXPECT_FALSE(r.hecho);
        EXPECT_EQ(r.rechazo, k.mensaje);
        EXPECT_EQ(contador(), contadorAntes);
        EXPECT_EQ(cuantas("select count(*) from Transaccion where CtaContable = '51200177'"), 0);
        EXPECT_EQ(cuantas("select count(*) from Partida where TipoDocumento = 'PX'"), 0);
        EXPECT_EQ(entradas(e.numero), k.modifica ? 1 : 0);
        EXPECT_EQ(lineasGuardadas(llave), guardadasAntes);
    }
}

// The account of a typed line is being deleted by another workstation (its
// delete has read the account for update and removed it, and commits a
// moment later) when "Acepta" is pressed: the save waits for that delete
// to end and then refuses, with nothing written and the lines kept on
// screen. An account another program holds and does not let go makes the
// save give up with the busy message, the lines kept, and once let go the
// same "Acepta" saves.
TEST_F(PartidaBorradoAjenoDb, ASaveWaitsForADeleteOfItsAccountInFlightAndThenRefusesIt)
{
    nueva("16/03/2026", "PD", "PD-777", "Servicio de agua de marzo", {});
    w->Flex->setFocus(Qt::TabFocusReason);
    for (const char* texto : {"51200177", "\t", "77", "\t", "11100201", "\t", "\t", "77", "\t"}) {
        if (QString::fromLatin1(texto) == "\t")
            tecla(Qt::Key_Tab);
        else
            tecleaAlPaso(QString::fromLatin1(texto), 0);
    }
    ASSERT_EQ(celda(0, 1), "SERVICIO DE AGUA");
    ASSERT_EQ(celda(1, 1), "BANCO UNO CUENTA DE CHEQUES");
    ASSERT_EQ(w->lblTotal1->text(), "77.00");
    const qint64 contadorAntes = contador();

    // Another workstation's delete of the account, in flight.
    const QString url = accountingUrl();
    const bool postgres = isPostgres();
    QSemaphore borrando;
    QString errorAjeno;
    QThread* ajena = QThread::create([&] {
        Connection c(QStringLiteral("Borra")), vigia(QStringLiteral("Vigia"));
        c.setDataSource(DataSource::fromText(url));
        vigia.setDataSource(DataSource::fromText(url));
        try {
            c.BeginTrans();
            if (postgres)
                c.Execute("select CtaContable from Catalogo where CtaContable = '51200177' for update");
            c.ExecuteAction("delete from Catalogo where CtaContable = '51200177'");
            borrando.release();
            // Until the save waits on it (a database file cannot say so: a moment).
            HastaQueAlguienEspere(vigia, 1000);
            c.CommitTrans();
        } catch (const DbError& e) {
            errorAjeno = e.description();
            borrando.release();
        }
        c.Close();
        vigia.Close();
    });
    ajena->start();
    borrando.acquire();
    boxes.clear();
    w->cmdOk->click();
    ASSERT_TRUE(ajena->wait(120000));
    delete ajena;
    EXPECT_EQ(errorAjeno, QString());
    EXPECT_EQ(boxes.texts(), QStringList{kCuentaBorrada});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_EQ(celda(0, 0), "51200177");
    EXPECT_EQ(celda(1, 0), "11100201");
    EXPECT_EQ(w->lblTotal2->text(), "77.00");
    EXPECT_EQ(entradas("PD-777"), 0);
    EXPECT_EQ(contador(), contadorAntes);
    EXPECT_EQ(cuantas("select count(*) from Transaccion where CtaContable = '51200177'"), 0);

    if (!isPostgres())
        return;
    // Another program holds the credit's account past the save's patience.
    ponLinea(0, {"51200101", "77.00", ""});
    Connection programa(QStringLiteral("Programa"));
    programa.setDataSource(DataSource::fromText(url));
    programa.BeginTrans();
    programa.Execute("select CtaContable from Catalogo where CtaContable = '11100201' for update");
    con().setCommandTimeout(1);
    boxes.clear();
    w->cmdOk->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("ocupada"))) << boxes.texts()[0].toStdString();
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_EQ(celda(0, 0), "51200101");
    EXPECT_EQ(celda(1, 0), "11100201");
    EXPECT_EQ(entradas("PD-777"), 0);
    programa.RollbackTrans();
    programa.Close();
    con().setCommandTimeout(30);
    boxes.clear();
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(entradas("PD-777"), 1);
}
