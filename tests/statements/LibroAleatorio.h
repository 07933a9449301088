#pragma once
// A random ledger for the statement tests, from a fixed seed (print it with
// every failure): a chart whose codes have 1, 2, 3, 6 and 8 characters
// (levels 1 to 5) with a 4-character group ("3110", level 4) among them,
// accounts of level 0, accounts of the five types 10 to 50 coded under
// their class's one level-1 account, and three years of entries (2024 to
// 2026): an opening entry ("PI") on each 1 January with income and expense
// lines among its own, entries on every 1 January and 31 December, the rest
// on random days, unposted ones, negative amounts (each 15 June an expense
// line of -999,999,999,999.99 that turns its account's sums below zero,
// against a debit of the same amount on an asset) and, unless the book must
// balance, lines on codes the chart lacks.
//
//     LibroAleatorio libro(20260501);
//     libro.escribe(con());
//     SCOPED_TRACE(libro.semilla);
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

struct LibroAleatorio {
    explicit LibroAleatorio(quint32 semillaDada, bool balanceado = false)
        : semilla(semillaDada), cuadra(balanceado)
    {
    }

    quint32 semilla;
    bool cuadra;   // every entry balances and every line falls on an account of the chart
    int primerAnio = 2024;
    int ultimoAnio = 2026;

    struct Cuenta {
        const char* codigo;
        int nivel;
        const char* nombre;
    };
    // The type is that of the code's first character (1 -> 10 ... 5 -> 50).
    static const std::vector<Cuenta>& catalogo()
    {
        static const std::vector<Cuenta> c = {
            {"1", 1, "ACTIVO"}, {"11", 2, "ACTIVO CORRIENTE"}, {"111", 3, "CAJA Y BANCOS"},
            {"111001", 4, "CAJA"}, {"11100101", 5, "CAJA GENERAL"}, {"11100102", 5, "CAJA CHICA"},
            {"112", 3, "CUENTAS POR COBRAR"}, {"112001", 4, "IMPUESTOS POR COBRAR"},
            {"11200101", 5, "IMPUESTO SOBRE BIENES INMUEBLES POR COBRAR VENCIDO"},
            {"113", 0, "CUENTA NUEVA SIN NIVEL"}, {"12", 2, "ACTIVO NO CORRIENTE"},
            {"12100101", 0, "MOBILIARIO SIN NIVEL"},
            {"2", 1, "PASIVO"}, {"21", 2, "PASIVO CORRIENTE"}, {"211", 3, "CUENTAS POR PAGAR"},
            {"211001", 4, "PROVEEDORES"}, {"21100101", 5, "PROVEEDORES LOCALES"},
            {"22", 0, "PASIVO SIN NIVEL"},
            {"3", 1, "PATRIMONIO"}, {"31", 2, "PATRIMONIO MUNICIPAL"}, {"311", 3, "CAPITAL Y RESULTADOS"},
            {"3110", 4, "GRUPO DE CUATRO"}, {"311001", 4, "RESULTADOS"},
            {"31100101", 5, "RESULTADOS DE AÑOS ANTERIORES"}, {"31100102", 5, "RESULTADO DEL PERIODO"},
            {"311002", 4, "CAPITAL MUNICIPAL"}, {"31100201", 5, "CAPITAL INICIAL"},
            {"32", 2, "OTRO PATRIMONIO"}, {"321", 3, "DONACIONES"}, {"321001", 4, "DONACIONES"},
            {"32100101", 5, "DONACIONES RECIBIDAS"},
            {"4", 1, "INGRESOS"}, {"41", 2, "INGRESOS TRIBUTARIOS"}, {"411", 3, "IMPUESTOS"},
            {"411001", 4, "IMPUESTOS"}, {"41100101", 5, "IMPUESTO PERSONAL"}, {"41100102", 5, "IMPUESTO VECINAL"},
            {"42", 0, "INGRESOS SIN NIVEL"},
            {"5", 1, "GASTOS"}, {"51", 2, "GASTOS DE FUNCIONAMIENTO"}, {"511", 3, "SERVICIOS PERSONALES"},
            {"511001", 4, "SUELDOS"}, {"51100101", 5, "SUELDOS PERMANENTES"}, {"51100102", 5, "SUELDOS TEMPORALES"},
        };
        return c;
    }

