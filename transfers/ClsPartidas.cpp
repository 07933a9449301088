/*
 * SetupRecord reads each income account's eight amounts, either from the live catalogue or from
 * the closing snapshot of dMes's month. It skips any account with a NULL amount or a zero sum, and
 * builds an in-memory recordset of derived initial, definitive, accumulated, collected and balance
 * figures, sorted by code. CalculaTotalesIngreso then adds the rows whose trimmed code has one
 * character into the member totals. Hoja writes the held rows from row 10 under the titles of row
 * 9 and puts the totals two rows below the last data row, and SendToExcel hands that workbook
 * over. SetupRecord must run before Hoja, since Hoja reads rs_ and the totals it leaves.
 */
#include "ClsPartidas.h"

#include "SeparaNivelesIngreso.h"
#include "excel/Inicio.h"
#include "platform/db/Connection.h"
#include "platform/sheet/HandOver.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"

#include <QStringList>
#include <array>

using sheet::HAlign;

const QString ClsPartidas::kNombreLibro = QStringLiteral("Presupuesto de Ingresos");

namespace {

// The eight amounts of an income account, in the order the budget module
// keeps them.
const std::array<const char*, 8> kMontos = {"IngProyectado", "IngProyectadoMes", "Ampliacion", "AmpliacionMes",
                                            "Disminucion",   "DisminucionMes",   "IngReal",    "IngRealAcum"};

const QStringList kCampos = {QStringLiteral("CtaIngreso"), QStringLiteral("Descripcion"), QStringLiteral("G"),
                             QStringLiteral("Sg"),         QStringLiteral("R"),           QStringLiteral("Ax"),
                             QStringLiteral("Inicial"),    QStringLiteral("IngProy"),     QStringLiteral("IngAcum"),
                             QStringLiteral("IngReal"),    QStringLiteral("Saldo")};

// Builds the select list of the eight amounts, each name prefixed by alias: with "B." it gives
// "B.IngProyectado, B.IngProyectadoMes, ...", and with an empty alias the bare names.
QString columnas(const QString& alias)
{
    QStringList c;
    for (const char* m : kMontos)
        c << alias + QLatin1String(m);
    return c.join(QStringLiteral(", "));
}

// Wraps the amount with QVariant::fromValue, so the stored value keeps the Money type.
QVariant dinero(Money m) { return QVariant::fromValue(m); }

} // namespace

