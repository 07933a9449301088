/*
 * Reports a book's line progress either to a callback supplied by the caller or, when there is
 * none, to a ProgressRun dialog made at construction. Reports are thinned to every 256th line and
 * the last.
 */
#include "AvanceLibro.h"

#include "platform/forms/ProgressRun.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace {
// A function-local static holds the test observer, so one observer is shared by every instance.
std::function<void(QProgressDialog&, int, int)>& observador()
{
    static std::function<void(QProgressDialog&, int, int)> f;
    return f;
}
constexpr int kCadaTanto = 256;
} // namespace

AvanceLibro::AvanceLibro(Avance propio)
    : propio_(std::move(propio))
{
    if (!propio_) {
        dialogo_ = std::make_unique<ProgressRun>(QApplication::activeWindow());
        dialogo_->esperaAlServidor();
    }
}

AvanceLibro::~AvanceLibro() = default;

// The object is made only on the first call; later calls return the one already kept and ignore
// propio.
std::unique_ptr<AvanceLibro>& AvanceLibro::abre(std::unique_ptr<AvanceLibro>& guardado, const Avance& propio)
{
    if (!guardado)
        guardado = std::make_unique<AvanceLibro>(propio);
    return guardado;
}

QString AvanceLibro::Texto(int hecho, int total)
{
    return QStringLiteral("Escribiendo línea %1 de %2").arg(hecho).arg(total);
}

bool AvanceLibro::linea(int hecho, int total)
{
    // Lines added since the count still show as counted.
    total = std::max(total, hecho);
    // For example, of 1000 lines, 300 is skipped while 256, 512 and 1000 are reported.
    if (hecho % kCadaTanto != 0 && hecho != total)
        return true;
    if (propio_)
        return propio_(hecho, total);
    const bool sigue = dialogo_->step(Texto(hecho, total), hecho, total);
    if (observador())
        if (QProgressDialog* d = dialogo_->dialog())
            observador()(*d, hecho, total);
    // Checked after the observer, which may have cancelled the dialog during this report.
    return sigue && !dialogo_->canceled();
}

void AvanceLibro::setObservador(std::function<void(QProgressDialog&, int, int)> f) { observador() = std::move(f); }
