// Opening entries ("PI") in January: their lines set the accumulated totals
// of their accounts and add up the parent chain; modifying or deleting one
// takes back exactly its own posting.
#include "PartidaFixture.h"

#include "closing/Cierres.h"
#include "closing/frmReversion.h"
#include "journal/Partidas.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/ModConta.h"
#include "shell/Schema.h"
#include "shell/frmMDI.h"

#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <functional>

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

    // Every account with accounts below it must hold the sum of the accounts
    // at the bottom of its branch, added up here from the chart's leaves.
    // Gives the accounts that do not, with what they hold and the sum.
    QStringList ramasQueNoSuman()
    {
        QHash<QString, Totales> propio;
        QMultiHash<QString, QString> hijos;
        Recordset rs = con().Execute("select CtaContable, CtaMayor, DebitoAcumulado, CreditoAcumulado from Catalogo");
        for (; !rs.isEOF(); rs.MoveNext()) {
            const QString code = rs.text("CtaContable").trimmed();
            propio.insert(code, {rs.money("DebitoAcumulado"), rs.money("CreditoAcumulado")});
            if (const QString mayor = rs.text("CtaMayor").trimmed(); !mayor.isEmpty())
                hijos.insert(mayor, code);
        }
        std::function<Totales(const QString&)> hojas = [&](const QString& code) {
            if (!hijos.contains(code))
                return propio.value(code);
            Totales suma;
            for (const QString& h : hijos.values(code)) {
                const Totales x = hojas(h);
                suma.debito += x.debito;
                suma.credito += x.credito;
            }
            return suma;
        };
        QStringList mal;
        for (auto it = propio.cbegin(); it != propio.cend(); ++it)
            if (hijos.contains(it.key()) && hojas(it.key()) != it.value())
                mal << QStringLiteral("%1 %2/%3 suma %4/%5")
                           .arg(it.key(), it.value().debito.toPlainString(), it.value().credito.toPlainString(),
                                hojas(it.key()).debito.toPlainString(), hojas(it.key()).credito.toPlainString());
        mal.sort();
        return mal;
    }

    // The assets equal the liabilities and equity, as an opening entry that
    // balances leaves them.
    void cuadraElBalance()
    {
        EXPECT_EQ(de("1").debito - de("1").credito, de("2").credito + de("3").credito - de("2").debito - de("3").debito);
    }

    // Every account whose accumulated totals are not the postings that
    // stand: the lines of those entries, each carried up the CtaMayor chain
    // from its own account. Gives each such account with what it holds and
    // what it should.
    QStringList difierenDe(std::initializer_list<qint64> vigentes)
    {
        QHash<QString, QString> mayor;
        QHash<QString, Totales> real, debe;
        for (Recordset rs = con().Execute("select CtaContable, CtaMayor, DebitoAcumulado, CreditoAcumulado from Catalogo");
             !rs.isEOF(); rs.MoveNext()) {
            const QString code = rs.text("CtaContable").trimmed();
            mayor.insert(code, rs.text("CtaMayor").trimmed());
            real.insert(code, {rs.money("DebitoAcumulado"), rs.money("CreditoAcumulado")});
        }
        for (qint64 llave : vigentes)
            for (Recordset l = con().Execute("select CtaContable, Debito, Credito from Transaccion where PartSequencial = ?",
                                             {llave});
                 !l.isEOF(); l.MoveNext())
                for (QString c = l.text("CtaContable").trimmed(); mayor.contains(c); c = mayor.value(c)) {
                    debe[c].debito += l.money("Debito");
                    debe[c].credito += l.money("Credito");
                }
        QStringList mal;
        for (auto it = real.cbegin(); it != real.cend(); ++it)
            if (it.value() != debe.value(it.key()))
                mal << QStringLiteral("%1 %2/%3 en vez de %4/%5")
                           .arg(it.key(), it.value().debito.toPlainString(), it.value().credito.toPlainString(),
                                debe.value(it.key()).debito.toPlainString(), debe.value(it.key()).credito.toPlainString());
        mal.sort();
        return mal;
    }

    // "Reversión de Cierres" to January 2026, from the main window of a
    // level-1 user, answered Yes.
    void reversaEnero()
    {
        if (!mdi) {
            mdi = new frmMDI;
            mdi->applyLevel(1);
            mdi->show();
        }
        mdi->item(QStringLiteral("mnuReversion"))->trigger();
        QApplication::processEvents();
        auto* r = qobject_cast<frmReversion*>(WindowRegistry::instance().find(QStringLiteral("frmReversion")));
        ASSERT_TRUE(r);
        r->txtMes->setText("1");
        r->txtAno->setText("2026");
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        r->cmdOK->click();
        QApplication::processEvents();
        ASSERT_EQ(boxes.texts().value(1), Cierres::kReversionHecha) << boxes.texts().join("|").toStdString();
        boxes.clear();
        ASSERT_EQ(cuantas("select count(*) from Catalogo where DebitoAcumulado <> 0 or CreditoAcumulado <> 0"), 0);
    }

    qint64 llaveDe(const char* numero)
    {
        return con().scalar("select PartSequencial from Partida where TipoDocumento = 'PI' and NumDocumento = ?",
                            {QLatin1String(numero)}).toLongLong();
    }

    // A new opening entry of 1 January saved in the window, which must take
    // it without a word; gives its key.
    qint64 apertura(const char* numero, std::initializer_list<LineaPrueba> lineas)
    {
        nueva("01/01/2026", "PI", QLatin1String(numero), QStringLiteral("Apertura ") + QLatin1String(numero), lineas);
        boxes.clear();
        w->cmdOk->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << numero << ": " << boxes.texts().join("|").toStdString();
        return llaveDe(numero);
    }

    void TearDown() override
    {
        delete mdi.data();
        PartidaFixture::TearDown();
    }

    QPointer<frmMDI> mdi;

    // Modify mode on the loaded entry: each listed account gets its amounts
    // on the row that shows it, or on the first empty row.
    void modifica(qint64 llave, std::initializer_list<LineaPrueba> cambios)
    {
        w->CargaDatos2(llave);
        w->cmdModificar->click();
        for (const LineaPrueba& l : cambios) {
            int fila = 0;
            while (fila < w->Flex->rowCount() && celda(fila, 0) != QLatin1String(l.cuenta))
                ++fila;
            if (fila == w->Flex->rowCount()) {
                fila = 0;
                while (fila < w->Flex->rowCount() && !celda(fila, 0).trimmed().isEmpty())
                    ++fila;
            }
            ponLinea(fila, l);
        }
        w->cmdOk->click();
    }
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
    // A modified entry is posted again over whatever the chart carries
    // besides: only its own earlier lines stand in a line's way.
    using ModConta::Apertura;
    struct Caso {
        std::vector<const char*> cuentas;
        Apertura apertura;
        const char* mensaje;   // none: accepted
        const char* titulo;
    };
    const Caso casos[] = {
        {{"51100101", "88888888"}, Apertura::Nueva, "Cuenta 88888888, no encontrada en catalogo de cuentas contables",
         "CONTA.ModConta.MayorizaPartida"},
        {{"11100101"}, Apertura::Nueva, "La cuenta 11100101 tiene saldo anterior, no puede aplicarsele una Partida Inicial.", ""},
        {{"51100101", "511001"}, Apertura::Nueva,
         "La cuenta 511001 tiene saldo anterior, no puede aplicarsele una Partida Inicial.", ""},
        {{"51100101", "88888888"}, Apertura::Modificada,
         "Cuenta 88888888, no encontrada en catalogo de cuentas contables", "CONTA.ModConta.MayorizaPartida"},
        {{"11100101", "51100101"}, Apertura::Modificada, nullptr, nullptr},
        {{"51100101", "511001"}, Apertura::Modificada,
         "La cuenta 511001 tiene saldo anterior, no puede aplicarsele una Partida Inicial.", ""},
        {{"51100101", "51100101"}, Apertura::Modificada,
         "La cuenta 51100101 tiene saldo anterior, no puede aplicarsele una Partida Inicial.", ""},
    };
    for (const Caso& k : casos) {
        const std::string caso = k.mensaje ? k.mensaje : "accepted";
        boxes.clear();
        Recordset rs;
        for (const char* f : {"CtaContable", "Debito", "Credito"})
            rs.appendField(QLatin1String(f));
        rs.OpenInMemory();
        for (const char* c : k.cuentas)
            rs.appendRow({QLatin1String(c), QVariant::fromValue(m("10")), QVariant::fromValue(Money())});
        // What the user reads: shown by the posting itself, or handed back.
        QStringList leido;
        con().BeginTrans();
        if (k.apertura == Apertura::Nueva) {
            EXPECT_FALSE(ModConta::MayorizaPartida(rs)) << caso;
            for (const ShownMessage& b : boxes.shown())
                leido << b.text << (b.title == applicationTitle() ? QString() : b.title);
        } else {
            ModConta::RechazoMayoriza motivo;
            if (ModConta::MayorizaPartida(con(), rs, &motivo, k.apertura)) {
                // Added to what the account carried; the branch gets the same.
                EXPECT_EQ(de("11100101"), t("30010", "0"));
                EXPECT_EQ(de("1"), t("700010", "0"));
                EXPECT_EQ(de("5"), t("10", "0"));
            } else {
                leido << motivo.texto << motivo.titulo;
            }
            EXPECT_TRUE(boxes.shown().isEmpty()) << caso;
        }
        con().RollbackTrans();
        const QStringList esperado = k.mensaje ? QStringList{QString::fromLatin1(k.mensaje), QString::fromLatin1(k.titulo)}
                                               : QStringList();
        EXPECT_EQ(leido, esperado) << caso;
        EXPECT_EQ(de("51100101"), t("0", "0"));
        EXPECT_EQ(de("11100101"), t("30000", "0"));
    }
}

