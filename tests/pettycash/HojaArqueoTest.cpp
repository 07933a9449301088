// The count sheet of a stored count: its layout for short and long voucher
// lists on the model, once in the written file, and the print button.
#include "CajaChicaFixture.h"

#include "pettycash/ClArqueoCH.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/XlsxReader.h"
#include "shell/Alcaldia.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <functional>

using namespace sheet;

namespace {
std::string describe(const std::optional<CellValue>& v)
{
    if (!v)
        return "none";
    switch (v->kind()) {
    case CellValue::Kind::Empty: return "empty";
    case CellValue::Kind::Text: return "text " + v->text().toStdString();
    case CellValue::Kind::Number: return "number " + v->number().format("0.00").toStdString();
    case CellValue::Kind::Date: return "date " + v->date().toString(Qt::ISODate).toStdString();
    case CellValue::Kind::Formula: return "formula " + v->text().toStdString();
    }
    return "?";
}
std::string at(const Worksheet& ws, const QString& a) { return describe(ws.value(a)); }
std::string resultAt(const Worksheet& ws, const QString& a) { return describe(ws.result(a)); }
QString c(const char* col, int row) { return QString::fromLatin1(col) + QString::number(row); }
} // namespace

class HojaArqueoDb : public CajaChicaFixture {
protected:
    // A count with n vouchers of 10.00, 6 x 500 and 3 x 0.05 counted, fund 5000.
    qint64 guarda(int n)
    {
        Arqueos::Arqueo a;
        a.fecha = QDate(2026, 3, 10);
        a.hora = "09:00";
        a.responsable = "Rosa Mejia";
        a.idResponsable = "0801199000011";
        a.empleado = "Luis Banegas";
        a.idEmpleado = "0801198500022";
        a.testigos = "Ana Ruiz\nCarlos Cruz";
        a.disponibilidad = Money::fromUnits(5000);
        a.billetes = {{0, 6}, {11, 3}};
        for (int k = 1; k <= n; ++k)
            a.gastos.append({QDate(2026, 3, k), k == 1 ? QStringLiteral("00123") : QStringLiteral("F-%1").arg(k),
                             QStringLiteral("Gasto %1").arg(k), Money::fromUnits(10)});
        return Arqueos::Guarda(con(), a);
    }
    Workbook hoja(qint64 id)
    {
        ClArqueoCH r;
        r.CrearReporte(id);
        const std::optional<Workbook> libro = r.Hoja();
        EXPECT_TRUE(libro.has_value());
        return libro.value_or(Workbook());
    }
    static bool lineas(const Worksheet& ws, const QString& a)
    {
        const CellFormat f = ws.format(a);
        return f.borderLeft && f.borderTop && f.borderRight && f.borderBottom;
    }
    static bool ninguna(const Worksheet& ws, const QString& a)
    {
        const CellFormat f = ws.format(a);
        return !f.borderLeft && !f.borderTop && !f.borderRight && !f.borderBottom;
    }
};

