#include "LibrosFixture.h"

#include "../platform/db/Congelador.h"
#include "../platform/forms/EsperaVista.h"
#include "platform/print/ReportRender.h"
#include "reports/LibroImpreso.h"
#include "reports/RprLibroDiario23.h"
#include "reports/RprLibroMayor.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QThread>
#include <QRegularExpression>

namespace {

// Each printed line: date, entry number, document, description, debit,
// credit, running balance.
QStringList lineas(const PrintedDocument& doc)
{
    const QStringList f = doc.texts("TxtFecha"), p = doc.texts("TxtCuenta"), d = doc.texts("TxtDoc"),
                      n = doc.texts("TxtNombre"), db = doc.texts("TxtDebito"), cr = doc.texts("TxtCredito"),
                      s = doc.texts("TxtSaldo");
    QStringList out;
    for (int i = 0; i < f.size(); ++i)
        out << QStringList{f[i], p[i], d[i], n[i], db[i], cr[i], s[i]}.join('|');
    return out;
}

// The heading's balance, the totals and the final balance.
QString pie(const PrintedDocument& doc)
{
    return QStringList{doc.texts("TxtSaldoAnterior").join(','), doc.texts("TxtSumDebito").join(','),
                       doc.texts("TxtSumCredito").join(','), doc.texts("TxtSumSaldo").join(',')}
        .join('|');
}

int paginasPdf(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class LibroMayorDb : public LibrosFixture {
protected:
    void SetUp() override
    {
        LibrosFixture::SetUp();
        cuenta("11", "Disponibilidades", 2);
        cuenta("1101", "Caja", 3);
        cuenta("1102", "Bancos", 3);
        cuenta("41", "Ingresos", 2);
        partida(1, QDate(2025, 11, 10), "PD", "A-1", {{"1101", "300", "0"}, {"41", "0", "300"}}, "Cobro de noviembre", 31);
        partida(2, QDate(2026, 1, 1), "PI", "0001", {{"1102", "500", "0"}, {"1101", "1000", "0"}, {"41", "0", "1500"}},
                "Partida inicial", 1);
        partida(3, QDate(2026, 1, 10), "PD", "A-3", {{"1101", "200", "0"}, {"41", "0", "200"}}, "Cobro de enero", 2);
        partida(4, QDate(2026, 1, 20), "PD", "10", {{"41", "50", "0"}, {"1101", "0", "50"}}, "Devolucion");
        partida(5, QDate(2026, 1, 20), "PD", "9", {{"1102", "70", "0"}, {"41", "0", "70"}}, "Deposito");
    }

    std::optional<PrintedDocument> corre(const QString& cuenta, const QString& desde, const QString& hasta)
    {
        RprLibroMayor l;
        l.setPrintDate(QDate(2026, 3, 20));
        l.setCampos({desde, hasta, cuenta});
        return l.run();
    }
};

TEST_F(LibroMayorDb, OpeningBalanceHeadingAndRunningBalance)
{
    struct Caso {
        const char* nombre;
        const char* cuenta;
        const char* desde;
        QStringList lineas;
        const char* pie;
        const char* titulo;
    };
    // The heading plus the totals is the final balance: the opening entries
    // of the range are listed but open the book with everything before it,
    // moving neither the totals nor the running balance.
    const Caso casos[] = {
        {"from the 15th: the heading and the running balance start from everything before",
         "1101", "15/01/2026", {"20/01/2026||10|Devolucion|0.00|50.00|1,450.00"}, "1,500.00|0.00|50.00|1,450.00",
         "1101 - Caja"},
        {"from the opening entry's day: it prints among the lines of that day and opens the book",
         "1101", "01/01/2026",
         {"01/01/2026|1|0001|Partida inicial|1,000.00|0.00|1,300.00", "10/01/2026|2|A-3|Cobro de enero|200.00|0.00|1,500.00",
          "20/01/2026||10|Devolucion|0.00|50.00|1,450.00"},
         "1,300.00|200.00|50.00|1,450.00", "1101 - Caja"},
        {"a parent code takes its sub-accounts' lines, their opening entries too",
         "11", "01/01/2026",
         {"01/01/2026|1|0001|Partida inicial|1,000.00|0.00|1,800.00",
          "01/01/2026|1|0001|Partida inicial|500.00|0.00|1,800.00", "10/01/2026|2|A-3|Cobro de enero|200.00|0.00|2,000.00",
          "20/01/2026||10|Devolucion|0.00|50.00|1,950.00", "20/01/2026||9|Deposito|70.00|0.00|2,020.00"},
         "1,800.00|270.00|50.00|2,020.00", "11 - Disponibilidades"},
        {"trailing blanks of the typed code are ignored", "1101  ", "15/01/2026",
         {"20/01/2026||10|Devolucion|0.00|50.00|1,450.00"}, "1,500.00|0.00|50.00|1,450.00", "1101 - Caja"},
    };
    for (const Caso& c : casos) {
        ParametrosReporte.cSaldoInicialCta = Money::fromUnits(99);
        const std::optional<PrintedDocument> doc = corre(c.cuenta, c.desde, "31/01/2026");
        ASSERT_TRUE(doc) << c.nombre;
        EXPECT_EQ(lineas(*doc), c.lineas) << c.nombre;
        EXPECT_EQ(pie(*doc), c.pie) << c.nombre;
        EXPECT_EQ(doc->texts("tXTCuenta2"), QStringList{c.titulo}) << c.nombre;
        EXPECT_EQ(doc->texts("TxtSumSaldo"), QStringList{doc->texts("TxtSaldo").last()}) << c.nombre;
        EXPECT_EQ(doc->pageSize, QSize(15840, 12240)) << c.nombre;
        EXPECT_TRUE(ParametrosReporte.cSaldoInicialCta.isZero()) << c.nombre;
    }
    EXPECT_TRUE(mensajes().isEmpty());
}

TEST_F(LibroMayorDb, AnAccountOutsideTheChartGivesTheHeaderAloneAndNoLinesGiveNothing)
{
    for (const char* codigo : {"", "9999", " 1101", "11%", "1_01"}) {
        const std::optional<PrintedDocument> doc = corre(QString::fromLatin1(codigo), "01/01/2026", "31/01/2026");
        ASSERT_TRUE(doc) << codigo;
        EXPECT_EQ(doc->pageSize, QSize(12240, 15840)) << codigo;
        ASSERT_EQ(doc->pageCount(), 1) << codigo;
        EXPECT_EQ(doc->texts("tXTCuenta2"), QStringList{""}) << codigo;
        EXPECT_EQ(pie(*doc), "|0.00|0.00|0.00") << codigo;
        EXPECT_TRUE(doc->texts("TxtFecha").isEmpty()) << codigo;
        const PrintedPage& p = doc->pages[0];
        EXPECT_EQ(p.texts("lblTitulo"), QStringList{"REPORTE DE LIBRO MAYOR"});
        EXPECT_EQ(p.texts("TxtMunicipalidad"), QStringList{"MUNICIPALIDAD DE PRUEBA"});
        EXPECT_EQ(p.texts("TxtDe"), QStringList{"01/01/2026"});
        EXPECT_EQ(p.texts("lblFirma"), QStringList{"Firma Contador(a) Municipal"});
    }
    // In the chart, with a balance before February but no line in it; a
    // start after the end: no book, and no word of it.
    EXPECT_FALSE(corre("1101", "01/02/2026", "28/02/2026"));
    EXPECT_FALSE(corre("1101", "31/01/2026", "01/01/2026"));
    RprLibroMayor l;
    EXPECT_EQ(l.Muestra({"01/02/2026", "28/02/2026", "1101"}), nullptr);
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(spools(), 0);
}

// A server slower than the command time-out at every turn (the processes of
// both the book's sessions stopped for well past it, over and over): the
// book waits for it, its dialog up and saying how long, and comes out whole.
// "Cancelar" pressed while it waits ends the run at once, long before the
// server runs again, with nothing shown.
TEST_F(LibroMayorDb, TheBookWaitsForASlowServerAndItsCancelEndsTheWait)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server to wait for";
    const CamposLibro campos{"01/01/2026", "31/01/2026", "1101"};
    const std::optional<PrintedDocument> esperado = corre(campos.txtCuenta, campos.txtFechaDesde, campos.txtFechaHasta);
    ASSERT_TRUE(esperado);
    DeConta& de = deConta();
    const QList<qint64> procesos{de.ConConta.scalar("select pg_backend_pid()").toLongLong(),
                                 de.ContaCon.scalar("select pg_backend_pid()").toLongLong()};
    PlazoDeSentencias plazo(de.ConConta, 1), plazoLineas(de.ContaCon, 1);
    EsperaVista vista;
    ReportPreview* p = nullptr;
    {
        Congelador congelador(procesos, 2500, 20);
        RprLibroMayor l;
        p = l.Muestra(campos);
    }
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join('/').toStdString();
    ASSERT_TRUE(p);
    const PrintedDocument impreso = readAllPages(p->pages());
    for (const char* campo : {"TxtFecha", "TxtNombre", "TxtSaldo", "TxtSaldoAnterior", "TxtSumSaldo"})
        EXPECT_EQ(impreso.texts(campo), esperado->texts(campo)) << campo;
    EXPECT_GE(vista.mayor, 2000);
    EXPECT_TRUE(vista.dicho.startsWith(QStringLiteral("Esperando a la base de datos: "))) << vista.dicho.toStdString();
    EXPECT_TRUE(vista.visible) << "the dialog came up while the book waited";
    previews.clear();
    delete p;

    vista.cancela = true;
    constexpr int kParadoMs = 20000;
    QElapsedTimer reloj;
    reloj.start();
    {
        Congelador congelador(procesos, kParadoMs);
        RprLibroMayor l;
        EXPECT_EQ(l.Muestra(campos), nullptr);
        EXPECT_LT(reloj.elapsed(), kParadoMs / 2);
    }
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join('/').toStdString();
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(spools(), 0);
}

TEST_F(LibroMayorDb, TheHeaderIsLaidOutAsDesignedAndTwoRunsPrintTheSameBook)
{
    RprLibroMayor l;
    l.setPrintDate(QDate(2026, 3, 20));
    l.setCampos({"01/01/2026", "31/01/2026", "11"});
    const std::optional<PrintedDocument> uno = l.run();
    // A run of another account on the same book object between them.
    l.setCampos({"01/01/2026", "31/01/2026", "9999"});
    ASSERT_TRUE(l.run());
    l.setCampos({"01/01/2026", "31/01/2026", "11"});
    const std::optional<PrintedDocument> dos = l.run();
    ASSERT_TRUE(uno && dos);
    EXPECT_EQ(uno->allTexts(), dos->allTexts());
    EXPECT_EQ(dos->pageSize, QSize(15840, 12240));

    const PrintedPage& p = uno->pages[0];
    const int m = 840;
    EXPECT_EQ(p.find("lblTitulo")->rect.topLeft(), QPoint(m + 142, 940 + 142));
    // The account keeps a gap off "CUENTA:", which ends where it begins:
    // half a blank of their 10 points, the caption keeping the other half.
    EXPECT_GE(p.find("tXTCuenta2")->rect.left(), m + 7937);
    EXPECT_LE(p.find("tXTCuenta2")->rect.left(), m + 7937 + 28);
    EXPECT_EQ(p.find("boxSaldoAnterior")->kind, PrintedItem::Kind::Box);
    // The box holds the widest balance at 10 points, bold, and ends at the
    // page's right edge.
    EXPECT_EQ(p.find("boxSaldoAnterior")->rect, QRect(m + 11631, 940 + 992, 2400, 425));
    EXPECT_TRUE(p.find("boxSaldoAnterior")->rect.contains(p.find("TxtSaldoAnterior")->rect));
    EXPECT_EQ(p.find("TxtSaldoAnterior")->font, (ReportFont{"Arial", 10, true}));
    EXPECT_EQ(p.find("TxtSaldo")->font, (ReportFont{"Arial", 9}));
    EXPECT_EQ(p.texts("lblSaldoAnterior"), QStringList{"SALDO ANTERIOR"});
    EXPECT_EQ(p.texts("lblDetalle"), QStringList{"Detalle"});
    EXPECT_EQ(p.texts("lblRango"), QStringList{"DE" + QString(29, ' ') + "A"});
    // A rule under every line.
    EXPECT_EQ(visiblesDe(*uno, "linDetalle"), QVector<bool>(5, true));
}

// A book long enough for many pages: 5,000 lines on one account.
class LibroLargoDb : public LibrosFixture {
protected:
    void SetUp() override
    {
        LibrosFixture::SetUp();
        cuenta("1101", "Caja", 3);
        agregaLineas(1, kLineas);
    }
    // Entries `desde` to `hasta`, a line each on "1101", many rows per
    // statement: the book is built in a moment on both engines.
    void agregaLineas(int desde, int hasta)
    {
        con().BeginTrans();
        const int porLote = 100;
        for (int lote = desde; lote <= hasta; lote += porLote) {
            QStringList filasPartida, filasLinea;
            QVariantList partidas, lineas;
            for (int k = lote; k < lote + porLote && k <= hasta; ++k) {
                filasPartida << "(?, ?, 'PD', ?, ?, ?)";
                partidas << k << k << QStringLiteral("D-%1").arg(k) << QDate(2026, 2, 1).addDays(k % 28)
                         << QStringLiteral("Movimiento numero %1 de la caja general").arg(k);
                const Money monto = Money::fromRaw(k * 1250);
                filasLinea << "(?, '1101', ?, ?)";
                lineas << k << QVariant::fromValue(k % 3 ? monto : Money()) << QVariant::fromValue(k % 3 ? Money() : monto);
            }
            con().ExecuteAction("INSERT INTO Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                                "DescripcionPartida) VALUES " + filasPartida.join(", "), partidas);
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES " +
                                    filasLinea.join(", "), lineas);
        }
        con().CommitTrans();
    }
    void TearDown() override
    {
        LibroImpreso::setObservador(nullptr);
        LibrosFixture::TearDown();
    }
    static constexpr int kLineas = 5000;
    const CamposLibro campos{"01/02/2026", "28/02/2026", "1101"};
};

