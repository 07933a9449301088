// The journal-book workbook as the written file carries it: the frame on a
// one-line book, the grouping of its lines by document number, the runs
// that show nothing and the runs that fail or stop.
#include "LibrosExcelFixture.h"

#include "../platform/db/Congelador.h"
#include "excel/McLibroDiario.h"
#include "../platform/forms/EsperaVista.h"
#include "platform/sheet/SheetError.h"

#include <QElapsedTimer>
#include <QProgressDialog>

using namespace sheet;

class McLibroDiarioDb : public LibrosExcelFixture {
protected:
    static CamposReporte campos(const QString& desde, const QString& hasta)
    {
        CamposReporte c;
        c.txtFechaDesde = desde;
        c.txtFechaHasta = hasta;
        return c;
    }

    // Runs the book as the report window does; the path handed over, or ""
    // when nothing was.
    QString corre(const QString& desde, const QString& hasta, McLibroDiario* usado = nullptr)
    {
        const int antes = int(abiertos().size());
        McLibroDiario local(campos(desde, hasta));
        McLibroDiario& libro = usado ? *usado : local;
        libro.setHoy(QDate(2015, 3, 5));
        libro.CrearReporte(CamposReporte::Fecha(desde), CamposReporte::Fecha(hasta));
        libro.SendToExcel();
        return abiertos().size() > antes ? abiertos().last().path : QString();
    }
};