TEST_F(HojaArqueoDb, TheVoucherBoxAndEverythingBelowFollowTheNumberOfVouchers)
{
    struct Case {
        int n;
        int t;   // the voucher total's row
        int b;   // the first row the lower block counts from
    };
    const Case cases[] = {{0, 25, 25}, {4, 25, 25}, {5, 18, 25}, {7, 20, 25}, {12, 25, 25}, {13, 26, 26}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        const Workbook libro = hoja(guarda(k.n));
        const Worksheet& ws = libro.sheet();
        const int t = k.t, b = k.b;
        const int fin = k.n <= 4 ? 24 : t;   // the last row of the box

        EXPECT_EQ(at(ws, c("E", t)), "text TOTAL");
        EXPECT_EQ(at(ws, c("J", t)), QStringLiteral("formula =SUM(J12:J%1)").arg(t - 1).toStdString());
        EXPECT_EQ(at(ws, "C25"), QStringLiteral("formula =J%1").arg(t).toStdString());
        EXPECT_TRUE(ws.format(c("E", t)).bold);
        EXPECT_TRUE(ws.format(c("J", t)).bold);
        EXPECT_EQ(ws.mergeAt(t, 5), Area::span(t, 5, t, 9));
        EXPECT_EQ(ws.format(c("E", t)).horizontal, HAlign::Center);

        // The box: every line from the headings to its last row, nothing below.
        for (const char* col : {"E", "G", "J"})
            for (int r : {12, 13, fin, t}) {
                SCOPED_TRACE(c(col, r).toStdString());
                EXPECT_TRUE(lineas(ws, c(col, r)));
            }
        EXPECT_TRUE(ninguna(ws, c("H", std::max(fin, t) + 2)));
        EXPECT_FALSE(ws.format(c("F", std::max(fin, t) + 1)).borderBottom);

        // Description cells merged on every box row, none outside the box.
        for (int r = 13; r <= fin; ++r) {
            if (r != t) {
                EXPECT_EQ(ws.mergeAt(r, 7), Area::span(r, 7, r, 9)) << r;
            }
        }
        EXPECT_FALSE(ws.mergeAt(t + 1, 7).has_value());

        // Surplus and shortage beside the total; the certificate below both tables.
        EXPECT_EQ(at(ws, c("E", t + 3)), "text Sobrante L.");
        EXPECT_EQ(at(ws, c("F", t + 3)), "formula =IF(C28>0,C28,0)");
        EXPECT_EQ(ws.format(c("F", t + 3)).numberFormat, "#,##0.00");
        EXPECT_EQ(ws.format(c("F", t + 4)).numberFormat, "#,##0.00");
        EXPECT_EQ(at(ws, c("G", t + 3)), "text Valor en Letras");
        EXPECT_EQ(at(ws, c("E", t + 4)), "text Faltante L.");
        EXPECT_EQ(at(ws, c("F", t + 4)), "formula =IF(C28<0,C28,0)");
        EXPECT_EQ(at(ws, c("A", b + 8)),
                  "text En esta fecha se practico el arqueo de fondos y/o recaudados, asi como los documentos "
                  "correspondientes,");
        EXPECT_EQ(at(ws, c("A", b + 9)),
                  "text los cuales han sido contados y verificados en presencia de:  Ana Ruiz\nCarlos Cruz,   Siendo");
        EXPECT_EQ(at(ws, c("A", b + 10)),
                  "text nuevamente disponibles bajo mi responsabilidad, por lo cual firmamos por duplicado este arqueo");
        EXPECT_EQ(at(ws, c("A", b + 13)), "text Rosa Mejia");
        EXPECT_EQ(at(ws, c("G", b + 13)), "text Luis Banegas");
        EXPECT_TRUE(ws.format(c("J", b + 13)).bold);
        EXPECT_EQ(ws.mergeAt(b + 13, 1), Area::span(b + 13, 1, b + 13, 5));
        EXPECT_EQ(ws.mergeAt(b + 13, 7), Area::span(b + 13, 7, b + 13, 10));
        EXPECT_EQ(at(ws, c("A", b + 14)), "text Nombre completo del responsable del fondo");
        EXPECT_EQ(at(ws, c("G", b + 14)), "text Nombre completo del empleado (a)");
        EXPECT_EQ(at(ws, c("G", b + 15)), "text Municipal que realiza el arqueo ");
        EXPECT_EQ(at(ws, c("A", b + 21)), "text Firma responsable del fondo");
        EXPECT_EQ(at(ws, c("G", b + 21)), "text Firma y Sello Municipal o empleado(a)");
        EXPECT_EQ(at(ws, c("G", b + 22)), "text Municipal que realiza el arqueo ");
        EXPECT_EQ(at(ws, c("A", b + 25)), "text 0801199000011");
        EXPECT_EQ(at(ws, c("G", b + 25)), "text 0801198500022");
        EXPECT_TRUE(ws.format(c("A", b + 25)).bold);
        EXPECT_EQ(at(ws, c("A", b + 26)), "text Numero de Identidad");
        EXPECT_EQ(at(ws, c("G", b + 26)), "text Numero de Identidad");
        EXPECT_EQ(ws.mergeAt(b + 26, 7), Area::span(b + 26, 7, b + 26, 10));

        // No label of the left table is overwritten, no merge overlaps another.
        EXPECT_EQ(at(ws, "A24"), "text Sumatoria de Efectivo");
        EXPECT_EQ(at(ws, "A25"), "text Sumatoria de Gastos");
        EXPECT_EQ(at(ws, "A26"), "text TOTAL");
        EXPECT_EQ(at(ws, "A27"), "text Fondo Asignado");
        EXPECT_EQ(at(ws, "A28"), "text Diferencia      ");
        const QList<Area> merges = ws.merges();
        for (int i = 0; i < merges.size(); ++i)
            for (int j = i + 1; j < merges.size(); ++j)
                EXPECT_FALSE(merges[i].intersects(merges[j]))
                    << merges[i].address().toStdString() << " " << merges[j].address().toStdString();

        // The figures: 6 x 500 + 3 x 0.05 in cash, n x 10.00 in vouchers, fund 5000.
        const Money gastos = Money::fromUnits(10 * k.n);
        const Money dif = Money::fromRaw(30001500) + gastos - Money::fromUnits(5000);
        EXPECT_EQ(resultAt(ws, "C24"), "number 3000.15");
        EXPECT_EQ(resultAt(ws, "C25"), "number " + gastos.format("0.00").toStdString());
        EXPECT_EQ(resultAt(ws, "C26"), "number " + (Money::fromRaw(30001500) + gastos).format("0.00").toStdString());
        EXPECT_EQ(resultAt(ws, "C28"), "number " + dif.format("0.00").toStdString());
        EXPECT_EQ(resultAt(ws, c("F", t + 3)), "number 0.00");
        EXPECT_EQ(resultAt(ws, c("F", t + 4)), "number " + dif.format("0.00").toStdString());
        if (k.n > 0) {
            EXPECT_EQ(at(ws, "E13"), "date 2026-03-01");
            EXPECT_EQ(ws.format("E13").numberFormat, "dd/mm/yyyy");
            EXPECT_EQ(at(ws, "F13"), "text 00123");
            EXPECT_EQ(at(ws, "G13"), "text Gasto 1");
            EXPECT_EQ(at(ws, "J13"), "number 10.00");
            EXPECT_EQ(ws.format("G13").horizontal, HAlign::Left);
        }
    }
}

