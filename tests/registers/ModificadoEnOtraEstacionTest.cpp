// A register row another workstation changes after this one loaded it,
// before the typing here or while it goes on: "Guardar" here writes nothing
// and says the row was changed elsewhere; what was typed stays on screen,
// the other change stands, and once the row is loaded again it saves.
#include "RegistrosFixture.h"
#include "OtraEstacion.h"

#include "platform/forms/Tecleo.h"
#include "registers/FrmCTrlDG.h"
#include "registers/FrmInteres.h"
#include "registers/FrmInventario.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

namespace {
// Loan T-9, stored; its key.
const char* const kInsertaPrestamo =
    "INSERT INTO CTrl_FinGenerales (NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, Inicio, Final, Plazo, "
    "Tasa, MontoFin, MontoDes, UsoFin) VALUES ('T-9', 'Banco', 'A', 'D', 'C', '2026-01-01', '2027-01-01', 12, "
    "10.5, 1000, 900, 'Uso') RETURNING IdGenerales";
} // namespace

class RegistroModificadoEnOtraEstacionDb : public ConOtraEstacion<RegistrosFixture> {
protected:
    static void cargaPrestamo(FrmCTrlDG* v) { ASSERT_TRUE(clicEnLista(v->Listadescri, "T-9")); }

    // Typing into, and reading, the cell in column `col` of the grid row
    // whose column 0 holds the key.
    template <class V>
    static std::function<void(QWidget*, qint64, const QString&)> tecleaEnFila(QTableWidget* V::*rejilla, int col)
    {
        return [rejilla, col](QWidget* w, qint64 id, const QString& s) {
            QTableWidget* g = static_cast<V*>(w)->*rejilla;
            tecleaEnCelda(g, filaCon(g, 0, QString::number(id)), col, s);
        };
    }
    template <class V>
    static std::function<QString(QWidget*, qint64)> leeDeFila(QTableWidget* V::*rejilla, int col)
    {
        return [rejilla, col](QWidget* w, qint64 id) {
            const QTableWidget* g = static_cast<V*>(w)->*rejilla;
            return cellText(g, filaCon(g, 0, QString::number(id)), col);
        };
    }
};

