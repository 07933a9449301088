// The general-ledger workbook: its opening figures, its lines and totals as
// the written file carries them, and the runs that show nothing.
#include "ExcelFixture.h"

#include "excel/McLibroMayor.h"
#include "platform/sheet/SheetError.h"
#include "reports/RprLibroMayor.h"
#include "platform/sheet/XlsxReader.h"
#include "shell/Inicio.h"

#include <cmath>

using namespace sheet;

class McLibroMayorDb : public ExcelFixture {
protected:
    // Cash "1101" with two sub-accounts. The opening entry of 1 January puts
    // 1,000.00 into "110101"; on 5 January documents "9" and "10" add 150.00
    // and 50.00 (numbered 3 and 2); on 15 January an entry without document
    // or number takes 20.00 out. "110102" had 80.00 before the year, an
    // opening entry whose lines on it net 0, and 70.00 on 20 January.
    void libro()
    {
        municipio();
        parametros("", "");
        cuenta("1101", "Caja", 3, 10);
        cuenta("110101", "Caja general", 4, 10);
        cuenta("110102", "Caja chica", 4, 10);
        cuenta("3101", "Capital", 3, 30);
        cuenta("4101", "Ingresos", 3, 40);
        cuenta("5101", "Gastos", 3, 50);
        partida(1, QDate(2025, 12, 10), "PD", "7", {{"110102", "80", "0"}, {"4101", "0", "80"}}, 40);
        partida(2, QDate(2026, 1, 1), "PI", "1",
                {{"110101", "1000", "0"}, {"110102", "300", "0"}, {"110102", "0", "300"}, {"3101", "0", "1000"}}, 1,
                QStringLiteral("Partida inicial"));
        partida(3, QDate(2026, 1, 5), "PD", "9", {{"110101", "150", "0"}, {"4101", "0", "150"}}, 3,
                QStringLiteral("Impuesto de bienes inmuebles"));
        partida(4, QDate(2026, 1, 5), "PD", "10", {{"110101", "50", "0"}, {"4101", "0", "50"}}, 2,
                QStringLiteral("=Tasa por servicios"));
        partida(5, QDate(2026, 1, 15), "PD", "", {{"5101", "20", "0"}, {"110101", "0", "20"}}, -1,
                QStringLiteral("Compra de papelería"));
        partida(6, QDate(2026, 1, 20), "PD", "0011", {{"110102", "70", "0"}, {"4101", "0", "70"}}, -1);
    }

    // Runs the book as the report window does; the path handed over, or ""
    // when nothing was.
    QString corre(const QString& cuenta, const QString& desde, const QString& hasta, McLibroMayor* usado = nullptr)
    {
        const int antes = int(abiertos().size());
        McLibroMayor local({desde, hasta, cuenta});
        McLibroMayor& libro = usado ? *usado : local;
        libro.setHoy(QDate(2026, 3, 5));
        libro.CrearReporte(QDate(), QDate());
        libro.SendToExcel();
        return abiertos().size() > antes ? abiertos().last().path : QString();
    }
};

