/*
 * Runs a book's layout into a page spool under a progress dialog, then opens its preview; it also
 * lays out and fills the heading's municipality and department fields. Progreso owns the dialog
 * and marks the active window busy while database waits show in it. runToSpool calls its paso
 * after laying out lines, and a false answer stops the run. A test observer, held in one static,
 * sees each dialog update.
 */
#include "LibroImpreso.h"

#include "platform/db/DbError.h"
#include "platform/forms/EsperaEnDialogo.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowAtWork.h"
#include "platform/print/PageSpool.h"
#include "platform/print/ReportPreview.h"
#include "shell/Inicio.h"

#include <QApplication>
#include <QProgressDialog>

namespace LibroImpreso {

namespace {

std::function<void(QProgressDialog&, int, int)>& observador()
{
    // A function-local static: one observer for every run in the process, set or cleared by
    // setObservador.
    static std::function<void(QProgressDialog&, int, int)> f;
    return f;
}

// Lines between two updates of the dialog within one page: each update
// lets the events in, which costs more than laying out a line.
constexpr int kLineasPorAviso = 200;

class Progreso {
public:
    // total_ is a reference, so each update reads the count as the report start raises it.
    // dialogo_ is declared before ocupada_ and espera_, so it exists when they take it.
    Progreso(const QString& titulo, const qint64& total)
        : total_(total), dialogo_(QString(), QStringLiteral("Cancelar"), 0, 1, QApplication::activeWindow()),
          ocupada_(QApplication::activeWindow(), &dialogo_), espera_(dialogo_, ocupada_)
    {
        dialogo_.setWindowTitle(titulo);
        dialogo_.setWindowModality(Qt::ApplicationModal);
        // Shown only after a second; reaching the maximum neither hides nor resets it, so it stays
        // up until Progreso is destroyed.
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
        // The count is clamped into int, at least 1 so a count of 0 still gives a range; the value
        // never passes the maximum.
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
    // The book's statements (its counts, its opening balance, its lines)
    // wait for a server that works on them, the dialog up meanwhile.
    WindowAtWork ocupada_;
    EsperaEnDialogo espera_;
    int pagina_ = 0;
    int avisado_ = 0;
};

} // namespace

void Municipio(ReportSection& rh)
{
    const ReportFont negrita{QStringLiteral("Arial"), 10, true};
    // Each value stays on its underline, a long one wrapping under itself,
    // clear of the next caption.
    rh.label("lblMunicipalidad", "MUNICIPALIDAD:", {195, 780, 1710, 283}, negrita);
    rh.field("TxtMunicipalidad", {}, {1950, 735, 4200, 283}, {}, {}, ReportAlign::Center).setCanGrow();
    rh.hline("linMunicipalidad", 1950, 6150, 1050);
    rh.label("lblDepartamento", "DEPARTAMENTO:", {6330, 780, 1800, 283}, negrita);
    rh.field("TxtDepartamento", {}, {8160, 750, 3400, 283}, {}, {}, ReportAlign::Center).setCanGrow();
    rh.hline("linDepartamento", 8160, 11560, 1050);
}

void LlenaEncabezado(PageLayoutReport& libro, const CamposLibro& campos)
{
    // The name is trimmed; the department and the dates go as stored or typed.
    libro.control(QStringLiteral("TxtMunicipalidad")).setText(DatosEmpresa.sNombreEmpresa.trimmed());
    libro.control(QStringLiteral("TxtDepartamento")).setText(DatosEmpresa.sNombreDepartamento);
    libro.control(QStringLiteral("TxtDe")).setText(campos.txtFechaDesde);
    libro.control(QStringLiteral("TxtAF")).setText(campos.txtFechaHasta);
}

void setObservador(std::function<void(QProgressDialog&, int, int)> f) { observador() = std::move(f); }

ReportPreview* Muestra(PageLayoutReport& libro, const qint64& totalLineas)
{
    std::shared_ptr<PageSpool> spool;
    try {
        // The dialog is closed when the try block ends, before the preview opens.
        Progreso progreso(libro.layoutDeclared().title, totalLineas);
        spool = libro.runToSpool([&](int lineas, int pagina) { return progreso.paso(lineas, pagina); });
    } catch (const DbCancelado&) {
        return nullptr;
    } catch (const DbError& e) {
        MsgBox(e.description());
        return nullptr;
    }
    // No spool: the run was stopped, nothing to preview.
    if (!spool)
        return nullptr;
    return ReportPreview::open(std::shared_ptr<const PageSource>(std::move(spool)));
}

} // namespace LibroImpreso
