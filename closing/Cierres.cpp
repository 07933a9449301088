/*
 * Runs the accounting closes against the ParametroCont row and the Partida, Catalogo, Cierre and
 * AperturaPosteada tables. CierreMensual, CierreAnual and ReversaCierres each work inside
 * runInTransaction. Each reads the parameters row through bloqueaParametros first and, when given
 * what the calling window saw, compares the row with it before changing anything. CierreMensual
 * and CierreAnual turn a DbError into Fin::Fallo or kError207, while one raised inside
 * ReversaCierres reaches its caller. The month close numbers the month's entries in slices with
 * numeraTramo, checks the result and moves the period on; RevisaCierreAnual holds the year-end
 * preconditions for both the window and CierreAnual.
 */
#include "Cierres.h"

#include "Transaccion.h"
#include "shell/Utilities.h"
#include "shell/MesActivo.h"

#include <limits>

namespace Cierres {

using Interno::bloqueaParametros;

namespace {

// Entries numbered per statement: small enough for the progress to move
// and for a cancel to be heard, large enough to keep the statements few.
constexpr int kPorTramo = 2500;

// Money goes into a statement as a QVariant holding the Money value.
QVariant dinero(Money m) { return QVariant::fromValue(m); }

// Where the numbering stands: the last entry numbered, in the order (date,
// internal key).
struct Cursor {
    QDate fecha;
    // CierreMensual starts it at the qint32 minimum, not at this default, so a key of 0 or below
    // on the first day still counts as after the cursor.
    qint64 llave = 0;
};

// Numbers the next `cuantas` entries of the month after the cursor with
// primero + 1, primero + 2 ... and answers the last entry numbered. Each
// slice finds its own last entry first, so it reads and numbers only its
// own rows: the cost of the whole numbering stays that of one pass.
Cursor numeraTramo(Connection& con, const QDate& fin, const Cursor& desde, qint64 primero, int cuantas)
{
    // Skips cuantas - 1 rows after the cursor, so the one row returned is the slice's last: with
    // cuantas 2500 the offset is 2499 and the row is the 2500th. No row means fewer entries remain
    // than were counted.
    const Recordset limite = con.Execute(
        QStringLiteral("select FechaPartida, PartSequencial from Partida where FechaPartida between ? and ? "
                       "and (FechaPartida > ? or (FechaPartida = ? and PartSequencial > ?)) "
                       "order by FechaPartida, PartSequencial limit 1 offset ?"),
        {desde.fecha, fin, desde.fecha, desde.fecha, desde.llave, cuantas - 1});
    if (limite.isEOF())
        throw DbError(QStringLiteral("Las partidas del mes cambiaron mientras se numeraban."));
    const Cursor hasta{limite.date(QStringLiteral("FechaPartida")), limite.integer(QStringLiteral("PartSequencial"))};
    // Numbers the rows strictly after desde up to hasta inclusive. row_number starts at 1, so with
    // primero = base + 2500 the slice's first entry gets base + 2501.
    const int numeradas = con.ExecuteAction(
        QStringLiteral("update Partida set NumPartida = ? + N.Orden from (select PartSequencial, "
                       "row_number() over (order by FechaPartida, PartSequencial) as Orden from Partida "
                       "where FechaPartida between ? and ? "
                       "and (FechaPartida > ? or (FechaPartida = ? and PartSequencial > ?)) "
                       "and (FechaPartida < ? or (FechaPartida = ? and PartSequencial <= ?))) N "
                       "where Partida.PartSequencial = N.PartSequencial"),
        {primero, desde.fecha, hasta.fecha, desde.fecha, desde.fecha, desde.llave, hasta.fecha, hasta.fecha, hasta.llave});
    // A count other than cuantas means rows came or went inside the slice; the DbError leaves
    // runInTransaction, and CierreMensual reports it as Fin::Fallo.
    if (numeradas != cuantas)
        throw DbError(QStringLiteral("Las partidas del mes cambiaron mientras se numeraban."));
    return hasta;
}

} // namespace

QString CuentaDeUtilidadNoExiste(const QString& cuenta)
{
    return QStringLiteral("Error en calculo de utilidad. Cuenta: ") + cuenta
        + QStringLiteral(" No existe en el catalogo contable...!");
}

// Produces, for example, "Numerando partidas de" plus the month as Utilities::MesDelAnioEncabezado
// writes it, then "(2500 de 6000)".
QString TextoNumerando(const QDate& mes, int hecho, int total)
{
    return QStringLiteral("Numerando partidas de %1 (%2 de %3)").arg(Utilities::MesDelAnioEncabezado(mes)).arg(hecho).arg(total);
}

CierreMensualHecho CierreMensual(Connection& con, const QDate& mesEsperado, const Avance& avance)
{
    using Fin = CierreMensualHecho::Fin;
    CierreMensualHecho r;
    // Without a callback every step goes on; a callback answering false stops the close with
    // Fin::Cancelado.
    auto sigue = [&](const QString& paso, int hecho, int total) { return !avance || avance(paso, hecho, total); };
    try {
        runInTransaction(con, [&] {
            // The parameters row is read through bloqueaParametros before anything else, so the
            // month, the last number and the checks below all come from that one read.
            const Recordset p = bloqueaParametros(con);
            if (p.isEOF())
                throw DbError(kSinParametros);
            const QDate inicio = p.date(QStringLiteral("MesActivoInicio"));
            const QDate fin = p.date(QStringLiteral("MesActivoFin"));
            // Another workstation closed (or someone reset) the month since
            // the window read it: closing now would close another month.
            if (inicio != mesEsperado) {
                r.fin = Fin::MesCambiado;
                return false;
            }
            if (!inicio.isValid() || !fin.isValid())
                throw DbError(kSinPeriodo);
            if (p.isNull(QStringLiteral("NumPartidaActual")))
                throw DbError(QStringLiteral("El último número de partida (NumPartidaActual) no está definido."));
            if (!p.date(QStringLiteral("FechaCierreAnual")).isValid())
                throw DbError(QStringLiteral("La fecha de cierre anual no está definida."));
            // base is the last number used. The next period runs from the month after inicio to
            // the day before the month after that: a month starting on the 1st of March gives the
            // 1st to the 30th of April.
            const qint64 base = p.integer(QStringLiteral("NumPartidaActual"));
            const QDate siguiente = inicio.addMonths(1);
            const QDate finSiguiente = siguiente.addMonths(1).addDays(-1);

            // The entries are counted once. pasos adds two steps to the entries for the progress:
            // moving the period and recording the close.
            const int total = con.scalar(QStringLiteral("select count(*) from Partida where FechaPartida between ? and ?"),
                                         {inicio, fin}).toInt();
            const int pasos = total + 2;
            // Before the first entry of the month.
            Cursor cursor{inicio, std::numeric_limits<qint32>::min()};
            // Progress is asked before each slice and once more when all are numbered. With total
            // 6000 the slices are 2500, 2500 and 1000, and the calls come at 0, 2500, 5000 and
            // 6000; with total 0, one call is made and the loop ends.
            for (int hecho = 0;;) {
                if (!sigue(TextoNumerando(inicio, hecho, total), hecho, pasos)) {
                    r.fin = Fin::Cancelado;
                    return false;
                }
                if (hecho >= total)
                    break;
                const int cuantas = std::min(kPorTramo, total - hecho);
                // base + hecho is the number just before the slice's first entry, so each slice
                // continues the numbering of the one before.
                cursor = numeraTramo(con, fin, cursor, base + hecho, cuantas);
                hecho += cuantas;
            }
            // Every entry of the month, and only those, carries one of the new
            // numbers: a slice that missed or doubled an entry undoes it all.
            const Recordset control = con.Execute(
                QStringLiteral("select count(*) as Todas, count(distinct NumPartida) as Distintas, "
                               "min(NumPartida) as Primera, max(NumPartida) as Ultima "
                               "from Partida where FechaPartida between ? and ?"),
                {inicio, fin});
            // Skipped for an empty month, where min and max are NULL. With base 120 and total 3,
            // the month must hold exactly 121, 122 and 123: Todas 3, Distintas 3, Primera 121,
            // Ultima 123.
            if (total > 0
                && (control.integer(QStringLiteral("Todas")) != total || control.integer(QStringLiteral("Distintas")) != total
                    || control.integer(QStringLiteral("Primera")) != base + 1
                    || control.integer(QStringLiteral("Ultima")) != base + total))
                throw DbError(QStringLiteral("Las partidas del mes cambiaron mientras se numeraban."));

            if (!sigue(QStringLiteral("Pasando el período en proceso a %1").arg(Utilities::MesDelAnioEncabezado(siguiente)),
                       total + 1, pasos)) {
                r.fin = Fin::Cancelado;
                return false;
            }
            // The period moves to the next month and base + total becomes the last number, where
            // the next close starts counting.
            con.ExecuteAction(QStringLiteral("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?, "
                                             "NumPartidaActual = ?"),
                              {siguiente, finSiguiente, base + total});
            if (!sigue(QStringLiteral("Grabando el cierre de %1").arg(Utilities::MesDelAnioEncabezado(inicio)), pasos, pasos)) {
                r.fin = Fin::Cancelado;
                return false;
            }
            // The counts and the new period are filled in only on Cerrado.
            r.fin = Fin::Cerrado;
            r.numeradas = total;
            r.ultimoNumero = base + total;
            r.nuevoInicio = siguiente;
            r.nuevoFin = finSiguiente;
            return true;
        }, keptWhenTrue);
    } catch (const DbError& e) {
        // Reset first, so a failure carries no counts or dates, only Fallo and the error's
        // description.
        r = {};
        r.fin = Fin::Fallo;
        r.detalle = e.description();
    }
    return r;
}

// --------------------------------------------------------------- year end

QString RevisaCierreAnual(bool hayFila, const QDate& fechaCierreAnual, const QString& ctaNeto, const QString& ctaPeriodo,
                          const QDate& mesActivoFin)
{
    // Checks run in this order and the first failing one answers; an empty string means the year
    // can be closed.
    if (!hayFila)
        return kSinParametros;
    if (!fechaCierreAnual.isValid())
        return QStringLiteral("Fecha de cierre anual es invalida. Revise la ventana de parametros..!");
    if (ctaNeto.isEmpty())
        return kSinUtilidadAcumulada;
    if (ctaPeriodo.isEmpty())
        return kSinUtilidadPeriodo;
    // The year closes only in the month right after the closing date: with FechaCierreAnual on the
    // 31st of December, the active month must end on the 31st of January.
    if (mesActivoFin != fechaCierreAnual.addMonths(1))
        return QStringLiteral("Aun no esta en el mes de cierre anual...");
    return {};
}

namespace {
// Reads the row's columns, trimming the two account codes, and hands them to the check; no row
// goes in as hayFila false.
QString revisa(const Recordset& p)
{
    if (p.isEOF())
        return RevisaCierreAnual(false, {}, {}, {}, {});
    return RevisaCierreAnual(true, p.date(QStringLiteral("FechaCierreAnual")),
                             p.text(QStringLiteral("CtaResultadoNeto")).trimmed(),
                             p.text(QStringLiteral("CtaResultadoPeriodo")).trimmed(), p.date(QStringLiteral("MesActivoFin")));
}
} // namespace

QString RevisaCierreAnual(Connection& con, CierreAnualVisto* visto)
{
    // Read without bloqueaParametros; the dates seen are kept in visto so that CierreAnual can
    // later tell whether the row moved.
    const Recordset p = con.Execute(QStringLiteral("select FechaCierreAnual, MesActivoFin, CtaResultadoNeto, "
                                                   "CtaResultadoPeriodo from ParametroCont"));
    if (visto && !p.isEOF())
        *visto = {p.date(QStringLiteral("FechaCierreAnual")), p.date(QStringLiteral("MesActivoFin"))};
    return revisa(p);
}

CierreAnualHecho CierreAnual(Connection& con, const std::optional<CierreAnualVisto>& visto)
{
    CierreAnualHecho r;
    try {
        // r.hecho takes the value runInTransaction answers.
        r.hecho = runInTransaction(con, [&] {
            const Recordset p = bloqueaParametros(con);
            // A second workstation that closed the year first has moved
            // FechaCierreAnual on; one that closed or reversed a month, the
            // month in process: the user decided on what the window showed.
            if (visto && !p.isEOF()) {
                if (p.date(QStringLiteral("FechaCierreAnual")) != visto->fechaCierreAnual) {
                    r.mensaje = kAnioCambiado;
                    return false;
                }
                if (p.date(QStringLiteral("MesActivoFin")) != visto->mesActivoFin) {
                    r.mensaje = kMesCambiado;
                    return false;
                }
            }
            // Checked again behind the lock.
            if (const QString falla = revisa(p); !falla.isEmpty()) {
                r.mensaje = falla;
                return false;
            }
            const QString neto = p.text(QStringLiteral("CtaResultadoNeto")).trimmed();
            const QString periodo = p.text(QStringLiteral("CtaResultadoPeriodo")).trimmed();
            const Recordset cp = con.Execute(
                QStringLiteral("select CreditoMensual, CreditoAcumulado from Catalogo where CtaContable = ?"), {periodo});
            // Both accounts are looked up before the first update, so an absent one returns false
            // with nothing yet changed by this close.
            if (cp.isEOF()) {
                r.mensaje = QStringLiteral("Cuenta de Utilidad del Periodo no existe. Revise la ventana de parametros.");
                return false;
            }
            // The year's result is held in the credits; debits do not enter it.
            const Money resultado = cp.money(QStringLiteral("CreditoMensual")) + cp.money(QStringLiteral("CreditoAcumulado"));
            if (con.Execute(QStringLiteral("select CtaContable from Catalogo where CtaContable = ?"), {neto}).isEOF()) {
                r.mensaje = CuentaDeUtilidadNoExiste(neto);
                return false;
            }
            // The year's result is added to the accumulated credit of the net-result account
            // through numeric_add.
            con.ExecuteAction(QStringLiteral("update Catalogo set CreditoAcumulado = numeric_add(CreditoAcumulado, ?) "
                                             "where CtaContable = ?"),
                              {dinero(resultado), neto});
            // resultado was read above, so zeroing the period account here does not lose the
            // amount just added to the net account.
            con.ExecuteAction(QStringLiteral("update Catalogo set DebitoAcumulado = 0, CreditoAcumulado = 0, "
                                             "DebitoMensual = 0, CreditoMensual = 0 where CtaContable = ?"),
                              {periodo});
            con.ExecuteAction(QStringLiteral("update Catalogo set DebitoMensual = 0, CreditoMensual = 0, "
                                             "DebitoAcumulado = 0, CreditoAcumulado = 0 where TipoCta = 40 or TipoCta = 50"));
            // Moving the closing date a year on makes RevisaCierreAnual refuse a second year close
            // in the same month.
            con.ExecuteAction(QStringLiteral("update ParametroCont set FechaCierreAnual = ?"),
                              {p.date(QStringLiteral("FechaCierreAnual")).addYears(1)});
            return true;
        }, keptWhenTrue);
    } catch (const DbError&) {
        // Any DbError gives hecho false and kError207; the error's own description is not kept.
        r.hecho = false;
        r.mensaje = kError207;
    }
    return r;
}

// ------------------------------------------------------- closing reversal

int NumeroInicial(const QString& texto)
{
    // Skips leading whitespace and reads ASCII digits up to the first other character: "  12ab"
    // gives 12 and "abc" gives 0.
    int i = 0;
    while (i < texto.size() && texto[i].isSpace())
        ++i;
    qint64 n = 0;
    for (; i < texto.size() && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'); ++i) {
        n = n * 10 + (texto[i].unicode() - '0');
        // Stopping once past 1000000 keeps n within int range: "99999999" stops at 9999999, and
        // that is returned.
        if (n > 1000000)
            break;
    }
    return int(n);
}

ReversionHecha ReversaCierres(Connection& con, int nivelUsuario, const QDate& primerDia,
                              const std::optional<QDate>& mesVisto)
{
    ReversionHecha r;
    // The level and the date are checked before any read or write.
    if (nivelUsuario != 1) {
        r.mensaje = kSoloNivel1;
        return r;
    }
    if (!primerDia.isValid()) {
        r.mensaje = kMesAnioInvalido;
        return r;
    }
    // Any day of the month selects the whole month: the 17th of a 30-day month gives the 1st to
    // the 30th.
    const QDate inicio(primerDia.year(), primerDia.month(), 1);
    const QDate fin = inicio.addMonths(1).addDays(-1);
    // No DbError is caught here; one raised inside reaches the caller.
    r.hecho = runInTransaction(con, [&] {
        const Recordset p = bloqueaParametros(con);
        if (p.isEOF()) {
            r.mensaje = kSinParametros;
            return false;
        }
        // Another workstation closed or reversed a month since the window
        // showed the month in process: the user chose on what it showed.
        if (mesVisto && p.date(QStringLiteral("MesActivoInicio")) != *mesVisto) {
            r.mensaje = kMesCambiadoReversion;
            return false;
        }
        // All totals of every account go to zero, not only the month's.
        con.ExecuteAction(QStringLiteral("update Catalogo set DebitoMensual = 0, CreditoMensual = 0, "
                                         "DebitoAcumulado = 0, CreditoAcumulado = 0"));
        // The opening entries' postings went with the totals: none stands
        // until its entry is saved again.
        con.ExecuteAction(QStringLiteral("delete from AperturaPosteada"));
        // Only the chosen month's entries are marked as not posted.
        con.ExecuteAction(QStringLiteral("update Partida set Posteada = 0 where FechaPartida between ? and ?"),
                          {inicio, fin});
        // The chosen month becomes the month in process, and the closing date is set to the 31st
        // of December of its year.
        con.ExecuteAction(QStringLiteral("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?, "
                                         "FechaCierreAnual = ?"),
                          {inicio, fin, QDate(inicio.year(), 12, 31)});
        r.mensaje = kReversionHecha;
        return true;
    }, keptWhenTrue);
    return r;
}

// ------------------------------------------------------ closing snapshot

void GrabarCierre(Connection& con)
{
    // The month in process is read through ModConta::LeeMesActivo without a lock; it becomes
    // MesCerrado of every row inserted.
    const std::optional<ModConta::MesActivo> activo = ModConta::LeeMesActivo(con);
    if (!activo)
        throw DbError(kSinParametros);
    const QDate mes = activo->inicio;
    if (!mes.isValid())
        throw DbError(kSinPeriodo);
    // Copies each catalog account's monthly and accumulated figures as they stand, so if run after
    // AcumularSaldos it would record zero monthly movements.
    con.ExecuteAction(QStringLiteral("insert into Cierre (CtaContable, MesCerrado, Debito, Credito, SaldoDebe, SaldoHaber) "
                                     "select CtaContable, ?, DebitoMensual, CreditoMensual, DebitoAcumulado, "
                                     "CreditoAcumulado from Catalogo order by CtaContable"),
                      {mes});
}

void AcumularSaldos(Connection& con)
{
    // Adds each monthly amount into its accumulated column, with NULL counting as 0, and zeroes
    // the monthly ones: DebitoAcumulado 500 and DebitoMensual 120 become 620 and 0. The right-hand
    // sides see the row as it was before the update, so the zeroing cannot take effect first.
    con.ExecuteAction(QStringLiteral(
        "update Catalogo set DebitoAcumulado = numeric_add(coalesce(DebitoAcumulado, 0), coalesce(DebitoMensual, 0)), "
        "CreditoAcumulado = numeric_add(coalesce(CreditoAcumulado, 0), coalesce(CreditoMensual, 0)), "
        "DebitoMensual = 0, CreditoMensual = 0"));
}

} // namespace Cierres
