// Amounts at the edge of what a money column keeps exactly: the embedded
// SQLite book keeps fifteen significant digits, so an amount with more is
// refused before anything is written, on PostgreSQL alike, and every
// accepted amount comes back to the ten-thousandth through the save, the
// entry read back, the trial balance and its workbook.
#include "../../excel/ExcelFixture.h"

#include "excel/McBalanComp.h"
#include "journal/Partidas.h"
#include "journal/frmPartida.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "reports/BalanceImpreso.h"
#include "shell/Inicio.h"
#include "shell/ModConta.h"
#include "shell/Ventanas.h"
#include "statements/BalanceComprobacion.h"
#include "transfers/LotePartidas.h"

#include <QApplication>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
const QDate kDia(2026, 3, 10);

QString rechazoDe(const char* importe)
{
    return QStringLiteral("El importe %1 tiene más cifras de las que la base de datos guarda exactas: 15 cifras "
                          "como máximo, contando los decimales (el mayor importe con centavos es "
                          "9,999,999,999,999.99). Corrija el importe.")
        .arg(QLatin1String(importe));
}
} // namespace

class MoneyStorageDb : public ExcelFixture {
protected:
    void SetUp() override
    {
        ExcelFixture::SetUp();
        seedDemo(QDate(2026, 3, 15));
        SesionUsuario.sUsuario = QStringLiteral("CONTA");
        // Two accounts of their own and no other entry, so the trial
        // balance holds only what each case writes.
        con().ExecuteAction("delete from Transaccion");
        con().ExecuteAction("delete from Partida");
        con().ExecuteAction("insert into Catalogo (CtaContable, NombreCta, NivelCuenta, Operable, TipoCta) "
                            "values ('8', 'Prueba deudora', 1, 1, 10), ('9', 'Prueba acreedora', 1, 1, 20)");
    }
    int cuantas(const QString& sql, const QVariantList& params = {}) { return con().scalar(sql, params).toInt(); }
    QVariant contador() { return con().scalar("select SeqPartidaActual from ParametroCont"); }

    // The lines of an entry as stored, read back through the db layer.
    QVector<Money> lineas(qint64 llave)
    {
        QVector<Money> out;
        for (Recordset rs = con().Execute("select Debito, Credito from Transaccion where PartSequencial = ? "
                                          "order by CtaContable",
                                          {llave});
             !rs.isEOF(); rs.MoveNext())
            out << rs.money("Debito") << rs.money("Credito");
        return out;
    }
    void borraTodo()
    {
        con().ExecuteAction("delete from Transaccion where CtaContable in ('8', '9')");
        con().ExecuteAction("delete from Partida where PartSequencial not in (select PartSequencial from Transaccion)");
    }
};

