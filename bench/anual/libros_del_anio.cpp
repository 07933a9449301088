// The yearly books of a big book on a PostgreSQL server, run by hand (not by
// ./test): the printed general-ledger book of account "1" for 2026 through
// the report window's printed path (RprLibroMayor, its progress and its
// preview), exported to PDF as the preview's "Exportar a PDF" writes it, and
// the journal-book workbook of 2026 through the window's workbook path
// (McLibroDiario), handed to a recording opener. Each is timed, with the
// growth of the process's peak memory (VmHWM, reset before each) and what
// it produced; every message the user would have been shown is printed, and
// the run ends with status 1 when one was shown or a book came out short.
//
//     VELKO_BENCH_PG='postgresql://postgres@127.0.0.1:5432/postgres' build/bin/velko_libros_del_anio [lineas] [carpeta]
//
// The book (velko_bench_anual_<lineas>, built on the first run with
// set-based statements and checked before reuse as the benchmarks' books
// are): `lineas` entry lines (3,000,000 unless given) in entries of three
// lines over the benchmarks' chart, dated evenly over 2024 to 2026, so that
// a year holds about a million lines, as many as one sheet takes for the
// journal book. Each entry debits and credits leaves under "1" (cash and
// banks) with a third line on any leaf, so that account "1" holds about
// three quarters of a year's lines.
#include "../BenchLedger.h"
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "platform/print/ReportPreview.h"
#include "platform/sheet/HandOver.h"
#include "reports/CamposReporte.h"
#include "reports/RprLibroDiario23.h"
#include "reports/SalidasReporte.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/Schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

const QDate kDesde(2026, 1, 1);
const QDate kHasta(2026, 12, 31);
const QString kCuenta = QStringLiteral("1");

void escribe(Connection& c, qint64 lineas)
{
    // Each of the two inserts writes a whole book in one statement, longer
    // than the program lets a statement run.
    const int limite = c.CommandTimeout();
    c.setCommandTimeout(0);
    c.BeginTrans();
    QStringList hojas;
    buildChart(c, &hojas);
    c.ExecuteAction(QStringLiteral("insert into Parametro (CodMuni, NombreMuni, NombreDepto) values (?, ?, ?)"),
                    {QStringLiteral("0401"), QStringLiteral("Santa Rosa de Copán"), QStringLiteral("Copán")});
    c.ExecuteAction(QStringLiteral("insert into ParametroCont (MesActivoInicio, MesActivoFin, InicioSistema) values (?, ?, ?)"),
                    {QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2024, 1, 1)});
    c.ExecuteAction(QStringLiteral("insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values (?, ?, ?)"),
                    {QStringLiteral("PD"), QStringLiteral("Partida de Diario"), QStringLiteral("D")});
    // The chart's codes sort the leaves under "1" first.
    const int deUno = int(std::count_if(hojas.cbegin(), hojas.cend(), [](const QString& h) { return h.startsWith('1'); }));
    const qint64 partidas = lineas / 3;
    const int dias = int(QDate(2024, 1, 1).daysTo(QDate(2026, 12, 31))) + 1;
    c.ExecuteAction(QStringLiteral(
                        "insert into Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, Posteada, PosteadaDesde) "
                        "select k, k, 'PD', 'D-' || k, date '2024-01-01' + ((k * 7919) % ?::int)::int, "
                        "'Movimiento numero ' || k || ' del libro anual', 0, 'CG' from generate_series(1, ?::bigint) k"),
                    {dias, partidas});
    // A debit of m on a leaf under "1", a credit of 40 % of it on any leaf,
    // the rest credited to another leaf under "1"; numbered in that order.
    c.ExecuteAction(QStringLiteral(
                        "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                        "select k, case n when 1 then h[1 + (k * 37) % ?::int] when 2 then h[1 + (k * 101) % ?::int] "
                        "else h[1 + (k * 53 + 11) % ?::int] end, "
                        "case n when 1 then m else 0 end, "
                        "case n when 1 then 0 when 2 then round(m * 0.4, 2) else m - round(m * 0.4, 2) end "
                        "from (select array_agg(CtaContable order by CtaContable) as h from Catalogo where Operable = 1) a "
                        "cross join generate_series(1, ?::bigint) k "
                        "cross join lateral (select ((k * 7919) % 1000000 + 100)::numeric / 100 as m) v "
                        "cross join generate_series(1, 3) n order by k, n"),
                    {deUno, int(hojas.size()), deUno, partidas});
    c.CommitTrans();
    c.setCommandTimeout(limite);
}

// The pages a PDF file holds, counted from its page objects.
int paginasPdf(const QString& archivo)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int paginas = 0;
    QByteArray resto;
    while (!f.atEnd()) {
        const QByteArray trozo = resto + f.read(1 << 22);
        for (qsizetype i = trozo.indexOf("/Type /Page"); i >= 0; i = trozo.indexOf("/Type /Page", i + 1)) {
            const qsizetype fin = i + 11;
            if (fin < trozo.size() && trozo.at(fin) != 's')
                ++paginas;
        }
        resto = trozo.right(11);
    }
    return paginas;
}

QTextStream salida(stdout);

