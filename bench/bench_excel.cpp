// The report workbooks on SQLite, each against a reference in the same run.
//
// BM_LibroMayorExcel/N: the general-ledger workbook of one account with N
// lines in a year (CrearReporte + SendToExcel into a file, a recording
// opener instead of the spreadsheet program) against the same lines read
// with one query and written straight with libxlsxwriter in constant-memory
// mode (best of two each). Counters: programa_s (target under 10 s at
// 100,000 lines), referencia_s, razon (target at most 3) and
// memoria_extra_mb, the growth of the peak memory while the program's first
// run went (the peak is reset through /proc/self/clear_refs before it). The
// growth at 100,000 lines is to stay within 10 MB of that at 10,000, each
// size run in its own process:
//     velko_bench --benchmark_filter='LibroMayorExcel/10000$'
//     velko_bench --benchmark_filter='LibroMayorExcel/100000$'
//
// BM_LibroDiarioExcel/N: the journal-book workbook of two years with N
// lines, a tenth of them dated 2012 (their accounts named by the prior-year
// names, some kept in Proyectos), CrearReporte + SendToExcel into a file
// with a recording opener, against the same selection read with one query
// and written straight with libxlsxwriter in constant-memory mode (best of
// two each). Counters: lineas, programa_s (target under 10 s at 100,000
// lines), referencia_s, razon (target at most 3) and memoria_extra_mb, as
// for the ledger book; each size in its own process:
//     velko_bench --benchmark_filter='LibroDiarioExcel/10000$'
//     velko_bench --benchmark_filter='LibroDiarioExcel/100000$'
//
// BM_BalanceGeneralExcel: the balance-sheet computation of June 2026 at
// level 3 over about 1,000,000 lines in five years (an opening entry each 1
// January) against one raw grouped query over the same lines (date up to
// the month's end, grouped by account; best of three each). Counters:
// programa_sobre_piso (target at most 2), ingenuo_sobre_programa; the run
// fails when the program's rows and totals differ from the old
// per-account statements (run once).
#include "BalanceGeneralIngenuo.h"
#include "BenchLedger.h"
#include "excel/McBalanG.h"
#include "excel/McLibroDiario.h"
#include "excel/McLibroMayor.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sheet/HandOver.h"
#include "tests/platform/sheet/XlsxReader.h"
#include "shell/DeConta.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <functional>

namespace {

void municipio(Connection& c, const QString& periodo, const QString& neto)
{
    c.ExecuteAction(QStringLiteral("INSERT INTO Parametro (CodMuni, NombreMuni, NombreDepto) VALUES ('0401', ?, ?)"),
                    {QStringLiteral("Santa Rosa de Copán"), QStringLiteral("Copán")});
    c.ExecuteAction(QStringLiteral("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin, CtaResultadoPeriodo, "
                                   "CtaResultadoNeto) VALUES (?, ?, ?, ?)"),
                    {QDate(2026, 6, 1), QDate(2026, 6, 30), periodo, neto});
}

// The two statements both books are filled with, prepared once per build.
struct Inserciones
{
    QSqlQuery partida, linea;

    explicit Inserciones(Connection& c) : partida(c.database()), linea(c.database())
    {
        partida.prepare(QStringLiteral("INSERT INTO Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, "
                                       "FechaPartida, DescripcionPartida) VALUES (?, ?, 'PD', ?, ?, ?)"));
        linea.prepare(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)"));
    }

    // Entry k, numbered k.
    void entrada(int k, const QString& documento, const QDate& fecha, const QString& descripcion)
    {
        partida.addBindValue(k);
        partida.addBindValue(k);
        partida.addBindValue(documento);
        partida.addBindValue(fecha.toString(Qt::ISODate));
        partida.addBindValue(descripcion);
        partida.exec();
    }

