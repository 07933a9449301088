#include "platform/print/BandedReport.h"

#include "platform/db/Money.h"
#include "platform/print/ReportText.h"

#include <QDate>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

class Report : public BandedReport {
public:
    using BandedReport::layout;
};

Recordset rows(const QStringList& fields, const QVector<QVector<QVariant>>& values)
{
    Recordset rs;
    for (const QString& f : fields)
        rs.appendField(f);
    rs.OpenInMemory();
    for (const auto& v : values)
        rs.appendRow(v);
    return rs;
}

QVariant money(const char* text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); }

// Items of a page that belong to one section, top to bottom.
QVector<PrintedItem> itemsOf(const PrintedPage& page, const QString& section)
{
    QVector<PrintedItem> out;
    for (const PrintedItem& i : page.items)
        if (i.section == section)
            out << i;
    return out;
}

} // namespace

TEST(PrintBanded, FieldsPrintTheirValuesInTheirFormats)
{
    struct Case { QVariant value; const char* mask; const char* printed; };
    const Case cases[] = {
        {money("-1234.5"), "#,##0.00", "-1,234.50"},
        {money("-1234.5"), "#,##0.00;(#,##0.00)", "(1,234.50)"},
        {money("1234.5"), "#,##0.00;(#,##0.00)", "1,234.50"},
        {money("1234567.5"), "#,###,##0.00", "1,234,567.50"},
        {money("-98765432.1"), "#,###,###,##0.00", "-98,765,432.10"},
        {money("1234.5"), "", "1234.5"},
        {QVariant(qlonglong(-7)), "#,##0.00;(#,##0.00)", "(7.00)"},
        {QVariant(3), "", "3"},
        {QVariant(QDate(2026, 3, 5)), "dd/mm/yyyy", "05/03/2026"},
        {QVariant(QDate(2026, 3, 5)), "", "05/03/2026"},
        {QVariant(QMetaType(QMetaType::Double)), "#,##0.00", ""},   // NULL prints nothing
        {QVariant(QStringLiteral("PD-001")), "", "PD-001"},
    };
    for (const Case& c : cases) {
        Report r;
        r.layout().detail("Detalle", 255).field("txtValor", "Valor", {0, 0, 2000, 240}, QString::fromLatin1(c.mask));
        r.setRows(rows({"Valor"}, {{c.value}}));
        const PrintedDocument doc = r.layOut();
        EXPECT_EQ(doc.texts("txtValor"), QStringList{QString::fromUtf8(c.printed)}) << c.mask;
    }
}