// An account's accumulated total is a figure of the program, not an amount
// the user typed. On SQLite, whose stored amounts are exact to 15 digits,
// an opening entry that would take a parent's total past that is refused
// naming that total, and nothing of the save stays; PostgreSQL keeps the
// total exactly, and the save goes through.
TEST_F(PartidaInicialDb, AnAccumulatedTotalTheDatabaseCannotKeepIsNamedAndNothingIsSaved)
{
    con().ExecuteAction("update Catalogo set DebitoAcumulado = ? where CtaContable = '511'",
                        {QVariant::fromValue(m("9999999999999.99"))});
    const qint64 antes = contador();
    const int partidasAntes = partidas();
    nueva("01/01/2026", "PI", "7", "Apertura grande", {{"51100101", "1", ""}, {"41100101", "", "1"}});
    boxes.clear();
    w->cmdOk->click();
    if (isPostgres()) {
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(de("511"), t("10000000000000.99", "0"));
        EXPECT_EQ(de("41100101"), t("0", "1"));
        return;
    }
    EXPECT_EQ(boxes.texts(),
              QStringList{"El total acumulado de la cuenta 511, 10,000,000,000,000.99, tiene más cifras de las que la "
                          "base de datos guarda exactas: 15 cifras como máximo, contando los decimales (el mayor importe "
                          "con centavos es 9,999,999,999,999.99). No se grabó la partida."});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_EQ(partidas(), partidasAntes);
    EXPECT_EQ(contador(), antes);
    for (const char* c : {"51100101", "511001", "41100101", "4"})
        EXPECT_EQ(de(c), t("0", "0")) << c;
    EXPECT_EQ(de("511"), t("9999999999999.99", "0"));
    EXPECT_EQ(cuantas("select count(*) from AperturaPosteada where PartSequencial not in (select PartSequencial "
                      "from Partida)"), 0);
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
    ASSERT_TRUE(Partidas::Borra(con(), key, Partidas::Carga(con(), key)).hecho);
    // Compared in SQL, where a binary remainder would show.
    EXPECT_EQ(cuantas("select count(*) from Catalogo where CtaContable in ('5', '51', '41', '4') "
                      "and (DebitoAcumulado > 0 or CreditoAcumulado > 0)"), 0);
}