TEST_F(RegistroModificadoEnOtraEstacionDb, TheSaveIsRefusedTheOtherChangeStandsAndAfterReloadingItSaves)
{
    const QString kPreguntaPrestamo = QStringLiteral("El No. de Prestamo ya existe desea actualizarlo?");
    // One register window on one stored row.
    struct Ventana {
        const char* nombre;
        QString mensaje;
        QStringList preguntas;   // answered Yes before the save
        QString guarda;          // stores the row and gives its key
        QString ajena;           // the other workstation's change, to `suyo` (the key bound)
        QString lee;             // the changed value as stored (the key bound)
        QString borra;           // takes the row away (the key bound)
        QString suyo, mio;
        // Opens the window when it is not open (or opens it again), and
        // loads the row.
        std::function<void(std::unique_ptr<QWidget>&)> carga;
        // Types into, and reads, the row of that key.
        std::function<void(QWidget*, qint64, const QString&)> teclea;
        std::function<QString(QWidget*, qint64)> tecleado;
        std::function<void(QWidget*)> guarda_;
        // Loading the row again over the refused typing asks first (the
        // window's own list drops it), or opens the window again.
        bool recargaPregunta;
    };
    const Ventana ventanas[] = {
        {"prestamos",
         QStringLiteral("El préstamo fue modificado en otra estación de trabajo después de cargarlo; "
                        "vuélvalo a cargar."),
         {kPreguntaPrestamo},
         kInsertaPrestamo,
         "UPDATE CTrl_FinGenerales SET Entidad = 'Suyo' WHERE IdGenerales = ?",
         "SELECT Entidad FROM CTrl_FinGenerales WHERE IdGenerales = ?",
         "DELETE FROM CTrl_FinGenerales WHERE NoPrestamo = 'T-9' OR IdGenerales = ?", "Suyo", "Mio",
         [](std::unique_ptr<QWidget>& w) {
             if (!w) {
                 w.reset(new FrmCTrlDG);
                 activa(w.get());
             }
             cargaPrestamo(static_cast<FrmCTrlDG*>(w.get()));
         },
         [](QWidget* w, qint64, const QString& s) { tecleaEnCampo(static_cast<FrmCTrlDG*>(w)->TxtEntidad, s); },
         [](QWidget* w, qint64) { return static_cast<FrmCTrlDG*>(w)->TxtEntidad->toPlainText(); },
         [](QWidget* w) { static_cast<FrmCTrlDG*>(w)->CmdGuardar->click(); }, true},
        {"codigos de interes",
         QStringLiteral("La cuenta de interés 999 fue modificada en otra estación de trabajo después de cargarla; "
                        "vuélvala a cargar."),
         {},
         "INSERT INTO CTrl_FinInt (CtaEgreso) VALUES ('999') RETURNING IdInt",
         "UPDATE CTrl_FinInt SET CtaEgreso = '997' WHERE IdInt = ?",
         "SELECT CtaEgreso FROM CTrl_FinInt WHERE IdInt = ?",
         "DELETE FROM CTrl_FinInt WHERE IdInt = ?", "997", "998",
         // The window lists the codes as it opens.
         [](std::unique_ptr<QWidget>& w) {
             w.reset(new FrmInteres);
             activa(w.get());
         },
         tecleaEnFila(&FrmInteres::GridCuentas, 1), leeDeFila(&FrmInteres::GridCuentas, 1),
         [](QWidget* w) { static_cast<FrmInteres*>(w)->CmdGuardar->click(); }, false},
        {"inventario",
         QStringLiteral("El bien B-9 fue modificado en otra estación de trabajo después de cargarlo; vuélvalo a cargar."),
         {},
         "INSERT INTO Inventario (NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, Ubicacion, Anio, "
         "Tipo) VALUES ('B-9', 'Archivo', 1, 100, 'Ana', 'Cargo', 'Bodega', 2026, 3) RETURNING IdInv",
         "UPDATE Inventario SET Descripcion = 'Suyo' WHERE IdInv = ?",
         "SELECT Descripcion FROM Inventario WHERE IdInv = ?",
         "DELETE FROM Inventario WHERE IdInv = ?", "Suyo", "Mio",
         [](std::unique_ptr<QWidget>& w) {
             if (!w) {
                 auto* v = new FrmInventario;
                 w.reset(v);
                 activa(v);
                 v->OptOficina->setChecked(true);
             }
             ASSERT_TRUE(clicEnLista(static_cast<FrmInventario*>(w.get())->Listadescri, "2026"));
         },
         tecleaEnFila(&FrmInventario::GridCatastro, 2), leeDeFila(&FrmInventario::GridCatastro, 2),
         [](QWidget* w) { static_cast<FrmInventario*>(w)->CmdGuardar->click(); }, true},
    };
    for (const Ventana& v : ventanas) {
        // The other workstation saves after the row was loaded here: before
        // the typing, or while it goes on.
        for (const bool alTeclear : {false, true}) {
            SCOPED_TRACE(std::string(v.nombre) + (alTeclear ? ", while typing" : ", before typing"));
            const qint64 id = con().scalar(v.guarda).toLongLong();
            auto guardado = [&] { return con().scalar(v.lee, {id}).toString(); };
            std::unique_ptr<QWidget> w;
            // "Guardar", each question before the save answered Yes.
            auto guardaAqui = [&] {
                boxes.clear();
                for (int i = 0; i < v.preguntas.size(); ++i)
                    boxes.answer(MsgResult::Yes);
                v.guarda_(w.get());
            };
            v.carga(w);
            if (!alTeclear)
                otra.ExecuteAction(v.ajena, {id});
            v.teclea(w.get(), id, v.mio);
            if (alTeclear)
                otra.ExecuteAction(v.ajena, {id});

            guardaAqui();
            EXPECT_EQ(boxes.texts(), QStringList(v.preguntas) << v.mensaje);
            EXPECT_EQ(guardado(), v.suyo);
            EXPECT_EQ(v.tecleado(w.get(), id), v.mio);

            // Loaded again, the row shows the other change and saves.
            boxes.clear();
            if (v.recargaPregunta)
                boxes.answer(MsgResult::Yes);
            v.carga(w);
            ASSERT_EQ(boxes.shown().size(), v.recargaPregunta ? 1 : 0);
            EXPECT_EQ(boxes.unexpected(), 0);
            EXPECT_EQ(v.tecleado(w.get(), id), v.suyo);
            v.teclea(w.get(), id, v.mio);
            guardaAqui();
            EXPECT_EQ(boxes.texts(), v.preguntas);
            EXPECT_EQ(guardado(), v.mio);

            w.reset();
            con().ExecuteAction(v.borra, {id});
        }
    }
}

