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

const QString kSelect = QStringLiteral(
    "SELECT IdInv, NoInv, Descripcion, Cantidad, ValorUnitario, AsignadoA, Cargo, Ubicacion, Anio FROM Inventario ");
const char* const kCampos[kColumnas] = {"IdInv", "NoInv", "Descripcion", "Cantidad", "ValorUnitario",
                                        "AsignadoA", "Cargo", "Ubicacion", "Anio"};
// The headings the user sees, named in the messages.
const char* const kTitulos[kColumnas] = {"Id", "No Inventario", "Descripción", "Cantidad", "Valor",
                                         "Asignado a:", "Cargo", "Ubicacion", "Año"};

Fila fila(const Recordset& rs)
{
    Fila f;
    for (int c = 0; c < kColumnas; ++c)
        f[c] = Registros::TextoCampo(rs.value(QLatin1String(kCampos[c])));
    return f;
}

QVector<Fila> filas(Connection& con, const QString& sql, const QVariantList& params)
{
    QVector<Fila> out;
    for (Recordset rs = con.Execute(sql, params); !rs.isEOF(); rs.MoveNext())
        out.append(fila(rs));
    return out;
}

// Inside the save's transaction: the stored item of the row, read so that
// nothing changes it before the save ends, must be as the grid loaded it.
void exigeComoSeCargo(Connection& con, qint64 id, const QVector<Fila>& cargadas)
{
    for (const Fila& cargada : cargadas) {
        if (cargada[Id].trimmed().toLongLong() != id)
            continue;
        const Recordset rs = LeeParaCambiar(con, kSelect + QStringLiteral("WHERE IdInv = ?"), {id});
        if (!rs.isEOF() && fila(rs) != cargada)
            throw DbRowChanged(
                ModificadoEnOtraEstacion(QStringLiteral("El bien %1").arg(cargada[NoInv]), Genero::Masculino));
        return;
    }
}

bool tieneNumero(const Fila& f) { return !f[NoInv].isEmpty(); }

} // namespace

QVector<int> Anios(Connection& con)
{
    QVector<int> out;
    for (Recordset rs = con.Execute(
             QStringLiteral("SELECT Anio FROM Inventario WHERE Anio IS NOT NULL GROUP BY Anio ORDER BY Anio"));
         !rs.isEOF(); rs.MoveNext())
        out.append(int(rs.integer(QStringLiteral("Anio"))));
    return out;
}

QVector<Fila> DelAnio(Connection& con, int anio, int tipo)
{
    return filas(con, kSelect + QStringLiteral("WHERE Anio = ? AND Tipo = ? ORDER BY IdInv"), {anio, tipo});
}

QVector<Fila> PorDescripcion(Connection& con, const QString& texto, int tipo)
{
    return filas(con,
                 kSelect + QStringLiteral("WHERE lower(Descripcion) LIKE lower(?) ESCAPE '\\' AND Tipo = ? ORDER BY IdInv"),
                 {Registros::PatronContiene(texto), tipo});
}

QVector<Fila> PorNumero(Connection& con, const QString& texto, int tipo)
{
    if (texto.isEmpty())
        return {};
    return filas(con, kSelect + QStringLiteral("WHERE lower(NoInv) LIKE lower(?) ESCAPE '\\' AND Tipo = ? ORDER BY IdInv"),
                 {Registros::PatronUsuario(texto), tipo});
}