    // The accounts that take lines: every code of 8 characters, and the
    // level-0 accounts of other lengths.
    static QStringList hojas()
    {
        QStringList h;
        for (const Cuenta& c : catalogo())
            if (qstrlen(c.codigo) == 8 || c.nivel == 0)
                h << QString::fromLatin1(c.codigo);
        return h;
    }

    static int tipoDe(const QString& code) { return code.at(0).digitValue() * 10; }

    // The chart alone.
    static void escribeCatalogo(Connection& c)
    {
        for (const Cuenta& a : catalogo()) {
            const QString code = QString::fromLatin1(a.codigo);
            c.ExecuteAction("INSERT INTO Catalogo (CtaContable, NombreCta, NivelCuenta, Operable, TipoCta) "
                            "VALUES (?, ?, ?, 0, ?)",
                            {code, QString::fromUtf8(a.nombre), a.nivel, tipoDe(code)});
        }
    }

    // The chart and the entries.
    void escribe(Connection& c) const
    {
        QRandomGenerator rng(semilla);
        c.BeginTrans();
        escribeCatalogo(c);
        QStringList cuentas = hojas();
        if (!cuadra)
            cuentas << "19" << "4999" << "3119";   // codes the chart lacks
        QStringList resultado;
        for (const QString& h : cuentas)
            if (h.startsWith('4') || h.startsWith('5'))
                resultado << h;
        int clave = 0;
        auto monto = [&] { return Money::fromRaw(int64_t(rng.bounded(-20'000, 500'000)) * 100); };
        auto partida = [&](const QDate& dia, const char* tipo, int lineas, bool conResultado) {
            ++clave;
            c.ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, Posteada) "
                            "VALUES (?, ?, ?, ?, ?)",
                            {clave, QString::fromLatin1(tipo), QString::number(clave), dia, int(rng.bounded(2))});
            Money neto;
            for (int i = 0; i < lineas; ++i) {
                const bool ultima = i == lineas - 1;
                const QString cuenta = conResultado && i == 0 ? resultado[rng.bounded(int(resultado.size()))]
                                                              : cuentas[rng.bounded(int(cuentas.size()))];
                Money debito = monto(), credito = monto();
                if (rng.bounded(2) == 0)
                    debito = Money();
                else
                    credito = Money();
                if (cuadra && ultima) {
                    // The last line closes the entry.
                    debito = neto < Money() ? -neto : Money();
                    credito = neto > Money() ? neto : Money();
                }
                neto += debito - credito;
                c.ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {clave, cuenta, QVariant::fromValue(debito), QVariant::fromValue(credito)});
            }
        };
        QStringList gastos;
        for (const QString& h : resultado)
            if (h.startsWith('5'))
                gastos << h;
        const Money enorme = *Money::parse(QStringLiteral("999999999999.99"));
        auto negativa = [&](const QDate& dia) {
            ++clave;
            c.ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, Posteada) "
                            "VALUES (?, 'PD', ?, ?, 0)",
                            {clave, QString::number(clave), dia});
            const QString gasto = gastos[rng.bounded(int(gastos.size()))];
            for (const auto& [cuenta, debito] : {std::pair{gasto, -enorme}, std::pair{QStringLiteral("11100101"), enorme}})
                c.ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {clave, cuenta, QVariant::fromValue(debito), QVariant::fromValue(Money())});
        };
        for (int anio = primerAnio; anio <= ultimoAnio; ++anio) {
            partida(QDate(anio, 1, 1), "PI", 6, true);
            partida(QDate(anio, 1, 1), "PD", 3, true);
            partida(QDate(anio, 12, 31), "PD", 3, true);
            const int dias = QDate(anio, 1, 1).daysInYear();
            for (int e = 0; e < 30; ++e)
                partida(QDate(anio, 1, 1).addDays(rng.bounded(dias)), "PD", 2 + int(rng.bounded(3)), rng.bounded(2) == 0);
            negativa(QDate(anio, 6, 15));
        }
        c.CommitTrans();
    }
};
