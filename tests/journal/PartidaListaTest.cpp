// The entry list of the journal-entry window: what each search lists and in
// which order, the count beside it, "Limpiar", and loading the entry picked
// in the list.
#include "PartidaFixture.h"

#include <QAbstractItemModel>
#include <QTreeView>
#include <functional>

namespace {
struct LineaFija {
    const char* cuenta;
    const char* debito;
    const char* credito;
};
} // namespace

class PartidaListaDb : public PartidaFixture {
protected:
    // The demo month (March 2026) holds entries 3 (10/03, PD-001) and 4
    // (18/03, PD-002); entry 1 is the opening entry (01/01, number 1) and
    // entry 2 belongs to February (15/02, number 2). Added here:
    //   5  C  000125  05/03  three credit lines on 11100201
    //   6  PD PD-003  12/03  no lines
    //   7  C  O'B%_1  20/03  a quote and both wildcards in its number
    //   8  C  O'BXY1  25/03  what "O'B%_1" would match as a pattern
    //   9  R  000125  20/02  number 3, same document number as entry 5
    void SetUp() override
    {
        PartidaFixture::SetUp();
        partida(5, "C", "000125", QDate(2026, 3, 5), "Cheque a proveedor", {},
                {{"51100101", "300", "0"}, {"11100201", "0", "100"}, {"11100201", "0", "100"}, {"11100201", "0", "100"}});
        partida(6, "PD", "PD-003", QDate(2026, 3, 12), "Partida sin lineas", {}, {});
        partida(7, "C", "O'B%_1", QDate(2026, 3, 20), "Cheque con comilla", {},
                {{"51100101", "50", "0"}, {"11100201", "0", "50"}});
        partida(8, "C", "O'BXY1", QDate(2026, 3, 25), "Cheque parecido", {},
                {{"51100101", "70", "0"}, {"11100101", "0", "70"}});
        partida(9, "R", "000125", QDate(2026, 2, 20), "Recibo del mismo numero", 3,
                {{"11100101", "10", "0"}, {"42100101", "0", "10"}});
        con().ExecuteAction("update ParametroCont set SeqPartidaActual = 9, NumPartidaActual = 3");
        abre();
    }

    void partida(int llave, const char* tipo, const char* numero, const QDate& fecha, const char* descripcion,
                 const QVariant& numPartida, std::initializer_list<LineaFija> lineas)
    {
        con().ExecuteAction("insert into Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, Posteada, PosteadaDesde) values (?, ?, ?, ?, ?, ?, 0, 'CG')",
                            {llave, numPartida, QString::fromUtf8(tipo), QString::fromUtf8(numero), fecha,
                             QString::fromUtf8(descripcion)});
        for (const LineaFija& l : lineas)
            con().ExecuteAction("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, ?, ?, ?)",
                                {llave, QString::fromUtf8(l.cuenta), QVariant::fromValue(m(l.debito)),
                                 QVariant::fromValue(m(l.credito))});
    }

    // The keys the list shows, top to bottom (its hidden "Sq" column).
    QStringList llaves() const { return columna(4); }
    QStringList columna(int c) const
    {
        QStringList r;
        const QAbstractItemModel* m = w->Listadescri->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, c).data().toString();
        return r;
    }
    int filas() const { return w->Listadescri->model()->rowCount(); }
    // The texts of the row with that key, column by column.
    QStringList fila(const QString& llave) const
    {
        const int i = int(llaves().indexOf(llave));
        QStringList r;
        for (int c = 0; c < 5 && i >= 0; ++c)
            r << w->Listadescri->model()->index(i, c).data().toString();
        return r;
    }
    QModelIndex indice(const QString& llave) const
    {
        return w->Listadescri->model()->index(int(llaves().indexOf(llave)), 0);
    }

    // Types into a field and leaves it for the next control, as Tab does.
    void deja(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus(Qt::TabFocusReason);
        campo->setText(texto);
        w->CmdLimpiar->setFocus(Qt::TabFocusReason);
    }
    // Picks a type in the filter's list.
    void eligeTipo(const QString& codigo)
    {
        setBoundValue(w->DcTipo, codigo);
        emit w->DcTipo->activated(w->DcTipo->currentIndex());
    }
    void clicEn(const QString& llave)
    {
        const QModelIndex i = indice(llave);
        ASSERT_TRUE(i.isValid()) << llave.toStdString();
        clic(w->Listadescri->viewport(), w->Listadescri->visualRect(i).center());
    }
};