TEST_F(McLibroMayorDb, TheFifteenthOfJanuaryOpensAndRunsFromTheWholeBalance)
{
    libro();
    McLibroMayor libroMayor({"15/01/2026", "31/01/2026", "110101"});
    ParametrosReporte.cSaldoInicialCta = dinero("7");
    const QString path = corre("110101", "15/01/2026", "31/01/2026", &libroMayor);
    EXPECT_EQ(libroMayor.cSaldoApertura, dinero("1200"));
    EXPECT_EQ(libroMayor.lineas(), 1);
    EXPECT_EQ(ParametrosReporte.cSaldoInicialCta, Money());
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(abiertos().size(), 1);
    EXPECT_TRUE(abiertos()[0].pathOnly);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Libro Mayor "));
    EXPECT_EQ(archivos(), QStringList{QFileInfo(path).fileName()});
    EXPECT_TRUE(boxes.shown().isEmpty());

    const XlsxFile f(path);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    const std::vector<std::pair<const char*, std::string>> esperadas = {
        {"A1", "'MUNICIPIO: Santa Rosa de Copán"},
        {"A2", "'Libro Mayor"},
        {"A6", "'Departamento: Copán"},
        {"C6", "'De: 15/01/2026 A: 31/01/2026"},
        {"A7", "'Cuenta: 110101"},
        {"B7", "'Caja general"},
        {"A8", "'Fecha Elaboración: 5 de Marzo del 2026"},
        {"F10", "'Saldo Anterior:"},
        {"G10", "1200"},
        {"A11", "'Fecha"}, {"B11", "'No. Partida"}, {"C11", "'No. Documento"}, {"D11", "'Detalle"},
        {"E11", "'Debito"}, {"F11", "'Credito"}, {"G11", "'Saldo"},
        // The only line: a real date, entry number 0 (none yet), no document,
        // and the running balance from 1,200.00.
        {"A12", "46037"}, {"B12", "0"}, {"C12", ""}, {"D12", "'Compra de papelería"}, {"E12", "0"}, {"F12", "20"},
        {"G12", "1180"},
        {"D13", "'T O T A L:"}, {"E13", "=SUM(E12:E12) -> 0"}, {"F13", "=SUM(F12:F12) -> 20"}, {"G13", "1180"},
    };
    QStringList conValor;
    for (auto it = f.cells.cbegin(); it != f.cells.cend(); ++it)
        if (it.value().hasValue && !(it.value().isText() && it.value().value.isEmpty()))
            conValor << it.key();
    for (const auto& [a, v] : esperadas) {
        EXPECT_EQ(celda(f, a), v) << a;
        conValor.removeAll(QString::fromLatin1(a));
    }
    EXPECT_TRUE(conValor.isEmpty()) << conValor.join(", ").toStdString();   // nothing else, I to N included

    EXPECT_EQ(estilo(f, "A12").numberFormat, "dd/mm/yyyy");
    for (const char* a : {"E12", "G10", "G12", "E13", "H13"})
        EXPECT_EQ(estilo(f, a).numberFormat, "#,###,###,##0.00") << a;
    for (const char* a : {"F10", "G10", "A11", "G11", "D13", "G13"})
        EXPECT_EQ(estilo(f, a).fillRgb, "FFDCE6F1") << a;
    for (const char* a : {"E10", "H11", "C13", "H13", "A12"})
        EXPECT_EQ(estilo(f, a).fillRgb, "") << a;
    for (const char* a : {"A1", "N11", "G10", "A13", "H13"})
        EXPECT_TRUE(estilo(f, a).bold) << a;
    for (const char* a : {"A12", "G12"})
        EXPECT_FALSE(estilo(f, a).bold) << a;
    for (const char* a : {"A10", "H11", "A1"})
        EXPECT_EQ(estilo(f, a).horizontal, "center") << a;
    EXPECT_EQ(estilo(f, "A12").horizontal, "");
    EXPECT_EQ(f.merges, (QStringList{"A1:H1", "A2:H2", "A3:H3", "A4:H4"}));
    for (auto it = f.cells.cbegin(); it != f.cells.cend(); ++it) {
        const XlsxStyle s = f.styles.value(it.value().style);
        EXPECT_TRUE(s.left.isEmpty() && s.top.isEmpty() && s.right.isEmpty() && s.bottom.isEmpty())
            << it.key().toStdString();
    }
    QMap<int, double> anchos;
    for (const XlsxColumn& c : f.columns)
        for (int k = c.first; k <= c.last; ++k)
            anchos[k] = c.width;
    EXPECT_EQ(anchos.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // w characters of 7 pixels and 5 pixels of padding, in 1/256ths of a character.
    auto guardado = [](double w) { return std::floor((w * 7 + 5) / 7 * 256) / 256; };
    for (int columna : {1, 2, 3, 5, 6, 7, 8})
        EXPECT_DOUBLE_EQ(anchos[columna], guardado(16)) << columna;
    EXPECT_DOUBLE_EQ(anchos[4], guardado(55));
}

TEST_F(McLibroMayorDb, LinesByDateAndDocumentAsTextWithTheRunningBalance)
{
    libro();
    // From the opening entry's own date: it is a line of the book, and its
    // net, with the nothing before it, is the opening; it moves neither the
    // running balance nor the totals, whose formulas leave its row out.
    const XlsxFile f(corre("110101", "01/01/2026", "31/01/2026"));
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_EQ(celda(f, "G10"), "1000");
    const char* const filas[][7] = {
        {"46023", "1", "'1", "'Partida inicial", "1000", "0", "1000"},
        {"46027", "2", "'10", "'=Tasa por servicios", "50", "0", "1050"},   // "10" before "9"; text, no formula
        {"46027", "3", "'9", "'Impuesto de bienes inmuebles", "150", "0", "1200"},
        {"46037", "0", "", "'Compra de papelería", "0", "20", "1180"},
    };
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 7; ++c) {
            const QByteArray a = (QString(QChar('A' + c)) + QString::number(12 + i)).toLatin1();
            EXPECT_EQ(celda(f, a.constData()), filas[i][c]) << a.constData();
        }
    }
    EXPECT_EQ(celda(f, "D16"), "'T O T A L:");
    EXPECT_EQ(celda(f, "E16"), "=SUM(E12:E15)-SUM(E12:E12) -> 200");
    EXPECT_EQ(celda(f, "F16"), "=SUM(F12:F15)-SUM(F12:F12) -> 20");
    EXPECT_EQ(celda(f, "G16"), "1180");
}

