// A register row deleted on another workstation, before the user's delete
// or while its question is on screen: the window says the row is gone and
// shows what is stored, never passing the delete off as its own. Before the
// user's save: the save says the row is gone and never stores it again.
#include "RegistrosFixture.h"
#include "OtraEstacion.h"
#include "BorradoAjeno.h"

#include "registers/FrmCTrlDG.h"
#include "registers/FrmInteres.h"
#include "registers/FrmInventario.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

class BorradoEnOtraEstacionDb : public ConOtraEstacion<RegistrosFixture> {
protected:
    qint64 nuevo(const QString& sql, const QVariantList& valores) { return con().scalar(sql, valores).toLongLong(); }
};

TEST_F(BorradoEnOtraEstacionDb, TheWindowSaysTheRowIsGoneAndShowsWhatIsStored)
{
    // One register window with a stored row on screen.
    struct Ventana {
        const char* nombre;
        QString pregunta;
        QString borraAjeno;   // the other workstation's delete of the row
        // Stores the row and opens the window on it; gives the row's key.
        std::function<qint64(std::unique_ptr<QWidget>&)> abre;
        std::function<void(QWidget*)> borra;   // the user's delete
        // What the window shows afterwards, checked against the row's key.
        std::function<void(QWidget*, qint64)> revisa;
    };
    const Ventana ventanas[] = {
        {"prestamos", QStringLiteral("Realmente desea borrar este registro...?"),
         QStringLiteral("DELETE FROM CTrl_FinGenerales WHERE IdGenerales = ?"),
         [&](std::unique_ptr<QWidget>& w) {
             const qint64 id = nuevo("INSERT INTO CTrl_FinGenerales (NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, "
                                     "Inicio, Final, Plazo, Tasa, MontoFin, MontoDes, UsoFin) VALUES ('T-9', 'Banco', 'A', "
                                     "'D', 'C', ?, ?, 12, 10.5, 1000, 900, 'Uso') RETURNING IdGenerales",
                                     {QDate(2026, 1, 1), QDate(2027, 1, 1)});
             auto* v = new FrmCTrlDG;
             w.reset(v);
             activa(v);
             EXPECT_TRUE(clicEnLista(v->Listadescri, "T-9"));
             EXPECT_EQ(v->LblId->text(), QString::number(id));
             return id;
         },
         [](QWidget* w) { static_cast<FrmCTrlDG*>(w)->CmdEliminar->click(); },
         [](QWidget* w, qint64) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             EXPECT_FALSE(columnaLista(v->Listadescri).contains("T-9"));
             EXPECT_FALSE(columnaLista(v->Listadescri).isEmpty());
             // No stored loan is loaded; what was shown stays to be saved again.
             EXPECT_TRUE(v->LblId->text().isEmpty());
             EXPECT_EQ(v->TxtNoPrestamo->text(), QStringLiteral("T-9"));
             EXPECT_EQ(v->TxtEntidad->toPlainText(), QStringLiteral("Banco"));
         }},
        {"inventario", QStringLiteral("Desea Eliminar del Inventario?"),
         QStringLiteral("DELETE FROM Inventario WHERE IdInv = ?"),
         [&](std::unique_ptr<QWidget>& w) {
             const qint64 id = nuevo("INSERT INTO Inventario (NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, "
                                     "Ubicacion, Anio, Tipo) VALUES ('B-9', 'Archivo', 1, 100, 'Ana', 'Cargo', 'Bodega', "
                                     "2026, 3) RETURNING IdInv",
                                     {});
             auto* v = new FrmInventario;
             w.reset(v);
             activa(v);
             v->OptOficina->setChecked(true);
             EXPECT_TRUE(clicEnLista(v->Listadescri, "2026"));
             return id;
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmInventario*>(w);
             for (int r = 0; r < v->GridCatastro->rowCount(); ++r)
                 if (cellText(v->GridCatastro, r, 1) == "B-9")
                     return dobleClic(v->GridCatastro, r, 2);
             ADD_FAILURE() << "B-9 not in the grid";
         },
         [](QWidget* w, qint64) {
             auto* v = static_cast<FrmInventario*>(w);
             QStringList numeros;
             for (const QString& f : filas(v->GridCatastro, 1))
                 numeros << f.section('|', 0, 0);
             EXPECT_EQ(numeros, (QStringList{"INV-0101", "INV-0102"}));
         }},
        {"codigos de interes", QStringLiteral("Desea Eliminar la Cuenta de interes?"),
         QStringLiteral("DELETE FROM CTrl_FinInt WHERE IdInt = ?"),
         [&](std::unique_ptr<QWidget>& w) {
             const qint64 id = nuevo("INSERT INTO CTrl_FinInt (CtaEgreso) VALUES ('999') RETURNING IdInt", {});
             auto* v = new FrmInteres;
             w.reset(v);
             activa(v);
             return id;
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmInteres*>(w);
             for (int r = 0; r < v->GridCuentas->rowCount(); ++r)
                 if (cellText(v->GridCuentas, r, 1) == "999")
                     return dobleClic(v->GridCuentas, r, 1);
             ADD_FAILURE() << "999 not in the grid";
         },
         [](QWidget* w, qint64) {
             auto* v = static_cast<FrmInteres*>(w);
             QStringList codigos;
             for (const QString& f : filas(v->GridCuentas))
                 codigos << f.section('|', 1, 1);
             EXPECT_EQ(codigos, QStringList{"741"});
         }},
    };
    for (const Ventana& v : ventanas) {
        // The other workstation deletes before the click, or while the
        // question is on screen and the user then answers Yes.
        for (const bool durante : {false, true}) {
            SCOPED_TRACE(std::string(v.nombre) + (durante ? ", during the question" : ", before the click"));
            std::unique_ptr<QWidget> w;
            const qint64 id = v.abre(w);
            ASSERT_TRUE(w);
            borraConOtraEstacion(
                boxes, durante, v.pregunta, [&] { otra.ExecuteAction(v.borraAjeno, {id}); }, [&] { v.borra(w.get()); });
            v.revisa(w.get(), id);
        }
    }
}