// A loaded loan renumbered on another workstation: saved under the number
// it was loaded with, it is neither written over nor stored a second time.
TEST_F(RegistroModificadoEnOtraEstacionDb, ALoanRenumberedElsewhereIsNotStoredAgainUnderItsOldNumber)
{
    const qint64 id = con().scalar(kInsertaPrestamo).toLongLong();
    FrmCTrlDG w;
    activa(&w);
    cargaPrestamo(&w);
    otra.ExecuteAction("UPDATE CTrl_FinGenerales SET NoPrestamo = 'T-99' WHERE IdGenerales = ?", {id});
    w.TxtEntidad->setPlainText(QStringLiteral("Banco Sur"));
    boxes.clear();
    w.CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("El préstamo fue modificado en otra estación de trabajo después "
                                                        "de cargarlo; vuélvalo a cargar.")});
    EXPECT_EQ(cuenta("SELECT count(*) FROM CTrl_FinGenerales WHERE NoPrestamo IN ('T-9', 'T-99')"), 1);
    EXPECT_EQ(con().scalar("SELECT Entidad FROM CTrl_FinGenerales WHERE IdGenerales = ?", {id}).toString(), "Banco");
    EXPECT_EQ(w.TxtNoPrestamo->text(), QStringLiteral("T-9"));
    EXPECT_EQ(w.TxtEntidad->toPlainText(), QStringLiteral("Banco Sur"));
}

