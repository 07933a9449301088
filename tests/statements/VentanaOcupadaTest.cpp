// A statement window, or the report center, asked to close while its long
// refresh lets events in: the trial balance, the balance sheet, the income
// statement and the report center's trial balance, each inside the main
// window as the user has them. "Renovar Lista" (or "Imprimir") is clicked
// on a month long enough for the query to pause and ask its progress dialog,
// and the close arrives while the query runs: a click on "Salir" queued by
// the window system, a click posted to the button, the main window's close
// box. The window must come out of its refresh whole, with the figures an
// undisturbed refresh gives, and close when asked afterwards.
#include "EstadosFixture.h"

#include "platform/forms/EntradaEnEspera.h"
#include "platform/forms/WindowRegistry.h"
#include "platform/print/PrintedDocument.h"
#include "platform/print/ReportPreview.h"
#include "reports/frmReportes.h"
#include "shell/Ventanas.h"
#include "shell/frmMDI.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// A window as the test drives it: its name in the main window, the button
// that computes, the one that closes it, and what the computation shows.
struct Ventana {
    const char* nombre;
    const char* calcula;
    const char* sale;
    QStringList totales;   // labels and boxes holding totals
};

const Ventana kVentanas[] = {
    {"frmBalComprob", "cmdOk", "cmdSalir", {"txtDebitos", "txtCreditos"}},
    {"frmBalGerAcum", "cmdOk", "cmdSalir", {"lblActivos", "lblPasivosCapital"}},
    {"frmEstResAcum", "cmdOk", "cmdSalir", {"lblSaldo"}},
    {"frmReportes", "btnAceptar", "btnSalir", {}},
};

// How the request to close arrives while the query runs.
enum class Cierre {
    ClicEnColaDelSistema,   // "Salir" pressed, queued by the window system
    ClicEncolado,           // "Salir" pressed, as events posted to the button
    CierreDePrincipal,      // the main window's close box
};

const char* nombreDe(Cierre c)
{
    switch (c) {
    case Cierre::ClicEnColaDelSistema: return "click queued by the window system";
    case Cierre::ClicEncolado: return "click posted to the button";
    case Cierre::CierreDePrincipal: return "main window's close box";
    }
    return "";
}

} // namespace

class VentanaOcupadaDb : public EstadosFixture {
protected:
    void SetUp() override
    {
        EstadosFixture::SetUp();
        libroDePrueba();
        con().ExecuteAction("UPDATE ParametroCont SET InicioSistema = ?", {QDate(2025, 1, 1)});
        // A month long enough for the engine to pause inside the query.
        con().BeginTrans();
        for (int n = 0; n < 2000; ++n)
            partida(100 + n, QDate(2026, 3, 1 + n % 28), "PD", QStringLiteral("L-%1").arg(n),
                    {{"110", "1", "0"}, {"41", "0", "1"}});
        con().CommitTrans();
        registerWindows();
        ReportPreview::setHost([this](QWidget* p) { previews << p; });
    }
    void TearDown() override
    {
        Estados::PasosLargos::setObservadorEspera(nullptr);
        cierraPrincipal();
        qDeleteAll(previews);
        previews.clear();
        ReportPreview::setHost(nullptr);
        EstadosFixture::TearDown();
    }

    void abrePrincipal()
    {
        mdi = new frmMDI;
        mdi->applyLevel(0);
        // Large enough for the child windows to lie whole inside it, where
        // a click at their buttons lands.
        mdi->resize(1600, 1200);
        mdi->show();
        QApplication::setActiveWindow(mdi);
    }
    void cierraPrincipal()
    {
        if (mdi)
            mdi->close();
        sueltaEventos();
    }
    static void sueltaEventos()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the window as its menu item does, set for a level-1 list of the
    // month in process (a level-2 list in the report center).
    QWidget* abre(const Ventana& v)
    {
        QWidget* w = nullptr;
        if (QLatin1String(v.nombre) == QLatin1String("frmReportes")) {
            mdi->item(QStringLiteral("mnuRepBalaceComp"))->trigger();
            auto* r = WindowRegistry::instance().find<frmReportes>(QStringLiteral("frmReportes"));
            if (!r)
                return nullptr;
            r->Form_Activate();
            r->txtMes->setText("03");
            r->txtAno->setText("2026");
            r->txtCuenta->setText("2");
            w = r;
        } else {
            w = WindowRegistry::instance().show(QLatin1String(v.nombre));
            if (!w)
                return nullptr;
            // Level 3 was computed at opening; the list asked for now is of
            // level 1, so that what shows afterwards is the refresh's.
            for (int i = 0; i < 2; ++i)
                QTest::mouseClick(w->findChild<Estados::UpDown*>()->down, Qt::LeftButton);
        }
        sueltaEventos();
        return w;
    }

