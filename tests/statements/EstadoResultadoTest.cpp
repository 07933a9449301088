// The income statement and the financial ratios against the statements
// they replace: on a random ledger, the window, the printed statement and
// the ratios give what one bound statement per account (or per prefix)
// gives, worded as the old computation was.
#include "EstadosFixture.h"

#include "shell/ModConta.h"
#include "statements/ControlesEstado.h"
#include "statements/EstadoResultado.h"
#include "statements/frmEstResAcum.h"
#include "statements/rptEstResAcum.h"

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

// Amounts are compared as Money's decimal text, so the window's display formatting plays no part.
QString m(const Money& v) { return v.toDecimalString(); }

// ---------------------------------------------------------------- reference

const QString kSuma = QStringLiteral(
    "select sum(Transaccion.Debito) as Debito, sum(Transaccion.Credito) as Credito, "
    "sum(Transaccion.Debito - Transaccion.Credito) as Saldo from Partida inner join Transaccion "
    "on Partida.PartSequencial = Transaccion.PartSequencial "
    "where substr(Transaccion.CtaContable, 1, ?) = ? and Partida.FechaPartida between ? and ? "
    "and TipoDocumento <> 'PI'");

// One Catalogo row as cuentasHasta reads it: code, name, level and type.
struct Cuenta {
    QString codigo;
    QString nombre;
    int nivel;
    int tipo;
};

// Every income (40) or expense (50) account whose level is up to nivel, in code order; the level-0
// accounts that the random ledger makes pass at every level.
QVector<Cuenta> cuentasHasta(Connection& c, int nivel)
{
    QVector<Cuenta> out;
    Recordset rs = c.Execute("select CtaContable, NombreCta, NivelCuenta, TipoCta from Catalogo where NivelCuenta <= ? "
                             "and (TipoCta = 40 or TipoCta = 50) order by CtaContable", {nivel});
    for (; !rs.isEOF(); rs.MoveNext())
        out << Cuenta{rs.text("CtaContable"), rs.text("NombreCta"), int(rs.integer("NivelCuenta")), int(rs.integer("TipoCta"))};
    return out;
}

// The three sums of kSuma for one code and one range.
struct Sumas {
    Money debito, credito, saldo;
};

// Sums by prefix: the trimmed code is compared with the same number of leading characters of each
// line's account, so "41" also takes in "412" and "4120". Entries of type "PI" are left out
// whatever their date, and both dates are inclusive.
Sumas suma(Connection& c, const QString& codigo, const QDate& desde, const QDate& hasta)
{
    const QString code = codigo.trimmed();
    Recordset rs = c.Execute(kSuma, {int(code.size()), code, desde, hasta});
    return {rs.money("Debito"), rs.money("Credito"), rs.money("Saldo")};
}

// The window's list and result, one statement per account.
struct Pantalla {
    QStringList filas;   // "code debits credits balance"
    // Income minus expenses of the level-1 rows, in the window's sign.
    Money resultado;
};

// The year sums run from 1 January of the month's year to the month's end. A row is kept when any
// of the year's or the month's debit and credit sums is nonzero. The result negates the sum of
// debit minus credit over the level-1 rows: with 10,000 of income credits and 7,500 of expense
// debits it is -(-10,000 + 7,500) = 2,500.
Pantalla pantallaIngenua(Connection& c, const QDate& mesInicio, const QDate& mesFin, int nivel)
{
    Pantalla p;
    Money ingresos, gastos;
    for (const Cuenta& k : cuentasHasta(c, nivel)) {
        const Sumas s = suma(c, k.codigo, QDate(mesInicio.year(), 1, 1), mesFin);
        const Sumas mes = suma(c, k.codigo, mesInicio, mesFin);
        if (s.debito.isZero() && s.credito.isZero() && mes.debito.isZero() && mes.credito.isZero())
            continue;
        // The columns hold the year sums, though the window names those fields DebitoMensual and
        // CreditoMensual.
        p.filas << QStringLiteral("%1 %2 %3 %4").arg(k.codigo, m(s.debito), m(s.credito), m(s.saldo));
        // The level-1 accounts of a type add up ("4" and "6" are income).
        if (k.nivel == 1 && k.tipo == 40)
            ingresos += s.debito - s.credito;
        if (k.nivel == 1 && k.tipo == 50)
            gastos += s.debito - s.credito;
    }
    p.resultado = -(ingresos + gastos);
    return p;
}