TEST_F(HojaArqueoDb, TheLeftTableHeadingAndColumnsAreAsDesigned)
{
    const Workbook libro = hoja(guarda(2));
    const Worksheet& ws = libro.sheet();
    EXPECT_EQ(at(ws, "A1"), "text ARQUEO DE CAJA CHICA O FONDO ROTATORIO");
    EXPECT_TRUE(ws.format("A1").bold);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(ws.mergeAt(r, 1), Area::span(r, 1, r, 10));
        EXPECT_EQ(ws.format(r, 1).horizontal, HAlign::Center);
    }
    const Alcaldia alcaldia;
    EXPECT_EQ(at(ws, "A5"), "text Departamento: " + alcaldia.Departamento.toStdString());
    EXPECT_TRUE(ws.format("A5").bold);
    EXPECT_EQ(at(ws, "F5"), "text Municipalidad: " + alcaldia.Nombre.toStdString());
    EXPECT_TRUE(ws.format("F5").bold);
    EXPECT_EQ(at(ws, "A6"), "text Responsable Rosa Mejia  Fecha: 10/03/2026  Hora: 09:00");
    EXPECT_EQ(at(ws, "A8"), "text Detalle de Billetes y Monedas");
    EXPECT_EQ(at(ws, "B9"), "text Denominacion");
    EXPECT_TRUE(ws.format("C9").bold);
    EXPECT_EQ(at(ws, "B10"), "number 500.00");
    EXPECT_EQ(at(ws, "B23"), "number 0.01");
    EXPECT_EQ(ws.displayText(10, 2), "500.00");
    EXPECT_EQ(at(ws, "A10"), "number 6.00");
    EXPECT_EQ(ws.displayText(10, 1), "6");   // notes are counted whole
    EXPECT_EQ(at(ws, "C10"), "formula =(A10*B10)");
    EXPECT_EQ(resultAt(ws, "C10"), "number 3000.00");
    EXPECT_EQ(resultAt(ws, "C21"), "number 0.15");
    EXPECT_EQ(at(ws, "A11"), "empty");   // no 100 counted
    EXPECT_EQ(at(ws, "C11"), "empty");
    EXPECT_EQ(at(ws, "C27"), "number 5000.00");
    EXPECT_EQ(ws.mergeAt(24, 1), Area::span(24, 1, 24, 2));
    EXPECT_EQ(ws.mergeAt(26, 1), Area::span(26, 1, 26, 2));
    EXPECT_EQ(ws.mergeAt(27, 1), Area::span(27, 1, 27, 2));
    EXPECT_EQ(ws.mergeAt(28, 1), Area::span(28, 1, 28, 2));
    EXPECT_TRUE(ws.format("C26").bold);
    EXPECT_FALSE(ws.format("C27").bold);
    EXPECT_EQ(at(ws, "E10"), "text Relacion de gastos según comprobantes");
    EXPECT_TRUE(ws.format("J10").bold);
    EXPECT_EQ(at(ws, "G12"), "text Descripcion del gasto");
    EXPECT_EQ(ws.mergeAt(12, 7), Area::span(12, 7, 12, 9));
    EXPECT_EQ(ws.format("F12").horizontal, HAlign::Center);
    // The table of denominations framed from its headings to the difference.
    EXPECT_TRUE(lineas(ws, "A9"));
    EXPECT_TRUE(lineas(ws, "C28"));
    EXPECT_FALSE(ws.format("A29").borderBottom);

    const double anchos[] = {6, 13, 18, 1, 10.5, 17, 8, 8, 8, 18};
    for (int col = 1; col <= 10; ++col)
        EXPECT_DOUBLE_EQ(ws.columnWidth(col), anchos[col - 1]) << col;
    EXPECT_EQ(ws.columnFormat(1).numberFormat, "#,###,###,##0");
    EXPECT_EQ(ws.columnFormat(2).numberFormat, "#,###,###,##0.00");
    EXPECT_EQ(ws.columnFormat(6).numberFormat, "@");
    EXPECT_EQ(ws.columnFormat(7).numberFormat, "@");
    EXPECT_EQ(ws.columnFormat(3).numberFormat, "General");
}

