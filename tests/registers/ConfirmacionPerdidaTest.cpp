// The connection breaks while the COMMIT of a register's save waits for its
// answer (a new loan, a petty-cash count, a new asset, interest codes typed
// and changed) or of a delete: the window says it cannot know whether it was stored and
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

#include <QPushButton>
#include <QTest>

#include <functional>
#include <utility>

class RegistrosConfirmacionPerdidaDb : public ConOtraEstacion<RegistrosFixture> {
protected:
    // A new loan typed into every field.
    static void tecleaPrestamo(FrmCTrlDG* v, const char* numero)
    {
        const char* textos[] = {numero,       "ACTA-8", "DICT-8", "CONV-8",       "Banco Ocho", "01/02/2026",
                                "31/01/2031", "60",     "9.75",   "1,250,000.50", "1,000,000",  "Alcantarillado"};
        QWidget* campos[] = {v->TxtNoPrestamo, v->TxtNoActa, v->TxtNoDictamen, v->TxtNoConvenio,
                             v->TxtEntidad,    v->TxtInicio, v->TxtFinal,     v->TxtPlazo,
                             v->TxtTasa,       v->TxtMontoFin, v->TxtMontoDes, v->TxtUsoFin};
        for (int i = 0; i < 12; ++i)
            tecleaEnCampo(campos[i], QString::fromUtf8(textos[i]));
    }
    // A new item typed into the grid's row `fila`.
    static void tecleaBien(FrmInventario* v, int fila, const char* numero)
    {
        const char* celdas[] = {numero, "Archivo metálico", "2", "850.00", "Luis Paz", "Auxiliar", "Bodega", "2026"};
        for (int c = 0; c < 8; ++c)
            escribe(v->GridCatastro, fila, c + 1, QString::fromUtf8(celdas[c]));
    }
    // The window's "Guardar" pressed as the answer to its COMMIT is lost
    // (`corte`): the window says it cannot know whether it was stored.
    void guardaSinRespuesta(ServidorQuePierdeLaConfirmacion& relevo, QWidget* ventana,
                            ServidorQuePierdeLaConfirmacion::Corte corte = ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar)
    {
        relevo.arma(corte);
        boxes.clear();
        ventana->findChild<QPushButton*>(QStringLiteral("CmdGuardar"))->click();
        ASSERT_EQ(boxes.texts().size(), 1);
        ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")));
    }
};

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
                EXPECT_EQ(boxes.texts(), corte == Corte::TrasGrabar ? QStringList{k.quedo} : guardado + QStringList{ahoraSi(k.quedo)});
            }
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), k.guardados) << "stored once";
            EXPECT_TRUE(k.grabado(v));

            w.reset();
            for (const QString& sql : k.limpia)
                otra.ExecuteAction(sql);
        }
    }
}

