/*
 * Reads, validates, writes and deletes loans in CTrl_FinGenerales and lists the cheque payments
 * made against them. Lee turns the form's texts into a Prestamo. Inserta, Reescribe and Elimina
 * each run in one transaction wrapped by GrabacionIncierta::graba and note, through anota, the
 * loan as it stands inside that transaction, which EstadoDesdeGrabado later compares with the
 * database. Carga keeps a loaded loan's texts and its stored row, and Pagos can note the payments'
 * rows and their lines. ExigePrestamoComoSeCargo compares both the loan row and those noted
 * payments with the database, and Elimina calls it before deleting.
 */
#include "Financiamientos.h"

#include "Registros.h"
#include "platform/db/Connection.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/Utilities.h"

#include <QHash>
#include <QRegularExpression>

namespace Financiamientos {

namespace {

// Ends with a space so the clauses appended by the list queries join directly.
const QString kLista = QStringLiteral("SELECT NoPrestamo, Entidad FROM CTrl_FinGenerales ");
// A cheque payment of the budget module.
const QString kCheque = QStringLiteral("CK");

// Each record becomes an Entrada of loan number and entity, in the query's order.
QVector<Entrada> lista(Connection& con, const QString& sql, const QVariantList& params)
{
    QVector<Entrada> out;
    for (Recordset rs = con.Execute(sql, params); !rs.isEOF(); rs.MoveNext())
        out.append({rs.text(QStringLiteral("NoPrestamo")), rs.text(QStringLiteral("Entidad"))});
    return out;
}

// Eleven values in the order of Actualiza's SET list and of Inserta's first eleven columns. Both
// append noPrestamo last, as the WHERE value in one and the last column in the other.
QVariantList valores(const Prestamo& p)
{
    return {p.entidad, p.noActa, p.noDictamen, p.noConvenio, p.inicio, p.final, p.plazo, p.tasa,
            QVariant::fromValue(p.montoFin), QVariant::fromValue(p.montoDes), p.usoFin};
}

} // namespace

// Fails at the first problem in this order: an empty field (in Campo order), the two dates, the
// term, the rate, then the two amounts. *p is written only when every check passes, so a failure
// leaves it untouched, and a null p only validates.
std::optional<Falla> Lee(const Textos& t, Prestamo* p)
{
    // One message per field, indexed by Campo.
    static const char* const vacio[kCampos] = {
        "Debe ingresar en No. de Prestamo", "Debe ingresar el No. de Acta", "Debe ingresar el No. de Dictamen",
        "Debe ingresar el No. de Convenio", "Debe ingresar la Entidad", "Debe ingresar la Fecha de Inicio",
        "Debe ingresar la Fecha Final", "Debe ingresar el Plazo", "Debe ingresar la Tasa",
        "Debe ingresar el Monto del financiamiento", "Debe ingresar el Monto de Desembolso",
        "Debe ingresar el Uso del Financiamiento",
    };
    // isEmpty does not trim, so a field of only blanks passes here and fails, if at all, in the
    // checks below.
    for (int c = 0; c < kCampos; ++c)
        if (t[c].isEmpty())
            return Falla{Campo(c), QString::fromUtf8(vacio[c])};

    Prestamo r;
    r.noPrestamo = t[NoPrestamo];
    r.noActa = t[NoActa];
    r.noDictamen = t[NoDictamen];
    r.noConvenio = t[NoConvenio];
    r.entidad = t[Entidad];
    r.usoFin = t[UsoFin];
    auto falla = [&](Campo c, const char* nombre) {
        return Falla{c, Registros::ValorNoValido(QString::fromUtf8(nombre), t[c])};
    };
    r.inicio = Utilities::LeeFecha(t[Inicio]);
    if (!r.inicio.isValid())
        return falla(Inicio, "Fecha Inicio");
    r.final = Utilities::LeeFecha(t[Final]);
    if (!r.final.isValid())
        return falla(Final, "Fecha Final");
    // An optional sign and one to nine digits, so the value always fits in an int: "+12" and "-3"
    // pass, "12.5" and "1234567890" fail.
    static const QRegularExpression entero(QStringLiteral("^[+-]?\\d{1,9}$"));
    if (!entero.match(t[Plazo].trimmed()).hasMatch())
        return falla(Plazo, "Plazo Meses");
    r.plazo = t[Plazo].trimmed().toInt();
    const std::optional<double> tasa = Registros::LeeDecimal(t[Tasa]);
    if (!tasa)
        return falla(Tasa, "Tasa de Interés");
    r.tasa = *tasa;
    // Both amounts go through the same steps. An amount over the limit reports ValorExcesivo
    // before readability is checked.
    const struct {
        Campo campo;
        const char* nombre;
        Money* destino;
    } montos[] = {{MontoFin, "Monto del Financiamiento", &r.montoFin}, {MontoDes, "Monto de desembolsos", &r.montoDes}};
    for (const auto& m : montos) {
        if (Registros::MontoExcesivo(t[m.campo]))
            return Falla{m.campo, Registros::ValorExcesivo(QString::fromUtf8(m.nombre))};
        const std::optional<Money> monto = Registros::LeeMonto(t[m.campo]);
        if (!monto)
            return falla(m.campo, m.nombre);
        *m.destino = *monto;
    }
    // Only a fully valid loan reaches the caller.
    if (p)
        *p = r;
    return std::nullopt;
}

QVector<Entrada> Recientes(Connection& con)
{
    // The kRecientes loans with the highest keys, newest first.
    return lista(con, kLista + QStringLiteral("ORDER BY IdGenerales DESC LIMIT ?"), {kRecientes});
}

QVector<Entrada> PorNumero(Connection& con, const QString& texto)
{
    // Case-insensitive containment, with a backslash escaping wildcards in the pattern built by
    // Registros::PatronContiene; results come in key order.
    return lista(con, kLista + QStringLiteral("WHERE lower(NoPrestamo) LIKE lower(?) ESCAPE '\\' ORDER BY IdGenerales"),
                 {Registros::PatronContiene(texto)});
}

QVector<Entrada> PorEntidad(Connection& con, const QString& texto)
{
    return lista(con, kLista + QStringLiteral("WHERE lower(Entidad) LIKE lower(?) ESCAPE '\\' ORDER BY IdGenerales"),
                 {Registros::PatronContiene(texto)});
}

QVector<Entrada> PorInicio(Connection& con, const QDate& dia)
{
    // Only loans starting on exactly that day.
    return lista(con, kLista + QStringLiteral("WHERE Inicio = ? ORDER BY IdGenerales"), {dia});
}

namespace {

// Ends with a space for the appended WHERE clause.
const QString kSelectPrestamo =
    QStringLiteral("SELECT IdGenerales, NoPrestamo, NoActa, NoDictamen, NoConvenio, Entidad, Inicio, Final, Plazo, "
                   "Tasa, MontoFin, MontoDes, UsoFin FROM CTrl_FinGenerales ");
// What a save over the loan and its delete compare: every column.
const QStringList kColumnasPrestamo = {
    QStringLiteral("IdGenerales"), QStringLiteral("NoPrestamo"), QStringLiteral("NoActa"),
    QStringLiteral("NoDictamen"),  QStringLiteral("NoConvenio"), QStringLiteral("Entidad"),
    QStringLiteral("Inicio"),      QStringLiteral("Final"),      QStringLiteral("Plazo"),
    QStringLiteral("Tasa"),        QStringLiteral("MontoFin"),   QStringLiteral("MontoDes"),
    QStringLiteral("UsoFin")};
// And of its payments: the payments' rows and their lines' rows.
const QStringList kColumnasCheque = {QStringLiteral("SeqMovPresEg"), QStringLiteral("FechaMovPresEg"),
                                     QStringLiteral("DocRefMovPresEg")};
// The same columns Pagos notes from its line query, so the two sets can be compared.
const QStringList kColumnasLinea = {QStringLiteral("SeqMovPresEg"), QStringLiteral("CtaEgreso"),
                                    QStringLiteral("AmpliaPresEg")};
// The lines of the loan's cheque payments, with the same filter as Pagos' line query but without
// EsInteres, for comparison with the lines Pagos noted.
const QString kLineasDelPrestamo = QStringLiteral(
    "SELECT d.SeqMovPresEg, d.CtaEgreso, d.AmpliaPresEg FROM MovPresEgDet d "
    "JOIN MovPresEgEnc e ON e.SeqMovPresEg = d.SeqMovPresEg WHERE e.NoPrestamo = ? AND e.TipoMovPresEg = ?");

const QString kTablaPrestamos = QStringLiteral("CTrl_FinGenerales");
const QStringList kClavePrestamo = {QStringLiteral("IdGenerales")};

// Inside the save's or delete's transaction: the loaded row as loaded.
void exigePrestamo(Connection& con, const PrestamoCargado& c, const QString& yaNoExiste)
{
    // Compares the stored row under the loaded key with the loaded copy. A changed row fails with
    // kModificado; a missing one fails with the given message.
    ExigeFilaComoSeCargo(con, kTablaPrestamos, kClavePrestamo, {c.id}, c.fila, kModificado, yaNoExiste);
}

QString yaNoExiste(const QString& noPrestamo)
{
    return EliminadoEnOtraEstacion(QStringLiteral("El préstamo %1").arg(noPrestamo), Genero::Masculino);
}

// A stored loan as the fields show it.
PrestamoCargado cargado(const Recordset& rs)
{
    // Column names in Campo order, one per form field.
    static const char* const columnas[kCampos] = {"NoPrestamo", "NoActa",  "NoDictamen", "NoConvenio",
                                                  "Entidad",    "Inicio",  "Final",      "Plazo",
                                                  "Tasa",       "MontoFin", "MontoDes",  "UsoFin"};
    PrestamoCargado c;
    c.id = rs.integer(QStringLiteral("IdGenerales"));
    for (int i = 0; i < kCampos; ++i)
        c.textos[i] = Registros::TextoCampo(rs.value(QLatin1String(columnas[i])));
    c.fila = FilaCargada(rs, kColumnasPrestamo);
    return c;
}

} // namespace

// When several rows share the number, the one with the lowest key is loaded. No row gives nullopt.
std::optional<PrestamoCargado> Carga(Connection& con, const QString& noPrestamo)
{
    const Recordset rs =
        con.Execute(kSelectPrestamo + QStringLiteral("WHERE NoPrestamo = ? ORDER BY IdGenerales LIMIT 1"), {noPrestamo});
    if (rs.isEOF())
        return std::nullopt;
    return cargado(rs);
}

bool Existe(Connection& con, const QString& noPrestamo)
{
    // True when the scalar query returns a valid value, that is, when any row has the number.
    return con.scalar(QStringLiteral("SELECT IdGenerales FROM CTrl_FinGenerales WHERE NoPrestamo = ?"), {noPrestamo})
        .isValid();
}

int Actualiza(Connection& con, const Prestamo& p)
{
    // Rewrites every row with the number and returns how many were affected, 0 when none.
    return con.ExecuteAction(
        QStringLiteral("UPDATE CTrl_FinGenerales SET Entidad = ?, NoActa = ?, NoDictamen = ?, NoConvenio = ?, "
                       "Inicio = ?, Final = ?, Plazo = ?, Tasa = ?, MontoFin = ?, MontoDes = ?, UsoFin = ? "
                       "WHERE NoPrestamo = ?"),
        valores(p) << p.noPrestamo);
}

void Reescribe(Connection& con, const Prestamo& p, const PrestamoCargado* c, GrabacionIncierta* incierta)
{
    // The loaded-row check runs only when a loaded loan is given under the same number. Saving
    // under another number, or with no loaded loan, updates whatever rows the number has without
    // comparing them.
    GrabacionIncierta::graba(incierta, [&] { runInTransaction(con, [&] {
        // The loaded loan saved again under its own number is written only
        // over its row as it was loaded.
        if (c && c->textos[NoPrestamo] == p.noPrestamo)
            exigePrestamo(con, *c, yaNoExiste(p.noPrestamo));
        // The rows of the number the question was about were deleted while
        // it was on screen: an update asked for, never an insert.
        if (Actualiza(con, p) == 0)
            throw DbRowGone(yaNoExiste(p.noPrestamo));
        // Rereads the loan inside the transaction for the note. If it is not found, key 0 and an
        // empty PrestamoCargado are noted.
        const std::optional<PrestamoCargado> guardado = Carga(con, p.noPrestamo);
        GrabacionIncierta::anota(incierta, con, guardado ? guardado->id : 0, guardado.value_or(PrestamoCargado()));
    }); });
}

EstadoFila EstadoDesdeGrabado(Connection& con, const PrestamoCargado& grabado)
{
    // Compares in a read-only transaction of its own.
    return readInTransaction(con,
                             [&] { return RevisaFila(con, kTablaPrestamos, kClavePrestamo, {grabado.id}, grabado.fila); });
}

qint64 Inserta(Connection& con, const Prestamo& p, GrabacionIncierta* incierta)
{
    // In a transaction, so that its key comes back before the commit: the
    // key a lost answer would have brought is known all the same.
    return GrabacionIncierta::graba(incierta, [&] { return runInTransaction(con, [&] {
        // RETURNING brings the new key inside the transaction, before the commit.
        const qint64 id =
            con.scalar(QStringLiteral("INSERT INTO CTrl_FinGenerales (Entidad, NoActa, NoDictamen, NoConvenio, Inicio, "
                                      "Final, Plazo, Tasa, MontoFin, MontoDes, UsoFin, NoPrestamo) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING IdGenerales"),
                       valores(p) << p.noPrestamo)
                .toLongLong();
        // Notes the row reread by its new key, as the insert left it.
        GrabacionIncierta::anota(
            incierta, con, id, cargado(con.Execute(kSelectPrestamo + QStringLiteral("WHERE IdGenerales = ?"), {id})));
        return id;
    }); });
}

// Field names in Campo order.
const QStringList kNombresCampos = {
    QStringLiteral("No. Préstamo"),    QStringLiteral("No. Acta"),       QStringLiteral("No. Dictamen"),
    QStringLiteral("No. Convenio"),    QStringLiteral("Entidad"),        QStringLiteral("Fecha Inicio"),
    QStringLiteral("Fecha Final"),     QStringLiteral("Plazo Meses"),    QStringLiteral("Tasa de Interés"),
    QStringLiteral("Monto del Financiamiento"), QStringLiteral("Monto de desembolsos"),
    QStringLiteral("Uso del Financiamiento")};

void ExigePrestamoComoSeCargo(Connection& con, const PrestamoCargado& c)
{
    // The loan row is checked first, then the cheque headers under the loaded number against
    // c.pagos.cheques, then their lines against c.pagos.lineas. Any difference throws
    // DbRowChanged(kModificado).
    exigePrestamo(con, c, kRegistroYaNoExiste);
    // The payments shown with it, by the number it was loaded with.
    const QVariantList cheques = {c.textos[NoPrestamo], kCheque};
    if (RevisaFilas(con, QStringLiteral("MovPresEgEnc"),
                    {QStringLiteral("NoPrestamo"), QStringLiteral("TipoMovPresEg")}, cheques, c.pagos.cheques)
            != EstadoFila::SinCambios
        || !c.pagos.lineas.igualA(LeeParaCambiar(con, kLineasDelPrestamo, cheques)))
        throw DbRowChanged(kModificado);
}

void Elimina(Connection& con, const PrestamoCargado& c, GrabacionIncierta* incierta)
{
    // Deletes only the loan row, by its loaded key, after every check passes, and notes the loaded
    // copy.
    GrabacionIncierta::graba(incierta, [&] { runInTransaction(con, [&] {
        ExigePrestamoComoSeCargo(con, c);
        con.ExecuteAction(QStringLiteral("DELETE FROM CTrl_FinGenerales WHERE IdGenerales = ?"), {c.id});
        GrabacionIncierta::anota(incierta, con, c.id, c);
    }); });
}

QVector<Pago> Pagos(Connection& con, const QString& noPrestamo, PagosCargados* cargados)
{
    QVector<Pago> pagos;
    QHash<qint64, int> lugar;   // payment key -> index in pagos
    // Payments are ordered by date, then by key.
    Recordset rs = con.Execute(QStringLiteral("SELECT SeqMovPresEg, FechaMovPresEg, DocRefMovPresEg FROM MovPresEgEnc "
                                              "WHERE NoPrestamo = ? AND TipoMovPresEg = ? "
                                              "ORDER BY FechaMovPresEg, SeqMovPresEg"),
                               {noPrestamo, kCheque});
    if (cargados)
        *cargados = {FilasCargadas(rs, kColumnasCheque), FilasCargadas(kColumnasLinea, {})};
    for (; !rs.isEOF(); rs.MoveNext()) {
        Pago p;
        p.fecha = rs.date(QStringLiteral("FechaMovPresEg"));
        p.orden = rs.text(QStringLiteral("DocRefMovPresEg"));
        // Installments are numbered 1, 2, 3 in that order.
        p.cuota = int(pagos.size()) + 1;
        lugar.insert(rs.integer(QStringLiteral("SeqMovPresEg")), int(pagos.size()));
        pagos.append(p);
    }
    // With no payments, the line query is skipped and the noted lines stay empty.
    if (pagos.isEmpty())
        return pagos;

    // Every line of those payments with its kind; the amounts are added
    // here as exact money.
    Recordset lineas = con.Execute(
        QStringLiteral("SELECT d.SeqMovPresEg, d.CtaEgreso, d.AmpliaPresEg, "
                       "CASE WHEN length(d.CtaEgreso) >= 13 AND EXISTS (SELECT 1 FROM CTrl_FinInt i "
                       "WHERE i.CtaEgreso = substr(d.CtaEgreso, 13, 3)) THEN 1 ELSE 0 END AS EsInteres "
                       "FROM MovPresEgDet d JOIN MovPresEgEnc e ON e.SeqMovPresEg = d.SeqMovPresEg "
                       "WHERE e.NoPrestamo = ? AND e.TipoMovPresEg = ?"),
        {noPrestamo, kCheque});
    if (cargados)
        cargados->lineas = FilasCargadas(lineas, kColumnasLinea);
    for (; !lineas.isEOF(); lineas.MoveNext()) {
        // A line whose payment was not listed is skipped.
        const auto it = lugar.constFind(lineas.integer(QStringLiteral("SeqMovPresEg")));
        if (it == lugar.constEnd())
            continue;
        Pago& p = pagos[*it];
        const Money monto = lineas.money(QStringLiteral("AmpliaPresEg"));
        const bool interes = lineas.integer(QStringLiteral("EsInteres")) != 0;
        // Each line adds to interest or capital. For a payment with an interest line of 100 and a
        // capital line of 50, interes ends at 100 and capital at 50.
        std::optional<Money>& suma = interes ? p.interes : p.capital;
        std::optional<Money>& otra = interes ? p.capital : p.interes;
        // Once a payment has any line, the other amount is set to zero, so both amounts are set. A
        // payment without lines keeps both empty.
        suma = suma.value_or(Money()) + monto;
        if (!otra)
            otra = Money();
    }
    return pagos;
}

} // namespace Financiamientos
