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
    double blank = 0;     // how wide a blank of its font prints
    bool figure = false;  // a word of an amount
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
                       index, line.mid(i, j - i), fm.horizontalAdvance(QStringLiteral(" ")), isFigure(item.text)};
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
QStringList faultsOf(const PrintedDocument& doc, const ReportLayout& layout)
{
    const Kinds kinds = kindsOf(layout);
    // The controls of the detail that head an entry's lines.
    QSet<QString> heads;
    if (const ReportSection* d = layout.detailSection())
        for (const ReportControl& c : d->controls())
            if (c.headsGroup())
                heads << c.name();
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
        // No two texts closer than a point, nor a text and a rule; two
        // texts side by side on a line at least a blank of the larger font
        // apart, and two figures a gutter of six points, so that they read
        // and copy as two.
        std::sort(texts.begin(), texts.end(), [](const Ink& a, const Ink& b) { return a.box.top() < b.box.top(); });
        for (qsizetype a = 0; a < texts.size(); ++a) {
            for (qsizetype b = a + 1; b < texts.size() && texts[b].box.top() < texts[a].box.bottom() + kPoint; ++b) {
                const Ink& x = texts[a];
                const Ink& y = texts[b];
                if (x.item == y.item)
                    continue;
                const bool oneLine = x.box.top() < y.box.bottom() && y.box.top() < x.box.bottom();
                const double least = !oneLine ? kPoint : x.figure && y.figure ? 6 * kPoint - 0.5
                                                                              : std::max(x.blank, y.blank) - 0.5;
                if (apart(x.box, y.box) < least)
                    fault(QStringLiteral("%1 \"%2\" touches %3 \"%4\"")
                              .arg(p.items[x.item].name, x.text, p.items[y.item].name, y.text));
            }
            for (const Ink& s : std::as_const(strokes))
                if (apart(texts[a].box, s.box) < kPoint)
                    fault(QStringLiteral("rule %1 touches %2 \"%3\"").arg(s.text, p.items[texts[a].item].name, texts[a].text));
        }
        if (anyDetail && !lines)
            fault(QStringLiteral("no line, only headings and footers"));

        // The first line of a page stands under its group's header there
        // and prints its entry's heading (date, document): no line without
        // its entry.
        const bool grouped = std::find(kinds.begin(), kinds.end(), SectionKind::GroupHeader) != kinds.end();
        bool header = false, firstLine = true, carries = false;
        QSet<QString> seen;
        for (const PrintedItem& i : p.items) {
            const SectionKind k = kinds.value(i.section, SectionKind::PageHeader);
            header = header || k == SectionKind::GroupHeader;
            if (k != SectionKind::Detail)
                continue;
            if (firstLine && grouped && !header)
                fault(QStringLiteral("the first line, %1 \"%2\", under no group header").arg(i.name, i.text));
            firstLine = false;
            if (heads.contains(i.name) && !seen.contains(i.name)) {
                seen << i.name;
                carries = carries || (i.visible && !i.text.isEmpty());
            }
        }
        if (!heads.isEmpty() && !firstLine && !carries)
            fault(QStringLiteral("the first line prints none of its entry's heading"));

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

// A page of a written PDF as a PDF reader finds it (pdftotext -bbox): its
// size and its words with their boxes, in points.
struct PdfWord {
    QRectF box;
    QString text;
};
struct PdfPage {
    QSizeF size;
    QVector<PdfWord> words;
};

// The pages of a written PDF; nullopt when pdftotext is not installed.
std::optional<QVector<PdfPage>> pdfPages(const QString& pdf)
{
    const std::optional<QString> words = pdfText(pdf, QStringLiteral("-bbox"));
    if (!words)
        return std::nullopt;
    QVector<PdfPage> pages;
    QXmlStreamReader xml(*words);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        auto at = [&](const char* n) { return a.value(QLatin1String(n)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            pages << PdfPage{QSizeF(at("width"), at("height")), {}};
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            pages.last().words << PdfWord{box, xml.readElementText()};
        }
    }
    return pages;
}

// The words of a written PDF outside the printable area; nullopt when
// pdftotext is not installed.
std::optional<QStringList> wordsOutside(const QString& pdf)
{
    const std::optional<QVector<PdfPage>> pages = pdfPages(pdf);
    if (!pages)
        return std::nullopt;
    if (pages->isEmpty())
        return QStringList{QStringLiteral("pdftotext failed")};
    QStringList out;
    const double margin = kPrintableMargin / kPoint;
    for (const PdfPage& p : *pages)
        for (const PdfWord& w : p.words) {
            const QRectF& b = w.box;
            if (b.left() < margin - 0.05 || b.top() < margin - 0.05 || b.right() > p.size.width() - margin + 0.05
                || b.bottom() > p.size.height() - margin + 0.05)
                out << QStringLiteral("\"%1\" at %2,%3-%4,%5 pt")
                           .arg(w.text).arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom());
        }
    return out;
}

