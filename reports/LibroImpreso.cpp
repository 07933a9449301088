#include "LibroImpreso.h"

#include "platform/db/DbError.h"
#include "platform/forms/MessageBox.h"
#include "platform/print/PageSpool.h"
#include "platform/print/ReportPreview.h"

#include <QApplication>
#include <QProgressDialog>

namespace LibroImpreso {

namespace {

std::function<void(QProgressDialog&, int, int)>& observador()
{
    static std::function<void(QProgressDialog&, int, int)> f;
    return f;
}

// Lines between two updates of the dialog within one page: each update
// lets the events in, which costs more than laying out a line.
constexpr int kLineasPorAviso = 200;

class Progreso {
public:
    Progreso(const QString& titulo, const qint64& total)
        : total_(total), dialogo_(QString(), QStringLiteral("Cancelar"), 0, 1, QApplication::activeWindow())
    {
        dialogo_.setWindowTitle(titulo);
        dialogo_.setWindowModality(Qt::ApplicationModal);
        dialogo_.setMinimumDuration(1000);
        dialogo_.setAutoClose(false);
        dialogo_.setAutoReset(false);
        dialogo_.setValue(0);
    }

    bool paso(int lineas, int pagina)
    {
        if (pagina == pagina_ && lineas - avisado_ < kLineasPorAviso)
            return !dialogo_.wasCanceled();
        if (pagina != pagina_) {
            pagina_ = pagina;
            dialogo_.setLabelText(QStringLiteral("Preparando el libro: página %1").arg(pagina));
        }
        avisado_ = lineas;
        const int maximo = int(std::clamp<qint64>(total_, 1, std::numeric_limits<int>::max()));
        if (dialogo_.maximum() != maximo)
            dialogo_.setMaximum(maximo);
        dialogo_.setValue(std::min(lineas, maximo));
        if (observador())
            observador()(dialogo_, lineas, pagina);
        return !dialogo_.wasCanceled();
    }

private:
    const qint64& total_;
    QProgressDialog dialogo_;
    int pagina_ = 0;
    int avisado_ = 0;
};

} // namespace

void setObservador(std::function<void(QProgressDialog&, int, int)> f) { observador() = std::move(f); }

ReportPreview* Muestra(PageLayoutReport& libro, const qint64& totalLineas)
{
    std::shared_ptr<PageSpool> spool;
    try {
        Progreso progreso(libro.layoutDeclared().title, totalLineas);
        spool = libro.runToSpool([&](int lineas, int pagina) { return progreso.paso(lineas, pagina); });
    } catch (const DbError& e) {
        MsgBox(e.description());
        return nullptr;
    }
    if (!spool)
        return nullptr;
    return ReportPreview::open(std::shared_ptr<const PageSource>(std::move(spool)));
}

} // namespace LibroImpreso
