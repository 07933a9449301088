#pragma once
// What the two printed books share: the municipality and department lines
// of their heading, their run into a page spool with a progress dialog, and
// the preview of the result.
//
// A book of a big range shows, once it has run a second, a progress dialog
// "Preparando el libro: página n" whose bar counts the lines laid out
// against the lines of the selection; "Cancelar" stops the layout, shows
// nothing and removes the spool. Meanwhile the book's statements wait for a
// server that works on them, however slowly, the dialog saying how long,
// and "Cancelar" ends such a wait too (EsperaEnDialogo). A failing step
// shows its description in an OK box and shows nothing: never a book that
// looks complete and is not.
#include "CamposLibro.h"
#include "platform/print/PageLayoutReport.h"

#include <functional>

class QProgressDialog;
class ReportPreview;

namespace LibroImpreso {

// Lays the heading's municipality and department, each on its rule, into
// the report header.
void Municipio(ReportSection& encabezado);
// Fills them, and the range "TxtDe" to "TxtAF" as typed, for the run.
void LlenaEncabezado(PageLayoutReport& libro, const CamposLibro& campos);

// Runs the book (its report start counts the lines into `totalLineas`,
// read as the run goes) and previews it; nullptr when nothing is shown.
ReportPreview* Muestra(PageLayoutReport& libro, const qint64& totalLineas);

// For tests: runs at every update of the progress dialog, with the lines
// laid out and the page being filled; it may cancel the dialog.
void setObservador(std::function<void(QProgressDialog&, int lineas, int pagina)> f);

} // namespace LibroImpreso