// A stored row another workstation changes after this one loaded it, before
// the delete here or while its question is on screen: the delete is refused
// with the sentence of the window's save and the row stays, with the other
// change, on screen as loaded; loaded again, it deletes. What the loan
// window loaded includes the loan's cheque payments: one added, changed or
// taken to another loan meanwhile refuses the delete the same way.
TEST_F(RegistroModificadoEnOtraEstacionDb, ADeleteOfARowChangedElsewhereIsRefusedAndTheRowStays)
{
    const QString kPrestamo =
        QStringLiteral("El préstamo fue modificado en otra estación de trabajo después de cargarlo; vuélvalo a cargar.");
    struct Ventana {
        const char* nombre;
        QString pregunta, mensaje;
        std::function<qint64()> guarda;   // stores the row; its key
        QString cuenta;                   // counts the row (the key bound)
        // Opens the window when it is not open (or opens it again), and
        // loads the row.
        std::function<void(std::unique_ptr<QWidget>&)> carga;
        std::function<void(QWidget*, qint64)> borra;
        std::function<bool(QWidget*, qint64)> muestra;   // the row still on screen
    };
    auto enRejilla = [](QTableWidget* g, qint64 id) { return filaCon(g, 0, QString::number(id)); };
    const Ventana prestamos = {
        "prestamos", QStringLiteral("Realmente desea borrar este registro...?"), kPrestamo,
        [this] {
            // Loan T-9 with one cheque payment of two lines.
            for (const char* sql :
                 {"DELETE FROM MovPresEgDet WHERE SeqMovPresEg IN (901, 902)",
                  "DELETE FROM MovPresEgEnc WHERE SeqMovPresEg IN (901, 902)",
                  "INSERT INTO MovPresEgEnc (SeqMovPresEg, FechaMovPresEg, TipoMovPresEg, DocRefMovPresEg, NoPrestamo) "
                  "VALUES (901, '2026-03-10', 'CK', 'OP-9', 'T-9')",
                  "INSERT INTO MovPresEgDet (SeqMovPresEg, CtaEgreso, AmpliaPresEg) VALUES (901, '010101000100761', 100)",
                  "INSERT INTO MovPresEgDet (SeqMovPresEg, CtaEgreso, AmpliaPresEg) VALUES (901, '010101000100741', 20)"})
                con().ExecuteAction(sql);
            return con().scalar(kInsertaPrestamo).toLongLong();
        },
        "SELECT count(*) FROM CTrl_FinGenerales WHERE IdGenerales = ?",
        [](std::unique_ptr<QWidget>& w) { cargaPrestamo(w ? static_cast<FrmCTrlDG*>(w.get()) : abreEn<FrmCTrlDG>(w)); },
        [](QWidget* w, qint64) { QTest::mouseClick(static_cast<FrmCTrlDG*>(w)->CmdEliminar, Qt::LeftButton); },
        [](QWidget* w, qint64 id) {
            auto* v = static_cast<FrmCTrlDG*>(w);
            return v->LblId->text() == QString::number(id) && v->TxtNoPrestamo->text() == QStringLiteral("T-9") &&
                   cellText(v->GridCheques, 0, 2) == QStringLiteral("OP-9");
        }};
    const Ventana inventario = {
        "inventario", QStringLiteral("Desea Eliminar del Inventario?"),
        QStringLiteral("El bien B-9 fue modificado en otra estación de trabajo después de cargarlo; vuélvalo a cargar."),
        [this] {
            return con()
                .scalar("INSERT INTO Inventario (NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, "
                        "Ubicacion, Anio, Tipo) VALUES ('B-9', 'Archivo', 1, 100, 'Ana', 'Cargo', 'Bodega', 2026, 3) "
                        "RETURNING IdInv")
                .toLongLong();
        },
        "SELECT count(*) FROM Inventario WHERE IdInv = ?",
        [](std::unique_ptr<QWidget>& w) {
            if (!w)
                abreOficina2026(w);
            else
                ASSERT_TRUE(clicEnLista(static_cast<FrmInventario*>(w.get())->Listadescri, "2026"));
        },
        [enRejilla](QWidget* w, qint64 id) {
            QTableWidget* g = static_cast<FrmInventario*>(w)->GridCatastro;
            dobleClic(g, enRejilla(g, id), 2);
        },
        [enRejilla](QWidget* w, qint64 id) {
            QTableWidget* g = static_cast<FrmInventario*>(w)->GridCatastro;
            return enRejilla(g, id) >= 0 && cellText(g, enRejilla(g, id), 2) == QStringLiteral("Archivo");
        }};
    const Ventana interes = {
        "codigos de interes", QStringLiteral("Desea Eliminar la Cuenta de interes?"),
        QStringLiteral("La cuenta de interés 999 fue modificada en otra estación de trabajo después de cargarla; "
                       "vuélvala a cargar."),
        [this] { return con().scalar("INSERT INTO CTrl_FinInt (CtaEgreso) VALUES ('999') RETURNING IdInt").toLongLong(); },
        "SELECT count(*) FROM CTrl_FinInt WHERE IdInt = ?",
        [](std::unique_ptr<QWidget>& w) { abreEn<FrmInteres>(w); },
        [enRejilla](QWidget* w, qint64 id) {
            QTableWidget* g = static_cast<FrmInteres*>(w)->GridCuentas;
            dobleClic(g, enRejilla(g, id), 1);
        },
        [enRejilla](QWidget* w, qint64 id) {
            QTableWidget* g = static_cast<FrmInteres*>(w)->GridCuentas;
            return enRejilla(g, id) >= 0 && cellText(g, enRejilla(g, id), 1) == QStringLiteral("999");
        }};
    const struct {
        const Ventana& ventana;
        const char* cambio;
        QString ajena;   // the other workstation's change (the key bound when it asks for one)
    } casos[] = {
        {prestamos, "the loan", "UPDATE CTrl_FinGenerales SET Tasa = 11 WHERE IdGenerales = ?"},
        {prestamos, "a payment added",
         "INSERT INTO MovPresEgEnc (SeqMovPresEg, FechaMovPresEg, TipoMovPresEg, DocRefMovPresEg, NoPrestamo) "
         "VALUES (902, '2026-03-20', 'CK', 'OP-10', 'T-9')"},
        {prestamos, "a payment's line", "UPDATE MovPresEgDet SET AmpliaPresEg = 150 WHERE SeqMovPresEg = 901 AND "
                                        "CtaEgreso = '010101000100761'"},
        {prestamos, "a payment taken to another loan", "UPDATE MovPresEgEnc SET NoPrestamo = 'T-10' WHERE SeqMovPresEg = 901"},
        {inventario, "the item", "UPDATE Inventario SET Descripcion = 'Suya' WHERE IdInv = ?"},
        {interes, "the code", "UPDATE CTrl_FinInt SET CtaEgreso = '997' WHERE IdInt = ?"},
    };
    for (const auto& k : casos) {
        const Ventana& v = k.ventana;
        for (const bool durante : {false, true}) {
            SCOPED_TRACE(std::string(v.nombre) + ", " + k.cambio + (durante ? ", during the question" : ", before"));
            const qint64 id = v.guarda();
            auto ajena = [&] { otra.ExecuteAction(k.ajena, k.ajena.contains('?') ? QVariantList{id} : QVariantList{}); };
            std::unique_ptr<QWidget> w;
            v.carga(w);
            ASSERT_TRUE(v.muestra(w.get(), id));
            boxes.clear();
            if (durante) {
                boxes.answer(MsgResult::Yes);
                boxes.onShow = [&](const ShownMessage& m) {
                    if (m.text == v.pregunta)
                        ajena();
                };
            } else {
                ajena();
            }
            v.borra(w.get(), id);
            boxes.onShow = nullptr;
            const QStringList esperado = durante ? QStringList{v.pregunta, v.mensaje} : QStringList{v.mensaje};
            EXPECT_EQ(boxes.texts(), esperado);
            EXPECT_EQ(boxes.unexpected(), 0);
            EXPECT_EQ(cuenta(v.cuenta, {id}), 1);
            EXPECT_TRUE(v.muestra(w.get(), id));

            // Loaded again, it deletes.
            v.carga(w);
            boxes.clear();
            boxes.answer(MsgResult::Yes);
            v.borra(w.get(), id);
            EXPECT_EQ(boxes.texts(), QStringList{v.pregunta});
            EXPECT_EQ(cuenta(v.cuenta, {id}), 0);
        }
    }
}
