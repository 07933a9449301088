// The account window against what the rest of the book needs and what other
// workstations do at the same moment: an account the parameters or a budget
// or treasury mapping names is not deleted, also when it is named while the
// delete's question is on screen; the tree rules a save is held to are
// checked again once the save holds its rows, so a parent made operable,
// lines put on the account or accounts hung under it by another
// workstation in between still stop it; and a code another workstation
// stores first ends in the window's own "ya existe".
#include "CambioEnCurso.h"
#include "CatalogoOtraEstacion.h"

#include "catalog/frmCuentas.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "platform/db/FilaCargada.h"
#include "platform/forms/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <optional>

namespace {
// Drives the account, currency and rate windows while a second connection, `otra`, and
// `CambioEnCurso` objects built from the accounting url and a function on a `Connection` play the
// other workstation. Each test is a table of cases run in a loop under `SCOPED_TRACE`. A case
// stores its rows, opens a window through `abre` or `activa` and types into it. It then clicks
// Borrar or Aceptar while the other side writes: before the click, from `boxes.onShow` when the
// question appears, or through a `CambioEnCurso` that first locks the row. Afterwards it compares
// the message texts, counts rows through `otra` and deletes its own rows, so the next case starts
// from the same data.
const QString kPregunta = QStringLiteral("Realmente desea borrar este registro...?");
}

// Adds helpers to `CatalogoOtraEstacion` that the three tests share: running statement lists,
// counting through the other workstation's connection, and opening a typed account window.
class CuentasConcurrenciaDb : public CatalogoOtraEstacion {
protected:
    // Runs the statements in list order on whichever connection is given, so an empty list does
    // nothing; the demo case's empty `usa` and `suelta` rely on that.
    void ejecuta(Connection& c, const QStringList& sentencias)
    {
        for (const QString& s : sentencias)
            c.ExecuteAction(s);
    }
    // Counts through `otra`, not the window's `con()`, so it shows what the other workstation
    // sees; a result that is not a number reads as 0.
    int cuantos(const QString& sql) { return otra.scalar(sql).toInt(); }
    // The window is created with `new` and activated here; callers own it and wrap it in a
    // `unique_ptr`, which destroys it at the end of each case.
    frmCuentas* abre()
    {
        auto* v = new frmCuentas;
        activa(v);
        return v;
    }
    // A new account of type 50, typed, up to "Aceptar".
    static void nueva(frmCuentas* v, const QString& codigo, const QString& mayor, bool operable)
    {
        // The fixed name "AGUA DEL MERCADO" lets the third test tell the typed account from the
        // other workstation's "AGUA POTABLE" under the same code.
        nuevaCuenta(v, codigo, QStringLiteral("AGUA DEL MERCADO"), mayor, QStringLiteral("50"), operable);
    }
};

