// The petty-cash window's own buttons that clear or close it ("&Limpiar",
// "&Cancelar", "&Salir") over a count typed and not saved: each asks first,
// as closing the module does, in a real box that opens on "No", so that a
// stray Enter or Space leaves the count as typed; "Sí" drops it.
#include "shell/VentanaPrincipalFixture.h"

#include "pettycash/FrmCajaChica.h"
#include "platform/forms/Tecleo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Answers the next real box with a key on the button that has the focus (a
// click on "Sí" when no key is given), noting the box's text and that button.
class Respuesta {
public:
    explicit Respuesta(Qt::Key tecla) : tecla_(tecla)
    {
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            auto* boton = caja ? qobject_cast<QPushButton*>(QApplication::focusWidget()) : nullptr;
            if (!boton || boton->window() != caja)
                return;
            reloj_.stop();
            texto = caja->text();
            enfocado = boton->text();
            if (tecla_ != Qt::Key_unknown) {
                QTest::keyClick(boton, tecla_);
                return;
            }
            for (QAbstractButton* b : caja->buttons())
                if (b->text() == QStringLiteral("Sí"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        reloj_.start(10);
        setMessageBoxes(nullptr);
    }
    QString texto, enfocado;

private:
    Qt::Key tecla_;
    QTimer reloj_;
};
} // namespace

class DescartaArqueoDb : public VentanaPrincipalFixture {
protected:
    void TearDown() override
    {
        setMessageBoxes(&boxes);
        VentanaPrincipalFixture::TearDown();
    }
    FrmCajaChica* abre()
    {
        mdi->item(QStringLiteral("CmdCH"))->trigger();
        eventos();
        return WindowRegistry::instance().find<FrmCajaChica>(QStringLiteral("FrmCajaChica"));
    }
    // The window system gives the main window back its activation once a
    // box has gone (the offscreen one leaves that to the test).
    void activa()
    {
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(mdi);
    }
    // Three coins of 0.05 counted: a click in the box, the key, and Tab.
    void cuentaTresMonedas(FrmCajaChica* w)
    {
        activa();
        QLineEdit* caja = w->TxtCant[11];
        QTest::mouseClick(caja, Qt::LeftButton);
        tecleaAlPaso(QStringLiteral("3"), 0);
        QTest::keyClick(caja, Qt::Key_Tab);
        eventos();
    }
    // The button's letter with Alt, where the focus is; the button takes it
    // a moment later, as it shows itself pressed first: its click, and the
    // box it opens, are waited for (a minute at the most).
    void alt(FrmCajaChica* w, Qt::Key letra)
    {
        activa();
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && w->isAncestorOf(foco) ? foco : static_cast<QWidget*>(w), letra, Qt::AltModifier);
        const QPointer<FrmCajaChica> ventana(w);
        const bool soltado = QTest::qWaitFor(
            [&] {
                if (!ventana)
                    return true;
                for (const QAbstractButton* b : ventana->findChildren<QAbstractButton*>())
                    if (b->isDown())
                        return false;
                return true;
            },
            60000);
        Q_UNUSED(soltado);   // what the click did is what each test looks at
        eventos();
    }
};

TEST_F(DescartaArqueoDb, ClearingOrClosingOverATypedCountAsksFirstAndAStrayKeyKeepsTheCount)
{
    FrmCajaChica* w = abre();
    ASSERT_TRUE(w);
    cuentaTresMonedas(w);
    ASSERT_EQ(w->Val[11]->text(), "0.15");
    const QString nombre = QStringLiteral("Arqueo de Caja Chica o Fondo Rotatorio");
    struct Caso {
        Qt::Key letra;
        const char* boton;
        const char* siHace;
        const char* deseaHacer;
    };
    const Caso casos[] = {
        {Qt::Key_C, "&Cancelar", "limpia la ventana", "limpiarla"},
        {Qt::Key_L, "&Limpiar", "limpia la ventana", "limpiarla"},
        {Qt::Key_S, "&Salir", "cierra la ventana", "cerrarla"},
    };
    for (const Caso& c : casos) {
        for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Space}) {
            SCOPED_TRACE(std::string(c.boton) + (tecla == Qt::Key_Space ? " then Space" : " then Enter"));
            Respuesta r(tecla);
            alt(w, c.letra);
            setMessageBoxes(&boxes);
            EXPECT_EQ(r.texto, QStringLiteral("Hay datos sin guardar en: %1.\n\nSi %2 se perderán. ¿Desea %3 de todos modos?")
                                   .arg(nombre, QString::fromUtf8(c.siHace), QString::fromUtf8(c.deseaHacer)));
            EXPECT_EQ(r.enfocado, "No") << "the question opens on No";
            ASSERT_EQ(WindowRegistry::instance().find<FrmCajaChica>(QStringLiteral("FrmCajaChica")), w)
                << "the window stays";
            EXPECT_EQ(w->TxtCant[11]->text(), "3") << "the count stays as typed";
            EXPECT_EQ(w->Val[11]->text(), "0.15");
            EXPECT_EQ(w->SumEfec->text(), "0.15");
        }
    }

    // "Sí": each button does what it is for.
    struct Hecho {
        Qt::Key letra;
        std::function<void(FrmCajaChica*)> queda;
    };
    const Hecho hechos[] = {
        {Qt::Key_C, [](FrmCajaChica* v) { EXPECT_FALSE(v->CmdGuardar->isEnabled()); }},
        {Qt::Key_L, [](FrmCajaChica* v) { EXPECT_TRUE(v->CmdGuardar->isEnabled()); }},
    };
    for (const Hecho& h : hechos) {
        Respuesta r(Qt::Key_unknown);
        alt(w, h.letra);
        setMessageBoxes(&boxes);
        EXPECT_FALSE(r.texto.isEmpty());
        EXPECT_EQ(w->TxtCant[11]->text(), "");
        EXPECT_EQ(w->SumEfec->text(), "0.00");
        h.queda(w);
        cuentaTresMonedas(w);
    }
    QPointer<FrmCajaChica> ventana(w);
    {
        Respuesta r(Qt::Key_unknown);
        alt(w, Qt::Key_S);
        setMessageBoxes(&boxes);
        EXPECT_FALSE(r.texto.isEmpty());
    }
    eventos();
    EXPECT_FALSE(ventana && ventana->isVisible()) << "Sí closes it";

    // Nothing typed: the buttons ask nothing.
    w = abre();
    ASSERT_TRUE(w);
    boxes.clear();
    alt(w, Qt::Key_C);
    alt(w, Qt::Key_L);
    alt(w, Qt::Key_S);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_FALSE(WindowRegistry::instance().find<FrmCajaChica>(QStringLiteral("FrmCajaChica")));
}
