#pragma once
// The journal-book and registered-entries workbooks: the small ledger of
// ExcelFixture with the document types the books join on, the names of a
// prior year, and the written file read back cell by cell.
#include "ExcelFixture.h"

#include "platform/sheet/XlsxReader.h"

class LibrosExcelFixture : public ExcelFixture {
protected:
    void documentos()
    {
        for (const auto& [codigo, nombre] : {std::pair{"PD", "Partida de Diario"}, std::pair{"PI", "Partida Inicial"},
                                            std::pair{"R", "Recibo"}})
            con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES (?, ?, 'D')",
                                {QString::fromLatin1(codigo), QString::fromLatin1(nombre)});
    }
    void nombreAnterior(const QString& codigo, const QString& nombre)
    {
        con().ExecuteAction("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) VALUES (?, ?, 2012, 1)",
                            {codigo, nombre});
    }

    // A cell as "'text", "number", "=FORMULA -> result" or "" when empty.
    static std::string celda(const XlsxFile& f, const QString& a)
    {
        const XlsxCell c = f.cells.value(a);
        if (!c.hasValue)
            return c.formula.isEmpty() ? "" : "=" + c.formula.toStdString();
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
    // The cells that hold a value, by address.
    static QStringList conValor(const XlsxFile& f)
    {
        QStringList out;
        for (auto it = f.cells.cbegin(); it != f.cells.cend(); ++it)
            if (it.value().hasValue)
                out << it.key();
        return out;
    }
    // The column widths the file stores, by column number.
    static QMap<int, double> anchos(const XlsxFile& f)
    {
        QMap<int, double> out;
        for (const XlsxColumn& c : f.columns)
            for (int k = c.first; k <= c.last; ++k)
                out[k] = c.width;
        return out;
    }
    // w characters of 7 pixels and 5 pixels of padding, in 1/256ths of a
    // character, as the file stores a width.
    static double guardado(double w) { return std::floor((w * 7 + 5) / 7 * 256) / 256; }
};