TEST_F(MoneyStorageDb, AmountsBeyondFifteenDigitsAreRefusedAndTheRestReadBackExactly)
{
    struct Caso {
        const char* importe;
        const char* rechazo;   // the amount as the message shows it; nullptr when accepted
    };
    const Caso casos[] = {
        {"99999999999999.99", "99,999,999,999,999.99"},
        {"123456789012.3456", "123,456,789,012.3456"},
        {"999999999999999.9999", "999,999,999,999,999.9999"},
        {"-999999999999999.9999", "-999,999,999,999,999.9999"},
        {"1000000000000000.5", "1,000,000,000,000,000.5"},   // beyond the money range itself: parse refuses it
        {"100000000000000.1", "100,000,000,000,000.10"},
        {"999999999999999", nullptr},        // the largest amount accepted
        {"9999999999999.99", nullptr},       // the largest with cents
        {"12345678901.2345", nullptr},       // fifteen digits with four decimals
        {"999999999999.99", nullptr},        // the journal window's typed limit
        {"100000000000000", nullptr},
        {"0.0001", nullptr},
        {"1234.56", nullptr},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const std::optional<Money> importe = Money::parse(QLatin1String(c.importe));
        if (!importe) {
            // More than the money type holds at all: no writer can be handed it.
            EXPECT_EQ(QLatin1String(c.importe), QLatin1String("1000000000000000.5"));
            continue;
        }
        const Money v = *importe;
        const bool negativo = v < Money();
        const Money a = negativo ? -v : v;
        const std::string caso = c.importe;
        const int partidas = cuantas("select count(*) from Partida");
        const int lineasAntes = cuantas("select count(*) from Transaccion");
        const int pendientes = cuantas("select count(*) from BitacoraPendiente");
        const QVariant llaveAntes = contador();

        // The journal's save.
        Partidas::Encabezado e{"PD", "Partida de Diario", QStringLiteral("LIM-%1").arg(++n), kDia, "Importe al limite"};
        const QVector<Partidas::Linea> dos = {{"8", a, Money()}, {"9", Money(), a}};
        std::optional<Partidas::Resultado> r;
        QString mensaje;
        try {
            r = Partidas::GrabaNueva(con(), e, dos);
        } catch (const DbError& err) {
            mensaje = err.description();
        }
        // The transfers' batch.
        LotePartidas lote;
        lote.AgregaPartida("C", QStringLiteral("LOTE-%1").arg(n), kDia, "Traslado al limite", "PR");
        lote.AgregaTransaccion("8", v, Money());
        lote.AgregaTransaccion("9", Money(), v);
        const LotePartidas::Resultado rl = lote.Graba(con());

        if (c.rechazo) {
            EXPECT_FALSE(r.has_value()) << caso;
            // The journal's lines carry the amount without its sign.
            EXPECT_EQ(mensaje, rechazoDe(negativo ? c.rechazo + 1 : c.rechazo)) << caso;
            EXPECT_FALSE(rl.grabado) << caso;
            EXPECT_EQ(rl.mensaje, rechazoDe(c.rechazo)) << caso;
            EXPECT_EQ(cuantas("select count(*) from Partida"), partidas) << caso;
            EXPECT_EQ(cuantas("select count(*) from Transaccion"), lineasAntes) << caso;
            EXPECT_EQ(cuantas("select count(*) from BitacoraPendiente"), pendientes) << caso;
            EXPECT_EQ(contador(), llaveAntes) << caso;
            EXPECT_FALSE(con().inTransaction()) << caso;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << caso << " " << mensaje.toStdString();
        ASSERT_TRUE(r->hecho) << caso << " " << r->rechazo.toStdString();
        ASSERT_TRUE(rl.grabado) << caso << " " << rl.mensaje.toStdString();
        EXPECT_EQ(lineas(r->llave), (QVector<Money>{a, Money(), Money(), a})) << caso;
        EXPECT_EQ(lineas(rl.primeraLlave), (QVector<Money>{v, Money(), Money(), v})) << caso;
        // The audit row keeps the debit total to the cent.
        EXPECT_EQ(con().scalar("select ValorActual from BitacoraPendiente where NoDoc = ?", {e.numero}).value<Money>(),
                  a.rounded(2))
            << caso;

        // The trial balance of the month over the batch's entry alone (the
        // two together may pass the limit), and its workbook.
        con().ExecuteAction("delete from Transaccion where PartSequencial = ?", {r->llave});
        const std::optional<BalanceImpreso::Resultado> b = BalanceImpreso::Calcula(con(), kDia, 1);
        ASSERT_TRUE(b.has_value()) << caso;
        bool visto = false;
        for (const BalanceComprobacion::Fila& f : b->filas) {
            if (f.CtaContable.trimmed() == "8") {
                EXPECT_EQ(f.DebitoMensual, v) << caso;
                EXPECT_EQ(f.Saldo, v) << caso;
                visto = true;
            } else if (f.CtaContable.trimmed() == "9") {
                EXPECT_EQ(f.CreditoMensual, v) << caso;
            }
        }
        EXPECT_TRUE(visto) << caso;
        BalanceImpreso::DejaEnBalanceComprob(1, b->filas);
        TotalesBalanComp.cTotalSaldoAnterior = b->totales.SaldoAnterior;
        TotalesBalanComp.cTotalDebitos = b->totales.DebitoMensual;
        TotalesBalanComp.cTotalCreditos = b->totales.CreditoMensual;
        TotalesBalanComp.cTotalSaldoActual = b->totales.Saldo;
        CamposReporte campos;
        campos.txtMes = "3";
        campos.txtAno = "2026";
        const int antes = int(abiertos().size());
        McBalanComp libro(campos);
        libro.setHoy(QDate(2026, 4, 1));
        libro.CrearReporte();
        // Every accepted amount has the fifteen digits a spreadsheet shows at
        // the most: the workbook carries it, 999,999,999,999,999 included.
        libro.SendToExcel();
        ASSERT_EQ(int(abiertos().size()), antes + 1) << caso;
        const sheet::Worksheet& ws = abiertos().last().book.sheet();
        const XlsxFile archivo(abiertos().last().path);
        bool enLibro = false;
        for (int fila = 12; fila < 40 && !enLibro; ++fila) {
            if (texto(ws, fila, 1) == "'8") {
                EXPECT_EQ(ws.value(fila, 4).number(), v) << caso;
                EXPECT_EQ(ws.value(fila, 6).number(), v) << caso;
                // The file's number reads back as the amount.
                EXPECT_EQ(Money::parse(archivo.cells.value(QStringLiteral("D%1").arg(fila)).value), v) << caso;
                enLibro = true;
            }
        }
        EXPECT_TRUE(enLibro) << caso;
        borraTodo();
    }
}

// A running total of the chart is added exactly: it never drifts from the
// sum of what was posted, and a total that would pass fifteen digits is
// refused with nothing of the posting kept.
TEST_F(MoneyStorageDb, RunningTotalsAreAddedExactlyOrRefused)
{
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta) "
                        "values ('81', '8', 'Hija', 2, 1, 10), ('91', '9', 'Hija', 2, 1, 20)");
    const Money grande = *Money::parse("9999999999.9999");
    for (const char* paso : {"9999999999.9999", "0.0001", "0.0003", "-0.0002", "123.4567"})
        con().ExecuteAction("update Catalogo set DebitoMensual = numeric_add(DebitoMensual, ?) where CtaContable = '8'",
                            {QVariant::fromValue(*Money::parse(paso))});
    EXPECT_EQ(con().Execute("select DebitoMensual from Catalogo where CtaContable = '8'").money("DebitoMensual"),
              *Money::parse("10000000123.4568"));
    // A total one digit past the limit is refused, not rounded to its
    // neighbour (as a REAL, 999,999,999,999,999.5 reads back 1e+15).
    con().ExecuteAction("update Catalogo set CreditoMensual = ? where CtaContable = '9'",
                        {QVariant::fromValue(*Money::parse("999999999999999"))});
    try {
        con().ExecuteAction("update Catalogo set CreditoMensual = numeric_add(CreditoMensual, ?) where CtaContable = '9'",
                            {QVariant::fromValue(*Money::parse("0.5"))});
        EXPECT_TRUE(isPostgres()) << "stored past the limit";
    } catch (const MoneyInexact& err) {
        EXPECT_FALSE(isPostgres());
        EXPECT_EQ(err.description(), rechazoDe("999,999,999,999,999.50"));
    }
    con().ExecuteAction("update Catalogo set CreditoMensual = numeric_sub(CreditoMensual, ?) where CtaContable = '8'",
                        {QVariant::fromValue(grande)});
    EXPECT_EQ(con().Execute("select CreditoMensual from Catalogo where CtaContable = '8'").money("CreditoMensual"), -grande);

    // A total that holds no amount (text an old version left) is not taken
    // for 0 and added to.
    if (!isPostgres()) {
        con().ExecuteAction("update Catalogo set DebitoMensual = 'doce' where CtaContable = '9'");
        try {
            con().ExecuteAction("update Catalogo set DebitoMensual = numeric_add(DebitoMensual, ?) where CtaContable = '9'",
                                {QVariant::fromValue(*Money::parse("5"))});
            ADD_FAILURE() << "added to a total that is no amount";
        } catch (const DbError& err) {
            EXPECT_EQ(err.description(), "Un importe guardado no es una cantidad válida: doce. No se puede sumar; "
                                         "corrija ese valor en la partida o la cuenta que lo tiene.");
        }
        EXPECT_EQ(cuantas("select count(*) from Catalogo where CtaContable = '9' and DebitoMensual = 'doce'"), 1);
        con().ExecuteAction("update Catalogo set DebitoMensual = 0 where CtaContable = '9'");
    }

    // An opening entry whose posting would carry a parent past the limit:
    // SQLite cannot keep that total exactly and refuses the save with nothing
    // of it kept; PostgreSQL keeps it exactly.
    con().ExecuteAction("update Catalogo set DebitoMensual = 0, CreditoMensual = 0");
    con().ExecuteAction("update Catalogo set DebitoAcumulado = ? where CtaContable = '8'",
                        {QVariant::fromValue(*Money::parse("900000000000000"))});
    const QVariant llave = contador();
    Partidas::Encabezado e{"PI", "Partida Inicial", "PI-LIM", kDia, "Apertura"};
    const Money m = *Money::parse("1000.01");
    QString mensaje;
    try {
        const Partidas::Resultado r = Partidas::GrabaNueva(con(), e, {{"81", m, Money()}, {"91", Money(), m}});
        EXPECT_TRUE(r.hecho) << r.rechazo.toStdString();
    } catch (const MoneyInexact& err) {
        mensaje = err.description();
    }
    Recordset rs = con().Execute("select CtaContable, DebitoAcumulado from Catalogo where CtaContable in ('8', '81') "
                                 "order by CtaContable");
    if (isPostgres()) {
        EXPECT_EQ(mensaje, QString());
        EXPECT_EQ(rs.money("DebitoAcumulado"), *Money::parse("900000000001000.01"));
        return;
    }
    // The figure refused is the parent's total, never typed by the user: the
    // message names it and what was not done, and asks no amount corrected.
    EXPECT_EQ(mensaje, "El total acumulado de la cuenta 8, 900,000,000,001,000.01, tiene más cifras de las que la "
                       "base de datos guarda exactas: 15 cifras como máximo, contando los decimales (el mayor "
                       "importe con centavos es 9,999,999,999,999.99). No se grabó la partida.");
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'PI-LIM'"), 0);
    EXPECT_EQ(contador(), llave);
    EXPECT_EQ(rs.money("DebitoAcumulado"), *Money::parse("900000000000000"));
    rs.MoveNext();
    EXPECT_TRUE(rs.money("DebitoAcumulado").isZero());
}

