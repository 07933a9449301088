// The unposted movements: the query, the window and the printed list.
#include "CierreFixture.h"

#include "closing/MovPendientes.h"
#include "closing/frmTransPend.h"
#include "closing/rptMovPend.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// Seven entries around March: five dated inside it (1, 7, 3, 2 and 4), 5 the day before and 6 the
// day after. Entry 4 is the one March entry the query leaves out; of the seven it alone gets the
// trailing argument 1.
class TransPendDb : public CierreFixture {
protected:
    void SetUp() override
    {
        CierreFixture::SetUp();
        parametros(QDate(2026, 3, 1), QDate(2026, 12, 31));
        catalogo();
        // Two debits against one credit: 1000.00 + 234.56 = 1234.56 on each side, which the grid
        // and the printed list show as "1,234.56".
        partida(1, QDate(2026, 3, 1), {{"1101", "1000.00", "0"}, {"1102", "234.56", "0"}, {"4101", "0", "1234.56"}});
        // The 17 is what the grid later shows under "# Part." for this entry; every other entry
        // leaves that column blank.
        partida(2, QDate(2026, 3, 31), {{"1101", "10.00", "0"}, {"4101", "0", "10.00"}}, "PD", 17);
        // An entry without lines still lists, with its debit and credit cells empty rather than
        // "0.00".
        partida(3, QDate(2026, 3, 15), {});
        partida(4, QDate(2026, 3, 20), {{"1101", "99.00", "0"}, {"4101", "0", "99.00"}}, "PD", QVariant(), 1);
        // Entries 5 and 6 sit on each side of March, so they only show up in the February–April
        // range, adding 1.00 and 2.00.
        partida(5, QDate(2026, 2, 28), {{"1101", "1.00", "0"}, {"4101", "0", "1.00"}});
        partida(6, QDate(2026, 4, 1), {{"1101", "2.00", "0"}, {"4101", "0", "2.00"}});
        partida(7, QDate(2026, 3, 2), {{"1101", "5.00", "0"}, {"3102", "0", "5.00"}}, "PI");
    }
    // Reads a grid column top to bottom, giving "" where a cell has no item, so blank sums compare
    // as empty strings.
    QStringList columna(QTableWidget* g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // Clearing the recorded boxes before the click leaves only this run's messages in boxes.
    void muestra(frmTransPend* w, const QString& desde, const QString& hasta)
    {
        w->txtFecha1->setText(desde);
        w->txtFecha2->setText(hasta);
        boxes.clear();
        w->cmdOk->click();
    }
};

TEST_F(TransPendDb, ListsTheUnpostedEntriesOfTheRangeWithTheirSumsAndTotals)
{
    // Rows come by date, not by key: 1 (1 March), 7 (2 March), 3 (15 March), 2 (31 March).
    const Recordset rs = MovPendientes::Consulta(con(), QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(rs.column("PartSequencial"), (QVariantList{1, 7, 3, 2}));
    const MovPendientes::Totales t = MovPendientes::Suma(rs);
    // March debits: 1234.56 + 5.00 + 0 + 10.00 = 1249.56, and credits balance the same.
    EXPECT_EQ(t.debitos, dinero("1249.56"));
    EXPECT_EQ(t.creditos, dinero("1249.56"));

    ventanaPrincipal();
    auto* w = abre<frmTransPend>(QStringLiteral("frmTransPend"));
    ASSERT_TRUE(w);
    muestra(w, "01/03/2026", "31/03/2026");
    EXPECT_TRUE(boxes.texts().isEmpty());
    QTableWidget* g = w->DataGrid1;
    // Column 0 is hidden and holds the entry key; the seven titled columns follow it.
    ASSERT_EQ(g->columnCount(), 8);
    QStringList titulos;
    for (int c = 1; c < 8; ++c)
        titulos << g->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titulos, (QStringList{"# Part.", "TD", "# Doc.", "Detalle", "Fecha", "Débitos", "Créditos"}));
    EXPECT_TRUE(g->isColumnHidden(0));
    EXPECT_EQ(columna(g, 0), (QStringList{"1", "7", "3", "2"}));
    EXPECT_EQ(columna(g, 1), (QStringList{"", "", "", "17"}));
    EXPECT_EQ(columna(g, 2), (QStringList{"PD", "PI", "PD", "PD"}));
    EXPECT_EQ(columna(g, 3), (QStringList{"D-1", "D-7", "D-3", "D-2"}));
    EXPECT_EQ(columna(g, 5), (QStringList{"01/03/2026", "02/03/2026", "15/03/2026", "31/03/2026"}));
    EXPECT_EQ(columna(g, 6), (QStringList{"1,234.56", "5.00", "", "10.00"}));
    EXPECT_EQ(columna(g, 7), (QStringList{"1,234.56", "5.00", "", "10.00"}));
    // Amount cells are right-aligned; checking the first row's debit cell stands for the column.
    EXPECT_TRUE(g->item(0, 6)->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(w->lblDebitos->text(), QStringLiteral("1,249.56"));
    EXPECT_EQ(w->lblCreditos->text(), QStringLiteral("1,249.56"));

    // A range of one day holds the entries of that day.
    muestra(w, "31/03/2026", "31/03/2026");
    // Both ends of the range are inclusive, so 31 March alone still returns entry 2.
    EXPECT_EQ(columna(g, 0), QStringList{"2"});
    EXPECT_EQ(w->lblDebitos->text(), QStringLiteral("10.00"));
}

TEST_F(TransPendDb, DatesThatAreNotDatesAndEmptyRangesAreTold)
{
    ventanaPrincipal();
    auto* w = abre<frmTransPend>(QStringLiteral("frmTransPend"));
    ASSERT_TRUE(w);
    muestra(w, "01/03/2026", "31/03/2026");
    const QString fechaMala = QStringLiteral("Error 207: Debe ingresar una fecha valida.");
    const struct {
        const char* desde;
        const char* hasta;
    } malas[] = {{"", "31/03/2026"}, {"01/03/2026", ""}, {"01/03/20", "31/03/2026"}, {"01/0", "31/03/2026"},
                 {"31/02/2026", "31/03/2026"}, {"01/03/2026", "32/03/2026"}};
    // Each malformed date, whether empty, short, with a two-digit year or an impossible day, gives
    // the same message and leaves the previous four rows untouched.
    for (const auto& c : malas) {
        muestra(w, QLatin1String(c.desde), QLatin1String(c.hasta));
        EXPECT_EQ(boxes.texts(), QStringList{fechaMala}) << c.desde << " - " << c.hasta;
        EXPECT_EQ(w->DataGrid1->rowCount(), 4) << "what was shown stays";
    }
    // A reversed range and a range with no entries both empty the grid and the totals, unlike a
    // bad date.
    for (const auto& r : {std::pair{"31/03/2026", "01/03/2026"}, std::pair{"01/05/2026", "31/05/2026"}}) {
        muestra(w, QLatin1String(r.first), QLatin1String(r.second));
        EXPECT_EQ(boxes.texts(), QStringList{"Error 207: Ningun registro fue seleccionado..!"});
        EXPECT_EQ(w->DataGrid1->rowCount(), 0);
        EXPECT_TRUE(w->lblDebitos->text().isEmpty());
    }
}

// Each window fills its own grid; the earlier run of "uno" is repeated after "otro" to show the
// second query did not change it.
TEST_F(TransPendDb, TwoListsAtOnceKeepTheirOwnRowsAndNoSharedTableIsTouched)
{
    frmTransPend uno, otro;
    muestra(&uno, "01/03/2026", "31/03/2026");
    muestra(&otro, "01/02/2026", "30/04/2026");
    muestra(&uno, "01/03/2026", "31/03/2026");
    EXPECT_EQ(columna(uno.DataGrid1, 0), (QStringList{"1", "7", "3", "2"}));
    EXPECT_EQ(columna(otro.DataGrid1, 0), (QStringList{"5", "1", "7", "3", "2", "6"}));
    // 1249.56 from March plus 1.00 and 2.00 from the neighbouring days gives 1252.56.
    EXPECT_EQ(otro.lblDebitos->text(), QStringLiteral("1,252.56"));
    // The Temp1 table stays empty after both windows have run.
    EXPECT_EQ(entero("select count(*) from Temp1"), 0);
}

TEST_F(TransPendDb, ThePrintedListIsLaidOutFromTheRowsItIsGiven)
{
    DatosEmpresa.sNombreEmpresa = QStringLiteral("MUNICIPALIDAD DE PRUEBA");
    DatosEmpresa.sNombreModulo = QStringLiteral("Modulo de Contabilidad - Sistema VELKO");
    ParametrosReporte.sPeriodoReporte = MovPendientes::TextoPeriodo(QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(ParametrosReporte.sPeriodoReporte, QStringLiteral("Período del 01/03/2026 al 31/03/2026"));
    rptMovPend report;
    // The report gets its rows from the same query the window uses, so the column values match the
    // grid's.
    report.setRows(MovPendientes::Consulta(con(), QDate(2026, 3, 1), QDate(2026, 3, 31)));
    report.setPrintDate(QDate(2026, 4, 2));
    const PrintedDocument doc = report.layOut();
    ASSERT_EQ(doc.pageCount(), 1);
    const PrintedPage& p = doc.pages[0];
    EXPECT_EQ(p.texts("lblNombreAlcaldia"), QStringList{"MUNICIPALIDAD DE PRUEBA"});
    EXPECT_EQ(p.texts("Etiqueta1"), QStringList{"Movimientos Pendientes de Mayorizar"});
    EXPECT_EQ(p.texts("lblPeriodo"), QStringList{"Período del 01/03/2026 al 31/03/2026"});
    EXPECT_EQ(p.texts("txtTipoDocumento"), (QStringList{"PD", "PI", "PD", "PD"}));
    EXPECT_EQ(p.texts("txtNumDocumento"), (QStringList{"D-1", "D-7", "D-3", "D-2"}));
    EXPECT_EQ(p.texts("txtFechaPartida"), (QStringList{"01/03/2026", "02/03/2026", "15/03/2026", "31/03/2026"}));
    EXPECT_EQ(p.texts("txtDescripcionPartida"), (QStringList{"Partida 1", "Partida 7", "Partida 3", "Partida 2"}));
    EXPECT_EQ(p.texts("txtDebitos"), (QStringList{"1,234.56", "5.00", "", "10.00"}));
    EXPECT_EQ(p.texts("txtCreditos"), (QStringList{"1,234.56", "5.00", "", "10.00"}));
    EXPECT_EQ(p.texts("Etiqueta13"), QStringList{"Total"});
    // Función1 and Función2 carry the debit and credit totals printed beside the "Total" label.
    EXPECT_EQ(p.texts("Función1"), QStringList{"1,249.56"});
    EXPECT_EQ(p.texts("Función2"), QStringList{"1,249.56"});
    EXPECT_EQ(p.texts("lblNombreModulo"), QStringList{"Modulo de Contabilidad - Sistema VELKO"});
    // Etiqueta10 shows the date set through setPrintDate, not the period's dates.
    EXPECT_EQ(p.texts("Etiqueta10"), QStringList{"02/04/2026"});
    EXPECT_EQ(p.texts("Etiqueta11"), QStringList{QStringLiteral("Pág.")});
    EXPECT_EQ(p.texts("Etiqueta12"), QStringList{"1"});
}
