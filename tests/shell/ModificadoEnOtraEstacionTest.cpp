// The parameter row changed on another workstation after a window read it
// (a month-end closing moving the period in process, another user's
// change): saving here writes nothing and says so; the window stays open
// with what was typed, the other change stands, and once the window is
// opened again it saves.
#include "OtraEstacion.h"

#include "platform/forms/Tecleo.h"
#include "shell/FrmCajaBanco.h"
#include "shell/frmParametros.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

class ParametrosEnOtraEstacionDb : public ConOtraEstacion<> {
protected:
    void TearDown() override
    {
        QApplication::closeAllWindows();
        ConOtraEstacion::TearDown();
    }
    // Shown as the active window, the box's text replaced key by key.
    static void teclea(QWidget* ventana, QLineEdit* caja, const QString& texto)
    {
        QApplication::setActiveWindow(ventana);
        caja->setFocus();
        caja->selectAll();
        tecleaAlPaso(texto, 0);
    }
    QString valor(const char* columna)
    {
        const QVariant v = con().scalar(QStringLiteral("select %1 from ParametroCont").arg(QLatin1String(columna)));
        return v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
    }
};

TEST_F(ParametrosEnOtraEstacionDb, TheSaveIsRefusedTheOtherChangeStandsAndTheReopenedWindowSaves)
{
    const QString kParametros = QStringLiteral("Los parámetros contables fueron modificados en otra estación de trabajo "
                                               "después de cargarlos; vuélvalos a cargar.");
    struct Caso {
        const char* nombre;
        QString mensaje;
        const char* ajena;                  // the other workstation's change
        const char* columna;                // a column it changed
        const char* suyo;                   // as it left it
        std::function<QWidget*()> abre;
        std::function<QLineEdit*(QWidget*)> caja;   // the box typed into
        const char* tecleada;               // the column that box writes
        std::function<void(QWidget*)> guarda;
    };
    auto parametros = [] {
        auto* v = new frmParametros;
        v->show();
        return v;
    };
    auto cajaBanco = [] {
        auto* v = new FrmCajaBanco;
        v->show();
        return v;
    };
    const Caso casos[] = {
        {"a month-end closing moved the period", kParametros,
         "update ParametroCont set MesActivoInicio = '2026-04-01', MesActivoFin = '2026-04-30', "
         "NumPartidaActual = NumPartidaActual + 5",
         "MesActivoInicio", "2026-04-01", parametros,
         [](QWidget* w) { return static_cast<frmParametros*>(w)->txtNombreEmpresa; }, "NombreEmpresa",
         [](QWidget* w) { static_cast<frmParametros*>(w)->cmdOk->click(); }},
        {"another user changed the result account", kParametros,
         "update ParametroCont set CtaResultadoPeriodo = '321001'", "CtaResultadoPeriodo", "321001", parametros,
         [](QWidget* w) { return static_cast<frmParametros*>(w)->txtRtnEmpresa; }, "RtnEmpresa",
         [](QWidget* w) { static_cast<frmParametros*>(w)->cmdOk->click(); }},
        {"cash and bank codes",
         QStringLiteral("Las cuentas de caja y banco fueron modificadas en otra estación de trabajo después de "
                        "cargarlas; vuélvalas a cargar."),
         "update ParametroCont set CtaCaja = '777'", "CtaCaja", "777", cajaBanco,
         [](QWidget* w) { return static_cast<FrmCajaBanco*>(w)->TxtBanco; }, "CtaBanco",
         [](QWidget* w) { static_cast<FrmCajaBanco*>(w)->CmdGuardar->click(); }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        const QString antes = valor(k.tecleada);
        std::unique_ptr<QWidget> w(k.abre());
        teclea(w.get(), k.caja(w.get()), QStringLiteral("303"));
        otra.ExecuteAction(QString::fromLatin1(k.ajena));

        boxes.clear();
        k.guarda(w.get());
        EXPECT_EQ(boxes.texts(), QStringList{k.mensaje});
        EXPECT_EQ(valor(k.columna), QString::fromLatin1(k.suyo));
        EXPECT_EQ(valor(k.tecleada), antes);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(k.caja(w.get())->isEnabled());
        EXPECT_EQ(k.caja(w.get())->text(), QStringLiteral("303"));

        // Opened again, the window reads the row as it now stands and saves.
        w.reset(k.abre());
        teclea(w.get(), k.caja(w.get()), QStringLiteral("303"));
        boxes.clear();
        k.guarda(w.get());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(valor(k.columna), QString::fromLatin1(k.suyo));
        EXPECT_EQ(valor(k.tecleada), QStringLiteral("303"));
    }
}

// The parameter row deleted on another workstation after the cash and bank
// codes were read: "Guardar" says so instead of closing as if it had saved;
// nothing is written and the codes typed stay.
TEST_F(ParametrosEnOtraEstacionDb, TheCodesSavedOverAParameterRowDeletedElsewhereSayItIsGone)
{
    FrmCajaBanco w;
    w.show();
    teclea(&w, w.TxtBanco, QStringLiteral("303"));
    otra.ExecuteAction("delete from ParametroCont");
    boxes.clear();
    w.CmdGuardar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"El registro de parámetros contables ya no existe; fue eliminado en otra "
                                         "estación de trabajo."});
    EXPECT_EQ(con().scalar("select count(*) from ParametroCont").toInt(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.TxtBanco->text(), QStringLiteral("303"));
}
