// An entry another workstation changes while this one has it open in modify
// mode: the save here is refused, names what happened and writes nothing;
// the other workstation's change stands, and once reloaded the entry can
// be saved again. Two workstations saving over the same entry at the same
// moment never lose one another's change.
#include "PartidaFixture.h"

#include "journal/Partidas.h"
#include "platform/forms/Tecleo.h"

#include <QTextCursor>

class PartidaEnOtraEstacionDb : public PartidaFixture {
protected:
    void SetUp() override
    {
        PartidaFixture::SetUp();
        otra.setDataSource(DataSource::fromText(accountingUrl()));
        otra.Open();
    }
    void TearDown() override
    {
        otra.Close();
        PartidaFixture::TearDown();
    }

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
                                          "PartSequencial = ? order by CtaContable",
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

    Connection otra{QStringLiteral("OtraEstacion")};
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
            const Partidas::Cargada cargada = Partidas::Carga(c, llave);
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