// The period-result account holds no line and no balance in January and
// after every year-end closing; the other parameters' accounts and the
// mappings' may hold none either. Deleting one would stop the posting, the
// closings or the transfers that look it up.
TEST_F(CuentasConcurrenciaDb, AnAccountTheParametersOrAMappingNameIsNotDeletedAndTheRefusalSaysWhere)
{
    // An operable account under 512001 for every case except the demo's; it is inserted through
    // `con()` before each pass and deleted through `otra` after it.
    const QString kNueva = QStringLiteral("insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
                                          "values ('51200177', '512001', 'AGUA POTABLE', 1, 50)");
    // `usa` puts the reference in place and `suelta` takes it away again. An empty `usa` means the
    // demo data already names the account, so there is nothing to add.
    struct Caso {
        const char* nombre;
        QString cuenta;
        QStringList usa;     // names the account
        QStringList suelta;  // names it no more
        QString motivo;
    };
    // Two cases store the code with a trailing blank, yet the same refusal is expected, so the
    // window's lookup has to match the account past trailing blanks.
    const Caso casos[] = {
        {"the demo's period-result account", "32100101", {}, {},
         "No se puede eliminar la cuenta 32100101: es la cuenta de resultado del período en los parámetros contables."},
        {"the period-result account", "51200177",
         {"update ParametroCont set CtaResultadoPeriodo = '51200177'"},
         {"update ParametroCont set CtaResultadoPeriodo = '32100101'"},
         "No se puede eliminar la cuenta 51200177: es la cuenta de resultado del período en los parámetros contables."},
        {"the prior years' result account", "51200177",
         {"update ParametroCont set CtaResultadoNeto = '51200177'"},
         {"update ParametroCont set CtaResultadoNeto = '32100102'"},
         "No se puede eliminar la cuenta 51200177: es la cuenta de resultado de años anteriores en los parámetros "
         "contables."},
        {"the cash account", "51200177",
         {"update ParametroCont set CtaContableCaja = '51200177 '"},
         {"update ParametroCont set CtaContableCaja = '11100101'"},
         "No se puede eliminar la cuenta 51200177: es la cuenta de caja en los parámetros contables."},
        {"an expense code's account", "51200177",
         {"insert into CatalogoEgreso (CtaEgreso, CtaContable, Descripcion) values ('010101000100999', '51200177', "
          "'Agua')"},
         {"delete from CatalogoEgreso where CtaEgreso = '010101000100999'"},
         "No se puede eliminar la cuenta 51200177: es la cuenta contable del código de egreso 010101000100999 en el "
         "catálogo de egresos del presupuesto."},
        {"an expense code's credit account", "51200177",
         {"insert into CatalogoEgreso (CtaEgreso, CtaContable, CtaContableCred, Descripcion) values "
          "('010101000100998', '51200101', '51200177', 'Agua')"},
         {"delete from CatalogoEgreso where CtaEgreso = '010101000100998'"},
         "No se puede eliminar la cuenta 51200177: es la cuenta de crédito del código de egreso 010101000100998 en "
         "el catálogo de egresos del presupuesto."},
        {"a budget income code's account", "51200177",
         {"insert into CatalogoIngreso (CtaIngreso, Descripcion, CtaContable) values ('11999', 'Agua', '51200177')"},
         {"delete from CatalogoIngreso where CtaIngreso = '11999'"},
         "No se puede eliminar la cuenta 51200177: es la cuenta contable del código de ingreso 11999 en el catálogo "
         "de ingresos del presupuesto."},
        {"a treasury income code's account, stored with a trailing blank", "51200177",
         {"insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values ('11999', '51200177 ', 1)"},
         {"delete from CuentaIngreso where CtaIngreso = '11999'"},
         "No se puede eliminar la cuenta 51200177: es la cuenta contable del código de ingreso 11999 en las cuentas "
         "de ingreso de tesorería."},
    };
    // Antes names the account before Borrar. DuranteLaPregunta names it through `otra` while the
    // question is shown. EnCurso has a `CambioEnCurso` lock the account for use and name it just
    // as Sí is answered.
    enum class Momento { Antes, DuranteLaPregunta, EnCurso };
    const QString url = accountingUrl();
    for (const Caso& k : casos) {
        // Counting the passes left by the skips below: the demo case runs once, each of the three
        // parameter cases runs three times and each of the four mapping cases runs twice, 18
        // passes in all.
        for (const Momento momento : {Momento::Antes, Momento::DuranteLaPregunta, Momento::EnCurso}) {
            // Only the parameters have a writer here, which holds the
            // account as every save that uses one does.
            const bool parametros = !k.usa.isEmpty() && k.usa[0].contains(QLatin1String("ParametroCont"));
            // The demo case has nothing to add later, so it runs only as Antes.
            if (k.usa.isEmpty() && momento != Momento::Antes)
                continue;
            // EnCurso is tried only for the parameter cases.
            if (momento == Momento::EnCurso && !parametros)
                continue;
            SCOPED_TRACE(std::string(k.nombre) + (momento == Momento::Antes              ? ", named before Borrar"
                                                  : momento == Momento::DuranteLaPregunta ? ", named during the question"
                                                                                          : ", being named as Sí is answered"));
            // The demo case uses the demo's own 32100101, so only the other cases need the extra
            // account.
            if (k.cuenta == QLatin1String("51200177"))
                con().ExecuteAction(kNueva);
            if (momento == Momento::Antes)
                ejecuta(otra, k.usa);
            std::unique_ptr<frmCuentas> w(abre());
            // The parent passed is the code's first six characters, e.g. "51200177".left(6) gives
            // "512001".
            eligeCuenta(w.get(), k.cuenta.left(6), k.cuenta);
            // If the account was not selected, Borrar would test nothing, so the case stops here.
            ASSERT_EQ(w->txtCtaContable->text(), k.cuenta);

            std::optional<CambioEnCurso> cambio;
            // Clears what earlier passes recorded and has the boxes answer Yes, so the question is
            // answered Sí.
            boxes.clear();
            boxes.answer(MsgResult::Yes);
            // Fires on every message shown, but only the question matches; the refusal shown
            // afterwards passes through untouched.
            boxes.onShow = [&](const ShownMessage& m) {
                if (m.text != kPregunta)
                    return;
                if (momento == Momento::DuranteLaPregunta)
                    ejecuta(otra, k.usa);
                else if (momento == Momento::EnCurso)
                    cambio.emplace(url, [&](Connection& c) {
                        // An empty result from `BloqueaParaUsar` is expected before the statements
                        // run.
                        EXPECT_TRUE(BloqueaParaUsar(c, QStringLiteral("Catalogo"), QStringLiteral("CtaContable"),
                                                    {k.cuenta})
                                        .isEmpty());
                        ejecuta(c, k.usa);
                    });
            };
            w->btnBorrar->click();
            // Cleared right after the click so later boxes in this pass cannot set off the hook
            // again.
            boxes.onShow = nullptr;
            // Only EnCurso sets `cambio`. It must finish with no error, showing that the other
            // workstation's change went through.
            if (cambio) {
                EXPECT_TRUE(cambio->termina());
                EXPECT_EQ(cambio->error(), QString());
            }
            // With Antes the refusal comes alone. Otherwise the question comes first and the
            // refusal after it, which shows the references are checked again once Sí is answered.
            EXPECT_EQ(boxes.texts(),
                      momento == Momento::Antes ? QStringList{k.motivo} : QStringList({kPregunta, k.motivo}));
            EXPECT_EQ(cuantos(QStringLiteral("select count(*) from Catalogo where CtaContable = '%1'").arg(k.cuenta)), 1)
                << "the account is still in the chart";
            // The window keeps showing the account it refused to delete.
            EXPECT_EQ(w->txtCtaContable->text(), k.cuenta);

            // The window and the change are dropped before the cleanup statements run on `otra`.
            w.reset();
            cambio.reset();
            // `suelta` puts the demo references back before 51200177 is deleted, so no parameter
            // or mapping is left naming an account that is gone.
            ejecuta(otra, k.suelta);
            if (k.cuenta == QLatin1String("51200177"))
                otra.ExecuteAction(QStringLiteral("delete from Catalogo where CtaContable = '51200177'"));
        }
    }
}