// The printed statement of a month, two statements per account.
struct Impreso {
    QStringList filas;   // "name year month"
    // The results of the year and of the month, as income minus expenses.
    Money acumulado, mensual;
};

// fin is the month's last day: 2026-02-01 plus one month is 2026-03-01, and one day less gives
// 2026-02-28. The year sums start on 1 January of fin's year.
Impreso impresoIngenuo(Connection& c, const QDate& mes, int nivel)
{
    Impreso p;
    const QDate fin = mes.addMonths(1).addDays(-1);
    Money ingA, ingM, gasA, gasM;
    for (const Cuenta& k : cuentasHasta(c, nivel)) {
        const Sumas anio = suma(c, k.codigo, QDate(fin.year(), 1, 1), fin);
        const Sumas delMes = suma(c, k.codigo, mes, fin);
        if (anio.debito.isZero() && anio.credito.isZero() && delMes.debito.isZero() && delMes.credito.isZero())
            continue;
        Money acum = anio.saldo;
        Money mens = delMes.saldo;
        // Income balances are negated so that credits print as positive numbers; expenses keep
        // debit minus credit.
        if (k.tipo == 40) {
            acum = -acum;
            mens = -mens;
        }
        if (k.nivel == 1 && k.tipo == 40) {
            ingA += acum;
            ingM += mens;
        }
        if (k.nivel == 1 && k.tipo == 50) {
            gasA += acum;
            gasM += mens;
        }
        // Every account that moved, one whose balances are 0 too.
        p.filas << QStringLiteral("%1 %2 %3").arg(k.nombre, m(acum), m(mens));
    }
    // Income minus expenses of the level-1 rows, in the printed sign.
    p.acumulado = ingA - gasA;
    p.mensual = ingM - gasM;
    return p;
}

// The ratios, one statement per prefix and the arithmetic done apart.
Money saldoIngenuo(Connection& c, const QString& p, const QDate& desde, const QDate& hasta)
{
    // Unlike kSuma, the code is not trimmed and entries of type "PI" count, so a range that starts
    // on 1 January takes in the opening entry.
    Recordset rs = c.Execute("select sum(Debito - Credito) as Saldo from Partida A, Transaccion B "
                             "where substr(CtaContable, 1, ?) = ? and FechaPartida between ? and ? "
                             "and B.PartSequencial = A.PartSequencial",
                             {int(p.size()), p, desde, hasta});
    return rs.money("Saldo");
}

Money abs_(Money v) { return v < Money() ? -v : v; }

// Divides a non-negative a by paso and rounds half to even: with paso 100, 250 gives 2, 350 gives
// 4 and 251 gives 3.
int64_t parAlCentavo(int64_t a, int64_t paso)
{
    int64_t q = a / paso;
    const int64_t r = a % paso;
    if (r * 2 > paso || (r * 2 == paso && q % 2 == 1))
        ++q;
    return q;
}

// Rounds the absolute raw value to a multiple of 100 and puts the sign back, so -12,350 raw gives
// -12,400 and 12,250 gives 12,200.
Money r2(Money v)
{
    const int64_t a = v.raw() < 0 ? -v.raw() : v.raw();
    const int64_t r = parAlCentavo(a, 100) * 100;
    return Money::fromRaw(v.raw() < 0 ? -r : r);
}

// The quotient a / b at 10,000 raw units per unit of ratio, rounded half to even on the remainder;
// __int128 keeps a.raw() * 10000 from overflowing. A zero divisor gives zero. Raw 300 over raw
// 200: 3,000,000 / 200 = 15,000.
Money r4Cociente(Money a, Money b)
{
    if (b.isZero())
        return Money();
    // Both terms are absolute values here.
    const __int128 n = __int128(a.raw()) * 10000;
    const __int128 d = b.raw();
    __int128 q = n / d;
    const __int128 r = n % d;
    if (r * 2 > d || (r * 2 == d && q % 2 == 1))
        ++q;
    return Money::fromRaw(int64_t(q));
}

