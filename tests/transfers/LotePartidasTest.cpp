// The entry batch every transfer writes through, and the account names the
// transfers show.
#include "DbFixture.h"

#include "journal/Partidas.h"
#include "platform/db/Recordset.h"
#include "shell/ModConta.h"
#include "transfers/LotePartidas.h"

#include <QSet>

namespace {
// Parses a decimal text into Money and dereferences the result unchecked, so only well-formed
// amount literals belong here.
Money m(const char* t) { return *Money::parse(QLatin1String(t)); }
} // namespace

// Seeds the demo books and fixes the entry counter at 41, so the first key any batch here takes is
// 42 and the expectations can name keys outright.
class LotePartidasDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The demo data is seeded as of 15 March 2026; the refused entry dated 28 February shows
        // that date lies before the month the batch accepts.
        seedDemo(QDate(2026, 3, 15));
        // Set explicitly so the expected keys do not depend on whatever counter value the demo
        // seed leaves.
        con().ExecuteAction("update ParametroCont set SeqPartidaActual = 41");
        // Counted after seeding so nadaEscrito can tell whether a refused batch left any header or
        // line behind.
        partidasAntes = cuantas("select count(*) from Partida");
        lineasAntes = cuantas("select count(*) from Transaccion");
    }
    int cuantas(const QString& sql, const QVariantList& params = {}) { return con().scalar(sql, params).toInt(); }
    // Returned as a QVariant rather than a number so that a NULL counter stays distinguishable
    // from zero when callers compare it.
    QVariant contador() { return con().scalar("select SeqPartidaActual from ParametroCont"); }
    // Nothing of a batch stayed: no header, line, mark or counter change.
    void nadaEscrito(const QVariant& contadorEsperado, const std::string& caso)
    {
        EXPECT_EQ(cuantas("select count(*) from Partida"), partidasAntes) << caso;
        EXPECT_EQ(cuantas("select count(*) from Transaccion"), lineasAntes) << caso;
        EXPECT_EQ(cuantas("select count(*) from MovPresEgEnc where SentToCont <> 0"), 0) << caso;
        EXPECT_EQ(contador(), contadorEsperado) << caso;
        // Each case reuses this connection, so a refusal must not leave a transaction open on it.
        EXPECT_FALSE(con().inTransaction()) << caso;
    }
    // Two balanced entries of the month: a cheque and a receipt.
    static LotePartidas dosPartidas()
    {
        LotePartidas lote;
        // The trailing blanks of the document number and the 51-character description test
        // trimming and truncation: the header stores "000125" and 50 x's.
        lote.AgregaPartida("C", "000125  ", QDate(2026, 3, 8), QString(51, QLatin1Char('x')), "PR");
        lote.AgregaTransaccion("51200101", m("100.00"), Money());
        // The trailing blank on the account is dropped when stored, as the count for '11100201' on
        // key 42 shows.
        lote.AgregaTransaccion("11100201 ", Money(), m("100.00"));
        lote.AgregaPartida("R", "5001", QDate(2026, 3, 31), QString(50, QLatin1Char('y')), "TE");
        // 0.10 + 0.20 debit against 0.30 credit is a sum binary floating point does not balance
        // exactly, so the balance check afterwards proves exact decimal arithmetic.
        lote.AgregaTransaccion("11100101", m("0.10"), Money());
        lote.AgregaTransaccion("41100101", m("0.20"), Money());
        lote.AgregaTransaccion("41100102", Money(), m("0.30"));
        return lote;
    }
    int partidasAntes = 0;
    int lineasAntes = 0;
};