// Another workstation's change on its way as "Aceptar" is pressed: the
// window's own checks, made as the fields were left, find nothing wrong;
// the save then waits for that change and finds what it did.
TEST_F(CuentasConcurrenciaDb, ATreeRuleAnotherWorkstationBreaksWhileTheSaveWaitsStillStopsIt)
{
    struct Caso {
        const char* nombre;
        // Run on the window's own connection, `con()`.
        QStringList guarda;                          // before the window opens
        std::function<void(frmCuentas*)> teclea;     // up to "Aceptar"
        QString tabla, clave, valor;                 // what the other workstation holds
        // When true, the other side reads the row for update before its statements; otherwise it
        // takes `BloqueaParaUsar` on it.
        bool paraCambiar;                            // read for update (a change of it) or for share (a use)
        QStringList hace;                            // its statements
        QString motivo;
        // The query counts 1 only if the row shows no trace of the window's save.
        QString sinCambio;   // counts 1 while the window's save wrote nothing
        QStringList limpia;
    };
    const Caso casos[] = {
        {"a new account under a parent made operable meanwhile",
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('51200177', '512001', 'AGUA POTABLE', 0, 50)"},
         [](frmCuentas* v) { nueva(v, QStringLiteral("5120017701"), QStringLiteral("51200177"), true); },
         "Catalogo", "CtaContable", "51200177", true,
         {"update Catalogo set Operable = 1 where CtaContable = '51200177'"},
         "No puede asignar una cuenta operable como mayor.",
         "select 1 - count(*) from Catalogo where CtaContable = '5120017701'",
         {"delete from Catalogo where CtaContable in ('5120017701', '51200177')"}},
        {"an account moved under another parent while a line is put on it",
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('51200177', '512001', 'AGUA POTABLE', 1, 50)"},
         [](frmCuentas* v) {
             // The account is first stored as operable under 512001; this case moves it to 511001
             // while the other workstation puts a line on it.
             eligeCuenta(v, QStringLiteral("512001"), QStringLiteral("51200177"));
             v->btnModificar->click();
             teclea(v->txtCtaMayor, QStringLiteral("511001"));
             // Moving focus leaves the parent field, so its check runs on typing, before the other
             // workstation's line exists.
             v->chkOperable->setFocus();
         },
         "Catalogo", "CtaContable", "51200177", false,
         {"insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, DescripcionPartida, "
          "Posteada, PosteadaDesde) values (9001, 'PD', 'PD-9001', '2026-03-16', 'Agua de marzo', 0, 'CG')",
          "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (9001, '51200177', 77, 0)",
          "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (9001, '11100201', 0, 77)"},
         "No puede cambiar la cuenta mayor de una cuenta con movimientos o saldos.",
         "select count(*) from Catalogo where CtaContable = '51200177' and CtaMayor = '512001'",
         {"delete from Transaccion where PartSequencial = 9001", "delete from Partida where PartSequencial = 9001",
          "delete from Catalogo where CtaContable = '51200177'"}},
        {"an account made operable while an account is hung under it",
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('51200177', '512001', 'AGUA POTABLE', 0, 50)"},
         [](frmCuentas* v) {
             eligeCuenta(v, QStringLiteral("512001"), QStringLiteral("51200177"));
             v->btnModificar->click();
             // The account starts not operable and has no children yet, so ticking the box passes
             // the window's own check.
             v->chkOperable->setChecked(true);
             v->chkOperable->setFocus();
         },
         "Catalogo", "CtaContable", "51200177", false,
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('5120017701', '51200177', 'AGUA DEL MERCADO', 1, 50)"},
         "No puede marcar como operable una cuenta que tiene cuentas que dependen de ella.",
         "select count(*) from Catalogo where CtaContable = '51200177' and Operable = 0",
         {"delete from Catalogo where CtaContable in ('5120017701', '51200177')"}},
    };
    const QString url = accountingUrl();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        ejecuta(con(), k.guarda);
        std::unique_ptr<frmCuentas> w(abre());
        k.teclea(w.get());
        boxes.clear();
        // The checks made on typing must pass now, so any stop that follows comes from the recheck
        // inside the save; on failure the shown texts are joined into the message.
        ASSERT_TRUE(w->ValidarCampos(0)) << boxes.texts().join(" | ").toStdString();
        std::optional<CambioEnCurso> cambio;
        // E.g. the first case reads `select CtaContable from Catalogo where CtaContable = ?` with
        // 51200177 for update, then makes the account operable.
        cambio.emplace(url, [&](Connection& c) {
            if (k.paraCambiar)
                LeeParaCambiar(c, QStringLiteral("select %1 from %2 where %1 = ?").arg(k.clave, k.tabla), {k.valor});
            else
                EXPECT_TRUE(BloqueaParaUsar(c, k.tabla, k.clave, {k.valor}).isEmpty());
            ejecuta(c, k.hace);
        });
        boxes.clear();
        // The click returns only after the save has run into the other workstation's change and
        // refused.
        w->btnOk->click();
        EXPECT_TRUE(cambio->termina());
        EXPECT_EQ(cambio->error(), QString());
        // Only the tree rule's refusal is expected, with no other message before or after it.
        EXPECT_EQ(boxes.texts(), QStringList{k.motivo});
        EXPECT_EQ(cuantos(k.sinCambio), 1) << "the window's save wrote nothing";
        // Aceptar stays enabled, so the window remains editing with the typed values instead of
        // being reset.
        EXPECT_TRUE(w->btnOk->isEnabled()) << "what was typed stays, in edit mode";

        w.reset();
        cambio.reset();
        ejecuta(otra, k.limpia);
    }
}