TEST_F(McLibroDiarioDb, TheFrameOnAOneLineBook)
{
    partida(1, QDate(2026, 3, 15), "PD", "000125", {{"1101", "1234.5", "0"}}, 3);
    // A range of two months: the period line names the month of the first date.
    const QString path = corre("15/03/2026", "30/04/2026");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(abiertos().size(), 1);
    EXPECT_TRUE(abiertos()[0].pathOnly) << "written as it was filled";
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Libro Diario "));
    EXPECT_EQ(archivos(), QStringList{QFileInfo(path).fileName()});
    EXPECT_TRUE(boxes.shown().isEmpty());

    const XlsxFile f(path);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    const std::vector<std::pair<const char*, std::string>> esperadas = {
        {"A1", "'MUNICIPIO: Santa Rosa de Copán"},
        {"A2", "'Libro Diario"},
        {"A6", "'Departamento: Copán"},
        {"B6", "'DATOS A: Marzo del  2026"},
        {"A8", "'Fecha Elaboración: 5 de Marzo del 2015"},
        {"A11", "'Fecha"}, {"B11", "'No. Partida"}, {"C11", "'No. Documento"}, {"D11", "'Tipo Documento"},
        {"E11", "'Cuenta"}, {"F11", "'Nombre Cuenta"}, {"G11", "'Debito"}, {"H11", "'Credito"},
        // A date value, the entry number, the document as text with its
        // leading zeros, the amounts as numbers.
        {"A12", "46096"}, {"B12", "3"}, {"C12", "'000125"}, {"D12", "'Partida de Diario"}, {"E12", "'1101"},
        {"F12", "'Caja"}, {"G12", "1234.5"}, {"H12", "0"},
        {"F13", "'T O T A L:"}, {"G13", "=SUM(G12:G12) -> 1234.5"}, {"H13", "=SUM(H12:H12) -> 0"},
    };
    QStringList llenas = conValor(f);
    for (const auto& [a, v] : esperadas) {
        EXPECT_EQ(celda(f, a), v) << a;
        llenas.removeAll(QString::fromLatin1(a));
    }
    EXPECT_TRUE(llenas.isEmpty()) << "nothing else: rows 3 to 5, 7, 9 and 10 empty; " << llenas.join(", ").toStdString();

    EXPECT_EQ(f.merges, (QStringList{"A1:H1", "A2:H2", "A3:H3", "A4:H4"}));
    EXPECT_EQ(estilo(f, "A12").numberFormat, "dd/mm/yyyy");
    for (const char* a : {"G12", "H12", "G13", "H13"})
        EXPECT_EQ(estilo(f, a).numberFormat, "#,###,###,##0.00") << a;
    for (const char* a : {"B12", "E12", "F12", "F13"})
        EXPECT_EQ(estilo(f, a).numberFormat, "General") << a;
    for (const XlsxColumn& c : f.columns) {
        if (c.first <= 6) {
            EXPECT_EQ(f.styles.value(c.style).numberFormat, "General") << c.first;
        }
    }
    // Shaded: the titles, the group's first line, the totals from F.
    for (const char* a : {"A11", "H11", "A12", "H12", "F13", "H13"})
        EXPECT_EQ(estilo(f, a).fillRgb, "FFDCE6F1") << a;
    for (const char* a : {"I11", "I12", "A13", "E13", "A10"})
        EXPECT_EQ(estilo(f, a).fillRgb, "") << a;
    for (const char* a : {"A1", "N11", "A12", "H12", "A13", "H13"})
        EXPECT_TRUE(estilo(f, a).bold) << a;
    for (const char* a : {"I12", "I13"})
        EXPECT_FALSE(estilo(f, a).bold) << a;
    for (const char* a : {"A1", "A10", "H11", "E3"})
        EXPECT_EQ(estilo(f, a).horizontal, "center") << a;
    EXPECT_EQ(estilo(f, "A12").horizontal, "");
    for (auto it = f.cells.cbegin(); it != f.cells.cend(); ++it) {
        const XlsxStyle s = f.styles.value(it.value().style);
        EXPECT_TRUE(s.left.isEmpty() && s.top.isEmpty() && s.right.isEmpty() && s.bottom.isEmpty())
            << "no borders: " << it.key().toStdString();
    }
    const QMap<int, double> w = anchos(f);
    EXPECT_EQ(w.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (int columna : {1, 2, 3, 4, 5, 7, 8})
        EXPECT_DOUBLE_EQ(w[columna], guardado(16)) << columna;
    EXPECT_DOUBLE_EQ(w[6], guardado(47));

    // A second run is a second file.
    const QString otra = corre("15/03/2026", "30/04/2026");
    ASSERT_FALSE(otra.isEmpty());
    EXPECT_NE(otra, path);
    EXPECT_EQ(archivos().size(), 2);
}

TEST_F(McLibroDiarioDb, LinesAreGroupedByDocumentNumberInTheBooksOrder)
{
    nombreAnterior("1101", "Caja (catálogo 2012)");
    // A first entry without a document number, on the last day of 2012.
    partida(1, QDate(2012, 12, 31), "PD", "", {{"1101", "10", "0"}, {"4101", "0", "15"}}, 7);
    // 1 January 2013: documents "9", "10" (a receipt with a line on an
    // account missing from the chart) and "000125" (not yet numbered).
    partida(2, QDate(2013, 1, 1), "PD", "9", {{"1101", "20", "0"}, {"4101", "0", "20"}}, 1);
    partida(3, QDate(2013, 1, 1), "R", "10", {{"1102", "30", "0"}, {"9999", "5", "0"}, {"4101", "0", "30"}}, 2);
    partida(4, QDate(2013, 1, 1), "PD", "000125", {{"5101", "40", "0"}, {"1102", "0", "40"}});
    // 2 January: two more entries of document "9", one of a type that is
    // not in Documento.
    partida(5, QDate(2013, 1, 2), "PD", "9", {{"5101", "50", "0"}, {"1101", "0", "50"}}, 3);
    partida(6, QDate(2013, 1, 2), "R", "9", {{"1102", "60", "0"}, {"4101", "0", "60"}}, 4);
    partida(7, QDate(2013, 1, 2), "XX", "77", {{"1102", "70", "0"}, {"4101", "0", "70"}}, 5);

    const XlsxFile f(corre("31/12/2012", "02/01/2013"));
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_EQ(celda(f, "B6"), "'DATOS A: Diciembre del  2012");
    struct Fila {
        const char* a; const char* b; const char* c; const char* d;   // the group's first line only
        const char* e; const char* nombre; const char* g; const char* h;
        bool primera;
    };
    const Fila filas[] = {
        // The empty first number continues the empty group: no header. In
        // 2012 the account is named as it was then, where a name was kept.
        {"", "", "", "", "'1101", "'Caja (catálogo 2012)", "10", "0", false},
        {"", "", "", "", "'4101", "'Impuestos", "0", "15", false},
        // Document numbers as text: "000125" < "10" < "9". An entry's
        // lines in the order they were typed.
        {"41275", "0", "'000125", "'Partida de Diario", "'5101", "'Sueldos", "40", "0", true},
        {"", "", "", "", "'1102", "'Bancos", "0", "40", false},
        {"41275", "2", "'10", "'Recibo", "'1102", "'Bancos", "30", "0", true},
        {"", "", "", "", "'4101", "'Impuestos", "0", "30", false},
        {"41275", "1", "'9", "'Partida de Diario", "'1101", "'Caja", "20", "0", true},
        {"", "", "", "", "'4101", "'Impuestos", "0", "20", false},
        // Document "9" goes on across the change of date and across two
        // entries: one group.
        {"", "", "", "", "'5101", "'Sueldos", "50", "0", false},
        {"", "", "", "", "'1101", "'Caja", "0", "50", false},
        {"", "", "", "", "'1102", "'Bancos", "60", "0", false},
        {"", "", "", "", "'4101", "'Impuestos", "0", "60", false},
    };
    const int n = int(std::size(filas));
    for (int i = 0; i < n; ++i) {
        const Fila& e = filas[i];
        const int r = 12 + i;
        SCOPED_TRACE("row " + std::to_string(r));
        const char* const valores[] = {e.a, e.b, e.c, e.d, e.e, e.nombre, e.g, e.h};
        for (int c = 1; c <= 8; ++c)
            EXPECT_EQ(celda(f, r, c), valores[c - 1]) << c;
        for (int c = 1; c <= 8; ++c) {
            EXPECT_EQ(estilo(f, r, c).bold, e.primera) << c;
            EXPECT_EQ(estilo(f, r, c).fillRgb, e.primera ? "FFDCE6F1" : "") << c;
        }
    }
    // The totals right under the last line; the missing account and the
    // unknown type are in neither.
    const int total = 12 + n;
    EXPECT_EQ(celda(f, total, 6), "'T O T A L:");
    EXPECT_EQ(celda(f, total, 7), "=SUM(G12:G23) -> 210");
    EXPECT_EQ(celda(f, total, 8), "=SUM(H12:H23) -> 215");
    EXPECT_EQ(celda(f, total + 1, 5), "");
    EXPECT_EQ(conValor(f).filter(QRegularExpression(QStringLiteral("^[A-Z]+(2[5-9]|[3-9]\\d)$"))), QStringList());
}

TEST_F(McLibroDiarioDb, BooksWithoutLinesOrMunicipalityShowNothingAndANullNameIsAnError)
{
    partida(1, QDate(2026, 3, 15), "PD", "1", {{"1101", "10", "0"}, {"4101", "0", "10"}}, 1);
    // Lines only on an account missing from the chart, or of an unknown type.
    partida(2, QDate(2026, 4, 1), "PD", "2", {{"9999", "10", "0"}});
    partida(3, QDate(2026, 4, 2), "XX", "3", {{"1101", "10", "0"}});
    const struct {
        const char* desde;
        const char* hasta;
        const char* por;
    } casos[] = {
        {"01/01/2020", "31/12/2020", "a range without entries"},
        {"31/03/2026", "01/03/2026", "a reversed range"},
        {"01/04/2026", "30/04/2026", "entries whose lines are not in the book"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.por);
        EXPECT_TRUE(corre(c.desde, c.hasta).isEmpty());
    }
    // No municipality row: nothing selected, nothing said.
    con().ExecuteAction("DELETE FROM Parametro");
    EXPECT_TRUE(corre("01/03/2026", "31/03/2026").isEmpty());
    EXPECT_TRUE(abiertos().isEmpty());
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A NULL name in the row: its description, and no file.
    con().ExecuteAction("INSERT INTO Parametro (CodMuni, NombreMuni, NombreDepto) VALUES ('0401', NULL, 'Copán')");
    try {
        corre("01/03/2026", "31/03/2026");
        FAIL() << "the book was handed over";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "Uso no válido de Null");
    }
    // Empty names keep their labels.
    con().ExecuteAction("UPDATE Parametro SET NombreMuni = '', NombreDepto = ''");
    const QString path = corre("01/03/2026", "31/03/2026");
    ASSERT_FALSE(path.isEmpty());
    const XlsxFile f(path);
    EXPECT_EQ(celda(f, "A1"), "'MUNICIPIO: ");
    EXPECT_EQ(celda(f, "A6"), "'Departamento: ");
    EXPECT_EQ(archivos().size(), 1);

    // A box that is not a date is refused with the window's words.
    McLibroDiario malo(campos("31/02/2026", "31/03/2026"));
    try {
        malo.CrearReporte(QDate(2026, 3, 1), QDate(2026, 3, 31));
        FAIL() << "the book was selected";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "Debe ingresar una fecha valida.");
    }
}