TEST_F(LibroLargoDb, TheSpooledBookReadsBackAsTheBookLaidOutInMemory)
{
    RprLibroMayor l;
    l.setPrintDate(QDate(2026, 3, 20));
    l.setCampos(campos);
    const std::optional<PrintedDocument> memoria = l.run();
    ASSERT_TRUE(memoria);
    const std::shared_ptr<PageSpool> spool = l.runToSpool();
    ASSERT_TRUE(spool);
    EXPECT_EQ(spools(), 1);
    ASSERT_EQ(spool->pageCount(), memoria->pageCount());
    ASSERT_GT(spool->pageCount(), 50);
    EXPECT_EQ(spool->pageSize(), memoria->pageSize);
    for (int i = 0; i < spool->pageCount(); ++i) {
        const PrintedPage leida = spool->page(i);
        const PrintedPage& esperada = memoria->pages[i];
        ASSERT_EQ(leida.number, esperada.number);
        ASSERT_EQ(leida.items.size(), esperada.items.size()) << i;
        for (int j = 0; j < leida.items.size(); ++j) {
            const PrintedItem& a = leida.items[j];
            const PrintedItem& b = esperada.items[j];
            ASSERT_TRUE(a.kind == b.kind && a.name == b.name && a.section == b.section && a.text == b.text &&
                        a.rect == b.rect && a.font == b.font && a.align == b.align && a.visible == b.visible &&
                        a.clipped == b.clipped)
                << "page " << i + 1 << " item " << j << " " << a.name.toStdString();
        }
    }
    EXPECT_EQ(memoria->texts("TxtFecha").size(), kLineas);
    EXPECT_EQ(memoria->texts("TxtSumSaldo"), QStringList{memoria->texts("TxtSaldo").last()});

    // Its PDF has as many pages.
    QString error;
    const QString pdf = dir.filePath("mayor.pdf");
    ASSERT_TRUE(ReportRender::writePdf(*spool, pdf, &error)) << error.toStdString();
    EXPECT_EQ(paginasPdf(pdf), spool->pageCount());
}