// A running total of 10^15 or more holds no amount of a money column,
// whatever its few significant digits: refused before it is stored, on
// SQLite as PostgreSQL refuses it, and the total keeps what it had.
TEST_F(MoneyStorageDb, ARunningTotalOfTenToTheFifteenIsRefusedBeforeItIsStored)
{
    const Money tope = *Money::parse("999999999999999");
    con().ExecuteAction("update Catalogo set DebitoMensual = ?, CreditoMensual = ? where CtaContable = '9'",
                        {QVariant::fromValue(tope), QVariant::fromValue(-tope)});
    struct Caso {
        const char* sql;
        const char* paso;
    };
    for (const Caso& c : {Caso{"update Catalogo set DebitoMensual = numeric_add(DebitoMensual, ?) where CtaContable = '9'", "1"},
                          Caso{"update Catalogo set CreditoMensual = numeric_sub(CreditoMensual, ?) where CtaContable = '9'", "1"},
                          Caso{"update Catalogo set DebitoMensual = numeric_add(DebitoMensual, ?) where CtaContable = '9'",
                               "999999999999999"}}) {
        try {
            con().ExecuteAction(c.sql, {QVariant::fromValue(*Money::parse(QString::fromLatin1(c.paso)))});
            ADD_FAILURE() << c.sql << " + " << c.paso << ": stored";
        } catch (const DbError& err) {
            EXPECT_FALSE(err.description().isEmpty());
            if (!isPostgres())
                EXPECT_EQ(err.description(),
                          "El importe excede el máximo que se puede registrar (999,999,999,999,999.9999).");
        }
        Recordset rs = con().Execute("select DebitoMensual, CreditoMensual from Catalogo where CtaContable = '9'");
        EXPECT_EQ(rs.money("DebitoMensual"), tope) << c.sql;
        EXPECT_EQ(rs.money("CreditoMensual"), -tope) << c.sql;
    }
}

