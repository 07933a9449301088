// Two workstations pressing "Sí" on the same closing at once: the other one
// gets there first, while this one's question is still on screen. The
// questions and messages are the real boxes, so that the window lives what
// it lives around them (the main window active again once a box goes, and
// the child window with it). What happened is named, once, the window's
// status never says it is still working, the window unloads as after any
// closing, and only the other workstation's work stands.
#include "CierreFixture.h"

#include "closing/Cierres.h"
#include "closing/Mayorizacion.h"
#include "closing/frmCierreAnual.h"
#include "closing/frmCierreMes.h"
#include "closing/frmDesmayoriza.h"
#include "closing/frmReversion.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// The real boxes, answered as a person does: "Sí" on the question, once
// the other workstation has done its part meanwhile, and "Aceptar" on the
// others. Each box is noted with what the window's status said while it was
// up.
class CajasReales {
public:
    CajasReales(std::function<QString()> estado, std::function<void()> entretanto)
        : estado_(std::move(estado)), entretanto_(std::move(entretanto))
    {
        QObject::connect(&reloj_, &QTimer::timeout, [this] { mira(); });
        reloj_.start(20);
        setMessageBoxes(nullptr);
    }
    ~CajasReales() { reloj_.stop(); }

    QStringList textos, estados;

private:
    void mira()
    {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            auto* caja = qobject_cast<QMessageBox*>(t);
            if (!caja || !caja->isVisible() || caja->property("contestada").toBool())
                continue;
            caja->setProperty("contestada", true);
            textos << caja->text();
            estados << estado_();
            QAbstractButton* boton = nullptr;
            for (QAbstractButton* b : caja->buttons())
                if (b->text() == QStringLiteral("Sí") || (!boton && b->text() == QLatin1String("Aceptar")))
                    boton = b;
            if (boton && boton->text() == QStringLiteral("Sí") && entretanto_)
                entretanto_();
            if (boton)
                QTest::mouseClick(boton, Qt::LeftButton);
            return;
        }
    }

    std::function<QString()> estado_;
    std::function<void()> entretanto_;
    QTimer reloj_;
};
} // namespace

class CierresALaVezDb : public CierreFixture {
protected:
    void SetUp() override
    {
        CierreFixture::SetUp();
        // January after the year-end date of 31/12/2013: every closing is open.
        parametros(QDate(2014, 1, 1), QDate(2013, 12, 31), 40);
        catalogo();
        con().ExecuteAction("update Catalogo set CreditoAcumulado = ? where CtaContable = '3101'", {m("1500")});
        con().ExecuteAction("update Catalogo set CreditoAcumulado = ? where CtaContable = '3102'", {m("10000")});
        partida(1, QDate(2014, 1, 10), {{"1101", "25", "0"}, {"4101", "0", "25"}}, "PD", QVariant(), 1);
        trasladosHechos();
        ventanaPrincipal(1);
        otra_.setDataSource(DataSource::fromText(accountingUrl()));
    }
    void TearDown() override
    {
        setMessageBoxes(&boxes);
        otra_.Close();
        CierreFixture::TearDown();
    }

    Connection otra_{QStringLiteral("OtraEstacion")};
};

