#include "RejillaDeRegistros.h"

#include "Grids.h"
#include "MessageBox.h"

#include <QTableWidget>

#include <algorithm>

namespace {

qint64 llave(const RejillaDeRegistros& r, int fila) { return cellText(r.grid, fila, r.columnaClave).trimmed().toLongLong(); }

// A row as the save sends it, its key left out: a new row shows "0" once
// sent, and its key once stored.
QStringList sinClave(const RejillaDeRegistros& r, QStringList fila)
{
    if (r.columnaClave < fila.size())
        fila.removeAt(r.columnaClave);
    return fila;
}

QString nombreDeFila(const RejillaDeRegistros& r, int fila, const QStringList& ahora, const QStringList& enviada)
{
    QString nombre = ahora.value(r.columnaNombre).trimmed();
    if (nombre.isEmpty())
        nombre = enviada.value(r.columnaNombre).trimmed();
    return nombre.isEmpty() ? QStringLiteral("fila %1").arg(fila + 1) : QStringLiteral("fila %1 (%2)").arg(fila + 1).arg(nombre);
}

// The rows written, by their place.
QList<int> enOrden(const QHash<int, qint64>& escritas)
{
    QList<int> filas = escritas.keys();
    std::sort(filas.begin(), filas.end());
    return filas;
}

} // namespace

QVector<QStringList> FilasDeRejilla(const QTableWidget* grid)
{
    QVector<QStringList> filas;
    filas.reserve(grid->rowCount());
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList fila;
        for (int c = 0; c < grid->columnCount(); ++c)
            fila << cellText(grid, r, c);
        filas.append(fila);
    }
    return filas;
}

QStringList FilasDistintas(const RejillaDeRegistros& r, const QVector<QStringList>& enviadas)
{
    const QVector<QStringList> ahora = FilasDeRejilla(r.grid);
    QStringList distintas;
    for (qsizetype f = 0; f < std::max(ahora.size(), enviadas.size()); ++f) {
        const QStringList a = ahora.value(f), e = enviadas.value(f);
        // A row one side lacks counts as empty there.
        const QStringList textoA = sinClave(r, a), textoE = sinClave(r, e);
        const qsizetype columnas = std::max(textoA.size(), textoE.size());
        bool igual = true;
        for (qsizetype c = 0; c < columnas && igual; ++c)
            igual = textoA.value(c) == textoE.value(c);
        if (!igual)
            distintas << nombreDeFila(r, int(f), a, e);
    }
    return distintas;
}

DesdeGrabado DesdeGrabadoDeFilas(const RejillaDeRegistros& r, const QHash<int, qint64>& escritas,
                                 const QHash<qint64, EstadoFila>& estados, const QVector<QStringList>& enviadas)
{
    DesdeGrabado desde;
    for (const int fila : enOrden(escritas)) {
        const EstadoFila estado = estados.value(escritas.value(fila), EstadoFila::SinCambios);
        if (estado == EstadoFila::SinCambios)
            continue;
        desde.estado = EstadoFila::Modificada;
        if (estado == EstadoFila::YaNoExiste)
            desde.eliminadas << nombreDeFila(r, fila, enviadas.value(fila), {});
    }
    return desde;
}

void RetomaFilas(const RejillaDeRegistros& r, const QHash<int, qint64>& escritas,
                 const QHash<qint64, EstadoFila>& estados, const QVector<QStringList>& enviadas)
{
    const QVector<QStringList> ahora = FilasDeRejilla(r.grid);
    for (const int fila : enOrden(escritas)) {
        if (fila >= ahora.size())
            continue;
        const qint64 id = escritas.value(fila);
        const std::optional<QStringList> grabada =
            estados.value(id, EstadoFila::SinCambios) == EstadoFila::YaNoExiste ? std::nullopt : r.grabada(id);
        if (!grabada) {
            // Nothing stored is left under it: a row never stored.
            setCellText(r.grid, fila, r.columnaClave, QString());
            r.olvida(id);
            continue;
        }
        if (sinClave(r, ahora.at(fila)) == sinClave(r, enviadas.value(fila)))
            for (int c = 0; c < grabada->size(); ++c)
                if (c != r.columnaClave)
                    setCellText(r.grid, fila, c, grabada->at(c));
        setCellText(r.grid, fila, r.columnaClave, QString::number(id));
        r.toma(id);
    }
}

bool EliminaFilaConPregunta(const QString& pregunta, const std::function<void()>& revisa,
                            const std::function<void()>& borra)
{
    try {
        revisa();
        if (MsgBox(pregunta, MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Atencion"), MsgDefault::Second) !=
            MsgResult::Yes)
            return false;
        borra();
    } catch (const DbRowGone& e) {
        // Deleted meanwhile on another workstation: its row has nothing
        // left to delete.
        MsgBox(e.description());
    } catch (const DbError& e) {
        // Changed meanwhile, the database could not answer, or its answer
        // was lost: the row stays.
        MsgBox(e.description());
        return false;
    }
    return true;
}

QString AntesDeQuitarFilas(const QString& registro, Genero genero)
{
    QString quedo = Quedo(registro.left(1).toLower() + registro.mid(1), genero, QStringLiteral("grabad"));
    quedo.chop(1);
    return QStringLiteral("No se sabe todavía si %1. Presione \"Guardar\" antes de quitar filas.").arg(quedo);
}

void QuitaFila(Connection& con, const RejillaDeRegistros& r, int fila, const GrabacionIncierta& grabacion,
               GrabacionIncierta& borrado)
{
    // The heading and one row: nothing to remove.
    if (r.grid->rowCount() < 2 || fila < 0 || fila >= r.grid->rowCount())
        return;
    // While a save's outcome is not known its rows stay where they are:
    // "Guardar" finds them by their place.
    if (grabacion.pendiente()) {
        MsgBox(AntesDeQuitarFilas(r.registros, r.generoRegistros));
        return;
    }
    const qint64 id = llave(r, fila);
    if (id <= 0) {
        // A row never stored goes without a question.
        r.grid->removeRow(fila);
        return;
    }
    // A delete whose answer was lost names the row it deleted.
    const QString pendiente = borrado.pendiente() ? r.borrada(borrado).registro : QString();
    BorradoUnaVez v;
    v.registro = pendiente.isEmpty() ? r.registro(id) : pendiente;
    v.genero = r.genero;
    v.borra = [&] {
        if (!r.elimina(id, borrado))
            return;
        r.olvida(id);
        r.grid->removeRow(fila);
    };
    v.trasBorrar = [&] {
        const qint64 borrada = r.borrada(borrado).id;
        r.olvida(borrada);
        for (int f = 0; f < r.grid->rowCount(); ++f)
            if (llave(r, f) == borrada) {
                r.grid->removeRow(f);
                break;
            }
    };
    BorraUnaVez(borrado, con, v);
}