    // What the computation left on screen: the grid and the totals, or the
    // last preview's lines and totals.
    QStringList lectura(const Ventana& v, QWidget* w) const
    {
        QStringList out;
        if (QLatin1String(v.nombre) == QLatin1String("frmReportes")) {
            if (previews.isEmpty())
                return out;
            const PrintedDocument& d = qobject_cast<ReportPreview*>(previews.last())->document();
            for (const char* campo : {"txtCtaContable", "txtSaldoAnterior", "txtDebitoMensual", "txtCreditoMensual",
                                      "txtSaldo", "lblSaldoDebitos", "lblSaldoCreditos", "lblSaldoActual"})
                out << d.texts(QLatin1String(campo)).join(" ; ");
            return out;
        }
        out << filasGrid(w->findChild<QTableWidget*>());
        for (const QString& t : v.totales) {
            if (auto* l = w->findChild<QLabel*>(t))
                out << t + ": " + l->text();
            else if (auto* e = w->findChild<QLineEdit*>(t))
                out << t + ": " + e->text();
        }
        return out;
    }

    QPointer<frmMDI> mdi;
    QList<QWidget*> previews;
};

TEST_F(VentanaOcupadaDb, AWindowAskedToCloseWhileItsQueryRunsEndsItsRefreshAndClosesAfterwards)
{
    for (const Ventana& v : kVentanas) {
        // The figures of an undisturbed refresh of the same list.
        abrePrincipal();
        QPointer<QWidget> w = abre(v);
        ASSERT_TRUE(w) << v.nombre;
        QTest::mouseClick(w->findChild<QPushButton*>(v.calcula), Qt::LeftButton);
        const QStringList esperada = lectura(v, w);
        ASSERT_FALSE(esperada.isEmpty()) << v.nombre;
        ASSERT_TRUE(mensajes().isEmpty()) << v.nombre << mensajes().join("|").toStdString();
        // On an idle window, a click queued by the window system reaches
        // its button at once.
        clicEnColaDelSistema(w->findChild<QPushButton*>(v.sale));
        sueltaEventos();
        ASSERT_TRUE(w.isNull()) << v.nombre;
        cierraPrincipal();
        qDeleteAll(previews);
        previews.clear();

        for (const Cierre como : {Cierre::ClicEnColaDelSistema, Cierre::ClicEncolado, Cierre::CierreDePrincipal}) {
            SCOPED_TRACE(std::string(v.nombre) + ", " + nombreDe(como));
            abrePrincipal();
            w = abre(v);
            ASSERT_TRUE(w);
            const QStringList alAbrir = lectura(v, w);
            auto* sale = w->findChild<QPushButton*>(v.sale);
            ASSERT_TRUE(sale);
            int preguntas = 0;
            Estados::PasosLargos::setObservadorEspera([&](QProgressDialog&) { ++preguntas; });
            // The close is asked before the click that computes has been
            // handled: it waits for the first moment the refresh lets
            // events in, its first question to the progress dialog.
            switch (como) {
            case Cierre::ClicEnColaDelSistema: clicEnColaDelSistema(sale); break;
            case Cierre::ClicEncolado: clicEncolado(sale); break;
            case Cierre::CierreDePrincipal: cierreEnColaDelSistema(mdi); break;
            }
            QTest::mouseClick(w->findChild<QPushButton*>(v.calcula), Qt::LeftButton);
            Estados::PasosLargos::setObservadorEspera(nullptr);

            ASSERT_GE(preguntas, 1) << "the refresh let events in while its query ran";
            ASSERT_TRUE(w) << "the window outlived its refresh";
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(mdi);
            EXPECT_EQ(lectura(v, w), esperada) << "the refresh's figures";
            if (QLatin1String(v.nombre) != QLatin1String("frmReportes"))
                EXPECT_NE(lectura(v, w), alAbrir) << "the list shown is the refresh's";
            EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);

            // What the user asked meanwhile: input that waited for the
            // refresh arrives now, unless the progress dialog came up and
            // held it away from the windows beneath; a click that reached
            // the button was turned away.
            sueltaEventos();
            if (como == Cierre::ClicEncolado) {
                EXPECT_TRUE(w) << "a close turned away during the refresh stays turned away";
            }
            if (como != Cierre::CierreDePrincipal) {
                EXPECT_TRUE(mdi);
            }
            // A later "Salir" closes it.
            if (w) {
                QTest::mouseClick(w->findChild<QPushButton*>(v.sale), Qt::LeftButton);
                sueltaEventos();
                EXPECT_TRUE(w.isNull());
            }
            EXPECT_FALSE(WindowRegistry::instance().find(QLatin1String(v.nombre)));
            cierraPrincipal();
            qDeleteAll(previews);
            previews.clear();
            boxes.clear();
        }
    }
}
