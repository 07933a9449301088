// A catalogue record another workstation starts to use while this one
// deletes it, or deletes while this one saves something that uses it. The
// two cannot cross: a record whose use was saved while the delete's
// question was on screen, or is being saved as "Sí" is answered, is not
// deleted ("No se puede eliminar ..."); a save that uses a record deleted
// meanwhile, or being deleted as "Aceptar" is pressed, is refused naming
// it, with what was typed kept. Nothing is left using a record that is gone.
#include "CambioEnCurso.h"
#include "CatalogoOtraEstacion.h"

#include "catalog/frmCuentas.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "catalog/frmTipoDoc.h"
#include "catalog/frmTiposCuenta.h"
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

// Fixture for both tests below: it inherits `otra`, the other workstation's connection, and
// `con()` from CatalogoOtraEstacion, and adds two small helpers and the Momento choice of when the
// other workstation acts.
class CatalogoBorradoEnUsoDb : public CatalogoOtraEstacion {
protected:
    // Reads the first column of a count query as an int; the checks compare it with 0 or 1, so
    // each query given here must count exactly one kind of row.
    int cuantos(const QString& sql) { return con().scalar(sql).toInt(); }
    // Runs the statements one by one in list order, so a list that inserts a header before its
    // lines, or deletes lines before their header, keeps that order; an empty list does nothing.
    void ejecuta(Connection& c, const QStringList& sentencias)
    {
        for (const QString& s : sentencias)
            c.ExecuteAction(s);
    }
    // When the other workstation acts.
    enum class Momento { Antes, EnCurso };
};

// The entry of 16/03/2026 with a 77.00 line on the account, as another
// workstation saves it.
static const QStringList kPartidaEn51200177 = {
    "insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, DescripcionPartida, Posteada, "
    "PosteadaDesde) values (9001, 'PD', 'PD-9001', '2026-03-16', 'Agua de marzo', 0, 'CG')",
    "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (9001, '51200177', 77, 0)",
    "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (9001, '11100201', 0, 77)"};

