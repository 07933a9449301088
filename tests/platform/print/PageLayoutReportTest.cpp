#include "platform/print/PageLayoutReport.h"
#include "platform/print/ReportPreview.h"

#include "platform/db/Money.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A small book in the manner of the journal book: the code fills the fields
// row by row, prints the document columns only on a document's first line
// and totals in the report footer.
class Libro : public PageLayoutReport {
public:
    struct Fila { QString doc; QString cuenta; Money debito; };
    QVector<Fila> filas;
    QStringList events;
    // The document number heads its lines, as in the journal book: set on
    // every line, printed on a document's first line and where a page
    // begins with one of its later lines.
    bool encabeza = false;

    Libro()
    {
        ReportLayout& l = layout();
        l.margins = {840, 840, 840, 840};
        l.font = {QStringLiteral("Arial"), 10};
        ReportSection& rh = l.reportHeader("ReportHeader", 1140);
        rh.label("lblTitulo", "REPORTE DE LIBRO DIARIO", {195, 150, 3855, 283}, {QStringLiteral("Arial"), 10, true});
        rh.field("TxtMunicipalidad", {}, {1950, 735, 2760, 283}, {}, {}, ReportAlign::Center);
        l.pageHeader("PageHeader", 405).label("lblCuenta", "Cuenta", {5102, 142, 1418, 283});
        ReportSection& d = l.detail("Detail", 285);
        d.field("TxtNoDoc", {}, {2409, 0, 993, 283});
        d.field("TxtCuenta", {}, {5244, 0, 1276, 283});
        d.field("TxtDebito", {}, {11480, 0, 1418, 283}, {}, {}, ReportAlign::Right);
        d.hline("Line69", 0, 14882, 0);
        l.pageFooter("PageFooter", 0);
        l.reportFooter("ReportFooter", 1605).field("TxtSumDebito", {}, {11055, 142, 1843, 283}, {}, {}, ReportAlign::Right);
    }

protected:
    void ReportStart() override
    {
        events << "start";
        fila_ = 0;
        suma_ = Money();
        docAnterior_.clear();
        if (filas.isEmpty()) {
            cancel();
            return;
        }
        control("TxtMunicipalidad").setText(QStringLiteral("ALCALDIA DE PRUEBA"));
        setOrientation(PageOrientation::Landscape);
    }
    void DetailFormat() override
    {
        events << "detail";
        if (++fila_ > filas.size()) {
            skipDetail();
            return;
        }
        const Fila& f = filas[fila_ - 1];
        const bool nuevo = f.doc != docAnterior_;
        control("TxtNoDoc").setHeadsGroup(encabeza);
        control("TxtNoDoc").setText(nuevo || encabeza ? f.doc : QString());
        if (!nuevo && encabeza)
            continuesGroup();
        control("Line69").setVisible(nuevo);
        docAnterior_ = f.doc;
        control("TxtCuenta").setText(f.cuenta);
        control("TxtDebito").setText(f.debito.format("#,##0.00"));
        suma_ += f.debito;
        formatDetailAgain();
    }
    void ReportFooterFormat() override
    {
        events << "footer";
        control("TxtSumDebito").setText(suma_.format("#,##0.00"));
    }
    void ReportEnd() override { events << "end"; }

private:
    int fila_ = 0;
    Money suma_;
    QString docAnterior_;
};

int previewsOpen()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ReportPreview*>(w) && w->isVisible())
            ++n;
    return n;
}

} // namespace

TEST(PrintBook, EventsFillOneDetailPerRowAndTheFooterOnce)
{
    Libro libro;
    for (int i = 0; i < 60; ++i)
        libro.filas << Libro::Fila{QStringLiteral("D%1").arg(i / 2), QStringLiteral("111%1").arg(i), Money::fromUnits(i)};
    const std::optional<PrintedDocument> doc = libro.run();
    ASSERT_TRUE(doc);

    // Landscape letter: the start turned the page.
    EXPECT_EQ(doc->pageSize, QSize(15840, 12240));
    EXPECT_EQ(libro.events.count("detail"), 61);
    EXPECT_EQ(libro.events.first(), "start");
    EXPECT_EQ(libro.events.mid(libro.events.size() - 2), (QStringList{"footer", "end"}));
    ASSERT_GT(doc->pageCount(), 1);

    EXPECT_EQ(doc->texts("TxtCuenta").size(), 60);
    EXPECT_EQ(doc->texts("TxtCuenta").last(), "11159");
    EXPECT_EQ(doc->texts("TxtSumDebito"), QStringList{"1,770.00"});
    EXPECT_EQ(doc->texts("TxtMunicipalidad"), QStringList{"ALCALDIA DE PRUEBA"});
    EXPECT_TRUE(doc->pages[0].find("lblTitulo"));
    for (const PrintedPage& p : doc->pages) {
        EXPECT_EQ(p.texts("lblCuenta").size(), 1) << p.number;
        if (p.number > 1) {
            EXPECT_FALSE(p.find("lblTitulo")) << p.number;
        }
    }
    // The report header sits above the page header on the first page.
    EXPECT_LT(doc->pages[0].find("lblTitulo")->rect.top(), doc->pages[0].find("lblCuenta")->rect.top());

    // The rule shows on the first line of each document only.
    QVector<bool> rules;
    for (const PrintedPage& p : doc->pages)
        for (const PrintedItem& i : p.items)
            if (i.name == "Line69")
                rules << i.visible;
    ASSERT_EQ(rules.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(rules[i], i % 2 == 0) << i;
    EXPECT_EQ(doc->texts("TxtNoDoc").mid(0, 4), (QStringList{"D0", "", "D1", ""}));

    // A second run starts again from the book's reset.
    libro.events.clear();
    const std::optional<PrintedDocument> again = libro.run();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->texts("TxtSumDebito"), doc->texts("TxtSumDebito"));
    EXPECT_EQ(again->allTexts(), doc->allTexts());
}