// Two workstations create the same code at the same moment: the one whose
// insert waits for the other's reads the window's own words.
TEST_F(CuentasConcurrenciaDb, TheWorkstationThatCreatesACodeSecondReadsYaExiste)
{
    struct Caso {
        const char* nombre;
        // Each window type gets its own opener, typing, accept and check, so one loop can drive
        // all three windows.
        std::function<QWidget*()> abre;
        std::function<void(QWidget*)> teclea;
        std::function<void(QWidget*)> acepta;
        // Returns whether the window still holds what was typed after the refusal.
        std::function<bool(QWidget*)> tecleado;
        QString otraGraba;
        QString yaExiste;
        QString deLaOtra;   // counts the other workstation's record, untouched
        QString limpia;
    };
    const Caso casos[] = {
        {"an account",
         [this] { return static_cast<QWidget*>(abre()); },
         [](QWidget* w) { nueva(static_cast<frmCuentas*>(w), QStringLiteral("51200177"), QStringLiteral("512001"), true); },
         [](QWidget* w) { static_cast<frmCuentas*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             return v->mode() == 1 && v->btnOk->isEnabled() && v->txtNombreCta->text() == "AGUA DEL MERCADO";
         },
         "insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
         "values ('51200177', '512001', 'AGUA POTABLE', 1, 50)",
         "Esta cuenta ya esta registrada.",
         "select count(*) from Catalogo where CtaContable = '51200177' and NombreCta = 'AGUA POTABLE'",
         "delete from Catalogo where CtaContable = '51200177'"},
        {"a currency",
         [] {
             auto* v = new frmMoneda;
             activa(v);
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { nuevaMoneda(static_cast<frmMoneda*>(w)); },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
         [](QWidget* w) { return monedaTecleada(static_cast<frmMoneda*>(w)); },
         "insert into Moneda (CodigoMoneda, NombreMoneda) values ('Z', 'Zapote')", "Codigo de moneda ya existe.",
         "select count(*) from Moneda where CodigoMoneda = 'Z' and NombreMoneda = 'Zapote'",
         "delete from Moneda where CodigoMoneda = 'Z'"},
        {"a rate",
         [] {
             auto* v = new frmTasaCambio;
             activa(v);
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { nuevaTasa(static_cast<frmTasaCambio*>(w), QStringLiteral("D")); },
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->filaEnEdicion();
             // The typed sale rate 25.125 differs from the other workstation's 25, so this
             // confirms the window kept its own row.
             return fila >= 0 && cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColVenta) == "25.125";
         },
         "insert into TasaCambio (CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra) "
         "values ('D', '2026-03-20', 25, 24.5)",
         "Ya existe una tasa de cambio de la moneda D para el 20/03/2026.",
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20' "
         "and TasaCambioVenta = 25",
         "delete from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'"},
    };
    const QString url = accountingUrl();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        std::unique_ptr<QWidget> w(k.abre());
        k.teclea(w.get());
        std::optional<CambioEnCurso> cambio;
        // The other workstation just inserts the same key, with no lock taken first, so the
        // window's insert is the second one.
        cambio.emplace(url, [&](Connection& c) { c.ExecuteAction(k.otraGraba); });
        boxes.clear();
        k.acepta(w.get());
        EXPECT_TRUE(cambio->termina());
        EXPECT_EQ(cambio->error(), QString());
        // The window shows its own "already exists" text rather than a raw database error.
        EXPECT_EQ(boxes.texts(), QStringList{k.yaExiste});
        // The other workstation's record keeps its own values; the window's attempt did not
        // overwrite it.
        EXPECT_EQ(cuantos(k.deLaOtra), 1);
        EXPECT_TRUE(k.tecleado(w.get())) << "what was typed stays, in edit mode";

        w.reset();
        cambio.reset();
        otra.ExecuteAction(k.limpia);
    }
}
