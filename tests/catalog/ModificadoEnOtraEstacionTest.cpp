// A catalogue record another workstation changes after this one loaded it,
// before "Modificar" or while the modification is being typed: "Aceptar"
// here writes nothing and says the record was changed elsewhere; what was
// typed stays on screen in edit mode, the other change stands, and once the
// record is loaded again it can be saved. The same for a delete, before its
// question or while it is on screen; and a modification of a record another
// workstation deleted meanwhile says it is gone and puts nothing back.
#include "CatalogoOtraEstacion.h"

#include "catalog/FrmIng.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "catalog/frmTipoDoc.h"
#include "catalog/frmTiposCuenta.h"
#include "platform/forms/Tecleo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

class CatalogoModificadoEnOtraEstacionDb : public CatalogoOtraEstacion {
protected:
    QString lee(const QString& sql) { return con().scalar(sql).toString(); }
    int cuantos(const QString& sql) { return con().scalar(sql).toInt(); }

    // One catalogue window on one stored record.
    struct Ventana {
        const char* nombre;
        QString mensaje;
        QString guarda;   // stores the record
        QString borra;    // and takes it away again
        QString ajena;    // the other workstation's change, to `suyo`
        QString suyo;     // the value it saves
        QString mio;      // the value typed here
        std::function<QString()> guardado;   // the value as stored
        std::function<QWidget*()> abre;
        std::function<void(QWidget*)> carga;                        // puts the record on screen
        std::function<void(QWidget*)> modifica;                     // "Modificar", where there is one
        std::function<void(QWidget*, const QString&)> teclea;       // types the change
        std::function<QString(QWidget*)> tecleado;                  // what the field shows
        std::function<bool(QWidget*)> enEdicion;
        std::function<void(QWidget*)> acepta;
        std::function<void(QWidget*)> cancela;
        QString cuenta;                           // counts the stored record
        QString pregunta;                         // the question of its delete
        std::function<void(QWidget*)> borraAqui;  // the user's delete of it
    };
    std::vector<Ventana> ventanas()
    {
        const auto nada = [](QWidget*) {};
        // The buttons and the mode of the windows that browse one record at a time.
        const auto registro = [](QWidget* w) { return static_cast<RecordWindow*>(w); };
        const auto modificaRegistro = [registro](QWidget* w) { registro(w)->btnModificar->click(); };
        const auto registroEnEdicion = [registro](QWidget* w) {
            return registro(w)->modo() == 2 && registro(w)->btnOk->isEnabled();
        };
        const auto aceptaRegistro = [registro](QWidget* w) { registro(w)->btnOk->click(); };
        const auto cancelaRegistro = [registro](QWidget* w) { registro(w)->btnCancelar->click(); };
        const auto borraRegistro = [registro](QWidget* w) { registro(w)->btnBorrar->click(); };
        const QString pregunta = QStringLiteral("Realmente desea borrar este registro...?");
        return {
            {"tipos de documento",
             QStringLiteral("El tipo de documento fue modificado en otra estación de trabajo después de cargarlo; "
                            "vuélvalo a cargar."),
             "insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('X9', 'Otro', 'D')",
             "delete from Documento where CodigoDoc = 'X9'",
             "update Documento set NombreDoc = 'Suyo' where CodigoDoc = 'X9'", "Suyo", "Mio",
             [this] { return lee("select NombreDoc from Documento where CodigoDoc = 'X9'"); },
             [] { auto* v = new frmTipoDoc; activa(v); return v; },
             [](QWidget* w) {
                 auto* v = static_cast<frmTipoDoc*>(w);
                 v->btnNav[RecordWindow::Ultimo]->click();
                 ASSERT_EQ(v->txtCodigoDoc->text(), QStringLiteral("X9"));
             },
             modificaRegistro,
             [](QWidget* w, const QString& s) { teclea(static_cast<frmTipoDoc*>(w)->txtNombreDoc, s); },
             [](QWidget* w) { return static_cast<frmTipoDoc*>(w)->txtNombreDoc->text(); },
             registroEnEdicion, aceptaRegistro, cancelaRegistro,
             "select count(*) from Documento where CodigoDoc = 'X9'", pregunta, borraRegistro},
            {"tipos de cuenta",
             QStringLiteral("El tipo de cuenta fue modificado en otra estación de trabajo después de cargarlo; "
                            "vuélvalo a cargar."),
             "insert into TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) values ('99', 'Otro', 5)",
             "delete from TipoCuenta where CodigoTipoCuenta = '99'",
             "update TipoCuenta set NombreTipoCuenta = 'Suyo' where CodigoTipoCuenta = '99'", "Suyo", "Mio",
             [this] { return lee("select NombreTipoCuenta from TipoCuenta where CodigoTipoCuenta = '99'"); },
             [] { auto* v = new frmTiposCuenta; activa(v); return v; },
             [](QWidget* w) {
                 auto* v = static_cast<frmTiposCuenta*>(w);
                 v->btnNav[RecordWindow::Ultimo]->click();
                 ASSERT_EQ(v->txtCodigoTipoCuenta->text(), QStringLiteral("99"));
             },
             modificaRegistro,
             [](QWidget* w, const QString& s) { teclea(static_cast<frmTiposCuenta*>(w)->txtNombreTipoCuenta, s); },
             [](QWidget* w) { return static_cast<frmTiposCuenta*>(w)->txtNombreTipoCuenta->text(); },
             registroEnEdicion, aceptaRegistro, cancelaRegistro,
             "select count(*) from TipoCuenta where CodigoTipoCuenta = '99'", pregunta, borraRegistro},
            {"monedas",
             QStringLiteral("La moneda fue modificada en otra estación de trabajo después de cargarla; vuélvala a cargar."),
             "insert into Moneda (CodigoMoneda, NombreMoneda) values ('Z', 'Zeta')",
             "delete from Moneda where CodigoMoneda = 'Z'",
             "update Moneda set NombreMoneda = 'Suyo' where CodigoMoneda = 'Z'", "Suyo", "Mio",
             [this] { return lee("select NombreMoneda from Moneda where CodigoMoneda = 'Z'"); },
             [] { auto* v = new frmMoneda; activa(v); return v; },
             [](QWidget* w) {
                 auto* v = static_cast<frmMoneda*>(w);
                 recorre(v->cmdFirst, v->cmdNext, v->txtCodigoMoneda, QStringLiteral("Z"));
             },
             [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdModificar->click(); },
             [](QWidget* w, const QString& s) { teclea(static_cast<frmMoneda*>(w)->txtNombreMoneda, s); },
             [](QWidget* w) { return static_cast<frmMoneda*>(w)->txtNombreMoneda->text(); },
             [](QWidget* w) { return static_cast<frmMoneda*>(w)->cmdOk->isEnabled(); },
             [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
             [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdCancelar->click(); },
             "select count(*) from Moneda where CodigoMoneda = 'Z'", pregunta,
             [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdBorrar->click(); }},
            {"tasas de cambio",
             QStringLiteral("La tasa de cambio fue modificada en otra estación de trabajo después de cargarla; "
                            "vuélvala a cargar."),
             "insert into TasaCambio (CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra) "
             "values ('D', '2026-03-20', 25, 24.5)",
             "delete from TasaCambio where FechaTasaCambio = '2026-03-20'",
             "update TasaCambio set TasaCambioVenta = 25.125 where FechaTasaCambio = '2026-03-20'", "25.125", "26.250",
             [this] {
                 return con()
                     .Execute("select TasaCambioVenta from TasaCambio where FechaTasaCambio = '2026-03-20'")
                     .money("TasaCambioVenta")
                     .format("0.000");
             },
             [] { auto* v = new frmTasaCambio; activa(v); return v; },
             [](QWidget* w) {
                 auto* g = static_cast<frmTasaCambio*>(w)->DG_TasaCambio;
                 const int fila = filaCon(g, frmTasaCambio::ColFecha, QStringLiteral("20/03/2026"));
                 ASSERT_GE(fila, 0);
                 clicEnCelda(g, fila, frmTasaCambio::ColMoneda);
             },
             [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdModificar->click(); },
             [](QWidget* w, const QString& s) {
                 auto* g = static_cast<frmTasaCambio*>(w)->DG_TasaCambio;
                 tecleaEnCelda(g, filaCon(g, frmTasaCambio::ColFecha, QStringLiteral("20/03/2026")),
                               frmTasaCambio::ColVenta, s);
             },
             [](QWidget* w) {
                 auto* g = static_cast<frmTasaCambio*>(w)->DG_TasaCambio;
                 return cellText(g, filaCon(g, frmTasaCambio::ColFecha, QStringLiteral("20/03/2026")), frmTasaCambio::ColVenta);
             },
             [](QWidget* w) { return static_cast<frmTasaCambio*>(w)->filaEnEdicion() >= 0; },
             [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdOk->click(); },
             [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdCancelar->click(); },
             "select count(*) from TasaCambio where FechaTasaCambio = '2026-03-20'", pregunta,
             [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdBorrar->click(); }},
            {"cuentas",
             QStringLiteral("La cuenta fue modificada en otra estación de trabajo después de cargarla; vuélvala a cargar."),
             "insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
             "values ('11100104', '111001', 'LIBRE', 1, 10)",
             "delete from Catalogo where CtaContable = '11100104'",
             "update Catalogo set NombreCta = 'Suyo' where CtaContable = '11100104'", "Suyo", "Mio",
             [this] { return lee("select NombreCta from Catalogo where CtaContable = '11100104'"); },
             [] { auto* v = new frmCuentas; activa(v); return v; },
             [](QWidget* w) {
                 auto* v = static_cast<frmCuentas*>(w);
                 ASSERT_NO_FATAL_FAILURE(eligeCuenta(v, QStringLiteral("111001"), QStringLiteral("11100104")));
                 ASSERT_EQ(v->txtCtaContable->text(), QStringLiteral("11100104"));
             },
             [](QWidget* w) { static_cast<frmCuentas*>(w)->btnModificar->click(); },
             [](QWidget* w, const QString& s) { teclea(static_cast<frmCuentas*>(w)->txtNombreCta, s); },
             [](QWidget* w) { return static_cast<frmCuentas*>(w)->txtNombreCta->text(); },
             [](QWidget* w) {
                 return static_cast<frmCuentas*>(w)->mode() == 2 && static_cast<frmCuentas*>(w)->btnOk->isEnabled();
             },
             [](QWidget* w) { static_cast<frmCuentas*>(w)->btnOk->click(); },
             [](QWidget* w) { static_cast<frmCuentas*>(w)->btnCancelar->click(); },
             "select count(*) from Catalogo where CtaContable = '11100104'", pregunta,
             [](QWidget* w) { static_cast<frmCuentas*>(w)->btnBorrar->click(); }},
            {"nombres de años anteriores",
             QStringLiteral("El nombre de la cuenta 7777 fue modificado en otra estación de trabajo después de cargarlo; "
                            "vuélvalo a cargar."),
             "insert into Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) values ('7777', 'Nombre viejo', 2013, 2)",
             "delete from Proyectos where CtaEgreso = '7777'",
             "update Proyectos set Proyecto = 'Suyo' where CtaEgreso = '7777'", "Suyo", "Mio",
             [this] { return lee("select Proyecto from Proyectos where CtaEgreso = '7777'"); },
             [] { auto* v = new FrmIng; activa(v); return v; },
             // The search lists the names as stored; over a name typed and
             // not saved, once the user said it may go.
             [this](QWidget* w) {
                 auto* v = static_cast<FrmIng*>(w);
                 if (v->hasUnsavedWork())
                     boxes.answer(MsgResult::Yes);
                 v->TxtBuscar->setText(QStringLiteral("7777"));
                 v->OptCuenta->setChecked(true);
                 v->CmdBuscar->click();
                 ASSERT_EQ(cellText(v->GridCatastro, 0, 1), QStringLiteral("7777"));
             },
             nada,
             [](QWidget* w, const QString& s) { tecleaEnCelda(static_cast<FrmIng*>(w)->GridCatastro, 0, 2, s); },
             [](QWidget* w) { return cellText(static_cast<FrmIng*>(w)->GridCatastro, 0, 2); },
             [](QWidget*) { return true; },
             [](QWidget* w) { static_cast<FrmIng*>(w)->CmdGuardar->click(); },
             nada,
             "select count(*) from Proyectos where CtaEgreso = '7777'", QStringLiteral("Desea Eliminar Cuenta?"),
             [](QWidget* w) { dobleClic(static_cast<FrmIng*>(w)->GridCatastro, 0, 1); }},
        };
    }
};

TEST_F(CatalogoModificadoEnOtraEstacionDb, TheSaveIsRefusedTheOtherChangeStandsAndAfterReloadingItSaves)
{
    for (const Ventana& v : ventanas()) {
        // The other workstation saves after the record was loaded here:
        // before "Modificar", or while the change is being typed.
        for (const bool alTeclear : {false, true}) {
            SCOPED_TRACE(std::string(v.nombre) + (alTeclear ? ", while typing" : ", before Modificar"));
            con().ExecuteAction(v.guarda);
            std::unique_ptr<QWidget> w(v.abre());
            v.carga(w.get());
            if (!alTeclear)
                otra.ExecuteAction(v.ajena);
            v.modifica(w.get());
            v.teclea(w.get(), v.mio);
            if (alTeclear)
                otra.ExecuteAction(v.ajena);

            boxes.clear();
            v.acepta(w.get());
            EXPECT_EQ(boxes.texts(), QStringList{v.mensaje});
            EXPECT_EQ(v.guardado(), v.suyo);
            EXPECT_TRUE(v.enEdicion(w.get()));
            EXPECT_EQ(v.tecleado(w.get()), v.mio);

            // Loaded again, the record shows the other change and saves.
            v.cancela(w.get());
            v.carga(w.get());
            EXPECT_EQ(v.tecleado(w.get()), v.suyo);
            v.modifica(w.get());
            v.teclea(w.get(), v.mio);
            boxes.clear();
            v.acepta(w.get());
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(v.guardado(), v.mio);

            w.reset();
            con().ExecuteAction(v.borra);
        }
    }
}

// An account deleted on another workstation while it was being modified
// here: the save says so instead of passing a change to nothing off as done.
TEST_F(CatalogoModificadoEnOtraEstacionDb, AModifiedAccountDeletedElsewhereIsSaidToBeGone)
{
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
                        "values ('11100104', '111001', 'LIBRE', 1, 10)");
    frmCuentas w;
    activa(&w);
    ASSERT_NO_FATAL_FAILURE(eligeCuenta(&w, QStringLiteral("111001"), QStringLiteral("11100104")));
    w.btnModificar->click();
    teclea(w.txtNombreCta, QStringLiteral("Mio"));
    otra.ExecuteAction("delete from Catalogo where CtaContable = '11100104'");
    boxes.clear();
    w.btnOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{kRegistroYaNoExiste});
    EXPECT_EQ(con().scalar("select count(*) from Catalogo where CtaContable = '11100104'").toInt(), 0);
    EXPECT_EQ(w.mode(), 2);
    EXPECT_EQ(w.txtNombreCta->text(), QStringLiteral("Mio"));
}