// After the lost answer more is typed (a corrected loan rate, a second
// asset row, a new interest code corrected and another typed, a
// denomination counted) and "Guardar" pressed again. When the COMMIT had
// reached the server, what was first sent stands once: the window says
// so, names what still waits on screen and keeps it, now over the record
// stored (its key shown), and the next "Guardar" stores the rest, once.
// When it had not, the next "Guardar" stores what the screen holds then,
// once.
TEST_F(RegistrosConfirmacionPerdidaDb, WhatIsTypedAfterALostAnswerStaysOnScreenAndIsStoredOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        std::function<QWidget*(std::unique_ptr<QWidget>&)> abreYTeclea;
        std::function<void(QWidget*)> guarda;
        std::function<void(QWidget*)> tecleaMas;   // after the answer was lost
        QString primero;      // counts what was first sent, as sent
        QString todo;         // counts the record with what was typed after
        QString cuantos;      // counts the records, however they read
        int registros;        // what it counts once all is stored
        QString parcial;      // what the next "Guardar" says when the first was stored
        std::function<bool(QWidget*)> enPantalla;   // what was typed after, kept, over the key stored
        QString pregunta;     // asked by the save of the rest (answered "Sí"); empty: none
        std::function<bool(QWidget*)> grabado;      // as after a save
        QStringList limpia;
        QString guardado;     // what a save says when it stores (nothing: empty)
    };
    const Caso casos[] = {
        {"a loan whose rate is corrected",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCTrlDG>(w);
             tecleaPrestamo(v, "PR-778");
             return v;
         },
         [](QWidget* w) { static_cast<FrmCTrlDG*>(w)->CmdGuardar->click(); },
         [](QWidget* w) { tecleaEnCampo(static_cast<FrmCTrlDG*>(w)->TxtTasa, QStringLiteral("8.50")); },
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'PR-778' and Tasa = 9.75",
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'PR-778' and Tasa = 8.5",
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'PR-778'", 1,
         "El préstamo PR-778 quedó grabado como se envió la primera vez. Lo que cambió después sigue en la pantalla "
         "sin grabar: Tasa de Interés. Presione \"Guardar\" para grabarlo.",
         [this](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             return v->TxtTasa->text() == "8.50" && v->hasUnsavedWork() &&
                    v->LblId->text() ==
                        otra.scalar("select IdGenerales from CTrl_FinGenerales where NoPrestamo = 'PR-778'").toString();
         },
         "El No. de Prestamo ya existe desea actualizarlo?",
         [](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             return !v->hasUnsavedWork() && v->TxtNoPrestamo->text().isEmpty() && v->LblId->text().isEmpty();
         },
         {"delete from CTrl_FinGenerales where NoPrestamo = 'PR-778'"}},
        {"a second asset row",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             FrmInventario* v = abreOficina2026(w);
             tecleaBien(v, int(filas(v->GridCatastro).size()), "INV-0777");
             return v;
         },
         [](QWidget* w) { static_cast<FrmInventario*>(w)->CmdGuardar->click(); },
         [](QWidget* w) {
             auto* v = static_cast<FrmInventario*>(w);
             tecleaBien(v, filaCon(v->GridCatastro, Bienes::NoInv, "INV-0777") + 1, "INV-0778");
         },
         "select count(*) from Inventario where NoInv = 'INV-0777'",
         "select count(*) from Inventario where NoInv = 'INV-0778'",
         "select count(*) from Inventario where NoInv in ('INV-0777', 'INV-0778')", 2,
         "Los bienes quedaron grabados como se enviaron la primera vez. Lo que cambió después sigue en la pantalla "
         "sin grabar: fila 4 (INV-0778). Presione \"Guardar\" para grabarlo.",
         [this](QWidget* w) {
             auto* v = static_cast<FrmInventario*>(w);
             const int fila = filaCon(v->GridCatastro, Bienes::NoInv, "INV-0777");
             return fila == 2 && v->hasUnsavedWork() &&
                    cellText(v->GridCatastro, fila, Bienes::Id) ==
                        otra.scalar("select IdInv from Inventario where NoInv = 'INV-0777'").toString() &&
                    filaCon(v->GridCatastro, Bienes::NoInv, "INV-0778") == fila + 1;
         },
         {},
         [](QWidget* w) {
             auto* v = static_cast<FrmInventario*>(w);
             return !v->hasUnsavedWork() && filaCon(v->GridCatastro, Bienes::NoInv, "INV-0777") < 0;
         },
         {"delete from Inventario where NoInv in ('INV-0777', 'INV-0778')"}},
        {"a new interest code corrected and another typed",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmInteres>(w);
             escribe(v->GridCuentas, 0, 1, "742");
             escribe(v->GridCuentas, 1, 1, "777");
             return v;
         },
         [](QWidget* w) { static_cast<FrmInteres*>(w)->CmdGuardar->click(); },
         [](QWidget* w) {
             auto* v = static_cast<FrmInteres*>(w);
             escribe(v->GridCuentas, 1, 1, "779");
             escribe(v->GridCuentas, 2, 1, "778");
         },
         "select count(*) from CTrl_FinInt where CtaEgreso = '777'",
         "select count(*) from CTrl_FinInt where CtaEgreso = '779'",
         "select count(*) from CTrl_FinInt where CtaEgreso in ('741', '742', '777', '778', '779')", 3,
         "Las cuentas de interés quedaron grabadas como se enviaron la primera vez. Lo que cambió después sigue en la "
         "pantalla sin grabar: fila 2 (779), fila 3 (778). Presione \"Guardar\" para grabarlo.",
         [this](QWidget* w) {
             auto* v = static_cast<FrmInteres*>(w);
             // The code stored shows its key, now over what was typed after;
             // the code typed after is a new row still.
             return v->hasUnsavedWork() && cellText(v->GridCuentas, 1, 1) == "779" &&
                    cellText(v->GridCuentas, 1, 0) ==
                        otra.scalar("select IdInt from CTrl_FinInt where CtaEgreso = '777'").toString() &&
                    cellText(v->GridCuentas, 0, 0) ==
                        otra.scalar("select IdInt from CTrl_FinInt where CtaEgreso = '742'").toString() &&
                    cellText(v->GridCuentas, 2, 1) == "778" && cellText(v->GridCuentas, 2, 0).isEmpty();
         },
         {},
         [](QWidget* w) {
             auto* v = static_cast<FrmInteres*>(w);
             return !v->hasUnsavedWork() && filaCon(v->GridCuentas, 1, "779") >= 0 &&
                    filaCon(v->GridCuentas, 1, "777") < 0;
         },
         {"delete from CTrl_FinInt where CtaEgreso in ('777', '778', '779')",
          "update CTrl_FinInt set CtaEgreso = '741' where CtaEgreso = '742'"}},
        {"a petty-cash count with a denomination counted after",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCajaChica>(w);
             encabezadoDeArqueo(v);
             v->TxtCant[1]->setText("6");
             v->SumDispo->setText("600");
             return v;
         },
         [](QWidget* w) { static_cast<FrmCajaChica*>(w)->CmdGuardar->click(); },
         [](QWidget* w) { tecleaEnCampo(static_cast<FrmCajaChica*>(w)->TxtCant[2], QStringLiteral("3")); },
         "select count(*) from CCH_Generales g where Responsable = 'Rosa Mejia' "
         "and (select count(*) from CCH_Billetes where IdGeneralesB = g.IdGenerales) = 1",
         "select count(*) from CCH_Generales g where Responsable = 'Rosa Mejia' "
         "and (select count(*) from CCH_Billetes where IdGeneralesB = g.IdGenerales) = 2 "
         "and (select count(*) from CCH_Billetes where IdGeneralesB = g.IdGenerales and Cantidad = 3 "
         "and Denominacion = 50) = 1",
         "select count(*) from CCH_Generales where Responsable = 'Rosa Mejia'", 1,
         "El arqueo de caja quedó grabado como se envió la primera vez. Lo que cambió después sigue en la pantalla "
         "sin grabar: cantidad de 50.00. Presione \"Guardar\" para grabarlo.",
         [this](QWidget* w) {
             auto* v = static_cast<FrmCajaChica*>(w);
             // The count stored shows its key, the screen as typed, to be
             // saved over it.
             return v->hasUnsavedWork() && v->CmdGuardar->isEnabled() && !v->btnPrint->isVisible() &&
                    v->TxtCant[1]->text() == "6" && v->TxtCant[2]->text() == "3" &&
                    v->LblId->text() ==
                        otra.scalar("select IdGenerales from CCH_Generales where Responsable = 'Rosa Mejia'").toString();
         },
         {},
         [](QWidget* w) {
             auto* v = static_cast<FrmCajaChica*>(w);
             return !v->CmdGuardar->isEnabled() && v->txtFecha->text().isEmpty() && v->LblId->text().isEmpty() &&
                    !v->hasUnsavedWork();
         },
         {"delete from CCH_Billetes where IdGeneralesB in (select IdGenerales from CCH_Generales "
          "where Responsable = 'Rosa Mejia')",
          "delete from CCH_Generales where Responsable = 'Rosa Mejia'"},
         "Arqueo de Caja Guardado"},
    };

    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Caso& k : casos) {
        const QStringList guardado = k.guardado.isEmpty() ? QStringList{} : QStringList{k.guardado};
        for (const Corte corte : {Corte::TrasGrabar, Corte::AntesDeLlegar}) {
            SCOPED_TRACE(std::string(k.nombre) + ServidorQuePierdeLaConfirmacion::que(corte));
            std::unique_ptr<QWidget> w;
            QWidget* v = k.abreYTeclea(w);
            boxes.clear();
            relevo.arma(corte);
            k.guarda(v);
            ASSERT_EQ(boxes.texts().size(), 1);
            ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("no se sabe si quedó grabado")));
            k.tecleaMas(v);

            boxes.clear();
            k.guarda(v);
            if (corte == Corte::TrasGrabar) {
                EXPECT_EQ(boxes.texts(), QStringList{k.parcial});
                EXPECT_EQ(otra.scalar(k.primero).toInt(), 1) << "what was first sent, stored once";
                EXPECT_EQ(otra.scalar(k.todo).toInt(), 0) << "what was typed after, not yet";
                EXPECT_TRUE(k.enPantalla(v)) << "what was typed after stays on screen";

                // "Guardar" again: the rest.
                boxes.clear();
                if (!k.pregunta.isEmpty())
                    boxes.answer(MsgResult::Yes);
                k.guarda(v);
                EXPECT_EQ(boxes.texts(), (k.pregunta.isEmpty() ? QStringList{} : QStringList{k.pregunta}) + guardado);
            } else {
                // Found never stored: saved now, as a save says, and said so.
                ASSERT_EQ(boxes.texts().size(), guardado.size() + 1);
                EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral(" quedado grabad")) &&
                            boxes.texts().last().endsWith(QStringLiteral(" ahora.")))
                    << boxes.texts().last().toStdString();
            }
            EXPECT_EQ(otra.scalar(k.todo).toInt(), 1) << "the rest stored";
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), k.registros) << "each once";
            EXPECT_TRUE(k.grabado(v));

            w.reset();
            for (const QString& sql : k.limpia)
                otra.ExecuteAction(sql);
        }
    }
}