TEST_F(LotePartidasDb, KeysFollowTheOrderOfTheCallsAndTheCounterStandsOnTheLast)
{
    LotePartidas lote = dosPartidas();
    // The condition SentToCont = 0 makes each mark update a movement only once; kYaTrasladados is
    // the message given should the update find no row.
    lote.AgregaMarca("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = ? and SentToCont = 0", {701},
                     LotePartidas::kYaTrasladados);
    lote.AgregaMarca("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = ? and SentToCont = 0", {702},
                     LotePartidas::kYaTrasladados);
    QList<QPair<int, int>> pasos;
    // With two entries the callback sees three steps: step 1 for the first entry, step 2 for the
    // second and step 3 of 3 before the commit, as the cancelling cases of the next test rely on;
    // returning true lets the batch go on.
    const LotePartidas::Resultado r = lote.Graba(con(), [&](int paso, int total) {
        pasos << qMakePair(paso, total);
        return true;
    });
    ASSERT_TRUE(r.grabado) << r.mensaje.toStdString();
    EXPECT_EQ(r.primeraLlave, 42);
    EXPECT_EQ(r.ultimaLlave, 43);
    // The counter is left on the last key used, 43, not on the next free one.
    EXPECT_EQ(contador().toLongLong(), 43);
    EXPECT_EQ(pasos, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    Recordset p = con().Execute("select PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                                "DescripcionPartida, Posteada, PosteadaDesde from Partida where PartSequencial > 41 "
                                "order by PartSequencial");
    ASSERT_EQ(p.RecordCount(), 2);
    EXPECT_EQ(p.integer("PartSequencial"), 42);
    // A transfer leaves the entry number empty and the entry unposted; PosteadaDesde carries the
    // origin passed as the fifth argument.
    EXPECT_TRUE(p.isNull("NumPartida"));
    EXPECT_EQ(p.text("TipoDocumento"), "C");
    EXPECT_EQ(p.text("NumDocumento"), "000125");
    EXPECT_EQ(p.date("FechaPartida"), QDate(2026, 3, 8));
    EXPECT_EQ(p.text("DescripcionPartida"), QString(50, QLatin1Char('x')));
    EXPECT_EQ(p.integer("Posteada"), 0);
    EXPECT_EQ(p.text("PosteadaDesde"), "PR");
    p.MoveNext();
    EXPECT_EQ(p.integer("PartSequencial"), 43);
    EXPECT_EQ(p.text("DescripcionPartida"), QString(50, QLatin1Char('y')));
    EXPECT_EQ(p.text("PosteadaDesde"), "TE");

    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 42"), 2);
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 43"), 3);
    EXPECT_EQ(cuantas("select count(*) from Transaccion where PartSequencial = 42 and CtaContable = '11100201'"), 1);
    // Both marks found their movement still unsent and set it.
    EXPECT_EQ(cuantas("select count(*) from MovPresEgEnc where SentToCont = 1"), 2);
    // The entry of three lines is balanced to the last decimal.
    EXPECT_EQ(cuantas("select count(*) from (select PartSequencial from Transaccion where PartSequencial > 41 "
                      "group by PartSequencial having sum(Debito) = sum(Credito)) x"),
              2);
    // A transfer writes no audit row.
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora").toInt(), 0);
}

TEST_F(LotePartidasDb, AFailureAnywhereLeavesNothingWritten)
{
    // A line the database refuses: the last of the batch, on an account of
    // the chart.
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable) "
                        "values ('FALLA', '512001', 'CUENTA RECHAZADA', 1)");
    // The account is in the chart, so the batch's own checks pass and the refusal comes from the
    // database on the insert of that line, after the two good entries are already written.
    rechazaValor("Transaccion", "CtaContable", "FALLA", "INSERT", "linea rechazada");
    const QString marca = QStringLiteral("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = ? and SentToCont = 0");
    struct Case {
        const char* caso;
        std::function<void(LotePartidas&)> agrega;
        LotePartidas::Avance avance;
        // When cancelado is true no message is expected at all, whatever this field holds.
        QString mensaje;   // empty: any description of the database
        bool cancelado;
    };
    const Case cases[] = {
        {"the last line is refused", [](LotePartidas& l) {
             // A one-line entry with zero debit and credit is balanced, so only the database
             // refuses it.
             l.AgregaPartida("C", "9", QDate(2026, 3, 9), "x", "PR");
             l.AgregaTransaccion("FALLA", Money(), Money());
         }, {}, {}, false},
        {"a mark fails", [&](LotePartidas& l) {
             l.AgregaMarca(marca, {701});
             // The second mark names a column that does not exist and fails after the first mark
             // has already set movement 701, which must be undone too.
             l.AgregaMarca("update MovPresEgEnc set NoSuchColumn = 1 where SeqMovPresEg = ?", {702});
         }, {}, {}, false},
        {"a mark finds its movement already handed over", [&](LotePartidas& l) {
             // Marking 701 twice in one batch: the second update finds SentToCont already 1,
             // touches no row, and the batch fails with the message passed as third argument.
             l.AgregaMarca(marca, {701}, LotePartidas::kYaTrasladados);
             l.AgregaMarca(marca, {701}, LotePartidas::kYaTrasladados);
         }, {}, LotePartidas::kYaTrasladados, false},
        {"the progress stops the last entry", [&](LotePartidas& l) { l.AgregaMarca(marca, {701}); },
         [](int paso, int) { return paso < 2; }, {}, true},
        {"the progress stops before the commit", [&](LotePartidas& l) { l.AgregaMarca(marca, {701}); },
         [](int paso, int total) { return paso < total; }, {}, true},
    };
    for (const Case& k : cases) {
        LotePartidas lote = dosPartidas();
        k.agrega(lote);
        // The first three cases leave avance default-constructed, so Graba runs without a progress
        // callback.
        const LotePartidas::Resultado r = lote.Graba(con(), k.avance);
        EXPECT_FALSE(r.grabado) << k.caso;
        EXPECT_EQ(r.cancelado, k.cancelado) << k.caso;
        if (k.cancelado) {
            EXPECT_TRUE(r.mensaje.isEmpty()) << k.caso;
        } else if (k.mensaje.isEmpty()) {
            EXPECT_FALSE(r.mensaje.isEmpty()) << k.caso;
        } else {
            EXPECT_EQ(r.mensaje, k.mensaje) << k.caso;
        }
        // The counter must still read 41: a failed or cancelled batch takes no key.
        nadaEscrito(41, k.caso);
    }
    // The same connection writes the next batch at once.
    const LotePartidas::Resultado r = dosPartidas().Graba(con());
    EXPECT_TRUE(r.grabado) << r.mensaje.toStdString();
    // Key 42 again confirms that none of the failed attempts consumed a key.
    EXPECT_EQ(r.primeraLlave, 42);
}