TEST_F(HojaArqueoDb, TheWrittenFileCarriesTheSheetOnceForEachPrint)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ScopedHandOverRecorder entregas(carpeta.path());
    const qint64 id = guarda(13);
    ClArqueoCH r;
    r.CrearReporte(id);
    r.SendToExcel();
    ASSERT_EQ(entregas.recorder.opened.size(), 1);
    const XlsxFile file(entregas.recorder.opened[0].path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_EQ(file.cells["J26"].formula, "SUM(J12:J25)");
    EXPECT_EQ(file.cells["J26"].value.toDouble(), 130.0);
    EXPECT_EQ(file.cells["C25"].formula, "J26");
    EXPECT_EQ(file.cells["C24"].value, "3000.15");
    EXPECT_EQ(file.cells["F13"].type, "s");
    EXPECT_EQ(file.cells["F13"].value, "00123");
    EXPECT_EQ(file.cells["B10"].type, "");
    EXPECT_EQ(file.cells["B10"].value, "500");
    EXPECT_EQ(file.cells["A28"].value, "Diferencia      ");
    EXPECT_EQ(file.cells["F29"].formula, "IF(C28>0,C28,0)");
    EXPECT_EQ(file.styles[file.cells["F29"].style].numberFormat, "#,##0.00");
    EXPECT_EQ(file.styles[file.cells["E12"].style].left, "thin");
    EXPECT_TRUE(file.merges.contains("E26:I26"));
    EXPECT_TRUE(file.merges.contains("A1:J1"));
    EXPECT_TRUE(file.merges.contains("G51:J51"));

    // Another print makes another file.
    ClArqueoCH otro;
    otro.CrearReporte(id);
    otro.SendToExcel();
    ASSERT_EQ(entregas.recorder.opened.size(), 2);
    EXPECT_NE(entregas.recorder.opened[0].path, entregas.recorder.opened[1].path);
}