TEST_F(LibroLargoDb, TheProgressCountsTheLinesAndCancelLeavesNothing)
{
    QStringList etiquetas;
    int maximo = 0;
    LibroImpreso::setObservador([&](QProgressDialog& d, int lineas, int pagina) {
        etiquetas << d.labelText();
        maximo = d.maximum();
        EXPECT_LE(lineas, kLineas);
        if (pagina == 3)
            d.cancel();
    });
    RprLibroMayor l;
    EXPECT_EQ(l.Muestra(campos), nullptr);
    EXPECT_EQ(maximo, kLineas);
    ASSERT_FALSE(etiquetas.isEmpty());
    EXPECT_EQ(etiquetas.first(), QStringLiteral("Preparando el libro: página 1"));
    EXPECT_EQ(etiquetas.last(), QStringLiteral("Preparando el libro: página 3"));
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(spools(), 0);

    // Uncancelled, the preview owns the spool until it goes.
    LibroImpreso::setObservador(nullptr);
    ReportPreview* p = l.Muestra(campos);
    ASSERT_TRUE(p);
    EXPECT_EQ(spools(), 1);
    EXPECT_EQ(p->pageCount(), p->pages().pageCount());
    p->lastPage();
    EXPECT_EQ(p->currentPage(), p->pageCount());
    previews.clear();
    delete p;
    EXPECT_EQ(spools(), 0);
}

