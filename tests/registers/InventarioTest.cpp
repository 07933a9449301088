// The asset inventory: the year list, a year's items of one type, the
// searches, saving the grid, deleting by double-click and the carry-forward
// into a new year.
#include "RegistrosFixture.h"
#include "platform/forms/Tecleo.h"

#include "registers/FrmInventario.h"
#include "registers/Registros.h"
#include "platform/forms/Forms.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The demo items of this year (2026) and of the year before.
// As the grid shows them: values grouped by thousands, with two decimals.
const QString kTerreno2026 = QStringLiteral("INV-0001|Terreno del plantel municipal|1|250,000.00|Alcaldia|N/A|Barrio El Centro|2026");
const QString kTerreno2025 = QStringLiteral("INV-0001|Terreno del plantel municipal|1|250,000.00|Alcaldia|N/A|Barrio El Centro|2025");
const QString kEscritorio = QStringLiteral("INV-0101|Escritorio metalico|4|3,500.00|Maria Lopez|Tesorera|Tesoreria|2026");
const QString kComputadora = QStringLiteral("INV-0102|Computadora de escritorio|2|18,000.00|Juan Perez|Contador|Contabilidad|2026");
} // namespace

class InventarioDb : public VentanaRegistroFixture<FrmInventario> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        seedDemo(QDate(2026, 3, 15));
    }
    qint64 bien(const QString& numero, const QString& descripcion, const QVariant& anio, int tipo,
                const QVariant& valor = QVariant(), const QVariant& asignado = QVariant())
    {
        return con()
            .scalar("INSERT INTO Inventario (NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, Ubicacion, "
                    "Anio, Tipo) VALUES (?, ?, 1, ?, ?, 'Cargo', 'Bodega', ?, ?) RETURNING IdInv",
                    {numero, descripcion, valor.isValid() ? QVariant::fromValue(*Money::parse(valor.toString())) : QVariant(),
                     asignado, anio, tipo})
            .toLongLong();
    }
    // Every stored item as "number|description|quantity|value|assigned|post|place|year|type", by key;
    // the value as plain decimal text ("18000.5").
    QStringList guardados()
    {
        QStringList out;
        for (Recordset rs = con().Execute("SELECT NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, Ubicacion, "
                                          "Anio, Tipo FROM Inventario ORDER BY IdInv");
             !rs.isEOF(); rs.MoveNext()) {
            QStringList f;
            for (int i = 0; i < rs.fieldCount(); ++i)
                f << (rs.isNull(rs.fieldName(i))                         ? QStringLiteral("NULL")
                      : rs.value(i).metaType().id() == qMetaTypeId<Money>() ? rs.value(i).value<Money>().toPlainString()
                                                                            : Registros::TextoCampo(rs.value(i)));
            out << f.join('|');
        }
        return out;
    }
    // The grid's item rows without their keys.
    QStringList items() const { return filas(w->GridCatastro, 1); }
    void fila(int r, const QStringList& celdas)
    {
        for (int c = 0; c < celdas.size(); ++c)
            escribe(w->GridCatastro, r, c + 1, celdas[c]);
    }
};

