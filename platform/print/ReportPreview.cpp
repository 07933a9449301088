/*
 * Shows a page source as a preview window and hands printing and PDF export to ReportRender.
 * open() creates the widget and passes it to the host set by setHost or to defaultHost; the host
 * and the file chooser are function-local statics shared by every preview. build() creates the
 * toolbar, the zoom list and the scroll area, then draws the first page. Every page move or zoom
 * change updates page_ or zoom_ and calls render(), which paints the current page as an image at
 * screen resolution times zoom and refreshes the page label and the arrow buttons.
 */
#include "ReportPreview.h"

#include "PageSource.h"
#include "ReportRender.h"
#include "platform/db/DbError.h"
#include "platform/files/UserFolders.h"
#include "platform/forms/WindowRegistry.h"
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Created on first use; an empty function means no host was set.
ReportPreview::Host& hostStore()
{
    static ReportPreview::Host h;
    return h;
}

ReportPreview::FileChooser& chooserStore()
{
    static ReportPreview::FileChooser c;
    return c;
}

// The central MDI area of the first visible main window among the top-level widgets; nullptr when
// none is visible or its central widget is not a QMdiArea.
QMdiArea* mainWindowArea()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(w);
        if (main && !main->isHidden())
            if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget()))
                return area;
    }
    return nullptr;
}

// A preview fills the client area of the main window, so the page is read
// at its size, and has a close box of its own.
void defaultHost(QWidget* w)
{
    QMdiArea* area = mainWindowArea();
    // Without an area the preview is a top-level window deleted when closed, sized to 80% of the
    // primary screen's available area.
    if (!area) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (const QScreen* s = QGuiApplication::primaryScreen())
            w->resize(s->availableGeometry().size() * 0.8);
        w->show();
        return;
    }
    QMdiSubWindow* sub = area->addSubWindow(w, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The subwindow holds the preview, so deleting it on close deletes the preview with it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    const QSize room = area->viewport()->size();
    // A viewport 200 pixels wide or less falls back to 900 x 700.
    sub->resize(room.width() > 200 ? room : QSize(900, 700));
    sub->move(0, 0);
    sub->show();
    area->setActiveSubWindow(sub);
}

QString defaultChooser(QWidget* parent, const QString& suggested)
{
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar a PDF"), suggested,
                                                QStringLiteral("Documentos PDF (*.pdf)"));
    // An empty answer stays empty so a cancelled dialog still cancels; "Libro" becomes
    // "Libro.pdf", while "Libro.PDF" is kept as it is.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    return path;
}

// Zoom factors offered in the list; index 2 is 1.0, the initial zoom_.
const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

} // namespace

void ReportPreview::setHost(Host host) { hostStore() = std::move(host); }
void ReportPreview::setFileChooser(FileChooser chooser) { chooserStore() = std::move(chooser); }

ReportPreview* ReportPreview::open(PrintedDocument doc)
{
    // Wraps the document as a page source so both overloads share one path.
    return open(std::make_shared<DocumentPages>(std::move(doc)));
}

ReportPreview* ReportPreview::open(std::shared_ptr<const PageSource> pages)
{
    auto* w = new ReportPreview(std::move(pages));
    if (hostStore())
        hostStore()(w);
    else
        defaultHost(w);
    // With the default host the window deletes the preview when closed, so the returned pointer
    // must not outlive the window.
    return w;
}

ReportPreview::ReportPreview(PrintedDocument doc, QWidget* parent)
    : ReportPreview(std::make_shared<DocumentPages>(std::move(doc)), parent)
{
}

