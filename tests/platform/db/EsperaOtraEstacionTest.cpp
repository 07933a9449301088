// A statement that has to wait for what another program or workstation
// holds, met the way the user meets it: a key or a click in a window of the
// main window. While it waits the user sees the busy cursor and the status
// line at once (looked at from a timer during the wait); the whole action
// ends by the command time-out however many of its statements wait, also
// when the server drops the connection in the middle of the wait; the
// message says that nothing was saved when a change was under way and
// nothing about saving after a read; and the window keeps what was typed.
#include "shell/VentanaPrincipalFixture.h"

#include "catalog/frmCuentas.h"
#include "journal/frmPartida.h"
#include "platform/db/Espera.h"
#include "platform/forms/Forms.h"
#include "platform/forms/GuardedApplication.h"
#include "registers/FrmCTrlDG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <thread>

namespace {
const QString kAvisoDeLectura =
    QStringLiteral("La base de datos está ocupada por otra estación de trabajo; intente de nuevo.");
const QString kAvisoDeCambio = QStringLiteral(
    "La base de datos está ocupada por otra estación de trabajo. No se grabó nada; intente de nuevo.");

// How the database is held while the user acts.
enum class Retencion {
    OtroPrograma,    // another program holds the tables whole (reads wait too)
    OtraEstacion,    // another workstation is in the middle of its own save on the table (reads pass)
};

// What the user saw at one moment of the action.
struct Muestra {
    qint64 ms;
    bool relojDeArena;
    QString lineaDeEstado;
};
} // namespace

class EsperaOtraEstacionDb : public VentanaPrincipalFixture {
protected:
    static constexpr int kEspera = 3;   // the command time-out, in seconds

    void TearDown() override
    {
        if (otra_.inTransaction())
            otra_.RollbackTrans();
        otra_.Close();
        VentanaPrincipalFixture::TearDown();
    }

    void retiene(Retencion r, const QString& tabla)
    {
        if (r == Retencion::OtroPrograma) {
            retienePorOtroPrograma(otra_, {tabla});
        } else {
            otra_.setDataSource(con().dataSource());
            otra_.BeginTrans();
            // The names are the tests' own.
            otra_.ExecuteAction(isPostgres() ? QStringLiteral("lock table %1 in exclusive mode").arg(tabla)
                                             : QStringLiteral("update %1 set rowid = rowid where 0 = 1").arg(tabla));
        }
        for (Connection* c : {&con(), &deConta().ContaCon, &deConta().ConBit})
            c->setCommandTimeout(kEspera);
    }
    void suelta()
    {
        otra_.RollbackTrans();
        otra_.Close();
        for (Connection* c : {&con(), &deConta().ContaCon, &deConta().ConBit})
            c->setCommandTimeout(30);
    }

    // Runs what the user does, looking at the screen every 50 ms meanwhile.
    qint64 mientras(const std::function<void()>& accion)
    {
        muestras_.clear();
        QElapsedTimer reloj;
        reloj.start();
        QTimer mira;
        mira.setInterval(50);
        QObject::connect(&mira, &QTimer::timeout, [&] {
            const QCursor* c = QApplication::overrideCursor();
            muestras_.push_back({reloj.elapsed(), c && c->shape() == Qt::WaitCursor, lineaDeEstado()});
        });
        mira.start();
        accion();
        mira.stop();
        return reloj.elapsed();
    }
    QString lineaDeEstado() const { return mdi->statusBar()->currentMessage(); }
    // The busy cursor and the status line were up within a moment of the
    // action's start and stayed while it waited: every look from then on
    // showed them, up to the last that did, a moment before the end. A
    // moment is a third of the time-out, room enough for a busy machine.
    void seVioLaEspera(qint64 duracion) const
    {
        const qint64 momento = kEspera * 1000 / 3;
        const auto vista = [](const Muestra& m) { return m.relojDeArena && m.lineaDeEstado == kEsperandoOtraEstacion; };
        qint64 primera = -1, ultima = -1;
        for (const Muestra& m : muestras_)
            if (vista(m)) {
                if (primera < 0)
                    primera = m.ms;
                ultima = m.ms;
            }
        EXPECT_GE(primera, 0) << "the screen was never looked at during the wait (" << muestras_.size() << " looks)";
        EXPECT_LE(primera, momento) << "the wait was shown late";
        EXPECT_GE(ultima, duracion - momento) << "the wait stopped showing before it ended";
        for (const Muestra& m : muestras_)
            if (!vista(m) && m.ms > momento && m.ms < ultima)
                ADD_FAILURE() << "at " << m.ms << " ms the wait was not shown: cursor " << m.relojDeArena << ", line '"
                              << m.lineaDeEstado.toStdString() << "'";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor goes with the wait";
        EXPECT_TRUE(lineaDeEstado().isEmpty()) << lineaDeEstado().toStdString();
    }

