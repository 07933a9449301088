// The registered-entries workbook as the written file carries it: one entry
// of two lines cell by cell, then the blocks of a small ledger for every
// document type and for one, and the runs that show nothing.
#include "LibrosExcelFixture.h"

#include "excel/MCPartidas.h"
#include "platform/sheet/SheetError.h"

#include <QProgressDialog>

using namespace sheet;

class MCPartidasDb : public LibrosExcelFixture {
protected:
    // Runs the report as the report window does; the path handed over, or
    // "" when nothing was.
    QString corre(const QString& desde, const QString& hasta, bool todos, const QString& tipo,
                  MCPartidas* usado = nullptr)
    {
        CamposReporte c;
        c.txtFechaDesde = desde;
        c.txtFechaHasta = hasta;
        c.ChkTodos = todos;
        const int antes = int(abiertos().size());
        MCPartidas local(c);
        MCPartidas& partidas = usado ? *usado : local;
        partidas.setHoy(QDate(2026, 4, 2));
        partidas.CrearReporte(CamposReporte::Fecha(desde), CamposReporte::Fecha(hasta), tipo);
        partidas.SendToExcel();
        return abiertos().size() > antes ? abiertos().last().path : QString();
    }
};

TEST_F(MCPartidasDb, OneEntryOfTwoLinesCellByCell)
{
    partida(1, QDate(2026, 3, 10), "PD", "15", {{"5101", "100", "0"}, {"1101", "0", "100"}}, 4,
            QStringLiteral("Pago de planilla"));
    const QString path = corre("01/03/2026", "31/03/2026", true, QString());
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(abiertos().size(), 1);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Partidas Registradas "));
    EXPECT_TRUE(boxes.shown().isEmpty());
    const XlsxFile f(path);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();

    const std::vector<std::pair<const char*, std::string>> esperadas = {
        {"A1", "'MUNICIPIO: Santa Rosa de Copán"},
        {"A2", "'Detalle Partidas Registradas"},
        {"A6", "'Departamento: Copán"},
        {"B6", "'DATOS A: Marzo del  2026"},
        {"A8", "'Fecha Elaboración: 2 de Abril del 2026"},
        {"A12", "'No. Partida   4"}, {"B12", "'Fecha   10/03/2026"}, {"D12", "'Pago de planilla"},
        {"A13", "'Tipo Documento"}, {"B13", "'No. Documento"}, {"C13", "'Cuenta"}, {"D13", "'Nombre Cuenta"},
        {"E13", "'Debito"}, {"F13", "'Credito"},
        // The lines in the order they were typed.
        {"A14", "'Partida de Diario"}, {"B14", "'15"}, {"C14", "'5101"}, {"D14", "'Sueldos"}, {"E14", "100"},
        {"F14", "0"}, {"C15", "'1101"}, {"D15", "'Caja"}, {"E15", "0"}, {"F15", "100"},
        {"D16", "'T O T A L:"}, {"E16", "=SUM(E13:E15) -> 100"}, {"F16", "=SUM(F13:F15) -> 100"},
    };
    QStringList llenas = conValor(f);
    for (const auto& [a, v] : esperadas) {
        EXPECT_EQ(celda(f, a), v) << a;
        llenas.removeAll(QString::fromLatin1(a));
    }
    EXPECT_TRUE(llenas.isEmpty()) << "nothing else, nothing in rows 9 to 11 nor below 16: "
                                  << llenas.join(", ").toStdString();

    // The header line and the total shaded and bold from A to F; the titles
    // and the lines plain; row 11 neither shaded nor carrying titles.
    for (int c = 1; c <= 6; ++c) {
        for (int fila : {12, 16}) {
            EXPECT_TRUE(estilo(f, fila, c).bold) << fila << " " << c;
            EXPECT_EQ(estilo(f, fila, c).fillRgb, "FFDCE6F1") << fila << " " << c;
        }
        for (int fila : {11, 13, 14, 15})
            EXPECT_EQ(estilo(f, fila, c).fillRgb, "") << fila << " " << c;
        for (int fila : {13, 14, 15})
            EXPECT_FALSE(estilo(f, fila, c).bold) << fila << " " << c;
    }
    for (int fila : {12, 16}) {
        EXPECT_EQ(estilo(f, fila, 7).fillRgb, "") << fila;
        EXPECT_FALSE(estilo(f, fila, 7).bold) << fila;
    }
    EXPECT_TRUE(estilo(f, "N11").bold);
    for (const char* a : {"E14", "F15", "E16", "F16"})
        EXPECT_EQ(estilo(f, a).numberFormat, "#,###,###,##0.00") << a;
    for (const char* a : {"D14", "B14", "A12"})
        EXPECT_EQ(estilo(f, a).numberFormat, "General") << a;
    EXPECT_EQ(f.merges, (QStringList{"A1:H1", "A2:H2", "A3:H3", "A4:H4"}));
    for (const char* a : {"A1", "H10", "A11"})
        EXPECT_EQ(estilo(f, a).horizontal, "center") << a;
    const QMap<int, double> w = anchos(f);
    EXPECT_EQ(w.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    for (int columna : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_DOUBLE_EQ(w[columna], guardado(16)) << columna;
    EXPECT_DOUBLE_EQ(w[4], guardado(47));
    for (auto it = f.cells.cbegin(); it != f.cells.cend(); ++it) {
        const XlsxStyle s = f.styles.value(it.value().style);
        EXPECT_TRUE(s.left.isEmpty() && s.top.isEmpty() && s.right.isEmpty() && s.bottom.isEmpty())
            << "no borders: " << it.key().toStdString();
    }
}

TEST_F(MCPartidasDb, BlocksByDocumentNumberEachWithTheSumsOfItsOwnLines)
{
    // An entry without a document number first; two entries of document
    // "20" (two types, the same day); document "21", not yet numbered and
    // without a description, whose number also stands on an entry of
    // February, outside the range. Before 2013 the accounts take the names
    // of that time.
    partida(1, QDate(2026, 3, 2), "PD", "", {{"1101", "5", "0"}, {"4101", "0", "5"}}, 1,
            QStringLiteral("Sin documento"));
    partida(2, QDate(2026, 3, 5), "PD", "20", {{"1101", "10", "0"}, {"4101", "0", "10"}}, 2,
            QStringLiteral("Primera del 20"));
    partida(3, QDate(2026, 3, 5), "R", "20", {{"1102", "7", "0"}, {"4101", "0", "7"}}, 3,
            QStringLiteral("Segunda del 20"));
    partida(4, QDate(2026, 3, 6), "PD", "21", {{"5101", "3", "0"}, {"1101", "0", "3"}});
    con().ExecuteAction("UPDATE Partida SET DescripcionPartida = '' WHERE PartSequencial = 4");
    partida(5, QDate(2026, 2, 15), "PD", "21", {{"1101", "1000", "0"}, {"4101", "0", "1000"}}, 9);
    nombreAnterior("1101", "Caja (catálogo 2012)");
    partida(6, QDate(2012, 12, 31), "PD", "30", {{"1101", "1", "0"}, {"4101", "0", "1"}}, 6, "Cierre 2012");
    partida(7, QDate(2013, 1, 1), "PD", "30", {{"1101", "2", "0"}, {"4101", "0", "2"}}, 7, "Apertura 2013");

    // Each row from 12: its six cells from A, and what it is: H header, T
    // titles, L line, S total, E empty.
    struct Fila {
        char que;
        const char* celdas[6];
    };
    struct Caso {
        const char* por;
        const char* desde;
        const char* hasta;
        bool todos;
        const char* tipo;
        std::vector<Fila> filas;
    };
    const Fila titulos{'T', {"'Tipo Documento", "'No. Documento", "'Cuenta", "'Nombre Cuenta", "'Debito", "'Credito"}};
    const Fila vacia{'E', {"", "", "", "", "", ""}};
    const Caso casos[] = {
        {"every type", "01/03/2026", "31/03/2026", true, "PI", {
             // The first number is empty: it goes on in the block that
             // starts empty, with no header and no titles; its sums start
             // at row 11.
             {'L', {"", "", "'1101", "'Caja", "5", "0"}},
             {'L', {"", "", "'4101", "'Impuestos", "0", "5"}},
             {'S', {"", "", "", "'T O T A L:", "=SUM(E11:E13) -> 5", "=SUM(F11:F13) -> 5"}},
             vacia,
             // Two entries of one number: one block headed by the first.
             {'H', {"'No. Partida   2", "'Fecha   05/03/2026", "", "'Primera del 20", "", ""}},
             titulos,
             {'L', {"'Partida de Diario", "'20", "'1101", "'Caja", "10", "0"}},
             {'L', {"", "", "'4101", "'Impuestos", "0", "10"}},
             {'L', {"", "", "'1102", "'Bancos", "7", "0"}},
             {'L', {"", "", "'4101", "'Impuestos", "0", "7"}},
             {'S', {"", "", "", "'T O T A L:", "=SUM(E17:E21) -> 17", "=SUM(F17:F21) -> 17"}},
             vacia,
             // Not numbered yet, no description; the February entry of the
             // same number is not summed.
             {'H', {"'No. Partida   0", "'Fecha   06/03/2026", "", "", "", ""}},
             titulos,
             {'L', {"'Partida de Diario", "'21", "'5101", "'Sueldos", "3", "0"}},
             {'L', {"", "", "'1101", "'Caja", "0", "3"}},
             {'S', {"", "", "", "'T O T A L:", "=SUM(E25:E27) -> 3", "=SUM(F25:F27) -> 3"}},
         }},
        {"one type", "01/03/2026", "31/03/2026", false, "R", {
             {'H', {"'No. Partida   3", "'Fecha   05/03/2026", "", "'Segunda del 20", "", ""}},
             titulos,
             {'L', {"'Recibo", "'20", "'1102", "'Bancos", "7", "0"}},
             {'L', {"", "", "'4101", "'Impuestos", "0", "7"}},
             {'S', {"", "", "", "'T O T A L:", "=SUM(E13:E15) -> 7", "=SUM(F13:F15) -> 7"}},
         }},
        {"the names of 2012", "31/12/2012", "01/01/2013", true, "", {
             {'H', {"'No. Partida   6", "'Fecha   31/12/2012", "", "'Cierre 2012", "", ""}},
             titulos,
             {'L', {"'Partida de Diario", "'30", "'1101", "'Caja (catálogo 2012)", "1", "0"}},
             {'L', {"", "", "'4101", "'Impuestos", "0", "1"}},
             {'L', {"", "", "'1101", "'Caja", "2", "0"}},
             {'L', {"", "", "'4101", "'Impuestos", "0", "2"}},
             {'S', {"", "", "", "'T O T A L:", "=SUM(E13:E17) -> 3", "=SUM(F13:F17) -> 3"}},
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por);
        const QString path = corre(c.desde, c.hasta, c.todos, QString::fromLatin1(c.tipo));
        ASSERT_FALSE(path.isEmpty());
        const XlsxFile f(path);
        ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        for (int i = 0; i < int(c.filas.size()); ++i) {
            const Fila& e = c.filas[i];
            const int r = 12 + i;
            for (int col = 1; col <= 6; ++col) {
                EXPECT_EQ(celda(f, r, col), e.celdas[col - 1]) << "row " << r << " column " << col;
                const bool resaltada = e.que == 'H' || e.que == 'S';
                EXPECT_EQ(estilo(f, r, col).bold, resaltada) << "row " << r << " column " << col;
                EXPECT_EQ(estilo(f, r, col).fillRgb, resaltada ? "FFDCE6F1" : "") << "row " << r << " column " << col;
            }
        }
        // No total over the blocks: nothing below the last block.
        const int fin = 12 + int(c.filas.size());
        for (const QString& a : conValor(f)) {
            int k = 0;
            while (k < a.size() && a[k].isLetter())
                ++k;
            EXPECT_LT(a.mid(k).toInt(), fin) << a.toStdString();
        }
    }
}

TEST_F(MCPartidasDb, RunsThatShowNothingLeaveNoFileAndSayNothing)
{
    partida(1, QDate(2026, 3, 10), "PD", "15", {{"5101", "100", "0"}, {"1101", "0", "100"}}, 4);
    partida(2, QDate(2026, 3, 11), "R", "16", {{"9999", "100", "0"}});   // an account missing from the chart
    const struct {
        const char* desde;
        const char* hasta;
        bool todos;
        const char* tipo;
        const char* por;
    } casos[] = {
        {"01/03/2026", "31/03/2026", false, "PI", "a type without entries"},
        {"01/03/2026", "31/03/2026", false, "R", "a type whose lines are not in the chart"},
        {"31/03/2026", "01/03/2026", true, "", "a reversed range"},
        {"01/01/2020", "31/12/2020", true, "", "a range without entries"},
        {"01/03/2026", "31/03/2026", false, "PD' or '1'='1", "a type code is a value, never SQL"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.por);
        EXPECT_TRUE(corre(c.desde, c.hasta, c.todos, QString::fromLatin1(c.tipo)).isEmpty());
    }
    con().ExecuteAction("DELETE FROM Parametro");
    EXPECT_TRUE(corre("01/03/2026", "31/03/2026", true, QString()).isEmpty());
    EXPECT_TRUE(abiertos().isEmpty());
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());

    // "Todos" ticked: the type given is not looked at.
    municipio();
    EXPECT_FALSE(corre("01/03/2026", "31/03/2026", true, QStringLiteral("PI")).isEmpty());
}

TEST_F(MCPartidasDb, TheProgressCountsTheSelectedLinesAndCancelLeavesNothing)
{
    con().BeginTrans();
    for (int k = 1; k <= 200; ++k)
        partida(k, QDate(2026, 3, 1 + k % 28), k % 2 ? "PD" : "R", QString::number(k),
                {{"1101", "1", "0"}, {"4101", "0", "1"}}, k);
    con().CommitTrans();
    QList<std::pair<int, int>> oidos;
    CamposReporte c;
    c.txtFechaDesde = "01/03/2026";
    c.txtFechaHasta = "31/03/2026";
    MCPartidas recibos(c);
    recibos.setAvance([&](int hecho, int total) {
        oidos.append({hecho, total});
        return true;
    });
    const QString path = corre("01/03/2026", "31/03/2026", false, "R", &recibos);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(oidos, (QList<std::pair<int, int>>{{200, 200}})) << "one type: its 100 entries of two lines";
    // 100 blocks of five rows and an empty one: the last total in row
    // 12 + 99 * 6 + 4.
    const XlsxFile f(path);
    EXPECT_EQ(celda(f, 610, 4), "'T O T A L:");
    EXPECT_EQ(celda(f, 610, 5), "=SUM(E607:E609) -> 1");
    EXPECT_EQ(celda(f, 611, 4), "");

    int maximo = 0;
    AvanceLibro::setObservador([&](QProgressDialog& d, int, int) {
        maximo = d.maximum();
        d.cancel();
    });
    EXPECT_TRUE(corre("01/03/2026", "31/03/2026", true, QString()).isEmpty());
    AvanceLibro::setObservador(nullptr);
    EXPECT_EQ(maximo, 400);
    EXPECT_EQ(archivos(), QStringList{QFileInfo(path).fileName()}) << "the cancelled run left nothing";
}

TEST_F(MCPartidasDb, AReportPastTheSheetsLastRowIsRefusedBeforeAnythingIsWritten)
{
    // The last row each sheet takes, counted before the lines are read, is
    // the one the writer ends on: the sheet that ends there is written, one
    // row fewer refuses it.
    const struct {
        const char* por;
        std::function<void()> escribe;
        int lineas;
        int ultima;
    } casos[] = {
        // Header 12, titles 13, lines 14-15, total 16, empty 17, then 18-22.
        {"two documents",
         [&] {
             partida(1, QDate(2026, 3, 2), "PD", "1", {{"1101", "10", "0"}, {"4101", "0", "10"}}, 1);
             partida(2, QDate(2026, 3, 3), "PD", "2", {{"1102", "20", "0"}, {"4101", "0", "20"}}, 2);
         },
         4, 22},
        // Lines without a number first: no header, lines 12-13, total 14.
        {"a leading entry without a number",
         [&] {
             partida(1, QDate(2026, 3, 2), "PD", "", {{"1101", "10", "0"}, {"4101", "0", "10"}});
             partida(2, QDate(2026, 3, 3), "PD", "1", {{"1102", "20", "0"}, {"4101", "0", "20"}}, 2);
         },
         4, 20},
        // One number on two days is one block.
        {"one number on two days",
         [&] {
             partida(1, QDate(2026, 3, 2), "PD", "7", {{"1101", "10", "0"}, {"4101", "0", "10"}}, 1);
             partida(2, QDate(2026, 3, 3), "R", "7", {{"1102", "20", "0"}, {"4101", "0", "20"}}, 2);
         },
         4, 18},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.por);
        con().ExecuteAction("DELETE FROM Transaccion");
        con().ExecuteAction("DELETE FROM Partida");
        c.escribe();
        {
            HojaDePrueba hoja(c.ultima);
            const QString path = corre("01/03/2026", "31/03/2026", true, QString());
            ASSERT_FALSE(path.isEmpty());
            EXPECT_EQ(celda(XlsxFile(path), QStringLiteral("D%1").arg(c.ultima)), "'T O T A L:");
            QFile::remove(path);
        }
        HojaDePrueba hoja(c.ultima - 1);
        const int antes = int(abiertos().size());
        try {
            corre("01/03/2026", "31/03/2026", true, QString());
            FAIL() << "the report was handed over";
        } catch (const SheetError& e) {
            EXPECT_EQ(e.description(),
                      QStringLiteral("El reporte de partidas registradas no cabe en una hoja de cálculo: sus %1 líneas "
                                     "ocupan %2 filas y una hoja admite %3. No se escribió nada; elija un período "
                                     "más corto.")
                          .arg(c.lineas)
                          .arg(c.ultima)
                          .arg(c.ultima - 1));
        }
        EXPECT_EQ(abiertos().size(), antes);
        EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
    }
}
