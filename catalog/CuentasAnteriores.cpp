/*
 * Lists the prior-year names (Proyectos rows with TpoMod kTpoMod) as grid lines, each with a copy
 * of its stored columns kept by key. The same Lectura then drives Revisa and Guarda. Both use
 * seGuarda, so they agree on which lines count: those with a code and not as read. Guarda inserts
 * or rewrites them in one transaction, reads back every row it wrote and notes them as Escritas.
 * EstadoDesdeGrabado later compares those noted rows with the stored ones.
 */
#include "CuentasAnteriores.h"

#include "Catalogos.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/Utilities.h"

namespace CuentasAnteriores {

namespace {

// The trailing blank lets each reader append its WHERE clause directly.
const QString kSelect = QStringLiteral("SELECT IdProy, CtaEgreso, Proyecto, Anio, TpoMod FROM Proyectos ");
// The columns a save writes, with the key: what a save over a line and its
// delete compare.
const QStringList kColumnasCargadas = {QStringLiteral("IdProy"), QStringLiteral("CtaEgreso"),
                                       QStringLiteral("Proyecto"), QStringLiteral("Anio"), QStringLiteral("TpoMod")};

// A row whose IdProy is null gets an empty key and no stored copy. sinCambios therefore never
// holds for it, and a save with a code inserts it under a new key.
Lectura lee(Connection& con, const QString& sql, const QVariantList& params)
{
    Lectura out;
    for (Recordset rs = con.Execute(sql, params); !rs.isEOF(); rs.MoveNext()) {
        const bool sinLlave = rs.isNull(QStringLiteral("IdProy"));
        const qint64 id = sinLlave ? 0 : rs.integer(QStringLiteral("IdProy"));
        out.filas.append({sinLlave ? QString() : QString::number(id), rs.text(QStringLiteral("CtaEgreso")),
                          rs.text(QStringLiteral("Proyecto"))});
        if (!sinLlave)
            out.cargadas.insert(id, FilaCargada(rs, kColumnasCargadas));
    }
    return out;
}

// Typed text as a LIKE pattern of the user's own: % and _ stay wildcards,
// only the escape character itself is made literal.
QString patronUsuario(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return t;
}

// An empty or non-numeric key gives 0, which every caller treats as a line never saved. For
// example, " 12 " gives 12.
qint64 llave(const Fila& f) { return f[Id].trimmed().toLongLong(); }

// A line to be saved: it has a code and is not as it was read.
bool seGuarda(const Fila& f, const Lectura& cargadas)
{
    // A line with a blank code is neither checked by Revisa nor written by Guarda.
    return !f[Cuenta].trimmed().isEmpty() && !cargadas.sinCambios(f);
}

} // namespace

// Only a key above zero with a kept copy can match. The typed texts are compared untrimmed, so
// "1199 " against a stored "1199" counts as changed and is saved trimmed.
bool Lectura::sinCambios(const Fila& f) const
{
    const qint64 id = llave(f);
    const auto c = cargadas.constFind(id);
    return id > 0 && c != cargadas.constEnd() && f[Cuenta] == c->valor(QStringLiteral("CtaEgreso")).toString() &&
           f[Nombre] == c->valor(QStringLiteral("Proyecto")).toString();
}

Lectura Todas(Connection& con)
{
    // Every reader orders by code, then key, so lines with the same code keep their insertion
    // order.
    return lee(con, kSelect + QStringLiteral("WHERE TpoMod = ? ORDER BY CtaEgreso, IdProy"), {kTpoMod});
}

Lectura PorCuenta(Connection& con, const QString& texto)
{
    // No % is added, so the text matches the code exactly unless the user typed wildcards.
    return lee(con, kSelect + QStringLiteral("WHERE CtaEgreso LIKE ? ESCAPE '\\' AND TpoMod = ? ORDER BY CtaEgreso, IdProy"),
               {patronUsuario(texto), kTpoMod});
}

Lectura PorNombre(Connection& con, const QString& texto)
{
    // Lowering both sides makes the match ignore case, and the % on each side makes it a
    // "contains" match.
    return lee(con,
               kSelect + QStringLiteral("WHERE lower(Proyecto) LIKE lower(?) ESCAPE '\\' AND TpoMod = ? "
                                        "ORDER BY CtaEgreso, IdProy"),
               {QLatin1Char('%') + Utilities::LiteralParaLike(texto) + QLatin1Char('%'), kTpoMod});
}

// Stops at the first failing line. The code is measured trimmed, the name as typed. A 35-character
// code is shown as its first 30 characters followed by "...".
std::optional<Falla> Revisa(const QVector<Fila>& filas, const Lectura& cargadas)
{
    for (int i = 0; i < filas.size(); ++i) {
        const Fila& f = filas.at(i);
        if (!seGuarda(f, cargadas))
            continue;
        const QString cuenta = f[Cuenta].trimmed();
        if (cuenta.size() > kLargoCuenta)
            return Falla{i, Cuenta,
                         QStringLiteral("La cuenta %1 tiene más de %2 caracteres. No se guardó ningún cambio.")
                             .arg(cuenta.left(kLargoCuenta) + QStringLiteral("..."))
                             .arg(kLargoCuenta)};
        if (f[Nombre].size() > kLargoNombre)
            return Falla{i, Nombre,
                         QStringLiteral("El nombre de la cuenta %1 tiene más de %2 caracteres. "
                                        "No se guardó ningún cambio.")
                             .arg(cuenta)
                             .arg(kLargoNombre)};
    }
    return std::nullopt;
}

// Lines are handled in grid order, and any throw ends the whole transaction. Escritas.filas maps
// each written line's index to its key, and leidas holds the rows as left.
void Guarda(Connection& con, const QVector<Fila>& filas, const Lectura& cargadas, GrabacionIncierta* incierta,
            int* rechazada)
{
    GrabacionIncierta::graba(incierta, [&] {
        runInTransaction(con, [&] {
            Escritas escritas;
            QVariantList llaves;
            for (int i = 0; i < filas.size(); ++i) {
                const Fila& f = filas.at(i);
                // A stored line shown as it was read is left as it is
                // stored, another workstation's change to it included.
                if (!seGuarda(f, cargadas))
                    continue;
                const QString cuenta = f[Cuenta].trimmed();
                const qint64 id = llave(f);
                // A line without a key is inserted, and RETURNING gives back the key the database
                // assigned.
                if (id <= 0) {
                    const qint64 nuevo =
                        con.scalar(QStringLiteral("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) "
                                                  "VALUES (?, ?, ?, ?) RETURNING IdProy"),
                                   {cuenta, f[Nombre], kAnio, kTpoMod})
                            .toLongLong();
                    escritas.filas.insert(i, nuevo);
                    llaves << nuevo;
                    continue;
                }
                // Only over what the grid read, and only while it is a
                // prior-year name: one deleted meanwhile (or re-marked by the
                // budget module) is not put back under a new key.
                if (rechazada)
                    *rechazada = i;
                // With no copy kept for this key, an empty FilaCargada is passed, and the check
                // stops the change.
                const FilaCargada cargada = cargadas.cargadas.value(id);
                Catalogos::ExigeRegistroComoSeCargo(con, Catalogos::kNombreAnterior, {id, kTpoMod}, cargada,
                                                    Modificado(cargada));
                // Matching TpoMod as well leaves alone a row that another module has re-marked.
                con.ExecuteAction(QStringLiteral("UPDATE Proyectos SET CtaEgreso = ?, Proyecto = ?, Anio = ?, "
                                                 "TpoMod = ? WHERE IdProy = ? AND TpoMod = ?"),
                                  {cuenta, f[Nombre], kAnio, kTpoMod, id, kTpoMod});
                // *rechazada keeps this index only when the check or the update threw. It is reset
                // once the line is written.
                if (rechazada)
                    *rechazada = -1;
                escritas.filas.insert(i, id);
                llaves << id;
            }
            // No read-back query is run when nothing was written.
            if (!llaves.isEmpty()) {
                // Three keys give "IN (?, ?, ?)", with the keys bound in the order they were
                // written.
                Recordset rs = con.Execute(kSelect + QStringLiteral("WHERE IdProy IN (") +
                                               QStringList(llaves.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                               QLatin1Char(')'),
                                           llaves);
                for (; !rs.isEOF(); rs.MoveNext())
                    escritas.leidas.insert(rs.integer(QStringLiteral("IdProy")), FilaCargada(rs, kColumnasCargadas));
            }
            GrabacionIncierta::anota(incierta, con, llaves, escritas);
        });
    });
}

QHash<qint64, EstadoFila> EstadoDesdeGrabado(Connection& con, const Escritas& escritas)
{
    // All rows are compared in one transaction that writes nothing, each under the key {id,
    // kTpoMod}.
    return readInTransaction(con, [&] {
        QHash<qint64, EstadoFila> estados;
        for (auto it = escritas.leidas.constBegin(); it != escritas.leidas.constEnd(); ++it)
            estados.insert(it.key(), RevisaFila(con, Catalogos::kNombreAnterior.tabla, Catalogos::kNombreAnterior.clave,
                                                {it.key(), kTpoMod}, it.value()));
        return estados;
    });
}

Fila FilaGuardada(qint64 id, const FilaCargada& cargada)
{
    // The key goes back as text, so the grid line carries it as a stored one.
    return {QString::number(id), cargada.valor(QStringLiteral("CtaEgreso")).toString(),
            cargada.valor(QStringLiteral("Proyecto")).toString()};
}

QString Registro(const FilaCargada& cargada)
{
    return QStringLiteral("El nombre de la cuenta %1").arg(cargada.valor(QStringLiteral("CtaEgreso")).toString());
}

QString Modificado(const FilaCargada& cargada)
{
    // Masculino agrees with "El nombre" in Registro.
    return ModificadoEnOtraEstacion(Registro(cargada), Genero::Masculino);
}

} // namespace CuentasAnteriores