// After the lost answer more is typed, and another workstation deletes a
// row the save stored. That delete is never undone in silence: the next
// "Guardar" finds the save stored, names the row deleted elsewhere and keeps
// it on screen with what was typed after, the row as one never stored, and
// stores nothing; the one after stores that row anew, once, with the rest.
// Taken out first (a double-click, no question asked), it is not stored.
TEST_F(RegistrosConfirmacionPerdidaDb, ARowOfALostSaveDeletedElsewhereIsSaidSoAndStoredAgainOnlyByTheNextGuardar)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        std::function<QTableWidget*(std::unique_ptr<QWidget>&)> abreYTeclea;   // a new row in `fila`
        std::function<void(QWidget*)> tecleaMas;   // a new row in the next, after the answer was lost
        int fila;
        int columna;          // the rows' text that names them
        QString texto;        // the first new row's, which the other workstation deletes
        QString borraOtra;
        QString aviso;        // what the next "Guardar" says
        QString fila1;        // counts the first new row
        QString fila2;        // counts the one typed after
        QString limpia;
    };
    const Caso casos[] = {
        {"assets",
         [](std::unique_ptr<QWidget>& w) {
             FrmInventario* v = abreOficina2026(w);
             tecleaBien(v, 2, "INV-0791");
             return v->GridCatastro;
         },
         [](QWidget* w) { tecleaBien(static_cast<FrmInventario*>(w), 3, "INV-0792"); },
         2, Bienes::NoInv, "INV-0791", "delete from Inventario where NoInv = 'INV-0791'",
         "Los bienes quedaron grabados como se enviaron la primera vez. Lo que cambió después sigue en la pantalla "
         "sin grabar: fila 4 (INV-0792). Presione \"Guardar\" para grabarlo. Después se eliminó en otra estación de "
         "trabajo: fila 3 (INV-0791); sigue en la pantalla sin grabar, y \"Guardar\" la graba de nuevo si no la quita.",
         "select count(*) from Inventario where NoInv = 'INV-0791' and Tipo = 3",
         "select count(*) from Inventario where NoInv = 'INV-0792' and Tipo = 3",
         "delete from Inventario where NoInv in ('INV-0791', 'INV-0792')"},
        {"interest codes",
         [](std::unique_ptr<QWidget>& w) {
             auto* v = abreEn<FrmInteres>(w);
             escribe(v->GridCuentas, 1, 1, "791");
             return v->GridCuentas;
         },
         [](QWidget* w) { escribe(static_cast<FrmInteres*>(w)->GridCuentas, 2, 1, "792"); },
         1, 1, "791", "delete from CTrl_FinInt where CtaEgreso = '791'",
         "Las cuentas de interés quedaron grabadas como se enviaron la primera vez. Lo que cambió después sigue en la "
         "pantalla sin grabar: fila 3 (792). Presione \"Guardar\" para grabarlo. Después se eliminó en otra estación "
         "de trabajo: fila 2 (791); sigue en la pantalla sin grabar, y \"Guardar\" la graba de nuevo si no la quita.",
         "select count(*) from CTrl_FinInt where CtaEgreso = '791'",
         "select count(*) from CTrl_FinInt where CtaEgreso = '792'",
         "delete from CTrl_FinInt where CtaEgreso in ('791', '792')"},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    for (const Caso& k : casos) {
        for (const bool quitada : {false, true}) {
            SCOPED_TRACE(std::string(k.nombre) + (quitada ? ", the row taken out" : ""));
            std::unique_ptr<QWidget> w;
            QTableWidget* g = k.abreYTeclea(w);
            auto* guardar = w->findChild<QPushButton*>(QStringLiteral("CmdGuardar"));
            ASSERT_NO_FATAL_FAILURE(guardaSinRespuesta(relevo, w.get()));
            k.tecleaMas(w.get());
            otra.ExecuteAction(k.borraOtra);

            boxes.clear();
            guardar->click();
            EXPECT_EQ(boxes.texts(), QStringList{k.aviso});
            EXPECT_EQ(otra.scalar(k.fila1).toInt(), 0) << "the delete stands";
            EXPECT_EQ(otra.scalar(k.fila2).toInt(), 0) << "nothing stored by this press";
            EXPECT_EQ(cellText(g, k.fila, k.columna), k.texto) << "the row deleted stays on screen";
            EXPECT_TRUE(cellText(g, k.fila, 0).isEmpty()) << "as a row never stored";
            EXPECT_FALSE(cellText(g, k.fila + 1, k.columna).isEmpty()) << "what was typed after stays";
            EXPECT_TRUE(dynamic_cast<UnsavedWork*>(w.get())->hasUnsavedWork());

            if (quitada) {
                boxes.clear();
                dobleClic(g, k.fila, k.columna);
                EXPECT_EQ(boxes.texts(), QStringList{}) << "a row never stored goes without a question";
                EXPECT_NE(cellText(g, k.fila, k.columna), k.texto);
            }
            boxes.clear();
            guardar->click();
            EXPECT_EQ(boxes.texts(), QStringList{});
            EXPECT_EQ(otra.scalar(k.fila1).toInt(), quitada ? 0 : 1) << "stored anew, once, unless taken out";
            EXPECT_EQ(otra.scalar(k.fila2).toInt(), 1);

            w.reset();
            otra.ExecuteAction(k.limpia);
        }
    }
}

