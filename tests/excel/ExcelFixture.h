#pragma once
// A small ledger for the report workbooks: a chart, entries written line by
// line, the municipality row and the parameter row, the hand-overs
// recorded into a folder of the test, and the written file read back cell
// by cell.
#include "DbFixture.h"

#include "excel/FilasHoja.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/XlsxReader.h"

#include <QDir>
#include <memory>
#include <vector>

struct Linea {
    const char* cuenta;
    const char* debito;
    const char* credito;
};

inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toDecimalString().toStdString(); }

inline Money dinero(const char* texto) { return *Money::parse(QString::fromLatin1(texto)); }

// A sheet of `filas` rows in place of the real one while it lives, so that
// a book that would not fit is a few lines rather than a million.
struct HojaDePrueba {
    explicit HojaDePrueba(int filas) { FilasHoja::FijaLimite(filas); }
    ~HojaDePrueba() { FilasHoja::FijaLimite(0); }
};

class ExcelFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        salida = std::make_unique<sheet::ScopedHandOverRecorder>(dir.filePath(QStringLiteral("libros")));
        QDir().mkpath(dir.filePath(QStringLiteral("libros")));
    }
    void TearDown() override
    {
        salida.reset();
        DbTest::TearDown();
    }

    // A cell of a workbook held in memory as "'text", "number" or "" when
    // empty.
    static std::string texto(const sheet::Worksheet& ws, int fila, int columna)
    {
        const sheet::CellValue v = ws.value(fila, columna);
        if (v.isEmpty())
            return "";
        // Joined as QString: GCC 12 warns wrongly on "..." + std::string&&.
        return (v.isNumber() ? v.number().toPlainString() : QStringLiteral("'") + v.text()).toStdString();
    }
    // A cell as "'text", "number", "=FORMULA -> result" or "" when empty.
    static std::string celda(const XlsxFile& f, const QString& a)
    {
        const XlsxCell c = f.cells.value(a);
        if (!c.hasValue)
            return c.formula.isEmpty() ? std::string() : (QStringLiteral("=") + c.formula).toStdString();
        QString out = c.isText() ? "'" + c.value : c.value;
        if (!c.formula.isEmpty())
            out = "=" + c.formula + " -> " + out;
        return out.toStdString();
    }
    static std::string celda(const XlsxFile& f, int fila, int columna)
    {
        return celda(f, QString(QChar('A' + columna - 1)) + QString::number(fila));
    }
    static XlsxStyle estilo(const XlsxFile& f, const QString& a) { return f.styles.value(f.cells.value(a).style); }
    static XlsxStyle estilo(const XlsxFile& f, int fila, int columna)
    {
        return estilo(f, QString(QChar('A' + columna - 1)) + QString::number(fila));
    }
    void municipio()
    {
        con().ExecuteAction("INSERT INTO Parametro (CodMuni, NombreMuni, NombreDepto) VALUES (?, ?, ?)",
                            {"0401", QStringLiteral("  Santa Rosa de Copán "), QStringLiteral("Copán")});
    }
    void parametros(const QString& periodo, const QString& neto)
    {
        con().ExecuteAction("DELETE FROM ParametroCont");
        con().ExecuteAction("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin, CtaResultadoPeriodo, "
                            "CtaResultadoNeto) VALUES (?, ?, ?, ?)",
                            {QDate(2026, 3, 1), QDate(2026, 3, 31), periodo, neto});
    }
    void cuenta(const QString& codigo, const QString& nombre, int nivel, int tipo)
    {
        con().ExecuteAction("INSERT INTO Catalogo (CtaContable, NombreCta, NivelCuenta, Operable, TipoCta) "
                            "VALUES (?, ?, ?, 0, ?)",
                            {codigo, nombre, nivel, tipo});
    }
    // An entry with its lines; numero < 0 leaves NumPartida empty, an empty
    // documento leaves NumDocumento empty.
    void partida(int clave, const QDate& fecha, const QString& tipo, const QString& documento,
                 const std::vector<Linea>& lineas, int numero = -1, const QString& descripcion = QString())
    {
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida) VALUES (?, ?, ?, ?, ?, ?)",
                            {clave, numero < 0 ? QVariant() : QVariant(numero), tipo,
                             documento.isEmpty() ? QVariant() : QVariant(documento), fecha,
                             descripcion.isEmpty() ? QStringLiteral("Partida %1").arg(clave) : descripcion});
        for (const Linea& l : lineas)
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)",
                                {clave, QString::fromLatin1(l.cuenta), QVariant::fromValue(dinero(l.debito)),
                                 QVariant::fromValue(dinero(l.credito))});
    }

    QString carpeta() const { return dir.filePath(QStringLiteral("libros")); }
    QStringList archivos() const
    {
        return QDir(carpeta()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    const QList<sheet::RecordingOpener::Opened>& abiertos() const { return salida->recorder.opened; }

    std::unique_ptr<sheet::ScopedHandOverRecorder> salida;
};
