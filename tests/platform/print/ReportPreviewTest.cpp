/*
 * Drives the report preview window through its buttons, zoom box, keyboard and PDF export, using a
 * Listado report fed from an in-memory recordset. The PrintPreview fixture sends message boxes to
 * ScriptedMessageBoxes, so tests can read what was shown and script the answers. Tests that need
 * the multiple-document area first create a main window with ventanaPrincipal; the others let Show
 * open the preview as a window of its own. TearDown clears the file chooser, closes every preview
 * and main window, and flushes deferred deletes so no window outlives its test.
 */
#include "platform/print/ReportPreview.h"
#include "platform/print/BandedReport.h"

#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A one-field report whose rows are "C1" up to "C" followed by count.
class Listado : public BandedReport {
public:
    explicit Listado(int count)
    {
        ReportLayout& l = layout();
        l.title = QStringLiteral("Listado de prueba");
        l.pageHeader("Cabecera", 600).label("lblTitulo", "Listado de prueba", {0, 0, 5000, 300});
        // A tall detail band fills a page after a few rows, so small counts already give several
        // pages.
        l.detail("Detalle", 3500).field("txtCodigo", "Codigo", {0, 0, 2000, 240});
        l.pageFooter("Pie", 300).label("lblPagina", "%p", {0, 0, 600, 240});
        rs_.appendField("Codigo");
        // The recordset is opened and filled before setDataSource; as a member, it lives as long
        // as the report.
        rs_.OpenInMemory();
        for (int i = 1; i <= count; ++i)
            rs_.appendRow({QStringLiteral("C%1").arg(i)});
        setDataSource(rs_);
    }

private:
    Recordset rs_;
};

class PrintPreview : public ::testing::Test {
protected:
    void SetUp() override { setMessageBoxes(&boxes); }
    void TearDown() override
    {
        ReportPreview::setFileChooser(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreview*>(w) || qobject_cast<QMainWindow*>(w))
                w->close();
        // Windows closed above are deleted later; sending the deferred deletes now keeps them from
        // lingering into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setMessageBoxes(nullptr);
    }
    // A main window with its multiple-document area, as the program's, active.
    static QMdiArea* ventanaPrincipal()
    {
        auto* main = new QMainWindow;
        // Deleted when closed, so TearDown's close destroys it together with its area.
        main->setAttribute(Qt::WA_DeleteOnClose);
        auto* area = new QMdiArea(main);
        main->setCentralWidget(area);
        main->resize(1000, 800);
        main->show();
        // Made active because the tests that call this expect previews to open as subwindows of
        // its area.
        QApplication::setActiveWindow(main);
        return area;
    }
    ScriptedMessageBoxes boxes;
    QTemporaryDir dir;
};

} // namespace

TEST_F(PrintPreview, EachRunOpensANewWindowInsideTheMainWindow)
{
    QMdiArea* area = ventanaPrincipal();

    Listado report(10);
    ReportPreview* a = report.Show();
    ReportPreview* b = report.Show();
    ASSERT_TRUE(a && b);
    // Each Show builds a new preview, even from the same report object.
    EXPECT_NE(a, b);
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Vista preliminar - Listado de prueba"));

    // Closing one leaves the other.
    QPointer<ReportPreview> gone = a;
    a->findChild<QPushButton*>("cmdCerrar")->click();
    // The close button's deletion is deferred, so the pointer becomes null only after posted
    // deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(area->subWindowList().size(), 1);
}

TEST_F(PrintPreview, PagesAndZoomFollowTheButtons)
{
    Listado report(10);   // three details of 3500 a page: four pages
    ReportPreview* p = report.Show();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isWindow());
    ASSERT_EQ(p->document().pageCount(), 4);
    auto* label = p->findChild<QLabel*>("lblPagina");
    EXPECT_EQ(label->text(), QStringLiteral("Página 1 de 4"));
    // On the first page the previous-page button is disabled.
    EXPECT_FALSE(p->findChild<QPushButton*>("cmdAnterior")->isEnabled());

    p->findChild<QPushButton*>("cmdSiguiente")->click();
    EXPECT_EQ(p->currentPage(), 2);
    p->findChild<QPushButton*>("cmdUltima")->click();
    EXPECT_EQ(label->text(), QStringLiteral("Página 4 de 4"));
    EXPECT_FALSE(p->findChild<QPushButton*>("cmdSiguiente")->isEnabled());
    // A page past the end is clamped to the last page, 4.
    p->showPage(99);
    EXPECT_EQ(p->currentPage(), 4);
    p->findChild<QPushButton*>("cmdPrimera")->click();
    EXPECT_EQ(p->currentPage(), 1);

    const QSize normal = p->shownImage().size();
    auto* zoom = p->findChild<QComboBox*>("cboZoom");
    zoom->setCurrentIndex(zoom->findText("200%"));
    EXPECT_DOUBLE_EQ(p->zoom(), 2.0);
    // At 200% the shown image is about twice as wide, within 2 pixels to allow for rounding.
    EXPECT_NEAR(p->shownImage().width(), normal.width() * 2, 2);
    // The page shows ink: the title was painted.
    const QImage img = p->shownImage();
    bool ink = false;
    // Sampling every second pixel in each direction is enough to find the dark title text; a gray
    // level below 128 counts as ink.
    for (int y = 0; y < img.height() && !ink; y += 2)
        for (int x = 0; x < img.width() && !ink; x += 2)
            ink = qGray(img.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);
}

