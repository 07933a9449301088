// The month in process moved on (or back) by another workstation while the
// journal-entry window stays open: dates are checked against the month as
// it stands when they are checked, the user is told once that it changed,
// the main window's status bar follows, and the keys typed after the
// message land where the user was going. On the workstation that closed the
// month itself nothing needs saying.
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "closing/Cierres.h"
#include "journal/frmPartida.h"
#include "platform/forms/Forms.h"
#include "shell/Inicio.h"
#include "shell/ModConta.h"
#include "shell/Ventanas.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

class PartidaMesCambiadoDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 12, 15));
        SesionUsuario.sUsuario = QStringLiteral("CONTA");
        registerWindows();
        mdi = new frmMDI;
        // The status bar as the main window's load writes it.
        ModConta::MuestraMesEnProceso();
        mdi->show();
        QApplication::setActiveWindow(mdi);
        mdi->applyLevel(0);
        w = frmPartida::Instancia();
        ASSERT_TRUE(w);
        otra.setDataSource(DataSource::fromText(accountingUrl()));
        boxes.clear();
    }
    void TearDown() override
    {
        otra.Close();
        delete mdi;
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetornoSeleccion = {};
        DbTest::TearDown();
    }

    // Real message boxes, each answered with its first button a moment
    // after it opens: where the focus goes after them is what is tested.
    void cajasReales()
    {
        setMessageBoxes(nullptr);
        QObject::connect(&respuesta, &QTimer::timeout, [this] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* caja = qobject_cast<QMessageBox*>(t); caja && caja->isVisible()) {
                    mostrados << caja->text();
                    caja->buttons().first()->click();
                }
        });
        respuesta.start(20);
    }
    // A key pressed and released where the focus is, then what it set off.
    void tecla(int key, const QString& texto = QString())
    {
        QWidget* destino = QApplication::focusWidget();
        ASSERT_TRUE(destino) << "no control has the focus";
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(destino, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
        if (QApplication::focusWidget())
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        // The desktop hands the main window its activation back once a box is gone.
        QApplication::setActiveWindow(mdi);
        QApplication::processEvents();
    }
    void teclea(const QString& texto)
    {
        for (QChar c : texto) {
            int key = Qt::Key_A;
            if (c.isDigit()) key = Qt::Key_0 + c.digitValue();
            else if (c == '/') key = Qt::Key_Slash;
            else if (c == '-') key = Qt::Key_Minus;
            else if (c == ' ') key = Qt::Key_Space;
            else if (c.isLetter()) key = Qt::Key_A + (c.toUpper().unicode() - 'A');
            tecla(key, QString(c));
        }
    }
    void tab() { tecla(Qt::Key_Tab); }
    QWidget* foco() const { return QApplication::focusWidget(); }

    // A whole entry of the given date typed with keys only, from "Nuevo" to
    // "Acepta"; the boxes shown on the way are in `mostrados`.
    void tecleaPartida(const QString& fecha, const QString& numero)
    {
        w->cmdNuevo->setFocus();
        tecla(Qt::Key_Space);
        ASSERT_EQ(foco(), w->txtFecha);
        w->txtFecha->selectAll();
        teclea(fecha);
        tab();
        ASSERT_EQ(foco(), w->DC) << "after the message the keys go on to the document type";
        while (boundValue(w->DC).toString() != "PD" && w->DC->currentIndex() < w->DC->count() - 1)
            tecla(Qt::Key_Down);
        ASSERT_EQ(boundValue(w->DC).toString(), "PD");
        tab();
        ASSERT_EQ(foco(), w->txtNumDoc);
        teclea(numero);
        tab();
        teclea("Pago de energia");
        tab();
        for (const char* texto : {"51200101", "\t", "250", "\t", "11100201", "\t", "\t", "250", "\t", "\t"}) {
            if (QLatin1String(texto) == QLatin1String("\t"))
                tab();
            else
                teclea(QString::fromLatin1(texto));
        }
        ASSERT_EQ(foco(), w->cmdOk);
        tecla(Qt::Key_Space);
    }
    int guardadas(const QString& numero, const QDate& fecha)
    {
        return con().scalar("select count(*) from Partida where NumDocumento = ? and FechaPartida = ?", {numero, fecha})
            .toInt();
    }

    frmMDI* mdi = nullptr;
    frmPartida* w = nullptr;
    Connection otra{QStringLiteral("OtraEstacion")};
    QTimer respuesta;
    QStringList mostrados;
};