// The asset type chosen after a lost answer ("5 Equipo de Transporte" after
// "3 Equipo de oficina") is part of what the window compares, as it is what
// the new rows are stored under. When the first save stood, the next
// "Guardar" names the type as still unsaved, and the one after moves the
// rows it stored to that type; when it never reached the server, the rows
// are stored under that type at once.
TEST_F(RegistrosConfirmacionPerdidaDb, AnAssetTypeChosenAfterALostAnswerIsTheOneTheRowsAreStoredUnder)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    const QString deTipo = QStringLiteral("select count(*) from Inventario where NoInv = 'INV-0793' and Tipo = %1");
    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Corte corte : {Corte::TrasGrabar, Corte::AntesDeLlegar}) {
        SCOPED_TRACE(ServidorQuePierdeLaConfirmacion::que(corte));
        std::unique_ptr<QWidget> w;
        FrmInventario* v = abreOficina2026(w);
        tecleaBien(v, 2, "INV-0793");
        ASSERT_NO_FATAL_FAILURE(guardaSinRespuesta(relevo, v, corte));
        QTest::mouseClick(v->OptEquipo, Qt::LeftButton);

        boxes.clear();
        v->CmdGuardar->click();
        if (corte == Corte::TrasGrabar) {
            EXPECT_EQ(boxes.texts(),
                      QStringList{QStringLiteral(
                          "Los bienes quedaron grabados como se enviaron la primera vez. Lo que cambió después sigue "
                          "en la pantalla sin grabar: Tipo. Presione \"Guardar\" para grabarlo.")});
            EXPECT_EQ(otra.scalar(deTipo.arg(3)).toInt(), 1) << "stored once, under the type first sent";
            EXPECT_TRUE(v->hasUnsavedWork());
            EXPECT_TRUE(v->OptEquipo->isChecked());

            boxes.clear();
            v->CmdGuardar->click();
            EXPECT_EQ(boxes.texts(), QStringList{});
        } else {
            EXPECT_EQ(boxes.texts(),
                      QStringList{QStringLiteral("Los bienes no habían quedado grabados; quedaron grabados ahora.")});
        }
        EXPECT_EQ(otra.scalar(deTipo.arg(5)).toInt(), 1) << "stored under the type chosen";
        EXPECT_EQ(otra.scalar("select count(*) from Inventario where NoInv = 'INV-0793'").toInt(), 1) << "once";
        EXPECT_FALSE(v->hasUnsavedWork());

        w.reset();
        otra.ExecuteAction("delete from Inventario where NoInv = 'INV-0793'");
    }
}

