#include "GuardedApplication.h"

#include "MessageBox.h"
#include "platform/db/DbError.h"

#include <QEvent>
#include <QMetaEnum>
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
} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

int GuardedApplication::caught() { return caughtCount; }
const QStringList& GuardedApplication::caughtMessages() { return messages(); }
void GuardedApplication::resetCaught()
{
    caughtCount = 0;
    messages().clear();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        report(e.description(), e.description(), receiver, event);
    } catch (const std::exception& e) {
        report(kInesperado, QString::fromLocal8Bit(e.what()), receiver, event);
    } catch (...) {
        report(kInesperado, QStringLiteral("(excepción sin descripción)"), receiver, event);
    }
    return false;
}

void GuardedApplication::report(const QString& shown, const QString& detail, QObject* receiver, QEvent* event)
{
    ++caughtCount;
    messages() << shown;
    // The event type is read before anything else runs: the message box
    // below dispatches events of its own.
    const int tipo = event ? int(event->type()) : -1;
    const char* nombreTipo = QMetaEnum::fromType<QEvent::Type>().valueToKey(tipo);
    const QString donde = receiver ? QStringLiteral("%1 \"%2\"").arg(QLatin1String(receiver->metaObject()->className()),
                                                                    receiver->objectName())
                                   : QStringLiteral("(sin destinatario)");
    qCritical("Error no atendido por la ventana (evento %s en %s): %s", nombreTipo ? nombreTipo : "?",
              qPrintable(donde), qPrintable(detail));
    MsgBox(shown.isEmpty() ? kInesperado : shown, MsgButtons::OK, MsgIcon::Critical);
}