// A record another workstation changed after it was loaded here, before
// "Borrar" or while its question is on screen: the delete is refused with
// the sentence the save gives, the other change stands, and once the record
// is loaded again it can be deleted.
TEST_F(CatalogoModificadoEnOtraEstacionDb, ADeleteOverAChangeMadeElsewhereIsRefusedAndAfterReloadingItDeletes)
{
    for (const Ventana& v : ventanas()) {
        for (const bool durante : {false, true}) {
            SCOPED_TRACE(std::string(v.nombre) + (durante ? ", during the question" : ", before Borrar"));
            con().ExecuteAction(v.guarda);
            std::unique_ptr<QWidget> w(v.abre());
            v.carga(w.get());

            boxes.clear();
            if (durante) {
                boxes.answer(MsgResult::Yes);
                boxes.onShow = [&](const ShownMessage& m) {
                    if (m.text == v.pregunta)
                        otra.ExecuteAction(v.ajena);
                };
            } else {
                otra.ExecuteAction(v.ajena);
            }
            v.borraAqui(w.get());
            boxes.onShow = nullptr;
            EXPECT_EQ(boxes.texts(), durante ? QStringList({v.pregunta, v.mensaje}) : QStringList{v.mensaje});
            EXPECT_EQ(boxes.unexpected(), 0);
            EXPECT_EQ(v.guardado(), v.suyo) << "the other change stands";

            // Loaded again, the record shows the other change and is deleted.
            v.carga(w.get());
            EXPECT_EQ(v.tecleado(w.get()), v.suyo);
            boxes.clear();
            boxes.answer(MsgResult::Yes);
            v.borraAqui(w.get());
            EXPECT_EQ(boxes.texts(), QStringList{v.pregunta});
            EXPECT_EQ(cuantos(v.cuenta), 0);

            w.reset();
            con().ExecuteAction(v.borra);
        }
    }
}