// After the lost answer another workstation changes (or deletes) what the
// save stored. The next "Guardar" recognises the save as the user's own by
// its transaction, whatever the record holds now: nothing stored twice,
// nothing refused as another workstation's change, nothing deleted stored
// again; and the user reads what the other workstation did, a grid's rows
// deleted named by their place.
TEST_F(RegistrosConfirmacionPerdidaDb, ASaveChangedElsewhereAfterALostAnswerIsRecognisedAsOnesOwn)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        std::function<QWidget*(std::unique_ptr<QWidget>&)> abreYTeclea;
        std::function<void(QWidget*)> guarda;
        int siRespondeSi;     // questions before the save, answered "Sí"
        QString cambiaOtra;   // the other workstation's change of what was stored
        QString cuantos;      // counts the record as saved and changed after
        QString quedo;
        int quedan = 1;       // what `cuantos` counts: stored once, or deleted
    };
    const Caso casos[] = {
        {"a loan rewritten",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             FrmCTrlDG* v = abrePrestamoDemo(w);
             tecleaEnCampo(v->TxtEntidad, QStringLiteral("Banco Renovado"));
             return v;
         },
         [](QWidget* w) { static_cast<FrmCTrlDG*>(w)->CmdGuardar->click(); }, 1,
         "update CTrl_FinGenerales set UsoFin = 'Revisado' where NoPrestamo = 'PR-001'",
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'PR-001' and Entidad = 'Banco Renovado' "
         "and UsoFin = 'Revisado'",
         "El préstamo quedó grabado. Después fue modificado en otra estación de trabajo."},
        {"a new asset deleted",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             FrmInventario* v = abreOficina2026(w);
             tecleaBien(v, int(filas(v->GridCatastro).size()), "INV-0789");
             return v;
         },
         [](QWidget* w) { static_cast<FrmInventario*>(w)->CmdGuardar->click(); }, 0,
         "delete from Inventario where NoInv = 'INV-0789'", "select count(*) from Inventario where NoInv = 'INV-0789'",
         "Los bienes quedaron grabados. Después se eliminó en otra estación de trabajo: fila 3 (INV-0789).", 0},
        {"a new asset",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             FrmInventario* v = abreOficina2026(w);
             tecleaBien(v, int(filas(v->GridCatastro).size()), "INV-0779");
             return v;
         },
         [](QWidget* w) { static_cast<FrmInventario*>(w)->CmdGuardar->click(); }, 0,
         "update Inventario set Descripcion = 'Archivo de cuatro gavetas' where NoInv = 'INV-0779'",
         "select count(*) from Inventario where NoInv = 'INV-0779'",
         // The grid is emptied after a save, as ever: what was stored is
         // not shown.
         "Los bienes quedaron grabados. Después fueron modificados en otra estación de trabajo."},
        {"a new interest code deleted",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmInteres>(w);
             escribe(v->GridCuentas, 1, 1, "787");
             return v;
         },
         [](QWidget* w) { static_cast<FrmInteres*>(w)->CmdGuardar->click(); }, 0,
         "delete from CTrl_FinInt where CtaEgreso = '787'", "select count(*) from CTrl_FinInt where CtaEgreso = '787'",
         "Las cuentas de interés quedaron grabadas. Después se eliminó en otra estación de trabajo: fila 2 (787).", 0},
        // The codes are shown again as they now stand, and said so.
        {"a new interest code",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmInteres>(w);
             escribe(v->GridCuentas, 1, 1, "781");
             return v;
         },
         [](QWidget* w) { static_cast<FrmInteres*>(w)->CmdGuardar->click(); }, 0,
         "update CTrl_FinInt set CtaEgreso = '782' where CtaEgreso = '781'",
         "select count(*) from CTrl_FinInt where CtaEgreso in ('781', '782')",
         "Las cuentas de interés quedaron grabadas. Después fueron modificadas en otra estación de trabajo; se "
         "muestran como están ahora."},
        {"a petty-cash count",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCajaChica>(w);
             encabezadoDeArqueo(v);
             v->TxtCant[1]->setText("4");
             v->SumDispo->setText("400");
             return v;
         },
         [](QWidget* w) { static_cast<FrmCajaChica*>(w)->CmdGuardar->click(); }, 0,
         "update CCH_Generales set Testigos = 'Revisado' where Responsable = 'Rosa Mejia'",
         "select count(*) from CCH_Generales where Responsable = 'Rosa Mejia'",
         "El arqueo de caja quedó grabado. Después fue modificado en otra estación de trabajo."},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        std::unique_ptr<QWidget> w;
        QWidget* v = k.abreYTeclea(w);
        boxes.clear();
        for (int i = 0; i < k.siRespondeSi; ++i)
            boxes.answer(MsgResult::Yes);
        relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
        k.guarda(v);
        ASSERT_TRUE(boxes.texts().last().contains(QStringLiteral("no se sabe si quedó grabado")));
        otra.ExecuteAction(k.cambiaOtra);

        boxes.clear();
        k.guarda(v);
        EXPECT_EQ(boxes.texts(), QStringList{k.quedo});
        EXPECT_EQ(otra.scalar(k.cuantos).toInt(), k.quedan) << "stored once, as the other workstation left it";
        EXPECT_FALSE(static_cast<UnsavedWork*>(dynamic_cast<UnsavedWork*>(v))->hasUnsavedWork());
    }
}

