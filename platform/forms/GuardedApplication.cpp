#include "GuardedApplication.h"

#include "EsperaVisible.h"
#include "MessageBox.h"
#include "platform/db/DbError.h"
#include "platform/db/Espera.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QMetaEnum>
#include <QPointer>
#include <QThread>
#include <exception>

namespace {
int caughtCount = 0;
QStringList& messages()
{
    static QStringList m;
    return m;
}

const QString kInesperado = QStringLiteral(
    "Ocurrió un error inesperado y la acción no se completó. El programa sigue abierto: revise lo que estaba "
    "haciendo antes de continuar.");

// A key or a button going down begins what the user does next; its coming
// up ends it.
bool empiezaAccion(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}
bool terminaAccion(QEvent::Type t) { return t == QEvent::KeyRelease || t == QEvent::MouseButtonRelease; }
} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , espera_(std::make_unique<EsperaVisible>())
{
    setAvisoDeEspera(espera_.get());
    // The program is idle, waiting for the user: whatever the user does
    // next is a new action. A message box's own loop is not idleness: what
    // the action does after the box still counts against its deadline.
    if (QAbstractEventDispatcher* d = eventDispatcher())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [] {
            if (QThread::currentThread()->loopLevel() <= 1)
                AccionDelUsuario::termina();
        });
}

GuardedApplication::~GuardedApplication() { setAvisoDeEspera(nullptr); }

int GuardedApplication::caught() { return caughtCount; }
const QStringList& GuardedApplication::caughtMessages() { return messages(); }
void GuardedApplication::resetCaught()
{
    caughtCount = 0;
    messages().clear();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // What the report names, read before the handler runs: the handler may
    // delete its receiver (a window that closes itself) before it fails.
    const char* clase = receiver ? receiver->metaObject()->className() : nullptr;
    const QPointer<QObject> destinatario(receiver);
    const int tipo = event ? int(event->type()) : -1;
    const bool exterior = profundidad_ == 0;
    if (exterior && event && empiezaAccion(event->type()))
        AccionDelUsuario::empieza();
    struct Nivel {
        int& profundidad;
        ~Nivel() { --profundidad; }
    } nivel{++profundidad_};
    bool hecho = false;
    try {
        hecho = QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        report(e.description(), e.description(), clase, destinatario, tipo);
    } catch (const std::exception& e) {
        report(kInesperado, QString::fromLocal8Bit(e.what()), clase, destinatario, tipo);
    } catch (...) {
        report(kInesperado, QStringLiteral("(excepción sin descripción)"), clase, destinatario, tipo);
    }
    if (exterior && terminaAccion(QEvent::Type(tipo)))
        AccionDelUsuario::termina();
    return hecho;
}

void GuardedApplication::report(const QString& shown, const QString& detail, const char* clase,
                                const QPointer<QObject>& destinatario, int tipo)
{
    ++caughtCount;
    messages() << shown;
    const char* nombreTipo = QMetaEnum::fromType<QEvent::Type>().valueToKey(tipo);
    const QString donde =
        !clase         ? QStringLiteral("(sin destinatario)")
        : destinatario ? QStringLiteral("%1 \"%2\"").arg(QLatin1String(clase), destinatario->objectName())
                       : QStringLiteral("%1 (ya eliminado)").arg(QLatin1String(clase));
    qCritical("Error no atendido por la ventana (evento %s en %s): %s", nombreTipo ? nombreTipo : "?",
              qPrintable(donde), qPrintable(detail));
    MsgBox(shown.isEmpty() ? kInesperado : shown, MsgButtons::OK, MsgIcon::Critical);
}