// Every way the database layer writes passes the same check, before the
// statement runs: a batch of rows sends none when one of them is refused.
TEST_F(MoneyStorageDb, EveryWriterOfTheDatabaseLayerRefusesBeforeWriting)
{
    const QVariant bueno = QVariant::fromValue(*Money::parse("9999999999999.99"));
    const QVariant malo = QVariant::fromValue(*Money::parse("99999999999999.99"));
    const QString insert = "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, ?, ?, 0)";
    const std::vector<std::pair<const char*, std::function<void()>>> escritores = {
        {"ExecuteAction", [&] { con().ExecuteAction(insert, {900, "8", malo}); }},
        {"Execute", [&] { con().Execute(insert, {900, "8", malo}); }},
        {"PreparedStatement", [&] {
             PreparedStatement s(con(), insert);
             s.Execute({900, "8", malo});
         }},
        {"Recordset optimista", [&] {
             Recordset rs;
             rs.Open("select * from Transaccion where PartSequencial = -99", &con(), LockType::Optimistic);
             rs.AddNew();
             rs.setValue("PartSequencial", 900);
             rs.setValue("CtaContable", "8");
             rs.setValue("Debito", malo);
             rs.setValue("Credito", QVariant::fromValue(Money()));
             rs.Update();
         }},
        {"Recordset por lotes", [&] {
             Recordset rs;
             rs.Open("select * from Transaccion where PartSequencial = -99", &con(), LockType::BatchOptimistic);
             for (const QVariant& v : {bueno, malo}) {
                 rs.AddNew();
                 rs.setValue("PartSequencial", 900);
                 rs.setValue("CtaContable", "8");
                 rs.setValue("Debito", v);
                 rs.setValue("Credito", QVariant::fromValue(Money()));
             }
             rs.UpdateBatch();
         }},
    };
    for (const auto& [nombre, escribe] : escritores) {
        try {
            escribe();
            ADD_FAILURE() << nombre << ": written";
        } catch (const MoneyInexact& e) {
            EXPECT_EQ(e.description(), rechazoDe("99,999,999,999,999.99")) << nombre;
        }
        EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 900"), 0) << nombre;
    }
    con().ExecuteAction(insert, {900, "8", bueno});
    EXPECT_EQ(con().Execute("select Debito from Transaccion where PartSequencial = 900").money("Debito"),
              bueno.value<Money>());
}

