#pragma once
// The journal-book and registered-entries workbooks: the small ledger of
// ExcelFixture with the document types the books join on, the names of a
// prior year, and which cells of the written file hold a value.
#include "ExcelFixture.h"

class LibrosExcelFixture : public ExcelFixture {
protected:
    // The municipality, the document types and four accounts: cash, banks,
    // taxes and salaries.
    void SetUp() override
    {
        ExcelFixture::SetUp();
        municipio();
        documentos();
        cuenta("1101", "Caja", 3, 10);
        cuenta("1102", "Bancos", 3, 10);
        cuenta("4101", "Impuestos", 3, 40);
        cuenta("5101", "Sueldos", 3, 50);
    }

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