// Two words of a line of the PDF closer than a blank of their font: they
// read and copy as one ("0.00999,998,802,542.21"). A word's box is as high
// as its font's line (1.15 times its size, in the faces of the reports),
// and a blank is 0.278 of the size.
QStringList wordsTooClose(const QVector<PdfPage>& pages)
{
    QStringList out;
    for (int n = 0; n < pages.size(); ++n) {
        const QVector<PdfWord>& words = pages[n].words;
        for (const PdfWord& a : words)
            for (const PdfWord& b : words) {
                if (&a == &b || b.box.left() < a.box.left())
                    continue;
                const double shared = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
                if (shared < std::min(a.box.height(), b.box.height()) / 2)
                    continue;   // not on one line
                const double blank = 0.278 * std::max(a.box.height(), b.box.height()) / 1.15;
                const double gap = b.box.left() - a.box.right();
                if (gap < blank - 0.25)
                    out << QStringLiteral("page %1: \"%2\" and \"%3\" %4 pt apart")
                               .arg(n + 1).arg(a.text, b.text).arg(gap, 0, 'f', 2);
            }
    }
    return out;
}

// Words of the PDF made of digits and their signs that are no whole date
// ("31/12/202" and "6" of a date broken across two lines), no whole amount
// or ratio and no whole number the ledger holds (`whole`: its codes,
// document and entry numbers, levels, years and the numbers in its names)
// nor a page number.
QStringList brokenFigures(const QVector<PdfPage>& pages, const QSet<QString>& whole)
{
    static const QRegularExpression digits(QStringLiteral(R"(^[\d.,/()\-]*\d[\d.,/()\-]*$)"));
    static const QRegularExpression date(QStringLiteral(R"(^\d{2}/\d{2}/\d{4}$)"));
    static const QRegularExpression number(QStringLiteral(R"(^\d+$)"));
    static const QRegularExpression decimal(QStringLiteral(R"(^-?\d+\.\d+$)"));   // a ratio
    QStringList out;
    for (int n = 0; n < pages.size(); ++n)
        for (const PdfWord& w : pages[n].words) {
            if (!digits.match(w.text).hasMatch() || date.match(w.text).hasMatch() || isFigure(w.text)
                || decimal.match(w.text).hasMatch())
                continue;
            if (number.match(w.text).hasMatch() && (whole.contains(w.text) || w.text.toInt() <= pages.size()))
                continue;
            out << QStringLiteral("page %1: \"%2\"").arg(n + 1).arg(w.text);
        }
    return out;
}

bool numberMask(const QString& mask) { return mask.contains('#') || mask.contains('0'); }

// Where a printed text's ink ends on the right: its widest line, where its
// alignment puts it.
double inkRight(const PrintedItem& i)
{
    double right = i.rect.x();
    for (const Ink& ink : inkOf(i, 0))
        right = std::max(right, ink.box.right());
    return right;
}

