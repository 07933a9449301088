// The sheet frame of the statement exports, on rows made in the test.
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/Worksheet.h"
#include "shell/Inicio.h"
#include "statements/HojaEstado.h"

#include <gtest/gtest.h>

namespace {
// Parses a literal amount and takes the value out of the result unchecked, so every literal in
// this file is a well-formed amount.
Money dinero(const char* t) { return *Money::parse(QString::fromLatin1(t)); }

Estados::MarcoHoja marco()
{
    Estados::MarcoHoja m;
    m.nombreLibro = "Prueba";
    m.titulo = "BALANCE GENERAL";
    m.lineaA4 = "Datos a  Marzo del  2026";
    m.formatos = {{"C:D", "#,##0.00"}, {"A", "@"}};
    m.ultimaColumnaAjuste = 3;   // the balance sheet's way: fit A..C, merge A..D
    m.ultimaColumnaUnion = 4;
    return m;
}
} // namespace

TEST(HojaEstado, TitlesNeverWidenAColumnAndRowsKeepTheirKinds)
{
    DatosEmpresa.sNombreEmpresa = "M";
    const QVector<Estados::FilaHoja> filas = {
        {QString("1"), QString("ACTIVO"), QVariant(), QVariant::fromValue(dinero("1500"))},
        {QString("0110"), QString("   Caja"), QVariant::fromValue(dinero("-1234567.5")), QVariant()},
    };
    // Built with a one-letter company name and the short title, this gives the widths the
    // long-title sheet below must match.
    const sheet::Workbook corto = Estados::ArmaLibro(marco(), filas);
    DatosEmpresa.sNombreEmpresa = "MUNICIPALIDAD DE UN NOMBRE MUY LARGO QUE NO CABE EN LA COLUMNA A";
    Estados::MarcoHoja largo = marco();
    largo.titulo = "UN TITULO TAMBIEN MUY LARGO PARA LA PRIMERA COLUMNA DE LA HOJA";
    const sheet::Workbook libro = Estados::ArmaLibro(largo, filas);
    const sheet::Worksheet& h = libro.sheet();
    // Equal widths in all four columns show that the long company name and title, which sit in the
    // merged rows, are left out of the fitting.
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(h.columnWidth(c), corto.sheet().columnWidth(c)) << c;
    EXPECT_LT(h.columnWidth(1), 10.0);
    EXPECT_FALSE(h.hasColumnWidth(4)) << "D is past the fitted columns";

    // The titles take rows 1 to 5, so the first data row is 6 and the second ("0110") is 7.
    EXPECT_EQ(h.value("A7"), sheet::CellValue::text("0110"));
    EXPECT_EQ(h.value("B7"), sheet::CellValue::text("   Caja"));
    EXPECT_EQ(h.value("C7"), sheet::CellValue::number(dinero("-1234567.5")));
    // Amounts are fitted as they show, so they never turn into "####".
    EXPECT_EQ(h.displayText(7, 3), "-1,234,567.50");
    EXPECT_GE(h.columnWidth(3), sheet::textWidth("-1,234,567.50", false));
    EXPECT_TRUE(h.value("C6").isEmpty());
    EXPECT_TRUE(h.value("D7").isEmpty());
    EXPECT_EQ(h.value("D6"), sheet::CellValue::number(dinero("1500")));
    EXPECT_EQ(h.displayText(6, 4), "1,500.00");
    // Each title row is merged across A..D, the four columns set by ultimaColumnaUnion.
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(h.mergeAt(r, 1), sheet::Area::parse(QStringLiteral("A%1:D%1").arg(r))) << r;

    // What a window adds below the list comes after the titles, on the row
    // after the data, and widens nothing.
    Estados::MarcoHoja conResultado = marco();
    int filaResultado = 0;
    conResultado.agregaAlFinal = [&](sheet::Worksheet& hoja, int siguiente) {
        // The two data rows end at row 7, so siguiente is 8 and the line goes three rows lower, on
        // 11.
        filaResultado = siguiente + 3;
        hoja.cell(filaResultado, 2).setText("Resultado del Período ").setBold();
    };
    const sheet::Workbook conLinea = Estados::ArmaLibro(conResultado, filas);
    EXPECT_EQ(filaResultado, 11);
    EXPECT_EQ(conLinea.sheet().value("B11"), sheet::CellValue::text("Resultado del Período "));
    EXPECT_EQ(conLinea.sheet().columnWidth(2), corto.sheet().columnWidth(2));
    // No fixture tears this test down, so it resets the run state itself after changing the
    // company name.
    Inicio::resetRunState();
}
