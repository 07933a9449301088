// The automatic treasury transfer of a month on SQLite: 2,000 and 20,000
// pending receipts of three lines each, per receipt and per day, and the
// 20,000 over a book that already holds 1,000,000 entry lines of earlier
// months (with the receipts they came from). Each size's database is built
// once; every iteration runs on a fresh copy, made outside the timing.
#include "BenchLedger.h"
#include "platform/db/Connection.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/Schema.h"
#include "transfers/RecibosTesoreria.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

const QDate kInicio(2026, 3, 1);
const QDate kFin(2026, 3, 31);
const int kCodigos = 200;          // income codes, on 40 income accounts
const int kHistoria = talla(250'000);   // earlier receipts: 250,000 entries of 4 lines
const char* const kCaja = "11100101";

QVariant dinero(Money m) { return QVariant::fromValue(m); }

QString codigo(int i) { return QStringLiteral("I%1").arg(i, 3, 10, QChar('0')); }
QString cuentaDe(int i) { return QStringLiteral("410000%1").arg(i % 40 + 1, 2, 10, QChar('0')); }
QString bancoDe(int recibo) { return recibo % 3 == 0 ? QString() : QStringLiteral("B0%1").arg(recibo % 5 + 1); }

void carga(Connection& c, const QString& sql, const QVector<QVariantList>& filas)
{
    PreparedStatement s(c, sql);
    for (const QVariantList& f : filas)
        s.Execute(f);
}

// Receipts numbered from `desde`, three lines each on three different
// codes; every tenth with a surcharge and interest for the zeroing.
void recibos(Connection& c, int desde, int cuantos, const QDate& primerDia, int dias, int enviado,
             QRandomGenerator& rng)
{
    PreparedStatement encabezado(c, QStringLiteral("insert into Recibo (NumRecibo, FechaRecibo, DescRecibo, CtaBanco, "
                                                   "ReciboAnulado, SentToCont) values (?, ?, ?, ?, 0, ?)"));
    PreparedStatement linea(c, QStringLiteral("insert into ReciboDet (NumRecibo, CtaIngreso, ValorUnitReciboDet, "
                                              "Recargo, Interes) values (?, ?, ?, ?, ?)"));
    for (int i = 0; i < cuantos; ++i) {
        const int numero = desde + i;
        encabezado.Execute({numero, primerDia.addDays(i % dias), QStringLiteral("Pago de tributos, recibo %1").arg(numero),
                            bancoDe(numero), enviado});
        for (int k = 0; k < 3; ++k) {
            const Money valor = Money::fromRaw(int64_t(rng.bounded(1, 5'000'000)) * 100);
            const Money extra = i % 10 == 0 && k == 0 ? Money::fromUnits(3) : Money();
            linea.Execute({numero, codigo((i * 3 + k) % kCodigos), dinero(valor), dinero(extra), dinero(extra)});
        }
    }
}

void construye(Connection& c, int pendientes, bool historia)
{
    Schema::ensureAccounting(c);
    c.BeginTrans();
    QVector<QVariantList> catalogo = {
        {kCaja, "CAJA GENERAL", QVariant()},
        {"42100201", "RECARGOS", QVariant()},
        {"42100202", "INTERESES", QVariant()},
    };
    for (int b = 1; b <= 5; ++b)
        catalogo.push_back({QStringLiteral("1110020%1").arg(b), QStringLiteral("BANCO %1").arg(b),
                            QStringLiteral("B0%1").arg(b)});
    for (int a = 1; a <= 40; ++a)
        catalogo.push_back({cuentaDe(a - 1), QStringLiteral("INGRESO %1").arg(a), QVariant()});
    carga(c, QStringLiteral("insert into Catalogo (CtaContable, NombreCta, CtaBanco, Operable, NivelCuenta, TipoCta) "
                            "values (?, ?, ?, 1, 5, 10)"),
          catalogo);
    QVector<QVariantList> mapeo, tipos;
    for (int i = 0; i < kCodigos; ++i) {
        const int tipo = i % 2 ? 1 : 3;
        mapeo.push_back({codigo(i), cuentaDe(i), tipo});
        tipos.push_back({codigo(i), tipo});
    }
    mapeo.push_back({"R01", "42100201", 0});
    mapeo.push_back({"R02", "42100202", 0});
    carga(c, QStringLiteral("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values (?, ?, ?)"), mapeo);
    // The transfer writes its entries under the treasury's document type,
    // which the batch finds in Documento before it writes.
    c.ExecuteAction(QStringLiteral("insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) "
                                   "values ('R', 'Recibo de Tesoreria', 'D')"));
    carga(c, QStringLiteral("insert into CuentaIngreso_A (CtaIngreso, Tipo) values (?, ?)"), tipos);
    c.ExecuteAction(QStringLiteral("insert into SystemParam (CtaIngresoRecargoImp, CtaIngresoRecargoServ, "
                                   "CtaIngresoIntImp, CtaIngresoIntServ) values ('R01', 'R01', 'R02', 'R02')"));

    QRandomGenerator rng(2026);
    int llaves = 0;
    if (historia) {
        // January and February, already transferred: one entry of four
        // lines per receipt.
        const QDate enero(2026, 1, 1);
        recibos(c, 1, kHistoria, enero, 59, 1, rng);
        PreparedStatement partida(c, QStringLiteral("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, "
                                                    "FechaPartida, DescripcionPartida, PosteadaDesde) "
                                                    "values (?, 'R', ?, ?, 'Historia', 'TE')"));
        PreparedStatement linea(c, QStringLiteral("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                                  "values (?, ?, ?, ?)"));
        for (int i = 1; i <= kHistoria; ++i) {
            partida.Execute({i, QString::number(i), enero.addDays((i - 1) % 59)});
            Money total;
            for (int k = 0; k < 3; ++k) {
                const Money valor = Money::fromRaw(int64_t(rng.bounded(1, 5'000'000)) * 100);
                total += valor;
                linea.Execute({i, cuentaDe(i + k), dinero(Money()), dinero(valor)});
            }
            linea.Execute({i, kCaja, dinero(total), dinero(Money())});
        }
        llaves = kHistoria;
    }
    recibos(c, 1'000'000, pendientes, kInicio, 31, 0, rng);
    c.ExecuteAction(QStringLiteral("insert into ParametroCont (MesActivoInicio, MesActivoFin, SeqPartidaActual, "
                                   "NumPartidaActual, CtaContableCaja, InicioSistema) values (?, ?, ?, 0, ?, ?)"),
                    {kInicio, kFin, llaves, kCaja, QDate(2026, 1, 1)});
    c.CommitTrans();
}

// The database of a size, built the first time; a fresh copy of it to work on.
QString copiaDe(int pendientes, bool historia)
{
    // The name carries the book's layout: a book cached before the layout
    // gained document type "R" is not taken for one that has it.
    abreLibroCacheado(QStringLiteral("tesoreria-r-%1%2").arg(pendientes).arg(historia ? QStringLiteral("-historia") : QString()),
                      pendientes, [&](Connection& c) { construye(c, pendientes, historia); });
    const QString base = deConta().ConConta.dataSource().file;
    deConta().reset();
    const QString copia = QDir::tempPath() + QStringLiteral("/velko-bench-tesoreria-trabajo.db");
    QFile::remove(copia);
    QFile::copy(base, copia);
    return copia;
}

// What a transfer leaves in the book: the receipts flagged as sent, the
// entries it wrote (keys above the counter's value before it) and the
// debits and credits per account of their lines.
struct Huella {
    qint64 marcados = 0;
    qint64 partidas = 0;
    QMap<QString, QPair<Money, Money>> porCuenta;
};

Huella huella(Connection& c, qint64 desde)
{
    Huella h;
    h.marcados = c.scalar(QStringLiteral("select count(*) from Recibo where SentToCont = 1")).toLongLong();
    h.partidas = c.scalar(QStringLiteral("select count(*) from Partida where PartSequencial > ?"), {desde}).toLongLong();
    Recordset rs = c.Execute(QStringLiteral("select CtaContable, sum(Debito) as Debito, sum(Credito) as Credito "
                                            "from Transaccion where PartSequencial > ? group by CtaContable"),
                             {desde});
    for (; !rs.isEOF(); rs.MoveNext())
        h.porCuenta.insert(rs.text(QStringLiteral("CtaContable")),
                           {rs.money(QStringLiteral("Debito")).rounded(2), rs.money(QStringLiteral("Credito")).rounded(2)});
    return h;
}

// Opens `c` on a fresh copy; the entry key the copy had reached, from which
// a run's entries are told apart.
qint64 abreCopia(Connection& c, int pendientes, bool historia)
{
    DataSource ds;
    ds.file = copiaDe(pendientes, historia);
    c.setDataSource(ds);
    c.Open();
    return c.scalar(QStringLiteral("select SeqPartidaActual from ParametroCont")).toLongLong();
}

// Runs `corrida` once per iteration on a fresh copy; what the last run left.
// `corrida` answers why it wrote nothing, or the empty text: the first such
// answer is the benchmark's error, and ends it.
template <class F>
Huella porIteracion(benchmark::State& state, F corrida)
{
    const int pendientes = int(state.range(0));
    const bool historia = state.range(2) != 0;
    Huella h;
    for (auto _ : state) {
        state.PauseTiming();
        Connection c(QStringLiteral("BenchTesoreria"));
        const qint64 desde = abreCopia(c, pendientes, historia);
        state.ResumeTiming();
        if (const QString error = corrida(c); !error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        h = huella(c, desde);
        c.Close();
        state.ResumeTiming();
    }
    state.counters["recibos"] = pendientes;
    return h;
}

// The floor on the same data: one read of the pending lines, plain inserts
// of the same headers and lines (each receipt's total debited to its bank's
// account, or to the cash account without a bank) and one flag per receipt,
// with reused statements, in one transaction.
void referencia(Connection& c)
{
    c.BeginTrans();
    Recordset rs = c.Execute(
        QStringLiteral("select R.NumRecibo, R.FechaRecibo, R.DescRecibo, I.CtaContable, D.ValorUnitReciboDet, "
                       "coalesce(K.CtaContable, ?) as Debe "
                       "from Recibo R inner join ReciboDet D on D.NumRecibo = R.NumRecibo "
                       "inner join CuentaIngreso I on I.CtaIngreso = D.CtaIngreso "
                       "left join Catalogo K on K.CtaBanco = R.CtaBanco "
                       "where R.ReciboAnulado = 0 and R.SentToCont = 0 and R.FechaRecibo between ? and ? "
                       "order by R.FechaRecibo, R.NumRecibo"),
        {QString::fromLatin1(kCaja), kInicio, kFin});
    qint64 llave = c.scalar(QStringLiteral("select SeqPartidaActual from ParametroCont")).toLongLong();
    PreparedStatement partida(c, QStringLiteral("insert into Partida (TipoDocumento, NumDocumento, FechaPartida, "
                                                "DescripcionPartida, PosteadaDesde, PartSequencial) "
                                                "values ('R', ?, ?, ?, 'TE', ?)"));
    PreparedStatement linea(c, QStringLiteral("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                              "values (?, ?, ?, ?)"));
    PreparedStatement marca(c, QStringLiteral("update Recibo set SentToCont = 1 where NumRecibo = ? "
                                              "and ReciboAnulado = 0 and SentToCont = 0"));
    qint64 recibo = -1;
    Money total;
    QString debe;   // the receipt's bank account, or the cash account
    auto cierra = [&] {
        if (recibo < 0)
            return;
        linea.Execute({llave, debe, dinero(total), dinero(Money())});
        marca.Execute({recibo});
    };
    for (; !rs.isEOF(); rs.MoveNext()) {
        const qint64 numero = rs.integer(QStringLiteral("NumRecibo"));
        if (numero != recibo) {
            cierra();
            recibo = numero;
            total = Money();
            debe = rs.text(QStringLiteral("Debe"));
            ++llave;
            partida.Execute({QString::number(numero), rs.date(QStringLiteral("FechaRecibo")),
                             rs.text(QStringLiteral("DescRecibo")).left(50), llave});
        }
        const Money valor = rs.money(QStringLiteral("ValorUnitReciboDet"));
        total += valor;
        linea.Execute({llave, rs.text(QStringLiteral("CtaContable")), dinero(Money()), dinero(valor)});
    }
    cierra();
    c.ExecuteAction(QStringLiteral("update ParametroCont set SeqPartidaActual = ?"), {llave});
    c.CommitTrans();
}

// The reference run once on a fresh copy of the same size, untimed.
Huella huellaDeReferencia(int pendientes, bool historia)
{
    Connection c(QStringLiteral("BenchTesoreriaReferencia"));
    const qint64 desde = abreCopia(c, pendientes, historia);
    referencia(c);
    const Huella h = huella(c, desde);
    c.Close();
    return h;
}

void BM_TransferenciaTesoreria(benchmark::State& state)
{
    const bool porDia = state.range(1) != 0;
    const auto variante = porDia ? RecibosTesoreria::Variante::PorDia : RecibosTesoreria::Variante::PorRecibo;
    const Huella programa = porIteracion(state, [variante](Connection& c) {
        const RecibosTesoreria::Corrida r = RecibosTesoreria::Traslada(c, variante);
        return r.grabada ? QString() : QStringLiteral("no se grabó: ") + r.mensajes.join(QStringLiteral(" | "));
    });
    if (state.error_occurred())
        return;
    // The same receipts flagged as the reference; per receipt the same
    // entries and the same debits and credits per account; per day (the
    // receipts of a day share an entry, debited by the day's banks) the same
    // credits per account and the same total of debits.
    const Huella ref = huellaDeReferencia(int(state.range(0)), state.range(2) != 0);
    auto creditosYTotal = [](const Huella& h) {
        QMap<QString, Money> creditos;
        Money debitos;
        for (auto it = h.porCuenta.cbegin(); it != h.porCuenta.cend(); ++it) {
            debitos += it.value().first;
            if (!it.value().second.isZero())
                creditos.insert(it.key(), it.value().second);
        }
        return std::pair{creditos, debitos};
    };
    const bool iguales = porDia ? creditosYTotal(programa) == creditosYTotal(ref)
                                : programa.porCuenta == ref.porCuenta && programa.partidas == ref.partidas;
    if (programa.marcados != ref.marcados || !iguales)
        state.SkipWithError("el traslado y la referencia no dejan lo mismo en el libro");
}

void BM_TransferenciaTesoreriaReferencia(benchmark::State& state)
{
    porIteracion(state, [](Connection& c) {
        referencia(c);
        return QString();
    });
}

} // namespace

// Arguments: pending receipts, per day (1) or per receipt (0), over the book of earlier months (1).
BENCHMARK(BM_TransferenciaTesoreria)
    ->Args({talla(2'000), 0, 0})
    ->Args({talla(20'000), 0, 0})
    ->Args({talla(20'000), 1, 0})
    ->Args({talla(20'000), 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(iteraciones(3));
BENCHMARK(BM_TransferenciaTesoreriaReferencia)
    ->Args({talla(2'000), 0, 0})
    ->Args({talla(20'000), 0, 0})
    ->Args({talla(20'000), 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(iteraciones(3));