TEST_F(InventarioDb, OpensWithTheYearsListedTheGridEmptyAndTheFirstTypeSelected)
{
    bien("SIN-1", "Sin año", QVariant(), 1);
    abre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral(".::: Control de Bienes Muebles e Inmuebles :::."));
    EXPECT_EQ(w->Label2->text(), w->windowTitle());
    EXPECT_EQ(w->size(), QSize(twipsToPixels(16770), twipsToPixels(8550)));
    EXPECT_EQ(w->Frame1->title(), QStringLiteral("Buscar Proyecto"));
    EXPECT_EQ(w->Frame2->title(), QStringLiteral("Seleccione el Tipo:"));
    EXPECT_TRUE(w->OptNombre->isChecked());
    EXPECT_TRUE(w->OptTerreno->isChecked());
    EXPECT_EQ((QStringList{w->OptTerreno->text(), w->OptEdificio->text(), w->OptOficina->text(), w->OptMaqui->text(),
                           w->OptEquipo->text()}),
              (QStringList{"1 Terrenos", "2 Edificios", "3 Equipo de oficina", "4 Maquinaria construcción",
                           "5 Equipo de Transporte"}));
    EXPECT_EQ(w->TxtBuscar->maxLength(), 100);
    EXPECT_EQ(w->TxtAnio->maxLength(), 4);
    EXPECT_EQ(w->Listadescri->headerItem()->text(0), QStringLiteral("Periodo"));
    // Ascending, the item without a year left out.
    EXPECT_EQ(columnaLista(w->Listadescri), (QStringList{"2025", "2026"}));
    QStringList cabeceras;
    for (int c = 0; c < w->GridCatastro->columnCount(); ++c)
        cabeceras << w->GridCatastro->horizontalHeaderItem(c)->text();
    EXPECT_EQ(cabeceras, (QStringList{"Id", "No Inventario", "Descripción", "Cantidad", "Valor", "Asignado a:", "Cargo",
                                      "Ubicacion", "Año"}));
    // "Año" as wide as a year, "Valor" as the widest line; "Ubicacion" takes
    // what is left, so that every column is in view.
    EXPECT_EQ(w->GridCatastro->columnWidth(8), twipsToPixels(600));
    EXPECT_GT(w->GridCatastro->columnWidth(4),
              QFontMetrics(w->GridCatastro->font()).horizontalAdvance(QStringLiteral("-9,999,999,999,999.99")));
    int columnas = 0;
    for (int c = 0; c < w->GridCatastro->columnCount(); ++c)
        columnas += w->GridCatastro->columnWidth(c);
    EXPECT_LE(columnas, w->GridCatastro->viewport()->width());
    EXPECT_EQ(w->GridCatastro->rowCount(), FrmInventario::kFilasVacias);
    EXPECT_TRUE(items().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(InventarioDb, YearPickAndSearchesUseTheTypeReadWhenTheyStart)
{
    bien("INV-0101", "ESCRITORIO de madera", 2025, 3, QVariant(), QVariant());
    abre();
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    EXPECT_EQ(items(), QStringList{kTerreno2026});
    EXPECT_FALSE(cellText(w->GridCatastro, 0, 0).isEmpty());
    // Selecting a type alone changes nothing; the next pick reads it.
    w->OptOficina->setChecked(true);
    EXPECT_EQ(items(), QStringList{kTerreno2026});
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    EXPECT_EQ(items(), (QStringList{kEscritorio, kComputadora}));

    const QString madera2025 = QStringLiteral("INV-0101|ESCRITORIO de madera|1|||Cargo|Bodega|2025");
    struct Busqueda {
        QRadioButton* por;
        const char* texto;
        QStringList hallados;
    };
    const Busqueda busquedas[] = {
        {w->OptNombre, "escritorio", {kEscritorio, kComputadora, madera2025}},   // contains, case-blind, all years
        {w->OptNombre, "", {kEscritorio, kComputadora, madera2025}},             // empty: every item of the type
        {w->OptNombre, "c_mputadora", {kComputadora}},                           // _ is a wildcard
        {w->OptNombre, "metalico%", {kEscritorio}},
        {w->OptNombre, "O'Brien", {}},                                           // a quote finds what it finds
        {w->OptCuenta, "inv-0101", {kEscritorio, madera2025}},                   // equal, case-blind, all years
        {w->OptCuenta, "INV-010", {}},
        {w->OptCuenta, "INV-010_", {kEscritorio, kComputadora, madera2025}},
        {w->OptCuenta, "", {}},                                                  // empty: nothing
    };
    for (const Busqueda& b : busquedas) {
        b.por->setChecked(true);
        w->TxtBuscar->setText(QString::fromUtf8(b.texto));
        w->CmdBuscar->click();
        EXPECT_EQ(items(), b.hallados) << b.texto;
        EXPECT_EQ(w->GridCatastro->rowCount(), b.hallados.size() + FrmInventario::kFilasVacias);
    }
    // The type is read by the search too.
    w->OptNombre->setChecked(true);
    w->OptTerreno->setChecked(true);
    w->TxtBuscar->setText("terreno");
    w->CmdBuscar->click();
    EXPECT_EQ(items(), (QStringList{kTerreno2026, kTerreno2025}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(InventarioDb, ManyItemsKeepTheEmptyRowsBelowThem)
{
    for (int i = 0; i < 250; ++i)
        bien(QStringLiteral("M-%1").arg(i), QStringLiteral("Silla %1").arg(i), 2024, 4, "10.5");
    abre();
    w->OptMaqui->setChecked(true);
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2024"));
    EXPECT_EQ(w->GridCatastro->rowCount(), 250 + FrmInventario::kFilasVacias);
    EXPECT_EQ(items().size(), 250);
    EXPECT_EQ(items().first(), QStringLiteral("M-0|Silla 0|1|10.50||Cargo|Bodega|2024"));
}

TEST_F(InventarioDb, SaveRewritesEveryColumnMovesTheYearAndInsertsTypedRows)
{
    const QStringList antes = guardados();
    abre();
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    ASSERT_EQ(items(), QStringList{kTerreno2026});
    // The loaded item moves to 2027, its value emptied, and keeps its type;
    // a typed row is inserted with the type selected; a row without a
    // number is passed over.
    w->OptEdificio->setChecked(true);
    escribe(w->GridCatastro, 0, 4, "");
    escribe(w->GridCatastro, 0, 8, "2027");
    fila(1, {"O'Neil_%1", "Mesa 'grande' ñ", "2.5", "1,500.50", "", "Conserje", "Bodega", "2026"});
    fila(2, {"", "Sin número", "1", "1", "Nadie", "Nadie", "Nadie", "2026"});
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('/').toStdString();
    QStringList esperados = antes;
    esperados[0] = QStringLiteral("INV-0001|Terreno del plantel municipal|1|NULL|Alcaldia|N/A|Barrio El Centro|2027|1");
    esperados << QStringLiteral("O'Neil_%1|Mesa 'grande' ñ|2.5|1500.5||Conserje|Bodega|2026|2");
    EXPECT_EQ(guardados(), esperados);
    // The grid empties (no search text) and the year list shows the new year.
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(w->GridCatastro->rowCount(), FrmInventario::kFilasVacias);
    EXPECT_EQ(columnaLista(w->Listadescri), (QStringList{"2025", "2026", "2027"}));

    // With a search text the search runs again after the save; an emptied
    // number leaves its stored item as it was.
    w->TxtBuscar->setText("mesa");
    w->CmdBuscar->click();
    ASSERT_EQ(items(), QStringList{"O'Neil_%1|Mesa 'grande' ñ|2.5|1,500.50||Conserje|Bodega|2026"});
    escribe(w->GridCatastro, 0, 1, "");
    escribe(w->GridCatastro, 0, 2, "Mesa cambiada");
    w->CmdGuardar->click();
    EXPECT_EQ(guardados(), esperados);
    EXPECT_EQ(items(), QStringList{"O'Neil_%1|Mesa 'grande' ñ|2.5|1,500.50||Conserje|Bodega|2026"});
}

// The type options choose what a year pick or a search shows and what new
// rows become: a click on another type before "Guardar" moves no item that
// is already in the register, and one another workstation deleted meanwhile
// is not stored again under any type.
TEST_F(InventarioDb, SavingKeepsEveryStoredItemsTypeAndGivesNewRowsTheTypeSelected)
{
    const QStringList antes = guardados();
    const int terreno = cuenta("SELECT IdInv FROM Inventario WHERE NoInv = 'INV-0001' AND Anio = 2026");
    abre();
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    ASSERT_EQ(items(), QStringList{kTerreno2026});
    QTest::mouseClick(w->OptOficina, Qt::LeftButton);
    ASSERT_TRUE(w->OptOficina->isChecked());
    ASSERT_EQ(items(), QStringList{kTerreno2026}) << "a type option alone changes nothing shown";
    const QStringList nuevo = {"INV-0301", "Archivero metalico", "2", "4200.50", "Ana Ruiz", "Secretaria",
                               "Secretaria", "2026"};
    for (int c = 0; c < nuevo.size(); ++c) {
        clicEnCelda(w->GridCatastro, 1, c + 1);
        clicYTeclea(w->GridCatastro, 1, c + 1, nuevo[c], 30);
        enter();
        ASSERT_EQ(cellText(w->GridCatastro, 1, c + 1), nuevo[c]);
    }
    boxes.clear();
    QTest::mouseClick(w->CmdGuardar, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(guardados(), antes + QStringList{"INV-0301|Archivero metalico|2|4200.5|Ana Ruiz|Secretaria|Secretaria|2026|3"});
    EXPECT_EQ(cuenta("SELECT Tipo FROM Inventario WHERE IdInv = ?", {terreno}), 1);
    // Each shows under its own type.
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    EXPECT_EQ(items(), (QStringList{kEscritorio, kComputadora,
                                    "INV-0301|Archivero metalico|2|4,200.50|Ana Ruiz|Secretaria|Secretaria|2026"}));
    QTest::mouseClick(w->OptTerreno, Qt::LeftButton);
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    EXPECT_EQ(items(), QStringList{kTerreno2026});

    // The parcel loaded again, type 5 clicked and the parcel's place
    // changed: it is rewritten and stays a land parcel.
    QTest::mouseClick(w->OptEquipo, Qt::LeftButton);
    clicYTeclea(w->GridCatastro, 0, 7, "Barrio Abajo", 0);
    enter();
    boxes.clear();
    QTest::mouseClick(w->CmdGuardar, Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE IdInv = ? AND Tipo = 1 AND Ubicacion = 'Barrio Abajo'",
                     {terreno}),
              1);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE Tipo = 5"), 0);

    // Loaded again, type 5 clicked, the parcel deleted on another
    // workstation and its place changed here: the save says it is gone and
    // stores it under no type.
    QTest::mouseClick(w->OptTerreno, Qt::LeftButton);
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    QTest::mouseClick(w->OptEquipo, Qt::LeftButton);
    Connection otra(QStringLiteral("otra"));
    otra.setDataSource(con().dataSource());
    ASSERT_EQ(otra.ExecuteAction("DELETE FROM Inventario WHERE IdInv = ?", {terreno}), 1);
    clicYTeclea(w->GridCatastro, 0, 7, "Barrio Arriba", 0);
    enter();
    boxes.clear();
    QTest::mouseClick(w->CmdGuardar, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"El bien INV-0001 ya no existe; fue eliminado en otra estación de trabajo."});
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE NoInv = 'INV-0001' AND Anio = 2026"), 0);
    EXPECT_EQ(cellText(w->GridCatastro, 0, 7), QStringLiteral("Barrio Arriba"));
}

TEST_F(InventarioDb, ARefusedSaveWritesNothingLeavesTheGridAsTypedAndSavesOnceWhenCorrected)
{
    const QStringList antes = guardados();
    abre();
    w->OptEquipo->setChecked(true);
    fila(0, {"N-1", "Camion", "1", "900000", "Motorista", "Motorista", "Plantel", "2026"});
    fila(1, {"N-2", "Pick-up", "1", "", "Motorista", "Motorista", "Plantel", "2026"});
    fila(2, {"N-3", "Moto", "1", "40000", "Mensajero", "Mensajero", "Plantel", "2026"});
    struct Caso {
        int col;
        QString texto;
        QString mensaje;
    };
    const Caso casos[] = {
        {3, "2x", "Valor no válido en \"Cantidad\", fila 3: 2x"},
        // An empty cell names what is missing.
        {3, "", "Debe ingresar un valor en \"Cantidad\", fila 3."},
        {8, "", "Debe ingresar un valor en \"Año\", fila 3."},
        {8, "  ", "Debe ingresar un valor en \"Año\", fila 3."},
        {4, "abc", "Valor no válido en \"Valor\", fila 3: abc"},
        {4, "1.000,5", "Valor no válido en \"Valor\", fila 3: 1.000,5"},
        {8, "26", "Valor no válido en \"Año\", fila 3: 26"},
        {8, "abcd", "Valor no válido en \"Año\", fila 3: abcd"},
        {1, QString(31, 'N'), "Valor no válido en \"No Inventario\", fila 3: " + QString(31, 'N')},
        {6, QString(101, 'c'), "Valor no válido en \"Cargo\", fila 3: " + QString(101, 'c')},
    };
    for (const Caso& k : casos) {
        const QString bueno = cellText(w->GridCatastro, 2, k.col);
        escribe(w->GridCatastro, 2, k.col, k.texto);
        boxes.clear();
        w->CmdGuardar->click();
        EXPECT_EQ(boxes.texts(), QStringList{k.mensaje});
        EXPECT_EQ(w->GridCatastro->currentRow(), 2);
        EXPECT_EQ(w->GridCatastro->currentColumn(), k.col);
        EXPECT_EQ(guardados(), antes);
        EXPECT_EQ(items().size(), 3);
        EXPECT_TRUE(cellText(w->GridCatastro, 0, 0).isEmpty());
        escribe(w->GridCatastro, 2, k.col, bueno);
    }

    // The server refuses the third row half-way: nothing stays written.
    rechazaValor("Inventario", "NoInv", "N-3");
    boxes.clear();
    w->CmdGuardar->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains("Valor rechazado por el servidor"));
    EXPECT_EQ(guardados(), antes);
    EXPECT_EQ(items().size(), 3);
    EXPECT_EQ(cellText(w->GridCatastro, 0, 0), QStringLiteral("0"));

    // Saved again, each row is inserted once.
    quitaRechazo("Inventario");
    boxes.clear();
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE Tipo = 5"), 3);
    EXPECT_EQ(guardados().mid(antes.size()),
              (QStringList{"N-1|Camion|1|900000|Motorista|Motorista|Plantel|2026|5",
                           "N-2|Pick-up|1|NULL|Motorista|Motorista|Plantel|2026|5",
                           "N-3|Moto|1|40000|Mensajero|Mensajero|Plantel|2026|5"}));
}

TEST_F(InventarioDb, DoubleClickDeletesAStoredItemAfterTheQuestionAndATypedRowAtOnce)
{
    abre();
    w->OptOficina->setChecked(true);
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    ASSERT_EQ(items(), (QStringList{kEscritorio, kComputadora}));
    const int filasAntes = w->GridCatastro->rowCount();

    boxes.answer(MsgResult::No);
    dobleClic(w->GridCatastro, 0, 2);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Desea Eliminar del Inventario?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Atencion"));
    EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::None);
    EXPECT_EQ(items(), (QStringList{kEscritorio, kComputadora}));
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE NoInv = 'INV-0101'"), 1);

    boxes.answer(MsgResult::Yes);
    dobleClic(w->GridCatastro, 0, 2);
    EXPECT_EQ(items(), QStringList{kComputadora});
    EXPECT_EQ(w->GridCatastro->rowCount(), filasAntes - 1);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE NoInv = 'INV-0101'"), 0);

    // A typed row goes without a question.
    boxes.clear();
    fila(1, {"T-1", "Tipeado", "1", "", "", "", "", "2026"});
    dobleClic(w->GridCatastro, 1, 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(items(), QStringList{kComputadora});

    // The last item of 2026 goes: the year list is not refreshed.
    boxes.answer(MsgResult::Yes);
    dobleClic(w->GridCatastro, 0, 1);
    w->OptTerreno->setChecked(true);
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    boxes.answer(MsgResult::Yes);
    dobleClic(w->GridCatastro, 0, 1);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE Anio = 2026"), 0);
    EXPECT_EQ(columnaLista(w->Listadescri), (QStringList{"2025", "2026"}));

    // With the heading and one row left, double-clicks do nothing.
    while (w->GridCatastro->rowCount() > 1)
        dobleClic(w->GridCatastro, w->GridCatastro->rowCount() - 1, 1);
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2025"));
    while (w->GridCatastro->rowCount() > 1)
        dobleClic(w->GridCatastro, w->GridCatastro->rowCount() - 1, 1);
    boxes.clear();
    dobleClic(w->GridCatastro, 0, 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(w->GridCatastro->rowCount(), 1);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE Anio = 2025"), 1);
}

TEST_F(InventarioDb, CarryForwardBringsTheYearInProcessAsNewRowsOfTheTypedYear)
{
    abre();
    const QStringList antes = guardados();
    // Fewer than four characters: nothing happens.
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    w->TxtAnio->setText("201");
    w->CmdNuevo->click();
    EXPECT_EQ(items(), QStringList{kTerreno2026});
    // Four characters that are no year: refused, the grid untouched.
    w->TxtAnio->setText("abcd");
    w->CmdNuevo->click();
    EXPECT_EQ(boxes.texts(), QStringList{"Valor no válido en \"Año\": abcd"});
    EXPECT_EQ(items(), QStringList{kTerreno2026});

    // The year of the month in process (2026), of the current type, as rows
    // without a key stamped 2027; nothing written yet.
    boxes.clear();
    w->OptOficina->setChecked(true);
    w->TxtAnio->setText("2027");
    w->CmdNuevo->click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(items(), (QStringList{QString(kEscritorio).replace("2026", "2027"),
                                    QString(kComputadora).replace("2026", "2027")}));
    EXPECT_TRUE(cellText(w->GridCatastro, 0, 0).isEmpty());
    EXPECT_EQ(guardados(), antes);
    w->CmdGuardar->click();
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE Anio = 2027 AND Tipo = 3"), 2);
    EXPECT_EQ(cuenta("SELECT count(*) FROM Inventario WHERE Anio = 2026 AND Tipo = 3"), 2);
    EXPECT_EQ(columnaLista(w->Listadescri), (QStringList{"2025", "2026", "2027"}));

    // The year in process holds no item of the type: the list's selected
    // year serves, its first one until another is clicked.
    con().ExecuteAction("UPDATE ParametroCont SET MesActivoInicio = ?", {QDate(2030, 1, 1)});
    w->OptTerreno->setChecked(true);
    w->TxtAnio->setText("2031");
    w->CmdNuevo->click();
    EXPECT_EQ(items(), QStringList{QString(kTerreno2025).replace("2025", "2031")});
    EXPECT_TRUE(boxes.shown().isEmpty());
    // The carried rows are unsaved: a year pick asks before it drops them.
    const QString kSinGuardar = QStringLiteral("Hay datos sin guardar en: Control de Bienes Muebles e Inmuebles.\n\n"
                                               "Si %1 se perderán. ¿Desea continuar de todos modos?");
    boxes.answer(MsgResult::Yes);
    ASSERT_TRUE(clicEnLista(w->Listadescri, "2026"));
    EXPECT_EQ(boxes.texts(), QStringList{kSinGuardar.arg("carga otro período")});
    boxes.clear();
    w->CmdNuevo->click();
    EXPECT_EQ(items(), QStringList{QString(kTerreno2026).replace("2026", "2031")});
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Failures are told and leave the grid as they found it.
    con().ExecuteAction("DELETE FROM ParametroCont");
    boxes.answer(MsgResult::Yes);
    w->CmdNuevo->click();
    EXPECT_EQ(boxes.texts(), (QStringList{kSinGuardar.arg("trae los bienes al nuevo período"),
                                          "No se encontró el registro de parámetros contables (ParametroCont)."}));
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(InventarioDb, CarryForwardWithoutAnyYearSaysWhy)
{
    con().ExecuteAction("DELETE FROM Inventario");
    abre();
    EXPECT_TRUE(columnaLista(w->Listadescri).isEmpty());
    w->TxtAnio->setText("2027");
    w->CmdNuevo->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::OK);
    EXPECT_TRUE(items().isEmpty());
    // An empty register: searches find nothing and say nothing.
    boxes.clear();
    w->CmdBuscar->click();
    EXPECT_TRUE(items().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A click on the current cell and the figures typed at once, at a person's
// pace: every key reaches the cell and the item is stored with them.
TEST_F(InventarioDb, KeysTypedRightAfterAClickOnTheCurrentCellAreAllKept)
{
    const QStringList antes = guardados();
    abre();
    w->OptEquipo->setChecked(true);
    const struct { int ms; int fila; const char* numero; const char* valor; } casos[] = {
        {60, 0, "N-41", "4250.75"}, {120, 1, "N-42", "18000.5"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.ms);
        for (auto [col, texto] : {std::pair{1, k.numero}, std::pair{4, k.valor}}) {
            clicEnCelda(w->GridCatastro, k.fila, col);
            clicYTeclea(w->GridCatastro, k.fila, col, QString::fromLatin1(texto), k.ms);
            enter();
            EXPECT_EQ(cellText(w->GridCatastro, k.fila, col), QString::fromLatin1(texto));
        }
        fila(k.fila, {cellText(w->GridCatastro, k.fila, 1), "Camion", "1", cellText(w->GridCatastro, k.fila, 4),
                      "Motorista", "Motorista", "Plantel", "2026"});
    }
    boxes.clear();
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(guardados().mid(antes.size()), (QStringList{"N-41|Camion|1|4250.75|Motorista|Motorista|Plantel|2026|5",
                                                          "N-42|Camion|1|18000.5|Motorista|Motorista|Plantel|2026|5"}));
}

// A value typed key by key stays in its cell exactly as typed; the save
// stores what it reads whole and names what it cannot read.
TEST_F(InventarioDb, TypedValuesAreKeptAsTypedAndStoredOrRefusedWhole)
{
    const struct {
        const char* tecleado;
        const char* guardado;   // the stored value, or nullptr when refused
    } cases[] = {
        {"1.234,56", nullptr}, {"12,34,5", nullptr}, {"12,34", nullptr}, {"1,234.56", "1234.56"},
        {"-5", "-5"},          {"1e3", nullptr},     {"\u0661\u0662\u0663", nullptr},
    };
    abre();
    w->OptEquipo->setChecked(true);
    for (const auto& c : cases) {
        const QString tecleado = QString::fromUtf8(c.tecleado);
        SCOPED_TRACE(c.tecleado);
        const QStringList antes = guardados();
        fila(0, {"N-51", "Camion", "1", "", "Motorista", "Motorista", "Plantel", "2026"});
        w->GridCatastro->setFocus(Qt::TabFocusReason);
        w->GridCatastro->setCurrentCell(0, 4);
        tecleaAlPaso(tecleado, 0);
        enter();
        EXPECT_EQ(cellText(w->GridCatastro, 0, 4), tecleado);
        boxes.clear();
        w->CmdGuardar->click();
        if (!c.guardado) {
            EXPECT_EQ(boxes.texts(), QStringList{"Valor no válido en \"Valor\", fila 1: " + tecleado});
            EXPECT_EQ(guardados(), antes);
            EXPECT_EQ(cellText(w->GridCatastro, 0, 4), tecleado);
            continue;
        }
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(guardados().mid(antes.size()),
                  QStringList{QStringLiteral("N-51|Camion|1|%1|Motorista|Motorista|Plantel|2026|5")
                                  .arg(QString::fromLatin1(c.guardado))});
    }
}

// An item's description begun with a dead accent and a capital ("´",
// Shift+U) keeps its first letter, in the cell and in the register, however
// the composed letter arrives.
TEST_F(InventarioDb, ADescriptionBegunWithADeadAccentKeepsItsFirstLetter)
{
    const QStringList antes = guardados();
    abre();
    w->OptEquipo->setChecked(true);
    QStringList esperados;
    int r = 0;
    for (const ManeraDeComponer& manera : kManerasDeComponer) {
        SCOPED_TRACE(manera.nombre);
        tecleaUtiles(w->GridCatastro, r, 2, manera);
        EXPECT_EQ(cellText(w->GridCatastro, r, 2), kUtiles);
        const QString numero = QStringLiteral("U-%1").arg(r);
        fila(r, {numero, cellText(w->GridCatastro, r, 2), "1", "100", "Ana", "Secretaria", "Oficina", "2026"});
        esperados << numero + QStringLiteral("|Útiles de oficina|1|100|Ana|Secretaria|Oficina|2026|5");
        ++r;
    }
    boxes.clear();
    w->CmdGuardar->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(guardados().mid(antes.size()), esperados);
}