// Each column of figures of the lines prints on one right edge, page after
// page, whatever the width of its figures, and every heading, total and
// subtotal over or under it (a text whose box stands mostly over the
// column), whatever its alignment, ends there too.
QStringList misaligned(const PrintedDocument& doc, const ReportLayout& declared)
{
    ReportLayout l = declared;
    const ReportSection* detail = l.detailSection();
    if (!detail)
        return {};
    QSet<QString> out;
    auto edgeOf = [](const PrintedItem& i) { return int(std::lround(inkRight(i))); };
    for (const ReportControl& column : detail->controls()) {
        if (column.kind() != ControlKind::Field || !numberMask(column.format()))
            continue;
        QSet<int> edges;
        for (const PrintedPage& p : doc.pages)
            for (const PrintedItem& i : p.items)
                if (i.name == column.name() && i.visible && !i.text.isEmpty())
                    edges << edgeOf(i);
        if (edges.isEmpty())
            continue;
        if (edges.size() > 1) {
            QList<int> at = edges.values();
            std::sort(at.begin(), at.end());
            QStringList pts;
            for (int e : at)
                pts << QString::number(e / kPoint, 'f', 1);
            out << QStringLiteral("%1 ends at %2 pt").arg(column.name(), pts.join(QStringLiteral(", ")));
            continue;
        }
        const int edge = *edges.begin();
        const QRect c = column.place();
        for (ReportSection* s : l.sections()) {
            if (s->kind() == SectionKind::Detail || s->kind() == SectionKind::PageFooter
                || s->kind() == SectionKind::ReportHeader)
                continue;
            for (const ReportControl& o : s->controls()) {
                const QRect b = o.place();
                const int over = std::min(b.x() + b.width(), c.x() + c.width()) - std::max(b.x(), c.x());
                // A heading over it, or a figure (a total) over or under it.
                const bool figure = o.kind() == ControlKind::Sum || numberMask(o.format());
                const bool heading = o.kind() == ControlKind::Label
                                     && (s->kind() == SectionKind::PageHeader || s->kind() == SectionKind::GroupHeader);
                if (!(figure || heading) || 2 * over < b.width() || b.x() + b.width() <= c.x() + c.width() / 2)
                    continue;
                for (const PrintedPage& p : doc.pages)
                    for (const PrintedItem& i : p.items)
                        if (i.name == o.name() && i.visible && !i.text.trimmed().isEmpty() && edgeOf(i) != edge)
                            out << QStringLiteral("%1 \"%2\" ends %3 pt off the figures of %4")
                                       .arg(o.name(), i.text.section('\n', 0, 0))
                                       .arg((edgeOf(i) - edge) / kPoint, 0, 'f', 1)
                                       .arg(column.name());
            }
        }
    }
    QStringList sorted = out.values();
    sorted.sort();
    return sorted;
}

QString whole(QString printed) { return printed.remove('\n').remove(' '); }

// A name of 50 characters, in words, as a long account or municipality name.
const QString kName50 = QStringLiteral("TRANSFERENCIAS CORRIENTES DEL GOBIERNO CENTRAL PARA");
// The widest amount a money column holds.
const QString kAmount = QStringLiteral("-9,999,999,999,999.99");
// The widest figure money prints: a total or a balance of such amounts, up
// to what money keeps, with two decimals.
const QString kWidestTotal = QStringLiteral("-999,999,999,999,999.99");


// What the 50-character run puts into a control: the widest amount (or
// `figure`) into a figure (a control with a number mask, or a field the
// report adds up), a date into a date, `name` into anything else.
QString longTextOf(const ReportControl& c, const QSet<QString>& summed = {}, const QString& figure = kAmount,
                   const QString& name = kName50)
{
    if (numberMask(c.format()) || (c.kind() == ControlKind::Field && summed.contains(c.dataField())))
        return figure;
    if (!c.format().isEmpty())
        return QStringLiteral("31/12/2026");
    return name;
}

// What a control prints: on detail line `line` (from 0), or, with -1,
// anywhere else; `summed` holds the fields the report adds up.
using TextOfLine = std::function<QString(const ReportControl&, const QSet<QString>& summed, int line)>;

// A report laid out with `textOf` in every field and every caption filled
// at run time: each group header once, `lines` details, then the footers.
PrintedDocument layOut(const ReportLayout& declared, int lines, const TextOfLine& textOf, QStringList* expected = nullptr)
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
                s->find(c.name())->setText(textOf(c, {}, -1));
    const Paginator::TextOf text = [&](const ReportControl& c) { return textOf(c, summed, -1); };
    Paginator pages(l, QDate(2026, 3, 31), text);
    pages.start(text);
    for (ReportGroup& g : l.groups())
        if (ReportSection* h = g.headerSection())
            pages.place(*h, text);
    if (const ReportSection* d = l.detailSection())
        for (int i = 0; i < lines; ++i)
            pages.place(*d, [&](const ReportControl& c) { return textOf(c, summed, i); });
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
                    *expected << c.name() + '=' + (c.kind() == ControlKind::Label ? c.text() : textOf(c, summed, -1));
    return doc;
}

// The long texts in every field and caption.
PrintedDocument layOutWithLongNames(const ReportLayout& declared, int lines, QStringList* expected = nullptr)
{
    return layOut(
        declared, lines, [](const ReportControl& c, const QSet<QString>& summed, int) { return longTextOf(c, summed); },
        expected);
}

