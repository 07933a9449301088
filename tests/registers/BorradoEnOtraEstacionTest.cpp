// A register row deleted on another workstation, before the user's delete
// or while its question is on screen: the window says the row is gone and
// shows what is stored, never passing the delete off as its own.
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