// Counts of large figures with 50-character names, as the written file
// gives them to a spreadsheet: every amount "#,##0.00" in a column wide
// enough to show it, the counts of notes whole, every text inside the ten
// columns (wrapped, with the row height its lines need, where it is wider
// than its cells) and inside the lines of its table, a voucher's date
// clear of its number, and the sheet printed one page wide on letter
// paper, upright, its texts at no less than 8 points.
TEST_F(HojaArqueoDb, LargeFiguresAndLongNamesPrintWholeOnePageWide)
{
    const QString largo = QStringLiteral("TRANSFERENCIAS CORRIENTES DEL GOBIERNO CENTRAL PARA");
    con().ExecuteAction("UPDATE Parametro SET NombreMuni = ?, NombreDepto = ?", {largo, largo});
    // Each count with the figures the spreadsheet shows, and the count of
    // notes of 500 as it shows it.
    struct Cifra { const char* celda; const char* texto; };
    struct Conteo {
        const char* nombre;
        std::function<qint64()> guarda;
        std::vector<Cifra> cifras;
        const char* billetes;
        std::vector<const char*> envueltas;   // texts that wrap
    };
    const Conteo conteos[] = {
        {"largo",
         [&] {
             Arqueos::Arqueo a;
             a.fecha = QDate(2026, 3, 10);
             a.hora = "09:00";
             a.responsable = largo;
             a.idResponsable = "0801199000011";
             a.empleado = largo;
             a.idEmpleado = "0801198500022";
             a.testigos = largo + QStringLiteral(", ") + largo;
             a.disponibilidad = *Money::parse("999999999999.99");
             // 1,101,117.99 in cash.
             a.billetes = {{0, 2202}, {1, 1}, {4, 1}, {5, 1}, {6, 1}, {8, 1}, {9, 2}, {11, 1}, {12, 2}};
             // 1,213,463.65 in vouchers.
             a.gastos = {{QDate(2026, 3, 1), QStringLiteral("FACTURA-000000000123"), largo, *Money::parse("1000000")},
                         {QDate(2026, 3, 2), QStringLiteral("F-2"), largo + QStringLiteral(" ") + largo,
                          *Money::parse("213463.65")}};
             return Arqueos::Guarda(con(), a);
         },
         {{"C10", "1,101,000.00"}, {"C24", "1,101,117.99"}, {"C25", "1,213,463.65"}, {"C26", "2,314,581.64"},
          {"C27", "999,999,999,999.99"}, {"C28", "-999,997,685,418.35"}, {"J13", "1,000,000.00"},
          {"J14", "213,463.65"}, {"J25", "1,213,463.65"}, {"F28", "0.00"}, {"F29", "-999,997,685,418.35"}},
         "2,202",
         {"A5", "G14", "A34"}},
        // The demo's count with 1,999 notes of 500, a voucher of the largest
        // amount a line takes and a fund of 1,250,000.
        {"demo",
         [&] {
             auto dinero = [](const char* t) { return QVariant::fromValue(*Money::parse(QLatin1String(t))); };
             con().ExecuteAction("UPDATE CCH_Generales SET Disponibilidad = ?", {dinero("1250000")});
             con().ExecuteAction("UPDATE CCH_Billetes SET Cantidad = 1999 WHERE Denominacion = ?", {dinero("500")});
             con().ExecuteAction("UPDATE CCH_Gastos SET Valor = ? WHERE Factura = 'F-0012'", {dinero("999999999999.99")});
             con().ExecuteAction("UPDATE CCH_Gastos SET Valor = ? WHERE Factura = 'R-0087'", {dinero("1234567.89")});
             return demoId();
         },
         {{"C10", "999,500.00"}, {"C25", "1,000,001,234,567.88"}, {"C26", "1,000,002,235,292.88"},
          {"C27", "1,250,000.00"}, {"C28", "1,000,000,985,292.88"}, {"J13", "999,999,999,999.99"},
          {"J25", "1,000,001,234,567.88"}, {"F28", "1,000,000,985,292.88"}, {"F29", "0.00"}},
         "1,999",
         {"A5"}},
    };
    for (const Conteo& conteo : conteos) {
        SCOPED_TRACE(conteo.nombre);
        const qint64 id = conteo.guarda();
        QTemporaryDir carpeta;
        ASSERT_TRUE(carpeta.isValid());
        ScopedHandOverRecorder entregas(carpeta.path());
        ClArqueoCH r;
        r.CrearReporte(id);
        r.SendToExcel();
        ASSERT_EQ(entregas.recorder.opened.size(), 1);
        const Worksheet& ws = entregas.recorder.opened[0].book.sheet();
        const XlsxFile file(entregas.recorder.opened[0].path);
        ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();

        // A column's width as the file states it, its margin included: a
        // width of w is w * 7 pixels.
        auto ancho = [&](int col) {
            for (const XlsxColumn& k : file.columns)
                if (col >= k.first && col <= k.last)
                    return k.width;
            return Worksheet::kDefaultColumnWidth;
        };
        auto estilo = [&](const QString& celda) { return file.styles.value(file.cells.value(celda).style); };

        // The figures, as the spreadsheet shows them, and wide enough to show.
        for (const Cifra& k : conteo.cifras) {
            SCOPED_TRACE(k.celda);
            const QString celda = QString::fromLatin1(k.celda);
            EXPECT_EQ(estilo(celda).numberFormat, "#,##0.00");
            const Area a = Area::parse(celda);
            EXPECT_EQ(ws.displayText(a.firstRow, a.firstColumn), QString::fromLatin1(k.texto));
            double disponible = 0;
            const std::optional<Area> m = ws.mergeAt(a.firstRow, a.firstColumn);
            for (int col = a.firstColumn; col <= (m ? m->lastColumn : a.firstColumn); ++col)
                disponible += ancho(col);
            EXPECT_GE(disponible, textWidth(QString::fromLatin1(k.texto), estilo(celda).bold));
        }
        // Notes and coins are counted whole.
        EXPECT_EQ(ws.displayText(10, 1), QString::fromLatin1(conteo.billetes));
        EXPECT_EQ(estilo("A10").numberFormat, "#,###,###,##0");
        EXPECT_GE(ancho(1), textWidth(QString::fromLatin1(conteo.billetes), false));

        // No value beyond column J; a text wider than its cells wraps there,
        // in a row high enough for the lines it needs at the least, unless it
        // runs on over empty cells inside the ten columns, crossing no line.
        for (auto it = file.cells.cbegin(); it != file.cells.cend(); ++it) {
            const Area a = Area::parse(it.key());
            // (Column K carries only the right-hand line of J's boxes.)
            EXPECT_TRUE(a.firstColumn <= 10 || !it->hasValue) << it.key().toStdString();
            if (!it->isText() || it->value.isEmpty())
                continue;
            SCOPED_TRACE(it.key().toStdString() + " " + it->value.toStdString());
            const std::optional<Area> m = ws.mergeAt(a.firstRow, a.firstColumn);
            const int ultima = m ? m->lastColumn : a.firstColumn;
            double disponible = 0;
            for (int col = a.firstColumn; col <= ultima; ++col)
                disponible += ancho(col);
            const XlsxStyle s = file.styles.value(it->style);
            int lineas = int(it->value.count('\n')) + 1;
            for (const QString& parrafo : it->value.split('\n'))
                lineas = std::max(lineas, int(std::ceil(textWidth(parrafo, s.bold) / disponible)));
            if (lineas == 1)
                continue;
            if (s.wrap) {
                EXPECT_GE(file.rowHeights.value(a.firstRow), 15.0 * lineas);
            } else {
                // Runs on: only unmerged, left-aligned text over empty cells
                // up to J, with no line between them.
                EXPECT_FALSE(m.has_value());
                EXPECT_TRUE(s.right.isEmpty());
                double hasta = disponible;
                int col = a.firstColumn + 1;
                for (; col <= 10 && hasta < textWidth(it->value, s.bold); ++col) {
                    const QString sobre = cellAddress(a.firstRow, col);
                    EXPECT_FALSE(file.cells.value(sobre).hasValue) << col;
                    EXPECT_TRUE(estilo(sobre).left.isEmpty() && estilo(sobre).right.isEmpty()) << col;
                    hasta += ancho(col);
                }
                EXPECT_GE(hasta, textWidth(it->value, s.bold));
            }
        }
        for (const char* celda : conteo.envueltas)
            EXPECT_TRUE(estilo(QString::fromLatin1(celda)).wrap) << celda;

        // A voucher's date stands at least a blank (3 pixels) clear of the
        // line at the right of its column, beyond which its number begins:
        // a date aligned to the right (a number's own alignment) ends there.
        for (int fila = 13; file.cells.value(cellAddress(fila, 5)).hasValue; ++fila) {
            SCOPED_TRACE(fila);
            const QString fecha = ws.displayText(fila, 5);
            const double fechaPx = textWidth(fecha, false) * 7 - 4;
            const double columnaPx = ancho(5) * 7;
            const QString alineada = estilo(cellAddress(fila, 5)).horizontal;
            const double libre = alineada == "center" ? (columnaPx - fechaPx) / 2
                                 : alineada == "left" ? columnaPx - fechaPx
                                                      : 0;
            EXPECT_GE(libre, 3.0) << fecha.toStdString() << " " << alineada.toStdString();
        }

        // One page across, as many down as it takes, letter, portrait; its
        // texts of 11 points scaled to the page by a whole percentage, as a
        // spreadsheet prints them (the ten columns' pixels at 96 to the
        // inch against the paper's width less its side margins).
        EXPECT_TRUE(file.pageSetup.present);
        EXPECT_TRUE(file.pageSetup.fitToPage);
        EXPECT_EQ(file.pageSetup.fitToWidth, 1);
        EXPECT_EQ(file.pageSetup.fitToHeight, 0);
        EXPECT_EQ(file.pageSetup.paperSize, 1);
        EXPECT_EQ(file.pageSetup.orientation, "portrait");
        double pixeles = 0;
        for (int col = 1; col <= 10; ++col)
            pixeles += std::floor(ancho(col) * 7 + 0.5);
        const double pagina = (8.5 - file.pageSetup.leftMargin - file.pageSetup.rightMargin) * 72;
        const double escala = std::min(100.0, std::floor(100 * pagina / (pixeles * 72 / 96))) / 100;
        EXPECT_GE(11 * escala, 8.0) << pixeles << " pixels";
    }
}

