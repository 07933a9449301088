// The connection breaks while a new catalogue record's COMMIT waits for its
// answer: the window says it cannot know whether the record was stored and
// keeps it typed. The next "Aceptar" (what anyone does) looks first: when
// the COMMIT had reached the server, the record is there once, the window
// says so and shows it saved; when it had not, the record is saved now,
// once. Never twice, and never "ya existe" about the user's own record.
// When the server shuts down right after the COMMIT, the window says the
// record was saved, though it cannot read it back, and a window that still
// offers "Aceptar" finds it there rather than saving it again.
#include "CatalogoOtraEstacion.h"
#include "platform/db/ConfirmacionPerdida.h"

#include "catalog/FrmIng.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "catalog/frmTipoDoc.h"
#include "catalog/frmTiposCuenta.h"
#include "platform/forms/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>
#include <memory>

class CatalogoConfirmacionPerdidaDb : public CatalogoOtraEstacion {};

TEST_F(CatalogoConfirmacionPerdidaDb, ARecordWhoseCommitAnswerIsLostIsStoredOnceAndTheNextAceptarSaysSo)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        std::function<QWidget*()> abre;
        std::function<void(QWidget*)> teclea;   // the new record, up to "Aceptar"
        std::function<void(QWidget*)> acepta;
        std::function<bool(QWidget*)> tecleado;   // still being typed, as it was
        std::function<bool(QWidget*)> grabado;    // shown saved, in browse mode
        QString cuantos;      // counts the record as typed
        QString quedo;        // what the next "Aceptar" says when it was stored
        QString limpia;
    };
    const auto abre = [](auto crea) {
        return [crea]() -> QWidget* {
            QWidget* w = crea();
            activa(w);
            return w;
        };
    };
    const Caso casos[] = {
        {"an account",
         abre([] { return new frmCuentas; }),
         [](QWidget* w) {
             nuevaCuenta(static_cast<frmCuentas*>(w), QStringLiteral("51200177"), QStringLiteral("AGUA POTABLE"),
                         QStringLiteral("512001"), QStringLiteral("50"), true);
         },
         [](QWidget* w) { static_cast<frmCuentas*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             return v->mode() == 1 && v->btnOk->isEnabled() && v->txtCtaContable->text() == "51200177";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmCuentas*>(w);
             return !v->btnOk->isEnabled() && v->btnNuevo->isEnabled() && v->txtCtaContable->text() == "51200177" &&
                    v->txtNombreCta->text() == "AGUA POTABLE";
         },
         "select count(*) from Catalogo where CtaContable = '51200177' and NombreCta = 'AGUA POTABLE' "
         "and CtaMayor = '512001' and Operable = 1 and TipoCta = 50",
         "La cuenta quedó grabada.", "delete from Catalogo where CtaContable = '51200177'"},
        {"a currency",
         abre([] { return new frmMoneda; }),
         [](QWidget* w) { nuevaMoneda(static_cast<frmMoneda*>(w)); },
         [](QWidget* w) { static_cast<frmMoneda*>(w)->cmdOk->click(); },
         [](QWidget* w) { return monedaTecleada(static_cast<frmMoneda*>(w)); },
         [](QWidget* w) {
             auto* v = static_cast<frmMoneda*>(w);
             return !v->cmdOk->isEnabled() && v->txtCodigoMoneda->text() == "Z" && v->txtNombreMoneda->text() == "Zeta";
         },
         "select count(*) from Moneda where CodigoMoneda = 'Z' and NombreMoneda = 'Zeta'", "La moneda quedó grabada.",
         "delete from Moneda where CodigoMoneda = 'Z'"},
        {"a rate",
         abre([] { return new frmTasaCambio; }),
         [](QWidget* w) { nuevaTasa(static_cast<frmTasaCambio*>(w), QStringLiteral("D")); },
         [](QWidget* w) { static_cast<frmTasaCambio*>(w)->cmdOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->filaEnEdicion();
             return fila >= 0 && cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha) == "20/03/2026";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTasaCambio*>(w);
             const int fila = v->DG_TasaCambio->currentRow();
             return v->filaEnEdicion() < 0 && fila >= 0 &&
                    cellText(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha) == "20/03/2026";
         },
         "select count(*) from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20' "
         "and TasaCambioVenta = 25.125 and TasaCambioCompra = 24.875",
         "La tasa de cambio quedó grabada.",
         "delete from TasaCambio where CodigoMoneda = 'D' and FechaTasaCambio = '2026-03-20'"},
        {"a document type",
         abre([] { return new frmTipoDoc; }),
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             v->btnNuevo->click();
             teclea(v->txtCodigoDoc, QStringLiteral("X9"));
             teclea(v->txtNombreDoc, QStringLiteral("Otro documento"));
             teclea(v->txtTipoMovDoc, QStringLiteral("D"));
         },
         [](QWidget* w) { static_cast<frmTipoDoc*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             return v->modo() == 1 && v->btnOk->isEnabled() && v->txtCodigoDoc->text() == "X9";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTipoDoc*>(w);
             return !v->btnOk->isEnabled() && v->txtCodigoDoc->text() == "X9" &&
                    v->txtNombreDoc->text() == "Otro documento";
         },
         "select count(*) from Documento where CodigoDoc = 'X9' and NombreDoc = 'Otro documento' and TipoMovDoc = 'D'",
         "El tipo de documento quedó grabado.", "delete from Documento where CodigoDoc = 'X9'"},
        {"an account type",
         abre([] { return new frmTiposCuenta; }),
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             v->btnNuevo->click();
             teclea(v->txtCodigoTipoCuenta, QStringLiteral("99"));
             teclea(v->txtNombreTipoCuenta, QStringLiteral("Otro"));
             v->OptTipo[4]->click();
         },
         [](QWidget* w) { static_cast<frmTiposCuenta*>(w)->btnOk->click(); },
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             return v->modo() == 1 && v->btnOk->isEnabled() && v->txtCodigoTipoCuenta->text() == "99";
         },
         [](QWidget* w) {
             auto* v = static_cast<frmTiposCuenta*>(w);
             return !v->btnOk->isEnabled() && v->txtCodigoTipoCuenta->text() == "99" &&
                    v->OptTipo[4]->isChecked();
         },
         "select count(*) from TipoCuenta where CodigoTipoCuenta = '99' and NombreTipoCuenta = 'Otro' "
         "and TipoCuenta = 4",
         "El tipo de cuenta quedó grabado.", "delete from TipoCuenta where CodigoTipoCuenta = '99'"},
        {"a prior-year name",
         abre([] { return new FrmIng; }),
         [](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             int fila = 0;
             while (!cellText(v->GridCatastro, fila, 1).isEmpty())
                 ++fila;
             tecleaEnCelda(v->GridCatastro, fila, 1, QStringLiteral("1199"));
             tecleaEnCelda(v->GridCatastro, fila, 2, QStringLiteral("Otros deudores"));
         },
         [](QWidget* w) { static_cast<FrmIng*>(w)->CmdGuardar->click(); },
         [](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             return v->hasUnsavedWork() && filaCon(v->GridCatastro, 1, QStringLiteral("1199")) >= 0;
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmIng*>(w);
             const int fila = filaCon(v->GridCatastro, 1, QStringLiteral("1199"));
             return !v->hasUnsavedWork() && fila >= 0 && !cellText(v->GridCatastro, fila, 0).isEmpty();
         },
         "select count(*) from Proyectos where CtaEgreso = '1199' and Proyecto = 'Otros deudores' and TpoMod = 2",
         "Los nombres de las cuentas quedaron grabados.", "delete from Proyectos where CtaEgreso = '1199'"},
    };

    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Caso& k : casos) {
        for (const Corte corte : ServidorQuePierdeLaConfirmacion::kCortes) {
            SCOPED_TRACE(std::string(k.nombre) + ServidorQuePierdeLaConfirmacion::que(corte));
            std::unique_ptr<QWidget> w(k.abre());
            k.teclea(w.get());
            const int cortes = relevo.cortes();
            relevo.arma(corte);
            boxes.clear();
            k.acepta(w.get());
            ASSERT_EQ(relevo.cortes(), cortes + 1) << "the COMMIT was sent through the relay";
            ASSERT_EQ(boxes.texts().size(), 1);
            if (corte == Corte::AlCerrarse) {
                relevo.reanuda();
                EXPECT_TRUE(boxes.texts()[0].startsWith(
                    k.quedo + QStringLiteral(" No se pudo volver a leer de la base de datos: No se pudo abrir")))
                    << boxes.texts()[0].toStdString();
                EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 1);

                // "Aceptar" again, where the window still offers it.
                boxes.clear();
                k.acepta(w.get());
                EXPECT_TRUE(boxes.texts().isEmpty() || boxes.texts() == QStringList{k.quedo})
                    << boxes.texts().join('/').toStdString();
            } else {
                EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")))
                    << boxes.texts()[0].toStdString();
                EXPECT_EQ(otra.scalar(k.cuantos).toInt(), corte == Corte::TrasGrabar ? 1 : 0);
                EXPECT_TRUE(k.tecleado(w.get())) << "what was typed stays, in edit mode";

                // "Aceptar" again.
                boxes.clear();
                k.acepta(w.get());
                EXPECT_EQ(boxes.texts(), corte == Corte::TrasGrabar ? QStringList{k.quedo} : QStringList{});
            }
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 1) << "stored once";
            EXPECT_TRUE(k.grabado(w.get()));

            w.reset();
            otra.ExecuteAction(k.limpia);
        }
    }
}