void ClsPartidas::SetupRecord()
{
    // CalculaTotalesIngreso only adds to these (it resets cTotal alone), so without this reset a
    // second call would add on top of the first; a throw below leaves them at zero.
    cTotal = cPresInicial = cIngProyectado = cIngAcum = cSaldo = CIngReal = Money();
    Connection& con = deConta().ConConta;
    Recordset leido;
    if (iFlag == 1) {
        leido = con.Execute(QStringLiteral("select CtaIngreso, Descripcion, ") + columnas(QString()) +
                            QStringLiteral(" from CatalogoIngreso"));
    } else if (iFlag == 2) {
        // Checked before any read, so an invalid dMes never reaches the query as a bound value.
        if (!dMes.isValid())
            throw DbError(QStringLiteral("Error: falta el mes cerrado (dMes) del presupuesto de ingresos."));
        // The snapshot rows of every closing dated in dMes's month; the names
        // from the live catalogue.
        const QDate primero(dMes.year(), dMes.month(), 1);
        // Day 1 through addMonths(1).addDays(-1) is the whole month whatever its length: 28, 30 or
        // 31 days.
        leido = con.Execute(QStringLiteral("select B.CtaIngreso, A.Descripcion, ") + columnas(QStringLiteral("B.")) +
                                QStringLiteral(" from CierrePresIng B inner join CatalogoIngreso A "
                                               "on A.CtaIngreso = B.CtaIngreso where B.MesCerrado between ? and ?"),
                            {primero, primero.addMonths(1).addDays(-1)});
    } else {
        throw DbError(QStringLiteral("Error: el origen del presupuesto de ingresos (iFlag) debe ser 1 o 2, no %1.")
                          .arg(iFlag));
    }

    // The rows the report holds: the fields of kCampos, filled only in memory.
    Recordset rs;
    for (const QString& c : kCampos)
        rs.appendField(c);
    rs.OpenInMemory();
    for (; !leido.isEOF(); leido.MoveNext()) {
        // A NULL amount leaves the account out, as a NULL in the sum would;
        // so does a sum of zero, even of amounts that cancel out.
        Money monto[kMontos.size()];
        // Every amount is still read even once one is NULL; the skip decision waits until all
        // eight are seen.
        bool nulo = false;
        Money suma;
        for (size_t i = 0; i < kMontos.size(); ++i) {
            const QString campo = QLatin1String(kMontos[i]);
            nulo = nulo || leido.isNull(campo);
            monto[i] = leido.money(campo);
            suma += monto[i];
        }
        // Amounts 100, 0, 0, 0, -100, 0, 0, 0 sum to zero, so that account is skipped like an
        // all-zero one.
        if (nulo || suma.isZero())
            continue;
        // With 1000 and 200 projected, 50 increase and -30 decrease, inicial is 1200 and
        // proyectado 1220; with 400 real and 600 accumulated, acumulado is 1000 and Saldo is 1000
        // - 1220 = -220.
        const Money inicial = monto[0] + monto[1];
        // The decreases are added as the budget module stores them.
        const Money proyectado = inicial + monto[2] + monto[3] + monto[4] + monto[5];
        const Money acumulado = monto[6] + monto[7];
        const QVariant codigo = leido.value(QStringLiteral("CtaIngreso"));
        rs.AddNew();
        rs.setValue(QStringLiteral("CtaIngreso"), codigo);
        rs.setValue(QStringLiteral("Descripcion"), leido.value(QStringLiteral("Descripcion")));
        // All four level columns start as the full code; Inicio::SeparaNivelesIngreso is then
        // called on the row just updated.
        for (const char* nivel : {"G", "Sg", "R", "Ax"})
            rs.setValue(QLatin1String(nivel), codigo);
        rs.setValue(QStringLiteral("Inicial"), dinero(inicial));
        rs.setValue(QStringLiteral("IngProy"), dinero(proyectado));
        rs.setValue(QStringLiteral("IngAcum"), dinero(acumulado));
        rs.setValue(QStringLiteral("IngReal"), dinero(monto[6]));
        rs.setValue(QStringLiteral("Saldo"), dinero(acumulado - proyectado));
        rs.Update();
        Inicio::SeparaNivelesIngreso(rs);
    }
    // Sorted once all rows are in, so rows come out in code order, not in read order.
    rs.Sort(QStringLiteral("CtaIngreso"));
    rs_ = rs;
    CalculaTotalesIngreso(rs_);
}

void ClsPartidas::CalculaTotalesIngreso(Recordset& rs)
{
    // With no rows the totals keep the zeros SetupRecord set.
    if (rs.RecordCount() == 0)
        return;
    cTotal = Money();
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        // Only one-character codes after trimming count: " 1 " is added, "11" is not, so the
        // totals take the top-level accounts only.
        if (rs.text(QStringLiteral("CtaIngreso")).trimmed().size() != 1)
            continue;
        cPresInicial += rs.money(QStringLiteral("Inicial"));
        cIngProyectado += rs.money(QStringLiteral("IngProy"));
        cIngAcum += rs.money(QStringLiteral("IngAcum"));
        CIngReal += rs.money(QStringLiteral("IngReal"));
        cSaldo += rs.money(QStringLiteral("Saldo"));
    }
    // Leaves the cursor on the first row for Data and Hoja.
    rs.MoveFirst();
}

void ClsPartidas::SendToExcel()
{
    // Without rows Hoja yields nothing and no workbook is handed over.
    if (const std::optional<sheet::Workbook> libro = Hoja())
        sheet::handOver(*libro, kNombreLibro);
}