std::optional<Falla> Revisa(const QVector<Fila>& filasGrid)
{
    static const QRegularExpression anio(QStringLiteral("^\\d{4}$"));
    for (int i = 0; i < filasGrid.size(); ++i) {
        const Fila& f = filasGrid.at(i);
        if (!tieneNumero(f))
            continue;
        for (int c = NoInv; c < kColumnas; ++c) {
            bool valido = true;
            switch (c) {
            case Cantidad: valido = Registros::LeeDecimal(f[c]).has_value(); break;
            case Valor: valido = f[c].trimmed().isEmpty() || Registros::LeeMonto(f[c]).has_value(); break;
            case Anio: valido = anio.match(f[c].trimmed()).hasMatch(); break;
            case NoInv: valido = f[c].size() <= kLargoNumero; break;
            default: valido = f[c].size() <= kLargoTexto; break;
            }
            if (c == Valor && Registros::MontoExcesivo(f[c]))
                return Falla{i, Valor, Registros::ValorExcesivo(QString::fromUtf8(kTitulos[c]), i + 1)};
            if (!valido)
                return Falla{i, Columna(c), Registros::ValorNoValido(QString::fromUtf8(kTitulos[c]), f[c], i + 1)};
        }
    }
    return std::nullopt;
}

void Guarda(Connection& con, const QVector<Fila>& filasGrid, int tipoNuevas, int tipoCargadas,
            const QVector<Fila>& cargadas)
{
    runInTransaction(con, [&] {
        for (const Fila& f : filasGrid) {
            if (!tieneNumero(f))
                continue;
            const std::optional<Money> valor = Registros::LeeMonto(f[Valor]);
            const QVariantList v = {f[NoInv],
                                    f[Descripcion],
                                    Registros::LeeDecimal(f[Cantidad]).value_or(0),
                                    valor ? QVariant::fromValue(*valor) : QVariant(),
                                    f[AsignadoA],
                                    f[Cargo],
                                    f[Ubicacion],
                                    f[Anio].trimmed().toInt()};
            const qint64 id = f[Id].trimmed().toLongLong();
            if (id > 0)
                exigeComoSeCargo(con, id, cargadas);
            // A stored item keeps its type: the type options choose what a
            // year pick or a search shows and what new rows become, and a
            // click on one of them moves nothing already in the register.
            if (id > 0
                && con.ExecuteAction(QStringLiteral("UPDATE Inventario SET NoInv = ?, Descripcion = ?, Cantidad = ?, "
                                                    "ValorUnitario = ?, AsignadoA = ?, Cargo = ?, Ubicacion = ?, "
                                                    "Anio = ? WHERE IdInv = ?"),
                                     QVariantList(v) << id)
                       > 0)
                continue;
            // A key that no longer names an item (deleted meanwhile) stores
            // the row again as a new item, of the type it was loaded under.
            con.ExecuteAction(QStringLiteral("INSERT INTO Inventario (NoInv, Descripcion, Cantidad, ValorUnitario, "
                                             "AsignadoA, Cargo, Ubicacion, Anio, Tipo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              QVariantList(v) << (id > 0 ? tipoCargadas : tipoNuevas));
        }
    });
}

bool Existe(Connection& con, qint64 id)
{
    return con.scalar(QStringLiteral("SELECT IdInv FROM Inventario WHERE IdInv = ?"), {id}).isValid();
}

int Elimina(Connection& con, qint64 id)
{
    return con.ExecuteAction(QStringLiteral("DELETE FROM Inventario WHERE IdInv = ?"), {id});
}

QVector<Fila> Arrastre(Connection& con, int tipo, const QString& anioNuevo, std::optional<int> anioLista)
{
    const std::optional<ModConta::MesActivo> activo = ModConta::LeeMesActivo(con);
    if (!activo)
        throw DbError(QStringLiteral("No se encontró el registro de parámetros contables (ParametroCont)."));
    const QDate mes = activo->inicio;
    if (!mes.isValid())
        throw DbError(QStringLiteral("El mes en proceso no está definido en los parámetros contables."));
    QVector<Fila> out = DelAnio(con, mes.year(), tipo);
    if (out.isEmpty()) {
        if (!anioLista)
            throw DbError(QStringLiteral("No hay bienes del tipo en el año en proceso ni un período en la lista."));
        out = DelAnio(con, *anioLista, tipo);
    }
    for (Fila& f : out) {
        f[Id].clear();
        f[Anio] = anioNuevo;
    }
    return out;
}

} // namespace Bienes