TEST_F(CierresALaVezDb, TheOtherWorkstationGotThereFirstWhileThisOneAsked)
{
    struct Caso {
        const char* nombre;
        const char* ventana;
        // Opens it, types what the closing needs, and presses its button.
        std::function<void(QWidget*)> pulsa;
        std::function<void(Connection&)> laOtra;   // what the other workstation does meanwhile
        QStringList mensajes;                     // every box of this workstation, in order
        std::function<void()> queda;              // what the database holds afterwards
    };
    const auto cmdOk = [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton); };
    const auto reversaA = [](const char* mes, const char* anio) {
        return [mes, anio](QWidget* w) {
            auto* r = static_cast<frmReversion*>(w);
            QTest::mouseClick(r->txtMes, Qt::LeftButton);
            QTest::keyClicks(r->txtMes, QString::fromLatin1(mes));
            QTest::mouseClick(r->txtAno, Qt::LeftButton);
            QTest::keyClicks(r->txtAno, QString::fromLatin1(anio));
            QTest::mouseClick(r->cmdOK, Qt::LeftButton);
        };
    };
    const Caso casos[] = {
        {"year-end closing, the other closed the year", "frmCierreAnual", cmdOk,
         [](Connection& c) { ASSERT_TRUE(Cierres::CierreAnual(c).hecho); },
         {"Realmente desea realizar el cierre anual...?", Cierres::kAnioCambiado},
         [this] {
             EXPECT_EQ(total("3102", "CreditoAcumulado"), dinero("11500")) << "the result went in once";
             EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2014, 12, 31));
         }},
        {"year-end closing, the other closed January", "frmCierreAnual", cmdOk,
         [](Connection& c) {
             ASSERT_EQ(Cierres::CierreMensual(c, QDate(2014, 1, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
         },
         {"Realmente desea realizar el cierre anual...?", Cierres::kMesCambiado},
         [this] {
             EXPECT_EQ(total("3102", "CreditoAcumulado"), dinero("10000")) << "no year was closed";
             EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2013, 12, 31));
             EXPECT_EQ(fecha("MesActivoInicio"), QDate(2014, 2, 1));
         }},
        {"month-end closing, the other closed the month", "frmCierreMes", cmdOk,
         [](Connection& c) {
             ASSERT_EQ(Cierres::CierreMensual(c, QDate(2014, 1, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
         },
         {"Realmente desea realizar el cierre mensual...?", Cierres::kMesCambiado},
         [this] {
             EXPECT_EQ(fecha("MesActivoInicio"), QDate(2014, 2, 1)) << "one month on, not two";
             EXPECT_EQ(numPartida(1).toInt(), 41);
         }},
        {"reversal of closings, the other reversed to another month", "frmReversion", reversaA("11", "2013"),
         [](Connection& c) { ASSERT_TRUE(Cierres::ReversaCierres(c, 1, QDate(2013, 12, 1)).hecho); },
         {"Realmente desea reversar los cierres...?", Cierres::kMesCambiadoReversion},
         [this] {
             EXPECT_EQ(fecha("MesActivoInicio"), QDate(2013, 12, 1)) << "the other workstation's reversal stands";
             EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2013, 12, 31));
         }},
        {"reversal of posting, the other reversed it too", "frmDesmayoriza", cmdOk,
         [](Connection& c) { ASSERT_TRUE(Mayorizacion::Desmayorizar(c).isEmpty()); },
         {"Realmente desea reversar la mayorización...?"},
         [this] {
             EXPECT_EQ(posteada(1), 0);
             EXPECT_EQ(total("1101", "DebitoMensual"), Money());
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case on the book as it was.
        con().ExecuteAction("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?, FechaCierreAnual = ?, "
                            "NumPartidaActual = 40",
                            {QDate(2014, 1, 1), QDate(2014, 1, 31), QDate(2013, 12, 31)});
        con().ExecuteAction("update Catalogo set CreditoAcumulado = ? where CtaContable = '3102'", {m("10000")});
        con().ExecuteAction("update Catalogo set CreditoAcumulado = ? where CtaContable = '3101'", {m("1500")});
        con().ExecuteAction("update Catalogo set DebitoMensual = ? where CtaContable = '1101'", {m("25")});
        con().ExecuteAction("update Partida set Posteada = 1, NumPartida = NULL");

        QPointer<QWidget> w = abre<QWidget>(QString::fromLatin1(c.ventana));
        ASSERT_TRUE(w);
        QLabel* panel = w->findChild<QLabel*>(QStringLiteral("Panel1"));
        {
            CajasReales cajas([panel = QPointer<QLabel>(panel)] { return panel ? panel->text() : QString(); },
                              [&] { c.laOtra(otra_); });
            c.pulsa(w);
            for (int i = 0; i < 20; ++i)
                QTest::qWait(20);
            setMessageBoxes(&boxes);
            EXPECT_EQ(cajas.textos, c.mensajes);
            for (int i = 1; i < cajas.estados.size(); ++i)
                EXPECT_NE(cajas.estados[i], QStringLiteral("Procesando....")) << "while reading " << cajas.textos[i].toStdString();
        }
        EXPECT_FALSE(abierta(QString::fromLatin1(c.ventana))) << "unloaded as after any closing";
        c.queda();
        otra_.Close();
    }
}