TEST(PrintBanded, SectionsStayWholeWithPageHeaderAndFooterOnEveryPage)
{
    // Letter paper with one-inch margins leaves 12960 twips; the page header
    // (1000) and footer (500) leave 11460, room for 11 details of 1000.
    Report r;
    ReportLayout& l = r.layout();
    l.title = QStringLiteral("Prueba");
    l.reportHeader("Encabezado", 0);   // empty: prints nothing
    l.pageHeader("Cabecera", 1000).label("lblTitulo", "Listado", {0, 0, 4000, 300});
    l.detail("Detalle", 1000).field("txtCodigo", "Codigo", {0, 0, 2000, 240});
    ReportSection& pie = l.pageFooter("Pie", 500);
    pie.label("lblPagina", QStringLiteral("Pág. %p de %P"), {0, 0, 3000, 240});
    pie.label("lblFecha", "%d", {4000, 0, 1500, 240});
    // Too tall for what the last page leaves: it moves to the next page and
    // takes the last line along, so that no page holds a footer alone.
    l.reportFooter("Final", 4000).label("lblFin", "Fin del listado", {0, 0, 3000, 240});

    QVector<QVector<QVariant>> values;
    for (int i = 1; i <= 30; ++i)
        values << QVector<QVariant>{QStringLiteral("C%1").arg(i, 2, 10, QChar('0'))};
    r.setRows(rows({"Codigo"}, values));
    r.setPrintDate(QDate(2026, 2, 7));
    const PrintedDocument doc = r.layOut();

    ASSERT_EQ(doc.pageCount(), 4);
    const int footerTop = 15840 - 1440 - 500;
    QStringList codes;
    for (const PrintedPage& p : doc.pages) {
        EXPECT_EQ(p.texts("lblTitulo"), QStringList{"Listado"}) << p.number;
        EXPECT_EQ(p.find("lblTitulo")->rect.top(), 1440) << p.number;
        EXPECT_EQ(p.texts("lblPagina"), QStringList{QStringLiteral("Pág. %1 de 4").arg(p.number)});
        EXPECT_EQ(p.texts("lblFecha"), QStringList{"07/02/2026"});
        EXPECT_EQ(p.find("lblPagina")->rect.top(), footerTop);
        EXPECT_TRUE(itemsOf(p, "Encabezado").isEmpty());
        for (const PrintedItem& i : itemsOf(p, "Detalle"))
            EXPECT_LE(i.rect.top() + 1000, footerTop) << i.text.toStdString();
        codes << p.texts("txtCodigo");
    }
    EXPECT_EQ(doc.pages[0].texts("txtCodigo").size(), 11);
    EXPECT_EQ(doc.pages[2].texts("txtCodigo").size(), 7);
    EXPECT_EQ(codes.size(), 30);
    EXPECT_EQ(codes.first(), "C01");
    EXPECT_EQ(codes.last(), "C30");
    EXPECT_EQ(doc.texts("lblFin"), QStringList{"Fin del listado"});
    EXPECT_EQ(doc.pages[3].texts("txtCodigo"), QStringList{"C30"});
    EXPECT_EQ(doc.pages[3].find("txtCodigo")->rect.top(), 1440 + 1000);
    EXPECT_EQ(doc.pages[3].find("lblFin")->rect.top(), 1440 + 1000 + 1000);

    // Without rows: headers and footers only, on one page.
    r.setRows(rows({"Codigo"}, {}));
    const PrintedDocument empty = r.layOut();
    ASSERT_EQ(empty.pageCount(), 1);
    EXPECT_TRUE(empty.texts("txtCodigo").isEmpty());
    EXPECT_EQ(empty.texts("lblFin").size(), 1);
    EXPECT_EQ(empty.texts("lblPagina"), QStringList{QStringLiteral("Pág. 1 de 1")});
}