// After the lost answer another workstation deletes what the save stored,
// a delete made there on purpose: the loan or count is never stored again
// in silence. With the screen as sent, the next "Guardar" says the save
// stood and was deleted since, as every window says it, and the window
// goes to its saved state. With more typed since, it says so at once and
// keeps what was typed, as a loan or count never stored (a loan being
// rewritten let go); the "Guardar" after, the user told, stores it anew,
// once.
TEST_F(RegistrosConfirmacionPerdidaDb, ASaveDeletedElsewhereAfterALostAnswerIsSaidAndNeverStoredAgainInSilence)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        std::function<QWidget*(std::unique_ptr<QWidget>&)> abreYTeclea;
        int siRespondeSi;     // questions before the first save, answered "Sí"
        std::function<void(QWidget*)> tecleaMas;   // after the answer was lost
        QStringList borraOtra;   // the other workstation's delete (and the cleaning after)
        QString cuantos;      // counts the record, however it reads
        QString todo;         // counts it as the screen holds it after tecleaMas
        QString quedo;        // the next "Guardar", the screen as sent
        QString eliminado;    // the next "Guardar", more typed since
        std::function<bool(QWidget*)> comoNuevo;   // what was typed, kept as never stored
        std::function<bool(QWidget*)> grabado;     // the saved state
        QString guardado;     // what a save says when it stores (nothing: empty)
    };
    const QString kPrestamoT8 = QStringLiteral(
        "INSERT INTO CTrl_FinGenerales (NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, Inicio, Final, Plazo, "
        "Tasa, MontoFin, MontoDes, UsoFin) VALUES ('T-8', 'Banco', 'A', 'D', 'C', '2026-01-01', '2027-01-01', 12, "
        "10.5, 1000, 900, 'Uso')");
    const auto prestamoVacio = [](QWidget* w) {
        auto* v = static_cast<FrmCTrlDG*>(w);
        return !v->hasUnsavedWork() && v->TxtNoPrestamo->text().isEmpty() && v->LblId->text().isEmpty();
    };
    const Caso casos[] = {
        {"a new loan",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCTrlDG>(w);
             tecleaPrestamo(v, "PR-779");
             return v;
         },
         0, [](QWidget* w) { tecleaEnCampo(static_cast<FrmCTrlDG*>(w)->TxtTasa, QStringLiteral("8.50")); },
         {"delete from CTrl_FinGenerales where NoPrestamo = 'PR-779'"},
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'PR-779'",
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'PR-779' and Entidad = 'Banco Ocho' "
         "and Tasa = 8.5",
         "El préstamo quedó grabado. Después fue eliminado en otra estación de trabajo.",
         "El préstamo PR-779 quedó grabado como se envió la primera vez, pero después fue eliminado en otra estación "
         "de trabajo. Lo que está en la pantalla no está grabado: presione \"Guardar\" para grabarlo de nuevo.",
         [](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             return v->hasUnsavedWork() && v->LblId->text().isEmpty() && v->TxtNoPrestamo->text() == "PR-779" &&
                    v->TxtTasa->text() == "8.50" && !columnaLista(v->Listadescri).contains("PR-779");
         },
         prestamoVacio, {}},
        {"a loan being rewritten",
         [this, kPrestamoT8](std::unique_ptr<QWidget>& w) -> QWidget* {
             otra.ExecuteAction(kPrestamoT8);
             auto* v = abreEn<FrmCTrlDG>(w);
             EXPECT_TRUE(clicEnLista(v->Listadescri, "T-8"));
             tecleaEnCampo(v->TxtEntidad, QStringLiteral("Banco Renovado"));
             return v;
         },
         1, [](QWidget* w) { tecleaEnCampo(static_cast<FrmCTrlDG*>(w)->TxtTasa, QStringLiteral("8.50")); },
         {"delete from CTrl_FinGenerales where NoPrestamo = 'T-8'"},
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'T-8'",
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'T-8' and Entidad = 'Banco Renovado' "
         "and Tasa = 8.5",
         "El préstamo quedó grabado. Después fue eliminado en otra estación de trabajo.",
         "El préstamo T-8 quedó grabado como se envió la primera vez, pero después fue eliminado en otra estación "
         "de trabajo. Lo que está en la pantalla no está grabado: presione \"Guardar\" para grabarlo de nuevo.",
         [](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             return v->hasUnsavedWork() && v->LblId->text().isEmpty() && v->TxtNoPrestamo->text() == "T-8" &&
                    v->TxtEntidad->toPlainText() == "Banco Renovado" && v->TxtTasa->text() == "8.50" &&
                    !columnaLista(v->Listadescri).contains("T-8");
         },
         prestamoVacio, {}},
        {"a petty-cash count",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCajaChica>(w);
             encabezadoDeArqueo(v);
             v->TxtCant[1]->setText("6");
             v->SumDispo->setText("600");
             return v;
         },
         0, [](QWidget* w) { tecleaEnCampo(static_cast<FrmCajaChica*>(w)->TxtCant[2], QStringLiteral("3")); },
         {"delete from CCH_Billetes where IdGeneralesB in (select IdGenerales from CCH_Generales "
          "where Responsable = 'Rosa Mejia')",
          "delete from CCH_Generales where Responsable = 'Rosa Mejia'"},
         "select count(*) from CCH_Generales where Responsable = 'Rosa Mejia'",
         "select count(*) from CCH_Generales g where Responsable = 'Rosa Mejia' "
         "and (select count(*) from CCH_Billetes where IdGeneralesB = g.IdGenerales) = 2 "
         "and (select count(*) from CCH_Billetes where IdGeneralesB = g.IdGenerales and Cantidad = 3 "
         "and Denominacion = 50) = 1",
         "El arqueo de caja quedó grabado. Después fue eliminado en otra estación de trabajo.",
         "El arqueo de caja quedó grabado como se envió la primera vez, pero después fue eliminado en otra estación "
         "de trabajo. Lo que está en la pantalla no está grabado: presione \"Guardar\" para grabarlo de nuevo.",
         [](QWidget* w) {
             auto* v = static_cast<FrmCajaChica*>(w);
             return v->hasUnsavedWork() && v->CmdGuardar->isEnabled() && v->LblId->text().isEmpty() &&
                    v->TxtCant[1]->text() == "6" && v->TxtCant[2]->text() == "3";
         },
         [](QWidget* w) {
             auto* v = static_cast<FrmCajaChica*>(w);
             return !v->hasUnsavedWork() && !v->CmdGuardar->isEnabled() && v->txtFecha->text().isEmpty() &&
                    v->LblId->text().isEmpty();
         },
         "Arqueo de Caja Guardado"},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    for (const Caso& k : casos) {
        for (const bool masTecleado : {false, true}) {
            SCOPED_TRACE(std::string(k.nombre) + (masTecleado ? ", more typed since" : ", the screen as sent"));
            std::unique_ptr<QWidget> w;
            QWidget* v = k.abreYTeclea(w);
            auto* guardar = v->findChild<QPushButton*>(QStringLiteral("CmdGuardar"));
            boxes.clear();
            for (int i = 0; i < k.siRespondeSi; ++i)
                boxes.answer(MsgResult::Yes);
            relevo.arma(ServidorQuePierdeLaConfirmacion::Corte::TrasGrabar);
            guardar->click();
            ASSERT_TRUE(boxes.texts().last().contains(QStringLiteral("no se sabe si quedó grabado")));
            ASSERT_EQ(otra.scalar(k.cuantos).toInt(), 1) << "the first save stood";
            if (masTecleado)
                k.tecleaMas(v);
            for (const QString& sql : k.borraOtra)
                otra.ExecuteAction(sql);

            boxes.clear();
            guardar->click();
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 0) << "the other workstation's delete stands";
            if (!masTecleado) {
                EXPECT_EQ(boxes.texts(), QStringList{k.quedo});
                EXPECT_TRUE(k.grabado(v)) << "the saved state";
                continue;
            }
            EXPECT_EQ(boxes.texts(), QStringList{k.eliminado});
            EXPECT_TRUE(k.comoNuevo(v)) << "what was typed stays, as never stored";

            // "Guardar" again, the user knowing it was deleted.
            boxes.clear();
            guardar->click();
            EXPECT_EQ(boxes.texts(), k.guardado.isEmpty() ? QStringList{} : QStringList{k.guardado});
            EXPECT_EQ(otra.scalar(k.todo).toInt(), 1) << "stored anew, as the screen holds it";
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 1) << "once";
            EXPECT_TRUE(k.grabado(v));

            w.reset();
            for (const QString& sql : k.borraOtra)
                otra.ExecuteAction(sql);
        }
    }
}