// For each catalogue record that something else can use, the use appears at one of two moments
// against the delete: committed by the other workstation while the confirmation is on screen
// (Antes), or held uncommitted and committed only once this workstation is waiting (EnCurso).
// Either way the delete must be refused, and nothing may be left pointing at a missing record.
TEST_F(CatalogoBorradoEnUsoDb, ARecordPutToUseWhileItsDeleteIsAskedIsNotDeleted)
{
    // Matched exactly, so the hook below reacts only to the delete's question and not to the
    // refusal shown after it.
    const QString pregunta = QStringLiteral("Realmente desea borrar este registro...?");
    // One catalogue record, the window that shows it, and the rows another workstation adds that
    // put it in use.
    struct Caso {
        const char* nombre;
        QStringList guarda;                    // stores the record
        std::function<QWidget*()> abre;        // the window with the record on screen
        std::function<void(QWidget*)> borra;   // "Borrar"
        // What the other workstation holds (as a save of its use does) and
        // the statements of that save.
        QString tabla, clave, valor;
        // Statements that put the record in use; they run on the other workstation's connection,
        // or inside its held transaction.
        QStringList usa;
        QString motivo;      // the delete's refusal
        QString registro;    // counts the record
        // Must be 0 after the attempt; anything else means a use outlived its record. In the
        // child-account case it counts children of 51200177 whose parent row is gone.
        QString huerfanos;   // counts uses of it once it is gone
        // Removes the use before the record, so the next pass can store both again from nothing.
        QStringList limpia;
    };
    // Returns a factory, so each pass opens a fresh account window on the given code; the check
    // confirms the window shows the account the delete will act on.
    const auto cuenta = [](const char* codigo) {
        return [codigo] {
            auto* v = new frmCuentas;
            activa(v);
            eligeCuenta(v, QStringLiteral("512001"), QString::fromLatin1(codigo));
            EXPECT_EQ(v->txtCtaContable->text(), QString::fromLatin1(codigo));
            return static_cast<QWidget*>(v);
        };
    };
    const auto borraCuenta = [](QWidget* w) { static_cast<frmCuentas*>(w)->btnBorrar->click(); };
    // The document type and account type windows share RecordWindow's btnBorrar; the account
    // window uses its own.
    const auto borraRegistro = [](QWidget* w) { static_cast<RecordWindow*>(w)->btnBorrar->click(); };
    // Five records, each paired with one kind of use: an entry line on an account, a child account
    // under an account, a rate of a currency, an entry of a document type, and an account of an
    // account type. The first account is stored operable, the second not operable.
    const Caso casos[] = {
        {"an account and an entry line on it",
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('51200177', '512001', 'AGUA POTABLE', 1, 50)"},
         cuenta("51200177"), borraCuenta, "Catalogo", "CtaContable", "51200177", kPartidaEn51200177,
         "No se puede eliminar la cuenta debido a que existen partidas registradas que la utilizan.",
         "select count(*) from Catalogo where CtaContable = '51200177'",
         "select count(*) from Transaccion where CtaContable not in (select CtaContable from Catalogo)",
         {"delete from Transaccion where PartSequencial = 9001", "delete from Partida where PartSequencial = 9001",
          "delete from Catalogo where CtaContable = '51200177'"}},
        {"an account and a child account under it",
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('51200177', '512001', 'AGUA POTABLE', 0, 50)"},
         cuenta("51200177"), borraCuenta, "Catalogo", "CtaContable", "51200177",
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('5120017701', '51200177', 'AGUA DEL MERCADO', 1, 50)"},
         "No se puede eliminar la cuenta debido a que tiene cuentas que dependen de ella.",
         "select count(*) from Catalogo where CtaContable = '51200177'",
         "select count(*) from Catalogo h where h.CtaMayor = '51200177' and not exists "
         "(select 1 from Catalogo m where m.CtaContable = h.CtaMayor)",
         {"delete from Catalogo where CtaContable in ('5120017701', '51200177')"}},
        {"a currency and a rate of it",
         {"insert into Moneda (CodigoMoneda, NombreMoneda) values ('Z', 'Zeta')"},
         [] {
             auto* v = new frmMoneda;
             activa(v);
             // recorre is given the first and next buttons, the code box and "Z"; the delete then
             // acts on whatever the window shows.
             recorre(v->cmdFirst, v->cmdNext, v->txtCodigoMoneda, QStringLiteral("Z"));
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdBorrar->click(); }, "Moneda", "CodigoMoneda", "Z",
         {"insert into TasaCambio (CodigoMoneda, FechaTasaCambio, TasaCambioVenta, TasaCambioCompra) "
          "values ('Z', '2026-03-20', 25, 24.5)"},
         "No se puede eliminar la Moneda debido a que existen tasas de cambio registradas que la utilizan.",
         "select count(*) from Moneda where CodigoMoneda = 'Z'",
         "select count(*) from TasaCambio where CodigoMoneda not in (select CodigoMoneda from Moneda)",
         {"delete from TasaCambio where CodigoMoneda = 'Z'", "delete from Moneda where CodigoMoneda = 'Z'"}},
        {"a document type and an entry of that type",
         {"insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('X9', 'Otro', 'D')"},
         [] {
             auto* v = new frmTipoDoc;
             activa(v);
             // Codes order as text (C, PD, PI, R in the seeded table), so X9 comes last and Ultimo
             // reaches it.
             v->btnNav[RecordWindow::Ultimo]->click();
             EXPECT_EQ(v->txtCodigoDoc->text(), QStringLiteral("X9"));
             return static_cast<QWidget*>(v);
         },
         borraRegistro, "Documento", "CodigoDoc", "X9",
         {"insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, DescripcionPartida, "
          "Posteada, PosteadaDesde) values (9002, 'X9', 'X9-1', '2026-03-16', 'Otro documento', 0, 'CG')",
          "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (9002, '51200101', 12, 0)",
          "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (9002, '11100201', 0, 12)"},
         "No se puede eliminar el Tipo de Documento debido a que existen partidas registradas que lo utilizan.",
         "select count(*) from Documento where CodigoDoc = 'X9'",
         "select count(*) from Partida where TipoDocumento not in (select CodigoDoc from Documento)",
         {"delete from Transaccion where PartSequencial = 9002", "delete from Partida where PartSequencial = 9002",
          "delete from Documento where CodigoDoc = 'X9'"}},
        {"an account type and an account of that type",
         {"insert into TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) values ('99', 'Otro', 4)"},
         [] {
             auto* v = new frmTiposCuenta;
             activa(v);
             // "99" sorts after "60", the last seeded type, so Ultimo shows the type just stored.
             v->btnNav[RecordWindow::Ultimo]->click();
             EXPECT_EQ(v->txtCodigoTipoCuenta->text(), QStringLiteral("99"));
             return static_cast<QWidget*>(v);
         },
         borraRegistro, "TipoCuenta", "CodigoTipoCuenta", "99",
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('51200178', '512001', 'OTRA', 1, 99)"},
         "No se puede eliminar el Tipo de Cuenta debido a que existen cuentas registradas que lo utilizan.",
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99'",
         "select count(*) from Catalogo where TipoCta = 99 and not exists "
         "(select 1 from TipoCuenta where CodigoTipoCuenta = '99')",
         {"delete from Catalogo where CtaContable = '51200178'", "delete from TipoCuenta where CodigoTipoCuenta = '99'"}},
    };
    // Read once; each CambioEnCurso opens its own connection from it, separate from con() and
    // otra.
    const QString url = accountingUrl();
    for (const Caso& k : casos) {
        // The use saved while the question is on screen, or being saved,
        // holding the record, as "Sí" is answered.
        for (const Momento momento : {Momento::Antes, Momento::EnCurso}) {
            // Names case and moment, so a failure tells which of the ten passes (five cases, two
            // moments) broke.
            SCOPED_TRACE(std::string(k.nombre) + (momento == Momento::Antes ? ", saved during the question"
                                                                            : ", being saved as Sí is answered"));
            // Stored on this workstation's connection before the window opens, so the window can
            // find it.
            ejecuta(con(), k.guarda);
            std::unique_ptr<QWidget> w(k.abre());
            // Only EnCurso creates one, and it has to be created inside the hook, while the
            // question is still on screen.
            std::optional<CambioEnCurso> cambio;
            boxes.clear();
            // Every question is answered Yes, so the delete goes ahead once asked.
            boxes.answer(MsgResult::Yes);
            // Runs as each box is shown, before it returns its answer; it captures the pass's
            // case, moment and optional by reference.
            boxes.onShow = [&](const ShownMessage& m) {
                if (m.text != pregunta)
                    return;
                // Antes: the use is committed right here, so it is already stored when "Sí"
                // returns and the delete's check has to see it.
                if (momento == Momento::Antes)
                    ejecuta(otra, k.usa);
                else
                    cambio.emplace(url, [&](Connection& c) {
                        // The test expects an empty result from BloqueaParaUsar before the use
                        // runs.
                        EXPECT_TRUE(BloqueaParaUsar(c, k.tabla, k.clave, {k.valor}).isEmpty());
                        ejecuta(c, k.usa);
                    });
            };
            // Shows the question, which runs the hook, then the delete acts on the Yes answer.
            k.borra(w.get());
            // Cleared so no later box can start another change, and so the lambda's references are
            // not used past this pass.
            boxes.onShow = nullptr;
            if (cambio) {
                // termina waits up to two minutes for the thread; a nonempty error means a DbError
                // in the begin, the statements, the watcher's wait or the commit.
                EXPECT_TRUE(cambio->termina());
                EXPECT_EQ(cambio->error(), QString());
            }
            // Exactly two boxes, the question and then the refusal; any extra box, or a missing
            // refusal, fails here.
            EXPECT_EQ(boxes.texts(), QStringList({pregunta, k.motivo}));
            EXPECT_EQ(cuantos(k.registro), 1) << "the record in use is still stored";
            EXPECT_EQ(cuantos(k.huerfanos), 0);

            // Window first, then the change: destroying cambio waits for its thread again, so
            // limpia never runs while the other connection still holds its rows.
            w.reset();
            cambio.reset();
            ejecuta(con(), k.limpia);
        }
    }
}