TEST_F(PartidaListaDb, EachSearchListsItsEntriesInItsOrderWithTheirCount)
{
    // Opening lists the month in process, both ends included, oldest first;
    // the entry without lines is there too.
    EXPECT_EQ(llaves(), (QStringList{"5", "3", "6", "4", "7", "8"}));
    EXPECT_EQ(w->Lbltotal->text(), "6");
    const QAbstractItemModel* m = w->Listadescri->model();
    QStringList cabecera;
    for (int c = 0; c < m->columnCount(); ++c)
        cabecera << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(cabecera, (QStringList{"Fecha", "Partida", "Documento", "Descripción ", "Sq"}));
    EXPECT_TRUE(w->Listadescri->isColumnHidden(4));
    EXPECT_EQ(fila("5"), (QStringList{"05/03/2026", "", "000125", "Cheque a proveedor", "5"}));

    struct Caso {
        const char* nombre;
        std::function<void()> busca;
        QStringList lista;
        const char* total;   // nullptr: the count is not the list's (no search ran)
    };
    const Caso casos[] = {
        {"type, newest first", [&] { eligeTipo("C"); }, {"8", "7", "5"}, "3"},
        {"type and search date",
         [&] {
             deja(w->TxtBFecha, "20032026");
             eligeTipo("C");
         },
         {"7"}, "1"},
        {"type with no entry", [&] { eligeTipo("PI"); w->TxtBFecha->setText("10/03/2026"); eligeTipo("PI"); }, {}, "0"},
        {"document number of every type, newest first", [&] { deja(w->TxtBDoc, "000125"); }, {"5", "9"}, "2"},
        {"document number and search date",
         [&] {
             w->TxtBFecha->setText("20/02/2026");
             deja(w->TxtBDoc, "000125");
         },
         {"9"}, "1"},
        {"quotes and wildcards match only themselves", [&] { deja(w->TxtBDoc, "O'B%_1"); }, {"7"}, "1"},
        {"a document number with a blank after it", [&] { deja(w->TxtBDoc, "PD-003 "); }, {"6"}, "1"},
        {"official number", [&] { deja(w->TxtBPartida, "2"); }, {"2"}, "1"},
        {"official number and date",
         [&] {
             w->TxtBFecha->setText("15/02/2026");
             deja(w->TxtBPartida, "2");
         },
         {"2"}, "1"},
        {"official number on another date",
         [&] {
             w->TxtBFecha->setText("10/03/2026");
             deja(w->TxtBPartida, "2");
         },
         {}, "0"},
        {"a number that is no number", [&] { deja(w->TxtBPartida, "1 or 1=1"); }, {}, "0"},
        {"search date typed as eight digits, every type",
         [&] {
             w->TxtBDoc->setText("PD-002");
             eligeTipo("PD");
             deja(w->TxtBFecha, "20032026");
             EXPECT_EQ(w->TxtBFecha->text(), "20/03/2026");
         },
         {"7"}, "1"},
        {"an impossible date is dropped, the number still searches",
         [&] {
             w->TxtBPartida->setText("2");
             deja(w->TxtBFecha, "31022026");
             EXPECT_EQ(w->TxtBFecha->text(), "");
         },
         {"2"}, "1"},
        {"an unreadable date alone finds nothing",
         [&] {
             deja(w->TxtBFecha, "5");
             EXPECT_EQ(w->TxtBFecha->text(), "");
         },
         {}, "0"},
        {"account: each entry once, oldest first", [&] { w->TxtCuenta->setText("11100201"); }, {"1", "2", "5", "3", "7"},
         "5"},
        {"account is exact, never a prefix or a pattern",
         [&] {
             w->TxtCuenta->setText("1110020");
             EXPECT_EQ(w->Lbltotal->text(), "0");
             w->TxtCuenta->setText("1110020_");
             EXPECT_EQ(w->Lbltotal->text(), "0");
             deja(w->TxtCuenta, "111002%");
         },
         {}, "0"},
        {"account within the range",
         [&] {
             w->TxtDe->setText("01/03/2026");
             w->TxtHasta->setText("31/03/2026");
             w->TxtCuenta->setText("11100201");
         },
         {"5", "3", "7"}, "3"},
        {"account with an empty end of range",
         [&] {
             w->TxtDe->setText("01/03/2026");
             w->TxtCuenta->setText("11100201");
         },
         {}, "0"},
        {"range leaves out the entry without lines",
         [&] {
             deja(w->TxtDe, "01032026");
             EXPECT_EQ(w->Lbltotal->text(), "0") << "leaving the start runs no search";
             deja(w->TxtHasta, "31032026");
         },
         {"5", "3", "4", "7", "8"}, "5"},
        {"range on the typed account",
         [&] {
             w->TxtCuenta->setText("11100101");
             deja(w->TxtDe, "01/02/2026");
             deja(w->TxtHasta, "31/03/2026");
         },
         {"9", "4", "8"}, "3"},
        {"an impossible end of range searches nothing",
         [&] {
             deja(w->TxtDe, "01/03/2026");
             deja(w->TxtHasta, "99/99/9999");
             EXPECT_EQ(w->TxtHasta->text(), "");
         },
         {}, nullptr},
    };
    for (const Caso& c : casos) {
        w->CmdLimpiar->click();
        boxes.clear();
        c.busca();
        EXPECT_EQ(llaves(), c.lista) << c.nombre;
        if (c.total) {
            EXPECT_EQ(w->Lbltotal->text(), c.total) << c.nombre;
        }
        EXPECT_TRUE(boxes.texts().isEmpty()) << c.nombre << ": " << boxes.texts().join("|").toStdString();
    }

    // A closed month's entry shows its official number.
    w->CmdLimpiar->click();
    deja(w->TxtBDoc, "000125");
    EXPECT_EQ(fila("9").mid(0, 2), (QStringList{"20/02/2026", "3"}));
}

