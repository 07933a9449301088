// Every printed text is whole: no field or label is cut, none runs over
// another, whichever report prints it and however long the name.
#include "ReportesFixture.h"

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
#include <QSet>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The stretch of a page one run of inked characters (a word, or words
// joined without blanks) covers.
struct Ink {
    QRectF box;
    QString item;
    QString text;
};

QList<Ink> inkOf(const PrintedItem& item)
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
        // The body of the letters, not the leading above and below them.
        const qreal top = item.rect.y() + n * lh + lh * 0.2, bottom = item.rect.y() + (n + 1) * lh - lh * 0.2;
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
                       item.name, line.mid(i, j - i)};
            i = j;
        }
    }
    return out;
}

// What is wrong with the page's texts: a text cut, printed below the
// smallest size, off the paper, or over another text.
QStringList faultsOf(const PrintedPage& page, QSize pageSize)
{
    QStringList faults;
    QList<Ink> inks;
    for (const PrintedItem& item : page.items) {
        if (!item.visible || item.kind != PrintedItem::Kind::Text || item.text.isEmpty())
            continue;
        if (item.clipped)
            faults << QStringLiteral("%1 cut: \"%2\"").arg(item.name, item.text);
        if (item.font.size < ReportText::kMinimumSize - 1e-9)
            faults << QStringLiteral("%1 at %2 points").arg(item.name).arg(item.font.size);
        for (const Ink& ink : inkOf(item)) {
            if (ink.box.left() < 0 || ink.box.right() > pageSize.width())
                faults << QStringLiteral("%1 off the paper: \"%2\"").arg(item.name, ink.text);
            for (const Ink& other : std::as_const(inks))
                if (other.item != ink.item && other.box.intersects(ink.box))
                    faults << QStringLiteral("%1 \"%2\" over %3 \"%4\"").arg(ink.item, ink.text, other.item, other.text);
            inks << ink;
        }
    }
    return faults;
}

QStringList faultsOf(const PrintedDocument& doc)
{
    QStringList faults;
    for (const PrintedPage& p : doc.pages)
        for (const QString& f : faultsOf(p, doc.pageSize))
            faults << QStringLiteral("page %1: %2").arg(p.number).arg(f);
    return faults;
}

QString whole(QString printed) { return printed.remove('\n').remove(' '); }

// A name of 50 characters, in words, as a long account or municipality name.
const QString kName50 = QStringLiteral("TRANSFERENCIAS CORRIENTES DEL GOBIERNO CENTRAL PARA");

// Every report laid out with the 50-character name in every field and every
// caption filled at run time, each section once (the detail three times).
PrintedDocument layOutWithLongNames(const ReportLayout& declared, QStringList* expected)
{
    ReportLayout l = declared;
    for (ReportSection* s : l.sections())
        for (const ReportControl& c : s->controls())
            if (c.kind() == ControlKind::Label && c.text().isEmpty())
                s->find(c.name())->setText(kName50);
    auto text = [](const ReportControl&) { return kName50; };
    Paginator pages(l, QDate(2026, 3, 31), text);
    pages.start(text);
    for (ReportGroup& g : l.groups())
        if (ReportSection* h = g.headerSection())
            pages.place(*h, text);
    if (const ReportSection* d = l.detailSection())
        for (int i = 0; i < 3; ++i)
            pages.place(*d, text);
    for (auto g = l.groups().rbegin(); g != l.groups().rend(); ++g)
        if (ReportSection* f = g->footerSection())
            pages.place(*f, text);
    if (ReportSection* f = l.reportFooterSection(); f && !f->isEmpty())
        pages.place(*f, text);
    const PrintedDocument doc = pages.finish();
    for (ReportSection* s : l.sections())
        for (const ReportControl& c : s->controls())
            if (c.kind() != ControlKind::Line && c.kind() != ControlKind::Box && c.isVisible())
                *expected << c.name() + '=' + (c.kind() == ControlKind::Label ? c.text() : kName50);
    return doc;
}

} // namespace

class WholeTextsDb : public ReportesFixture {};