// A record another workstation deleted while it was being modified here:
// "Aceptar" says it is gone and puts nothing back, under its key or a new
// one; what was typed stays on screen in edit mode.
TEST_F(CatalogoModificadoEnOtraEstacionDb, AModificationOfARecordDeletedElsewhereSaysItIsGoneAndPutsNothingBack)
{
    for (const Ventana& v : ventanas()) {
        SCOPED_TRACE(v.nombre);
        con().ExecuteAction(v.guarda);
        std::unique_ptr<QWidget> w(v.abre());
        v.carga(w.get());
        v.modifica(w.get());
        v.teclea(w.get(), v.mio);
        otra.ExecuteAction(v.borra);

        boxes.clear();
        v.acepta(w.get());
        EXPECT_EQ(boxes.texts(), QStringList{kRegistroYaNoExiste});
        EXPECT_EQ(cuantos(v.cuenta), 0);
        EXPECT_TRUE(v.enEdicion(w.get()));
        EXPECT_EQ(v.tecleado(w.get()), v.mio);
        w.reset();
        con().ExecuteAction(v.borra);
    }
}

// The prior-year names are saved as a whole grid: a line shown as it was
// loaded is neither compared nor written, so another workstation's change
// to it, or its delete, stands; only the lines typed here are written.
TEST_F(CatalogoModificadoEnOtraEstacionDb, APriorYearNamesSaveWritesOnlyTheLinesTypedHere)
{
    for (const char* fila : {"('7777', 'Nombre viejo', 2013, 2)", "('8888', 'Otro nombre', 2013, 2)",
                             "('9999', 'Borrable', 2013, 2)"})
        con().ExecuteAction(QStringLiteral("insert into Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) values ") +
                            QLatin1String(fila));
    FrmIng w;
    activa(&w);
    auto* g = w.GridCatastro;
    const int fila7777 = filaCon(g, 1, QStringLiteral("7777"));
    ASSERT_GE(fila7777, 0);
    ASSERT_GE(filaCon(g, 1, QStringLiteral("8888")), 0);
    ASSERT_GE(filaCon(g, 1, QStringLiteral("9999")), 0);
    otra.ExecuteAction("update Proyectos set Proyecto = 'Suyo' where CtaEgreso = '8888'");
    otra.ExecuteAction("delete from Proyectos where CtaEgreso = '9999'");

    tecleaEnCelda(g, fila7777, 2, QStringLiteral("Mio"));
    int nueva = 0;
    while (nueva < g->rowCount() && !cellText(g, nueva, 1).isEmpty())
        ++nueva;
    ASSERT_LT(nueva, g->rowCount());
    tecleaEnCelda(g, nueva, 1, QStringLiteral("6666"));
    tecleaEnCelda(g, nueva, 2, QStringLiteral("Nuevo"));
    boxes.clear();
    w.CmdGuardar->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(lee("select Proyecto from Proyectos where CtaEgreso = '7777'"), "Mio");
    EXPECT_EQ(lee("select Proyecto from Proyectos where CtaEgreso = '8888'"), "Suyo");
    EXPECT_EQ(cuantos("select count(*) from Proyectos where CtaEgreso = '9999'"), 0);
    EXPECT_EQ(cuantos("select count(*) from Proyectos where CtaEgreso = '6666' and TpoMod = 2"), 1);
    // Refilled as now stored.
    EXPECT_EQ(cellText(g, filaCon(g, 1, QStringLiteral("8888")), 2), QStringLiteral("Suyo"));
    EXPECT_LT(filaCon(g, 1, QStringLiteral("9999")), 0);
}
