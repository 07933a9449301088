#pragma once
// The naive reference of the statements' sums: every entry line read one by
// one and added in exact money in the test, with no SQL sum at all, so that
// it checks the engine's sums (SQLite's registered one among them) rather
// than repeat them.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/ModConta.h"

#include <map>
#include <string>
#include <vector>

namespace sumas_linea {

// Per line account (without blanks) and window, the debits and credits of
// the lines, each line in the first window that holds it; accounts with no
// line in any window left out.
inline std::map<QString, std::vector<std::string>> lineaPorLinea(Connection& c,
                                                                 const QVector<ModConta::VentanaFechas>& ventanas)
{
    std::map<QString, std::vector<ModConta::DebitoCredito>> sumas;
    Recordset rs = c.Execute("select B.CtaContable, B.Debito, B.Credito, A.FechaPartida, A.TipoDocumento "
                             "from Transaccion B inner join Partida A on A.PartSequencial = B.PartSequencial");
    for (; !rs.isEOF(); rs.MoveNext()) {
        const QString code = rs.text("CtaContable").trimmed();
        const QDate dia = rs.date("FechaPartida");
        for (int v = 0; v < ventanas.size(); ++v) {
            const ModConta::VentanaFechas& w = ventanas[v];
            if (!w.hasta.isValid() || dia > w.hasta || (w.desde.isValid() && dia < w.desde) ||
                (w.sinAperturas && rs.text("TipoDocumento") == "PI"))
                continue;
            auto& fila = sumas[code];
            fila.resize(size_t(ventanas.size()));
            fila[size_t(v)] += ModConta::DebitoCredito{rs.money("Debito"), rs.money("Credito")};
            break;
        }
    }
    std::map<QString, std::vector<std::string>> out;
    for (const auto& [code, fila] : sumas)
        for (const auto& s : fila)
            out[code].push_back((s.debito.toDecimalString() + " " + s.credito.toDecimalString()).toStdString());
    return out;
}

// The grouped sums in the same form.
inline std::map<QString, std::vector<std::string>> describe(const ModConta::SumasPorCuenta& s)
{
    std::map<QString, std::vector<std::string>> out;
    for (int cuenta = 0; cuenta < s.cuentas.size(); ++cuenta)
        for (int v = 0; v < s.ventanas; ++v)
            out[s.cuentas[cuenta]].push_back(
                (s.at(cuenta, v).debito.toDecimalString() + " " + s.at(cuenta, v).credito.toDecimalString()).toStdString());
    return out;
}

} // namespace sumas_linea