// Laying out the pages takes longer than a statement may run: the book's
// rows arrive as fast as the pages take them, and the book comes out whole
// however long that is. The command time-out is for a server that does not
// answer, not for the pages.
TEST_F(LibroLargoDb, ABookWhosePagesTakeLongerThanTheCommandTimeOutComesOutWhole)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server to time a statement";
    int ultima = 0;
    LibroImpreso::setObservador([&](QProgressDialog&, int, int pagina) {
        if (pagina != ultima) {
            ultima = pagina;
            QThread::msleep(60);
        }
    });
    con().setCommandTimeout(1);
    RprLibroMayor l;
    ReportPreview* p = l.Muestra(campos);
    con().setCommandTimeout(30);
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join('/').toStdString();
    ASSERT_TRUE(p);
    EXPECT_GT(ultima, 50) << "three seconds and more spent on the pages";
    previews.clear();
    delete p;
}

// A server stopped again and again for longer than a statement may run,
// with only moments to work in between, so that each of the book's
// statements is stopped while under way (as a loaded server stops its
// processes): the book waits for every one of them and comes out whole,
// line for line the book of a server at full speed.
TEST_F(LibroLargoDb, ABookWhoseStatementsTheServerStopsPastTheTimeOutComesOutWhole)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server to stop";
    ReportPreview* p = RprLibroMayor().Muestra(campos);
    ASSERT_TRUE(p);
    const PrintedDocument esperado = readAllPages(p->pages());
    previews.clear();
    delete p;
    DeConta& de = deConta();
    const QList<qint64> procesos{de.ConConta.scalar("select pg_backend_pid()").toLongLong(),
                                 de.ContaCon.scalar("select pg_backend_pid()").toLongLong()};
    PlazoDeSentencias plazo(de.ConConta, 1), plazoLineas(de.ContaCon, 1);
    {
        // Stopped past the statements' limit (a second and its margin), let
        // run a few milliseconds at a time.
        Congelador congelador(procesos, Connection::msDeSentencia(1) + 500, 5);
        p = RprLibroMayor().Muestra(campos);
    }
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join('/').toStdString();
    ASSERT_TRUE(p);
    const PrintedDocument impreso = readAllPages(p->pages());
    for (const char* campo : {"TxtFecha", "TxtNombre", "TxtSaldo", "TxtSaldoAnterior", "TxtSumSaldo"})
        EXPECT_EQ(impreso.texts(campo), esperado.texts(campo)) << campo;
    EXPECT_EQ(impreso.texts("TxtFecha").size(), kLineas);
    previews.clear();
    delete p;
}

