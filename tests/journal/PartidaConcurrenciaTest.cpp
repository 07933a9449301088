// Two programs saving entries into one database at the same moment, each on
// its own connection, through the save the window uses.
#include "DbFixture.h"

#include "journal/Partidas.h"
#include "platform/db/Recordset.h"

#include <QSet>

class PartidaConcurrenciaDb : public DbTest {};

TEST_F(PartidaConcurrenciaDb, TwoProgramsNeverTakeTheSameKeyNorLoseAnEntry)
{
    seedDemo(QDate(2026, 3, 15));
    const qint64 inicio = con().scalar("select SeqPartidaActual from ParametroCont").toLongLong();
    const int porPrograma = 15;
    QStringList errores[2];
    // The lambda runs once per program, on that program's own connection, with n as 0 or 1. Each
    // program appends only to its own errores[n], so the two never write the same list. A false
    // result is read as a save that never finished.
    const bool terminaron = enDosEstaciones(QStringLiteral("Programa"), [&](Connection& c, int n) {
        for (int i = 0; i < porPrograma; ++i) {
            // Document numbers P<n>-<i> differ for every save, so there should be 30 distinct
            // ones. Dates run from 1 to 15 March as i goes from 0 to 14.
            Partidas::Encabezado e{QStringLiteral("PD"), QStringLiteral("Partida de Diario"),
                                   QStringLiteral("P%1-%2").arg(n).arg(i), QDate(2026, 3, 1 + i),
                                   QStringLiteral("Programa %1").arg(n)};
            // For example, program 1's fourth save (i = 3) gets 100*2+3 = 203 units. The same
            // amount on the debit and the credit line keeps each entry balanced.
            const Money monto = Money::fromUnits(100 * (n + 1) + i);
            const Partidas::Resultado r = Partidas::GrabaNueva(
                c, e, {{QStringLiteral("51200101"), monto, Money()}, {QStringLiteral("11100101"), Money(), monto}});
            if (!r.hecho)
                errores[n] << r.rechazo;
        }
    }, errores);
    ASSERT_TRUE(terminaron) << "a save waited for ever";
    EXPECT_TRUE(errores[0].isEmpty()) << errores[0].join("|").toStdString();
    EXPECT_TRUE(errores[1].isEmpty()) << errores[1].join("|").toStdString();

    // Every entry is there, each under its own key, keys without a gap, each
    // with its two lines; the counter stands on the last key.
    const int total = 2 * porPrograma;
    // Only keys above the counter's starting value belong to this test's saves.
    Recordset rs = con().Execute("select PartSequencial, NumDocumento from Partida where PartSequencial > ? "
                                 "order by PartSequencial",
                                 {inicio});
    QSet<qint64> llaves;
    QSet<QString> documentos;
    for (; !rs.isEOF(); rs.MoveNext()) {
        llaves.insert(rs.integer("PartSequencial"));
        documentos.insert(rs.text("NumDocumento"));
    }
    // A key taken twice would collapse in the set and leave fewer than 30. The loop below then
    // checks that the keys run without a gap.
    EXPECT_EQ(llaves.size(), total);
    EXPECT_EQ(documentos.size(), total);
    for (qint64 k = inicio + 1; k <= inicio + total; ++k)
        EXPECT_TRUE(llaves.contains(k)) << k;
    EXPECT_EQ(con().scalar("select SeqPartidaActual from ParametroCont").toLongLong(), inicio + total);
    EXPECT_EQ(con().scalar("select count(*) from Transaccion where PartSequencial > ?", {inicio}).toInt(), 2 * total);
    // Counts the entries that have exactly two lines with equal debit and credit sums.
    EXPECT_EQ(con().scalar("select count(*) from (select PartSequencial from Transaccion where PartSequencial > ? "
                           "group by PartSequencial having sum(Debito) = sum(Credito) and count(*) = 2) x",
                           {inicio}).toInt(),
              total);
}
