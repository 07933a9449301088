/*
 * Unpacks the parts of an .xlsx file with the external unzip tool and parses their XML into the
 * flat fields of XlsxFile. The constructor reads every part first and returns early if a required
 * one failed; only the shared-text part may be missing. Parsing then runs in a fixed order. The
 * workbook gives the sheet name, and the shared texts come before the sheet so that a cell of type
 * s can resolve its index. The sheet gives cells, rows, merges, columns and page set-up. Then the
 * styles are read, where fonts, fills and borders are gathered before each cellXfs entry combines
 * them, and last comes the theme's accent 1.
 */
#include "XlsxReader.h"

#include <QProcess>
#include <QXmlStreamReader>

// Runs unzip -p to print one member of the archive to standard output and returns that output. A
// failure to start or a nonzero exit writes a message into *error and replaces what it held. The
// output is returned even after a nonzero exit.
QByteArray XlsxFile::part(const QString& path, const QString& name, QString* error)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForStarted(10000)) {
        *error = QStringLiteral("unzip could not be started (is the unzip package installed?)");
        return {};
    }
    unzip.waitForFinished(30000);
    if (unzip.exitCode() != 0)
        *error = QStringLiteral("unzip -p %1 %2 failed: %3").arg(path, name, QString::fromLocal8Bit(unzip.readAllStandardError()));
    return unzip.readAllStandardOutput();
}

namespace {
QString attr(const QXmlStreamReader& x, const char* name)
{
    return x.attributes().value(QLatin1String(name)).toString();
}

// Names the few built-in format ids used here. Any other id comes back as "builtin:" plus the
// number, so a test mismatch shows which id was written.
QString builtInFormat(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 2: return QStringLiteral("0.00");
    case 4: return QStringLiteral("#,##0.00");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("builtin:%1").arg(id);
    }
}
} // namespace