TEST_F(LotePartidasDb, RefusesWhatMustNotReachTheBooks)
{
    struct Case {
        const char* caso;
        std::function<void(Connection&)> datos;
        std::function<void(LotePartidas&)> agrega;   // added after a good entry
        QString mensaje;
        // An invalid QVariant skips the counter check, for the cases where the counter is NULL or
        // its row is gone.
        QVariant contador;
    };
    const Case cases[] = {
        {"debits and credits differ", [](Connection&) {}, [](LotePartidas& l) {
             l.AgregaPartida("C", "7", QDate(2026, 3, 9), "x", "PR");
             // Debits of 1500.00 against credits of 1000.00 make the entry unbalanced; the good
             // entries before it are not written either.
             l.AgregaTransaccion("51200101", m("1500.00"), Money());
             l.AgregaTransaccion("11100201", Money(), m("1000.00"));
         }, LotePartidas::kDescuadre, 41},
        {"a line without account", [](Connection&) {}, [](LotePartidas& l) {
             l.AgregaPartida("C", "7", QDate(2026, 3, 9), "x", "PR");
             l.AgregaTransaccion("51200101", m("10.00"), Money());
             // An account of blanks counts as no account.
             l.AgregaTransaccion("   ", Money(), m("10.00"));
         }, LotePartidas::kLineaSinCuenta, 41},
        {"a date before the month in process", [](Connection&) {}, [](LotePartidas& l) {
             // The date alone refuses the entry, so it needs no lines.
             l.AgregaPartida("C", "7", QDate(2026, 2, 28), "x", "PR");
         }, LotePartidas::kPeriodoCerrado, 41},
        {"the counter is NULL", [](Connection& c) {
             // The suite's server may let the counter be NULL; ours does not.
             if (c.isSqlite()) {
                 c.ExecuteAction("alter table ParametroCont rename to ParametroContViejo");
                 // In SQLite a table made by create table as select keeps the data but drops the
                 // column constraints, so the rebuilt ParametroCont accepts a NULL counter.
                 c.ExecuteAction("create table ParametroCont as select * from ParametroContViejo");
             } else {
                 c.ExecuteAction("alter table ParametroCont alter column SeqPartidaActual drop not null");
             }
             c.ExecuteAction("update ParametroCont set SeqPartidaActual = NULL");
         },
         [](LotePartidas&) {}, Partidas::kSinParametros, QVariant()},
        {"there is no parameter row", [](Connection& c) { c.ExecuteAction("delete from ParametroCont"); },
         [](LotePartidas&) {}, Partidas::kSinParametros, QVariant()},
    };
    // The cases that spoil the parameter row come last.
    for (const Case& k : cases) {
        // Reset before every case; the cases that spoil the counter or its row run last, so the
        // earlier ones still find a good parameter row.
        con().ExecuteAction("update ParametroCont set SeqPartidaActual = 41");
        k.datos(con());
        LotePartidas lote = dosPartidas();
        k.agrega(lote);
        const LotePartidas::Resultado r = lote.Graba(con());
        EXPECT_FALSE(r.grabado) << k.caso;
        EXPECT_EQ(r.mensaje, k.mensaje) << k.caso;
        EXPECT_EQ(cuantas("select count(*) from Partida"), partidasAntes) << k.caso;
        EXPECT_EQ(cuantas("select count(*) from Transaccion"), lineasAntes) << k.caso;
        if (k.contador.isValid()) {
            EXPECT_EQ(contador().toLongLong(), k.contador.toLongLong()) << k.caso;
        }
        EXPECT_FALSE(con().inTransaction()) << k.caso;
    }
    LotePartidas sinEncabezado;
    // A line added before any entry header is refused and leaves the batch empty.
    EXPECT_FALSE(sinEncabezado.AgregaTransaccion("51200101", m("1.00"), Money()));
    EXPECT_TRUE(sinEncabezado.vacio());
}