TEST_F(PartidaListaDb, LimpiarAndLoadingThePickedEntry)
{
    // "Limpiar" empties the six fields, the list and the type shown; the
    // count keeps the last search's number.
    eligeTipo("C");
    for (QLineEdit* campo : {w->TxtBFecha, w->TxtBPartida, w->TxtBDoc, w->TxtDe, w->TxtHasta})
        campo->setText("1");
    w->TxtCuenta->setText("11100201");
    ASSERT_EQ(w->Lbltotal->text(), "5");
    w->CmdLimpiar->click();
    for (QLineEdit* campo : {w->TxtBFecha, w->TxtBPartida, w->TxtBDoc, w->TxtDe, w->TxtHasta, w->TxtCuenta})
        EXPECT_TRUE(campo->text().isEmpty()) << campo->objectName().toStdString();
    EXPECT_EQ(filas(), 0);
    EXPECT_EQ(w->DcTipo->currentIndex(), -1);
    EXPECT_EQ(w->DcTipo->count(), 4);
    EXPECT_EQ(w->Lbltotal->text(), "5");

    // A click loads the entry into the header and the grid.
    deja(w->TxtBDoc, "000125");
    ASSERT_EQ(llaves(), (QStringList{"5", "9"}));
    clicEn("9");
    EXPECT_EQ(w->txtSeq->text(), "9");
    EXPECT_EQ(w->txtFecha->text(), "20/02/2026");
    EXPECT_EQ(w->txtNumDoc->text(), "000125");
    EXPECT_EQ(w->txtDescrip->toPlainText(), "Recibo del mismo numero");
    EXPECT_EQ(w->lblNumPartida->text(), "3");
    EXPECT_EQ(celda(0, 0), "11100101");
    EXPECT_EQ(w->modo(), frmPartida::Consulta);

    // A key loads the entry selected before it; the arrow then moves on.
    w->Listadescri->setCurrentIndex(indice("5"));
    w->Listadescri->setFocus(Qt::MouseFocusReason);
    tecla(Qt::Key_Down);
    EXPECT_EQ(w->txtSeq->text(), "5");
    EXPECT_EQ(w->Listadescri->currentIndex().row(), llaves().indexOf("9"));
    EXPECT_EQ(w->lblTotal2->text(), "300.00");
    tecla(Qt::Key_Up);
    EXPECT_EQ(w->txtSeq->text(), "9");

    // Clicking the type filter while it shows a type searches again.
    eligeTipo("R");
    ASSERT_EQ(llaves(), QStringList{"9"});
    w->TxtCuenta->setText("51100101");
    ASSERT_EQ(llaves(), (QStringList{"5", "3", "7", "8"}));
    clic(w->DcTipo, w->DcTipo->rect().center());
    w->DcTipo->hidePopup();
    EXPECT_EQ(llaves(), QStringList{"9"});

    // While an entry is typed a pick from the list replaces nothing.
    w->cmdNuevo->click();
    const QString hoy = w->txtFecha->text();
    clicEn("9");
    EXPECT_EQ(w->modo(), frmPartida::Nuevo);
    EXPECT_TRUE(w->txtSeq->text().isEmpty());
    EXPECT_EQ(w->txtFecha->text(), hoy);
    EXPECT_TRUE(w->txtNumDoc->text().isEmpty());

    // Saving keeps the list as it was; deleting lists the month again.
    w->txtFecha->setText("21/03/2026");
    tipo("PD");
    w->txtNumDoc->setText("PD-050");
    w->txtDescrip->setPlainText("Nueva");
    ponLinea(0, {"51200101", "10.00", ""});
    ponLinea(1, {"11100101", "", "10.00"});
    boxes.clear();
    w->cmdOk->setFocus(Qt::MouseFocusReason);
    w->cmdOk->click();
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    ASSERT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(llaves(), QStringList{"9"});
    EXPECT_EQ(w->Lbltotal->text(), "1");

    w->CmdLimpiar->click();
    deja(w->TxtBDoc, "O'BXY1");
    clicEn("8");
    ASSERT_EQ(w->txtSeq->text(), "8");
    boxes.answer(MsgResult::Yes);
    w->cmdBorrar->click();
    EXPECT_EQ(llaves(), (QStringList{"5", "3", "6", "4", "7", "10"}));
    EXPECT_EQ(w->Lbltotal->text(), "6");
}

