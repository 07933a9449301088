/*
 * Reads, checks and saves the inventory register. Every query goes through lee, which turns each
 * record into a grid row of texts and keeps, by key, that row and the stored columns as read.
 * Revisa, seEscribe and BienCargado use those copies to tell typed rows from loaded ones. Guarda
 * runs in one transaction wrapped by GrabacionIncierta::graba: it inserts keyless rows and
 * rewrites changed ones only after ExigeRenglonComoSeCargo accepts the stored item. It then
 * rereads every written key, so the Escritas it notes hold the items as the save left them, which
 * EstadoDesdeGrabado later compares with the database.
 */
#include "Bienes.h"

#include "Registros.h"
#include "platform/db/Connection.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/MesActivo.h"

#include <QRegularExpression>

namespace Bienes {

namespace {

// Ends with a space so the WHERE clauses that DelAnio, the searches and Guarda's reread append
// join directly. Tipo is selected for kCargadas but is not a grid column.
const QString kSelect = QStringLiteral("SELECT IdInv, NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, "
                                       "Ubicacion, Anio, Tipo FROM Inventario ");
// Column names in Columna order, so kCampos[c] is the column behind grid cell c. It has kColumnas
// entries, so Tipo has no cell.
const char* const kCampos[kColumnas] = {"IdInv", "NoInv", "Descripcion", "Cantidad", "ValorUnitario",
                                        "AsignadoA", "Cargo", "Ubicacion", "Anio"};
// What a save over an item and its delete compare: every column, the type
// the grid does not show included.
const QStringList kCargadas = {QStringLiteral("IdInv"),     QStringLiteral("NoInv"),       QStringLiteral("Descripcion"),
                               QStringLiteral("Cantidad"),  QStringLiteral("ValorUnitario"), QStringLiteral("AsignadoA"),
                               QStringLiteral("Cargo"),     QStringLiteral("Ubicacion"),   QStringLiteral("Anio"),
                               QStringLiteral("Tipo")};
// The headings the user sees, named in the messages.
const char* const kTitulos[kColumnas] = {"Id", "No Inventario", "Descripción", "Cantidad", "Valor",
                                         "Asignado a:", "Cargo", "Ubicacion", "Año"};

// Builds a grid row from the current record, each cell through Registros::TextoCampo.
Fila fila(const Recordset& rs)
{
    Fila f;
    for (int c = 0; c < kColumnas; ++c)
        f[c] = Registros::TextoCampo(rs.value(QLatin1String(kCampos[c])));
    return f;
}

// For each record, appends its row and stores under its IdInv both that row and a FilaCargada of
// every kCargadas column; nuevas stays empty. If two records shared a key, filas would keep both
// while cargadas kept the later one.
Lectura lee(Connection& con, const QString& sql, const QVariantList& params)
{
    Lectura out;
    for (Recordset rs = con.Execute(sql, params); !rs.isEOF(); rs.MoveNext()) {
        out.filas.append(fila(rs));
        out.cargadas.insert(rs.integer(QStringLiteral("IdInv")), {out.filas.last(), FilaCargada(rs, kCargadas)});
    }
    return out;
}

// The number is not trimmed, so a cell of blanks counts as having a number.
bool tieneNumero(const Fila& f) { return !f[NoInv].isEmpty(); }

// A blank or non-numeric key parses to 0, which Guarda and TomanElTipo treat as a new row; " 42 "
// gives 42.
qint64 llave(const Fila& f) { return f[Id].trimmed().toLongLong(); }

// A row the save writes: one with a number that is not as it was loaded,
// or an item still new to the window that is not yet of the type new rows
// take.
bool seEscribe(const Fila& f, int tipoNuevas, const Lectura& cargadas)
{
    // A row without a number is never written, whatever else was typed in it.
    if (!tieneNumero(f))
        return false;
    if (!cargadas.sinCambios(f))
        return true;
    // Reached only for an unchanged row, whose key sinCambios proved positive and loaded. A
    // still-new item stored as type 2 is rewritten when tipoNuevas is 3, just to move its type;
    // one already of tipoNuevas is skipped.
    const qint64 id = llave(f);
    return cargadas.nuevas.contains(id) &&
           cargadas.cargadas.value(id).guardado.valor(QStringLiteral("Tipo")).toInt() != tipoNuevas;
}

} // namespace

// Distinct non-null years in ascending order, each narrowed to int.
QVector<int> Anios(Connection& con)
{
    QVector<int> out;
    for (Recordset rs = con.Execute(
             QStringLiteral("SELECT Anio FROM Inventario WHERE Anio IS NOT NULL GROUP BY Anio ORDER BY Anio"));
         !rs.isEOF(); rs.MoveNext())
        out.append(int(rs.integer(QStringLiteral("Anio"))));
    return out;
}

Lectura DelAnio(Connection& con, int anio, int tipo)
{
    // Rows come ordered by key, the order Guarda's row indexes then follow.
    return lee(con, kSelect + QStringLiteral("WHERE Anio = ? AND Tipo = ? ORDER BY IdInv"), {anio, tipo});
}

Lectura PorDescripcion(Connection& con, const QString& texto, int tipo)
{
    // ESCAPE makes a backslash in the pattern from Registros::PatronContiene escape the next
    // character; both sides are lowered, so case does not matter.
    return lee(con,
                 kSelect + QStringLiteral("WHERE lower(Descripcion) LIKE lower(?) ESCAPE '\\' AND Tipo = ? ORDER BY IdInv"),
                 {Registros::PatronContiene(texto), tipo});
}

Lectura PorNumero(Connection& con, const QString& texto, int tipo)
{
    // Returns an empty Lectura without querying.
    if (texto.isEmpty())
        return {};
    return lee(con, kSelect + QStringLiteral("WHERE lower(NoInv) LIKE lower(?) ESCAPE '\\' AND Tipo = ? ORDER BY IdInv"),
                 {Registros::PatronUsuario(texto), tipo});
}

// False for any key of 0 or less and for a key not loaded, so every new row counts as changed; a
// loaded row counts as unchanged only when all nine texts match.
bool Lectura::sinCambios(const Fila& f) const
{
    const qint64 id = llave(f);
    const auto c = cargadas.constFind(id);
    return id > 0 && c != cargadas.constEnd() && c->fila == f;
}

bool TomanElTipo(const QVector<Fila>& filas, const Lectura& cargadas)
{
    return std::any_of(filas.begin(), filas.end(), [&](const Fila& f) {
        // Key 0 or less means an insert with tipoNuevas; a key in nuevas is rewritten with
        // tipoNuevas.
        return tieneNumero(f) && (llave(f) <= 0 || cargadas.nuevas.contains(llave(f)));
    });
}

std::optional<Falla> Revisa(const QVector<Fila>& filasGrid, const Lectura& cargadas)
{
    // The trimmed year must be exactly four digits: "2024" passes, "24" and "2024a" fail.
    static const QRegularExpression anio(QStringLiteral("^\\d{4}$"));
    for (int i = 0; i < filasGrid.size(); ++i) {
        const Fila& f = filasGrid.at(i);
        // Rows as loaded are not checked, so stored values that would now fail never block a save.
        if (!tieneNumero(f) || cargadas.sinCambios(f))
            continue;
        // Cells are checked from NoInv in grid order, so the first bad cell of the first bad row
        // is reported; Id is never checked.
        for (int c = NoInv; c < kColumnas; ++c) {
            bool valido = true;
            switch (c) {
            case Cantidad: valido = Registros::LeeDecimal(f[c]).has_value(); break;
            case Valor: valido = f[c].trimmed().isEmpty() || Registros::LeeMonto(f[c]).has_value(); break;
            case Anio: valido = anio.match(f[c].trimmed()).hasMatch(); break;
            // Lengths are measured on the untrimmed text, unlike Anio and Valor.
            case NoInv: valido = f[c].size() <= kLargoNumero; break;
            default: valido = f[c].size() <= kLargoTexto; break;
            }
            // The limit is checked before readability, so an overlarge value reports
            // ValorExcesivo. Messages number rows from 1 (i + 1) while Falla.fila stays 0-based.
            if (c == Valor && Registros::MontoExcesivo(f[c]))
                return Falla{i, Valor, Registros::ValorExcesivo(QString::fromUtf8(kTitulos[c]), i + 1)};
            if (!valido)
                return Falla{i, Columna(c), Registros::ValorNoValido(QString::fromUtf8(kTitulos[c]), f[c], i + 1)};
        }
    }
    return std::nullopt;
}

void Guarda(Connection& con, const QVector<Fila>& filasGrid, int tipoNuevas, const Lectura& cargadas,
            GrabacionIncierta* incierta)
{
    // anota runs inside the transaction before the commit, so what was written is noted even when
    // the answer to the commit is lost.
    GrabacionIncierta::graba(incierta, [&] { runInTransaction(con, [&] {
        Escritas escritas;
        QVariantList llaves;
        for (int i = 0; i < filasGrid.size(); ++i) {
            const Fila& f = filasGrid.at(i);
            // A row as it was loaded was not touched: neither compared nor
            // written, so what another workstation did to its item stands.
            if (!seEscribe(f, tipoNuevas, cargadas))
                continue;
            const qint64 id = llave(f);
            // An empty or unreadable value gives no Money and is bound as a null QVariant.
            const std::optional<Money> valor = Registros::LeeMonto(f[Valor]);
            // Values in the column order shared by the INSERT and the UPDATE, which append Tipo
            // (and the UPDATE the key) after them. An unreadable quantity falls back to 0.
            const QVariantList v = {f[NoInv],
                                    f[Descripcion],
                                    Registros::LeeDecimal(f[Cantidad]).value_or(0),
                                    valor ? QVariant::fromValue(*valor) : QVariant(),
                                    f[AsignadoA],
                                    f[Cargo],
                                    f[Ubicacion],
                                    f[Anio].trimmed().toInt()};
            if (id <= 0) {
                const qint64 nuevo =
                    con.scalar(QStringLiteral("INSERT INTO Inventario (NoInv, Descripcion, Cantidad, "
                                              "ValorUnitario, AsignadoA, Cargo, Ubicacion, Anio, Tipo) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING IdInv"),
                               QVariantList(v) << tipoNuevas)
                        .toLongLong();
                // A newly inserted item is both mapped to its row index and marked new to the
                // window.
                escritas.filas.insert(i, nuevo);
                escritas.nuevas.insert(nuevo);
                llaves << nuevo;
                continue;
            }
            // Only over the item as loaded; one deleted meanwhile is never
            // stored again, as what was typed was a change to it.
            const Registros::RenglonCargado cargado = BienCargado(id, cargadas);
            // Throws before this row is written when the stored item differs from the loaded copy
            // or is gone, ending the transaction.
            Registros::ExigeRenglonComoSeCargo(con, cargado, EliminadoEnOtraEstacion(cargado.registro, cargado.genero));
            // A stored item keeps its type (the one it was loaded with, as
            // it still is): the type options choose what a year pick or a
            // search shows and what new rows become, and a click on one of
            // them moves nothing already in the register. An item still new
            // to the window is a new row there, and takes the type selected.
            const bool nueva = cargadas.nuevas.contains(id);
            // A stored item keeps the Tipo read at load time, not any type selected now.
            const QVariant tipo = nueva ? QVariant(tipoNuevas) : cargado.fila.valor(QStringLiteral("Tipo"));
            con.ExecuteAction(QStringLiteral("UPDATE Inventario SET NoInv = ?, Descripcion = ?, Cantidad = ?, "
                                             "ValorUnitario = ?, AsignadoA = ?, Cargo = ?, Ubicacion = ?, "
                                             "Anio = ?, Tipo = ? WHERE IdInv = ?"),
                              QVariantList(v) << tipo << id);
            if (nueva)
                escritas.nuevas.insert(id);
            escritas.filas.insert(i, id);
            llaves << id;
        }
        // One placeholder per written key, e.g. three keys give "IN (?, ?, ?)". When nothing was
        // written, leidas stays empty.
        if (!llaves.isEmpty())
            escritas.leidas = lee(con,
                                  kSelect + QStringLiteral("WHERE IdInv IN (") +
                                      QStringList(int(llaves.size()), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                      QLatin1Char(')'),
                                  llaves);
        GrabacionIncierta::anota(incierta, con, llaves, escritas);
    }); });
}

// Compares against the copies reread inside the save, not against what the grid loaded.
QHash<qint64, EstadoFila> EstadoDesdeGrabado(Connection& con, const Escritas& escritas)
{
    QList<Registros::RenglonCargado> grabados;
    for (const qint64 id : escritas.filas)
        grabados << BienCargado(id, escritas.leidas);
    return Registros::EstadoDesdeGrabado(con, grabados);
}

Registros::RenglonCargado BienCargado(qint64 id, const Lectura& lectura)
{
    // A key missing from the Lectura yields a default-constructed Bien, so its FilaCargada is
    // empty.
    const FilaCargada fila = lectura.cargadas.value(id).guardado;
    // By the number it was loaded with.
    return {QStringLiteral("Inventario"), QStringLiteral("IdInv"), id, fila,
            QStringLiteral("El bien %1").arg(fila.valor(QStringLiteral("NoInv")).toString()), Genero::Masculino};
}

QVector<Fila> Arrastre(Connection& con, int tipo, const QString& anioNuevo, std::optional<int> anioLista)
{
    // The parameter row is read first; both failures throw DbError before any item is read.
    const std::optional<ModConta::MesActivo> activo = ModConta::LeeMesActivo(con);
    if (!activo)
        throw DbError(QStringLiteral("No se encontró el registro de parámetros contables (ParametroCont)."));
    const QDate mes = activo->inicio;
    if (!mes.isValid())
        throw DbError(QStringLiteral("El mes en proceso no está definido en los parámetros contables."));
    // The year of the start of the month in process, e.g. a month starting in March 2024 gives
    // 2024.
    QVector<Fila> out = DelAnio(con, mes.year(), tipo).filas;
    // The list year is used only when the process year has no items of the type.
    if (out.isEmpty()) {
        if (!anioLista)
            throw DbError(QStringLiteral("No hay bienes del tipo en el año en proceso ni un período en la lista."));
        out = DelAnio(con, *anioLista, tipo).filas;
    }
    for (Fila& f : out) {
        // Clearing the key makes Guarda insert each row. The year text is set as given, and Revisa
        // checks it when the rows are saved.
        f[Id].clear();
        f[Anio] = anioNuevo;
    }
    return out;
}

} // namespace Bienes