// An account or a document type the batch names, deleted by another
// workstation before the batch is written: no entry of the batch is
// written, and the refusal names what is gone.
TEST_F(LotePartidasDb, AnAccountOrTypeDeletedElsewhereStopsTheWholeBatch)
{
    // A second connection to the same accounting data, so that the deletions come from outside the
    // connection that writes the batch.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(DataSource::fromText(accountingUrl()));
    struct Case {
        const char* caso;
        const char* borra;
        const char* repone;
        QString mensaje;
    };
    const Case cases[] = {
        {"an account of the second entry", "delete from Catalogo where CtaContable = '41100102'",
         "insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta, NivelCuenta) "
         "values ('41100102', '411001', 'IMPUESTO PERSONAL', 1, 40, 4)",
         QStringLiteral("La cuenta 41100102 ya no existe; fue eliminada en otra estación de trabajo. "
                        "No se grabó ninguna partida.")},
        {"the receipts' document type", "delete from Documento where CodigoDoc = 'R'",
         "insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('R', 'Recibo de Tesoreria', 'D')",
         QStringLiteral("El tipo de documento R ya no existe; fue eliminado en otra estación de trabajo. "
                        "No se grabó ninguna partida.")},
    };
    for (const Case& k : cases) {
        otra.ExecuteAction(QString::fromLatin1(k.borra));
        // Only the second entry uses the deleted account or the document type R; the first entry
        // names neither, yet it is not written either.
        const LotePartidas::Resultado r = dosPartidas().Graba(con());
        EXPECT_FALSE(r.grabado) << k.caso;
        EXPECT_EQ(r.mensaje, k.mensaje) << k.caso;
        nadaEscrito(41, k.caso);
        // The row is put back before the next case, so each case misses only its own row.
        otra.ExecuteAction(QString::fromLatin1(k.repone));
    }
    otra.Close();
    const LotePartidas::Resultado r = dosPartidas().Graba(con());
    EXPECT_TRUE(r.grabado) << r.mensaje.toStdString();
}

