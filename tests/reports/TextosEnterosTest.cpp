// Every printed page is one a printer prints whole and a reader can read:
// everything inside the printable area, no text cut, none touching another
// text or a rule, a column at one size, every figure whole and labelled,
// and no page holding only headings and a footer; whichever report prints
// it, on the demo book and with 50-character names.
#include "ReportesFixture.h"
#include "platform/print/PdfTextHelper.h"

#include "catalog/rptCatalogo.h"
#include "closing/rptMovPend.h"
#include "journal/rptPartidas.h"
#include "platform/print/Paginator.h"
#include "platform/print/ReportRender.h"
#include "platform/print/ReportText.h"
#include "reports/RprLibroDiario23.h"
#include "reports/RprLibroMayor.h"
#include "reports/rptIngresosGastos.h"
#include "statements/rptAuxiliares.h"
#include "statements/rptBalComprob.h"
#include "statements/rptBalanceGral.h"
#include "statements/rptBalanceGralHor.h"
#include "statements/rptEstResAcum.h"
#include "statements/rptEstResMes.h"
#include "statements/rptMayor.h"
#include "statements/rptNotasEstados.h"
#include "statements/rptRazFin.h"
#include "statements/rptTransCuenta.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr double kPoint = 20;   // twips

// What a layout's sections are, by name.
using Kinds = QHash<QString, SectionKind>;

Kinds kindsOf(const ReportLayout& declared)
{
    ReportLayout l = declared;
    Kinds k;
    for (ReportSection* s : l.sections())
        k.insert(s->name(), s->kind());
    return k;
}

bool isFigure(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral(R"(^\(?-?\d{1,3}(,\d{3})*\.\d{2}\)?$)"));
    return figure.match(QString(text).remove('\n')).hasMatch();
}

// The stretch of a page one run of inked characters (a word, or words
// joined without blanks) covers: as wide as its letters advance, as high as
// its font's line (the box a PDF reader gives it).
struct Ink {
    QRectF box;
    int item = -1;   // the text's index on the page; -1 for a rule
    QString text;
};

QList<Ink> inkOf(const PrintedItem& item, int index)
{
    QList<Ink> out;
    const QFontMetricsF fm(ReportText::qfont(item.font));
    const int lh = ReportText::lineHeight(item.font);
    const QStringList lines = item.text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const qreal width = fm.horizontalAdvance(line);
        qreal x = item.rect.x();
        if (item.align == ReportAlign::Right)
            x = item.rect.x() + item.rect.width() - width;
        else if (item.align == ReportAlign::Center)
            x = item.rect.x() + (item.rect.width() - width) / 2;
        const qreal top = item.rect.y() + n * lh, bottom = top + fm.height();
        for (qsizetype i = 0; i < line.size();) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < line.size() && line[j] != ' ')
                ++j;
            const qreal left = x + fm.horizontalAdvance(line.left(i));
            out << Ink{QRectF(QPointF(left, top), QPointF(left + fm.horizontalAdvance(line.mid(i, j - i)), bottom)),
                       index, line.mid(i, j - i)};
            i = j;
        }
    }
    return out;
}

// The strokes of a rule or a box.
QList<QRectF> strokesOf(const PrintedItem& item)
{
    const double half = kRuleWidth / 2.0;
    const QRect& r = item.rect;
    auto stroke = [&](QPointF a, QPointF b) {
        return QRectF(QPointF(std::min(a.x(), b.x()) - half, std::min(a.y(), b.y()) - half),
                      QPointF(std::max(a.x(), b.x()) + half, std::max(a.y(), b.y()) + half));
    };
    if (item.kind == PrintedItem::Kind::Line) {
        // Drawn with flat ends: the stroke is wider than the rule, not longer.
        QRectF s = stroke(r.topLeft(), QPointF(r.x() + r.width(), r.y() + r.height()));
        if (r.height() == 0)
            s.adjust(half, 0, -half, 0);
        else if (r.width() == 0)
            s.adjust(0, half, 0, -half);
        return {s};
    }
    const QPointF tl(r.x(), r.y()), tr(r.x() + r.width(), r.y()), bl(r.x(), r.y() + r.height()),
        br(r.x() + r.width(), r.y() + r.height());
    return {stroke(tl, tr), stroke(bl, br), stroke(tl, bl), stroke(tr, br)};
}