    template <class T> T* abre(const char* item, const char* nombre)
    {
        mdi->item(QString::fromLatin1(item))->trigger();
        eventos();
        return qobject_cast<T*>(WindowRegistry::instance().find(QString::fromLatin1(nombre)));
    }
    // A new entry in the journal window, its first line's account typed in
    // the cell and not yet left.
    frmPartida* entradaConCuenta(const char* numero)
    {
        auto* w = abre<frmPartida>("mnuPartida", "frmPartida");
        if (!w)
            return nullptr;
        w->cmdNuevo->click();
        w->txtFecha->setText(QStringLiteral("16/03/2026"));
        setBoundValue(w->DC, QStringLiteral("PD"));
        w->txtNumDoc->setText(QString::fromLatin1(numero));
        w->txtDescrip->setPlainText(QStringLiteral("Planilla"));
        w->Flex->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("51100101"));
        return w;
    }
    static void escribe(QLineEdit* caja, const char* texto)
    {
        QTest::mouseClick(caja, Qt::LeftButton);
        caja->selectAll();
        QTest::keyClicks(caja, QString::fromLatin1(texto));
    }

    Connection otra_{QStringLiteral("OtroPrograma")};
    std::vector<Muestra> muestras_;
};

// Leaving an account cell of an entry's line with Tab looks the account up:
// a read. Aceptar in the account window and Guardar in the loan window look
// things up first and then save in a transaction: with the tables held
// whole their reads wait, with another workstation saving only their change
// does. Each action waits at most the time-out once, whatever number of
// statements meet the hold, and says which it was.
TEST_F(EsperaOtraEstacionDb, TheUserSeesTheWaitAtOnceAndOneActionWaitsTheTimeOutOnceSayingWhetherAChangeWasLost)
{
    struct Caso {
        const char* nombre;
        Retencion retencion;
        const char* tabla;
        std::function<QWidget*()> prepara;     // opens the window and types, nothing held yet
        std::function<void(QWidget*)> hace;    // the key or the click that meets the hold
        QString dice;                          // what every box of the action says
        std::function<void(QWidget*)> queda;   // what the window still holds
    };
    const auto lineaConCuenta = [this]() -> QWidget* { return entradaConCuenta("PD-950"); };
    const auto cuentaNueva = [this]() -> QWidget* {
        auto* w = abre<frmCuentas>("mnuCatalogo", "frmCuentas");
        if (!w)
            return nullptr;
        QTest::mouseClick(w->btnNuevo, Qt::LeftButton);
        escribe(w->txtCtaContable, "11100299");
        escribe(w->txtNombreCta, "BANCO DE PRUEBA");
        escribe(w->txtCtaMayor, "111002");
        setBoundValue(w->dcTipoCuenta, QStringLiteral("10"));
        QTest::mouseClick(w->chkOperable, Qt::LeftButton);
        return w;
    };
    const auto prestamoCambiado = [this]() -> QWidget* {
        auto* w = abre<FrmCTrlDG>("CdF", "FrmCTrlDG");
        if (!w || !w->Listadescri->topLevelItem(0))
            return nullptr;
        const QRect r = w->Listadescri->visualItemRect(w->Listadescri->topLevelItem(0));
        QTest::mouseClick(w->Listadescri->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + 4, r.center().y()));
        escribe(w->TxtPlazo, "61");
        return w;
    };
    const auto tab = [](QWidget*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    const auto aceptar = [](QWidget* w) { QTest::mouseClick(static_cast<frmCuentas*>(w)->btnOk, Qt::LeftButton); };
    const auto guardar = [](QWidget* w) { QTest::mouseClick(static_cast<FrmCTrlDG*>(w)->CmdGuardar, Qt::LeftButton); };
    const auto celdaComoSeTecleo = [](QWidget* w) {
        auto* p = static_cast<frmPartida*>(w);
        EXPECT_EQ(p->txtFlex->text(), "51100101");
        EXPECT_EQ(p->Flex->currentRow(), 0);
        EXPECT_EQ(p->Flex->currentColumn(), 0) << "the editor stays on the account cell";
    };
    const auto cuentaSinGuardar = [this](QWidget* w) {
        EXPECT_EQ(static_cast<frmCuentas*>(w)->txtNombreCta->text(), "BANCO DE PRUEBA");
        EXPECT_EQ(con().scalar("select count(*) from Catalogo where CtaContable = '11100299'").toInt(), 0);
    };
    const auto plazoSinGuardar = [this](QWidget* w) {
        EXPECT_EQ(static_cast<FrmCTrlDG*>(w)->TxtPlazo->text(), "61");
        EXPECT_NE(con().scalar("select Plazo from CTrl_FinGenerales where NoPrestamo = 'PR-001'").toInt(), 61);
    };
    const Caso casos[] = {
        {"Tab out of an account cell, the chart held", Retencion::OtroPrograma, "Catalogo", lineaConCuenta, tab,
         kAvisoDeLectura, celdaComoSeTecleo},
        {"Aceptar a new account, the chart held", Retencion::OtroPrograma, "Catalogo", cuentaNueva, aceptar,
         kAvisoDeLectura, cuentaSinGuardar},
        {"Aceptar a new account while another workstation saves in the chart", Retencion::OtraEstacion, "Catalogo",
         cuentaNueva, aceptar, kAvisoDeCambio, cuentaSinGuardar},
        {"Guardar a loan, the loans held", Retencion::OtroPrograma, "CTrl_FinGenerales", prestamoCambiado, guardar,
         kAvisoDeLectura, plazoSinGuardar},
        {"Guardar a loan while another workstation saves loans", Retencion::OtraEstacion, "CTrl_FinGenerales",
         prestamoCambiado, guardar, kAvisoDeCambio, plazoSinGuardar},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QWidget* w = c.prepara();
        ASSERT_TRUE(w);
        eventos();
        retiene(c.retencion, QString::fromLatin1(c.tabla));
        boxes.clear();
        // The loan already stored is saved over, once asked.
        boxes.answer(MsgResult::Yes);
        const int atrapadas = GuardedApplication::caught();
        const qint64 duro = mientras([&] { c.hace(w); });

        seVioLaEspera(duro);
        EXPECT_GE(duro, kEspera * 1000 - 100) << "it waited for the hold to end";
        // A second wait would take it to twice the time-out.
        EXPECT_LT(duro, 2 * kEspera * 1000) << "one action waits the time-out once";
        QStringList avisos;
        for (const ShownMessage& m : boxes.shown())
            if (m.buttons == MsgButtons::OK)
                avisos << m.text;
        EXPECT_FALSE(avisos.isEmpty());
        for (const QString& a : std::as_const(avisos))
            EXPECT_TRUE(MismoAviso(a, c.dice)) << a.toStdString();
        EXPECT_EQ(GuardedApplication::caught(), atrapadas);
        suelta();
        c.queda(w);
        closeChildWindow(w);
        eventos();
    }
}

