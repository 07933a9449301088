// Opening entries ("PI") in January: their lines set the accumulated totals
// of their accounts and add up the parent chain; modifying or deleting one
// takes back exactly its own posting.
#include "PartidaFixture.h"

#include "journal/Partidas.h"
#include "shell/ModConta.h"

class PartidaInicialDb : public PartidaFixture {
protected:
    QDate diaBase() const override { return QDate(2026, 1, 15); }

    struct Totales {
        Money debito, credito;
        bool operator==(const Totales&) const = default;
    };
    Totales de(const char* cuenta)
    {
        const QString c = QLatin1String(cuenta);
        return {acumulado(c, "DebitoAcumulado"), acumulado(c, "CreditoAcumulado")};
    }
    Totales t(const char* d, const char* c) { return {m(d), m(c)}; }
};

TEST_F(PartidaInicialDb, PostingReachesTheAncestorsAndIsTakenBackExactly)
{
    // Another posting the opening entries must leave alone.
    con().ExecuteAction("update Catalogo set DebitoAcumulado = ? where CtaContable = '52100101'",
                        {QVariant::fromValue(m("777"))});
    // The demo's opening entry (key 1) has set the balance-sheet accounts.
    ASSERT_EQ(de("11100101"), t("30000", "0"));
    ASSERT_EQ(de("1"), t("700000", "0"));

    // A second opening entry on accounts without totals.
    nueva("01/01/2026", "PI", "2", "Apertura de resultados", {{"51100101", "500", ""}, {"41100101", "", "500"}});
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    for (const char* c : {"51100101", "511001", "511", "51", "5"})
        EXPECT_EQ(de(c), t("500", "0")) << c;
    for (const char* c : {"41100101", "411001", "411", "41", "4"})
        EXPECT_EQ(de(c), t("0", "500")) << c;
    EXPECT_EQ(contador(), 4);

    // Two lines on one account: the second meets the first's total and the
    // whole save goes back.
    boxes.clear();
    nueva("01/01/2026", "PI", "3", "Duplicada", {{"51200101", "100", ""}, {"51200101", "", "100"}});
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(),
              QStringList{"La cuenta 51200101 tiene saldo anterior, no puede aplicarsele una Partida Inicial."});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = '3'"), 0);
    EXPECT_EQ(contador(), 4);
    EXPECT_EQ(de("51200101"), t("0", "0"));
    EXPECT_EQ(de("5"), t("500", "0"));
    w->cmdCancelar->click();

    // Modifying the demo's opening entry re-posts it; the other postings stay.
    boxes.clear();
    w->CargaDatos2(1);
    w->cmdModificar->click();
    for (int r = 0; r < w->Flex->rowCount(); ++r) {
        if (celda(r, 0) == "11100101")
            ponLinea(r, {"11100101", "35000", ""});
        if (celda(r, 0) == "31100101")
            ponLinea(r, {"31100101", "", "305000"});
    }
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(de("11100101"), t("35000", "0"));
    EXPECT_EQ(de("111"), t("285000", "0"));
    EXPECT_EQ(de("1"), t("705000", "0"));
    EXPECT_EQ(de("3"), t("0", "345000"));
    EXPECT_EQ(de("5"), t("500", "0"));
    EXPECT_EQ(de("52100101"), t("777", "0"));
    Recordset b = audit().Execute("select * from Bitacora where CodAccion = 2");
    EXPECT_EQ(b.money("ValorActual"), m("705000"));
    EXPECT_EQ(b.money("ValorAnterior"), m("700000"));

    // Turned into another type, it leaves no posting behind.
    w->CargaDatos2(1);
    w->cmdModificar->click();
    setBoundValue(w->DC, "PD");
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    for (const char* c : {"11100101", "111", "1", "2", "3", "31100101"})
        EXPECT_EQ(de(c), t("0", "0")) << c;
    EXPECT_EQ(de("5"), t("500", "0"));

    // Deleting the second one takes back its own posting only.
    const qint64 segunda = con().scalar("select PartSequencial from Partida where TipoDocumento = 'PI' and NumDocumento = '2'").toLongLong();
    w->CargaDatos2(segunda);
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = ?", {segunda}), 0);
    for (const char* c : {"51100101", "5", "41100101", "4"})
        EXPECT_EQ(de(c), t("0", "0")) << c;
    EXPECT_EQ(de("52100101"), t("777", "0"));
}