TEST_F(PartidaInicialDb, AfterTheYearEndClosingModifyingAndDeletingKeepEveryBranchTheSumOfItsAccounts)
{
    // The demo's opening entry (key 1) also credits the period result.
    modifica(1, {{"11100101", "30500", ""}, {"32100101", "", "500"}});
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(de("32100101"), t("0", "500"));
    EXPECT_EQ(ramasQueNoSuman(), QStringList());

    // The closing moves the 500 into the retained earnings, beside it.
    const Cierres::CierreAnualHecho cierre = Cierres::CierreAnual(con());
    ASSERT_TRUE(cierre.hecho) << cierre.mensaje.toStdString();
    EXPECT_EQ(de("32100101"), t("0", "0"));
    EXPECT_EQ(de("32100102"), t("0", "40500"));
    EXPECT_EQ(de("321001"), t("0", "40500"));
    EXPECT_EQ(ramasQueNoSuman(), QStringList());

    // Changed afterwards, also on the retained earnings the closing credited:
    // only the difference reaches the branches.
    modifica(1, {{"11100101", "30600", ""}, {"32100101", "", "600"}, {"11100201", "201000", ""},
                 {"32100102", "", "41000"}});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(de("11100101"), t("30600", "0"));
    EXPECT_EQ(de("1"), t("701600", "0"));
    EXPECT_EQ(de("32100101"), t("0", "100"));
    EXPECT_EQ(de("32100102"), t("0", "41500"));
    EXPECT_EQ(de("3"), t("0", "341600"));
    EXPECT_EQ(ramasQueNoSuman(), QStringList());
    cuadraElBalance();

    // Deleted: what remains is the 500 the closing moved, taken back from
    // the period result and still in the retained earnings.
    w->CargaDatos2(1);
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = 1"), 0);
    EXPECT_EQ(ramasQueNoSuman(), QStringList());
    for (const char* c : {"1", "11100101", "2", "3", "321001"})
        EXPECT_EQ(de(c), t("0", "0")) << c;
    EXPECT_EQ(de("32100101"), t("0", "-500"));
    EXPECT_EQ(de("32100102"), t("0", "500"));
}