// Five ratios in a fixed order, each as two terms and their quotient. The terms round some
// balances with r2 and take absolute values as listed. The third term adds the rounded "111" to
// the signed "112" before rounding again.
QStringList razonesIngenuas(Connection& c, const QDate& desde, const QDate& hasta)
{
    auto S = [&](const char* p) { return saldoIngenuo(c, QString::fromLatin1(p), desde, hasta); };
    const QVector<std::pair<Money, Money>> terminos = {
        {r2(abs_(S("4"))), r2(abs_(S("5")))},
        {abs_(S("11")), abs_(S("21"))},
        {r2(abs_(r2(abs_(S("111"))) + S("112"))), abs_(S("21"))},
        {r2(abs_(S("2"))), r2(abs_(S("3")))},
        {r2(abs_(S("12"))), r2(abs_(S("3")))},
    };
    QStringList out;
    for (const auto& [v1, v2] : terminos) {
        const Money v3 = r4Cociente(v1, v2);
        // The sentence carries the quotient as the report prints it.
        out << QStringLiteral("%1 / %2 = %3 Lps. %4").arg(m(v1), m(v2), m(v3), v3.format(QStringLiteral("#,##0.00")));
    }
    return out;
}

} // namespace

// ------------------------------------------------------------ the ledger

class EstadoResultadoDb : public EstadosFixture {
protected:
    // A chart of five levels whose codes have 1, 2, 3, 6 and 8 characters,
    // a group of 4-character codes under a 3-character one ("4120" beside
    // "412"), "110" beside "11", accounts of level 0 and two level-1 income
    // accounts ("4" and "6"); three years of entries with an opening entry on
    // each 1 January and one in March, lines on 1 January and 31 December,
    // after the month in process, negative amounts and codes the chart lacks.
    void libroAleatorio(quint32 semilla)
    {
        // A fixed seed gives the same ledger on every run, so a failure names a seed that
        // reproduces it.
        QRandomGenerator rng(semilla);
        QStringList hojas;
        // One account in eight, drawn from rng, gets level 0 instead of n.
        auto nivel = [&](int n) { return rng.bounded(8) == 0 ? 0 : n; };
        // The root codes with their types; "6" is a second income root.
        const std::pair<const char*, int> raices[] = {{"1", 10}, {"2", 20}, {"3", 30}, {"4", 40}, {"5", 50}, {"6", 40}};
        for (const auto& [raiz, tipo] : raices) {
            const QString r = QString::fromLatin1(raiz);
            cuenta(r, "", "Grupo " + r, 1, tipo);
            for (int a = 1; a <= 2; ++a) {
                // Codes grow by one character up to level 3, then by "00" plus a digit, then by
                // "0" plus a digit: "1", "11", "111", "111001", "11100101".
                const QString n2 = r + QString::number(a);
                cuenta(n2, r, "Cuenta " + n2, nivel(2), tipo);
                for (int b = 1; b <= 2; ++b) {
                    const QString n3 = n2 + QString::number(b);
                    cuenta(n3, n2, "Cuenta " + n3, nivel(3), tipo);
                    for (int d = 1; d <= 2; ++d) {
                        const QString n4 = n3 + QStringLiteral("00") + QString::number(d);
                        cuenta(n4, n3, "Cuenta " + n4, nivel(4), tipo);
                        for (int e = 1; e <= 2; ++e) {
                            const QString n5 = n4 + QStringLiteral("0") + QString::number(e);
                            cuenta(n5, n4, "Cuenta " + n5, nivel(5), tipo);
                            // In this loop only the level-5 codes receive lines.
                            hojas << n5;
                        }
                    }
                }
                // "4120" sits under "41", yet a prefix sum for "412" takes it in, since its first
                // three characters are "412".
                if (tipo == 40 || tipo == 50) {
                    // A 4-character group beside the 3-character codes.
                    const QString g = n2 + QStringLiteral("20");
                    cuenta(g, n2, "Grupo " + g, nivel(3), tipo);
                    cuenta(g + QStringLiteral("91"), g, "Cuenta " + g + "91", nivel(4), tipo);
                    // The group code itself gets lines too.
                    hojas << g + QStringLiteral("91") << g;
                }
            }
        }
        // "110" has parent "1", but the prefix "11" takes it in.
        cuenta("110", "1", "Caja general", 3, 10);
        // Listing "110" twice doubles its chance of being drawn; "2" is a root that gets lines
        // directly.
        hojas << "110" << "110" << "4999" << "59" << "2";   // "4999" and "59" the chart lacks

        // One transaction for the whole ledger.
        con().BeginTrans();
        int clave = 0;
        auto linea = [&](int k, const QString& code, Money d, Money c) {
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {k, code, QVariant::fromValue(d), QVariant::fromValue(c)});
        };
        // Integers drawn from [-2,000, 2,000,000) times 100 raw units, so about one amount in a
        // thousand is negative.
        auto monto = [&] { return Money::fromRaw(int64_t(rng.bounded(-2'000, 2'000'000)) * 100); };
        // Each entry takes the next key and a random Posteada of 0 or 1. Each of its lines carries
        // either a debit or a credit, with the other side zero.
        auto partida = [&](const QDate& dia, const char* tipo, int lineas) {
            ++clave;
            con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, Posteada) "
                                "VALUES (?, ?, ?, ?, ?)",
                                {clave, QString::fromLatin1(tipo), QString::number(clave), dia, int(rng.bounded(2))});
            for (int i = 0; i < lineas; ++i) {
                // Each line's account is drawn uniformly from hojas.
                const QString code = hojas[rng.bounded(int(hojas.size()))];
                if (rng.bounded(2))
                    linea(clave, code, monto(), Money());
                else
                    linea(clave, code, Money(), monto());
            }
        };
        // For each year: an opening entry and another entry on 1 January, one entry on 31
        // December, and 90 entries on days drawn from the 365 days starting on 1 January, one in
        // ten of them of type "R".
        for (int anio = 2024; anio <= 2026; ++anio) {
            partida(QDate(anio, 1, 1), "PI", 8);
            partida(QDate(anio, 1, 1), "PD", 3);
            partida(QDate(anio, 12, 31), "PD", 3);
            for (int e = 0; e < 90; ++e)
                partida(QDate(anio, 1, 1).addDays(rng.bounded(365)), rng.bounded(10) == 0 ? "R" : "PD", 2 + rng.bounded(3));
        }
        // kSuma leaves this entry out by its type, while saldoIngenuo counts it.
        partida(QDate(2026, 3, 15), "PI", 4);   // an opening entry not on 1 January
        con().CommitTrans();
    }
};

TEST_F(EstadoResultadoDb, TheWindowAgreesWithOneStatementPerAccountAtEveryLevel)
{
    // The tables are emptied for each seed, so each ledger starts from nothing.
    for (const quint32 semilla : {1401u, 1402u}) {
        con().ExecuteAction("DELETE FROM Transaccion");
        con().ExecuteAction("DELETE FROM Partida");
        con().ExecuteAction("DELETE FROM Catalogo");
        libroAleatorio(semilla);
        // September 2026: the lines of 31 December 2026 fall after the month and stay out.
        mesEnProceso(QDate(2026, 9, 1));
        frmEstResAcum w;
        ASSERT_TRUE(w.abierta()) << semilla;
        // Every level from 1 to 5 in turn, set through the level box and Renovar Lista.
        for (int nivel = 1; nivel <= 5; ++nivel) {
            w.txtNivel->setText(QString::number(nivel));
            w.cmdOk->click();
            ASSERT_TRUE(mensajes().isEmpty()) << semilla << " " << mensajes().join("|").toStdString();
            QStringList filas;
            // The window's recordset, read from its first row.
            Recordset rs = w.lista();
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                filas << QStringLiteral("%1 %2 %3 %4").arg(rs.text("CtaContable"), m(rs.money("DebitoMensual")),
                                                           m(rs.money("CreditoMensual")), m(rs.money("Saldo")));
            const Pantalla ref = pantallaIngenua(con(), QDate(2026, 9, 1), QDate(2026, 9, 30), nivel);
            // A non-empty reference keeps the comparison from passing on two empty lists.
            ASSERT_FALSE(ref.filas.isEmpty());
            EXPECT_EQ(filas, ref.filas) << "semilla " << semilla << " nivel " << nivel;
            EXPECT_EQ(w.resultado(), ref.resultado) << "semilla " << semilla << " nivel " << nivel;
        }
    }
}

TEST_F(EstadoResultadoDb, ThePrintedStatementAgreesForEveryMonthOfTheYear)
{
    const quint32 semilla = 1403;
    // No month in process is set here; SetupData takes the month as an argument.
    libroAleatorio(semilla);
    // Every month, December included, where the lines of 31 December fall inside the month.
    for (int mes = 1; mes <= 12; ++mes) {
        for (int nivel : {1, 3, 5}) {
            const QDate inicio(2026, mes, 1);
            rptEstResAcum r;
            r.SetupData(inicio, qint16(nivel));
            QStringList filas;
            Recordset rs = r.lista();
            for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
                filas << QStringLiteral("%1 %2 %3").arg(rs.text("NombreCta"), m(rs.money("AcumReport")),
                                                        m(rs.money("MensualReport")));
            const Impreso ref = impresoIngenuo(con(), inicio, nivel);
            EXPECT_EQ(filas, ref.filas) << "semilla " << semilla << " mes " << mes << " nivel " << nivel;
            EXPECT_EQ(r.estado().resultadoAnio(), ref.acumulado) << "semilla " << semilla << " mes " << mes;
            EXPECT_EQ(r.estado().resultadoMes(), ref.mensual) << "semilla " << semilla << " mes " << mes;
        }
    }
}

TEST_F(EstadoResultadoDb, TheRatiosAgreeWithOneStatementPerPrefix)
{
    const quint32 semilla = 1404;
    libroAleatorio(semilla);
    // The default locale is kept so the end of the test can restore it.
    const QLocale antes;
    QLocale::setDefault(QLocale::c());   // the sentences carry a decimal point
    // The middle range crosses no 1 January; the last one spans three years.
    const std::pair<QDate, QDate> rangos[] = {
        {QDate(2026, 1, 1), QDate(2026, 9, 30)},   // from 1 January: the opening entry counts
        {QDate(2025, 6, 15), QDate(2025, 12, 31)},
        {QDate(2024, 1, 1), QDate(2026, 12, 31)},
    };
    for (const auto& [desde, hasta] : rangos) {
        Recordset tabla;
        // Fills tabla with one row per ratio.
        ModConta::RazonesFinancieras(desde, hasta, tabla);
        QStringList razones;
        for (tabla.MoveFirst(); !tabla.isEOF(); tabla.MoveNext()) {
            const QString desc = tabla.text("Descripcion");
            // The printed quotient is the text after "Lps. " up to the next space.
            const qsizetype lps = desc.indexOf("Lps. ");
            const QString numero = desc.mid(lps + 5).section(' ', 0, 0);
            razones << QStringLiteral("%1 / %2 = %3 Lps. %4")
                           .arg(m(tabla.money("Valor1")), m(tabla.money("Valor2")), m(tabla.money("Valor3")), numero);
        }
        EXPECT_EQ(razones, razonesIngenuas(con(), desde, hasta)) << "semilla " << semilla << " "
                                                                 << desde.toString(Qt::ISODate).toStdString();
        // The one-prefix routine gives the same balances.
        for (const char* p : {"4", "5", "11", "21", "111", "112", "2", "3", "12"})
            EXPECT_EQ(ModConta::SaldoPorPrefijo(desde, hasta, QString::fromLatin1(p)),
                      saldoIngenuo(con(), QString::fromLatin1(p), desde, hasta)) << p;
    }
    // Restores the locale so later tests format numbers as before.
    QLocale::setDefault(antes);
}
