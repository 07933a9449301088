#include "Partidas.h"

#include "LlavesPartida.h"

#include <QDateTime>
#include <exception>

#include "platform/db/Connection.h"
#include "platform/db/FieldValues.h"
#include "platform/db/GrabacionIncierta.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/Inicio.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"

namespace Partidas {

using Utilities::SinBlancosFinales;

namespace {

QVariant dinero(Money m) { return QVariant::fromValue(m); }

Resultado rechazo(const QString& mensaje)
{
    Resultado r;
    r.rechazo = mensaje;
    return r;
}

// One change, one transaction: a refusal rolls back as an error does, so a
// refused or failed change leaves neither header, lines, counter nor totals.
bool siHecho(const Resultado& r) { return r.hecho; }

// The period in process read inside the transaction by a statement that also
// locks the parameter row, so a month-end closing running at the same moment
// either has committed its new period before this change reads it or waits
// until this change has committed.
Recordset periodoBloqueado(Connection& con)
{
    return con.Execute(QStringLiteral("update ParametroCont set MesActivoInicio = MesActivoInicio "
                                      "returning MesActivoInicio, MesActivoFin"));
}

QString fueraDelPeriodo(const QDate& fecha, const QDate& inicio, const QDate& fin, const QString& anterior)
{
    if (!inicio.isValid() || !fin.isValid())
        return kSinPeriodo;
    if (!fecha.isValid() || fecha < inicio)
        return anterior;
    if (fecha > fin)
        return kFechaPosterior;
    return {};
}

QString fueraDelPeriodo(const QDate& fecha, const Recordset& p, const QString& anterior)
{
    return fueraDelPeriodo(fecha, p.date(QStringLiteral("MesActivoInicio")), p.date(QStringLiteral("MesActivoFin")),
                           anterior);
}

void insertaLineas(Connection& con, qint64 llave, const QVector<Linea>& lineas)
{
    for (const Linea& l : lineas) {
        const QString cuenta = SinBlancosFinales(l.cuenta);
        if (cuenta.trimmed().isEmpty())
            continue;
        con.ExecuteAction(QStringLiteral("insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                         "values (?, ?, ?, ?)"),
                          {llave, cuenta, dinero(l.debito), dinero(l.credito)});
    }
}

// An opening entry posts the lines just written into the accumulated totals.
// A refusal comes back to be shown after the rollback, never while the
// transaction still holds its locks.
bool mayoriza(Connection& con, qint64 llave, const QVector<Linea>& lineas, ModConta::RechazoMayoriza* motivo,
              ModConta::Apertura apertura = ModConta::Apertura::Nueva)
{
    Recordset rsLineas;
    rsLineas.appendField(QStringLiteral("CtaContable"));
    rsLineas.appendField(QStringLiteral("Debito"));
    rsLineas.appendField(QStringLiteral("Credito"));
    rsLineas.OpenInMemory();
    for (const Linea& l : lineas)
        if (!l.cuenta.trimmed().isEmpty())
            rsLineas.appendRow({SinBlancosFinales(l.cuenta), dinero(l.debito), dinero(l.credito)});
    return ModConta::MayorizaPartida(con, rsLineas, motivo, apertura, llave);
}

Resultado rechazoMayoriza(const ModConta::RechazoMayoriza& motivo)
{
    Resultado r = rechazo(motivo.texto);
    r.tituloRechazo = motivo.titulo;
    return r;
}

bool esTipo(const QString& codigo, const QString& tipo) { return SinBlancosFinales(codigo) == tipo; }

// The lines in the order they were typed.
const QString kSelectLineas = QStringLiteral(
    "select CtaContable, Debito, Credito from Transaccion where PartSequencial = ? order by IdTransaccion");

// Inside the change's transaction, with the header and the lines read so
// that no other save can change them before it commits: whether the entry
// still is what the window loaded.
EstadoFila revisaPartidaComoSeCargo(Connection& con, qint64 llave, const PartidaCargada& cargada)
{
    const EstadoFila encabezado =
        RevisaFila(con, QStringLiteral("Partida"), {QStringLiteral("PartSequencial")}, {llave}, cargada.encabezado);
    if (encabezado != EstadoFila::SinCambios)
        return encabezado;
    return RevisaFilas(con, QStringLiteral("Transaccion"), {QStringLiteral("PartSequencial")}, {llave}, cargada.filas);
}

QStringList cuentasDe(const QVector<Linea>& lineas)
{
    QStringList cuentas;
    for (const Linea& l : lineas)
        cuentas << l.cuenta;
    return cuentas;
}

Money totalDebitos(const QVector<Linea>& lineas)
{
    Money total;
    for (const Linea& l : lineas)
        if (!l.cuenta.trimmed().isEmpty())
            total += l.debito;
    return total;
}

// The columns an audit row has, in the waiting table and in Bitacora alike.
const QStringList kColumnasBitacora = {
    QStringLiteral("CodModulo"), QStringLiteral("Usuario"),     QStringLiteral("CodAccion"),
    QStringLiteral("DirIp"),     QStringLiteral("Computadora"), QStringLiteral("NoDoc"),
    QStringLiteral("TipoDoc"),   QStringLiteral("ValorActual"), QStringLiteral("ValorAnterior"),
    QStringLiteral("FechaRegistro")};
const QString kListaBitacora = kColumnasBitacora.join(QStringLiteral(", "));
const QString kValoresBitacora = QStringLiteral(" (") + kListaBitacora + QStringLiteral(") values (") +
                                 QStringList(kColumnasBitacora.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                 QStringLiteral(")");

// The audit row of the change, written inside its transaction; it reaches
// Bitacora once the change has committed. Amounts at two decimals, as the
// audit table has always shown them. Gives the row's key in the waiting
// table.
qint64 anotaBitacora(Connection& con, Accion accion, const QString& numDocumento, Money valorActual,
                     std::optional<Money> valorAnterior = std::nullopt)
{
    const Money actual = valorActual.rounded(2);
    try {
        const Recordset r = con.Execute(
            QStringLiteral("insert into BitacoraPendiente") + kValoresBitacora + QStringLiteral(" returning IdPendiente"),
            {kOrigenContabilidad, SesionUsuario.sUsuario, int(accion), SesionUsuario.vDirIp.toString(),
             SesionUsuario.vComputadora.toString(), numDocumento, QStringLiteral("P"), dinero(actual),
             valorAnterior ? dinero(valorAnterior->rounded(2)) : QVariant(),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))});
        return r.integer(QStringLiteral("IdPendiente"));
    } catch (const MoneyInexact& e) {
        // The audit row holds totals the user never typed as such: the
        // refusal names the total, and the change goes back with it.
        const bool debitos = e.amount() == actual.formatFull();
        const QString total = debitos ? QStringLiteral("el total de débitos de la partida")
                                      : QStringLiteral("el total de créditos que la partida tenía antes del cambio");
        QString consecuencia = accion == Accion::Creada       ? QStringLiteral("No se grabó la partida")
                               : accion == Accion::Modificada ? QStringLiteral("No se grabó el cambio")
                                                              : QStringLiteral("No se eliminó la partida");
        // Lines being saved can be spread over several entries.
        if (debitos && accion != Accion::Borrada)
            consecuencia += QStringLiteral("; reparta sus líneas en más de una partida");
        throw MoneyInexact(e, total, consecuencia + QLatin1Char('.'));
    }
}

Resultado borra(Connection& con, qint64 llave, const PartidaCargada& cargada, bool revisaPeriodo,
                GrabacionIncierta* incierta)
{
    return GrabacionIncierta::graba(incierta, [&] { return runInTransaction(con, [&]() -> Resultado {
        const Recordset p = periodoBloqueado(con);
        if (p.isEOF())
            return rechazo(kSinParametros);
        const Recordset partida = con.Execute(
            QStringLiteral("select TipoDocumento, NumDocumento, FechaPartida, PosteadaDesde from Partida "
                           "where PartSequencial = ?"),
            {llave});
        if (partida.isEOF())
            return rechazo(kYaNoExiste);
        // Deleted only as it was loaded: a change another workstation saved
        // meanwhile is never deleted unseen.
        switch (revisaPartidaComoSeCargo(con, llave, cargada)) {
        case EstadoFila::SinCambios: break;
        case EstadoFila::YaNoExiste: return rechazo(kYaNoExiste);
        case EstadoFila::Modificada: return rechazo(kModificadaEnOtraEstacion);
        }
        const QDate fecha = partida.date(QStringLiteral("FechaPartida"));
        if (revisaPeriodo) {
            if (const QString fuera = fueraDelPeriodo(fecha, p, kEliminaAnterior);
                fuera == kEliminaAnterior || fuera == kSinPeriodo)
                return rechazo(fuera);
        }
        const QString tipo = partida.text(QStringLiteral("TipoDocumento"));
        const QString origen = SinBlancosFinales(partida.text(QStringLiteral("PosteadaDesde")));
        const QString numero = partida.text(QStringLiteral("NumDocumento"));
        // The lines stand as loaded (compared above, and held until the
        // commit): the debits stored are those.
        Money debitos;
        for (const Linea& l : cargada.lineas)
            debitos += l.debito;
        if (esTipo(tipo, kPartidaInicial))
            ModConta::ReversaPartidaInicial(con, llave, QStringLiteral("No se eliminó la partida."));
        con.ExecuteAction(QStringLiteral("delete from Transaccion where PartSequencial = ?"), {llave});
        con.ExecuteAction(QStringLiteral("delete from Partida where PartSequencial = ?"), {llave});
        // The budget and treasury modules get back only what their own
        // transfers turned into this entry: a hand-made entry that happens to
        // carry a cheque's number and date leaves that cheque alone.
        if (esTipo(tipo, kCheque) && origen == kOrigenPresupuesto)
            con.ExecuteAction(QStringLiteral("update MovPresEgEnc set SentToCont = ? where ActaMovPresEg = ? "
                                             "and TipoMovPresEg = ? and FechaMovPresEg = ?"),
                              {0, numero, QStringLiteral("CK"), fecha});
        if (esTipo(tipo, kRecibo) && origen == kOrigenTesoreria) {
            bool numerico = false;
            const qint64 recibo = numero.trimmed().toLongLong(&numerico);
            // A number that is no receipt number names no receipt.
            if (numerico)
                con.ExecuteAction(QStringLiteral("update Recibo set SentToCont = ? where NumRecibo = ?"), {0, recibo});
        }
        Resultado r;
        r.bitacora = anotaBitacora(con, Accion::Borrada, numero, debitos);
        r.hecho = true;
        r.llave = llave;
        GrabacionIncierta::anota(incierta, con, llave);
        return r;
    }, siHecho); });
}

} // namespace

const QStringList kEncabezadoCargado = {QStringLiteral("PartSequencial"), QStringLiteral("TipoDocumento"),
                                        QStringLiteral("NumDocumento"), QStringLiteral("FechaPartida"),
                                        QStringLiteral("DescripcionPartida")};
const QStringList kLineaCargada = {QStringLiteral("CtaContable"), QStringLiteral("Debito"), QStringLiteral("Credito")};

PartidaCargada DeLista(const FilaCargada& encabezado, const QVector<QVariantList>& lineas)
{
    PartidaCargada c;
    c.encabezado = encabezado;
    for (const QVariantList& l : lineas)
        c.lineas.append({FieldValues::text(l.value(0)), FieldValues::money(l.value(1), kLineaCargada.at(1)),
                         FieldValues::money(l.value(2), kLineaCargada.at(2))});
    c.filas = FilasCargadas(kLineaCargada, lineas);
    return c;
}

PartidaCargada DeLectura(const Recordset& encabezado, Recordset lineas)
{
    QVector<QVariantList> filas;
    if (lineas.State())
        for (lineas.MoveFirst(); !lineas.isEOF(); lineas.MoveNext()) {
            QVariantList fila;
            for (const QString& columna : kLineaCargada)
                fila << lineas.value(columna);
            filas.append(fila);
        }
    return DeLista(FilaCargada(encabezado, kEncabezadoCargado), filas);
}

PartidaCargada Carga(Connection& con, qint64 llave)
{
    const Recordset encabezado = con.Execute(
        QStringLiteral("select ") + kEncabezadoCargado.join(QStringLiteral(", ")) +
            QStringLiteral(" from Partida where PartSequencial = ?"),
        {llave});
    if (encabezado.isEOF())
        return {};
    return DeLectura(encabezado, con.Execute(kSelectLineas, {llave}));
}

EstadoFila EstadoDesdeGrabado(Connection& con, qint64 llave, const PartidaCargada& grabada)
{
    return readInTransaction(con, [&] { return revisaPartidaComoSeCargo(con, llave, grabada); });
}

QString MensajeDuplicado(const QString& nombreTipo, const QString& numero)
{
    return QLatin1Char(' ') + nombreTipo + QLatin1Char(' ') + numero + QStringLiteral(" ya existe. No puede haber duplicados.");
}

QString NombrePartida(const QString& nombreTipo, const QString& numero)
{
    // A blank number is no document number (ExisteDocumento).
    const QString escrito = SinBlancosFinales(numero);
    if (escrito.trimmed().isEmpty())
        return QStringLiteral("La partida");
    return QStringLiteral("La partida %1 (%2)").arg(escrito, nombreTipo.trimmed());
}

QString RevisaEncabezado(const QString& tipo, const QString& numero, const QString& descripcion)
{
    if (tipo.trimmed().isEmpty())
        return kSinTipo;
    if (SinBlancosFinales(numero).size() > kLargoNumero)
        return kNumeroLargo;
    if (descripcion.size() > kLargoDescripcion)
        return kDescripcionLarga;
    return {};
}

bool ExisteDocumento(Connection& con, const QString& tipo, const QString& numero, qint64 excepto)
{
    if (numero.trimmed().isEmpty())
        return false;
    const Recordset rs = con.Execute(QStringLiteral("select PartSequencial from Partida where TipoDocumento = ? "
                                                    "and NumDocumento = ? and PartSequencial <> ?"),
                                     {SinBlancosFinales(tipo), SinBlancosFinales(numero), excepto});
    return !rs.isEOF();
}

Resultado GrabaNueva(Connection& con, const Encabezado& e, const QVector<Linea>& lineas, GrabacionIncierta* incierta)
{
    if (const QString falta = RevisaEncabezado(e.tipo, e.numero, e.descripcion); !falta.isEmpty())
        return rechazo(falta);
    return GrabacionIncierta::graba(incierta, [&] { return runInTransaction(con, [&]() -> Resultado {
        // The counter moves first, in the statement that reads it back: the
        // parameter row stays locked until the commit, so no other
        // workstation can take the same key, and a failed save gives the
        // number back by its rollback.
        const Llaves llaves = TomaLlaves(con, 1);
        if (!llaves.hecho)
            return rechazo(llaves.rechazo);
        if (const QString fuera = fueraDelPeriodo(e.fecha, llaves.inicioPeriodo, llaves.finPeriodo, kFechaAnterior);
            !fuera.isEmpty())
            return rechazo(fuera);
        // Checked again behind the lock: two workstations typing the same
        // document at once cannot both pass.
        if (ExisteDocumento(con, e.tipo, e.numero))
            return rechazo(MensajeDuplicado(e.nombreTipo, e.numero));
        if (const QString falta = RevisaLoQueUsa(con, {e.tipo}, cuentasDe(lineas), QStringLiteral("No se grabó la partida."));
            !falta.isEmpty())
            return rechazo(falta);
        const qint64 llave = llaves.ultima;
        con.ExecuteAction(QStringLiteral("insert into Partida (TipoDocumento, NumDocumento, FechaPartida, "
                                         "DescripcionPartida, PosteadaDesde, PartSequencial) values (?, ?, ?, ?, ?, ?)"),
                          {SinBlancosFinales(e.tipo), SinBlancosFinales(e.numero), e.fecha, e.descripcion,
                           kOrigenContabilidad, llave});
        insertaLineas(con, llave, lineas);
        if (ModConta::RechazoMayoriza motivo; esTipo(e.tipo, kPartidaInicial) && !mayoriza(con, llave, lineas, &motivo))
            return rechazoMayoriza(motivo);
        Resultado r;
        r.bitacora = anotaBitacora(con, Accion::Creada, e.numero, totalDebitos(lineas));
        r.hecho = true;
        r.llave = llave;
        r.guardada = Carga(con, llave);
        GrabacionIncierta::anota(incierta, con, llave, r.guardada);
        return r;
    }, siHecho); });
}

Resultado GrabaModificada(Connection& con, qint64 llave, const Encabezado& e, const QVector<Linea>& lineas,
                          const PartidaCargada& cargada, GrabacionIncierta* incierta)
{
    if (const QString falta = RevisaEncabezado(e.tipo, e.numero, e.descripcion); !falta.isEmpty())
        return rechazo(falta);
    return GrabacionIncierta::graba(incierta, [&] { return runInTransaction(con, [&]() -> Resultado {
        const Recordset p = periodoBloqueado(con);
        if (p.isEOF())
            return rechazo(kSinParametros);
        const Recordset antes = con.Execute(
            QStringLiteral("select TipoDocumento, NumDocumento, FechaPartida from Partida where PartSequencial = ?"), {llave});
        if (antes.isEOF())
            return rechazo(kYaNoExiste);
        // Saved over only as it was loaded: a change another workstation
        // saved meanwhile is never undone without a word.
        if (revisaPartidaComoSeCargo(con, llave, cargada) != EstadoFila::SinCambios)
            return rechazo(kModificadaEnOtraEstacion);
        // Neither the entry as it stood nor as it now reads may lie in a
        // month closed while the window was open.
        if (const QString fuera = fueraDelPeriodo(antes.date(QStringLiteral("FechaPartida")), p, kModificaAnterior);
            fuera == kModificaAnterior || fuera == kSinPeriodo)
            return rechazo(fuera);
        if (const QString fuera = fueraDelPeriodo(e.fecha, p, kFechaAnterior); !fuera.isEmpty())
            return rechazo(fuera);
        // Keeping its own type and number creates no new duplicate.
        const bool mismoDocumento =
            SinBlancosFinales(antes.text(QStringLiteral("TipoDocumento"))) == SinBlancosFinales(e.tipo) &&
            SinBlancosFinales(antes.text(QStringLiteral("NumDocumento"))) == SinBlancosFinales(e.numero);
        if (!mismoDocumento && ExisteDocumento(con, e.tipo, e.numero, llave))
            return rechazo(MensajeDuplicado(e.nombreTipo, e.numero));
        // A type or an account the entry carries as stored is not deleted
        // from under it: the catalogs refuse what entries use.
        QStringList yaEstaban = cuentasDe(cargada.lineas);
        yaEstaban << cargada.encabezado.valor(QStringLiteral("TipoDocumento")).toString();
        if (const QString falta =
                RevisaLoQueUsa(con, {e.tipo}, cuentasDe(lineas), QStringLiteral("No se grabó el cambio."), yaEstaban);
            !falta.isEmpty())
            return rechazo(falta);
        con.ExecuteAction(QStringLiteral("update Partida set TipoDocumento = ?, NumDocumento = ?, FechaPartida = ?, "
                                         "DescripcionPartida = ? where PartSequencial = ?"),
                          {SinBlancosFinales(e.tipo), SinBlancosFinales(e.numero), e.fecha, e.descripcion, llave});
        Resultado r;
        // Read here, before the lines go, on the connection that holds them.
        const Recordset suma = con.Execute(
            QStringLiteral("select sum(Credito) as Total from Transaccion where PartSequencial = ?"), {llave});
        r.creditoAnterior = suma.isEOF() ? Money() : suma.money(QStringLiteral("Total"));
        // Only this entry's own posting is taken back, when it still stands;
        // zeroing the whole chart would wipe every other posting with it.
        const bool posteada = esTipo(antes.text(QStringLiteral("TipoDocumento")), kPartidaInicial) &&
                              ModConta::ReversaPartidaInicial(con, llave, QStringLiteral("No se grabó el cambio."));
        con.ExecuteAction(QStringLiteral("delete from Transaccion where PartSequencial = ?"), {llave});
        insertaLineas(con, llave, lineas);
        // An entry whose posting no longer stood (the reversal of closings
        // emptied the chart since), or that becomes an opening entry, has no
        // posting to build on: it is checked as a new one.
        const ModConta::Apertura apertura = posteada ? ModConta::Apertura::Modificada : ModConta::Apertura::Nueva;
        if (ModConta::RechazoMayoriza motivo;
            esTipo(e.tipo, kPartidaInicial) && !mayoriza(con, llave, lineas, &motivo, apertura))
            return rechazoMayoriza(motivo);
        r.bitacora = anotaBitacora(con, Accion::Modificada, e.numero, totalDebitos(lineas), r.creditoAnterior);
        r.hecho = true;
        r.llave = llave;
        r.guardada = Carga(con, llave);
        GrabacionIncierta::anota(incierta, con, llave, r.guardada);
        return r;
    }, siHecho); });
}

Resultado Borra(Connection& con, qint64 llave, const PartidaCargada& cargada, GrabacionIncierta* incierta)
{
    return borra(con, llave, cargada, true, incierta);
}

Resultado BorraCualquierMes(Connection& con, qint64 llave, const PartidaCargada& cargada, GrabacionIncierta* incierta)
{
    return borra(con, llave, cargada, false, incierta);
}

QString RevisaLoQueUsa(Connection& con, const QStringList& tipos, const QStringList& cuentas,
                       const QString& consecuencia, const QStringList& yaEstaban)
{
    QStringList conocidos;
    for (const QString& c : yaEstaban)
        conocidos << SinBlancosFinales(c);
    // The first code no row holds, of those not already on the entry.
    auto falta = [&](const QString& tabla, const QString& clave, const QStringList& codigos) -> QString {
        QVariantList valores;
        for (const QString& c : codigos)
            if (!c.trimmed().isEmpty())
                valores << SinBlancosFinales(c);
        for (const QVariant& v : BloqueaParaUsar(con, tabla, clave, valores))
            if (!conocidos.contains(v.toString()))
                return v.toString();
        return {};
    };
    if (const QString tipo = falta(QStringLiteral("Documento"), QStringLiteral("CodigoDoc"), tipos); !tipo.isEmpty())
        return EliminadoEnOtraEstacion(QStringLiteral("El tipo de documento %1").arg(tipo), Genero::Masculino) +
               QLatin1Char(' ') + consecuencia;
    if (const QString cuenta = falta(QStringLiteral("Catalogo"), QStringLiteral("CtaContable"), cuentas);
        !cuenta.isEmpty())
        return EliminadoEnOtraEstacion(QStringLiteral("La cuenta %1").arg(cuenta), Genero::Femenino) +
               QLatin1Char(' ') + consecuencia;
    return {};
}

BusquedaEnBitacora BuscaEnBitacora(const Recordset& fila)
{
    // Every column compared as it is, a missing value as such: a column
    // wrapped in a function or a comparison that also matches NULLs would
    // keep the moment's index out of the look.
    QStringList condiciones;
    BusquedaEnBitacora b;
    for (const QString& columna : kColumnasBitacora) {
        const QVariant v = fila.value(columna);
        if (v.isNull()) {
            condiciones << columna + QStringLiteral(" is null");
        } else {
            condiciones << columna + QStringLiteral(" = ?");
            b.valores << v;
        }
    }
    b.sql = QStringLiteral("select count(*) from Bitacora where ") + condiciones.join(QStringLiteral(" and "));
    return b;
}

QString MensajeBitacoraPendiente(Accion accion, const QString& motivo)
{
    const QString hecho = accion == Accion::Creada     ? QStringLiteral("grabada")
                          : accion == Accion::Modificada ? QStringLiteral("modificada")
                                                         : QStringLiteral("eliminada");
    const QString porque = motivo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(motivo);
    return QStringLiteral("La partida quedó %1, pero su registro de bitácora no se pudo escribir todavía%2. "
                          "Se escribirá automáticamente en el próximo cambio o al iniciar el programa.")
        .arg(hecho, porque);
}

namespace {
// The command time-out of the audit connection for one delivery, given back
// afterwards.
class EsperaBitacora {
public:
    EsperaBitacora(Connection& c, int segundos) : c_(c), antes_(c.CommandTimeout()) { c_.setCommandTimeout(segundos); }
    ~EsperaBitacora()
    {
        try {
            c_.setCommandTimeout(antes_);
        } catch (...) {
        }
    }

private:
    Connection& c_;
    int antes_;
};

// Writes one waiting row to Bitacora unless it is there already: a delivery
// cut short after Bitacora took the row and before the waiting row went, or
// another workstation that delivered the same row a moment ago (the moment
// of the change, to the millisecond, tells rows apart). The look and the
// insert are one transaction on the audit database, so two workstations
// delivering the same row at once take turns and the second finds it.
void entregaFila(Connection& bitacora, const Recordset& p)
{
    QVariantList valores;
    for (const QString& columna : kColumnasBitacora)
        valores << p.value(columna);
    const BusquedaEnBitacora busca = BuscaEnBitacora(p);
    runInTransaction(bitacora, [&] {
        const int yaEsta = bitacora.scalar(busca.sql, busca.valores).toInt();
        if (yaEsta == 0)
            bitacora.ExecuteAction(QStringLiteral("insert into Bitacora") + kValoresBitacora, valores);
    });
}

const QString kPendientes = QStringLiteral("select IdPendiente, ") + kListaBitacora +
                            QStringLiteral(" from BitacoraPendiente");
const QString kEnOrden = QStringLiteral(" order by IdPendiente");
const QString kQuitaPendiente = QStringLiteral("delete from BitacoraPendiente where IdPendiente = ?");

// The rows that matter to a delivery: its own, or every row up to the last
// one waiting when it began.
struct Importan {
    QString donde;
    QVariantList valores;
};
Importan importan(const QList<qint64>& propias, const QVariant& ultima)
{
    if (propias.isEmpty())
        return {QStringLiteral(" where IdPendiente <= ?"), {ultima}};
    QVariantList valores;
    for (qint64 id : propias)
        valores << id;
    return {QStringLiteral(" where IdPendiente in (") +
                QStringList(int(valores.size()), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
            valores};
}

// Delivers the waiting rows no other workstation is delivering, each
// leaving the waiting table once Bitacora has it, in one transaction on the
// accounting database. A failure keeps the rows already delivered out of
// the waiting table, leaves the rest and goes on to the caller.
void entregaLibres(Connection& con, Connection& bitacora)
{
    std::exception_ptr fallo;
    runInTransaction(con, [&] {
        Recordset pendientes = con.Execute(kPendientes + kEnOrden + QStringLiteral(" for update skip locked"));
        for (; !pendientes.isEOF(); pendientes.MoveNext()) {
            try {
                entregaFila(bitacora, pendientes);
            } catch (const DbError&) {
                fallo = std::current_exception();
                return;
            }
            con.ExecuteAction(kQuitaPendiente, {pendientes.value(0)});
        }
    });
    if (fallo)
        std::rethrow_exception(fallo);
}
} // namespace

bool EntregaBitacora(Connection& con, Connection& bitacora, QString* error, int espera, const QList<qint64>& propias)
{
    // The audit database is waited on for a moment only: a save must not
    // hang on it, and what cannot go now goes at the next change or start-up.
    EsperaBitacora corta(bitacora, espera);
    try {
        if (con.isSqlite()) {
            // The accounting file is never locked while the audit database
            // is waited on: the rows are read (a read never waits), copied
            // to Bitacora, and each one leaves the waiting table afterwards
            // in a transaction of its own that writes nothing else.
            // Taking a row out waits on the accounting file as briefly as
            // the audit database is waited on, and once it cannot, the
            // other rows are still delivered but left in the waiting table.
            Recordset pendientes = con.Execute(kPendientes + kEnOrden);
            bool quita = true;
            for (; !pendientes.isEOF(); pendientes.MoveNext()) {
                entregaFila(bitacora, pendientes);
                if (!quita)
                    continue;
                try {
                    EsperaBitacora cortaConta(con, espera);
                    runInTransaction(con, [&] { con.ExecuteAction(kQuitaPendiente, {pendientes.value(0)}); });
                } catch (const DbError&) {
                    // The row has arrived; the next delivery finds it in
                    // Bitacora and only takes it out of the waiting table.
                    quita = false;
                }
            }
        } else {
            // The rows are taken with a row lock that keeps another
            // workstation's delivery off them (it skips them rather than
            // wait) and that stops nobody's save.
            const QVariant ultima = con.scalar(QStringLiteral("select max(IdPendiente) from BitacoraPendiente"));
            if (ultima.isNull())
                return true;
            entregaLibres(con, bitacora);
            // A row that matters and is still waiting was in another
            // workstation's hands: the end of that delivery is waited for
            // (its row locks), as briefly as the audit database is, and the
            // row counts once it has left the waiting table. One that
            // delivery could not write stays for the next one. Another
            // workstation's rows in flight are no concern of this one.
            const Importan i = importan(propias, ultima);
            const QString cuantas = QStringLiteral("select count(*) from BitacoraPendiente") + i.donde;
            if (con.scalar(cuantas, i.valores).toInt() > 0) {
                EsperaBitacora cortaConta(con, espera);
                runInTransaction(con, [&] {
                    con.Execute(QStringLiteral("select IdPendiente from BitacoraPendiente") + i.donde +
                                    QStringLiteral(" for update"),
                                i.valores);
                });
            }
            if (con.scalar(cuantas, i.valores).toInt() > 0) {
                if (error)
                    error->clear();
                return false;
            }
        }
        return true;
    } catch (const DbBusy&) {
        // Busy is the usual reason and no news: the row simply follows.
        if (error)
            error->clear();
        return false;
    } catch (const DbConnectionLost&) {
        if (error)
            error->clear();
        return false;
    } catch (const DbError& e) {
        if (error)
            *error = e.description();
        return false;
    }
}

} // namespace Partidas