// After the lost answer more is typed, and the save is found stored: the
// screen now corrects what that save stored, as it stored it. When another
// workstation changes that meanwhile, the next "Guardar" refuses, naming
// it, and writes nothing: the other workstation's change stands, and what
// was typed stays on screen.
TEST_F(RegistrosConfirmacionPerdidaDb, WhatIsTypedAfterAFoundSaveIsWrittenOnlyOverWhatThatSaveStored)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        std::function<QWidget*(std::unique_ptr<QWidget>&)> abreYTeclea;
        std::function<void(QWidget*)> tecleaMas;   // after the answer was lost
        QString cambiaOtra;   // the other workstation's change of what was stored
        QString rechazo;
        QString cambio;       // counts the other workstation's change: it stands
        QString resto;        // counts what was typed after: not written
        QStringList limpia;
    };
    const Caso casos[] = {
        {"an interest code",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmInteres>(w);
             escribe(v->GridCuentas, 1, 1, "784");
             return v;
         },
         [](QWidget* w) { escribe(static_cast<FrmInteres*>(w)->GridCuentas, 1, 1, "785"); },
         "update CTrl_FinInt set CtaEgreso = '786' where CtaEgreso = '784'",
         "La cuenta de interés 784 fue modificada en otra estación de trabajo después de cargarla; vuélvala a cargar.",
         "select count(*) from CTrl_FinInt where CtaEgreso = '786'",
         "select count(*) from CTrl_FinInt where CtaEgreso in ('784', '785')",
         {"delete from CTrl_FinInt where CtaEgreso in ('784', '785', '786')"}},
        {"an asset",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             FrmInventario* v = abreOficina2026(w);
             tecleaBien(v, 2, "INV-0785");
             return v;
         },
         [](QWidget* w) {
             escribe(static_cast<FrmInventario*>(w)->GridCatastro, 2, Bienes::Descripcion, "Archivo de metal");
         },
         "update Inventario set Cargo = 'Jefe' where NoInv = 'INV-0785'",
         "El bien INV-0785 fue modificado en otra estación de trabajo después de cargarlo; vuélvalo a cargar.",
         "select count(*) from Inventario where NoInv = 'INV-0785' and Cargo = 'Jefe'",
         "select count(*) from Inventario where Descripcion = 'Archivo de metal'",
         {"delete from Inventario where NoInv = 'INV-0785'"}},
        {"a petty-cash count",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCajaChica>(w);
             encabezadoDeArqueo(v);
             v->TxtCant[1]->setText("5");
             v->SumDispo->setText("500");
             return v;
         },
         [](QWidget* w) { tecleaEnCampo(static_cast<FrmCajaChica*>(w)->TxtCant[2], QStringLiteral("2")); },
         "update CCH_Generales set Testigos = 'Revisado' where Responsable = 'Rosa Mejia'",
         "El arqueo de caja fue modificado en otra estación de trabajo después de cargarlo; vuélvalo a cargar.",
         "select count(*) from CCH_Generales where Responsable = 'Rosa Mejia' and Testigos = 'Revisado'",
         "select count(*) from CCH_Billetes b join CCH_Generales g on g.IdGenerales = b.IdGeneralesB "
         "where g.Responsable = 'Rosa Mejia' and b.Denominacion = 50",
         {"delete from CCH_Billetes where IdGeneralesB in (select IdGenerales from CCH_Generales "
          "where Responsable = 'Rosa Mejia')",
          "delete from CCH_Generales where Responsable = 'Rosa Mejia'"}},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        std::unique_ptr<QWidget> w;
        QWidget* v = k.abreYTeclea(w);
        auto* guardar = v->findChild<QPushButton*>(QStringLiteral("CmdGuardar"));
        ASSERT_NO_FATAL_FAILURE(guardaSinRespuesta(relevo, v));
        k.tecleaMas(v);
        boxes.clear();
        guardar->click();
        ASSERT_EQ(boxes.texts().size(), 1);
        ASSERT_TRUE(boxes.texts()[0].contains(QStringLiteral("como se envi"))) << boxes.texts()[0].toStdString();

        otra.ExecuteAction(k.cambiaOtra);
        boxes.clear();
        guardar->click();
        EXPECT_EQ(boxes.texts(), QStringList{k.rechazo});
        EXPECT_EQ(otra.scalar(k.cambio).toInt(), 1) << "the other workstation's change stands";
        EXPECT_EQ(otra.scalar(k.resto).toInt(), 0) << "nothing written over it";
        EXPECT_TRUE(dynamic_cast<UnsavedWork*>(v)->hasUnsavedWork()) << "what was typed stays";

        w.reset();
        for (const QString& sql : k.limpia)
            otra.ExecuteAction(sql);
    }
}

// While the save of a grid's rows is not known to have stood, a
// double-click takes no row out, the new row just sent included: the next
// "Guardar" finds the rows it sent by their place.
TEST_F(RegistrosConfirmacionPerdidaDb, WhileAGridsSaveIsUnknownNoRowIsTakenOut)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        // Opens the window with a new row typed; the grid and that row.
        std::function<std::pair<QTableWidget*, int>(std::unique_ptr<QWidget>&)> abreYTeclea;
        int columna;   // the new row's text column
        QString texto;
        QString aviso;
        QString quedo;
        QString limpia;
    };
    const Caso casos[] = {
        {"assets",
         [](std::unique_ptr<QWidget>& w) {
             FrmInventario* v = abreOficina2026(w);
             const int fila = int(filas(v->GridCatastro).size());
             tecleaBien(v, fila, "INV-0780");
             return std::pair{v->GridCatastro, fila};
         },
         Bienes::NoInv, "INV-0780",
         "No se sabe todavía si los bienes quedaron grabados. Presione \"Guardar\" antes de quitar filas.",
         "Los bienes quedaron grabados.", "delete from Inventario where NoInv = 'INV-0780'"},
        {"interest codes",
         [](std::unique_ptr<QWidget>& w) {
             auto* v = abreEn<FrmInteres>(w);
             escribe(v->GridCuentas, 1, 1, "783");
             return std::pair{v->GridCuentas, 1};
         },
         1, "783",
         "No se sabe todavía si las cuentas de interés quedaron grabadas. Presione \"Guardar\" antes de quitar filas.",
         "Las cuentas de interés quedaron grabadas.", "delete from CTrl_FinInt where CtaEgreso = '783'"},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        std::unique_ptr<QWidget> w;
        const auto [grid, fila] = k.abreYTeclea(w);
        ASSERT_NO_FATAL_FAILURE(guardaSinRespuesta(relevo, w.get()));

        boxes.clear();
        dobleClic(grid, fila, k.columna);
        EXPECT_EQ(boxes.texts(), QStringList{k.aviso});
        EXPECT_EQ(cellText(grid, fila, k.columna), k.texto) << "the row stays";

        boxes.clear();
        w->findChild<QPushButton*>(QStringLiteral("CmdGuardar"))->click();
        EXPECT_EQ(boxes.texts(), QStringList{k.quedo});
        w.reset();
        otra.ExecuteAction(k.limpia);
    }
}

