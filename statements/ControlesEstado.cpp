#include "ControlesEstado.h"

#include "platform/forms/EsperaEnDialogo.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowAtWork.h"

#include <QLineEdit>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace Estados {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UpDown1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up = new QToolButton(this);
    up->setObjectName(QStringLiteral("up"));
    up->setArrowType(Qt::UpArrow);
    down = new QToolButton(this);
    down->setObjectName(QStringLiteral("down"));
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, &UpDown::UpClick);
    connect(down, &QToolButton::clicked, this, &UpDown::DownClick);
}

long long ValorInicial(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?)\\s*(\\d+)"));
    const QRegularExpressionMatch m = numero.match(texto);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const long long v = m.captured(2).left(15).toLongLong(&ok);
    if (!ok)
        return 0;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

void SubeNivel(QLineEdit* caja) { caja->setText(QString::number(ValorInicial(caja->text()) + 1)); }

void BajaNivel(QLineEdit* caja)
{
    const long long v = ValorInicial(caja->text());
    if (v > 1)
        caja->setText(QString::number(v - 1));
}

std::optional<int> NivelEntero(const QString& texto, int minimo, int maximo)
{
    static const QRegularExpression entero(QStringLiteral("^\\d{1,9}$"));
    const QString t = texto.trimmed();
    if (!entero.match(t).hasMatch())
        return std::nullopt;
    const int v = t.toInt();
    if (v < minimo || v > maximo)
        return std::nullopt;
    return v;
}

QLineEdit* CajaFecha(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    return e;
}

// ------------------------------------------------------------- long work

namespace {
std::function<void(QProgressDialog&, int, const QString&)>& observador()
{
    static std::function<void(QProgressDialog&, int, const QString&)> f;
    return f;
}
std::function<void(QProgressDialog&)>& observadorEspera()
{
    static std::function<void(QProgressDialog&)> f;
    return f;
}
} // namespace

struct PasosLargos::Impl {
    WaitCursor reloj;
    QProgressDialog dialogo;
    // The window stays, and keeps the user's input out, until the work ends.
    WindowAtWork ocupada;
    bool cancelable;
    // With "Cancelar", the work's statements wait for a server that works
    // on them, the dialog showing the wait.
    std::optional<EsperaEnDialogo> espera;
    Impl(QWidget* ventana, int pasos, bool puedeCancelar)
        : dialogo(QString(), QStringLiteral("Cancelar"), 0, pasos, ventana), ocupada(ventana, &dialogo),
          cancelable(puedeCancelar)
    {
        if (!cancelable)
            dialogo.setCancelButton(nullptr);
        else
            espera.emplace(dialogo, ocupada);
        dialogo.setWindowTitle(ventana ? ventana->windowTitle() : QString());
        // Once up, the dialog alone takes the user's input: no other window
        // may reach the connection the work is reading.
        dialogo.setWindowModality(Qt::ApplicationModal);
        dialogo.setMinimumDuration(1000);
        dialogo.setAutoClose(false);
        dialogo.setAutoReset(false);
    }
};

PasosLargos::PasosLargos(QWidget* ventana, int pasos, bool cancelable)
    : d(std::make_unique<Impl>(ventana, pasos, cancelable))
{
    d->dialogo.setValue(0);
}

PasosLargos::~PasosLargos() = default;

bool PasosLargos::paso(int numero, const QString& texto)
{
    if (numero == 0 && texto.isEmpty()) {
        // Without "Cancelar" nothing can stop the query: no event is let in
        // while it runs (a report's run is not to be re-entered).
        if (!d->cancelable)
            return true;
        // The dialog's own timer shows it once the delay has passed; until
        // then the user's input waits.
        d->ocupada.letEventsIn();
        if (observadorEspera())
            observadorEspera()(d->dialogo);
        return !d->cancelable || !d->dialogo.wasCanceled();
    }
    if (!texto.isEmpty())
        d->dialogo.setLabelText(texto);
    // Setting the value shows the dialog once the minimum duration has
    // passed and, the dialog being modal, lets a click on "Cancelar" in.
    d->dialogo.setValue(std::min(numero - 1 + (texto.isEmpty() ? 1 : 0), d->dialogo.maximum()));
    if (observador())
        observador()(d->dialogo, numero, texto);
    return !d->cancelable || !d->dialogo.wasCanceled();
}

void PasosLargos::setObservadorEspera(std::function<void(QProgressDialog&)> f)
{
    observadorEspera() = std::move(f);
}

void PasosLargos::setObservador(std::function<void(QProgressDialog&, int, const QString&)> f) { observador() = std::move(f); }

} // namespace Estados
