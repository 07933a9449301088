// The application's last guard: a failure that an event handler let
// through is shown in Spanish, counted, and the program goes on taking
// events.
#include "platform/db/DbError.h"
#include "platform/forms/GuardedApplication.h"
#include "platform/forms/MessageBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A receiver whose handler lets a failure through. A plain object rather
// than a button: a failure thrown through the toolkit's own widget frames
// skips their clean-up (they are built without exceptions), which no guard
// can mend and the leak check rightly reports.
class Receptor : public QObject {
public:
    std::function<void()> alRecibir;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        alRecibir();
        return true;
    }
};

void envia(QObject* receptor)
{
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(receptor, &e);
}

} // namespace

TEST(GuardedApplication, AFailureAHandlerLetThroughIsShownCountedAndTheProgramGoesOn)
{
    ScriptedMessageBoxes boxes;
    setMessageBoxes(&boxes);
    struct Caso {
        const char* nombre;
        std::function<void()> lanza;
        QString mostrado;
    };
    const QString ocupada = QStringLiteral("La base de datos está ocupada por otra estación de trabajo; intente de nuevo.");
    const Caso casos[] = {
        {"database busy", [&] { throw DbBusy(ocupada); }, ocupada},
        {"any other exception", [] { throw std::runtime_error("vector::_M_range_check"); },
         QStringLiteral("Ocurrió un error inesperado y la acción no se completó. El programa sigue abierto: revise lo "
                        "que estaba haciendo antes de continuar.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Receptor receptor;
        int clics = 0;
        bool falla = true;
        receptor.alRecibir = [&] {
            ++clics;
            if (falla)
                caso.lanza();
        };
        const int antes = GuardedApplication::caught();
        boxes.clear();
        envia(&receptor);
        EXPECT_EQ(clics, 1);
        EXPECT_EQ(boxes.texts(), QStringList{caso.mostrado});
        EXPECT_EQ(GuardedApplication::caught(), antes + 1);
        EXPECT_EQ(GuardedApplication::caughtMessages().last(), caso.mostrado);

        // The next event is handled as usual.
        falla = false;
        boxes.clear();
        envia(&receptor);
        EXPECT_EQ(clics, 2);
        EXPECT_TRUE(boxes.texts().isEmpty());
        EXPECT_EQ(GuardedApplication::caught(), antes + 1);
    }
    // Made to reach the guard on purpose: no fault of any window.
    GuardedApplication::resetCaught();
    setMessageBoxes(nullptr);
}

namespace {
QStringList* registro = nullptr;
void anota(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (registro && tipo == QtCriticalMsg)
        *registro << texto;
}
} // namespace

// A handler that deleted its receiver (a window closing itself) and then
// failed: the guard reports the failure from what it read before the
// handler ran, and never touches the receiver that is gone.
TEST(GuardedApplication, AHandlerThatDeletedItsReceiverBeforeFailingIsReportedWithoutTouchingIt)
{
    ScriptedMessageBoxes boxes;
    setMessageBoxes(&boxes);
    QStringList criticos;
    registro = &criticos;
    const QtMessageHandler antes = qInstallMessageHandler(anota);
    auto* receptor = new Receptor;
    receptor->setObjectName(QStringLiteral("VentanaQueSeCierra"));
    receptor->alRecibir = [receptor] {
        delete receptor;
        throw std::runtime_error("after closing itself");
    };
    const int atrapadas = GuardedApplication::caught();
    envia(receptor);
    qInstallMessageHandler(antes);
    registro = nullptr;
    EXPECT_EQ(GuardedApplication::caught(), atrapadas + 1);
    EXPECT_EQ(boxes.texts(), QStringList{GuardedApplication::caughtMessages().last()});
    ASSERT_EQ(criticos.size(), 1);
    EXPECT_TRUE(criticos[0].contains(QStringLiteral("evento User en QObject (ya eliminado)"))) << criticos[0].toStdString();
    EXPECT_TRUE(criticos[0].contains(QStringLiteral("after closing itself"))) << criticos[0].toStdString();
    GuardedApplication::resetCaught();
    setMessageBoxes(nullptr);
}