// How far apart two boxes are: the larger of their horizontal and vertical
// distances (0 when they overlap).
double apart(const QRectF& a, const QRectF& b)
{
    const double dx = std::max(b.left() - a.right(), a.left() - b.right());
    const double dy = std::max(b.top() - a.bottom(), a.top() - b.bottom());
    return std::max(dx, dy);
}

// What is wrong with the document's pages.
QStringList faultsOf(const PrintedDocument& doc, const Kinds& kinds)
{
    QStringList faults;
    const QRectF printable(kPrintableMargin, kPrintableMargin, doc.pageSize.width() - 2 * kPrintableMargin,
                           doc.pageSize.height() - 2 * kPrintableMargin);
    QHash<QString, QSet<double>> sizes;
    QString detail;
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        if (*it == SectionKind::Detail)
            detail = it.key();
    bool anyDetail = false;
    for (const PrintedPage& p : doc.pages)
        for (const PrintedItem& i : p.items)
            anyDetail = anyDetail || i.section == detail;

    for (const PrintedPage& p : doc.pages) {
        auto fault = [&](const QString& f) { faults << QStringLiteral("page %1: %2").arg(p.number).arg(f); };
        QList<Ink> texts;
        QList<Ink> strokes;
        bool lines = false;
        for (int n = 0; n < p.items.size(); ++n) {
            const PrintedItem& item = p.items[n];
            if (!item.visible)
                continue;
            lines = lines || item.section == detail;
            if (item.kind != PrintedItem::Kind::Text) {
                for (const QRectF& s : strokesOf(item)) {
                    if (!printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(s))
                        fault(QStringLiteral("rule %1 outside the printable area").arg(item.name));
                    strokes << Ink{s, -1, item.name};
                }
                continue;
            }
            if (item.text.isEmpty())
                continue;
            sizes[item.name] << item.font.size;
            if (item.clipped)
                fault(QStringLiteral("%1 cut: \"%2\"").arg(item.name, item.text));
            if (isFigure(item.text) && item.text.contains('\n'))
                fault(QStringLiteral("%1 breaks the figure \"%2\"").arg(item.name, item.text));
            for (const Ink& ink : inkOf(item, n)) {
                if (!printable.adjusted(-0.5, -0.5, 0.5, 0.5).contains(ink.box))
                    fault(QStringLiteral("%1 \"%2\" outside the printable area").arg(item.name, ink.text));
                texts << ink;
            }
        }
        // No two texts, nor a text and a rule, closer than a point.
        std::sort(texts.begin(), texts.end(), [](const Ink& a, const Ink& b) { return a.box.top() < b.box.top(); });
        for (qsizetype a = 0; a < texts.size(); ++a) {
            for (qsizetype b = a + 1; b < texts.size() && texts[b].box.top() < texts[a].box.bottom() + kPoint; ++b)
                if (texts[a].item != texts[b].item && apart(texts[a].box, texts[b].box) < kPoint)
                    fault(QStringLiteral("%1 \"%2\" touches %3 \"%4\"")
                              .arg(p.items[texts[a].item].name, texts[a].text, p.items[texts[b].item].name,
                                   texts[b].text));
            for (const Ink& s : std::as_const(strokes))
                if (apart(texts[a].box, s.box) < kPoint)
                    fault(QStringLiteral("rule %1 touches %2 \"%3\"").arg(s.text, p.items[texts[a].item].name, texts[a].text));
        }
        if (anyDetail && !lines)
            fault(QStringLiteral("no line, only headings and footers"));

        // Texts of one line of a section (a caption and its value, "Pág."
        // and its number) stand on one baseline.
        for (const PrintedItem& a : p.items)
            for (const PrintedItem& b : p.items) {
                if (&a >= &b || a.section != b.section || a.kind != PrintedItem::Kind::Text
                    || b.kind != PrintedItem::Kind::Text || !a.visible || !b.visible || a.text.isEmpty()
                    || b.text.isEmpty() || std::abs(a.rect.y() - b.rect.y()) > 60)
                    continue;
                auto baseline = [](const PrintedItem& i) {
                    return i.rect.y() + QFontMetricsF(ReportText::qfont(i.font)).ascent();
                };
                if (std::abs(baseline(a) - baseline(b)) > 1)
                    fault(QStringLiteral("%1 \"%2\" and %3 \"%4\" on two baselines")
                              .arg(a.name, a.text.section('\n', 0, 0), b.name, b.text.section('\n', 0, 0)));
            }

        // Every figure has its label: the nearest text left of it on its
        // line is a caption or a name, or up its column, past figures only,
        // stands a heading.
        auto numeric = [](const QString& t) {
            static const QRegularExpression only(QStringLiteral(R"(^[\d,.\-() \n]*\d[\d,.\-() \n]*$)"));
            return only.match(t).hasMatch();
        };
        auto spanOfText = [](const PrintedItem& t) {
            const QList<Ink> ink = inkOf(t, 0);
            QRectF u;
            for (const Ink& i : ink)
                u = u.isNull() ? i.box : u.united(i.box);
            return u;
        };
        for (const PrintedItem& f : p.items) {
            if (!f.visible || f.kind != PrintedItem::Kind::Text || !isFigure(f.text))
                continue;
            const QRectF fb = spanOfText(f);
            const PrintedItem* left = nullptr;
            QList<const PrintedItem*> above;
            for (const PrintedItem& t : p.items) {
                if (&t == &f || !t.visible || t.kind != PrintedItem::Kind::Text || t.text.trimmed().isEmpty())
                    continue;
                const QRectF tb = spanOfText(t);
                if (tb.right() <= fb.left() && tb.top() < fb.bottom() && tb.bottom() > fb.top()) {
                    if (!left || tb.right() > spanOfText(*left).right())
                        left = &t;
                }
                const SectionKind k = kinds.value(t.section);
                const bool heading = k == SectionKind::PageHeader || k == SectionKind::GroupHeader
                                     || k == SectionKind::ReportHeader;
                const double l = heading ? t.rect.x() : tb.left(), r = heading ? t.rect.x() + t.rect.width() : tb.right();
                if (tb.bottom() <= fb.top() && l < fb.right() && r > fb.left())
                    above << &t;
            }
            bool labelled = left && !numeric(left->text);
            std::sort(above.begin(), above.end(),
                      [&](const PrintedItem* a, const PrintedItem* b) { return spanOfText(*a).bottom() > spanOfText(*b).bottom(); });
            for (const PrintedItem* t : std::as_const(above)) {
                if (labelled || numeric(t->text))
                    continue;
                const SectionKind k = kinds.value(t->section);
                labelled = k == SectionKind::PageHeader || k == SectionKind::GroupHeader || k == SectionKind::ReportHeader;
                break;
            }
            if (!labelled)
                fault(QStringLiteral("%1 \"%2\" has no label").arg(f.name, f.text));
        }
    }
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        if (it->size() > 1) {
            QStringList s;
            for (double v : *it)
                s << QString::number(v);
            s.sort();
            faults << QStringLiteral("%1 prints at %2 points").arg(it.key(), s.join(QStringLiteral(", ")));
        }
    return faults;
}

