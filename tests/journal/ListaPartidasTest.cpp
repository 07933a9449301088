// The entry list's searches by account and by range against their plain
// form (a correlated test of every entry), on random books and on the
// smallest ones: the same entries in the same order.
#include "DbFixture.h"

#include "journal/ListaPartidas.h"
#include "platform/db/RowStream.h"

#include <QRandomGenerator>

namespace {

// The plain form: every entry tested for a line on the account.
QStringList ingenuo(Connection& c, const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    QString sql = QStringLiteral("select PartSequencial from Partida where exists (select 1 from Transaccion T "
                                 "where T.PartSequencial = Partida.PartSequencial");
    QVariantList valores;
    if (!cuenta.isNull()) {
        sql += QStringLiteral(" and T.CtaContable = ?");
        valores << cuenta;
    }
    sql += QStringLiteral(")");
    if (desde.isValid()) {
        sql += QStringLiteral(" and FechaPartida between ? and ?");
        valores << desde << hasta;
    }
    sql += QStringLiteral(" order by FechaPartida, PartSequencial");
    QStringList r;
    RowStream filas = c.Stream(sql, valores);
    while (filas.next())
        r << filas.text(QStringLiteral("PartSequencial"));
    return r;
}

QStringList lista(Connection& c, const ListaPartidas::Consulta& consulta)
{
    ModeloListaPartidas modelo;
    RowStream filas = c.Stream(consulta.sql, consulta.valores);
    const int n = modelo.llena(filas);
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << QString::number(modelo.llave(i));
    return r;
}

} // namespace

class ListaPartidasDb : public DbTest {
protected:
    // Entries from `desde` over `dias` days, 0 to 4 lines each on the given
    // accounts, the same account more than once in an entry now and then.
    void libro(quint32 semilla, int entradas, const QDate& desde, int dias, const QStringList& cuentas)
    {
        QRandomGenerator rng(semilla);
        con().BeginTrans();
        for (int k = 1; k <= entradas; ++k) {
            con().ExecuteAction(QStringLiteral("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, "
                                               "FechaPartida) values (?, 'PD', ?, ?)"),
                                {k, QString::number(k), desde.addDays(rng.bounded(dias))});
            for (int l = int(rng.bounded(5)); l > 0; --l)
                con().ExecuteAction(
                    QStringLiteral("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                   "values (?, ?, 1, 0)"),
                    {k, cuentas.at(int(rng.bounded(int(cuentas.size()))))});
        }
        con().CommitTrans();
    }

    // Every account of the book, one that has no line, a prefix, a pattern
    // and a code typed with a blank after it; with no range, the whole
    // book, one month, a single day and a reversed range.
    void comparaConIngenuo(const QStringList& cuentas)
    {
        QStringList buscadas = cuentas;
        buscadas << QStringLiteral("99999999") << QStringLiteral("1110") << QStringLiteral("1110%")
                 << QStringLiteral("11100_01");
        const std::pair<QDate, QDate> rangos[] = {
            {{}, {}},
            {QDate(2000, 1, 1), QDate(2100, 12, 31)},
            {QDate(2026, 3, 1), QDate(2026, 3, 31)},
            {QDate(2026, 3, 15), QDate(2026, 3, 15)},
            {QDate(2026, 3, 31), QDate(2026, 3, 1)},
        };
        for (const auto& [desde, hasta] : rangos) {
            for (const QString& cuenta : buscadas) {
                SCOPED_TRACE((cuenta + QStringLiteral(" ") + desde.toString(Qt::ISODate) + QStringLiteral(" ") +
                              hasta.toString(Qt::ISODate))
                                 .toStdString());
                const QStringList esperadas = ingenuo(con(), cuenta, desde, hasta);
                EXPECT_EQ(lista(con(), ListaPartidas::PorCuenta(con(), cuenta, desde, hasta)), esperadas);
                EXPECT_EQ(lista(con(), ListaPartidas::PorCuenta(con(), cuenta + QStringLiteral(" "), desde, hasta)),
                          esperadas);
                if (desde.isValid()) {
                    EXPECT_EQ(lista(con(), ListaPartidas::PorFechas(con(), desde, hasta, cuenta)), esperadas);
                }
            }
            if (desde.isValid()) {
                EXPECT_EQ(lista(con(), ListaPartidas::PorFechas(con(), desde, hasta)),
                          ingenuo(con(), QString(), desde, hasta));
            }
        }
    }
};

TEST_F(ListaPartidasDb, SearchesByAccountAndRangeListWhatThePlainFormLists)
{
    const QStringList cuentas{"11100101", "11100102", "21100101", "51100101", "51100102"};
    struct {
        const char* libro;
        std::function<void()> escribe;
        QStringList cuentas;
    } casos[] = {
        {"an empty book", [] {}, cuentas},
        {"one account", [&] { libro(7, 60, QDate(2026, 1, 1), 365, {"11100101"}); }, {"11100101"}},
        {"one year", [&] { libro(11, 300, QDate(2026, 1, 1), 365, cuentas); }, cuentas},
        {"six years", [&] { libro(13, 600, QDate(2021, 1, 1), 6 * 365, cuentas); }, cuentas},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.libro);
        con().ExecuteAction("delete from Transaccion");
        con().ExecuteAction("delete from Partida");
        c.escribe();
        comparaConIngenuo(c.cuentas);
    }
}