// Figures of every width: the widest figure money prints in every total
// and on every second line, "0.00" on the lines between; the other fields
// hold a short word, so that only the figures' widths differ.
PrintedDocument layOutWithFiguresOfEveryWidth(const ReportLayout& declared, int lines)
{
    return layOut(declared, lines, [](const ReportControl& c, const QSet<QString>& summed, int line) {
        return longTextOf(c, summed, line % 2 == 1 ? QStringLiteral("0.00") : kWidestTotal, QStringLiteral("CAJA"));
    });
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

class WholeTextsDb : public ReportesFixture {
protected:
    // One report as the report window (or the notes' menu item) printed it.
    struct Printed {
        const char* name;
        int kind;   // 0: the notes
        const PrintedDocument& doc;
        const ReportLayout& layout;
        QString pdf;   // the report written as PDF
    };

    // Every report the report window prints, and the notes, for February
    // and March 2026 (the month: March, down to `level`), the account
    // `account` and the account type "Activos", each written as PDF and
    // handed to `check`.
    // The largest amounts the program keeps on 50-character names, with
    // ordinary ones: three accounts of assets, liabilities and income of
    // 50 characters; in February an entry of -9,999,999,999,999.99 (no
    // journal line can be typed past 999,999,999,999.99, so it is written
    // straight into the tables), in March one of 999,999,999,999.99, thirty
    // of 1,234,567.89 and document 530 of sixty lines, which goes on over a
    // page break in the books. Every entry numbered; none posted.
    void libroExtremo()
    {
        parametros(QDate(2025, 1, 1), QDate(2026, 3, 1));
        DatosEmpresa.sNombreEmpresa = QStringLiteral("MUNICIPALIDAD DE EJEMPLO");
        DatosEmpresa.sNombreDepartamento = QStringLiteral("DEPARTAMENTO DE EJEMPLO");
        for (const auto& [codigo, nombre, clase] :
             {std::tuple{"10", "Activos", 0}, std::tuple{"20", "Pasivos", 1}, std::tuple{"30", "Patrimonio", 2},
              std::tuple{"40", "Ingresos", 3}, std::tuple{"50", "Gastos", 4}})
            con().ExecuteAction("INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) VALUES (?, ?, ?)",
                                {QString::fromLatin1(codigo), QString::fromLatin1(nombre), clase});
        for (const auto& [codigo, nombre] : {std::pair{"PD", "Partida de Diario"}, std::pair{"PI", "Partida de Apertura"}})
            con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES (?, ?, 'D')",
                                {QString::fromLatin1(codigo), QString::fromLatin1(nombre)});
        const QString largos[] = {QStringLiteral("DEPOSITOS DE TRANSFERENCIAS DEL GOBIERNO CENTRAL A"),
                                  QStringLiteral("CUENTAS POR PAGAR A PROVEEDORES Y CONTRATISTAS DEL"),
                                  QStringLiteral("IMPUESTOS SOBRE BIENES INMUEBLES URBANOS Y RURALES")};
        for (const QString& largo : largos)
            ASSERT_EQ(largo.size(), 50) << largo.toStdString();
        cuenta("1", "ACTIVO", 1, 10);
        cuenta("11", "ACTIVO CORRIENTE", 2, 10);
        cuenta("1110101", largos[0], 3, 10);
        cuenta("2", "PASIVO", 1, 20);
        cuenta("21", "PASIVO CORRIENTE", 2, 20);
        cuenta("2110101", largos[1], 3, 20);
        cuenta("4", "INGRESOS", 1, 40);
        cuenta("41", "INGRESOS CORRIENTES", 2, 40);
        cuenta("4110101", largos[2], 3, 40);
        cuenta("5", "GASTOS", 1, 50);
        cuenta("51", "GASTOS CORRIENTES", 2, 50);
        std::vector<QByteArray> gastos;
        for (int k = 0; k < 60; ++k) {
            gastos.push_back(QStringLiteral("51101%1").arg(k, 2, 10, QChar('0')).toLatin1());
            cuenta(QString::fromLatin1(gastos.back()), QStringLiteral("SUELDOS Y SALARIOS DEL PERSONAL PERMANENTE %1").arg(k), 3, 50);
        }
        partida(1, QDate(2026, 2, 10), "PD", {{"1110101", "-9999999999999.99", "0"}, {"2110101", "0", "-9999999999999.99"}});
        partida(2, QDate(2026, 3, 5), "PD", {{"1110101", "999999999999.99", "0"}, {"4110101", "0", "999999999999.99"}});
        for (int k = 0; k < 30; ++k)
            partida(10 + k, QDate(2026, 3, 6), "PD", {{gastos[k].constData(), "1234567.89", "0"}, {"1110101", "0", "1234567.89"}});
        std::vector<Linea> lineas;
        for (const QByteArray& g : gastos)
            lineas.push_back({g.constData(), "1234567.89", "0"});
        lineas.push_back({"1110101", "0", "74074073.40"});
        partida(530, QDate(2026, 3, 7), "PD", lineas, 0,
                QStringLiteral("PAGO DE LA PLANILLA DE MARZO A LOS EMPLEADOS PERMANENTES Y POR CONTRATO DE LA ALCALDIA"));
        con().ExecuteAction("UPDATE Partida SET NumPartida = PartSequencial");
    }

    // The whole numbers the ledger prints: its codes, levels, the numbers
    // in its names, document and entry numbers, and the years.
    QSet<QString> numerosDelLibro()
    {
        QSet<QString> out{QStringLiteral("2025"), QStringLiteral("2026")};
        for (Recordset rs = con().Execute(QStringLiteral("SELECT CtaContable, NivelCuenta, NombreCta FROM Catalogo"));
             !rs.isEOF(); rs.MoveNext()) {
            out << rs.text(QStringLiteral("CtaContable")) << rs.text(QStringLiteral("NivelCuenta"));
            for (const QString& palabra : rs.text(QStringLiteral("NombreCta")).split(' '))
                out << palabra;
        }
        for (Recordset rs = con().Execute(QStringLiteral("SELECT NumDocumento, NumPartida FROM Partida")); !rs.isEOF();
             rs.MoveNext())
            out << rs.text(QStringLiteral("NumDocumento")) << rs.text(QStringLiteral("NumPartida"));
        return out;
    }

    void everyReport(const QString& account, const char* level, const std::function<void(const Printed&)>& check)
    {
        const Layouts layouts;
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        struct Case {
            const char* name;
            int kind;
            std::function<void(frmReportes*)> fill;
            const ReportLayout* layout;
        };
        auto month = [](const char* nivel) {
            return [=](frmReportes* w) {
                w->txtMes->setText("03");
                w->txtAno->setText("2026");
                w->txtCuenta->setText(QString::fromLatin1(nivel));
            };
        };
        auto dates = [](frmReportes* w) {
            w->txtFechaDesde->setText("01/02/2026");
            w->txtFechaHasta->setText("31/03/2026");
        };
        auto withAccount = [&](frmReportes* w) {
            dates(w);
            w->txtCuenta->setText(account);
        };
        auto type = [](const char* name) {
            return [=](frmReportes* w) { w->DC->setCurrentIndex(w->DC->findText(QString::fromUtf8(name))); };
        };
        const Case cases[] = {
            {"balanza", 6, month(level), &layouts.balComprob.layoutDeclared()},
            {"balance", 7, month(level), &layouts.balance.layoutDeclared()},
            {"resultado", 8, month(level), &layouts.estResAcum.layoutDeclared()},
            {"diario", 40, dates, &layouts.diario.layoutDeclared()},
            {"mayor", 41, withAccount, &layouts.libroMayor.layoutDeclared()},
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
            {"pendientes", 2, dates, &layouts.movPend.layoutDeclared()},
            {"movimientos", 3, withAccount, &layouts.transCuenta.layoutDeclared()},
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
            keepPdf(doc, QString::fromLatin1(k.name));
            const QString pdf = tmp.filePath(QString::fromLatin1(k.name) + ".pdf");
            QString error;
            ASSERT_TRUE(ReportRender::writePdf(doc, pdf, &error)) << error.toStdString();
            check(Printed{k.name, k.kind, doc, *k.layout, pdf});
        }
    }
};