TEST_F(LotePartidasDb, TwoProgramsAtOnceNeverShareAKeyNorLoseAnEntry)
{
    // Each of the two stations writes 8 batches of 3 entries, 48 entries in all.
    const int lotes = 8, porLote = 3;
    QStringList errores[2];
    // enDosEstaciones runs the body once per station on its own connection, with n as the station
    // index 0 or 1, and its result fails the assertion below when a batch never finished.
    const bool terminaron = enDosEstaciones(QStringLiteral("Traslado"), [&](Connection& c, int n) {
        for (int i = 0; i < lotes; ++i) {
            LotePartidas lote;
            for (int j = 0; j < porLote; ++j) {
                // The amount differs for each station, batch and entry: station 1, batch 2, entry
                // 1 gives 100*2 + 20 + 1 = 221 units.
                const Money monto = Money::fromUnits(100 * (n + 1) + 10 * i + j);
                // The document number P<station>-<batch>-<entry> is unique, so the count of
                // distinct documents shows whether any entry went missing; the date stays inside
                // March.
                lote.AgregaPartida("C", QStringLiteral("P%1-%2-%3").arg(n).arg(i).arg(j), QDate(2026, 3, 1 + i),
                                   QStringLiteral("Programa %1").arg(n), "PR");
                lote.AgregaTransaccion("51200101", monto, Money());
                lote.AgregaTransaccion("11100201", Money(), monto);
            }
            const LotePartidas::Resultado r = lote.Graba(c);
            if (!r.grabado)
                errores[n] << r.mensaje;
            else if (r.ultimaLlave - r.primeraLlave != porLote - 1)
                errores[n] << QStringLiteral("llaves %1-%2").arg(r.primeraLlave).arg(r.ultimaLlave);
        }
    }, errores);
    ASSERT_TRUE(terminaron) << "a batch waited for ever";
    EXPECT_TRUE(errores[0].isEmpty()) << errores[0].join("|").toStdString();
    EXPECT_TRUE(errores[1].isEmpty()) << errores[1].join("|").toStdString();

    const int total = 2 * lotes * porLote;
    Recordset rs = con().Execute("select PartSequencial, NumDocumento from Partida where PartSequencial > 41");
    QSet<qint64> llaves;
    QSet<QString> documentos;
    for (; !rs.isEOF(); rs.MoveNext()) {
        llaves.insert(rs.integer("PartSequencial"));
        documentos.insert(rs.text("NumDocumento"));
    }
    EXPECT_EQ(llaves.size(), total);
    EXPECT_EQ(documentos.size(), total);
    // Every key from 42 to 89 is present, so no key was skipped or taken twice.
    for (qint64 k = 42; k <= 41 + total; ++k)
        EXPECT_TRUE(llaves.contains(k)) << k;
    EXPECT_EQ(contador().toLongLong(), 41 + total);
    // Each of the 48 entries has exactly its two lines and balances.
    EXPECT_EQ(cuantas("select count(*) from (select PartSequencial from Transaccion where PartSequencial > 41 "
                      "group by PartSequencial having sum(Debito) = sum(Credito) and count(*) = 2) x"),
              total);
}

TEST_F(LotePartidasDb, AccountNamesForDisplay)
{
    // An account whose name is NULL is answered with an empty string.
    con().ExecuteAction("update Catalogo set NombreCta = NULL where CtaContable = '11100202'");
    EXPECT_EQ(ModConta::NombreCuenta("11100201"), "BANCO UNO CUENTA DE CHEQUES");
    // Trailing blanks in the code are ignored.
    EXPECT_EQ(ModConta::NombreCuenta("11100201  "), "BANCO UNO CUENTA DE CHEQUES");
    EXPECT_EQ(ModConta::NombreCuenta("1"), "ACTIVO");
    // An unknown code is answered with the text "Error".
    EXPECT_EQ(ModConta::NombreCuenta("99999999"), "Error");
    // The quotes are taken as part of the code, which matches no account.
    EXPECT_EQ(ModConta::NombreCuenta("x' or '1'='1"), "Error");
    EXPECT_EQ(ModConta::NombreCuenta("11100202"), "");
    // A blank code asks nothing of the database: with none reachable the
    // answer is the same, while a real code fails.
    deConta().configure(DataSource::fromText("sqlite:" + dir.filePath("no/existe/velko.db")),
                        DataSource::fromText("sqlite:" + dir.filePath("no/existe/velkobit.db")));
    EXPECT_EQ(ModConta::NombreCuenta(""), "");
    EXPECT_EQ(ModConta::NombreCuenta("   "), "");
    // A real code must query the database and so throws DbError.
    EXPECT_THROW(ModConta::NombreCuenta("11100201"), DbError);
}