// The opposite crossing: this workstation types a new record that refers to a stored one, and
// another workstation deletes that one before Aceptar (Antes, committed) or holds its delete
// uncommitted while Aceptar is pressed (EnCurso). The save must show one message, store nothing
// and stay in edit mode.
TEST_F(CatalogoBorradoEnUsoDb, ASaveThatUsesARecordDeletedMeanwhileIsRefusedNamingItAndKeepsWhatWasTyped)
{
    struct Caso {
        const char* nombre;
        QStringList guarda;   // stores the record the save uses, before the window opens
        std::function<QWidget*()> abre;
        std::function<void(QWidget*)> teclea;     // the new record, typed
        std::function<void(QWidget*)> acepta;
        // True when the window still shows the typed values and is still editing after the
        // refusal.
        std::function<bool(QWidget*)> tecleado;   // the window still in edit mode with what was typed
        // The other workstation's delete of the record the save uses.
        QString tabla, clave, valor;
        QString antes;     // what the user reads when it was deleted before "Aceptar"
        QString enCurso;   // when it is being deleted as "Aceptar" is pressed
        QString guardado;  // counts the new record
        // Empty in every case: the record used is already gone and nothing new is stored, so the
        // next pass just stores the record again.
        QStringList limpia;
    };
    // Types a new account with the given code, parent and type, always named "AGUA DEL MERCADO",
    // the name cuentaTecleada looks for.
    const auto tecleaCuenta = [](const char* codigo, const char* mayor, const char* tipo) {
        return [=](QWidget* w) {
            nuevaCuenta(static_cast<frmCuentas*>(w), QString::fromLatin1(codigo), QStringLiteral("AGUA DEL MERCADO"),
                        QString::fromLatin1(mayor), QString::fromLatin1(tipo), false);
        };
    };
    const auto cuentaTecleada = [](const char* codigo) {
        return [codigo](QWidget* w) {
            auto* v = static_cast<frmCuentas*>(w);
            // Edit mode is read as mode() 1 with Aceptar enabled, and both the typed code and name
            // must still be in their boxes.
            return v->mode() == 1 && v->btnOk->isEnabled() && v->txtCtaContable->text() == QLatin1String(codigo) &&
                   v->txtNombreCta->text() == QLatin1String("AGUA DEL MERCADO");
        };
    };
    const auto abreCuentas = [] {
        auto* v = new frmCuentas;
        activa(v);
        return static_cast<QWidget*>(v);
    };
    const auto aceptaCuenta = [](QWidget* w) { static_cast<frmCuentas*>(w)->btnOk->click(); };
    // For the currency and the parent account, the two moments read differently: a delete
    // committed before Aceptar gives the window's ordinary not-found message, while one in
    // progress gives "... ya no existe; fue eliminada en otra estación de trabajo."; the
    // account-type case expects the same text for both.
    const Caso casos[] = {
        {"a rate of a currency",
         {"insert into Moneda (CodigoMoneda, NombreMoneda) values ('Z', 'Zeta')"},
         [] {
             auto* v = new frmTasaCambio;
             activa(v);
             return static_cast<QWidget*>(v);
         },
         [](QWidget* w) { nuevaTasa(static_cast<frmTasaCambio*>(w), QStringLiteral("Z")); },
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             // -1 would mean no row in edit; the refused row must still be in edit and keep
             // currency Z and the sale value 25.125.
             const int fila = v->filaEnEdicion();
             return fila >= 0 && cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColMoneda) == "Z" &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColVenta) == "25.125";
         },
         "Moneda", "CodigoMoneda", "Z", "La moneda Z no existe. Regístrela primero en Monedas.",
         "La moneda Z ya no existe; fue eliminada en otra estación de trabajo.",
         "select count(*) from TasaCambio where CodigoMoneda = 'Z'", {}},
        {"an account under a parent account",
         {"insert into Catalogo (CtaContable, CtaMayor, NombreCta, Operable, TipoCta) "
          "values ('51200177', '512001', 'AGUA POTABLE', 0, 50)"},
         abreCuentas, tecleaCuenta("5120017701", "51200177", "50"), aceptaCuenta, cuentaTecleada("5120017701"),
         "Catalogo", "CtaContable", "51200177", "Código de la cuenta de mayor no encontrada.",
         "La cuenta de mayor 51200177 ya no existe; fue eliminada en otra estación de trabajo.",
         "select count(*) from Catalogo where CtaContable = '5120017701'", {}},
        {"an account of an account type",
         {"insert into TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) values ('99', 'Otro', 4)"},
         abreCuentas, tecleaCuenta("51200199", "512001", "99"), aceptaCuenta, cuentaTecleada("51200199"),
         "TipoCuenta", "CodigoTipoCuenta", "99",
         "El tipo de cuenta 99 ya no existe; fue eliminado en otra estación de trabajo.",
         "El tipo de cuenta 99 ya no existe; fue eliminado en otra estación de trabajo.",
         "select count(*) from Catalogo where CtaContable = '51200199'", {}},
    };
    const QString url = accountingUrl();
    for (const Caso& k : casos) {
        for (const Momento momento : {Momento::Antes, Momento::EnCurso}) {
            SCOPED_TRACE(std::string(k.nombre) + (momento == Momento::Antes ? ", deleted before Aceptar"
                                                                            : ", being deleted as Aceptar is pressed"));
            ejecuta(con(), k.guarda);
            std::unique_ptr<QWidget> w(k.abre());
            // Typed before the other workstation acts, so the delete crosses a form already filled
            // in.
            k.teclea(w.get());
            // One parameterised delete for both moments, built from the case's table and key
            // column.
            const QString borra = QStringLiteral("delete from %1 where %2 = ?").arg(k.tabla, k.clave);
            std::optional<CambioEnCurso> cambio;
            if (momento == Momento::Antes) {
                // Antes: committed on the other workstation's connection, so the row is gone
                // before Aceptar.
                otra.ExecuteAction(borra, {k.valor});
            } else {
                // As a delete does: the row read for update, then deleted.
                cambio.emplace(url, [&](Connection& c) {
                    // The key is read through LeeParaCambiar first, then the row is deleted; both
                    // stay uncommitted until the watcher sees Aceptar's save waiting.
                    LeeParaCambiar(c, QStringLiteral("select %1 from %2 where %1 = ?").arg(k.clave, k.tabla), {k.valor});
                    c.ExecuteAction(borra, {k.valor});
                });
            }
            // Cleared after the other workstation acts, so only messages from the save are
            // counted.
            boxes.clear();
            k.acepta(w.get());
            if (cambio) {
                EXPECT_TRUE(cambio->termina());
                EXPECT_EQ(cambio->error(), QString());
            }
            // Exactly one message, chosen by the moment.
            EXPECT_EQ(boxes.texts(), QStringList{momento == Momento::Antes ? k.antes : k.enCurso});
            EXPECT_EQ(cuantos(k.guardado), 0) << "nothing is saved using what is gone";
            EXPECT_TRUE(k.tecleado(w.get())) << "what was typed stays, in edit mode";

            // Same order as above: the window, then the thread joined, then the cleanup, which is
            // empty here.
            w.reset();
            cambio.reset();
            ejecuta(con(), k.limpia);
        }
    }
}