XlsxFile::XlsxFile(const QString& path)
{
    // The required parts all share error, so a failure in any of them stops parsing, and only the
    // last message is kept.
    const QByteArray workbook = part(path, QStringLiteral("xl/workbook.xml"), &error);
    const QByteArray sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"), &error);
    // A file that keeps its texts in the cells has no shared-text part.
    QString noSharedStrings;
    // A separate error string lets a file without shared texts still be read. In that case strings
    // is empty and no shared index resolves to a text.
    const QByteArray strings = part(path, QStringLiteral("xl/sharedStrings.xml"), &noSharedStrings);
    const QByteArray stylesXml = part(path, QStringLiteral("xl/styles.xml"), &error);
    const QByteArray theme = part(path, QStringLiteral("xl/theme/theme1.xml"), &error);
    if (!error.isEmpty())
        return;

    // Only the first sheet element names the sheet; the isEmpty test skips later ones.
    for (QXmlStreamReader x(workbook); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("sheet") && sheetName.isEmpty())
            sheetName = attr(x, "name");

    // This is parsed before the sheet, because cells of type s hold an index into this list.
    QStringList shared;
    {
        QXmlStreamReader x(strings);
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                // Text runs inside one si are concatenated, and t elements outside an si are
                // ignored.
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                shared.append(current);
                inSi = false;
            }
        }
    }

    {
        QXmlStreamReader x(sheet);
        // address holds the last c element seen, and the f, v and t elements that follow are
        // attributed to that cell.
        QString address;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("c")) {
                address = attr(x, "r");
                XlsxCell& c = cells[address];
                c.type = attr(x, "t");
                // A missing s attribute gives style 0.
                c.style = attr(x, "s").toInt();
            } else if (x.name() == QLatin1String("f")) {
                cells[address].formula = x.readElementText();
            } else if (x.name() == QLatin1String("t") && cells[address].type == QLatin1String("inlineStr")) {
                // A text written in the cell itself, as a sheet written row
                // by row stores it.
                XlsxCell& c = cells[address];
                // The text is appended because a cell's inline text may be split over several t
                // runs.
                c.value += x.readElementText();
                c.hasValue = true;
            } else if (x.name() == QLatin1String("v")) {
                XlsxCell& c = cells[address];
                c.value = x.readElementText();
                c.hasValue = true;
                // An index past the list gives an empty text through QList::value.
                if (c.type == QLatin1String("s"))
                    c.value = shared.value(c.value.toInt());
            } else if (x.name() == QLatin1String("row")) {
                // Rows without customHeight="1" are left out, so rowHeights holds only custom
                // heights.
                if (attr(x, "customHeight") == QLatin1String("1"))
                    rowHeights.insert(attr(x, "r").toInt(), attr(x, "ht").toDouble());
            } else if (x.name() == QLatin1String("pageSetUpPr")) {
                pageSetup.fitToPage = attr(x, "fitToPage") == QLatin1String("1");
            } else if (x.name() == QLatin1String("pageSetup")) {
                pageSetup.present = true;
                pageSetup.paperSize = attr(x, "paperSize").toInt();
                pageSetup.orientation = attr(x, "orientation");
                // A missing fitToWidth or fitToHeight keeps the default of 1.
                if (x.attributes().hasAttribute(QLatin1String("fitToWidth")))
                    pageSetup.fitToWidth = attr(x, "fitToWidth").toInt();
                if (x.attributes().hasAttribute(QLatin1String("fitToHeight")))
                    pageSetup.fitToHeight = attr(x, "fitToHeight").toInt();
            } else if (x.name() == QLatin1String("pageMargins")) {
                pageSetup.leftMargin = attr(x, "left").toDouble();
                pageSetup.rightMargin = attr(x, "right").toDouble();
            } else if (x.name() == QLatin1String("mergeCell")) {
                merges.append(attr(x, "ref"));
            } else if (x.name() == QLatin1String("col")) {
                columns.append({attr(x, "min").toInt(), attr(x, "max").toInt(), attr(x, "width").toDouble(),
                                attr(x, "style").toInt()});
            }
        }
    }

    // Fonts, fills and borders are collected as lists in file order, so each xf can pick its
    // entries by id.
    QMap<int, QString> formats;
    QList<bool> fontBold;
    QList<QString> fills;
    QList<XlsxStyle> borders;
    {
        QXmlStreamReader x(stylesXml);
        // section names the list being read, so font, fill, border and xf elements count only
        // inside it. cellStyleXfs is tracked too, so its xf elements never land in styles.
        QString section;
        XlsxStyle* border = nullptr;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && (x.name() == QLatin1String("fonts") || x.name() == QLatin1String("fills")
                                     || x.name() == QLatin1String("borders") || x.name() == QLatin1String("cellXfs")
                                     || x.name() == QLatin1String("cellStyleXfs")))
                section.clear();
            if (!x.isStartElement())
                continue;
            const QStringView n = x.name();
            if (n == QLatin1String("fonts") || n == QLatin1String("fills") || n == QLatin1String("borders")
                || n == QLatin1String("cellXfs") || n == QLatin1String("cellStyleXfs")) {
                section = n.toString();
            } else if (n == QLatin1String("numFmt")) {
                formats.insert(attr(x, "numFmtId").toInt(), attr(x, "formatCode"));
            } else if (section == QLatin1String("fonts") && n == QLatin1String("font")) {
                fontBold.append(false);
            } else if (section == QLatin1String("fonts") && n == QLatin1String("b")) {
                // A b element marks the most recent font as bold, which requires that a font
                // element came before it.
                fontBold.last() = true;
            } else if (section == QLatin1String("fills") && n == QLatin1String("fill")) {
                fills.append(QString());
            } else if (section == QLatin1String("fills") && n == QLatin1String("fgColor")) {
                fills.last() = attr(x, "rgb");
            } else if (section == QLatin1String("borders") && n == QLatin1String("border")) {
                borders.append(XlsxStyle());
                // The pointer is taken afresh after each append, so the list's growth cannot leave
                // it pointing at an old element.
                border = &borders.last();
            } else if (section == QLatin1String("borders") && border
                       && (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top")
                           || n == QLatin1String("bottom"))) {
                const QString style = attr(x, "style");
                if (n == QLatin1String("left")) border->left = style;
                if (n == QLatin1String("right")) border->right = style;
                if (n == QLatin1String("top")) border->top = style;
                if (n == QLatin1String("bottom")) border->bottom = style;
            } else if (section == QLatin1String("borders") && border && n == QLatin1String("color")) {
                // A colour counts as automatic when it is marked auto or given indexed 64. Any
                // other colour clears the flag for the whole border.
                if (attr(x, "auto") != QLatin1String("1") && attr(x, "indexed") != QLatin1String("64"))
                    border->automaticBorderColour = false;
            } else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                // Each cellXfs xf starts from its border entry and adds the number format, bold
                // and fill by id, and an out-of-range id gives defaults. Custom formats are found
                // only among numFmt elements already read.
                XlsxStyle s = borders.value(attr(x, "borderId").toInt());
                const int fmt = attr(x, "numFmtId").toInt();
                s.numberFormat = formats.contains(fmt) ? formats.value(fmt) : builtInFormat(fmt);
                s.bold = fontBold.value(attr(x, "fontId").toInt());
                s.fillRgb = fills.value(attr(x, "fillId").toInt());
                styles.append(s);
            } else if (section == QLatin1String("cellXfs") && n == QLatin1String("alignment")) {
                // An alignment belongs to the last xf appended.
                styles.last().horizontal = attr(x, "horizontal");
                styles.last().wrap = attr(x, "wrapText") == QLatin1String("1");
            }
        }
    }

    // Reads the theme up to the accent1 element, then advances to its first child element, whose
    // val attribute holds the colour.
    for (QXmlStreamReader x(theme); !x.atEnd();) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("accent1")) {
            while (!x.atEnd() && !(x.readNext() == QXmlStreamReader::StartElement))
                ;
            accent1 = attr(x, "val");
            break;
        }
    }
}