// The words of a written PDF outside the printable area, as a PDF reader
// finds them (pdftotext -bbox); nullopt when pdftotext is not installed.
std::optional<QStringList> wordsOutside(const QString& pdf)
{
    const std::optional<QString> words = pdfText(pdf, QStringLiteral("-bbox"));
    if (!words)
        return std::nullopt;
    if (words->isEmpty())
        return QStringList{QStringLiteral("pdftotext failed")};
    QStringList out;
    const double margin = kPrintableMargin / kPoint;
    double width = 0, height = 0;
    QXmlStreamReader xml(*words);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            width = a.value(QLatin1String("width")).toDouble();
            height = a.value(QLatin1String("height")).toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            const double x0 = a.value(QLatin1String("xMin")).toDouble(), x1 = a.value(QLatin1String("xMax")).toDouble();
            const double y0 = a.value(QLatin1String("yMin")).toDouble(), y1 = a.value(QLatin1String("yMax")).toDouble();
            const QString word = xml.readElementText();
            if (x0 < margin - 0.05 || y0 < margin - 0.05 || x1 > width - margin + 0.05 || y1 > height - margin + 0.05)
                out << QStringLiteral("\"%1\" at %2,%3-%4,%5 pt").arg(word).arg(x0).arg(y0).arg(x1).arg(y1);
        }
    }
    return out;
}

QString whole(QString printed) { return printed.remove('\n').remove(' '); }

// A name of 50 characters, in words, as a long account or municipality name.
const QString kName50 = QStringLiteral("TRANSFERENCIAS CORRIENTES DEL GOBIERNO CENTRAL PARA");
// The widest amount a money column holds.
const QString kAmount = QStringLiteral("-9,999,999,999,999.99");

bool numberMask(const QString& mask) { return mask.contains('#') || mask.contains('0'); }

