#include "BenchLedger.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/Schema.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

// 5 x 4 x 3 x 2 x 4 = 480 leaves under 5 + 20 + 60 + 120 groups: 685 codes.
QStringList buildChart(Connection& c, QStringList* leaves)
{
    QStringList all;
    const char* ins = "INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta) "
                      "VALUES (?, ?, ?, ?, ?, ?)";
    for (int a = 1; a <= 5; ++a) {
        const QString l1 = QString::number(a);
        c.ExecuteAction(ins, {l1, "", "Cuenta " + l1, 1, 0, a * 10});
        all << l1;
        for (int b = 1; b <= 4; ++b) {
            const QString l2 = l1 + QString::number(b);
            c.ExecuteAction(ins, {l2, l1, "Cuenta " + l2, 2, 0, a * 10});
            all << l2;
            for (int d = 1; d <= 3; ++d) {
                const QString l3 = l2 + QString::number(d);
                c.ExecuteAction(ins, {l3, l2, "Cuenta " + l3, 3, 0, a * 10});
                all << l3;
                for (int e = 1; e <= 2; ++e) {
                    const QString l4 = l3 + QStringLiteral("%1").arg(e, 3, 10, QChar('0'));
                    c.ExecuteAction(ins, {l4, l3, "Cuenta " + l4, 4, 0, a * 10});
                    all << l4;
                    for (int f = 1; f <= 4; ++f) {
                        const QString l5 = l4 + QStringLiteral("%1").arg(f, 2, 10, QChar('0'));
                        c.ExecuteAction(ins, {l5, l4, "Cuenta " + l5, 5, 1, a * 10});
                        all << l5;
                        *leaves << l5;
                    }
                }
            }
        }
    }
    return all;
}

bool abreArchivo(const QString& nombre)
{
    DataSource ds;
    ds.file = QDir::tempPath() + QLatin1Char('/') + nombre;
    const bool nuevo = !QFile::exists(ds.file);
    deConta().configure(ds, ds);
    Schema::ensureAccounting(deConta().ConConta);
    return nuevo;
}

LadoLinea ladoDeLinea(int i, int n, Money monto, Money& neto)
{
    LadoLinea l;
    if (i == n - 1) {
        l.debito = neto < Money() ? -neto : Money();
        l.credito = neto > Money() ? neto : Money();
    } else if (i % 2 == 0) {
        l.debito = monto;
    } else {
        l.credito = monto;
    }
    neto += l.debito - l.credito;
    return l;
}

void abreLibro(const LibroConApertura& libro)
{
    if (!abreArchivo(QStringLiteral("velko-bench-%1-%2.db").arg(QLatin1String(libro.nombre)).arg(libro.lineas)))
        return;
    Connection& c = deConta().ConConta;
    c.BeginTrans();
    QStringList leaves;
    buildChart(c, &leaves);
    if (libro.prepara)
        libro.prepara(c);
    QSqlQuery partida(c.database());
    partida.prepare(QStringLiteral("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                                   "VALUES (?, ?, ?, ?)"));
    QSqlQuery linea(c.database());
    linea.prepare(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)"));
    QRandomGenerator rng(libro.semilla);
    int written = 0, key = 0;
    auto escribePartida = [&](const QString& tipo, const QDate& day, const QStringList& cuentas) {
        ++key;
        partida.addBindValue(key);
        partida.addBindValue(tipo);
        partida.addBindValue(QString::number(key));
        partida.addBindValue(day.toString(Qt::ISODate));
        partida.exec();
        Money neto;
        const int n = int(cuentas.size());
        for (int i = 0; i < n; ++i) {
            const LadoLinea l = ladoDeLinea(i, n, Money::fromRaw(int64_t(rng.bounded(1, 10'000'000)) * 100), neto);
            linea.addBindValue(key);
            linea.addBindValue(cuentas[i]);
            linea.addBindValue(l.debito.toDouble());
            linea.addBindValue(l.credito.toDouble());
            linea.exec();
        }
        written += n;
    };
    QStringList apertura;
    for (int i = 0; i < leaves.size(); i += 5)
        apertura << leaves[i];
    for (int anio = libro.primerAnio; anio <= libro.ultimoAnio; ++anio)
        escribePartida(QStringLiteral("PI"), QDate(anio, 1, 1), apertura);
    const QDate primerDia(libro.primerAnio, 1, 1);
    const int dias = int(primerDia.daysTo(QDate(libro.ultimoAnio, 12, 31))) + 1;
    while (written < libro.lineas) {
        QStringList cuentas;
        for (int i = 2 + rng.bounded(3); i > 0; --i)
            cuentas << leaves[rng.bounded(int(leaves.size()))];
        escribePartida(QStringLiteral("PD"), primerDia.addDays(rng.bounded(dias)), cuentas);
    }
    c.CommitTrans();
}

void abreLibroBalance(int lineas) { abreLibro({"balance", lineas, kLibroPrimerAnio, kLibroUltimoAnio, 4242}); }

double pisoAgrupado(const QString& condicion, const QVariantList& valores)
{
    QElapsedTimer t;
    t.start();
    Recordset rs = deConta().ConConta.Execute(
        QStringLiteral("select B.CtaContable, sum(B.Debito) as Debito, sum(B.Credito) as Credito "
                       "from Partida A inner join Transaccion B on B.PartSequencial = A.PartSequencial where ") +
            condicion + QStringLiteral(" group by B.CtaContable"),
        valores);
    Money total;
    for (; !rs.isEOF(); rs.MoveNext())
        total += rs.money(QStringLiteral("Debito")) - rs.money(QStringLiteral("Credito"));
    benchmark::DoNotOptimize(total);
    return segundos(t);
}