TEST_F(McLibroDiarioDb, AStopOrAFailureHalfWayLeavesNoFileAndOpensNothing)
{
    con().BeginTrans();
    for (int k = 1; k <= 300; ++k)
        partida(k, QDate(2026, 3, 1 + k % 28), "PD", QString::number(k), {{"1101", "1", "0"}, {"4101", "0", "1"}}, k);
    con().CommitTrans();

    // Heard every 256 lines and at the last; the count is the selection's.
    QList<std::pair<int, int>> oidos;
    McLibroDiario completo(campos("01/03/2026", "31/03/2026"));
    completo.setAvance([&](int hecho, int total) {
        oidos.append({hecho, total});
        return true;
    });
    const QString path = corre("01/03/2026", "31/03/2026", &completo);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(oidos, (QList<std::pair<int, int>>{{256, 600}, {512, 600}, {600, 600}}));
    EXPECT_EQ(celda(XlsxFile(path), "G612"), "=SUM(G12:G611) -> 300");
    QFile::remove(path);

    // Stopped at the second report: nothing is left.
    oidos.clear();
    McLibroDiario parado(campos("01/03/2026", "31/03/2026"));
    parado.setAvance([&](int hecho, int total) {
        oidos.append({hecho, total});
        return oidos.size() < 2;
    });
    EXPECT_TRUE(corre("01/03/2026", "31/03/2026", &parado).isEmpty());
    EXPECT_EQ(oidos.size(), 2);
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();

    // The dialog's own "Cancelar" does the same.
    QString etiqueta;
    int maximo = 0;
    AvanceLibro::setObservador([&](QProgressDialog& d, int, int) {
        etiqueta = d.labelText();
        maximo = d.maximum();
        d.cancel();
    });
    EXPECT_TRUE(corre("01/03/2026", "31/03/2026").isEmpty());
    AvanceLibro::setObservador(nullptr);
    EXPECT_EQ(etiqueta, QStringLiteral("Escribiendo línea 256 de 600"));
    EXPECT_EQ(maximo, 600);
    EXPECT_TRUE(archivos().isEmpty());

    // A line the sheet cannot hold (a date before 1 March 1900), after the
    // heading went to the file: its description reaches the caller, and
    // nothing is left.
    partida(900, QDate(1899, 12, 31), "PD", "X", {{"1101", "5", "0"}, {"4101", "0", "5"}});
    const int antes = int(abiertos().size());
    try {
        corre("01/01/1899", "31/03/2026");
        FAIL() << "the book was handed over";
    } catch (const SheetError& e) {
        EXPECT_TRUE(e.description().contains("A12")) << e.description().toStdString();
    }
    EXPECT_EQ(abiertos().size(), antes);
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A server slower than the command time-out at every turn (the processes of
// both the book's sessions stopped for well past it, over and over): the
// book waits for it from its count on, its dialog up and saying how long,
// and the file comes out whole. "Cancelar" pressed while it waits ends the
// run at once, long before the server runs again, and leaves no file.
TEST_F(McLibroDiarioDb, TheBookWaitsForASlowServerAndItsCancelEndsTheWait)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no server to wait for";
    partida(1, QDate(2026, 3, 2), "PD", "1", {{"1101", "10", "0"}, {"4101", "0", "10"}}, 1);
    partida(2, QDate(2026, 3, 3), "R", "2", {{"1102", "20", "0"}, {"5101", "0", "20"}}, 2);
    // Every cell that holds a value, with its value.
    const auto contenido = [](const QString& archivo) {
        const XlsxFile f(archivo);
        QStringList out;
        for (const QString& a : conValor(f))
            out << a + QLatin1Char('=') + QString::fromStdString(celda(f, a));
        return out;
    };
    const QString esperado = corre("01/03/2026", "31/03/2026");
    ASSERT_FALSE(esperado.isEmpty());
    const QStringList celdas = contenido(esperado);
    QFile::remove(esperado);

    DeConta& de = deConta();
    const QList<qint64> procesos{de.ConConta.scalar("select pg_backend_pid()").toLongLong(),
                                 de.ContaCon.scalar("select pg_backend_pid()").toLongLong()};
    PlazoDeSentencias plazo(de.ConConta, 1), plazoLineas(de.ContaCon, 1);
    EsperaVista vista;
    QString path;
    {
        Congelador congelador(procesos, 2500, 20);
        EXPECT_NO_THROW(path = corre("01/03/2026", "31/03/2026"));
    }
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(contenido(path), celdas);
    QFile::remove(path);
    EXPECT_GE(vista.mayor, 2000);
    EXPECT_TRUE(vista.dicho.startsWith(QStringLiteral("Esperando a la base de datos: "))) << vista.dicho.toStdString();
    EXPECT_TRUE(vista.visible) << "the dialog came up while the book waited";

    vista.cancela = true;
    constexpr int kParadoMs = 20000;
    const int antes = int(abiertos().size());
    QElapsedTimer reloj;
    reloj.start();
    {
        Congelador congelador(procesos, kParadoMs);
        EXPECT_THROW(corre("01/03/2026", "31/03/2026"), DbCancelado);
        EXPECT_LT(reloj.elapsed(), kParadoMs / 2);
    }
    EXPECT_EQ(abiertos().size(), antes);
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(McLibroDiarioDb, ABookPastTheSheetsLastRowIsRefusedBeforeAnythingIsWritten)
{
    // Three entries of two lines: the lines in rows 12 to 17, the totals in 18.
    partida(1, QDate(2026, 3, 2), "PD", "1", {{"1101", "10", "0"}, {"4101", "0", "10"}}, 1);
    partida(2, QDate(2026, 3, 3), "PD", "2", {{"1102", "20", "0"}, {"4101", "0", "20"}}, 2);
    partida(3, QDate(2026, 3, 4), "R", "3", {{"1101", "5", "0"}, {"5101", "0", "5"}}, 3);

    // A sheet whose last row is the totals' holds the book.
    {
        HojaDePrueba hoja(18);
        const QString path = corre("01/03/2026", "31/03/2026");
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(celda(XlsxFile(path), "G18"), "=SUM(G12:G17) -> 35");
        QFile::remove(path);
    }
    // One row fewer: refused with the lines and the limit, before the
    // progress hears of a line, and nothing is written or opened.
    {
        HojaDePrueba hoja(17);
        McLibroDiario libro(campos("01/03/2026", "31/03/2026"));
        int oidas = 0;
        libro.setAvance([&](int, int) { return ++oidas > 0; });
        const int antes = int(abiertos().size());
        try {
            corre("01/03/2026", "31/03/2026", &libro);
            FAIL() << "the book was handed over";
        } catch (const SheetError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("El Libro Diario no cabe en una hoja de cálculo: sus 6 líneas "
                                                      "ocupan 18 filas y una hoja admite 17. No se escribió nada; "
                                                      "elija un período más corto."));
        }
        EXPECT_EQ(oidas, 0);
        EXPECT_EQ(abiertos().size(), antes);
        EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
    }
    // The real sheet names its own limit, the figures set apart by thousands.
    try {
        FilasHoja::Revisa(QStringLiteral("El Libro Diario"), 1'100'000, 1'100'012);
        FAIL() << "1,100,000 lines fitted";
    } catch (const SheetError& e) {
        EXPECT_TRUE(e.description().contains("sus 1,100,000 líneas ocupan 1,100,012 filas y una hoja admite 1,048,576"))
            << e.description().toStdString();
    }
}