TEST_F(PartidaInicialDb, PostingRefusesWhatItCannotPost)
{
    // Lines handed to the posting directly, inside a transaction the test
    // rolls back as the window would.
    struct Caso {
        std::vector<const char*> cuentas;
        const char* mensaje;
        const char* titulo;
    };
    const Caso casos[] = {
        {{"51100101", "88888888"}, "Cuenta 88888888, no encontrada en catalogo de cuentas contables",
         "CONTA.ModConta.MayorizaPartida"},
        {{"11100101"}, "La cuenta 11100101 tiene saldo anterior, no puede aplicarsele una Partida Inicial.", ""},
        {{"51100101", "511001"}, "La cuenta 511001 tiene saldo anterior, no puede aplicarsele una Partida Inicial.", ""},
    };
    for (const Caso& k : casos) {
        boxes.clear();
        Recordset rs;
        for (const char* f : {"CtaContable", "Debito", "Credito"})
            rs.appendField(QLatin1String(f));
        rs.OpenInMemory();
        for (const char* c : k.cuentas)
            rs.appendRow({QLatin1String(c), QVariant::fromValue(m("10")), QVariant::fromValue(Money())});
        con().BeginTrans();
        EXPECT_FALSE(ModConta::MayorizaPartida(rs)) << k.mensaje;
        con().RollbackTrans();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromLatin1(k.mensaje));
        EXPECT_EQ(boxes.shown()[0].title, QString::fromLatin1(k.titulo).isEmpty() ? applicationTitle()
                                                                                  : QString::fromLatin1(k.titulo));
        EXPECT_EQ(de("51100101"), t("0", "0"));
    }
}

TEST_F(PartidaInicialDb, ARefusedPostingIsShownOnlyAfterTheLocksAreReleased)
{
    // While the refusal is on screen another workstation can still save.
    Connection other(QStringLiteral("OtraEstacion"));
    other.setDataSource(DataSource::fromText(accountingUrl()));
    other.setConnectionTimeout(1);
    other.Open();
    if (isPostgres())
        other.ExecuteAction(QStringLiteral("SET lock_timeout = 1000"));
    QStringList written;
    boxes.onShow = [&](const ShownMessage&) {
        try {
            other.ExecuteAction(QStringLiteral("update ParametroCont set SeqPartidaActual = SeqPartidaActual"));
            written << QStringLiteral("ok");
        } catch (const DbError& e) {
            written << e.description();
        }
    };
    nueva("01/01/2026", "PI", "9", "Con saldo anterior", {{"11100101", "5", ""}, {"41100101", "", "5"}});
    w->cmdOk->click();
    boxes.onShow = nullptr;
    ASSERT_EQ(boxes.texts(), QStringList{"La cuenta 11100101 tiene saldo anterior, no puede aplicarsele una Partida Inicial."});
    EXPECT_EQ(written, QStringList{"ok"});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
}

TEST_F(PartidaInicialDb, TotalsTakenBackLeaveNoRemainderBehind)
{
    nueva("01/01/2026", "PI", "5", "Centavos", {{"51100101", "0.10", ""}, {"51200101", "0.20", ""}, {"41100101", "", "0.30"}});
    w->cmdOk->click();
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    const qint64 key = contador();
    ASSERT_TRUE(Partidas::Borra(con(), key).hecho);
    // Compared in SQL, where a binary remainder would show.
    EXPECT_EQ(cuantas("select count(*) from Catalogo where CtaContable in ('5', '51', '41', '4') "
                      "and (DebitoAcumulado > 0 or CreditoAcumulado > 0)"), 0);
}