// A 50-character name in every field of every printed report prints whole,
// on the paper, over no other text, never below six points.
TEST_F(WholeTextsDb, ANameOfFiftyCharactersInEveryFieldOfEveryReportPrintsWhole)
{
    rptBalComprob balComprob;
    rptBalanceGral balance;
    rptBalanceGralHor balanceHor;
    rptEstResAcum estResAcum;
    rptEstResMes estResMes;
    rptMayor mayor;
    rptNotasEstados notas;
    rptRazFin razones;
    rptTransCuenta transCuenta;
    rptAuxiliares auxiliares(QStringLiteral("10"));
    rptIngresosGastos ingresosGastos;
    rptCatalogo catalogo;
    rptPartidas partidas;
    rptPartidas2 partidas2;
    rptMovPend movPend;
    RprLibroDiario23 diario;
    RprLibroMayor libroMayor;
    const std::pair<const char*, const ReportLayout*> reports[] = {
        {"rptBalComprob", &balComprob.layoutDeclared()},   {"rptBalanceGral", &balance.layoutDeclared()},
        {"rptBalanceGralHor", &balanceHor.layoutDeclared()}, {"rptEstResAcum", &estResAcum.layoutDeclared()},
        {"rptEstResMes", &estResMes.layoutDeclared()},     {"rptMayor", &mayor.layoutDeclared()},
        {"rptNotasEstados", &notas.layoutDeclared()},      {"rptRazFin", &razones.layoutDeclared()},
        {"rptTransCuenta", &transCuenta.layoutDeclared()}, {"rptAuxiliares", &auxiliares.layoutDeclared()},
        {"rptIngresosGastos", &ingresosGastos.layoutDeclared()}, {"rptCatalogo", &catalogo.layoutDeclared()},
        {"rptPartidas", &partidas.layoutDeclared()},       {"rptPartidas2", &partidas2.layoutDeclared()},
        {"rptMovPend", &movPend.layoutDeclared()},         {"RprLibroDiario23", &diario.layoutDeclared()},
        {"RprLibroMayor", &libroMayor.layoutDeclared()},
    };
    for (const auto& [name, layout] : reports) {
        QStringList expected;
        const PrintedDocument doc = layOutWithLongNames(*layout, &expected);
        EXPECT_EQ(faultsOf(doc), QStringList()) << name;
        if (const QString keep = qEnvironmentVariable("VELKO_REPORT_DIR"); !keep.isEmpty())
            ReportRender::writePdf(doc, QDir(keep).filePath(QStringLiteral("largo-%1.pdf").arg(QLatin1String(name))), nullptr);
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

// The demo municipality's reports, with the longest names of its chart,
// print every text whole: the trial balance at its deepest level, the
// statements, both books and the other reports of the report window.
TEST_F(WholeTextsDb, TheDemoReportsPrintEveryTextWhole)
{
    seedDemo(QDate(2026, 3, 15));
    Recordset par = con().Execute(QStringLiteral("SELECT NombreEmpresa, NombreDepartamento FROM ParametroCont"));
    DatosEmpresa.sNombreEmpresa = par.text(QStringLiteral("NombreEmpresa"));
    DatosEmpresa.sNombreDepartamento = par.text(QStringLiteral("NombreDepartamento"));
    DatosEmpresa.sNombreModulo = QStringLiteral("Modulo de Contabilidad General - Sistema VELKO");
    const QString keep = qEnvironmentVariable("VELKO_REPORT_DIR");

    struct Case {
        const char* name;
        int kind;
        std::function<void(frmReportes*)> fill;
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
        {"balanza", 6, month("5")},
        {"balance", 7, month("5")},
        {"resultado", 8, month("5")},
        {"diario", 40, dates},
        {"mayor", 41, dates},
        {"partidas", 1, [&](frmReportes* w) { dates(w); w->ChkTodos->setChecked(true); }},
        {"movimientos", 3, [&](frmReportes* w) { dates(w); w->txtCuenta->setText("111"); }},
        {"catalogo", 10, type("Activos")},
        {"razones", 11, dates},
    };
    for (const Case& k : cases) {
        const qsizetype before = previews.size();
        pide(k.kind);
        k.fill(w);
        imprime();
        ASSERT_EQ(previews.size(), before + 1) << k.name << " " << boxes.texts().join('|').toStdString();
        const PrintedDocument& doc = documento();
        ASSERT_GT(doc.pageCount(), 0) << k.name;
        EXPECT_EQ(faultsOf(doc), QStringList()) << k.name;
        if (!keep.isEmpty()) {
            QString error;
            EXPECT_TRUE(ReportRender::writePdf(doc, QDir(keep).filePath(QString::fromLatin1(k.name) + ".pdf"), &error));
        }
        if (k.kind == 6) {
            // Every name of the chart, in full.
            QStringList names;
            for (Recordset rs = con().Execute(QStringLiteral("SELECT NombreCta FROM Catalogo WHERE NivelCuenta <= 5"));
                 !rs.isEOF(); rs.MoveNext())
                names << whole(rs.text(QStringLiteral("NombreCta")));
            for (const QString& printed : doc.texts(QStringLiteral("txtNombreCta")))
                EXPECT_TRUE(names.contains(whole(printed))) << printed.toStdString();
        }
        if (k.kind == 6) {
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
        }
    }
}
