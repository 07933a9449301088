#include "PageLayoutReport.h"

#include "Paginator.h"
#include "ReportPreview.h"
#include "platform/db/DbError.h"

namespace {
// A guard against a detail handler that never stops asking for more.
constexpr int kMaxDetails = 5'000'000;
}

PageLayoutReport::PageLayoutReport() = default;
PageLayoutReport::~PageLayoutReport() = default;

ReportControl& PageLayoutReport::control(const QString& name)
{
    ReportControl* c = layout_.find(name);
    if (!c)
        throw DbError(QStringLiteral("El reporte no tiene el control %1.").arg(name));
    return *c;
}

std::optional<PrintedDocument> PageLayoutReport::run()
{
    cancelled_ = false;
    ReportStart();
    if (cancelled_)
        return std::nullopt;

    // Every field shows the text the book's code gave it.
    auto ownText = [](const ReportControl& c) { return c.text(); };
    Paginator pages(layout_, printDate_.isValid() ? printDate_ : QDate::currentDate(), ownText);
    pages.start(ownText);
    const ReportSection* detail = layout_.detailSection();
    for (int n = 0;; ++n) {
        if (n >= kMaxDetails)
            throw DbError(QStringLiteral("El reporte no terminó de formatear su detalle."));
        again_ = false;
        skip_ = false;
        DetailFormat();
        if (detail && !skip_)
            pages.place(*detail, ownText);
        if (!again_)
            break;
    }
    ReportFooterFormat();
    if (const ReportSection* f = layout_.reportFooterSection(); f && !f->isEmpty())
        pages.place(*f, ownText);
    PrintedDocument doc = pages.finish();
    ReportEnd();
    return doc;
}

ReportPreview* PageLayoutReport::Show()
{
    std::optional<PrintedDocument> doc = run();
    if (!doc)
        return nullptr;
    return ReportPreview::open(*doc);
}