TEST_F(PartidaMesCambiadoDb, ADateOfTheMonthAnotherWorkstationMovedToIsTakenAfterOneNotice)
{
    ASSERT_EQ(mdi->panelText(1), "Mes en Proceso: Diciembre del  2026");
    struct Caso {
        const char* nombre;
        std::function<void()> cambia;
        const char* fecha;
        QDate dia;
        const char* aviso;
        const char* barra;
    };
    const Caso casos[] = {
        {"December closed", [&] {
             ASSERT_EQ(Cierres::CierreMensual(otra, QDate(2026, 12, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
         },
         "10/01/2027", QDate(2027, 1, 10), "El mes en proceso cambió en otra estación: ahora Enero del 2027.",
         "Mes en Proceso: Enero del  2027"},
        {"closings reversed to November", [&] {
             ASSERT_TRUE(Cierres::ReversaCierres(otra, 1, QDate(2026, 11, 1)).hecho);
         },
         "10/11/2026", QDate(2026, 11, 10), "El mes en proceso cambió en otra estación: ahora Noviembre del 2026.",
         "Mes en Proceso: Noviembre del  2026"},
    };
    cajasReales();
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        k.cambia();
        mostrados.clear();
        const QString numero = QStringLiteral("PD-90%1").arg(++n);
        tecleaPartida(QString::fromLatin1(k.fecha), numero);
        EXPECT_EQ(mostrados, QStringList{QString::fromUtf8(k.aviso)});
        EXPECT_EQ(mdi->panelText(1), QString::fromUtf8(k.barra));
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
        EXPECT_EQ(guardadas(numero, k.dia), 1);
    }
}

TEST_F(PartidaMesCambiadoDb, OnTheWorkstationThatClosedTheMonthItsDatesAreTakenWithoutANotice)
{
    cajasReales();
    // This workstation's own closing, as the closing window ends it.
    ASSERT_EQ(Cierres::CierreMensual(con(), QDate(2026, 12, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
    ModConta::MuestraMesEnProceso();
    mostrados.clear();
    tecleaPartida("10/01/2027", "PD-910");
    EXPECT_TRUE(mostrados.isEmpty()) << mostrados.join(" | ").toStdString();
    EXPECT_EQ(mdi->panelText(1), "Mes en Proceso: Enero del  2027");
    EXPECT_EQ(guardadas("PD-910", QDate(2027, 1, 10)), 1);
}

// An entry of December on screen when another workstation closes December:
// "Modifica" and "Borrar" test its date against January, after saying the
// month changed.
TEST_F(PartidaMesCambiadoDb, ModifyAndDeleteTestTheEntryAgainstTheMonthAsItStandsNow)
{
    const qint64 llave = con().scalar("select min(PartSequencial) from Partida where FechaPartida >= ?",
                                      {QDate(2026, 12, 1)}).toLongLong();
    w->CargaDatos2(llave);
    ASSERT_EQ(Cierres::CierreMensual(otra, QDate(2026, 12, 1)).fin, Cierres::CierreMensualHecho::Fin::Cerrado);
    boxes.clear();
    w->cmdModificar->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"El mes en proceso cambió en otra estación: ahora Enero del 2027.",
                                          "No puede Modificar Transacciones con fecha anterior al período en proceso."}));
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(mdi->panelText(1), "Mes en Proceso: Enero del  2027");
    boxes.clear();
    w->cmdBorrar->click();
    EXPECT_EQ(boxes.texts(), QStringList{"No puede Eliminar Transacciones con fecha anterior al período en proceso."});
    EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = ?", {llave}).toInt(), 1);
}
