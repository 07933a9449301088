#include "Registros.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Limites.h"
#include "platform/db/Money.h"
#include "platform/db/Transaction.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/RejillaDeRegistros.h"
#include "platform/forms/UnsavedWork.h"

#include <QDate>
#include <QRegularExpression>
#include <QTreeWidget>

namespace Registros {

QString TextoCampo(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    const int tipo = valor.metaType().id();
    // Money is tested before the switch because its type id is not a compile-time constant usable
    // as a case label.
    if (tipo == qMetaTypeId<Money>())
        return valor.value<Money>().formatFull();
    switch (tipo) {
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float: {
        // Rates and quantities are kept with six decimals at most.
        QString t = QString::number(valor.toDouble(), 'f', 6);
        // Trailing zeros go, then a bare point: 125.5 prints "125.500000" and ends "125.5"; 80
        // ends "80"; -0.0000001 ends "-0" and is shown as "0".
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t == QLatin1String("-0") ? QStringLiteral("0") : t;
    }
    default:
        return valor.toString();
    }
}

std::optional<double> LeeDecimal(const QString& texto)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = texto.trimmed();
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

namespace {
// An amount as written: an optional sign, digits with or without thousands
// commas, a point and at most four decimals.
bool escritoComoMonto(const QString& t)
{
    // Commas must split every group of three: "1,250,000.50" matches, "12,50" and "1234,567" do
    // not.
    static const QRegularExpression monto(QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d{0,4})?$"));
    return monto.match(t).hasMatch();
}
} // namespace

std::optional<Money> LeeMonto(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!escritoComoMonto(t))
        return std::nullopt;
    // Money::parse may still refuse text the pattern let through, which also yields no value.
    return Money::parse(t);
}

bool MontoExcesivo(const QString& texto)
{
    const QString t = texto.trimmed();
    // Text not shaped like an amount is not reported as excessive; ValorNoValido covers it.
    if (!escritoComoMonto(t))
        return false;
    // Written as an amount but with more digits than money holds: past any
    // limit.
    const std::optional<Money> m = Money::parse(t);
    // An amount the pattern accepts but Money cannot hold counts as excessive.
    return !m || Limites::Excede(*m, Limites::kImporte);
}

QString PatronUsuario(const QString& texto)
{
    QString t = texto;
    // Only the backslash is doubled, so "a\b%" becomes "a\\b%" with % still a wildcard.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return t;
}

QString PatronContiene(const QString& texto)
{
    return QLatin1Char('%') + PatronUsuario(texto) + QLatin1Char('%');
}

QString ValorNoValido(const QString& campo, const QString& texto, int fila)
{
    // A row of 0 or less leaves the row out of the message.
    const QString donde = fila > 0 ? QStringLiteral("\"%1\", fila %2").arg(campo).arg(fila)
                                   : QStringLiteral("\"%1\"").arg(campo);
    // Nothing typed is no wrong value: what is missing is named.
    if (texto.trimmed().isEmpty())
        return QStringLiteral("Debe ingresar un valor en %1.").arg(donde);
    return QStringLiteral("Valor no válido en %1: %2").arg(donde, texto);
}

QString ValorExcesivo(const QString& campo, int fila)
{
    const QString que = fila > 0 ? QStringLiteral("El valor de \"%1\", fila %2,").arg(campo).arg(fila)
                                 : QStringLiteral("El valor de \"%1\"").arg(campo);
    return Limites::DemasiadoGrande(que, Limites::kImporte);
}

QString Descripcion(const std::exception& e)
{
    // DbError supplies its own description; other exceptions have what() read in the local 8-bit
    // encoding.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->description();
    return QString::fromLocal8Bit(e.what());
}

void ExigeRenglonComoSeCargo(Connection& con, const RenglonCargado& c, const QString& yaNoExiste)
{
    ::ExigeFilaComoSeCargo(con, c.tabla, {c.clave}, {c.id}, c.fila, ModificadoEnOtraEstacion(c.registro, c.genero),
                           yaNoExiste);
}

bool EliminaConPregunta(Connection& con, const RenglonCargado& c, const QString& pregunta, GrabacionIncierta* incierta)
{
    return EliminaFilaConPregunta(
        pregunta, [&] { runInTransaction(con, [&] { ExigeRenglonComoSeCargo(con, c); }); },
        [&] {
            // The row is checked again inside the deleting transaction, since it may have changed
            // while the question was open.
            GrabacionIncierta::graba(incierta, [&] { runInTransaction(con, [&] {
                ExigeRenglonComoSeCargo(con, c);
                // Only names of the program's own enter the text; the key is bound.
                con.ExecuteAction(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.tabla, c.clave), {c.id});
                // The note is made in the same transaction body, after the DELETE.
                GrabacionIncierta::anota(incierta, con, c.id, c);
            }); });
        });
}

void BorraConPregunta(RejillaDeRegistros& r, Connection& con, const std::function<RenglonCargado(qint64 id)>& cargado,
                      const QString& pregunta)
{
    // The lambdas copy `cargado` and `pregunta`, but `con` is held by reference and must outlive
    // `r`.
    r.registro = [cargado](qint64 id) { return cargado(id).registro; };
    r.elimina = [&con, cargado, pregunta](qint64 id, GrabacionIncierta& borrado) {
        return EliminaConPregunta(con, cargado(id), pregunta, &borrado);
    };
    r.borrada = [](const GrabacionIncierta& borrado) {
        const RenglonCargado* c = borrado.grabado<RenglonCargado>();
        // With no loaded row noted, only the key names the deleted row.
        return c ? FilaNombrada{c->id, c->registro} : FilaNombrada{borrado.clave().toLongLong(), {}};
    };
}

QHash<qint64, EstadoFila> EstadoDesdeGrabado(Connection& con, const QList<RenglonCargado>& grabados)
{
    // One read transaction compares every row at the same moment.
    return readInTransaction(con, [&] {
        QHash<qint64, EstadoFila> estados;
        for (const RenglonCargado& c : grabados)
            estados.insert(c.id, RevisaFila(con, c.tabla, {c.clave}, {c.id}, c.fila));
        return estados;
    });
}

bool PuedeDescartar(const UnsavedWork& trabajo, const QString& ventana, const QString& accion)
{
    return !trabajo.hasUnsavedWork() || confirmDiscard({ventana}, accion, QStringLiteral("continuar"));
}

void VuelveALaEntrada(QTreeWidget* lista, const QString* texto)
{
    QTreeWidgetItem* entrada = nullptr;
    // A null `texto` skips the search; otherwise the first match wins.
    for (int i = 0; i < lista->topLevelItemCount() && texto && !entrada; ++i)
        if (lista->topLevelItem(i)->text(0) == *texto)
            entrada = lista->topLevelItem(i);
    lista->setCurrentItem(entrada);
    // Clearing the selection keeps no earlier pick highlighted when no entry matched.
    if (!entrada)
        lista->clearSelection();
}

} // namespace Registros