// A stored row another workstation deleted after this one loaded it, and a
// change typed into it here: "Guardar" says the row is gone, naming it, and
// writes nothing (the row never comes back as a new one, the other rows of
// the same save are not written either); what was typed stays on screen.
// A grid save that changes only other rows writes them and leaves the row
// deleted there deleted, or changed there as changed there.
TEST_F(BorradoEnOtraEstacionDb, AGridSaveOverARowDeletedElsewhereIsRefusedNamingItAndWritesNothing)
{
    // A cell typed into: the row by what its column 1 shows, the column and
    // the text.
    struct Celda {
        const char* fila;
        int col;
        const char* texto;
    };
    struct Caso {
        const char* nombre;
        QStringList prepara;     // the rows both workstations load
        QString borraAjeno;      // the other workstation's delete of one row
        QString cambiaAjeno;     // ... or its change of it
        QString cuentaFila;      // counts that row, whatever it holds
        QString cuentaCambio;    // counts it as changed there
        QString cuentaOtra;      // counts the other row as typed here
        QString mensaje;         // when the typing here touches the row
        std::function<QWidget*(std::unique_ptr<QWidget>&)> abre;   // opens the window on the rows
        std::function<QTableWidget*(QWidget*)> rejilla;
        std::function<QPushButton*(QWidget*)> guardar;
        Celda otra, laFila;      // typed into another row; into the row too
    };
    const Caso casos[] = {
        {"inventario",
         {"DELETE FROM Inventario",
          "INSERT INTO Inventario (NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, Ubicacion, Anio, "
          "Tipo) VALUES ('INV-0101', 'Escritorio metalico', 4, 3500, 'Maria Lopez', 'Tesorera', 'Tesoreria', 2026, 3)",
          "INSERT INTO Inventario (NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, Ubicacion, Anio, "
          "Tipo) VALUES ('INV-0102', 'Computadora', 2, 18000, 'Juan Perez', 'Contador', 'Contabilidad', 2026, 3)"},
         "DELETE FROM Inventario WHERE NoInv = 'INV-0102'",
         "UPDATE Inventario SET Descripcion = 'Suya' WHERE NoInv = 'INV-0102'",
         "SELECT count(*) FROM Inventario WHERE NoInv = 'INV-0102'",
         "SELECT count(*) FROM Inventario WHERE NoInv = 'INV-0102' AND Descripcion = 'Suya'",
         "SELECT count(*) FROM Inventario WHERE NoInv = 'INV-0101' AND AsignadoA = 'Rosa Diaz'",
         QStringLiteral("El bien INV-0102 ya no existe; fue eliminado en otra estación de trabajo."),
         [](std::unique_ptr<QWidget>& w) -> QWidget* { return abreOficina2026(w); },
         [](QWidget* w) { return static_cast<FrmInventario*>(w)->GridCatastro; },
         [](QWidget* w) { return static_cast<FrmInventario*>(w)->CmdGuardar; },
         {"INV-0101", 5, "Rosa Diaz"}, {"INV-0102", 2, "Computadora portatil"}},
        {"codigos de interes",
         {"DELETE FROM CTrl_FinInt", "INSERT INTO CTrl_FinInt (CtaEgreso) VALUES ('741')",
          "INSERT INTO CTrl_FinInt (CtaEgreso) VALUES ('751')"},
         "DELETE FROM CTrl_FinInt WHERE CtaEgreso = '741'",
         "UPDATE CTrl_FinInt SET CtaEgreso = '749' WHERE CtaEgreso = '741'",
         "SELECT count(*) FROM CTrl_FinInt WHERE CtaEgreso IN ('741', '742', '749')",
         "SELECT count(*) FROM CTrl_FinInt WHERE CtaEgreso = '749'",
         "SELECT count(*) FROM CTrl_FinInt WHERE CtaEgreso = '752'",
         QStringLiteral("La cuenta de interés 741 ya no existe; fue eliminada en otra estación de trabajo."),
         [](std::unique_ptr<QWidget>& w) -> QWidget* { return abreEn<FrmInteres>(w); },
         [](QWidget* w) { return static_cast<FrmInteres*>(w)->GridCuentas; },
         [](QWidget* w) { return static_cast<FrmInteres*>(w)->CmdGuardar; },
         {"751", 1, "752"}, {"741", 1, "742"}},
    };
    for (const Caso& k : casos) {
        // Deleted there and typed into here too; deleted there, another row
        // typed into here; changed there, another row typed into here.
        for (const auto& [borrado, enLaFila] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, false}}) {
            SCOPED_TRACE(std::string(k.nombre) + (borrado ? ", deleted there" : ", changed there") +
                         (enLaFila ? ", typed into here" : ", another row typed into here"));
            for (const QString& sql : k.prepara)
                con().ExecuteAction(sql);
            std::unique_ptr<QWidget> w;
            QTableWidget* g = k.rejilla(k.abre(w));
            const int filaOtra = filaCon(g, 1, k.otra.fila), fila = filaCon(g, 1, k.laFila.fila);
            ASSERT_GE(filaOtra, 0);
            ASSERT_GE(fila, 0);
            otra.ExecuteAction(borrado ? k.borraAjeno : k.cambiaAjeno);
            tecleaEnCelda(g, filaOtra, k.otra.col, k.otra.texto);
            if (enLaFila)
                tecleaEnCelda(g, fila, k.laFila.col, k.laFila.texto);
            auto enPantalla = [&] { return cellText(g, filaOtra, k.otra.col) + '|' + cellText(g, fila, k.laFila.col); };
            const QString tecleado = enPantalla();
            boxes.clear();
            QTest::mouseClick(k.guardar(w.get()), Qt::LeftButton);
            if (enLaFila) {
                EXPECT_EQ(boxes.texts(), QStringList{k.mensaje});
                EXPECT_EQ(cuenta(k.cuentaOtra), 0) << "nothing of the refused save is written";
                EXPECT_EQ(enPantalla(), tecleado);
            } else {
                EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
                EXPECT_EQ(cuenta(k.cuentaOtra), 1);
            }
            EXPECT_EQ(boxes.unexpected(), 0);
            // Never brought back; a change made there stands.
            EXPECT_EQ(cuenta(k.cuentaFila), borrado ? 0 : 1);
            EXPECT_EQ(cuenta(k.cuentaCambio), borrado ? 0 : 1);
        }
    }
}