TEST_F(PrintPreview, PdfGoesWhereAskedOrSaysWhyNot)
{
    Listado report(2);
    ReportPreview* p = report.Show();
    ASSERT_TRUE(p);

    // Exporting into a folder that does not exist returns false and shows exactly one message,
    // which names the path.
    EXPECT_FALSE(p->exportPdfTo("/nonexistent-folder/reporte.pdf"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("No se pudo guardar el reporte en el archivo PDF")));
    EXPECT_TRUE(boxes.shown()[0].text.contains("/nonexistent-folder/reporte.pdf"));
    boxes.clear();

    const QString path = dir.filePath("listado.pdf");
    QString suggested;
    // The chooser records the suggested path and returns the target, so no dialog is opened.
    ReportPreview::setFileChooser([&](QWidget*, const QString& s) { suggested = s; return path; });
    p->findChild<QPushButton*>("cmdExportarPdf")->click();
    EXPECT_TRUE(suggested.endsWith("Listado de prueba.pdf"));
    // In a folder that is there to open, never the program's folder (which
    // folder, account by account: DocumentsFolder in HandOverTest).
    EXPECT_TRUE(QFileInfo(suggested).dir().exists()) << suggested.toStdString();
    EXPECT_NE(QFileInfo(suggested).absolutePath(), QCoreApplication::applicationDirPath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A cancelled choice writes nothing and says nothing.
    ReportPreview::setFileChooser([](QWidget*, const QString&) { return QString(); });
    // An empty path from the chooser counts as a cancelled choice.
    p->exportPdf();
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(PrintPreview, PrintingWithoutAPrinterOffersAPdf)
{
    // Only meaningful where no printer is configured, since otherwise printing would not take the
    // no-printer path.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    Listado report(2);
    ReportPreview* p = report.Show();
    ASSERT_TRUE(p);
    const QString path = dir.filePath("sin-impresora.pdf");
    ReportPreview::setFileChooser([&](QWidget*, const QString&) { return path; });

    // Answering No to the Yes/No question writes nothing; answering Yes below writes the PDF to
    // the chooser's path.
    boxes.answer(MsgResult::No);
    p->findChild<QPushButton*>("cmdImprimir")->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("¿Desea guardar el reporte como archivo PDF?")));
    EXPECT_FALSE(QFile::exists(path));

    boxes.answer(MsgResult::Yes);
    p->printReport();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(boxes.unexpected(), 0);
}

// From the keyboard alone: Tab reaches "Imprimir", "Exportar a PDF" and
// "Cerrar" (Enter presses the one that has the focus), and Escape closes the
// preview wherever its focus is.
TEST_F(PrintPreview, TabReachesTheCommandsAndEscapeCloses)
{
    QMdiArea* area = ventanaPrincipal();

    Listado report(10);
    QPointer<ReportPreview> p = report.Show();
    ASSERT_TRUE(p);
    // The preview takes the focus through events, which must run before focus is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget());
    ASSERT_TRUE(p->isAncestorOf(QApplication::focusWidget())) << "the preview takes the focus when it opens";
    QSet<QString> alcanzados;
    // Up to twelve Tab presses, noting the object name of each focused widget inside the preview;
    // the loop stops if no widget has the focus.
    for (int i = 0; i < 12 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (p->isAncestorOf(QApplication::focusWidget()))
            alcanzados << QApplication::focusWidget()->objectName();
    }
    for (const char* boton : {"cmdImprimir", "cmdExportarPdf", "cmdCerrar"})
        EXPECT_TRUE(alcanzados.contains(QLatin1String(boton))) << boton;

    // Enter on "Exportar a PDF" asks where; Escape then closes the preview.
    QString sugerida;
    ReportPreview::setFileChooser([&](QWidget*, const QString& s) { sugerida = s; return QString(); });
    auto* pdf = p->findChild<QPushButton*>("cmdExportarPdf");
    pdf->setFocus(Qt::TabFocusReason);
    // Return on the focused button presses it, which calls the chooser with the suggested name;
    // the chooser returns an empty path, so nothing is written.
    QTest::keyClick(pdf, Qt::Key_Return);
    EXPECT_TRUE(sugerida.endsWith("Listado de prueba.pdf"));
    // Escape is sent from the zoom box to show that it closes the preview from a widget that is
    // not a button.
    p->findChild<QComboBox*>("cboZoom")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
    // Closing the preview also removes its subwindow from the area.
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(boxes.shown().isEmpty());
}