// A delete whose answer was lost: pressed again (the loan's "Eliminar", the
// item's and the interest code's double-click), it says the record was deleted when the COMMIT had
// reached the server, never that another workstation deleted it; and asks
// and deletes when it had not.
TEST_F(RegistrosConfirmacionPerdidaDb, ADeleteWhoseAnswerIsLostSaysItWasDeleted)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server connection to lose";
    struct Caso {
        const char* nombre;
        QString inserta;   // the record to delete, by the other workstation
        QString cuantos;
        // Opens the window on it.
        std::function<QWidget*(std::unique_ptr<QWidget>&)> abre;
        std::function<void(QWidget*)> borra;
        QString pregunta;
        QString quedo;
        std::function<bool(QWidget*)> borrado;   // the window as after the delete
    };
    const Caso casos[] = {
        {"a loan",
         "INSERT INTO CTrl_FinGenerales (NoPrestamo, Entidad, NoActa, NoDictamen, NoConvenio, Inicio, Final, Plazo, "
         "Tasa, MontoFin, MontoDes, UsoFin) VALUES ('T-9', 'Banco', 'A', 'D', 'C', '2026-01-01', '2027-01-01', 12, "
         "10.5, 1000, 900, 'Uso')",
         "select count(*) from CTrl_FinGenerales where NoPrestamo = 'T-9'",
         [](std::unique_ptr<QWidget>& w) -> QWidget* {
             auto* v = abreEn<FrmCTrlDG>(w);
             EXPECT_TRUE(clicEnLista(v->Listadescri, "T-9"));
             return v;
         },
         [](QWidget* w) { static_cast<FrmCTrlDG*>(w)->CmdEliminar->click(); },
         "Realmente desea borrar este registro...?", "El préstamo T-9 quedó eliminado.",
         [](QWidget* w) {
             auto* v = static_cast<FrmCTrlDG*>(w);
             return v->LblId->text().isEmpty() && v->TxtNoPrestamo->text().isEmpty() &&
                    !columnaLista(v->Listadescri).contains("T-9");
         }},
        {"an asset",
         "INSERT INTO Inventario (NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, Ubicacion, Anio, Tipo) "
         "VALUES ('B-9', 'Archivo', 1, 100, 'Ana', 'Cargo', 'Bodega', 2026, 3)",
         "select count(*) from Inventario where NoInv = 'B-9'",
         [](std::unique_ptr<QWidget>& w) -> QWidget* { return abreOficina2026(w); },
         [](QWidget* w) {
             auto* v = static_cast<FrmInventario*>(w);
             dobleClic(v->GridCatastro, filaCon(v->GridCatastro, Bienes::NoInv, "B-9"), Bienes::Descripcion);
         },
         "Desea Eliminar del Inventario?", "El bien B-9 quedó eliminado.",
         [](QWidget* w) { return filaCon(static_cast<FrmInventario*>(w)->GridCatastro, Bienes::NoInv, "B-9") < 0; }},
        {"an interest code", "INSERT INTO CTrl_FinInt (CtaEgreso) VALUES ('790')",
         "select count(*) from CTrl_FinInt where CtaEgreso = '790'",
         [](std::unique_ptr<QWidget>& w) -> QWidget* { return abreEn<FrmInteres>(w); },
         [](QWidget* w) {
             auto* v = static_cast<FrmInteres*>(w);
             dobleClic(v->GridCuentas, filaCon(v->GridCuentas, 1, "790"), 1);
         },
         "Desea Eliminar la Cuenta de interes?", "La cuenta de interés 790 quedó eliminada.",
         [](QWidget* w) { return filaCon(static_cast<FrmInteres*>(w)->GridCuentas, 1, "790") < 0; }},
    };
    ServidorQuePierdeLaConfirmacion relevo(con());
    using Corte = ServidorQuePierdeLaConfirmacion::Corte;
    for (const Caso& k : casos) {
        for (const Corte corte : {Corte::TrasGrabar, Corte::AntesDeLlegar}) {
            SCOPED_TRACE(std::string(k.nombre) + ServidorQuePierdeLaConfirmacion::que(corte));
            otra.ExecuteAction(k.inserta);
            std::unique_ptr<QWidget> w;
            QWidget* v = k.abre(w);
            boxes.clear();
            boxes.answer(MsgResult::Yes);
            // The delete's own COMMIT, once its question is answered (the
            // check before the question commits a transaction of its own).
            boxes.onShow = [&](const ShownMessage& m) {
                if (m.text == k.pregunta)
                    relevo.arma(corte);
            };
            k.borra(v);
            boxes.onShow = nullptr;
            ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join('/').toStdString();
            EXPECT_TRUE(boxes.texts()[1].contains(QStringLiteral("no se sabe si quedó grabado")));
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), corte == Corte::TrasGrabar ? 0 : 1);

            boxes.clear();
            if (corte == Corte::AntesDeLlegar)
                boxes.answer(MsgResult::Yes);
            k.borra(v);
            EXPECT_EQ(boxes.texts(), corte == Corte::TrasGrabar ? QStringList{k.quedo}
                                                                : (QStringList{k.pregunta, ahoraSi(k.quedo)}));
            EXPECT_EQ(otra.scalar(k.cuantos).toInt(), 0);
            EXPECT_TRUE(k.borrado(v));
        }
    }
}