// An opening entry whose posting, or the taking back of it, would leave a
// parent's accumulated total that no money column holds (10^15 or beyond)
// or that SQLite cannot keep exactly: the refusal names that total, a
// figure the user never typed, and says what was not done; past 10^15 in
// the same words on SQLite and PostgreSQL. Nothing of the change is kept.
TEST_F(MoneyStorageDb, AnAccumulatedTotalAPostingWouldLeaveUnkeptIsNamedAsTheTotalItIs)
{
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta) "
                        "values ('81', '8', 'Hija', 2, 1, 10), ('91', '9', 'Hija', 2, 1, 20)");
    auto mensajeDe = [&](const std::function<Partidas::Resultado()>& graba) {
        try {
            const Partidas::Resultado r = graba();
            return r.hecho ? QStringLiteral("hecho") : r.rechazo;
        } catch (const DbError& err) {
            return err.description();
        }
    };
    auto acumulados = [&] {
        QStringList out;
        for (Recordset rs = con().Execute("select CtaContable, DebitoAcumulado, CreditoAcumulado from Catalogo "
                                          "where CtaContable in ('8', '81', '9', '91') order by CtaContable");
             !rs.isEOF(); rs.MoveNext())
            out << rs.text("CtaContable").trimmed() + ' ' + rs.money("DebitoAcumulado").toDecimalString() + ' '
                    + rs.money("CreditoAcumulado").toDecimalString();
        return out;
    };
    auto ponAlPadre = [&](const char* total) {
        con().ExecuteAction("update Catalogo set DebitoAcumulado = ? where CtaContable = '8'",
                            {QVariant::fromValue(*Money::parse(QString::fromLatin1(total)))});
    };
    auto lineasDe = [](const char* monto) {
        const Money m = *Money::parse(QString::fromLatin1(monto));
        return QVector<Partidas::Linea>{{"81", m, Money()}, {"91", Money(), m}};
    };
    const QString excedido = QStringLiteral("El total acumulado de la cuenta 8 pasaría de lo más que una cantidad "
                                            "puede tener (999,999,999,999,999.9999). ");
    Partidas::Encabezado e{"PI", "Partida Inicial", "PI-TOPE", kDia, "Apertura"};

    // New, on a parent that holds the largest whole total already.
    ponAlPadre("999999999999999");
    QStringList antes = acumulados();
    const QVariant llave = contador();
    EXPECT_EQ(mensajeDe([&] { return Partidas::GrabaNueva(con(), e, lineasDe("1000.01")); }),
              excedido + "No se grabó la partida.");
    EXPECT_EQ(cuantas("select count(*) from Partida where NumDocumento = 'PI-TOPE'"), 0);
    EXPECT_EQ(contador(), llave);
    EXPECT_EQ(acumulados(), antes);

    // Modified: posted, then other postings bring the parent near the top;
    // posted again with more, the parent would pass it.
    ponAlPadre("0");
    const Partidas::Resultado r = Partidas::GrabaNueva(con(), e, lineasDe("1000"));
    ASSERT_TRUE(r.hecho) << r.rechazo.toStdString();
    ponAlPadre("999999999001000");
    antes = acumulados();
    EXPECT_EQ(mensajeDe([&] { return Partidas::GrabaModificada(con(), r.llave, e, lineasDe("2000000"),
                                                                   Partidas::Carga(con(), r.llave)); }),
              excedido + "No se grabó el cambio.");
    EXPECT_EQ(acumulados(), antes);
    EXPECT_EQ(lineas(r.llave), (QVector<Money>{*Money::parse("1000"), Money(), Money(), *Money::parse("1000")}));

    // Deleted: what is left of the parent once another entry's posting is
    // taken back has more digits than SQLite keeps; PostgreSQL keeps it.
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta) "
                        "values ('82', '8', 'Otra hija', 2, 1, 10), ('92', '9', 'Otra hija', 2, 1, 20)");
    const Money centavo = *Money::parse("1000.01");
    Partidas::Encabezado otra{"PI", "Partida Inicial", "PI-BORRA", kDia, "Apertura"};
    ponAlPadre("0");
    const Partidas::Resultado c =
        Partidas::GrabaNueva(con(), otra, {{"82", centavo, Money()}, {"92", Money(), centavo}});
    ASSERT_TRUE(c.hecho) << c.rechazo.toStdString();
    ponAlPadre("900000000000000");
    antes = acumulados();
    const QString borrado =
        mensajeDe([&] { return Partidas::Borra(con(), c.llave, Partidas::Carga(con(), c.llave)); });
    if (isPostgres()) {
        EXPECT_EQ(borrado, "hecho");
        EXPECT_EQ(acumulados().value(0), "8 899999999998999.9900 0.0000");
        return;
    }
    EXPECT_EQ(borrado, "El total acumulado de la cuenta 8, 899,999,999,998,999.99, tiene más cifras de las que la "
                       "base de datos guarda exactas: 15 cifras como máximo, contando los decimales (el mayor importe "
                       "con centavos es 9,999,999,999,999.99). No se eliminó la partida.");
    EXPECT_EQ(acumulados(), antes);
    EXPECT_EQ(cuantas("select count(*) from Partida where PartSequencial = ?", {c.llave}), 1);
}
