// The connection breaks while the COMMIT of a register's save waits for its
// answer (a new loan, a petty-cash count, a new asset, interest codes typed
// and changed): the window says it cannot know whether it was stored and
// keeps what was typed. The next "Guardar" (what anyone does) looks first:
// when the COMMIT had reached the server, the save is there once, the
// window says so and shows it saved; when it had not, it is saved now,
// once. Never twice, and never refused as another workstation's change. And
// when the server shuts down right after the COMMIT, what the user reads is
// that it was saved.
#include "OtraEstacion.h"
#include "RegistrosFixture.h"
#include "pettycash/CajaChicaFixture.h"
#include "platform/db/ConfirmacionPerdida.h"

#include "registers/FrmInteres.h"

#include <functional>

class RegistrosConfirmacionPerdidaDb : public ConOtraEstacion<RegistrosFixture> {};

TEST_F(RegistrosConfirmacionPerdidaDb, ASaveWhoseCommitAnswerIsLostIsStoredOnceAndTheNextGuardarSaysSo)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        std::function<QWidget*(std::unique_ptr<QWidget>&)> abreYTeclea;   // up to "Guardar"
        std::function<void(QWidget*)> guarda;
        std::function<bool(QWidget*)> tecleado;   // still on screen as typed, to be saved
        std::function<bool(QWidget*)> grabado;    // as after a save
        QString cuantos;      // counts what the save stores, as typed
        int guardados;        // what it counts once stored
        QString guardado;     // what a save says when it stores (nothing: empty)
        QString quedo;        // what the next "Guardar" says when it was stored
        QStringList limpia;
    };
    const Caso casos[] = {
        {"a new loan",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCTrlDG>(w);
             const char* textos[] = {"PR-777", "ACTA-7", "DICT-7", "CONV-7", "Banco Siete", "01/02/2026",
                                     "31/01/2031", "60", "9.75", "1,250,000.50", "1,000,000", "Agua potable"};
             QWidget* campos[] = {v->TxtNoPrestamo, v->TxtNoActa, v->TxtNoDictamen, v->TxtNoConvenio,
                                  v->TxtEntidad,    v->TxtInicio, v->TxtFinal,     v->TxtPlazo,
                                  v->TxtTasa,       v->TxtMontoFin, v->TxtMontoDes, v->TxtUsoFin};
             for (int i = 0; i < 12; ++i)
                 tecleaEnCampo(campos[i], QString::fromUtf8(textos[i]));
             return v;
         },
         [](QWidget* w) { static_cast<FrmCTrlDG*>(w)->CmdGuardar->click(); },
         [](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             return v->hasUnsavedWork() && v->TxtNoPrestamo->text() == "PR-777" && v->LblId->text().isEmpty();
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             return !v->hasUnsavedWork() && v->TxtNoPrestamo->text().isEmpty() && v->LblId->text().isEmpty();
         },
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'PR-777' and Entidad = 'Banco Siete' "
         "and MontoFin = 1250000.50",
         1, {}, "El préstamo quedó grabado.", {"delete from CTrl_FinGenerales where NoPrestamo = 'PR-777'"}},
        {"a petty-cash count",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCajaChica>(w);
             encabezadoDeArqueo(v);
             v->TxtCant[1]->setText("6");
             v->SumDispo->setText("600");
             return v;
         },
         [](QWidget* w) { static_cast<FrmCajaChica*>(w)->CmdGuardar->click(); },
         [](QWidget* w) {
             auto* v = static_cast<FrmCajaChica*>(w);
             return v->CmdGuardar->isEnabled() && v->TxtResponsable->text() == "Rosa Mejia" &&
                    v->TxtCant[1]->text() == "6";
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmCajaChica*>(w);
             return !v->CmdGuardar->isEnabled() && v->txtFecha->text().isEmpty() && !v->hasUnsavedWork();
         },
         "select count(*) from CCH_Generales g where Responsable = 'Rosa Mejia' and Fecha = '2026-03-10' "
         "and (select count(*) from CCH_Billetes where IdGeneralesB = g.IdGenerales and Cantidad = 6) = 1",
         1, "Arqueo de Caja Guardado", "El arqueo de caja quedó grabado.",
         {"delete from CCH_Billetes where IdGeneralesB in (select IdGenerales from CCH_Generales "
          "where Responsable = 'Rosa Mejia')",
          "delete from CCH_Generales where Responsable = 'Rosa Mejia'"}},
        {"a new asset",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             FrmInventario* v = abreOficina2026(w);
             const int fila = int(filas(v->GridCatastro).size());
             const char* celdas[] = {"INV-0777", "Silla giratoria", "3", "1,200.00", "Ana Ruiz", "Secretaria",
                                     "Alcaldia", "2026"};
             for (int c = 0; c < 8; ++c)
                 escribe(v->GridCatastro, fila, c + 1, QString::fromUtf8(celdas[c]));
             return v;
         },
         [](QWidget* w) { static_cast<FrmInventario*>(w)->CmdGuardar->click(); },
         [](QWidget* w) {
             auto* v = static_cast<FrmInventario*>(w);
             return v->hasUnsavedWork() && filaCon(v->GridCatastro, Bienes::NoInv, "INV-0777") >= 0;
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmInventario*>(w);
             return !v->hasUnsavedWork() && filaCon(v->GridCatastro, Bienes::NoInv, "INV-0777") < 0;
         },
         "select count(*) from Inventario where NoInv = 'INV-0777' and Descripcion = 'Silla giratoria' and Anio = 2026",
         1, {}, "Los bienes quedaron grabados.", {"delete from Inventario where NoInv = 'INV-0777'"}},
        {"interest codes, one changed and one new",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmInteres>(w);
             escribe(v->GridCuentas, 0, 1, "742");
             escribe(v->GridCuentas, 1, 1, "777");
             return v;
         },
         [](QWidget* w) { static_cast<FrmInteres*>(w)->CmdGuardar->click(); },
         [](QWidget* w) { return static_cast<FrmInteres*>(w)->hasUnsavedWork(); },
         [](QWidget* w) {
             auto* v = static_cast<FrmInteres*>(w);
             return !v->hasUnsavedWork() && filaCon(v->GridCuentas, 1, "741") < 0;
         },
         "select count(*) from CTrl_FinInt where CtaEgreso in ('742', '777')", 2, {},
         "Las cuentas de interés quedaron grabadas.",
         {"delete from CTrl_FinInt where CtaEgreso = '777'",
          "update CTrl_FinInt set CtaEgreso = '741' where CtaEgreso = '742'"}},
    };

    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Caso& k : casos) {
        for (const Corte corte : ServidorQuePierdeLaConfirmacion::kCortes) {
            SCOPED_TRACE(std::string(k.nombre) + ServidorQuePierdeLaConfirmacion::que(corte));
            std::unique_ptr<QWidget> w;
            QWidget* v = k.abreYTeclea(w);
            const int cortes = relevo.cortes();
            relevo.arma(corte);
            boxes.clear();
            k.guarda(v);
            ASSERT_EQ(relevo.cortes(), cortes + 1) << "the COMMIT was sent through the relay; "
                                                   << boxes.texts().join('/').toStdString();
            const QStringList guardado = k.guardado.isEmpty() ? QStringList{} : QStringList{k.guardado};

            if (corte == Corte::AlCerrarse) {
                relevo.reanuda();
                // Saved; only what the window reads back after it could not
                // be read (a window that reads nothing says it was saved).
                if (k.guardado.isEmpty()) {
                    ASSERT_EQ(boxes.texts().size(), 1);
                    EXPECT_TRUE(boxes.texts()[0].startsWith(
                        k.quedo + QStringLiteral(" No se pudo volver a leer de la base de datos: No se pudo abrir")))
                        << boxes.texts()[0].toStdString();
                } else {
                    EXPECT_EQ(boxes.texts(), guardado);
                }
            } else {
                ASSERT_EQ(boxes.texts().size(), 1);
                EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")))
                    << boxes.texts()[0].toStdString();
                EXPECT_EQ(otra.scalar(k.cuantos).toInt(), corte == Corte::TrasGrabar ? k.guardados : 0);
                EXPECT_TRUE(k.tecleado(v)) << "what was typed stays, to be saved";

                // "Guardar" again.
                boxes.clear();
                k.guarda(v);
                EXPECT_EQ(boxes.texts(), corte == Corte::TrasGrabar ? QStringList{k.quedo} : guardado);
            }
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), k.guardados) << "stored once";
            EXPECT_TRUE(k.grabado(v));

            w.reset();
            for (const QString& sql : k.limpia)
                otra.ExecuteAction(sql);
        }
    }
}