    void renglon(int k, const QString& cuenta, double debito, double credito)
    {
        linea.addBindValue(k);
        linea.addBindValue(cuenta);
        linea.addBindValue(debito);
        linea.addBindValue(credito);
        linea.exec();
    }
};

// ------------------------------------------------------------ ledger book

const QString kCuenta = QStringLiteral("11100101");

// A year of `lineas` entries, each with one line on kCuenta and one on
// another leaf, built once per size.
void libroMayor(int lineas)
{
    abreLibroCacheado(QStringLiteral("mayor-%1").arg(lineas), lineas, [lineas](Connection& c) {
        c.BeginTrans();
        QStringList hojas;
        buildChart(c, &hojas);
        municipio(c, QString(), QString());
        Inserciones ins(c);
        QRandomGenerator rng(2025);
        for (int k = 1; k <= lineas; ++k) {
            // The document number is drawn before the date.
            const QString documento = QString::number(rng.bounded(1, 99999));
            ins.entrada(k, documento, QDate(2025, 1, 1).addDays(rng.bounded(365)),
                        QStringLiteral("Pago de la orden %1 a proveedores de la municipalidad").arg(k));
            const double monto = double(rng.bounded(1, 10'000'000)) / 100;
            const bool debito = k % 3 != 0;
            for (int lado = 0; lado < 2; ++lado) {
                ins.renglon(k, lado == 0 ? kCuenta : hojas[rng.bounded(int(hojas.size()))],
                            (lado == 0) == debito ? monto : 0.0, (lado == 0) == debito ? 0.0 : monto);
            }
        }
        c.CommitTrans();
    });
}

// The same lines read with one query and written straight into a workbook
// in constant-memory mode.
double referenciaMayor(const QString& carpeta)
{
    QElapsedTimer t;
    t.start();
    const QByteArray archivo = QFile::encodeName(carpeta + QStringLiteral("/referencia.xlsx"));
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(archivo.constData(), &opciones);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* fecha = workbook_add_format(wb);
    format_set_num_format(fecha, "dd/mm/yyyy");
    lxw_format* importe = workbook_add_format(wb);
    format_set_num_format(importe, "#,###,###,##0.00");
    QSqlQuery q(deConta().ConConta.database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "select Partida.FechaPartida, Partida.NumPartida, Partida.NumDocumento, Partida.DescripcionPartida, "
        "Transaccion.Debito, Transaccion.Credito from Partida inner join Transaccion on Partida.PartSequencial = "
        "Transaccion.PartSequencial where substr(Transaccion.CtaContable, 1, ?) = ? and Partida.FechaPartida between ? and ? "
        "order by Partida.FechaPartida, case when Partida.NumDocumento is null then 0 else 1 end, Partida.NumDocumento, "
        "Partida.PartSequencial, Transaccion.CtaContable, Transaccion.IdTransaccion"));
    q.addBindValue(int(kCuenta.size()));
    q.addBindValue(kCuenta);
    q.addBindValue(QStringLiteral("2025-01-01"));
    q.addBindValue(QStringLiteral("2025-12-31"));
    q.exec();
    const QDate base(1899, 12, 30);
    double saldo = 0;
    lxw_row_t fila = 11;
    while (q.next()) {
        const double debito = q.value(4).toDouble(), credito = q.value(5).toDouble();
        saldo += debito - credito;
        worksheet_write_number(ws, fila, 0, double(base.daysTo(QDate::fromString(q.value(0).toString(), Qt::ISODate))), fecha);
        worksheet_write_number(ws, fila, 1, q.value(1).toDouble(), nullptr);
        worksheet_write_string(ws, fila, 2, q.value(2).toString().toUtf8().constData(), nullptr);
        worksheet_write_string(ws, fila, 3, q.value(3).toString().toUtf8().constData(), nullptr);
        worksheet_write_number(ws, fila, 4, debito, importe);
        worksheet_write_number(ws, fila, 5, credito, importe);
        worksheet_write_number(ws, fila, 6, saldo, importe);
        ++fila;
    }
    workbook_close(wb);
    return segundos(t);   // the file stays for the comparison
}

// Runs one book workbook into the folder: its seconds, or -1 when it did
// not hand over exactly one workbook; the growth of the peak memory goes to
// memoriaKb when given.
double corridaLibro(const QString& carpeta, long* memoriaKb, const std::function<void()>& corre)
{
    const QString guardado = carpeta + QStringLiteral("/programa.xlsx");
    sheet::ScopedHandOverRecorder entregas(carpeta);
    const MedidaMemoria memoria;
    QElapsedTimer t;
    t.start();
    corre();
    const double s = segundos(t);
    if (memoriaKb)
        *memoriaKb = memoria.crecimientoKb();
    // The first run's workbook stays (programa.xlsx) for the comparison.
    for (const auto& abierto : entregas.recorder.opened)
        if (!memoriaKb || !(QFile::remove(guardado), QFile::rename(abierto.path, guardado)))
            QFile::remove(abierto.path);
    return entregas.recorder.opened.size() == 1 ? s : -1;
}