TEST_F(PartidaInicialDb, AfterTheReversalOfClosingsSavingTheEntryAgainBringsItsTotalsBack)
{
    // The reversal empties the chart, the opening posting with it.
    ASSERT_TRUE(Cierres::ReversaCierres(con(), 1, QDate(2026, 1, 1)).hecho);
    ASSERT_EQ(cuantas("select count(*) from Catalogo where DebitoAcumulado <> 0 or CreditoAcumulado <> 0"), 0);

    // Saved again as it stands: the totals return, nothing is taken from
    // the emptied chart first.
    modifica(1, {});
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(de("11100101"), t("30000", "0"));
    EXPECT_EQ(de("1"), t("700000", "0"));
    EXPECT_EQ(de("3"), t("0", "340000"));
    EXPECT_EQ(ramasQueNoSuman(), QStringList());

    // Emptied again and deleted: no account goes below zero.
    ASSERT_TRUE(Cierres::ReversaCierres(con(), 1, QDate(2026, 1, 1)).hecho);
    ASSERT_TRUE(Partidas::Borra(con(), 1, Partidas::Carga(con(), 1)).hecho);
    EXPECT_EQ(cuantas("select count(*) from Catalogo where DebitoAcumulado <> 0 or CreditoAcumulado <> 0"), 0);
}