// What the 50-character run puts into a control: the widest amount into a
// figure (a control with a number mask, or a field the report adds up), a
// date into a date, the name into anything else.
QString longTextOf(const ReportControl& c, const QSet<QString>& summed = {})
{
    if (numberMask(c.format()) || (c.kind() == ControlKind::Field && summed.contains(c.dataField())))
        return kAmount;
    if (!c.format().isEmpty())
        return QStringLiteral("31/12/2026");
    return kName50;
}

// A report laid out with the long texts in every field and every caption
// filled at run time: each group header once, `lines` details, then the
// footers.
PrintedDocument layOutWithLongNames(const ReportLayout& declared, int lines, QStringList* expected = nullptr)
{
    ReportLayout l = declared;
    QSet<QString> summed;
    for (ReportSection* s : l.sections())
        for (const ReportControl& c : s->controls())
            if (c.kind() == ControlKind::Sum)
                summed << c.dataField();
    for (ReportSection* s : l.sections())
        for (const ReportControl& c : s->controls())
            if (c.kind() == ControlKind::Label && c.text().isEmpty())
                s->find(c.name())->setText(longTextOf(c));
    auto text = [&summed](const ReportControl& c) { return longTextOf(c, summed); };
    Paginator pages(l, QDate(2026, 3, 31), text);
    pages.start(text);
    for (ReportGroup& g : l.groups())
        if (ReportSection* h = g.headerSection())
            pages.place(*h, text);
    if (const ReportSection* d = l.detailSection())
        for (int i = 0; i < lines; ++i)
            pages.place(*d, text);
    for (auto g = l.groups().rbegin(); g != l.groups().rend(); ++g)
        if (ReportSection* f = g->footerSection())
            pages.place(*f, text);
    if (ReportSection* f = l.reportFooterSection(); f && !f->isEmpty())
        pages.place(*f, text);
    PrintedDocument doc = pages.finish();
    if (expected)
        for (ReportSection* s : l.sections())
            for (const ReportControl& c : s->controls())
                if (c.kind() != ControlKind::Line && c.kind() != ControlKind::Box && c.isVisible())
                    *expected << c.name() + '=' + (c.kind() == ControlKind::Label ? c.text() : longTextOf(c, summed));
    return doc;
}

// Every report layout of the system, declared.
struct Layouts {
    rptBalComprob balComprob;
    rptBalanceGral balance;
    rptBalanceGralHor balanceHor;
    rptEstResAcum estResAcum;
    rptEstResMes estResMes;
    rptMayor mayor;
    rptNotasEstados notas;
    rptRazFin razones;
    rptTransCuenta transCuenta;
    rptAuxiliares auxiliares{QStringLiteral("10")};
    rptIngresosGastos ingresosGastos;
    rptCatalogo catalogo;
    rptPartidas partidas;
    rptPartidas2 partidas2;
    rptMovPend movPend;
    RprLibroDiario23 diario;
    RprLibroMayor libroMayor;

    QList<std::pair<const char*, const ReportLayout*>> all() const
    {
        return {{"rptBalComprob", &balComprob.layoutDeclared()},   {"rptBalanceGral", &balance.layoutDeclared()},
                {"rptBalanceGralHor", &balanceHor.layoutDeclared()}, {"rptEstResAcum", &estResAcum.layoutDeclared()},
                {"rptEstResMes", &estResMes.layoutDeclared()},     {"rptMayor", &mayor.layoutDeclared()},
                {"rptNotasEstados", &notas.layoutDeclared()},      {"rptRazFin", &razones.layoutDeclared()},
                {"rptTransCuenta", &transCuenta.layoutDeclared()}, {"rptAuxiliares", &auxiliares.layoutDeclared()},
                {"rptIngresosGastos", &ingresosGastos.layoutDeclared()}, {"rptCatalogo", &catalogo.layoutDeclared()},
                {"rptPartidas", &partidas.layoutDeclared()},       {"rptPartidas2", &partidas2.layoutDeclared()},
                {"rptMovPend", &movPend.layoutDeclared()},         {"RprLibroDiario23", &diario.layoutDeclared()},
                {"RprLibroMayor", &libroMayor.layoutDeclared()}};
    }
};

void keepPdf(const PrintedDocument& doc, const QString& name)
{
    if (const QString keep = qEnvironmentVariable("VELKO_REPORT_DIR"); !keep.isEmpty())
        ReportRender::writePdf(doc, QDir(keep).filePath(name + QStringLiteral(".pdf")), nullptr);
}

} // namespace

class WholeTextsDb : public ReportesFixture {};