// One measure of a book of so many lines: the program's best of two runs
// against the reference's best of two.
// The data rows of a workbook from row 12 on whose column `requerida`
// holds something, each as the values of `columnas` (numbers to the cent,
// texts as they stand) joined by "|".
QStringList filasDe(const QString& archivo, const QString& columnas, QChar requerida)
{
    const XlsxFile libro(archivo);
    if (!libro.error.isEmpty())
        return {QStringLiteral("no se pudo leer ") + archivo + QStringLiteral(": ") + libro.error};
    int ultima = 0;
    for (auto it = libro.cells.cbegin(); it != libro.cells.cend(); ++it) {
        int i = 0;
        while (i < it.key().size() && it.key().at(i).isLetter())
            ++i;
        ultima = std::max(ultima, it.key().mid(i).toInt());
    }
    QStringList filas;
    for (int r = 12; r <= ultima; ++r) {
        const XlsxCell clave = libro.cells.value(requerida + QString::number(r));
        if (clave.value.isEmpty())
            continue;
        QStringList valores;
        for (const QChar col : columnas) {
            const XlsxCell c = libro.cells.value(col + QString::number(r));
            valores << (c.type.isEmpty() && !c.value.isEmpty() ? QString::number(c.value.toDouble(), 'f', 2) : c.value);
        }
        filas << valores.join(QLatin1Char('|'));
    }
    return filas;
}

// The first row where the program's workbook and the reference's differ,
// or the empty text.
using Comparador = std::function<QString(const QString& programa, const QString& referencia)>;
Comparador comparaFilas(const QString& columnas, QChar requerida)
{
    return [columnas, requerida](const QString& programa, const QString& referencia) {
        const QStringList p = filasDe(programa, columnas, requerida);
        const QStringList r = filasDe(referencia, columnas, requerida);
        if (r.isEmpty())
            return QStringLiteral("la referencia no tiene filas");
        if (p.size() != r.size())
            return QStringLiteral("el libro tiene %1 filas y la referencia %2").arg(p.size()).arg(r.size());
        for (int i = 0; i < p.size(); ++i)
            if (p[i] != r[i])
                return QStringLiteral("fila %1: libro %2, referencia %3").arg(i + 12).arg(p[i], r[i]);
        return QString();
    };
}

void midesLibro(benchmark::State& state, int lineas, const std::function<double(const QString&, long*)>& programa,
                const std::function<double(const QString&)>& referencia, const Comparador& compara)
{
    QTemporaryDir carpeta;
    for (auto _ : state) {
        long memoria = 0;
        double medido = programa(carpeta.path(), &memoria);
        if (medido < 0) {
            state.SkipWithError("el libro no se entregó");
            break;
        }
        medido = std::min(medido, programa(carpeta.path(), nullptr));
        const double ref = std::min(referencia(carpeta.path()), referencia(carpeta.path()));
        const QString diferencia = compara(carpeta.filePath(QStringLiteral("programa.xlsx")),
                                           carpeta.filePath(QStringLiteral("referencia.xlsx")));
        if (!diferencia.isEmpty()) {
            state.SkipWithError(diferencia.toStdString().c_str());
            break;
        }
        state.SetIterationTime(medido);
        state.counters["lineas"] = lineas;
        state.counters["programa_s"] = medido;
        state.counters["referencia_s"] = ref;
        state.counters["razon"] = medido / ref;
        state.counters["memoria_extra_mb"] = double(memoria) / 1024;
    }
}

