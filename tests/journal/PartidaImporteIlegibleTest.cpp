// An amount an old version left in the embedded book that no money column
// can hold (1e+15): the entry list still lists the entry, opening it names
// the entry and the column and shows nothing half loaded, and the trial
// balance names the entry line whose value it could not read instead of
// giving wrong sums.
#include "journal/PartidaFixture.h"

#include "statements/BalanceComprobacion.h"

#include <QTreeView>

class PartidaImporteIlegibleDb : public PartidaFixture {
protected:
    // A click on a row of the list, pressed and released there.
    void clicEn(int fila)
    {
        clic(w->Listadescri->viewport(), w->Listadescri->visualRect(w->Listadescri->model()->index(fila, 0)).center());
    }
};

TEST_F(PartidaImporteIlegibleDb, TheEntryIsListedAndOpeningItOrSummingItNamesTheValue)
{
    if (isPostgres())
        GTEST_SKIP() << "NUMERIC(19,4) never holds such a value";
    con().ExecuteAction("insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, PosteadaDesde) values (70, 'PD', 'VIEJA-1', ?, 'Importe viejo', 'CG')",
                        {QDate(2026, 3, 5)});
    // Written as a plain number, as an old version wrote it.
    for (const char* cuenta : {"11100101", "11100201"})
        con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (70, ?, ?, ?)",
                            {cuenta, QString(cuenta) == "11100101" ? 1e15 : 0.0,
                             QString(cuenta) == "11100101" ? 0.0 : 1e15});

    // The list reads no amount: the entry is there with the others.
    boxes.clear();
    w->CargaPartidasPeriodo();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    const QAbstractItemModel* lista = w->Listadescri->model();
    int vieja = -1;
    for (int i = 0; i < lista->rowCount(); ++i)
        if (lista->index(i, 4).data().toString() == "70")
            vieja = i;
    ASSERT_GE(vieja, 0);
    EXPECT_GT(lista->rowCount(), 1);

    // An ordinary entry first, then the old one: the window says which line
    // it cannot read and leaves no entry loaded, neither the old one's header
    // over the previous lines nor a header that "Modifica" could save bare.
    const int otra = vieja == 0 ? 1 : 0;
    clicEn(otra);
    ASSERT_FALSE(w->txtSeq->text().isEmpty());
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    clicEn(vieja);
    EXPECT_EQ(boxes.texts(),
              QStringList{"El valor guardado en Debito de la partida 70 (documento VIEJA-1, cuenta 11100101) no es una "
                          "cantidad válida: 1e+15"});
    EXPECT_EQ(w->txtSeq->text(), "");
    EXPECT_EQ(w->txtNumDoc->text(), "");
    EXPECT_EQ(w->Flex->item(0, 0) ? w->Flex->item(0, 0)->text() : QString(), "");
    boxes.clear();
    w->cmdModificar->click();
    EXPECT_EQ(w->modo(), frmPartida::Consulta);

    // The trial balance over the month names the value, not a made-up sum.
    try {
        BalanceComprobacion::Calcula(con(), QDate(2026, 3, 1), 3);
        ADD_FAILURE() << "the trial balance was computed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "El valor guardado en Debito de la partida 70 (documento VIEJA-1, cuenta "
                                   "11100101) no es una cantidad válida: 1000000000000000");
    }
}