// A 50-character name in every field and caption of every printed report,
// and the widest amount in every figure, print whole: inside the printable
// area, touching nothing, each column at one size, every figure whole and
// labelled.
TEST_F(WholeTextsDb, ANameOfFiftyCharactersInEveryFieldOfEveryReportPrintsWhole)
{
    const Layouts layouts;
    for (const auto& [name, layout] : layouts.all()) {
        QStringList expected;
        const PrintedDocument doc = layOutWithLongNames(*layout, 3, &expected);
        EXPECT_EQ(faultsOf(doc, kindsOf(*layout)), QStringList()) << name;
        keepPdf(doc, QStringLiteral("largo-%1").arg(QLatin1String(name)));
        // Each control's text is there in full, whatever lines it took.
        QStringList printed;
        for (const PrintedPage& p : doc.pages)
            for (const PrintedItem& i : p.items)
                if (i.kind == PrintedItem::Kind::Text && i.visible)
                    printed << i.name + '=' + i.text;
        for (const QString& e : std::as_const(expected)) {
            const QString control = e.section('=', 0, 0);
            if (e.section('=', 1).contains('%'))
                continue;   // page numbers and dates
            const QString want = whole(e.section('=', 1));
            bool found = false;
            for (const QString& p : std::as_const(printed))
                if (p.section('=', 0, 0) == control && whole(p.section('=', 1)) == want)
                    found = true;
            EXPECT_TRUE(found) << name << " " << e.toStdString();
        }
    }
}

// A report whose lines fill exactly its first page: its footers, group and
// report, never go alone to a page of their own; the last line goes along.
TEST_F(WholeTextsDb, AReportOfExactlyOnePageOfLinesLeavesNoPageOfFootersAlone)
{
    const Layouts layouts;
    for (const auto& [name, layout] : layouts.all()) {
        if (!layout->detailSection())
            continue;
        // How many lines the first page holds.
        const PrintedDocument many = layOutWithLongNames(*layout, 120);
        ASSERT_GT(many.pageCount(), 1) << name;
        const QString line = layout->detailSection()->controls().front().name();
        const int lines = int(many.pages[0].texts(line).size());
        ASSERT_GT(lines, 0) << name;
        const PrintedDocument doc = layOutWithLongNames(*layout, lines);
        EXPECT_EQ(faultsOf(doc, kindsOf(*layout)), QStringList()) << name << ", " << lines << " lines";
        keepPdf(doc, QStringLiteral("pagina-%1").arg(QLatin1String(name)));
    }
}

