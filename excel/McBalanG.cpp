#include "McBalanG.h"

#include "Inicio.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/sheet/HandOver.h"
#include "shell/Alcaldia.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"
#include "statements/BalanceGeneral.h"


using sheet::HAlign;

namespace {
// Blanks before a name by the length of its code, as the sheet indents it.
QString sangria(const QString& codigo)
{
    switch (codigo.size()) {
    case 0:
    case 1: return QString();
    case 2: return QStringLiteral("   ");
    case 3: return QStringLiteral("     ");
    default: return QStringLiteral("       ");
    }
}
} // namespace

void McBalanG::CrearReporte(const QDate& dFecha, int nNivel)
{
    dFechaBalance = dFecha;
    rsReporte.clear();
    Connection& con = deConta().ConConta;
    if (!Inicio::HayMunicipio(con))
        return;
    const Recordset parametros =
        con.Execute(QStringLiteral("select CtaResultadoPeriodo, CtaResultadoNeto from ParametroCont"));
    if (parametros.isEOF())
        throw DbError(QStringLiteral("Error 207: Error en el archivo de parametros, llame a soporte tecnico."));
    if (!dFecha.isValid())
        throw DbError(QStringLiteral("Error: la fecha del balance no es válida."));

    struct Datos {
        QString codigo, nombre;
        int tipo, nivel;
    };
    QVector<Datos> cuentas;
    QStringList codigos;
    for (Recordset rs = con.Execute(QStringLiteral("select CtaContable, NombreCta, TipoCta, NivelCuenta from Catalogo "
                                                   "where (TipoCta = ? or TipoCta = ? or TipoCta = ?) and NivelCuenta <= ? "
                                                   "order by CtaContable"),
                                    {10, 20, 30, nNivel});
         !rs.isEOF(); rs.MoveNext()) {
        const QString code = rs.text(QStringLiteral("CtaContable")).trimmed();
        cuentas << Datos{code, rs.text(QStringLiteral("NombreCta")), int(rs.integer(QStringLiteral("TipoCta"))),
                         int(rs.integer(QStringLiteral("NivelCuenta")))};
        codigos << code;
    }
    // The sums the balance sheet on screen and printed uses; the workbook
    // folds each result once by its own rule: the earlier years' into every
    // account the trimmed CtaResultadoNeto begins with, the year's into
    // every account the trimmed CtaResultadoPeriodo begins with. With both
    // accounts under the same groups a group gets the result of every year
    // and the sheet balances; an empty result account folds nothing.
    const std::optional<BalanceGeneral::Sumas> sumas =
        BalanceGeneral::SumaSaldosYResultados(con, BalanceGeneral::PeriodoDelMes(dFecha), codigos);
    const QString periodo = parametros.text(QStringLiteral("CtaResultadoPeriodo")).trimmed();
    const QString neto = parametros.text(QStringLiteral("CtaResultadoNeto")).trimmed();
    auto saldoConResultados = [&](const QString& code) {
        Money saldo = sumas->porCodigo.value(code).saldo();
        if (!code.isEmpty()) {
            if (!neto.isEmpty() && neto.startsWith(code))
                saldo += sumas->resultadoAnterior;
            if (!periodo.isEmpty() && periodo.startsWith(code))
                saldo += sumas->resultadoDelAnio;
        }
        return saldo;
    };

    for (int i = 0; i < cuentas.size(); ++i) {
        const Datos& d = cuentas[i];
        Money saldo = saldoConResultados(d.codigo);
        if (d.tipo == 20 || d.tipo == 30)
            saldo = -saldo;
        if (d.nivel == 1) {
            if (d.tipo == 10)
                cTotalActivos += saldo;
            else
                cTotalPasivoCapital += saldo;
        }
        if (!saldo.isZero())
            rsReporte << Fila{d.codigo, sangria(d.codigo) + d.nombre, saldo};
    }
}

std::optional<sheet::Workbook> McBalanG::Hoja() const
{
    if (rsReporte.isEmpty())
        return std::nullopt;
    sheet::Workbook libro;
    sheet::Worksheet& ws = libro.sheet();
    const Alcaldia alcaldia;
    ws.cell("A1").setText(QStringLiteral("MUNICIPIO: ") + alcaldia.Nombre);
    ws.cell("A2").setText(QStringLiteral("BALANCE GENERAL"));
    ws.cell("A6").setText(QStringLiteral("Departamento: ") + alcaldia.Departamento);
    ws.cell("B6").setText(QStringLiteral("DATOS A: ") + Utilities::MesDelAnioEncabezado(dFechaBalance));
    ws.cell("A8").setText(QStringLiteral("Fecha Elaboración: ")
                          + Utilities::FechaEnLetras(hoy_.isValid() ? hoy_ : QDate::currentDate()));
    for (int fila = 1; fila <= 4; ++fila)
        ws.range(fila, 1, fila, 3).setHorizontalAlignment(HAlign::Center).merge();
    ws.range("A1:N10").setBold();
    ws.range("A").setColumnWidth(56);
    ws.range("B:C").setColumnWidth(16);
    ws.range("A10:F11").setHorizontalAlignment(HAlign::Center);

    int fila = 12;
    for (const Fila& f : rsReporte) {
        ws.cell(fila, 1).setText(f.NombreCta);
        ws.cell(fila, 2).setMoney(f.Acumulado);
        ++fila;
    }
    // One empty row, then the two totals.
    ++fila;
    ws.cell(fila, 1).setText(QStringLiteral("Activos:"));
    ws.cell(fila, 2).setMoney(cTotalActivos);
    ws.range(fila, 1, fila, 6).setBold();
    ++fila;
    ws.cell(fila, 2).setMoney(cTotalPasivoCapital);
    ws.cell(fila, 1).setText(QStringLiteral("Pasivo + Capital"));
    ws.range(fila, 1, fila, 6).setBold();
    ws.range("B:F").setNumberFormat(QStringLiteral("#,###,###,##0.00"));
    Inicio::BordesTodos(ws.range(12, 1, fila, 2));
    return libro;
}

void McBalanG::SendToExcel()
{
    if (const std::optional<sheet::Workbook> libro = Hoja())
        sheet::handOver(*libro, QStringLiteral("Balance General"));
}
