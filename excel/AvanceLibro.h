#pragma once
// The progress of the workbook books (journal book, general-ledger book,
// registered entries) while their lines go to the file: "Escribiendo línea n de N", told every
// 256 lines and at the last one. Without a progress of the caller's own, a
// progress dialog appears once the work has lasted a second, with
// "Cancelar"; a cancel is the answer false. While that dialog lives the
// book's statements wait for a server that works on them, the dialog
// showing the wait, and a cancel meanwhile throws DbCancelado
// (EsperaEnDialogo): the book makes it before its first statement (abre).
#include <QString>
#include <functional>
#include <memory>

class ProgressRun;
class QProgressDialog;

class AvanceLibro {
public:
    // Answers false to stop.
    using Avance = std::function<bool(int hecho, int total)>;

    explicit AvanceLibro(Avance propio);
    ~AvanceLibro();
    AvanceLibro(const AvanceLibro&) = delete;
    AvanceLibro& operator=(const AvanceLibro&) = delete;

    // Line `hecho` of `total` is written; false when the work is to stop.
    bool linea(int hecho, int total);

    static QString Texto(int hecho, int total);

    // The progress of a book whose statements begin before its lines are
    // written (its counts, as it is made): kept in `guardado`, made there at
    // the first call with `propio`. The writing takes it over and ends it.
    static std::unique_ptr<AvanceLibro>& abre(std::unique_ptr<AvanceLibro>& guardado, const Avance& propio);

    // For tests: runs at every report the dialog gets, with the dialog,
    // which it may cancel.
    static void setObservador(std::function<void(QProgressDialog&, int hecho, int total)> f);

private:
    Avance propio_;
    std::unique_ptr<ProgressRun> dialogo_;
};