// A 50-character name in every field and caption of every printed report,
// and the widest amount in every figure, print whole: inside the printable
// area, touching nothing, each column at one size, every figure whole and
// labelled. With the widest figure money prints on every second line and
// in every total, and "0.00" between, each column of figures still ends on
// one right edge, its heading and totals with it.
TEST_F(WholeTextsDb, ANameOfFiftyCharactersInEveryFieldOfEveryReportPrintsWhole)
{
    const Layouts layouts;
    for (const auto& [name, layout] : layouts.all()) {
        const PrintedDocument mixed = layOutWithFiguresOfEveryWidth(*layout, 6);
        EXPECT_EQ(faultsOf(mixed, *layout), QStringList()) << name << " with the widest totals";
        EXPECT_EQ(misaligned(mixed, *layout), QStringList()) << name << " with the widest totals";
        keepPdf(mixed, QStringLiteral("columnas-%1").arg(QLatin1String(name)));
        QStringList expected;
        const PrintedDocument doc = layOutWithLongNames(*layout, 3, &expected);
        EXPECT_EQ(faultsOf(doc, *layout), QStringList()) << name;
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
        EXPECT_EQ(faultsOf(doc, *layout), QStringList()) << name << ", " << lines << " lines";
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

    everyReport(QStringLiteral("111"), "5", [&](const Printed& r) {
        const PrintedDocument& doc = r.doc;
        EXPECT_EQ(faultsOf(doc, r.layout), QStringList());
        if (const std::optional<QStringList> outside = wordsOutside(r.pdf)) {
            EXPECT_EQ(*outside, QStringList());
        }
        if (r.kind == 6) {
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
        if (r.kind == 40 || r.kind == 41) {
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
            // Each value prints on its underline, centred, not past it.
            for (const auto& [value, rule] : {std::pair{"TxtMunicipalidad", "linMunicipalidad"},
                                              std::pair{"TxtDepartamento", "linDepartamento"}}) {
                const PrintedItem* v = p.find(QString::fromLatin1(value));
                const PrintedItem* r = p.find(QString::fromLatin1(rule));
                ASSERT_TRUE(v && r) << value;
                for (const QString& line : v->text.split('\n')) {
                    const qreal w = ReportText::width(line, v->font);
                    const qreal left = v->rect.x() + (v->rect.width() - w) / 2;
                    EXPECT_GE(left, r->rect.x()) << value;
                    EXPECT_LE(left + w, r->rect.x() + r->rect.width()) << value;
                }
            }
        }
        if (r.kind == 10) {
            EXPECT_EQ(doc.texts(QStringLiteral("Etiqueta1")), QStringList{"Tipo de Cuenta: Activos"});
        }
    });
}

// The largest amounts the program keeps, 50-character names and an entry
// going on over a page break, through every report the report window
// prints and the notes, written as PDF: no two words of a line closer than
// a blank of their font, every date, amount, code and name whole, each
// column's figures, totals and right-aligned headings on one right edge,
// and every page's first line under its entry.
TEST_F(WholeTextsDb, TheLargestAmountsPrintWholeApartAndUnderTheirEntryInEveryReport)
{
    ASSERT_NO_FATAL_FAILURE(libroExtremo());
    const QSet<QString> numeros = numerosDelLibro();
    QStringList nombres;
    for (Recordset rs = con().Execute(QStringLiteral("SELECT NombreCta FROM Catalogo")); !rs.isEOF(); rs.MoveNext())
        nombres << whole(rs.text(QStringLiteral("NombreCta")));
    everyReport(QStringLiteral("1110101"), "3", [&](const Printed& r) {
        EXPECT_EQ(faultsOf(r.doc, r.layout), QStringList());
        // The statements print every account's name whole.
        for (const QString& nombre : r.doc.texts(QStringLiteral("txtNombreCta")))
            EXPECT_TRUE(nombres.contains(whole(nombre))) << nombre.toStdString();
        // Each page of the journal book begins with a line that carries
        // its entry's date, number, document and type, though document 530
        // goes on from the page before.
        if (r.kind == 40) {
            ASSERT_GT(r.doc.pageCount(), 2);
            for (const PrintedPage& p : r.doc.pages)
                for (const char* columna : {"TxtFecha", "TxtNoPartida", "TxtNoDoc", "TxtTpoDoc"})
                    EXPECT_FALSE(p.texts(QString::fromLatin1(columna)).value(0).isEmpty()) << columna << " page " << p.number;
        }
        EXPECT_EQ(misaligned(r.doc, r.layout), QStringList());
        if (const std::optional<QVector<PdfPage>> pages = pdfPages(r.pdf)) {
            EXPECT_EQ(wordsTooClose(*pages), QStringList());
            EXPECT_EQ(brokenFigures(*pages, numeros), QStringList());
        }
    });
}