// Two lines of one entry on one account, as a copy restored from a dump
// holds them: each numbered in the order it was typed, lying in the table in
// the reverse order (on SQLite the number is the row's place, so they lie as
// typed there). The printed book and the workbook list them as they were
// typed, with the same running balance after each.
TEST_F(McLibroMayorDb, AnEntrysLinesOfOneAccountComeAsTypedOnThePageAndInTheSheet)
{
    municipio();
    parametros("", "");
    cuenta("110101", "Caja general", 4, 10);
    cuenta("4101", "Ingresos", 3, 40);
    const struct {
        int clave;
        QDate fecha;
        std::vector<Linea> tecleadas;
    } partidas[] = {
        {1, QDate(2026, 1, 5), {{"110101", "1", "0"}, {"110101", "20", "0"}, {"4101", "0", "21"}}},
        {2, QDate(2026, 1, 6), {{"110101", "20", "0"}, {"110101", "1", "0"}, {"4101", "0", "21"}}},
    };
    for (const auto& p : partidas) {
        partida(p.clave, p.fecha, "PD", QString::number(p.clave), {}, p.clave);
        for (int i = int(p.tecleadas.size()) - 1; i >= 0; --i) {
            const Linea& l = p.tecleadas[size_t(i)];
            con().ExecuteAction("INSERT INTO Transaccion (IdTransaccion, PartSequencial, CtaContable, Debito, Credito) "
                                "VALUES (?, ?, ?, ?, ?)",
                                {p.clave * 10 + i, p.clave, QString::fromLatin1(l.cuenta),
                                 QVariant::fromValue(dinero(l.debito)), QVariant::fromValue(dinero(l.credito))});
        }
    }
    // Entry, debit and the running balance after the line.
    const QStringList esperadas = {"1|1.00|1.00", "1|20.00|21.00", "2|20.00|41.00", "2|1.00|42.00"};

    RprLibroMayor impreso;
    impreso.setCampos({"01/01/2026", "31/01/2026", "110101"});
    const std::optional<PrintedDocument> doc = impreso.run();
    ASSERT_TRUE(doc);
    const QStringList partida = doc->texts("TxtCuenta"), debito = doc->texts("TxtDebito"), saldo = doc->texts("TxtSaldo");
    QStringList enLaPagina;
    for (int i = 0; i < partida.size(); ++i)
        enLaPagina << partida[i] + '|' + debito[i] + '|' + saldo[i];
    EXPECT_EQ(enLaPagina, esperadas);

    const XlsxFile f(corre("110101", "01/01/2026", "31/01/2026"));
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    QStringList enLaHoja;
    for (int fila = 12; fila < 12 + esperadas.size(); ++fila)
        enLaHoja << QString::fromStdString(celda(f, fila, 2) + '|' + celda(f, fila, 5) + '|' + celda(f, fila, 7));
    EXPECT_EQ(enLaHoja, (QStringList{"1|1|1", "1|20|21", "2|20|41", "2|1|42"}));
    EXPECT_EQ(celda(f, 16, 4), "'T O T A L:");
}

