#pragma once
// The preview of a printed report: a modeless child of the main window with
// its pages, page navigation, zoom, "Imprimir" and "Exportar a PDF".
// Previews are not single-instance windows: every report run opens a new one.
// The pages come from a page source read one page at a time: a report kept
// in memory, or a book spooled to a temporary file that goes with the
// preview.
#include "PrintedDocument.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class PageSource;

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(PrintedDocument doc, QWidget* parent = nullptr);
    explicit ReportPreview(std::shared_ptr<const PageSource> pages, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Creates a preview of the document (or of the pages of a source, which
    // the preview then owns) and puts it on screen through the host (the
    // main window's client area when there is one).
    static ReportPreview* open(PrintedDocument doc);
    static ReportPreview* open(std::shared_ptr<const PageSource> pages);

    // How a new preview is put on screen. Unset, a preview goes into the
    // multiple-document area of the application's main window, or becomes a
    // window of its own when there is none.
    using Host = std::function<void(QWidget*)>;
    static void setHost(Host host);

    // Where "Exportar a PDF" writes: the save dialog unless a test sets
    // another chooser. An empty answer cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
    static void setFileChooser(FileChooser chooser);

    // The pages shown, as their source gives them.
    const PageSource& pages() const { return *pages_; }
    int pageCount() const;
    // Every page in one document: the report itself when it is kept in
    // memory, else every page read back once (for tests and small reports).
    const PrintedDocument& document() const;
    int currentPage() const { return page_ + 1; }
    double zoom() const { return zoom_; }
    // The page currently shown, as painted on screen.
    QImage shownImage() const;

public slots:
    void showPage(int number);   // 1-based; out of range goes to the nearest page
    void firstPage() { showPage(1); }
    void previousPage() { showPage(currentPage() - 1); }
    void nextPage() { showPage(currentPage() + 1); }
    void lastPage() { showPage(pageCount()); }
    void setZoom(double factor);
    // "Imprimir": the print dialog, then the printer. Without a printer the
    // user is offered a PDF file instead.
    void printReport();
    // "Exportar a PDF": asks where, then writes the file.
    void exportPdf();
    // Writes the PDF file; a Spanish message explains a failure.
    bool exportPdfTo(const QString& path);

private:
    void build();
    void render();

    std::shared_ptr<const PageSource> pages_;
    mutable std::optional<PrintedDocument> whole_;
    int page_ = 0;
    double zoom_ = 1.0;
    QImage image_;
    QLabel* pageView_;
    QLabel* lblPagina_;
    QComboBox* cboZoom_;
    QScrollArea* scroll_;
    QPushButton* first_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* last_;
};