// An ordinary entry changed into an opening entry had no posting to build
// on: it is judged as a new opening entry, so an account that already
// carries a total refuses it, and nothing is added.
TEST_F(PartidaInicialDb, AnEntryChangedIntoAnOpeningEntryIsJudgedAsANewOne)
{
    con().ExecuteAction("update Catalogo set DebitoAcumulado = 500, CreditoAcumulado = 0 where CtaContable = '11100201'");
    Partidas::Encabezado e;
    e.tipo = "PD";
    e.nombreTipo = "Partida de Diario";
    e.numero = "PD-X1";
    e.fecha = QDate(2026, 1, 1);
    e.descripcion = "Pago";
    const QVector<Partidas::Linea> lineas = {{"51200101", m("10"), Money()}, {"11100201", Money(), m("10")}};
    const Partidas::Resultado nueva = Partidas::GrabaNueva(con(), e, lineas);
    ASSERT_TRUE(nueva.hecho) << nueva.rechazo.toStdString();
    Partidas::Encabezado apertura = e;
    apertura.tipo = "PI";
    apertura.nombreTipo = "Partida Inicial";
    apertura.numero = "PI-X1";
    const Partidas::Resultado cambiada = Partidas::GrabaModificada(con(), nueva.llave, apertura, lineas,
                                                                     Partidas::Carga(con(), nueva.llave));
    EXPECT_FALSE(cambiada.hecho);
    EXPECT_TRUE(cambiada.rechazo.contains("La cuenta 11100201 tiene saldo anterior")) << cambiada.rechazo.toStdString();
    EXPECT_EQ(de("11100201"), t("500", "0"));
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = ? and TipoDocumento = 'PD'", {nueva.llave}), 1);
}

// Whether an opening entry's posting stands is known, not read from the
// chart: after a reversal emptied the chart and another opening entry was
// posted on the same accounts, deleting or saving again the older one
// changes only what that one added, which is nothing.
TEST_F(PartidaInicialDb, AfterAReversalAnOlderOpeningEntryNeitherTakesFromNorAddsToTheOneThatStands)
{
    reversaEnero();
    const qint64 a = apertura("A", {{"51100101", "100", ""}, {"41100101", "", "100"}});
    EXPECT_EQ(difierenDe({a}), QStringList());
    reversaEnero();
    const qint64 b = apertura("B", {{"51100101", "250", ""}, {"41100101", "", "250"}});
    EXPECT_EQ(difierenDe({b}), QStringList());

    // A saved again as it is: judged as a new opening entry, it meets B's
    // totals and is refused; nothing changes.
    modifica(a, {});
    EXPECT_EQ(boxes.texts(),
              QStringList{"La cuenta 51100101 tiene saldo anterior, no puede aplicarsele una Partida Inicial."});
    EXPECT_EQ(w->modo(), frmPartida::Modifica);
    EXPECT_EQ(difierenDe({b}), QStringList());
    w->cmdCancelar->click();

    // A deleted: nothing is taken from B.
    w->CargaDatos2(a);
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = ?", {a}), 0);
    EXPECT_EQ(difierenDe({b}), QStringList());
    EXPECT_EQ(de("51100101"), t("250", "0"));
    EXPECT_EQ(de("5"), t("250", "0"));

    // An older entry saved again on accounts that carry nothing is posted
    // as new, and its posting is then known and taken back exactly.
    reversaEnero();
    const qint64 c = apertura("C", {{"51200101", "70", ""}, {"41100102", "", "70"}});
    reversaEnero();
    modifica(b, {});
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    modifica(c, {});
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(difierenDe({b, c}), QStringList());
    modifica(c, {{"51200101", "90", ""}, {"41100102", "", "90"}});
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(de("5"), t("340", "0"));
    EXPECT_EQ(difierenDe({b, c}), QStringList());
    w->CargaDatos2(b);
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(difierenDe({c}), QStringList());
    EXPECT_EQ(de("41100101"), t("0", "0"));
    EXPECT_EQ(de("4"), t("0", "90"));
}