TEST_F(McLibroMayorDb, OpeningAmountsOfBranchesAndOfOpeningEntriesThatNetToZero)
{
    libro();
    struct Case {
        const char* cuenta;
        const char* desde;
        const char* nombre;
        const char* apertura;   // G10
        const char* primera;    // G12: the balance after the first line
        const char* final;      // G of the total row
        int lineas;
    };
    const Case cases[] = {
        // The opening entry's lines on "110102" net 0: the balance before
        // stays, and they move nothing.
        {"110102", "01/01/2026", "Caja chica", "80", "80", "150", 3},
        // A parent code: the lines of its branch, whose opening entries open
        // the book.
        {"1101", "01/01/2026", "Caja", "1080", "1080", "1330", 7},
        {"1101", "02/01/2026", "Caja", "1080", "1130", "1330", 4},
        // Blanks after the code are not part of it.
        {"110101 ", "15/01/2026", "Caja general", "1200", "1180", "1180", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cuenta) + " " + c.desde);
        const QString path = corre(QString::fromLatin1(c.cuenta), QString::fromLatin1(c.desde), "31/01/2026");
        ASSERT_FALSE(path.isEmpty());
        const XlsxFile f(path);
        ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        EXPECT_EQ(celda(f, "A7"), std::string("'Cuenta: ").append(c.cuenta));
        EXPECT_EQ(celda(f, "B7"), std::string("'").append(c.nombre));
        EXPECT_EQ(celda(f, "G10"), c.apertura);
        EXPECT_EQ(celda(f, "G12"), c.primera);
        const QByteArray total = QStringLiteral("G%1").arg(12 + c.lineas).toLatin1();
        EXPECT_EQ(celda(f, total.constData()), c.final);
        const QByteArray titulo = QStringLiteral("D%1").arg(12 + c.lineas).toLatin1();
        EXPECT_EQ(celda(f, titulo.constData()), "'T O T A L:");
    }
    // The document "0011" keeps its leading zeros.
    const XlsxFile f(corre("110102", "20/01/2026", "20/01/2026"));
    EXPECT_EQ(celda(f, "C12"), "'0011");
}