ReportPreview::ReportPreview(std::shared_ptr<const PageSource> pages, QWidget* parent)
    : QWidget(parent), pages_(std::move(pages))
{
    // build() reads pages_ for the title and the first render, so it runs only after the
    // initializer has set it.
    build();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const { return pages_->pageCount(); }

const PrintedDocument& ReportPreview::document() const
{
    // A source kept in memory hands back its own document; any other source is read once into
    // whole_ and later calls return that copy.
    if (const auto* memory = dynamic_cast<const DocumentPages*>(pages_.get()))
        return memory->document();
    if (!whole_)
        whole_ = readAllPages(*pages_);
    return *whole_;
}

void ReportPreview::build()
{
    const QString title = pages_->title();
    setObjectName(QStringLiteral("ReportPreview"));
    setProperty("closeBox", true);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Vista preliminar") : QStringLiteral("Vista preliminar - %1").arg(title));

    // The page arrows are for the mouse (the keys have PageUp, PageDown,
    // Ctrl+Home and Ctrl+End); the three commands are reached with Tab too.
    auto button = [this](const QString& name, const QString& text, const QString& tip,
                         Qt::FocusPolicy focus = Qt::NoFocus) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setFocusPolicy(focus);
        return b;
    };
    first_ = button(QStringLiteral("cmdPrimera"), QStringLiteral("|<"), QStringLiteral("Primera página"));
    previous_ = button(QStringLiteral("cmdAnterior"), QStringLiteral("<"), QStringLiteral("Página anterior"));
    next_ = button(QStringLiteral("cmdSiguiente"), QStringLiteral(">"), QStringLiteral("Página siguiente"));
    last_ = button(QStringLiteral("cmdUltima"), QStringLiteral(">|"), QStringLiteral("Última página"));
    lblPagina_ = new QLabel(this);
    lblPagina_->setObjectName(QStringLiteral("lblPagina"));
    cboZoom_ = new QComboBox(this);
    cboZoom_->setObjectName(QStringLiteral("cboZoom"));
    // Each entry carries its factor as data and shows it as a percentage: 0.75 shows "75%".
    for (double z : kZooms)
        cboZoom_->addItem(QStringLiteral("%1%").arg(int(z * 100)), z);
    // Selected before the combo's signal is connected, so it does not call setZoom.
    cboZoom_->setCurrentIndex(2);
    auto* imprimir = button(QStringLiteral("cmdImprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir el reporte"),
                            Qt::StrongFocus);
    auto* pdf = button(QStringLiteral("cmdExportarPdf"), QStringLiteral("Exportar a PDF"),
                       QStringLiteral("Guardar el reporte como archivo PDF"), Qt::StrongFocus);
    auto* cerrar = button(QStringLiteral("cmdCerrar"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar la vista preliminar"),
                          Qt::StrongFocus);

    auto* bar = new QHBoxLayout;
    bar->addWidget(first_);
    bar->addWidget(previous_);
    bar->addWidget(lblPagina_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    bar->addWidget(cboZoom_);
    bar->addStretch();
    bar->addWidget(imprimir);
    bar->addWidget(pdf);
    bar->addWidget(cerrar);

    // Created without a parent; setWidget makes the scroll area its owner.
    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("pagina"));
    pageView_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(pageView_);
    // The label keeps the image's size, so a page larger than the viewport scrolls instead of
    // being squeezed.
    scroll_->setWidgetResizable(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(first_, &QPushButton::clicked, this, &ReportPreview::firstPage);
    connect(previous_, &QPushButton::clicked, this, &ReportPreview::previousPage);
    connect(next_, &QPushButton::clicked, this, &ReportPreview::nextPage);
    connect(last_, &QPushButton::clicked, this, &ReportPreview::lastPage);
    connect(cboZoom_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(cboZoom_->itemData(i).toDouble()); });
    connect(imprimir, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(pdf, &QPushButton::clicked, this, &ReportPreview::exportPdf);
    connect(cerrar, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { nextPage(); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { previousPage(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), this, [this] { firstPage(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), this, [this] { lastPage(); });
    // Escape closes the preview the focus is in, as "Cerrar" does.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { closeChildWindow(this); }, Qt::WidgetWithChildrenShortcut);

    resize(900, 700);
    // Draws the first page (page_ 0) at zoom 1.0.
    render();
}

QImage ReportPreview::shownImage() const { return image_; }

void ReportPreview::showPage(int number)
{
    // At least 1 so clamp has a valid range with zero pages; page_ is zero-based. With 10 pages, 0
    // shows page 1 and 12 shows page 10.
    const int count = std::max(1, pageCount());
    page_ = std::clamp(number, 1, count) - 1;
    render();
}

void ReportPreview::setZoom(double factor)
{
    // Factors outside the list are allowed within 0.25 to 4.0. The list follows only a factor it
    // holds; otherwise it keeps its last selection. The QSignalBlocker stops setCurrentIndex from
    // calling setZoom again through the signal.
    zoom_ = std::clamp(factor, 0.25, 4.0);
    for (int i = 0; i < cboZoom_->count(); ++i)
        if (qFuzzyCompare(cboZoom_->itemData(i).toDouble(), zoom_)) {
            QSignalBlocker block(cboZoom_);
            cboZoom_->setCurrentIndex(i);
        }
    render();
}

void ReportPreview::render()
{
    // A widget not yet on a screen falls back to the primary screen, then to 96 dots per inch.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    const int count = pageCount();
    PrintedPage page;
    // With no pages, or when reading the page throws DbError, a default PrintedPage is drawn as a
    // blank page after the message.
    if (page_ < count) {
        try {
            page = pages_->page(page_);
        } catch (const DbError& e) {
            MsgBox(e.description(), MsgButtons::OK, MsgIcon::Exclamation);
        }
    }
    // 96 dpi at zoom 1.25 gives 120 pixels per inch, so a 12240-twip page is 12240 × 120 / 1440 =
    // 1020 pixels wide.
    image_ = ReportRender::pageImage(page, pages_->pageSize(), dpi * zoom_);
    pageView_->setPixmap(QPixmap::fromImage(image_));
    // The scroll area does not resize its widget, so the label is sized to the image here.
    pageView_->resize(image_.size());
    // No pages reads "Página 0 de 0".
    lblPagina_->setText(QStringLiteral("Página %1 de %2").arg(count ? page_ + 1 : 0).arg(count));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    // Next and last are disabled on the last page and with no pages.
    next_->setEnabled(page_ + 1 < count);
    last_->setEnabled(page_ + 1 < count);
}

void ReportPreview::printReport()
{
    // Without any printer the user may save a PDF instead; in both cases the print dialog is never
    // shown.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        if (MsgBox(QStringLiteral("No hay ninguna impresora instalada en este equipo.\n"
                                  "¿Desea guardar el reporte como archivo PDF?"),
                   MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
            exportPdf();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    // The dialog's page range is limited to the report's pages, and to at least 1.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // A false return, shown below, means the painter could not start on the printer; a DbError
        // raised while reading pages is reported with its description.
        if (!ReportRender::print(*pages_, printer))
            MsgBox(QStringLiteral("No se pudo imprimir el reporte: la impresora no respondió."), MsgButtons::OK,
                   MsgIcon::Exclamation);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("No se pudo imprimir el reporte: %1").arg(e.description()), MsgButtons::OK,
               MsgIcon::Exclamation);
    }
}

void ReportPreview::exportPdf()
{
    QString name = pages_->title().isEmpty() ? QStringLiteral("Reporte") : pages_->title();
    // Characters not allowed in Windows file names become '_': "Libro 1/2" becomes "Libro 1_2".
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = '_';
    // Proposed where the workbooks go: the user's own documents folder, else
    // the home folder; never the folder the program was started from, nor
    // one other users share.
    QString folder = userfiles::documentsFolder();
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(name + ".pdf");
    // A chooser set with setFileChooser replaces the save dialog; an empty path cancels.
    const QString path = chooserStore() ? chooserStore()(this, suggested) : defaultChooser(this, suggested);
    if (path.isEmpty())
        return;
    exportPdfTo(path);
}

bool ReportPreview::exportPdfTo(const QString& path)
{
    QString error;
    // A file replaced keeps the permissions its owner gave it (a private
    // one stays private), only never writable by others; a new one gets
    // those of any new file of the user's.
    const bool existed = QFileInfo::exists(path);
    // Read before writePdf replaces the file's contents.
    const QFile::Permissions before = existed ? QFile::permissions(path) : QFile::Permissions();
    if (ReportRender::writePdf(*pages_, path, &error)) {
        if (existed)
            QFile::setPermissions(path, before & ~QFile::Permissions(QFile::WriteOther));
        else
            userfiles::giveUsersPermissions(path);
        return true;
    }
    // writePdf fills error on each failure it reports.
    MsgBox(error, MsgButtons::OK, MsgIcon::Exclamation);
    return false;
}