// The demo municipality's reports, with the longest names of its chart,
// print whole and readable, every one of the report window and the notes;
// written as PDF, a PDF reader finds every word inside the printable area.
TEST_F(WholeTextsDb, TheDemoReportsPrintEveryTextWhole)
{
    seedDemo(QDate(2026, 3, 15));
    Recordset par = con().Execute(QStringLiteral("SELECT NombreEmpresa, NombreDepartamento FROM ParametroCont"));
    DatosEmpresa.sNombreEmpresa = par.text(QStringLiteral("NombreEmpresa"));
    DatosEmpresa.sNombreDepartamento = par.text(QStringLiteral("NombreDepartamento"));
    DatosEmpresa.sNombreModulo = QStringLiteral("Modulo de Contabilidad General - Sistema VELKO");
    const Layouts layouts;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());

    struct Case {
        const char* name;
        int kind;   // 0: the notes, which preview from the menu
        std::function<void(frmReportes*)> fill;
        const ReportLayout* layout;
    };
    auto month = [](const char* level) {
        return [=](frmReportes* w) {
            w->txtMes->setText("03");
            w->txtAno->setText("2026");
            w->txtCuenta->setText(QString::fromLatin1(level));
        };
    };
    auto dates = [](frmReportes* w) {
        w->txtFechaDesde->setText("01/02/2026");
        w->txtFechaHasta->setText("31/03/2026");
    };
    auto type = [](const char* name) {
        return [=](frmReportes* w) { w->DC->setCurrentIndex(w->DC->findText(QString::fromUtf8(name))); };
    };
    const Case cases[] = {
        {"balanza", 6, month("5"), &layouts.balComprob.layoutDeclared()},
        {"balance", 7, month("5"), &layouts.balance.layoutDeclared()},
        {"resultado", 8, month("5"), &layouts.estResAcum.layoutDeclared()},
        {"diario", 40, dates, &layouts.diario.layoutDeclared()},
        {"mayor", 41,
         [&](frmReportes* w) {
             dates(w);
             w->txtCuenta->setText("111");
         },
         &layouts.libroMayor.layoutDeclared()},
        {"partidas", 1,
         [&](frmReportes* w) {
             dates(w);
             w->ChkTodos->setChecked(true);
         },
         &layouts.partidas.layoutDeclared()},
        {"partidas-tipo", 1,
         [&](frmReportes* w) {
             dates(w);
             w->ChkTodos->setChecked(false);
             w->DC->setCurrentIndex(w->DC->findText("Partida de Diario"));
         },
         &layouts.partidas2.layoutDeclared()},
        {"movimientos", 3,
         [&](frmReportes* w) {
             dates(w);
             w->txtCuenta->setText("111");
         },
         &layouts.transCuenta.layoutDeclared()},
        {"auxiliares", 5, type("Activos"), &layouts.auxiliares.layoutDeclared()},
        {"fondos", 9, month(""), &layouts.ingresosGastos.layoutDeclared()},
        {"catalogo", 10, type("Activos"), &layouts.catalogo.layoutDeclared()},
        {"razones", 11, dates, &layouts.razones.layoutDeclared()},
        {"notas", 0, nullptr, &layouts.notas.layoutDeclared()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const qsizetype before = previews.size();
        if (k.kind == 0) {
            rptNotasEstados::Muestra();
        } else {
            pide(k.kind);
            k.fill(w);
            imprime();
        }
        ASSERT_EQ(previews.size(), before + 1) << boxes.texts().join('|').toStdString();
        const PrintedDocument& doc = documento();
        ASSERT_GT(doc.pageCount(), 0);
        EXPECT_EQ(faultsOf(doc, kindsOf(*k.layout)), QStringList());
        keepPdf(doc, QString::fromLatin1(k.name));
        const QString pdf = tmp.filePath(QString::fromLatin1(k.name) + ".pdf");
        QString error;
        ASSERT_TRUE(ReportRender::writePdf(doc, pdf, &error)) << error.toStdString();
        if (const std::optional<QStringList> outside = wordsOutside(pdf)) {
            EXPECT_EQ(*outside, QStringList());
        }
        if (k.kind == 6) {
            // Every name of the chart, in full.
            QStringList names;
            for (Recordset rs = con().Execute(QStringLiteral("SELECT NombreCta FROM Catalogo WHERE NivelCuenta <= 5"));
                 !rs.isEOF(); rs.MoveNext())
                names << whole(rs.text(QStringLiteral("NombreCta")));
            for (const QString& printed : doc.texts(QStringLiteral("txtNombreCta")))
                EXPECT_TRUE(names.contains(whole(printed))) << printed.toStdString();
            // The column headings, of one and of two lines, on one baseline.
            QSet<int> baselines;
            for (const char* heading : {"Etiqueta2", "Etiqueta3", "Etiqueta4", "Etiqueta5", "Etiqueta6", "Etiqueta7"}) {
                const PrintedItem* i = doc.pages[0].find(QString::fromLatin1(heading));
                ASSERT_TRUE(i) << heading;
                const QFontMetricsF fm(ReportText::qfont(i->font));
                baselines << i->rect.y() + int(i->text.count('\n')) * ReportText::lineHeight(i->font)
                                 + int(std::lround(fm.ascent()));
            }
            EXPECT_EQ(baselines.size(), 1) << baselines.values().size();
        }
        if (k.kind == 40 || k.kind == 41) {
            EXPECT_EQ(doc.texts(QStringLiteral("TxtMunicipalidad")).value(0), DatosEmpresa.sNombreEmpresa.trimmed());
            EXPECT_EQ(doc.texts(QStringLiteral("TxtDepartamento")).value(0), DatosEmpresa.sNombreDepartamento);
            // A caption and its value on one baseline.
            const PrintedPage& p = doc.pages[0];
            auto baseline = [&](const char* n) {
                const PrintedItem* i = p.find(QString::fromLatin1(n));
                return i ? i->rect.y() + int(std::lround(QFontMetricsF(ReportText::qfont(i->font)).ascent())) : -1;
            };
            EXPECT_EQ(baseline("lblMunicipalidad"), baseline("TxtMunicipalidad"));
            EXPECT_EQ(baseline("lblDepartamento"), baseline("TxtDepartamento"));
            EXPECT_EQ(baseline("lblRango"), baseline("TxtDe"));
        }
        if (k.kind == 10) {
            EXPECT_EQ(doc.texts(QStringLiteral("Etiqueta1")), QStringList{"Tipo de Cuenta: Activos"});
        }
    }
}
