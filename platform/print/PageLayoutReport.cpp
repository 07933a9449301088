#include "PageLayoutReport.h"

#include "PageSpool.h"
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

bool PageLayoutReport::runInto(PageSink* sink, const Progress& progress, PrintedDocument* out)
{
    cancelled_ = false;
    ReportStart();
    if (cancelled_)
        return false;

    // Every field shows the text the book's code gave it.
    auto ownText = [](const ReportControl& c) { return c.text(); };
    Paginator pages(layout_, printDate_.isValid() ? printDate_ : QDate::currentDate(), ownText, sink);
    pages.start(ownText);
    const ReportSection* detail = layout_.detailSection();
    int lines = 0;
    for (int n = 0;; ++n) {
        if (n >= kMaxDetails)
            throw DbError(QStringLiteral("El reporte no terminó de formatear su detalle."));
        again_ = false;
        skip_ = false;
        continues_ = false;
        DetailFormat();
        if (detail && !skip_) {
            pages.place(*detail, ownText, continues_);
            ++lines;
            if (progress && !progress(lines, pages.currentPage()))
                return false;
        }
        if (!again_)
            break;
    }
    ReportFooterFormat();
    if (const ReportSection* f = layout_.reportFooterSection(); f && !f->isEmpty())
        pages.place(*f, ownText);
    PrintedDocument doc = pages.finish();
    if (out)
        *out = std::move(doc);
    ReportEnd();
    return true;
}

std::optional<PrintedDocument> PageLayoutReport::run(const Progress& progress)
{
    PrintedDocument doc;
    if (!runInto(nullptr, progress, &doc))
        return std::nullopt;
    return doc;
}

std::shared_ptr<PageSpool> PageLayoutReport::runToSpool(const Progress& progress)
{
    // The page size is known only once the start has set the orientation,
    // so the spool takes it from the pages themselves: the layout's size at
    // the end of the run.
    auto spool = std::make_shared<PageSpool>(layout_.title, layout_.pageSize());
    if (!runInto(spool.get(), progress, nullptr))
        return nullptr;
    spool->setPageSize(layout_.pageSize());
    return spool;
}

ReportPreview* PageLayoutReport::Show(const Progress& progress)
{
    std::shared_ptr<PageSpool> spool = runToSpool(progress);
    if (!spool)
        return nullptr;
    return ReportPreview::open(std::shared_ptr<const PageSource>(std::move(spool)));
}