void informa(const QString& texto) { salida << texto << Qt::endl; }

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Schema::registerColumnTypes();
    if (!enPostgres()) {
        informa(QStringLiteral("VELKO_BENCH_PG debe nombrar el servidor del libro."));
        return 2;
    }
    const QStringList args = app.arguments();
    const qint64 lineas = args.size() > 1 ? args.at(1).toLongLong() : 3'000'000;
    const QString carpeta =
        args.size() > 2 ? args.at(2) : QDir::tempPath() + QStringLiteral("/velko-libros-del-anio");
    QDir().mkpath(carpeta);

    ScriptedMessageBoxes cajas;
    setMessageBoxes(&cajas);
    bool bien = true;
    try {
        QElapsedTimer t;
        t.start();
        abreLibroCacheado(QStringLiteral("anual-%1").arg(lineas), lineas, [lineas](Connection& c) { escribe(c, lineas); },
                          true);
        informa(QStringLiteral("libro: %1 líneas, listo en %2 s").arg(lineas).arg(segundos(t), 0, 'f', 1));
        Connection& con = deConta().ConConta;
        const qint64 lineasMayor =
            con.scalar(QStringLiteral("select count(*) from Transaccion B inner join Partida A on A.PartSequencial = "
                                      "B.PartSequencial where B.CtaContable like ? and A.FechaPartida between ? and ?"),
                       {kCuenta + QLatin1Char('%'), kDesde, kHasta})
                .toLongLong();
        const qint64 lineasDiario = RprLibroDiario23::CuentaLineas(con, kDesde, kHasta);
        deConta().reset();
        DatosEmpresa.sNombreEmpresa = QStringLiteral("MUNICIPALIDAD DE SANTA ROSA DE COPAN");
        DatosEmpresa.sNombreDepartamento = QStringLiteral("COPAN");

        CamposReporte campos;
        campos.txtFechaDesde = kDesde.toString(QStringLiteral("dd/MM/yyyy"));
        campos.txtFechaHasta = kHasta.toString(QStringLiteral("dd/MM/yyyy"));
        campos.txtCuenta = kCuenta;

        // ---- the printed ledger book, then its PDF
        ReportPreview* vista = nullptr;
        ReportPreview::setHost([&vista](QWidget* w) { vista = qobject_cast<ReportPreview*>(w); });
        {
            const MedidaMemoria memoria;
            t.restart();
            SalidasReporte::LibroMayorImpreso(campos);
            const double libro = segundos(t);
            const QString pdf = carpeta + QStringLiteral("/libro-mayor.pdf");
            QFile::remove(pdf);
            t.restart();
            const bool escrito = vista && vista->exportPdfTo(pdf);
            const double exporta = segundos(t);
            const int paginas = vista ? vista->pageCount() : 0;
            const int enArchivo = escrito ? paginasPdf(pdf) : 0;
            informa(QStringLiteral("libro mayor de %1, %2 a %3: %4 líneas en el libro, %5 páginas; libro %6 s, PDF %7 s "
                                   "(%8 páginas, %9 MB); memoria: pico %10 MB, %11 MB sobre lo de antes")
                        .arg(kCuenta, campos.txtFechaDesde, campos.txtFechaHasta)
                        .arg(lineasMayor)
                        .arg(paginas)
                        .arg(libro, 0, 'f', 1)
                        .arg(exporta, 0, 'f', 1)
                        .arg(enArchivo)
                        .arg(double(QFile(pdf).size()) / 1e6, 0, 'f', 1)
                        .arg(double(memoriaPicoKb()) / 1024, 0, 'f', 1)
                        .arg(double(memoria.crecimientoKb()) / 1024, 0, 'f', 1));
            bien = bien && escrito && paginas > 0 && enArchivo == paginas;
            delete vista;
        }

        // ---- the journal workbook
        {
            sheet::ScopedHandOverRecorder entregas(carpeta);
            const MedidaMemoria memoria;
            t.restart();
            SalidasReporte::LibroDiarioExcel(campos, kDesde, kHasta);
            const double libro = segundos(t);
            const QString archivo = entregas.recorder.opened.size() == 1 ? entregas.recorder.opened.first().path : QString();
            informa(QStringLiteral("libro diario de %1 a %2: %3 líneas del libro; %4 s, %5 (%6 MB); memoria: pico %7 MB, "
                                   "%8 MB sobre lo de antes")
                        .arg(campos.txtFechaDesde, campos.txtFechaHasta)
                        .arg(lineasDiario)
                        .arg(libro, 0, 'f', 1)
                        .arg(archivo.isEmpty() ? QStringLiteral("no se entregó") : archivo)
                        .arg(double(QFileInfo(archivo).size()) / 1e6, 0, 'f', 1)
                        .arg(double(memoriaPicoKb()) / 1024, 0, 'f', 1)
                        .arg(double(memoria.crecimientoKb()) / 1024, 0, 'f', 1));
            bien = bien && !archivo.isEmpty();
        }
    } catch (const DbError& e) {
        informa(QStringLiteral("falló: ") + e.description());
        bien = false;
    } catch (const std::exception& e) {
        informa(QStringLiteral("falló: ") + QString::fromUtf8(e.what()));
        bien = false;
    }
    for (const QString& texto : cajas.texts()) {
        informa(QStringLiteral("mensaje: ") + texto);
        bien = false;
    }
    deConta().reset();
    setMessageBoxes(nullptr);
    return bien ? 0 : 1;
}
