#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back the parts of an .xlsx file that the workbook layer writes, by
// unpacking its XML with the unzip tool, so that tests see the file itself
// and not the model that produced it.
struct XlsxCell {
    QString type;       // "s" shared text, "inlineStr" text in the cell, "str" formula text result, "" number
    int style = 0;
    QString formula;    // without "="
    QString value;      // <v> as written; a shared text already resolved
    bool hasValue = false;
    // A text value, shared or in the cell.
    bool isText() const { return type == QLatin1String("s") || type == QLatin1String("inlineStr"); }
};

struct XlsxStyle {
    bool bold = false;
    QString horizontal;     // "", "left", "center", "right"
    bool wrap = false;      // wrapText
    QString numberFormat;   // "General" for the built-in 0
    QString fillRgb;        // "FFDCE6F1", empty without a solid fill
    QString left, top, right, bottom;   // border styles ("thin"), empty without
    bool automaticBorderColour = true;
};

struct XlsxColumn {
    int first = 0, last = 0;
    double width = 0;
    int style = 0;
};

class XlsxFile {
public:
    explicit XlsxFile(const QString& path);

    QString error;   // empty when the file was read
    QString sheetName;
    QString accent1;  // the theme's accent 1, "4F81BD"
    QMap<QString, XlsxCell> cells;   // by A1 address
    QStringList merges;
    QList<XlsxColumn> columns;
    QMap<int, double> rowHeights;    // rows with a height of their own
    QList<XlsxStyle> styles;         // by style index of a cell
    // The sheet's page set-up, as the file states it (the format's defaults
    // where an attribute is left out).
    struct PageSetup {
        bool present = false;   // a <pageSetup> element
        int paperSize = 0;      // 0: not stated (the printer's); 1 letter
        QString orientation;    // "", "portrait", "landscape"
        bool fitToPage = false; // <pageSetUpPr fitToPage="1">
        int fitToWidth = 1;
        int fitToHeight = 1;    // 0: as many pages as it takes
        double leftMargin = 0.7, rightMargin = 0.7;   // <pageMargins>, inches
    } pageSetup;

    static QByteArray part(const QString& path, const QString& name, QString* error);
};
