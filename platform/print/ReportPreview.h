#pragma once
// The preview of a printed report: a modeless child of the main window with
// its pages, page navigation, zoom, "Imprimir" and "Exportar a PDF".
// Previews are not single-instance windows: every report run opens a new one.
#include "PrintedDocument.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(PrintedDocument doc, QWidget* parent = nullptr);

    // Creates a preview of the document and puts it on screen through the
    // host (the main window's client area when there is one).
    static ReportPreview* open(PrintedDocument doc);

    // How a new preview is put on screen. Unset, a preview goes into the
    // multiple-document area of the application's main window, or becomes a
    // window of its own when there is none.
    using Host = std::function<void(QWidget*)>;
    static void setHost(Host host);

    // Where "Exportar a PDF" writes: the save dialog unless a test sets
    // another chooser. An empty answer cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
    static void setFileChooser(FileChooser chooser);

    const PrintedDocument& document() const { return doc_; }
    int currentPage() const { return page_ + 1; }
    double zoom() const { return zoom_; }
    // The page currently shown, as painted on screen.
    QImage shownImage() const;

public slots:
    void showPage(int number);   // 1-based; out of range goes to the nearest page
    void firstPage() { showPage(1); }
    void previousPage() { showPage(currentPage() - 1); }
    void nextPage() { showPage(currentPage() + 1); }
    void lastPage() { showPage(doc_.pageCount()); }
    void setZoom(double factor);
    // "Imprimir": the print dialog, then the printer. Without a printer the
    // user is offered a PDF file instead.
    void printReport();
    // "Exportar a PDF": asks where, then writes the file.
    void exportPdf();
    // Writes the PDF file; a Spanish message explains a failure.
    bool exportPdfTo(const QString& path);

private:
    void render();

    PrintedDocument doc_;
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