// The server drops the connection while the Tab out of an account cell
// waits: the program opens a new one and waits again, but only for what is
// left of the time-out counted from the Tab.
TEST_F(EsperaOtraEstacionDb, AConnectionDroppedDuringTheWaitDoesNotStartTheTimeOutAgain)
{
    if (!isPostgres())
        GTEST_SKIP() << "a file database has no connection to drop";
    frmPartida* w = entradaConCuenta("PD-951");
    ASSERT_TRUE(w);
    eventos();
    const qint64 sesion = con().scalar("select pg_backend_pid()").toLongLong();
    retiene(Retencion::OtroPrograma, QStringLiteral("Catalogo"));
    boxes.clear();

    // Halfway into the wait, the server ends the session (as a restart of
    // the server, or an administrator, does).
    static constexpr int kCorteMs = kEspera * 1000 / 2;
    std::thread corte([url = accountingUrl(), sesion] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kCorteMs));
        Connection admin(QStringLiteral("admin"));
        admin.setDataSource(DataSource::fromText(url));
        admin.scalar("select pg_terminate_backend(?)", {sesion});
        admin.Close();
    });
    const qint64 duro = mientras([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); });
    corte.join();

    EXPECT_NE(con().scalar("select pg_backend_pid()").toLongLong(), sesion) << "the session was dropped";
    EXPECT_GE(duro, kEspera * 1000 - 100);
    // Counted again from the new connection, the wait would end no sooner
    // than the whole time-out after the cut.
    EXPECT_LT(duro, kCorteMs + kEspera * 1000) << "the time-out counts from the Tab, not from the new connection";
    EXPECT_EQ(boxes.texts(), QStringList{kAvisoDeLectura});
    seVioLaEspera(duro);
    EXPECT_EQ(w->txtFlex->text(), "51100101");
    suelta();
}