TEST_F(PartidaListaDb, EveryStoredDocumentNumberIsFoundByTypingIt)
{
    // Numbers as other modules store them: blanks inside, before and after,
    // quotes, and both wildcards beside what they would match as patterns.
    const char* const guardados[] = {"X Y", "X  Y", "XY", " X", "T1 ", "T2  ", "O'B", "A\"B", "50%", "500",
                                     "5_0", "550", "%", "_", "a b c d e"};
    int llave = 20;
    for (const char* numero : guardados)
        partida(llave++, "C", numero, QDate(2026, 3, 2), numero, {}, {{"51100101", "1", "0"}, {"11100101", "0", "1"}});
    auto llaveDe = [&](const char* numero) {
        for (size_t i = 0; i < std::size(guardados); ++i)
            if (QString::fromUtf8(guardados[i]) == QString::fromUtf8(numero))
                return QString::number(20 + int(i));
        return QString();
    };

    const struct {
        const char* tecleado;
        QStringList halladas;   // by the stored number
    } casos[] = {
        {"X Y", {"X Y"}},
        {"X  Y", {"X  Y"}},
        {"XY", {"XY"}},
        {" X", {" X"}},
        {"a b c d e", {"a b c d e"}},
        // Blanks after a number take no part, typed or stored.
        {"T1 ", {"T1 "}},
        {"T1", {"T1 "}},
        {"T2", {"T2  "}},
        {"X Y  ", {"X Y"}},
        {"O'B", {"O'B"}},
        {"A\"B", {"A\"B"}},
        {"50%", {"50%"}},
        {"5_0", {"5_0"}},
        {"%", {"%"}},
        {"_", {"_"}},
        {"5%", {}},
        {"'", {}},
        {"X", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        w->CmdLimpiar->click();
        boxes.clear();
        w->TxtBDoc->setFocus(Qt::TabFocusReason);
        for (QChar ch : QString::fromUtf8(c.tecleado))
            tecla(ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        ASSERT_EQ(w->TxtBDoc->text(), QString::fromUtf8(c.tecleado));
        tecla(Qt::Key_Tab);   // leaving the box searches
        ASSERT_NE(QApplication::focusWidget(), w->TxtBDoc);
        QStringList esperadas;
        for (const QString& numero : c.halladas)
            esperadas << llaveDe(numero.toUtf8().constData());
        EXPECT_EQ(llaves(), esperadas);
        EXPECT_EQ(w->Lbltotal->text(), QString::number(esperadas.size()));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
    }
    // The list shows the number as it is stored.
    w->CmdLimpiar->click();
    deja(w->TxtBDoc, "X  Y");
    EXPECT_EQ(fila(llaveDe("X  Y")).value(2), "X  Y");
}