// A database an older program left, whose chart holds postings it never
// recorded: upgrading it records the ones that stand, of two on the same
// accounts the one whose amounts the chart holds, so that deleting the
// other takes nothing.
TEST_F(PartidaInicialDb, UpgradingAnOlderDatabaseRecordsThePostingsThatStand)
{
    reversaEnero();
    const qint64 a = apertura("A", {{"51100101", "100", ""}, {"41100101", "", "100"}});
    reversaEnero();
    const qint64 b = apertura("B", {{"51100101", "250", ""}, {"41100101", "", "250"}, {"11100101", "30", ""},
                                    {"32100101", "", "30"}});

    // As the older program left it: no record of any posting.
    con().ExecuteAction("drop table AperturaPosteada");
    con().ExecuteAction("update VelkoEsquema set Version = 2");
    Schema::ensureAccounting(con());
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
    const int registradas = cuantas("select count(*) from AperturaPosteada where PartSequencial = ?", {b});
    EXPECT_GT(registradas, 4);
    EXPECT_EQ(cuantas("select count(*) from AperturaPosteada where PartSequencial <> ?", {b}), 0);
    // Run again (a version table lost), nothing is recorded twice.
    con().ExecuteAction("update VelkoEsquema set Version = 2");
    Schema::ensureAccounting(con());
    EXPECT_EQ(cuantas("select count(*) from AperturaPosteada"), registradas);

    ASSERT_TRUE(Partidas::Borra(con(), a, Partidas::Carga(con(), a)).hecho);
    EXPECT_EQ(difierenDe({b}), QStringList());
    ASSERT_TRUE(Partidas::Borra(con(), b, Partidas::Carga(con(), b)).hecho);
    EXPECT_EQ(difierenDe({}), QStringList());
}

// The older program judged an entry's posting to stand when its accounts
// held some total, and of two on the same accounts took the later one. A
// reversal of closings empties the chart; posting A, reversing, posting B
// on the same accounts, reversing and saving A again leaves A's amounts in
// the chart, which the upgrade must see: deleting B then takes nothing and
// deleting A takes exactly what A added.
TEST_F(PartidaInicialDb, UpgradingJudgesByTheAmountsWhichOpeningEntryStands)
{
    reversaEnero();
    const qint64 a = apertura("A", {{"11100101", "100", ""}, {"32100102", "", "100"}});
    reversaEnero();
    const qint64 b = apertura("B", {{"11100101", "250", ""}, {"32100102", "", "250"}});
    reversaEnero();
    modifica(a, {});
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    ASSERT_EQ(difierenDe({a}), QStringList());

    con().ExecuteAction("drop table AperturaPosteada");
    con().ExecuteAction("update VelkoEsquema set Version = 2");
    QStringList avisos;
    Schema::ensureAccounting(con(), &avisos);
    EXPECT_EQ(avisos, QStringList());
    EXPECT_GT(cuantas("select count(*) from AperturaPosteada where PartSequencial = ?", {a}), 0);
    EXPECT_EQ(cuantas("select count(*) from AperturaPosteada where PartSequencial <> ?", {a}), 0);

    ASSERT_TRUE(Partidas::Borra(con(), b, Partidas::Carga(con(), b)).hecho);
    EXPECT_EQ(difierenDe({a}), QStringList());
    EXPECT_EQ(de("11100101"), t("100", "0"));
    EXPECT_EQ(de("111001"), t("100", "0"));
    ASSERT_TRUE(Partidas::Borra(con(), a, Partidas::Carga(con(), a)).hecho);
    EXPECT_EQ(difierenDe({}), QStringList());
}

