/*
 * Ties the database layer's waits to a progress dialog. esperando receives the elapsed
 * milliseconds. From one second on, it saves the dialog's own text once and rewrites the label. It
 * then lets events in, runs the test observer and answers whether to keep waiting. atendida puts
 * the saved text back.
 */
#include "EsperaEnDialogo.h"

#include "WindowAtWork.h"

#include <QProgressDialog>

namespace {
// A function-local static shared by every instance; it stays empty unless setObservador fills it.
std::function<void(QProgressDialog&, qint64)>& observador()
{
    static std::function<void(QProgressDialog&, qint64)> f;
    return f;
}

// A wait shorter than this goes unsaid: most statements of a long work
// answer within it.
constexpr qint64 kDiceDesdeMs = 1000;

// The singular word is used only for exactly 1.
QString cuenta(qint64 n, const char* uno, const char* varios)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? uno : varios));
}
} // namespace

// ambito_ is declared last, so it is built with *this only after the other members are set.
EsperaEnDialogo::EsperaEnDialogo(QProgressDialog& dialogo, WindowAtWork& ocupada)
    : dialogo_(dialogo), ocupada_(ocupada), ambito_(*this)
{
}

// Example: 125000 ms gives 125 s, 2 min, remainder 5, so "2 minutos y 5 segundos". 60000 gives "1
// minuto", and 45000 gives "45 segundos".
QString EsperaEnDialogo::Texto(qint64 ms)
{
    const qint64 segundos = ms / 1000, minutos = segundos / 60, resto = segundos % 60;
    QString cuanto = cuenta(segundos, "segundo", "segundos");
    if (minutos > 0) {
        cuanto = cuenta(minutos, "minuto", "minutos");
        if (resto > 0)
            cuanto += QStringLiteral(" y ") + cuenta(resto, "segundo", "segundos");
    }
    return QStringLiteral("Esperando a la base de datos: %1.\nEspere, o presione Cancelar para dejar de esperar.").arg(cuanto);
}

void EsperaEnDialogo::setObservador(std::function<void(QProgressDialog&, qint64)> f) { observador() = std::move(f); }

bool EsperaEnDialogo::esperando(qint64 ms)
{
    if (ms >= kDiceDesdeMs) {
        // The dialog's own text is saved only at the first shown wait, so later rewrites do not
        // overwrite the saved copy.
        if (!mostrando_) {
            texto_ = dialogo_.labelText();
            mostrando_ = true;
        }
        const QString texto = Texto(ms);
        // The label is rewritten only when the shown second changes.
        if (dialogo_.labelText() != texto)
            dialogo_.setLabelText(texto);
    }
    // The dialog's own timer brings it up once its delay has passed; the
    // user's input waits until then.
    ocupada_.letEventsIn();
    if (observador())
        observador()(dialogo_, ms);
    // Returns false once the user has pressed Cancelar.
    return !dialogo_.wasCanceled();
}

void EsperaEnDialogo::atendida()
{
    // A wait that never reached one second leaves the label as it is.
    if (!mostrando_)
        return;
    mostrando_ = false;
    dialogo_.setLabelText(texto_);
}