// A text never prints smaller than designed, so that a column keeps one
// size: it takes the room beside it, then more lines, and its row grows by
// whole lines.
TEST(PrintBanded, ALongTextTakesTheRoomBesideItThenMoreLinesAtItsOwnSize)
{
    // A field of 2000 twips at 8.25 points, a second field below it.
    const QString sentence = QStringLiteral("Pago de planilla de sueldos del personal permanente");   // 51
    const QString longText = QStringLiteral(
        "Pago de planilla de sueldos y salarios del personal permanente de la municipalidad correspondiente al mes");
    struct Case {
        const char* what;
        QString text;
        int neighbour;   // left edge of a field beside it on its line; 0 for none
        bool grow;
        bool wider;
    };
    const Case cases[] = {
        {"room to its right", sentence, 0, false, true},
        {"a neighbour close by", sentence, 3500, false, true},
        {"a neighbour at its edge", longText, 2100, false, false},
        {"a control that can grow", longText, 0, true, false},
    };
    for (const Case& k : cases) {
        Report r;
        ReportSection& d = r.layout().detail("Detalle", 500);
        d.field("txtDescripcion", "Descripcion", {100, 0, 2000, 240}).setCanGrow(k.grow);
        d.field("txtDebajo", "Codigo", {100, 260, 1000, 240});
        if (k.neighbour)
            d.field("txtAlLado", "Codigo", {k.neighbour, 0, 1000, 240});
        r.setRows(rows({"Codigo", "Descripcion"}, {{"A", k.text}, {"B", "Corto"}}));
        const PrintedDocument doc = r.layOut();
        const PrintedPage& p = doc.pages[0];
        const QVector<PrintedItem> first = itemsOf(p, "Detalle");
        const PrintedItem& descr = first[0];
        const PrintedItem& below = first[1];
        const PrintedItem& second = first[k.neighbour ? 3 : 2];
        const int top = 1440, left = 1440;
        const int lineHeight = ReportText::lineHeight(descr.font);
        const int lines = int(descr.text.count('\n')) + 1;
        EXPECT_FALSE(descr.clipped) << k.what;
        EXPECT_EQ(QString(descr.text).replace('\n', ' '), k.text) << k.what;
        EXPECT_EQ(descr.font.size, 8.25) << k.what;
        EXPECT_EQ(descr.rect.left(), left + 100) << k.what;
        EXPECT_EQ(descr.rect.width() > 2000, k.wider) << k.what;
        if (k.neighbour) {
            EXPECT_LE(descr.rect.right() + 1 + 20, left + k.neighbour) << k.what << ": a point off its neighbour";
        }
        // Every line within its width.
        const QFontMetricsF fm(ReportText::qfont(descr.font));
        for (const QString& line : descr.text.split('\n'))
            EXPECT_LE(fm.horizontalAdvance(line), descr.rect.width() + 60) << k.what;
        // The row grows by the lines added, and what is below moves with it.
        const int growth = (lines - 1) * lineHeight;
        EXPECT_EQ(descr.rect.height(), 240 + growth) << k.what;
        EXPECT_EQ(below.rect.top(), top + 260 + growth) << k.what;
        EXPECT_EQ(second.rect.top(), top + 500 + growth) << k.what;
        EXPECT_EQ(second.text, "Corto");
        EXPECT_EQ(second.font.size, 8.25);
    }
}

TEST(PrintBanded, GroupsOnAFieldSumTheirRowsAndTheReportSumsAll)
{
    Report r;
    ReportLayout& l = r.layout();
    ReportGroup& g = l.groupOnField("CtaMayor");
    g.header("Grupo", 300).field("txtMayor", "CtaMayor", {0, 0, 1500, 240});
    g.footer("PieGrupo", 300).sum("fnSaldo", "Saldo", {3000, 0, 1500, 240}, "#,##0.00;(#,##0.00)");
    l.detail("Detalle", 255).field("txtSaldo", "Saldo", {3000, 0, 1500, 240}, "#,##0.00;(#,##0.00)");
    l.reportFooter("Totales", 300).sum("fnTotal", "Saldo", {3000, 0, 1500, 240}, "#,##0.00;(#,##0.00)");
    r.setRows(rows({"CtaMayor", "Saldo"}, {{"111", money("100.25")},
                                           {"111", money("-300")},
                                           {"112", money("50")},
                                           {"112", QVariant()},
                                           {"211", money("1000000")}}));
    const PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("txtMayor"), (QStringList{"111", "112", "211"}));
    EXPECT_EQ(doc.texts("fnSaldo"), (QStringList{"(199.75)", "50.00", "1,000,000.00"}));
    EXPECT_EQ(doc.texts("txtSaldo"), (QStringList{"100.25", "(300.00)", "50.00", "", "1,000,000.00"}));
    EXPECT_EQ(doc.texts("fnTotal"), QStringList{"999,850.25"});
}