// Two opening entries of the same amounts on the same accounts leave the
// same chart: the upgrade records neither (deleting one takes nothing from
// the totals) and says so once, at the start of the program that upgrades,
// naming both and what to check.
TEST_F(PartidaInicialDb, UpgradingRecordsNeitherOfTwoEntriesTheChartCannotTellApartAndSaysSoOnce)
{
    reversaEnero();
    const qint64 a = apertura("A", {{"11100101", "100", ""}, {"32100102", "", "100"}});
    reversaEnero();
    const qint64 b = apertura("B", {{"11100101", "100", ""}, {"32100102", "", "100"}});
    con().ExecuteAction("drop table AperturaPosteada");
    con().ExecuteAction("update VelkoEsquema set Version = 2");

    useTestDatabasesInSettings();
    boxes.clear();
    ASSERT_TRUE(Inicio::Main()) << boxes.texts().join("|").toStdString();
    // The upgrade says it is done, and then what it found.
    ASSERT_EQ(boxes.shown().size(), 2) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("La base de datos quedó actualizada en "))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[1].text,
              "Al actualizar la base de datos, los totales acumulados del catálogo de cuentas no permiten saber si "
              "están aplicadas en ellos estas partidas iniciales: PI A del 01/01/2026, PI B del 01/01/2026. Ninguna "
              "quedó registrada como aplicada, así que eliminarla o modificarla no quitará nada de esos totales. "
              "Compare los totales acumulados de las cuentas de esas partidas con los importes de cada una y elimine "
              "la que sobre.");
    EXPECT_EQ(boxes.shown()[1].title, applicationTitle());
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
    EXPECT_EQ(cuantas("select count(*) from AperturaPosteada"), 0);
    QApplication::closeAllWindows();

    boxes.clear();
    ASSERT_TRUE(Inicio::Main());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    QApplication::closeAllWindows();

    ASSERT_TRUE(Partidas::Borra(con(), b, Partidas::Carga(con(), b)).hecho);
    EXPECT_EQ(difierenDe({a}), QStringList());
}

// Two workstations starting a new program on an older database at the same
// moment: the upgrade runs on one, the other waits and finds it done, and
// both start. The chart is held meanwhile by a third connection, so that
// both upgrades are under way (one reading the chart, the other waiting)
// before either can finish.
TEST_F(PartidaInicialDb, TwoWorkstationsStartingANewVersionAtOnceUpgradeOneAfterTheOther)
{
    con().ExecuteAction("drop table AperturaPosteada");
    con().ExecuteAction("update VelkoEsquema set Version = 2");
    Connection guarda(QStringLiteral("Guarda"));
    guarda.setDataSource(DataSource::fromText(accountingUrl()));
    guarda.Open();
    guarda.BeginTrans();
    if (isPostgres())
        guarda.ExecuteAction("LOCK TABLE Catalogo IN ACCESS EXCLUSIVE MODE");

    QStringList errores[2];
    bool terminaron = false;
    QThread* arranque = QThread::create([&] {
        terminaron = enDosEstaciones(QStringLiteral("Arranque"),
                                     [](Connection& c, int) { Schema::ensureAccounting(c); }, errores);
    });
    arranque->start();
    if (isPostgres())
        for (int i = 0; i < 12000 && cuantas("select count(*) from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                                             "where not l.granted and a.datname = current_database()") < 2;
             ++i)
            QThread::msleep(10);
    guarda.CommitTrans();
    arranque->wait();
    delete arranque;
    ASSERT_TRUE(terminaron);
    EXPECT_EQ(errores[0], QStringList());
    EXPECT_EQ(errores[1], QStringList());
    EXPECT_EQ(Schema::installedVersion(con()), Schema::currentVersion());
    EXPECT_EQ(cuantas("select count(*) from VelkoEsquema"), 1);
    // The demo's opening entry stands, recorded once.
    EXPECT_EQ(cuantas("select count(*) from AperturaPosteada where PartSequencial <> 1"), 0);
    EXPECT_EQ(cuantas("select count(*) from AperturaPosteada where PartSequencial = 1 and CtaContable = '11100101'"), 1);
}