// "Cancelar" on the book's second page while the server streaming its lines
// is stopped: the run ends within a moment, long before the server runs
// again, and leaves no book and no spool; the connection serves the next
// statement.
TEST_F(LibroLargoDb, CancelWhileTheServerIsStoppedEndsTheRunAtOnce)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server to stop";
    // More lines than the connection holds on their way.
    agregaLineas(kLineas + 1, 4 * kLineas);
    constexpr int kParadoMs = 20000;
    const qint64 proceso = deConta().ContaCon.scalar("select pg_backend_pid()").toLongLong();
    std::unique_ptr<Congelador> congelador;
    QElapsedTimer reloj;
    LibroImpreso::setObservador([&](QProgressDialog& d, int, int pagina) {
        if (pagina == 2 && !congelador) {
            congelador = std::make_unique<Congelador>(QList<qint64>{proceso}, kParadoMs);
            reloj.start();
            d.cancel();
        }
    });
    RprLibroMayor l;
    EXPECT_EQ(l.Muestra(campos), nullptr);
    ASSERT_TRUE(reloj.isValid());
    EXPECT_LT(reloj.elapsed(), kParadoMs / 4);
    congelador.reset();
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join('/').toStdString();
    EXPECT_EQ(spools(), 0);

    EXPECT_EQ(deConta().ContaCon.scalar("select count(*) from Transaccion").toInt(), 4 * kLineas);
}

TEST_F(LibroLargoDb, AFailingStatementShowsItsDescriptionAndNoBook)
{
    con().ExecuteAction("ALTER TABLE Partida RENAME TO PartidaFuera");
    RprLibroMayor mayor;
    EXPECT_EQ(mayor.Muestra(campos), nullptr);
    RprLibroDiario23 diario;
    EXPECT_EQ(diario.Muestra(campos), nullptr);
    con().ExecuteAction("ALTER TABLE PartidaFuera RENAME TO Partida");
    ASSERT_EQ(boxes.shown().size(), 2);
    for (const ShownMessage& m : boxes.shown()) {
        EXPECT_FALSE(m.text.isEmpty());
        EXPECT_EQ(m.buttons, MsgButtons::OK);
    }
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(spools(), 0);

    // A PDF that cannot be written: a Spanish message, and no file.
    ReportPreview* p = mayor.Muestra(campos);
    ASSERT_TRUE(p);
    boxes.clear();
    const QString ruta = dir.filePath("no/existe/mayor.pdf");
    EXPECT_FALSE(p->exportPdfTo(ruta));
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes().first().startsWith(QStringLiteral("No se pudo guardar el reporte en el archivo PDF")));
    EXPECT_FALSE(QFile::exists(ruta));
}