TEST(PrintBanded, ParentRowsHeadTheirChildRowsAndFootTheirSums)
{
    auto child = [](const QVector<QVector<QVariant>>& values) {
        auto rs = RecordsetPtr::create(rows({"Cuenta", "Debito"}, values));
        return QVariant::fromValue(rs);
    };
    Report r;
    ReportLayout& l = r.layout();
    ReportGroup& g = l.groupOnChild("Lineas");
    g.header("Partida", 300).field("txtNumero", "Numero", {0, 0, 1000, 240});
    g.footer("Total", 300).sum("fnDebito", "Debito", {3000, 0, 1500, 240}, "#,##0.00");
    ReportSection& d = l.detail("Linea", 255);
    d.field("txtNumeroLinea", "Numero", {0, 0, 800, 240});   // the parent's field, repeated
    d.field("txtCuenta", "Cuenta", {1000, 0, 1500, 240});
    r.setRows(rows({"Numero", "Lineas"}, {{"1", child({{"111", money("10.10")}, {"112", money("0.90")}})},
                                          {"2", child({})},
                                          {"3", child({{"211", money("-5")}})}}));
    const PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("txtNumero"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(doc.texts("txtCuenta"), (QStringList{"111", "112", "211"}));
    EXPECT_EQ(doc.texts("txtNumeroLinea"), (QStringList{"1", "1", "3"}));
    EXPECT_EQ(doc.texts("fnDebito"), (QStringList{"11.00", "0.00", "-5.00"}));

    // Header, its lines, then its footer, entry after entry.
    QStringList order;
    for (const PrintedItem& i : doc.pages[0].items)
        if (i.name == "txtNumero" || i.name == "txtCuenta" || i.name == "fnDebito")
            order << i.text;
    EXPECT_EQ(order, (QStringList{"1", "111", "112", "11.00", "2", "0.00", "3", "211", "-5.00"}));
}

// A group whose lines go on over a page break has its header again at the
// top of the next page, under the page header, so no line prints without
// its headings; a group that starts on a new page has it once.
TEST(PrintBanded, AGroupGoingOnOverAPageBreakHasItsHeaderAgain)
{
    Report r;
    ReportLayout& l = r.layout();
    l.pageHeader("Cabecera", 600).label("lblTitulo", "Listado", {0, 0, 4000, 300});
    ReportGroup& g = l.groupOnField("Grupo");
    ReportSection& gh = g.header("Grupo", 600);
    gh.field("txtGrupo", "Grupo", {0, 0, 1500, 240});
    gh.label("lblMonto", "Monto", {3000, 300, 1500, 240}, {}, ReportAlign::Right);
    g.footer("PieGrupo", 300).sum("fnMonto", "Monto", {3000, 0, 1500, 240}, "#,##0.00");
    l.detail("Detalle", 1000).field("txtMonto", "Monto", {3000, 0, 1500, 240}, "#,##0.00", {}, ReportAlign::Right);
    QVector<QVector<QVariant>> values;
    for (int i = 0; i < 15; ++i)
        values << QVector<QVariant>{QStringLiteral("A"), money("1")};
    values << QVector<QVariant>{QStringLiteral("B"), money("2")};
    r.setRows(rows({"Grupo", "Monto"}, values));
    const PrintedDocument doc = r.layOut();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pages[0].texts("txtGrupo"), QStringList{"A"});
    EXPECT_EQ(doc.pages[1].texts("txtGrupo"), (QStringList{"A", "B"}));
    EXPECT_EQ(doc.pages[1].texts("lblMonto").size(), 2);
    // Again right under the page header, above the lines that go on.
    const PrintedItem* again = doc.pages[1].find("txtGrupo");
    EXPECT_EQ(again->rect.top(), 1440 + 600);
    EXPECT_LT(again->rect.top(), doc.pages[1].find("txtMonto")->rect.top());
    EXPECT_EQ(doc.texts("fnMonto"), (QStringList{"15.00", "2.00"}));
    EXPECT_EQ(doc.texts("txtMonto").size(), 16);
}

// A name set in by its level keeps its indent on every line it wraps to.
TEST(PrintBanded, AnIndentedNameKeepsItsIndentOnEveryLine)
{
    Report r;
    r.layout().detail("Detalle", 255).field("txtNombre", "Nombre", {0, 0, 1800, 240}).setCanGrow();
    const QString nombre = QStringLiteral("      TRANSFERENCIAS CORRIENTES DEL GOBIERNO CENTRAL PARA MUNICIPIOS");
    r.setRows(rows({"Nombre"}, {{nombre}}));
    const PrintedDocument doc = r.layOut();
    const QStringList lines = doc.texts("txtNombre").value(0).split('\n');
    ASSERT_GT(lines.size(), 1);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("      ")) && line[6] != ' ') << line.toStdString();
    QStringList words;
    for (const QString& line : lines)
        words << line.simplified();
    EXPECT_EQ(words.join(' '), nombre.simplified());
}