TEST_F(HojaArqueoDb, WithoutTheCountOrTheMunicipalityNothingIsWritten)
{
    QTemporaryDir carpeta;
    ScopedHandOverRecorder entregas(carpeta.path());
    ClArqueoCH sinCarga;
    sinCarga.SendToExcel();
    ClArqueoCH desconocido;
    desconocido.CrearReporte(99999);
    desconocido.SendToExcel();
    EXPECT_FALSE(desconocido.Hoja().has_value());
    con().ExecuteAction("DELETE FROM Parametro");
    ClArqueoCH sinMunicipio;
    sinMunicipio.CrearReporte(demoId());
    EXPECT_FALSE(sinMunicipio.Hoja().has_value());
    sinMunicipio.SendToExcel();
    EXPECT_TRUE(entregas.recorder.opened.isEmpty());
    EXPECT_TRUE(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The certificate under the count, as the print button writes it: its
// three rows read as one sentence, and no word comes twice in a row where
// one row ends and the next begins.
TEST_F(HojaArqueoDb, TheCertificateReadsAsOneSentence)
{
    QTemporaryDir carpeta;
    ScopedHandOverRecorder entregas(carpeta.path());
    const qint64 id = guarda(2);
    abre();
    pulsaEnLista(id);
    ASSERT_EQ(w->LblId->text(), QString::number(id));
    w->btnPrint->click();
    ASSERT_EQ(entregas.recorder.opened.size(), 1) << boxes.texts().join("|").toStdString();
    const XlsxFile file(entregas.recorder.opened[0].path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    int primera = 0;
    for (auto it = file.cells.cbegin(); it != file.cells.cend(); ++it)
        if (it.value().value.startsWith("En esta fecha"))
            primera = it.key().mid(1).toInt();
    ASSERT_GT(primera, 0);
    QStringList renglones;
    for (int r = primera; r < primera + 3; ++r)
        renglones << file.cells.value(c("A", r)).value;
    const QString certificado = renglones.join(' ');
    EXPECT_EQ(certificado, "En esta fecha se practico el arqueo de fondos y/o recaudados, asi como los documentos "
                           "correspondientes, los cuales han sido contados y verificados en presencia de:  Ana Ruiz\n"
                           "Carlos Cruz,   Siendo nuevamente disponibles bajo mi responsabilidad, por lo cual firmamos "
                           "por duplicado este arqueo");
    const QRegularExpressionMatch repetida =
        QRegularExpression(QStringLiteral("\\b(\\w+)\\s+\\1\\b"),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption)
            .match(certificado);
    EXPECT_FALSE(repetida.hasMatch()) << repetida.captured(0).toStdString();
}

TEST_F(HojaArqueoDb, ThePrintButtonPrintsTheCountShownAndReportsAFailure)
{
    QTemporaryDir carpeta;
    ScopedHandOverRecorder entregas(carpeta.path());
    // A key above the 16-bit range is listed, reopened and printed.
    con().ExecuteAction("INSERT INTO CCH_Generales (IdGenerales, Fecha, Hora, Responsable, IdResponsable, "
                        "NombreEmpleado, IdEmpleado, Testigos, CodUsuario, Disponibilidad) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {40000, QDate(2026, 3, 20), "16:00", "Alta Clave", "1", "E", "2", "", "",
                         QVariant::fromValue(Money::fromUnits(100))});
    abre();
    pulsaEnLista(40000);
    ASSERT_EQ(w->LblId->text(), "40000");
    w->btnPrint->click();
    ASSERT_EQ(entregas.recorder.opened.size(), 1);
    const Worksheet& ws = entregas.recorder.opened[0].book.sheet();
    EXPECT_EQ(at(ws, "A6"), "text Responsable Alta Clave  Fecha: 20/03/2026  Hora: 16:00");
    EXPECT_EQ(resultAt(ws, "C28"), "number -100.00");
    EXPECT_EQ(w->LblId->text(), "40000");   // the window does not change

    // An output folder that cannot be written: the description, nothing opened.
    setOutputFolder(carpeta.filePath("no-existe"));
    w->btnPrint->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains("no existe")) << boxes.texts().first().toStdString();
    EXPECT_EQ(entregas.recorder.opened.size(), 1);

    // The desktop's own opener on a desktop without a spreadsheet program
    // (no xdg-mime to name one): the sheet is written and the message says
    // where, in a folder whose name has blanks and accents.
    const QString destino = carpeta.filePath(QStringLiteral("Arqueos de Caja Núñez"));
    QDir().mkpath(destino);
    QDir().mkpath(carpeta.filePath("bin"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(carpeta.filePath("bin")));
    setOpener(nullptr);
    setOutputFolder(destino);
    boxes.clear();
    w->btnPrint->click();
    qputenv("PATH", path);
    const QStringList escritos = QDir(destino).entryList({"*.xlsx"}, QDir::Files);
    ASSERT_EQ(escritos.size(), 1);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("El libro se guardó en %1, pero no hay un programa para abrirlo.")
                                             .arg(QDir(destino).filePath(escritos.first()))});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