std::optional<sheet::Workbook> ClsPartidas::Hoja()
{
    // A recordset never opened (SetupRecord not run) counts as empty.
    if (!rs_.State() || rs_.RecordCount() == 0)
        return std::nullopt;
    const int n = rs_.RecordCount();
    // With 3 rows the data fills rows 10 to 12, row 13 stays empty and the totals go on row 14.
    const int filaTotales = 11 + n;

    sheet::Workbook libro;
    sheet::Worksheet& ws = libro.sheet();

    const char* const titulos[] = {"G",       "S",          "R",                 "A",             "Descripción",
                                   "Inicial", "Definitivo", "Recauda Acumulado", "Recaudado Mes", "Saldo"};
    for (int c = 0; c < 10; ++c)
        ws.cell(9, c + 1).setText(QString::fromUtf8(titulos[c]));

    int r = 10;
    // r advances with each record, so the n rows land on rows 10 to 9 + n.
    for (rs_.MoveFirst(); !rs_.isEOF(); rs_.MoveNext(), ++r) {
        int c = 1;
        for (const char* campo : {"G", "Sg", "R", "Ax", "Descripcion"}) {
            const QString t = rs_.text(QLatin1String(campo));
            // Empty texts are not written, so their cells stay blank instead of holding an empty
            // string.
            if (!t.isEmpty())
                ws.cell(r, c).setText(t);
            ++c;
        }
        // c continues at 6 after the five text columns, so the amounts fill F to J in the order of
        // the totals row.
        for (const char* campo : {"Inicial", "IngProy", "IngAcum", "IngReal", "Saldo"})
            ws.cell(r, c++).setMoney(rs_.money(QLatin1String(campo)));
    }
    rs_.MoveFirst();

    // Row 10 + N stays empty; the totals below it.
    ws.cell(filaTotales, 5).setText(QStringLiteral("TOTALES"));
    const Money totales[] = {cPresInicial, cIngProyectado, cIngAcum, CIngReal, cSaldo};
    for (int i = 0; i < 5; ++i)
        ws.cell(filaTotales, 6 + i).setMoney(totales[i]);
    ws.range(filaTotales, 1, filaTotales, 10).setBold();
    Inicio::BordesTodos(ws.range(10, 1, 9 + n, 10));

    ws.columns(1, 10).autoFit();
    ws.range(QStringLiteral("C:J")).setNumberFormat(QStringLiteral("#,##0.00"));
    // E lies inside C:J, so this must follow the number format to keep the descriptions as text.
    ws.range(QStringLiteral("E")).setNumberFormat(sheet::kTextFormat);
    // The totals are numbers, under a format of their own.
    ws.range(filaTotales, 6, filaTotales, 10).setNumberFormat(QStringLiteral("##,###,###.00"));

    const Alcaldia alcaldia;
    ws.cell("A3").setText(QStringLiteral("Presupuesto de Ingresos"));
    ws.cell("A6").setText(QStringLiteral("Código: ") + alcaldia.CodigoAlcaldia);
    ws.cell("A4").setText(sPeriodo);
    ws.cell("A2").setText(QStringLiteral("Municipalidad: ") + alcaldia.Nombre);
    ws.cell("G6").setText(QStringLiteral("Departamento: ") + alcaldia.Departamento);
    ws.range("A1:J9").setBold();

    // Set after the autoFit above, these fixed widths replace what it chose for A to J.
    ws.range("A:D").setColumnWidth(4);
    ws.range("E").setColumnWidth(58);
    ws.range("F:J").setColumnWidth(18);

    // Row 1 is merged right-aligned across A to J; rows 2 to 4 hold the name, title and period,
    // each merged and centred.
    ws.range("A1:J1").setHorizontalAlignment(HAlign::Right).merge();
    for (int f = 2; f <= 4; ++f)
        ws.range(f, 1, f, 10).setHorizontalAlignment(HAlign::Center).merge();
    // The first data row, not the titles: it looks like a second title row.
    ws.range("A10:E10").setHorizontalAlignment(HAlign::Center);

    for (const char* celda : {"A9", "A10", "B9", "B10", "C9", "C10"})
        Inicio::BordesContorno(ws.range(QLatin1String(celda)));
    Inicio::BordesTodos(ws.range("D10:J10"));
    Inicio::BordesTodos(ws.range("D9:J9"));
    // Title row and first data row are both set to the same height.
    ws.range("A9:J9").setRowHeight(18);
    ws.range("A10:J10").setRowHeight(18);
    return libro;
}
