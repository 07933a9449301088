// The report workbooks with the largest entry the journal takes: every line
// at the amount limit and the entry's totals at the fifteen digits a money
// column keeps. Every figure shows whole in its column, the bold totals
// included: no column of the written file is narrower than the widest figure
// it shows. (The books sum the lines of an account within an entry.)
#include "LibrosExcelFixture.h"

#include "excel/MCPartidas.h"
#include "excel/McLibroDiario.h"
#include "excel/McLibroMayor.h"
#include "platform/db/Limites.h"
#include "platform/sheet/NumberFormat.h"

#include <functional>

using namespace sheet;

class CifrasAnchasDb : public LibrosExcelFixture {
protected:
    void SetUp() override
    {
        LibrosExcelFixture::SetUp();
        // Ten debits and ten credits at the limit: the entry's totals are
        // 9,999,999,999,999.90, the largest with cents a total may be.
        const QByteArray limite = Limites::kImporte.toDecimalString().toLatin1();
        std::vector<Linea> lineas;
        for (int k = 0; k < 10; ++k) {
            lineas.push_back({"1101", limite.constData(), "0"});
            lineas.push_back({"4101", "0", limite.constData()});
        }
        partida(1, QDate(2026, 3, 10), "PD", "000125", lineas, 3);
    }

    // Every figure of the written file shows whole in the columns it has.
    void muestraEntero(const QString& path)
    {
        ASSERT_FALSE(path.isEmpty());
        const XlsxFile f(path);
        ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        const QMap<int, double> columnas = anchos(f);
        int cifras = 0;
        for (auto it = f.cells.cbegin(); it != f.cells.cend(); ++it) {
            const XlsxCell& c = it.value();
            if (!c.hasValue || c.isText() || c.type == QLatin1String("str"))
                continue;
            const XlsxStyle s = f.styles.value(c.style);
            const std::optional<Money> m = Money::parse(c.value);
            ASSERT_TRUE(m.has_value()) << it.key().toStdString();
            const QString texto = displayText(CellValue::number(*m), s.numberFormat);
            const int columna = Area::parse(it.key()).firstColumn;
            SCOPED_TRACE((it.key() + QStringLiteral(" ") + texto).toStdString());
            EXPECT_GE(columnas.value(columna, Worksheet::kDefaultColumnWidth), textWidth(texto, s.bold));
            ++cifras;
        }
        EXPECT_GE(cifras, 4);
    }
};

TEST_F(CifrasAnchasDb, TheLargestEntryShowsWholeInEveryBookOfIt)
{
    const QDate hoy(2026, 4, 2);
    CamposReporte campos;
    campos.txtFechaDesde = QStringLiteral("01/03/2026");
    campos.txtFechaHasta = QStringLiteral("31/03/2026");
    campos.ChkTodos = true;
    const std::vector<std::pair<const char*, std::function<void()>>> libros = {
        {"Libro Diario",
         [&] {
             McLibroDiario libro(campos);
             libro.setHoy(hoy);
             libro.CrearReporte(QDate(2026, 3, 1), QDate(2026, 3, 31));
             libro.SendToExcel();
         }},
        {"Partidas Registradas",
         [&] {
             MCPartidas libro(campos);
             libro.setHoy(hoy);
             libro.CrearReporte(QDate(2026, 3, 1), QDate(2026, 3, 31), QString());
             libro.SendToExcel();
         }},
        {"Libro Mayor",
         [&] {
             McLibroMayor libro({campos.txtFechaDesde, campos.txtFechaHasta, QStringLiteral("1101")});
             libro.setHoy(hoy);
             libro.CrearReporte(QDate(), QDate());
             libro.SendToExcel();
         }},
    };
    for (const auto& [nombre, corre] : libros) {
        SCOPED_TRACE(nombre);
        const qsizetype antes = abiertos().size();
        corre();
        ASSERT_EQ(abiertos().size(), antes + 1);
        muestraEntero(abiertos().last().path);
    }
}
