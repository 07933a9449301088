/*
 * Checks and stores petty-cash counts. Revisa reads the window's texts into an Arqueo and stops at
 * the first problem, returning a Rechazo that names the field and, where there is one, the row.
 * Guarda inserts a count's header, bills and vouchers in one transaction; Reescribe first compares
 * the stored count with what the last save left and then replaces it. Both go through
 * GrabacionIncierta::graba and note inside the transaction what they stored, which
 * EstadoDesdeGrabado later compares against. PartesDe names the texts for comparing screens, Lista
 * lists the counts of a date range, and Lee reads one count's rows.
 */
#include "Arqueos.h"

#include "platform/db/Connection.h"
#include "platform/db/Limites.h"
#include "platform/db/Transaction.h"
#include "shell/Utilities.h"

#include <QRegularExpression>

namespace Arqueos {

namespace {
// Texts go in as typed; a null string would be stored as NULL.
QString texto(const QString& t)
{
    return t.isNull() ? QStringLiteral("") : t;
}

// Only an empty text is refused, so a text made only of blanks passes this check.
std::optional<Rechazo> vacio(const QString& t, const QString& mensaje, Campo campo)
{
    if (t.isEmpty())
        return Rechazo{mensaje, campo};
    return std::nullopt;
}

// Whether a text written as a plain number (a sign, digits with or without
// thousands commas in their places, a point and decimals; no exponent) lies
// past `maximo` either way: such a number is too large rather than no value.
bool pasaDe(const QString& t, Money maximo)
{
    // For example "1,234.56", "-12" and "7." match, while "12,34", "1234,567" and "1e5" do not,
    // and such texts are left to be reported as no value.
    static const QRegularExpression plano(QStringLiteral("^\\s*[+-]?(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d*)?\\s*$"));
    if (!plano.match(t).hasMatch())
        return false;
    try {
        const CajaChica::Decimal v = CajaChica::Valor(t);
        const CajaChica::Decimal m = CajaChica::Decimal::deMoney(maximo);
        // v - m > 0 means v > maximo and v + m < 0 means v < -maximo; a value exactly at the limit
        // is not past it.
        return (v - m).signo() > 0 || (v + m).signo() < 0;
    } catch (const CajaChica::Desbordamiento&) {
        return true;   // more digits than any figure holds
    }
}

// A whole count read in full. A number too large for the figures is no
// count either.
std::optional<qint32> cantidad(const QString& t)
{
    try {
        const CajaChica::Lectura l = CajaChica::Lee(t);
        // A reading that stops short of the end of the text is no count, even when it began with
        // digits.
        return l.completa ? l.valor.entero32() : std::nullopt;
    } catch (const CajaChica::Desbordamiento&) {
        return std::nullopt;
    }
}
} // namespace

QString ValorNoValido(const QString& campo, const QString& texto)
{
    return QStringLiteral("Valor no válido en \"%1\": %2").arg(campo, texto);
}

std::optional<Money> Dinero(const QString& t)
{
    // A number too large for the figures is no money either.
    try {
        const CajaChica::Lectura l = CajaChica::Lee(t);
        // As with counts, money must be read to the end of the text.
        return l.completa ? l.valor.money() : std::nullopt;
    } catch (const CajaChica::Desbordamiento&) {
        return std::nullopt;
    }
}

QString ValorIlegible(const QString& texto)
{
    QString cuenta;
    try {
        // Tells the user how the sum reads the same text, so that they can see why the totals
        // disagree with what they typed.
        cuenta = QStringLiteral("la suma lo cuenta como %1").arg(CajaChica::Valor(texto).cifra());
    } catch (const CajaChica::Desbordamiento&) {
        cuenta = QStringLiteral("la suma no lo puede contar");
    }
    return QStringLiteral("\"%1\" no es una cantidad: %2 y el arqueo no se puede guardar así. "
                          "Escriba la cantidad con punto decimal y, si separa los miles, con comas de tres en tres "
                          "cifras (1,234.56).")
        .arg(texto, cuenta);
}

QString ValorExcesivo(const QString& campo)
{
    return Limites::DemasiadoGrande(QStringLiteral("El valor de \"%1\"").arg(campo), Limites::kImporte);
}

QString GastoSinFecha(int fila)
{
    return QStringLiteral("Fila %1: %2").arg(fila).arg(kFechaInvalida);
}

QString CampoValorGasto(int fila)
{
    return QStringLiteral("gastos, fila %1, Valor").arg(fila);
}

std::optional<QString> ImporteExcesivo(const QString& texto, const QString& campo)
{
    const std::optional<Money> m = Dinero(texto);
    // Readable money is held to kImporte. Unreadable text still goes through pasaDe, so a plain
    // number with too many digits is reported as too large rather than as no value.
    if (m ? Limites::Excede(*m, Limites::kImporte) : pasaDe(texto, Limites::kImporte))
        return ValorExcesivo(campo);
    return std::nullopt;
}

std::optional<QString> FueraDelPeriodo(const QDate& fecha, const Periodo& periodo)
{
    // An invalid bound leaves that side of the period open; the start is checked before the end.
    if (periodo.inicio.isValid() && fecha < periodo.inicio)
        return kAntesDelPeriodo;
    if (periodo.fin.isValid() && fecha > periodo.fin)
        return kDespuesDelPeriodo;
    return std::nullopt;
}

// Checks run in a fixed order: the date and its period, the required texts, the fund, the bill
// counts, the vouchers, then the sums. The first failure is returned, and a is written only when
// every check passes.
std::optional<Rechazo> Revisa(Connection& con, const Textos& t, Arqueo& a)
{
    if (t.fecha.isEmpty())
        return Rechazo{kSinFecha, Campo::Fecha};
    const QDate fecha = Utilities::LeeFecha(t.fecha);
    if (!fecha.isValid())
        return Rechazo{kFechaInvalida, Campo::Fecha};
    const std::optional<Periodo> periodo = ModConta::LeeMesActivo(con);
    // Without an active month the date cannot be placed in a period, so the refusal falls on the
    // date field.
    if (!periodo)
        return Rechazo{kSinParametros, Campo::Fecha};
    if (const std::optional<QString> fuera = FueraDelPeriodo(fecha, *periodo))
        return Rechazo{*fuera, Campo::Fecha};
    // The first empty field in this order is reported; Testigos is not required.
    for (const auto& r : {vacio(t.hora, kSinHora, Campo::Hora), vacio(t.responsable, kSinResponsable, Campo::Responsable),
                          vacio(t.idResponsable, kSinIdResponsable, Campo::IdResponsable),
                          vacio(t.empleado, kSinEmpleado, Campo::Empleado),
                          vacio(t.idEmpleado, kSinIdEmpleado, Campo::IdEmpleado)})
        if (r)
            return r;

    // The values, each read in full before anything is written.
    Arqueo leido;
    leido.fecha = fecha;
    leido.hora = texto(t.hora);
    leido.responsable = texto(t.responsable);
    leido.idResponsable = texto(t.idResponsable);
    leido.empleado = texto(t.empleado);
    leido.idEmpleado = texto(t.idEmpleado);
    leido.testigos = texto(t.testigos);
    // An amount past the limit, however many digits it has, is too large;
    // any other text that is no amount, no value.
    const auto importe = [](const QString& texto, const QString& campo, Campo c, int indice,
                            Money& valor) -> std::optional<Rechazo> {
        if (const std::optional<QString> excesivo = ImporteExcesivo(texto, campo))
            return Rechazo{*excesivo, c, indice};
        const std::optional<Money> m = Dinero(texto);
        if (!m)
            return Rechazo{ValorNoValido(campo, texto), c, indice};
        valor = *m;
        return std::nullopt;
    };
    // The fund has no row, hence index -1.
    if (auto r = importe(t.fondo, kCampoFondo, Campo::Fondo, -1, leido.disponibilidad))
        return r;

    const auto& denominaciones = CajaChica::Denominaciones();
    Money efectivo;
    for (int i = 0; i < CajaChica::kNumDenominaciones; ++i) {
        const QString& c = t.cantidades[size_t(i)];
        // A blank count is neither stored nor added to the cash.
        if (c.isEmpty())
            continue;
        const QString titulo = QString::fromUtf8(denominaciones[size_t(i)].titulo);
        const std::optional<qint32> n = cantidad(c);
        // The count limit is turned into Money only so that pasaDe can judge text that cantidad
        // could not read.
        if (n ? Limites::Excede(*n, Limites::kBilletes) : pasaDe(c, Money::fromUnits(Limites::kBilletes)))
            return Rechazo{Limites::DemasiadoGrande(QStringLiteral("La cantidad de \"%1\"").arg(titulo),
                                                    Limites::Cifra(Limites::kBilletes)),
                           Campo::Cantidad, i};
        if (!n)
            return Rechazo{ValorNoValido(titulo, c), Campo::Cantidad, i};
        // The count keeps the denomination's position, not its value; insertaDetalle looks the
        // value up again.
        leido.billetes.append({i, *n});
        // For example, a count of 3 of a denomination worth 50.00 adds 150.00 to the cash.
        efectivo += denominaciones[size_t(i)].valor * *n;
    }

    // Every row that holds anything is a voucher the totals count: one
    // without a readable date is refused, never dropped from the save.
    int ultimoGasto = -1;
    // Rows are numbered from 1, as the messages and the rejection indices show them.
    for (int n = 1; n <= t.filas.size(); ++n) {
        const Textos::Fila& f = t.filas[n - 1];
        // Unlike vacio, blanks count as empty here, so a row of spaces is skipped.
        if (f.fecha.trimmed().isEmpty() && f.factura.trimmed().isEmpty() && f.descripcion.trimmed().isEmpty()
            && f.valor.trimmed().isEmpty())
            continue;
        const QDate dia = Utilities::LeeFecha(f.fecha);
        if (!dia.isValid())
            return Rechazo{GastoSinFecha(n), Campo::GastoFecha, n};
        Money valor;
        if (auto r = importe(f.valor, CampoValorGasto(n), Campo::GastoValor, n, valor))
            return r;
        leido.gastos.append({dia, texto(f.factura), texto(f.descripcion), valor});
        ultimoGasto = n;
    }

    // The sums the window shows and the count sheet adds up again, each
    // within what the sheet shows exactly: the vouchers (every one within
    // the limit, but up to nineteen of them), the total of cash and
    // vouchers, and the difference against the fund. The cash alone cannot
    // pass it (see Limites::kBilletes).
    Money gastos;
    for (const Gasto& g : leido.gastos)
        gastos += g.valor;
    const Money total = efectivo + gastos;
    const struct {
        const char* figura;
        Money valor;
        Campo campo;
        int indice;
    } sumas[] = {
        {"La suma de los gastos", gastos, Campo::GastoValor, ultimoGasto},
        {"El total de efectivo y gastos", total, Campo::GastoValor, ultimoGasto},
        {"La diferencia entre el total y el fondo asignado", total - leido.disponibilidad, Campo::Fondo, -1},
    };
    // The first sum past kSumaArqueo is refused. The voucher sums point to the last non-empty
    // voucher row, or to -1 when there is none.
    for (const auto& s : sumas)
        if (Limites::Excede(s.valor, Limites::kSumaArqueo))
            return Rechazo{Limites::DemasiadoGrande(QStringLiteral("%1, %2,").arg(QString::fromUtf8(s.figura),
                                                                                  s.valor.format()),
                                                    Limites::kSumaArqueo),
                           s.campo, s.indice};
    // Reached only when nothing was refused, so a refused count leaves the caller's Arqueo as it
    // was.
    a = leido;
    return std::nullopt;
}

namespace {

// The header's columns with the key first; generales supplies the rest in this same order.
const QStringList kColumnasGenerales = {
    QStringLiteral("IdGenerales"), QStringLiteral("Fecha"),      QStringLiteral("Hora"),
    QStringLiteral("Responsable"), QStringLiteral("IdResponsable"), QStringLiteral("NombreEmpleado"),
    QStringLiteral("IdEmpleado"),  QStringLiteral("Testigos"),   QStringLiteral("CodUsuario"),
    QStringLiteral("Disponibilidad")};
const QStringList kColumnasBillete = {QStringLiteral("Cantidad"), QStringLiteral("Denominacion")};
const QStringList kColumnasGasto = {QStringLiteral("Fecha"), QStringLiteral("Factura"), QStringLiteral("DescGasto"),
                                    QStringLiteral("Valor")};

// The values of the header's columns after its key, in the order of
// kColumnasGenerales.
QVariantList generales(const Arqueo& a)
{
    // The eighth value, for CodUsuario, is always an empty text.
    return {a.fecha, texto(a.hora), texto(a.responsable), texto(a.idResponsable), texto(a.empleado),
            texto(a.idEmpleado), texto(a.testigos), QStringLiteral(""), QVariant::fromValue(a.disponibilidad)};
}

void insertaDetalle(Connection& con, qint64 id, const Arqueo& a)
{
    const auto& denominaciones = CajaChica::Denominaciones();
    for (const Arqueo::Billete& b : a.billetes)
        con.ExecuteAction(
            QStringLiteral("INSERT INTO CCH_Billetes (Cantidad, Denominacion, IdGeneralesB) VALUES (?, ?, ?)"),
            {b.cantidad, QVariant::fromValue(denominaciones.at(size_t(b.fila)).valor), id});
    for (const Gasto& g : a.gastos)
        con.ExecuteAction(QStringLiteral("INSERT INTO CCH_Gastos (Fecha, Factura, DescGasto, Valor, IdGeneralesCH) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {g.fecha, texto(g.factura), texto(g.descripcion), QVariant::fromValue(g.valor), id});
}

// Inside the save's transaction, after its writes: the count as it now
// stands, noted as what the save stored.
void anota(GrabacionIncierta* incierta, Connection& con, qint64 id)
{
    // Without a tracker nothing is noted; the writes themselves go ahead as usual.
    if (!incierta)
        return;
    Grabado g;
    g.id = id;
    // Read back inside the transaction, so the note holds the rows as the database stored them.
    g.generales = FilaCargada(
        con.Execute(QStringLiteral("SELECT * FROM CCH_Generales WHERE IdGenerales = ?"), {id}), kColumnasGenerales);
    g.billetes = FilasCargadas(
        con.Execute(QStringLiteral("SELECT Cantidad, Denominacion FROM CCH_Billetes WHERE IdGeneralesB = ?"), {id}),
        kColumnasBillete);
    g.gastos = FilasCargadas(con.Execute(QStringLiteral("SELECT Fecha, Factura, DescGasto, Valor FROM CCH_Gastos "
                                                        "WHERE IdGeneralesCH = ?"),
                                         {id}),
                             kColumnasGasto);
    GrabacionIncierta::anota(incierta, con, id, g);
}

// Inside the caller's transaction: the count as it stands, against what a
// save of it left.
EstadoFila revisa(Connection& con, const Grabado& g)
{
    const EstadoFila generales =
        RevisaFila(con, QStringLiteral("CCH_Generales"), {QStringLiteral("IdGenerales")}, {g.id}, g.generales);
    // A header that is gone or changed decides the answer on its own.
    if (generales != EstadoFila::SinCambios)
        return generales;
    // A difference in either detail table counts as a change to the whole count.
    if (RevisaFilas(con, QStringLiteral("CCH_Billetes"), {QStringLiteral("IdGeneralesB")}, {g.id}, g.billetes)
            != EstadoFila::SinCambios ||
        RevisaFilas(con, QStringLiteral("CCH_Gastos"), {QStringLiteral("IdGeneralesCH")}, {g.id}, g.gastos)
            != EstadoFila::SinCambios)
        return EstadoFila::Modificada;
    return EstadoFila::SinCambios;
}

} // namespace

qint64 Guarda(Connection& con, const Arqueo& a, GrabacionIncierta* incierta)
{
    return GrabacionIncierta::graba(incierta, [&] { return runInTransaction(con, [&] {
        // The key is the one the insert itself hands back, never the highest
        // key, which may be another workstation's count.
        const QVariant llave = con.scalar(
            QStringLiteral("INSERT INTO CCH_Generales (Fecha, Hora, Responsable, IdResponsable, NombreEmpleado, "
                           "IdEmpleado, Testigos, CodUsuario, Disponibilidad) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                           "RETURNING IdGenerales"),
            generales(a));
        // A missing key throws inside the transaction, before any detail row is written.
        if (!llave.isValid() || llave.isNull())
            throw DbError(QStringLiteral("La base de datos no devolvió la clave del arqueo guardado."));
        const qint64 id = llave.toLongLong();
        insertaDetalle(con, id, a);
        // Noted after the detail rows, so that the note includes them.
        anota(incierta, con, id);
        return id;
    }); });
}

void Reescribe(Connection& con, const Grabado& grabado, const Arqueo& a, GrabacionIncierta* incierta)
{
    GrabacionIncierta::graba(incierta, [&] { runInTransaction(con, [&] {
        const qint64 id = grabado.id;
        // The stored count must still be what the last save left, or the rewrite is refused as
        // changed or gone.
        switch (revisa(con, grabado)) {
        case EstadoFila::SinCambios: break;
        case EstadoFila::Modificada: throw DbRowChanged(kModificado);
        case EstadoFila::YaNoExiste: throw DbRowGone(kYaNoExiste);
        }
        // The key goes last, for the WHERE clause.
        con.ExecuteAction(QStringLiteral("UPDATE CCH_Generales SET Fecha = ?, Hora = ?, Responsable = ?, "
                                         "IdResponsable = ?, NombreEmpleado = ?, IdEmpleado = ?, Testigos = ?, "
                                         "CodUsuario = ?, Disponibilidad = ? WHERE IdGenerales = ?"),
                          generales(a) << id);
        // The detail is replaced in full: the old bills and vouchers are deleted and the new ones
        // inserted.
        con.ExecuteAction(QStringLiteral("DELETE FROM CCH_Billetes WHERE IdGeneralesB = ?"), {id});
        con.ExecuteAction(QStringLiteral("DELETE FROM CCH_Gastos WHERE IdGeneralesCH = ?"), {id});
        insertaDetalle(con, id, a);
        anota(incierta, con, id);
    }); });
}

EstadoFila EstadoDesdeGrabado(Connection& con, const Grabado& grabado)
{
    // The comparison reads the header and its detail inside one transaction.
    return readInTransaction(con, [&] { return revisa(con, grabado); });
}

Partes PartesDe(const Textos& t)
{
    Partes p;
    const auto parte = [&p](const QString& nombre, const QString& texto) {
        p.nombres << nombre;
        p.textos << texto;
    };
    parte(QStringLiteral("Fecha"), t.fecha);
    parte(QStringLiteral("Hora"), t.hora);
    parte(QStringLiteral("Nombre Responsable"), t.responsable);
    parte(QStringLiteral("Identidad del responsable"), t.idResponsable);
    parte(QStringLiteral("Empleado Municipal que realizo arqueo"), t.empleado);
    parte(QStringLiteral("Identidad del empleado"), t.idEmpleado);
    parte(QStringLiteral("Valores verificados en presencia de"), t.testigos);
    parte(kCampoFondo, t.fondo);
    const auto& denominaciones = CajaChica::Denominaciones();
    for (int i = 0; i < CajaChica::kNumDenominaciones; ++i)
        parte(QStringLiteral("cantidad de %1").arg(QString::fromUtf8(denominaciones[size_t(i)].titulo)),
              t.cantidades[size_t(i)]);
    for (int n = 1; n <= t.filas.size(); ++n) {
        const Textos::Fila& f = t.filas[n - 1];
        // The row's cells as one text, each with its length ahead, so that
        // no text passes for two.
        QString celdas;
        for (const QString& c : {f.fecha, f.factura, f.descripcion, f.valor})
            celdas += QString::number(c.size()) + QLatin1Char(':') + c;
        parte(QStringLiteral("gastos, fila %1").arg(n), celdas);
    }
    return p;
}

QVector<Resumen> Lista(Connection& con, const QDate& desde, const QDate& hasta)
{
    QVector<Resumen> out;
    // With either bound invalid, no query runs and the list is empty.
    if (!desde.isValid() || !hasta.isValid())
        return out;
    // BETWEEN includes both ends; counts of the same date come in key order.
    Recordset rs = con.Execute(QStringLiteral("SELECT IdGenerales, Fecha, Hora, Responsable FROM CCH_Generales "
                                              "WHERE Fecha BETWEEN ? AND ? ORDER BY Fecha, IdGenerales"),
                               {desde, hasta});
    for (; !rs.isEOF(); rs.MoveNext())
        out.append({rs.date(QStringLiteral("Fecha")), rs.text(QStringLiteral("Hora")),
                    rs.text(QStringLiteral("Responsable")), rs.integer(QStringLiteral("IdGenerales"))});
    return out;
}

Guardado Lee(Connection& con, qint64 id)
{
    Guardado g;
    g.generales = con.Execute(QStringLiteral("SELECT * FROM CCH_Generales WHERE IdGenerales = ?"), {id});
    // When no such count exists, billetes and gastos stay empty, so callers check generales for
    // EOF first.
    if (g.generales.isEOF())
        return g;
    g.billetes = con.Execute(QStringLiteral("SELECT * FROM CCH_Billetes WHERE IdGeneralesB = ?"), {id});
    g.gastos = con.Execute(QStringLiteral("SELECT * FROM CCH_Gastos WHERE IdGeneralesCH = ?"), {id});
    return g;
}

} // namespace Arqueos