TEST_F(McLibroMayorDb, RunsThatShowNothingLeaveNoFileAndSayNothing)
{
    libro();
    const struct {
        const char* cuenta;
        const char* desde;
        const char* hasta;
        const char* por;
    } cases[] = {
        {"11010", "01/01/2026", "31/01/2026", "a prefix that is no account's code, although it has lines"},
        {"", "01/01/2026", "31/01/2026", "an empty account: every line, but no account to head the book"},
        {" 110101", "01/01/2026", "31/01/2026", "a leading blank matches nothing"},
        {"110101", "01/03/2026", "31/03/2026", "a balance but no line in the period"},
        {"110101", "31/01/2026", "01/01/2026", "a reversed period"},
        {"1101'", "01/01/2026", "31/01/2026", "an apostrophe finds nothing"},
        {"11%", "01/01/2026", "31/01/2026", "% stands for itself"},
        {"1101_1", "01/01/2026", "31/01/2026", "_ stands for itself"},
        {"9999", "01/01/2026", "31/01/2026", "an account without lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.por);
        EXPECT_TRUE(corre(QString::fromUtf8(c.cuenta), c.desde, c.hasta).isEmpty());
    }
    // No municipality row.
    con().ExecuteAction("DELETE FROM Parametro");
    McLibroMayor sinMunicipio({"01/01/2026", "31/01/2026", "110101"});
    EXPECT_TRUE(corre("110101", "01/01/2026", "31/01/2026", &sinMunicipio).isEmpty());
    EXPECT_EQ(sinMunicipio.lineas(), 0);

    EXPECT_TRUE(abiertos().isEmpty());
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();

    // A date text that is not a date is refused with the window's words.
    municipio();
    McLibroMayor malaFecha({"31/02/2026", "31/03/2026", "110101"});
    try {
        malaFecha.CrearReporte(QDate(), QDate());
        FAIL() << "the book was computed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), "Debe ingresar una fecha valida.");
    }
}

TEST_F(McLibroMayorDb, AStopOrAFailureHalfWayLeavesNoFileAndOpensNothing)
{
    libro();
    // Many lines, so that the progress is heard more than once; the stop at
    // the second report.
    con().BeginTrans();
    for (int k = 0; k < 600; ++k)
        partida(100 + k, QDate(2026, 1, 25), "PD", QString::number(1000 + k), {{"110101", "1", "0"}, {"4101", "0", "1"}});
    con().CommitTrans();
    QList<std::pair<int, int>> oidos;
    McLibroMayor parado({"01/01/2026", "31/01/2026", "110101"});
    parado.setAvance([&](int hecho, int total) {
        oidos.append({hecho, total});
        return oidos.size() < 2;
    });
    EXPECT_TRUE(corre("110101", "01/01/2026", "31/01/2026", &parado).isEmpty());
    EXPECT_EQ(oidos, (QList<std::pair<int, int>>{{256, 604}, {512, 604}}));

    // Heard at the end as well.
    oidos.clear();
    McLibroMayor completo({"01/01/2026", "31/01/2026", "110101"});
    completo.setAvance([&](int hecho, int total) {
        oidos.append({hecho, total});
        return true;
    });
    EXPECT_FALSE(corre("110101", "01/01/2026", "31/01/2026", &completo).isEmpty());
    EXPECT_EQ(oidos.last(), (std::pair<int, int>{604, 604}));
    const XlsxFile f(abiertos().last().path);
    EXPECT_EQ(celda(f, "E616"), "=SUM(E12:E615)-SUM(E12:E12) -> 800");
    EXPECT_EQ(celda(f, "G616"), "1780");
    QFile::remove(abiertos().last().path);

    // A line the sheet cannot hold (a date before 1 March 1900), after the
    // heading went to the file: its description reaches the caller.
    partida(900, QDate(1899, 12, 31), "PD", "X", {{"110101", "5", "0"}, {"4101", "0", "5"}});
    const int antes = int(abiertos().size());
    try {
        corre("110101", "01/01/1899", "31/01/2026");
        FAIL() << "the book was handed over";
    } catch (const SheetError& e) {
        EXPECT_TRUE(e.description().contains("A12")) << e.description().toStdString();
    }
    EXPECT_EQ(abiertos().size(), antes);
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
}

TEST_F(McLibroMayorDb, ABookPastTheSheetsLastRowIsRefusedBeforeAnythingIsWritten)
{
    libro();
    // The branch "1101" in January: seven lines in rows 12 to 18, the totals
    // in 19.
    {
        HojaDePrueba hoja(19);
        const QString path = corre("1101", "01/01/2026", "31/01/2026");
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(celda(XlsxFile(path), "D19"), "'T O T A L:");
        QFile::remove(path);
    }
    HojaDePrueba hoja(18);
    const int antes = int(abiertos().size());
    try {
        corre("1101", "01/01/2026", "31/01/2026");
        FAIL() << "the book was handed over";
    } catch (const SheetError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("El Libro Mayor no cabe en una hoja de cálculo: sus 7 líneas ocupan "
                                                  "19 filas y una hoja admite 18. No se escribió nada; elija un "
                                                  "período más corto."));
    }
    EXPECT_EQ(abiertos().size(), antes);
    EXPECT_TRUE(archivos().isEmpty()) << archivos().join(", ").toStdString();
}