// A group may have a header and no footer, or a footer that is hidden: the
// group still ends where its rows end. A later page repeats the header of
// the group that goes on over it, never the headers of groups finished on
// earlier pages (whose texts, sums included, were read from rows the
// report has left behind).
TEST(PrintBanded, AGroupWithoutAFooterEndsWithItsRowsAndIsNeverRepeatedAfterwards)
{
    struct Caso {
        const char* what;
        bool footer;        // the group has a footer section
        bool footerShown;   // and it prints
    };
    for (const Caso& k : {Caso{"no footer", false, false}, Caso{"hidden footer", true, false}}) {
        Report r;
        ReportLayout& l = r.layout();
        l.pageHeader("Cabecera", 600).label("lblTitulo", "Listado", {0, 0, 4000, 300});
        ReportGroup& g = l.groupOnField("Grupo");
        ReportSection& gh = g.header("Grupo", 600);
        gh.field("txtGrupo", "Grupo", {0, 0, 1500, 240});
        gh.sum("fnGrupo", "Monto", {3000, 0, 1500, 240}, "#,##0.00");
        if (k.footer)
            g.footer("PieGrupo", 300).sum("fnMonto", "Monto", {3000, 0, 1500, 240}, "#,##0.00");
        if (ReportSection* f = g.footerSection())
            f->setVisible(k.footerShown);
        ReportSection& d = l.detail("Detalle", 1000);
        d.field("txtLineaGrupo", "Grupo", {0, 0, 1500, 240});
        d.field("txtMonto", "Monto", {3000, 0, 1500, 240}, "#,##0.00", {}, ReportAlign::Right);
        // Groups of three lines: about four groups a page, over several pages.
        QVector<QVector<QVariant>> values;
        const QStringList grupos{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
        for (const QString& grupo : grupos)
            for (int i = 0; i < 3; ++i)
                values << QVector<QVariant>{grupo, money("1")};
        r.setRows(rows({"Grupo", "Monto"}, values));
        const PrintedDocument doc = r.layOut();
        ASSERT_GE(doc.pageCount(), 3) << k.what;
        // Each group's header once, plus once more at the top of a page its
        // lines go on over: never more headers than groups and pages.
        EXPECT_LE(doc.texts("txtGrupo").size(), grupos.size() + doc.pageCount() - 1) << k.what;
        // A page's headers are those of the groups whose lines it prints.
        for (int p = 0; p < doc.pageCount(); ++p) {
            QStringList lineas = doc.pages[p].texts("txtLineaGrupo");
            lineas.removeDuplicates();
            EXPECT_EQ(doc.pages[p].texts("txtGrupo"), lineas) << k.what << ", page " << p + 1;
        }
        EXPECT_EQ(doc.texts("txtLineaGrupo").size(), values.size()) << k.what;
        for (const QString& suma : doc.texts("fnGrupo"))
            EXPECT_EQ(suma, "3.00") << k.what;
    }
}

// The last line of a group that the report's footer takes along to a new
// page goes there under its group's header, though the group has ended.
TEST(PrintBanded, ALastLineTakenAlongByTheReportFooterKeepsItsGroupsHeader)
{
    auto reporte = [](int lineas, bool firma) {
        auto r = std::make_unique<Report>();
        ReportLayout& l = r->layout();
        l.pageHeader("Cabecera", 600).label("lblTitulo", "Listado", {0, 0, 4000, 300});
        ReportGroup& g = l.groupOnField("Grupo");
        g.header("Grupo", 600).field("txtGrupo", "Grupo", {0, 0, 1500, 240});
        g.footer("PieGrupo", 300).sum("fnMonto", "Monto", {3000, 0, 1500, 240}, "#,##0.00");
        l.detail("Detalle", 1000).field("txtMonto", "Monto", {3000, 0, 1500, 240}, "#,##0.00", {}, ReportAlign::Right);
        if (firma)
            l.reportFooter("Firma", 3000).label("lblFirma", "Firma Contador(a) Municipal", {0, 2700, 4000, 240});
        QVector<QVector<QVariant>> values;
        for (int i = 0; i < lineas; ++i)
            values << QVector<QVariant>{QStringLiteral("A"), money("1")};
        r->setRows(rows({"Grupo", "Monto"}, values));
        return r->layOut();
    };
    // As many lines as leave the group's footer on the first page and the
    // signature none.
    int lineas = 1;
    while (lineas < 30 && !(reporte(lineas, false).pageCount() == 1 && reporte(lineas, true).pageCount() == 2))
        ++lineas;
    ASSERT_LT(lineas, 30);
    const PrintedDocument doc = reporte(lineas, true);
    const PrintedPage& segunda = doc.pages[1];
    ASSERT_EQ(segunda.texts("txtMonto").size(), 1);
    ASSERT_EQ(segunda.texts("txtGrupo"), QStringList{"A"});
    EXPECT_LT(segunda.find("txtGrupo")->rect.top(), segunda.find("txtMonto")->rect.top());
    EXPECT_EQ(segunda.texts("fnMonto"), QStringList{QString::number(lineas) + ".00"});
    EXPECT_EQ(segunda.texts("lblFirma").size(), 1);
    EXPECT_EQ(doc.texts("txtMonto").size(), lineas);
}

// Columns drawn edge to edge: two figures too wide for them print whole a
// gutter of six points apart, and a name beside a figure a blank apart,
// so that they read as two.
TEST(PrintBanded, NeighbouringFiguresKeepAGutterAndTextsABlankApart)
{
    Report r;
    ReportLayout& l = r.layout();
    l.font = {QStringLiteral("Arial"), 8.25};
    ReportSection& d = l.detail("Detalle", 255);
    d.field("txtNombre", "Nombre", {0, 0, 2000, 240});
    d.field("txtDebito", "Debito", {2000, 0, 1200, 240}, "#,##0.00", {}, ReportAlign::Right);
    d.field("txtCredito", "Credito", {3200, 0, 1200, 240}, "#,##0.00", {}, ReportAlign::Right);
    r.setRows(rows({"Nombre", "Debito", "Credito"},
                   {{QStringLiteral("TRANSFERENCIAS CORRIENTES DEL GOBIERNO"), money("0"), money("999999999999.99")},
                    {QStringLiteral("CAJA"), money("-9999999999999.99"), money("-9999999999999.99")}}));
    const PrintedDocument doc = r.layOut();
    const ReportFont f = l.font;
    // Where each text inks on its first line.
    auto ink = [&](const PrintedItem& i) {
        const QString line = i.text.section('\n', 0, 0);
        const qreal w = ReportText::width(line, f);
        const qreal left = i.align == ReportAlign::Right ? i.rect.x() + i.rect.width() - w : i.rect.x();
        return std::pair<qreal, qreal>{left, left + w};
    };
    for (const PrintedItem* nombre : {&doc.pages[0].items[0], &doc.pages[0].items[3]}) {
        const PrintedItem& debito = *(nombre + 1);
        const PrintedItem& credito = *(nombre + 2);
        for (const PrintedItem* i : {nombre, &debito, &credito})
            EXPECT_FALSE(i->text.contains('\n') && i != nombre) << i->text.toStdString();
        qreal finNombre = 0;
        for (const QString& line : nombre->text.split('\n'))
            finNombre = std::max(finNombre, nombre->rect.x() + ReportText::width(line, f));
        EXPECT_GE(ink(debito).first - finNombre, ReportText::blankWidth(f) - 1) << nombre->text.toStdString();
        EXPECT_GE(ink(credito).first - ink(debito).second, 120 - 1) << debito.text.toStdString();
    }
}