// A loan another workstation deleted after this one loaded it, and a change
// typed here: "Guardar" says the loan is gone, naming it, and stores
// nothing, whether it was deleted before "Guardar" or while the question
// whether to update a stored number is on screen (a twin of the same number
// still stored); what was typed stays, no longer tied to the deleted loan:
// "Guardar" again saves it as a new loan (over the twin, when the question
// is answered so), once.
TEST_F(BorradoEnOtraEstacionDb, ASaveOfALoanDeletedElsewhereIsRefusedNamingItAndTheNextSaveStoresWhatWasTyped)
{
    const QString kYaExiste = QStringLiteral("El No. de Prestamo ya existe desea actualizarlo?");
    const QString kYaNoExiste =
        QStringLiteral("El préstamo PR-001 ya no existe; fue eliminado en otra estación de trabajo.");
    const struct {
        const char* nombre;
        bool gemelo;    // another row of the number, stored before the load
        bool durante;   // deleted while the question is on screen
    } casos[] = {{"deleted before Guardar", false, false},
                 {"deleted before Guardar, a twin stays", true, false},
                 {"deleted during the question", false, true}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        con().ExecuteAction("DELETE FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001'");
        const qint64 id = nuevo("INSERT INTO CTrl_FinGenerales (NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, "
                                "Inicio, Final, Plazo, Tasa, MontoFin, MontoDes, UsoFin) VALUES ('PR-001', 'Banco', "
                                "'A', 'D', 'C', ?, ?, 12, 10.5, 1000, 900, 'Uso') RETURNING IdGenerales",
                                {QDate(2026, 1, 1), QDate(2027, 1, 1)});
        if (k.gemelo)
            con().ExecuteAction("INSERT INTO CTrl_FinGenerales (NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, "
                                "Inicio, Final, Plazo, Tasa, MontoFin, MontoDes, UsoFin) VALUES ('PR-001', 'Gemelo', "
                                "'A', 'D', 'C', ?, ?, 12, 10.5, 1000, 900, 'Uso')",
                                {QDate(2026, 1, 1), QDate(2027, 1, 1)});
        FrmCTrlDG w;
        activa(&w);
        ASSERT_TRUE(clicEnLista(w.Listadescri, "PR-001"));
        ASSERT_EQ(w.LblId->text(), QString::number(id));
        tecleaEnCampo(w.TxtTasa, "13.25");
        const QString borra = QStringLiteral("DELETE FROM CTrl_FinGenerales WHERE IdGenerales = ?");
        boxes.clear();
        if (k.durante) {
            boxes.answer(MsgResult::Yes);
            boxes.onShow = [&](const ShownMessage& m) {
                if (m.text == kYaExiste)
                    otra.ExecuteAction(borra, {id});
            };
        } else {
            otra.ExecuteAction(borra, {id});
            if (k.gemelo)
                boxes.answer(MsgResult::Yes);
        }
        QTest::mouseClick(w.CmdGuardar, Qt::LeftButton);
        boxes.onShow = nullptr;
        const QStringList esperado =
            k.durante || k.gemelo ? QStringList{kYaExiste, kYaNoExiste} : QStringList{kYaNoExiste};
        EXPECT_EQ(boxes.texts(), esperado);
        EXPECT_EQ(boxes.unexpected(), 0);
        EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales WHERE Tasa = 13.25"), 0);
        EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001'"), k.gemelo ? 1 : 0);
        EXPECT_EQ(w.TxtNoPrestamo->text(), QStringLiteral("PR-001"));
        EXPECT_EQ(w.TxtTasa->text(), QStringLiteral("13.25"));
        EXPECT_TRUE(w.LblId->text().isEmpty()) << "no stored loan is loaded any more";

        boxes.clear();
        if (k.gemelo)
            boxes.answer(MsgResult::Yes);
        QTest::mouseClick(w.CmdGuardar, Qt::LeftButton);
        EXPECT_EQ(boxes.texts(), k.gemelo ? QStringList{kYaExiste} : QStringList{});
        EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001' AND Tasa = 13.25"), 1);
        EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo = 'PR-001'"), 1);
        EXPECT_TRUE(w.TxtNoPrestamo->text().isEmpty()) << "saved, the form is emptied";
    }
}