TEST(PrintBook, ACancelledStartShowsNothing)
{
    Libro libro;
    const int before = previewsOpen();
    EXPECT_FALSE(libro.run());
    EXPECT_EQ(libro.Show(), nullptr);
    EXPECT_EQ(previewsOpen(), before);
    EXPECT_FALSE(libro.events.contains("detail"));
}

// A document going on over a page break prints its number again on the
// first line of the next page, also when the totals take its last line
// along to a page of its own; its other lines print none.
TEST(PrintBook, ADocumentGoingOnToAnotherPageHasItsNumberOnThatPagesFirstLine)
{
    // How many lines the first page holds.
    Libro medida;
    for (int i = 0; i < 80; ++i)
        medida.filas << Libro::Fila{QStringLiteral("D1"), QStringLiteral("111%1").arg(i), Money::fromUnits(1)};
    const std::optional<PrintedDocument> largo = medida.run();
    ASSERT_TRUE(largo && largo->pageCount() > 1);
    const int porPagina = int(largo->pages[0].texts("TxtCuenta").size());

    // 80 lines break inside the document; as many lines as the first page
    // holds send the last one along with the totals.
    for (const int lineas : {80, porPagina}) {
        Libro libro;
        libro.encabeza = true;
        for (int i = 0; i < lineas; ++i)
            libro.filas << Libro::Fila{i < 3 ? QStringLiteral("D0") : QStringLiteral("D1"), QStringLiteral("111%1").arg(i),
                                       Money::fromUnits(1)};
        const std::optional<PrintedDocument> doc = libro.run();
        ASSERT_TRUE(doc);
        ASSERT_GT(doc->pageCount(), 1) << lineas;
        EXPECT_EQ(doc->texts("TxtCuenta").size(), lineas);
        for (const PrintedPage& p : doc->pages) {
            const QStringList docs = p.texts("TxtNoDoc");
            ASSERT_FALSE(docs.isEmpty()) << lineas << " page " << p.number;
            EXPECT_EQ(docs.first(), p.number == 1 ? "D0" : "D1") << lineas << " page " << p.number;
            // Only a document's first line prints it besides.
            const QStringList cuentas = p.texts("TxtCuenta");
            for (int k = 1; k < docs.size(); ++k)
                EXPECT_EQ(docs[k], cuentas[k] == "1113" ? "D1" : "") << lineas << " page " << p.number << " line " << k;
        }
        EXPECT_EQ(doc->pages.last().texts("TxtSumDebito"), QStringList{QString::number(lineas) + ".00"});
    }
}

// A date between a range caption drawn wider than its text and a long
// value that takes the room it lacks from the captions and dates before it:
// the date gives only what it does not print, and stays whole.
TEST(PrintBook, ADateNextToALongHeaderValueStaysWhole)
{
    class Cabecera : public PageLayoutReport {
    public:
        Cabecera()
        {
            ReportLayout& l = layout();
            l.orientation = PageOrientation::Landscape;
            l.margins = {840, 940, 840, 940};
            l.font = {QStringLiteral("Arial"), 10};
            const ReportFont negrita{QStringLiteral("Arial"), 10, true};
            ReportSection& rh = l.reportHeader("ReportHeader", 1410);
            rh.label("lblTitulo", "REPORTE DE LIBRO MAYOR", {142, 142, 3118, 283}, negrita);
            rh.label("lblRango", "DE" + QString(29, ' ') + "A", {3260, 142, 2693, 283}, negrita);
            rh.field("TxtDe", {}, {3685, 142, 1134, 283});
            rh.field("TxtAF", {}, {5528, 142, 1275, 283});
            rh.label("lblCuenta", "CUENTA:", {6945, 142, 992, 283}, negrita);
            rh.field("tXTCuenta2", {}, {7937, 142, 5528, 283});
            l.detail("Detail", 255).field("TxtFecha", {}, {142, 0, 1275, 283});
        }

    protected:
        void ReportStart() override
        {
            control("TxtDe").setText("01/01/2026");
            control("TxtAF").setText("31/12/2026");
            control("tXTCuenta2").setText("1110101 - TRANSFERENCIAS CORRIENTES DEL GOBIERNO CENTRAL PARA");
        }
        void DetailFormat() override { control("TxtFecha").setText("31/12/2026"); }
    };
    Cabecera libro;
    const std::optional<PrintedDocument> doc = libro.run();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->texts("TxtDe"), QStringList{"01/01/2026"});
    EXPECT_EQ(doc->texts("TxtAF"), QStringList{"31/12/2026"});
}