double programaMayor(const QString& carpeta, long* memoriaKb)
{
    return corridaLibro(carpeta, memoriaKb, [] {
        McLibroMayor libro({QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"), kCuenta});
        libro.setAvance([](int, int) { return true; });
        libro.CrearReporte(QDate(), QDate());
        libro.SendToExcel();
    });
}

void BM_LibroMayorExcel(benchmark::State& state)
{
    const int lineas = int(state.range(0));
    libroMayor(lineas);
    // Every line: date, entry, document, description, debit, credit, balance.
    midesLibro(state, lineas, programaMayor, referenciaMayor, comparaFilas(QStringLiteral("ABCDEFG"), QLatin1Char('A')));
}

// ------------------------------------------------------------ journal book

const QDate kDiarioDesde(2012, 1, 1);
const QDate kDiarioHasta(2013, 12, 31);

// Two years of entries of two lines each on random leaves, `lineas` lines
// in all, a tenth of them in 2012; prior-year names for every third leaf.
// Built once per size.
void libroDiario(int lineas)
{
    abreLibroCacheado(QStringLiteral("diario-%1").arg(lineas), lineas, [lineas](Connection& c) {
        c.BeginTrans();
        QStringList hojas;
        buildChart(c, &hojas);
        municipio(c, QString(), QString());
        c.ExecuteAction(QStringLiteral("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES ('PD', 'Partida de Diario', 'D')"));
        for (int i = 0; i < hojas.size(); i += 3)
            c.ExecuteAction(QStringLiteral("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) VALUES (?, ?, 2012, 1)"),
                            {hojas[i], QStringLiteral("Nombre de 2012 de la cuenta %1").arg(hojas[i])});
        Inserciones ins(c);
        QRandomGenerator rng(2012);
        const int partidas = lineas / 2;
        for (int k = 1; k <= partidas; ++k) {
            const bool de2012 = k % 10 == 0;
            const QDate fecha = de2012 ? QDate(2012, 1, 1).addDays(rng.bounded(366)) : QDate(2013, 1, 1).addDays(rng.bounded(365));
            ins.entrada(k, QString::number(rng.bounded(1, 99999)), fecha, QStringLiteral("Pago de la orden %1").arg(k));
            const QString a = hojas[rng.bounded(int(hojas.size()))];
            QString b = hojas[rng.bounded(int(hojas.size()))];
            while (b == a)
                b = hojas[rng.bounded(int(hojas.size()))];
            const double monto = double(rng.bounded(1, 10'000'000)) / 100;
            for (int lado = 0; lado < 2; ++lado) {
                ins.renglon(k, lado == 0 ? a : b, lado == 0 ? monto : 0.0, lado == 0 ? 0.0 : monto);
            }
        }
        c.CommitTrans();
    });
}

// The book's selection read with one query and written straight into a
// workbook in constant-memory mode.
double referenciaDiario(const QString& carpeta)
{
    QElapsedTimer t;
    t.start();
    const QByteArray archivo = QFile::encodeName(carpeta + QStringLiteral("/referencia.xlsx"));
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(archivo.constData(), &opciones);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* fecha = workbook_add_format(wb);
    format_set_num_format(fecha, "dd/mm/yyyy");
    lxw_format* importe = workbook_add_format(wb);
    format_set_num_format(importe, "#,###,###,##0.00");
    QSqlQuery q(deConta().ConConta.database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "select Transaccion.CtaContable, Catalogo.NombreCta, sum(Transaccion.Debito) as Debito, "
        "sum(Transaccion.Credito) as Credito, Partida.FechaPartida, Partida.NumDocumento, Partida.NumPartida, "
        "Documento.NombreDoc from Transaccion inner join Catalogo on Transaccion.CtaContable = Catalogo.CtaContable "
        "inner join Partida on Transaccion.PartSequencial = Partida.PartSequencial "
        "inner join Documento on Partida.TipoDocumento = Documento.CodigoDoc "
        "where Partida.FechaPartida between ? and ? "
        "group by Transaccion.CtaContable, Catalogo.NombreCta, Partida.FechaPartida, Partida.NumDocumento, "
        "Partida.NumPartida, Documento.NombreDoc "
        "order by Partida.FechaPartida, coalesce(Partida.NumDocumento, ''), min(Partida.PartSequencial), "
        "min(Transaccion.IdTransaccion)"));
    q.addBindValue(kDiarioDesde.toString(Qt::ISODate));
    q.addBindValue(kDiarioHasta.toString(Qt::ISODate));
    q.exec();
    const QDate base(1899, 12, 30);
    lxw_row_t fila = 11;
    while (q.next()) {
        worksheet_write_number(ws, fila, 0, double(base.daysTo(QDate::fromString(q.value(4).toString(), Qt::ISODate))), fecha);
        worksheet_write_number(ws, fila, 1, q.value(6).toDouble(), nullptr);
        worksheet_write_string(ws, fila, 2, q.value(5).toString().toUtf8().constData(), nullptr);
        worksheet_write_string(ws, fila, 3, q.value(7).toString().toUtf8().constData(), nullptr);
        worksheet_write_string(ws, fila, 4, q.value(0).toString().toUtf8().constData(), nullptr);
        worksheet_write_string(ws, fila, 5, q.value(1).toString().toUtf8().constData(), nullptr);
        worksheet_write_number(ws, fila, 6, q.value(2).toDouble(), importe);
        worksheet_write_number(ws, fila, 7, q.value(3).toDouble(), importe);
        ++fila;
    }
    workbook_close(wb);
    return segundos(t);   // the file stays for the comparison
}

double programaDiario(const QString& carpeta, long* memoriaKb)
{
    return corridaLibro(carpeta, memoriaKb, [] {
        CamposReporte campos;
        campos.txtFechaDesde = kDiarioDesde.toString(QStringLiteral("dd/MM/yyyy"));
        campos.txtFechaHasta = kDiarioHasta.toString(QStringLiteral("dd/MM/yyyy"));
        McLibroDiario libro(campos);
        libro.setAvance([](int, int) { return true; });
        libro.CrearReporte(kDiarioDesde, kDiarioHasta);
        libro.SendToExcel();
    });
}

void BM_LibroDiarioExcel(benchmark::State& state)
{
    const int lineas = int(state.range(0));
    libroDiario(lineas);
    // Every line: account, debit and credit (the workbook heads each entry
    // with a row of its own, which has no account).
    midesLibro(state, lineas, programaDiario, referenciaDiario, comparaFilas(QStringLiteral("EGH"), QLatin1Char('E')));
}

// ---------------------------------------------------------- balance sheet

const QDate kMes(2026, 6, 1);
const int kLineasBalance = talla(1'000'000);
constexpr int kNivel = 3;

// About 1,000,000 lines in the five years 2022 to 2026, each opened by an
// opening entry on 1 January; built once.
void libroBalance()
{
    // The period's and the earlier years' result accounts: siblings of
    // eight characters in class 3.
    abreLibro({"balance-general", kLineasBalance, 2022, 2026, 4243, [](Connection& c) {
                   municipio(c, QStringLiteral("31100101"), QStringLiteral("31100102"));
               }});
}

// The balance sheet's windows up to the month's end: the earlier years, the
// year, and the days between the end and the year's start (none here).
QVector<ModConta::VentanaFechas> ventanasBalance()
{
    const QDate fin = kMes.addMonths(1).addDays(-1);
    const QDate y(fin.year(), 1, 1);
    return {{QDate(), std::min(y.addDays(-1), fin)}, {y, fin}, {fin.addDays(1), y.addDays(-1)}};
}

// The floor: the same sums in one query as an expert writes it, every row
// read; its rows are kept for the comparison.
FilasPiso filasPisoBalance;
double pisoBalance() { return pisoPorVentanas(ventanasBalance(), &filasPisoBalance); }

void BM_BalanceGeneralExcel(benchmark::State& state)
{
    libroBalance();
    for (auto _ : state) {
        double piso = 0, programa = 0;
        const McBalanG reporte = mejorDeTres(pisoBalance, [](double* tiempo) {
            QElapsedTimer t;
            t.start();
            McBalanG r;
            r.CrearReporte(kMes, kNivel);
            *tiempo = segundos(t);
            return r;
        }, piso, programa);
        QElapsedTimer t;
        t.start();
        const BalanceIngenuo ingenuo = balanceIngenuo(deConta().ConConta, kMes.addMonths(1).addDays(-1), kNivel);
        const double tIngenuo = segundos(t);
        state.SetIterationTime(programa);
        bool iguales = ingenuo.filas.size() == reporte.filas().size() && ingenuo.activos == reporte.cTotalActivos
            && ingenuo.pasivoCapital == reporte.cTotalPasivoCapital;
        for (int i = 0; iguales && i < ingenuo.filas.size(); ++i)
            iguales = ingenuo.filas[i].codigo == reporte.filas()[i].CtaContable
                && ingenuo.filas[i].saldo == reporte.filas()[i].Acumulado;
        if (!iguales) {
            state.SkipWithError("el programa y las instrucciones por cuenta no dan el mismo balance");
            break;
        }
        if (const QString d =
                difiereDelPiso(ModConta::SumaPorCuentaYVentana(deConta().ConConta, ventanasBalance()), filasPisoBalance);
            !d.isEmpty()) {
            state.SkipWithError(d.toStdString().c_str());
            break;
        }
        state.counters["piso_ms"] = piso * 1000;
        state.counters["programa_ms"] = programa * 1000;
        state.counters["ingenuo_ms"] = tIngenuo * 1000;
        state.counters["programa_sobre_piso"] = programa / piso;
        state.counters["ingenuo_sobre_programa"] = tIngenuo / programa;
        state.counters["filas"] = double(reporte.filas().size());
        state.counters["cuadra"] = reporte.cTotalActivos == reporte.cTotalPasivoCapital ? 1 : 0;
    }
}

} // namespace

BENCHMARK(BM_LibroMayorExcel)->Arg(talla(10'000))->Arg(talla(100'000))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibroDiarioExcel)->Arg(talla(10'000))->Arg(talla(100'000))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceGeneralExcel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
