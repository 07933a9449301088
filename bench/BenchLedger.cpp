#include "BenchLedger.h"

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "shell/DeConta.h"
#include "shell/Schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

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

void abreLibroBalance(int lineas)
{
    const QString path = QDir::tempPath() + QStringLiteral("/velko-bench-balance-%1.db").arg(lineas);
    DataSource ds;
    ds.file = path;
    const bool fresh = !QFile::exists(path);
    Connection& c = deConta().ConConta;
    deConta().configure(ds, ds);
    Schema::ensureAccounting(c);
    if (!fresh)
        return;
    c.BeginTrans();
    QStringList leaves;
    buildChart(c, &leaves);
    QSqlQuery partida(c.database());
    partida.prepare(QStringLiteral("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                                   "VALUES (?, ?, ?, ?)"));
    QSqlQuery linea(c.database());
    linea.prepare(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)"));
    auto escribeLinea = [&](int key, const QString& code, Money debit, Money credit) {
        linea.addBindValue(key);
        linea.addBindValue(code);
        linea.addBindValue(debit.toDouble());
        linea.addBindValue(credit.toDouble());
        linea.exec();
    };
    QRandomGenerator rng(4242);
    int written = 0, key = 0;
    auto escribePartida = [&](const QString& tipo, const QDate& day, const QStringList& cuentas) {
        ++key;
        partida.addBindValue(key);
        partida.addBindValue(tipo);
        partida.addBindValue(QString::number(key));
        partida.addBindValue(day.toString(Qt::ISODate));
        partida.exec();
        Money balance;
        const int n = int(cuentas.size());
        for (int i = 0; i < n; ++i) {
            const Money amount = Money::fromRaw(int64_t(rng.bounded(1, 10'000'000)) * 100);
            const bool last = i == n - 1;
            const Money debit = last ? (balance < Money() ? -balance : Money()) : (i % 2 == 0 ? amount : Money());
            const Money credit = last ? (balance > Money() ? balance : Money()) : (i % 2 == 0 ? Money() : amount);
            balance += debit - credit;
            escribeLinea(key, cuentas[i], debit, credit);
        }
        written += n;
    };
    // Each year opens with its opening entry on 1 January, a line on every
    // fifth leaf.
    QStringList apertura;
    for (int i = 0; i < leaves.size(); i += 5)
        apertura << leaves[i];
    for (int anio = kLibroPrimerAnio; anio <= kLibroUltimoAnio; ++anio)
        escribePartida(QStringLiteral("PI"), QDate(anio, 1, 1), apertura);
    const int dias = int(QDate(kLibroPrimerAnio, 1, 1).daysTo(QDate(kLibroUltimoAnio, 12, 31))) + 1;
    while (written < lineas) {
        QStringList cuentas;
        for (int i = 2 + rng.bounded(3); i > 0; --i)
            cuentas << leaves[rng.bounded(int(leaves.size()))];
        escribePartida(QStringLiteral("PD"), QDate(kLibroPrimerAnio, 1, 1).addDays(rng.bounded(dias)), cuentas);
    }
    c.CommitTrans();
}
