#include "BandedReport.h"

#include "Paginator.h"
#include "ReportPreview.h"
#include "ReportText.h"

#include <QHash>
#include <map>

namespace {

// The rows of one level, read once from their recordset (through its
// visible rows, so the caller's cursor does not move).
struct Rows {
    QStringList fields;
    QHash<QString, int> index;   // lower-case name -> column
    QVector<QVector<QVariant>> rows;

    int column(const QString& name) const { return index.value(name.toLower(), -1); }
};

Rows readRows(const Recordset& rs)
{
    Rows r;
    QVector<QVariantList> columns;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldName(i);
        r.fields << name;
        if (!r.index.contains(name.toLower()))
            r.index.insert(name.toLower(), i);
        columns << rs.column(name);
    }
    const int count = rs.RecordCount();
    r.rows.resize(count);
    for (int row = 0; row < count; ++row) {
        r.rows[row].reserve(columns.size());
        for (const QVariantList& c : columns)
            r.rows[row] << c.value(row);
    }
    return r;
}

// The rows enclosing the section being printed, outermost first: the
// parent rows of its groups, then the detail row. A field is looked up from
// the innermost row outwards, so a detail may print its parent's fields.
struct Frame {
    const Rows* rows;
    int row;
};
using Context = QVector<Frame>;

class Walker {
public:
    Walker(const ReportLayout& layout, Paginator* pages) : layout_(layout), pages_(pages) {}

    const Rows& root(const Recordset& rs)
    {
        root_ = readRows(rs);
        return root_;
    }

    // Prints the levels from `level` down over rows [from, to).
    void print(int level, const Rows& rows, int from, int to, const Context& ctx)
    {
        const auto& groups = layout_.groups();
        if (level == int(groups.size())) {
            if (const ReportSection* d = layout_.detailSection())
                for (int r = from; r < to; ++r) {
                    Context c = ctx;
                    c << Frame{&rows, r};
                    place(*d, c, nullptr);
                }
            return;
        }
        const ReportGroup& g = groups[level];
        forEachGroup(g, rows, from, to, [&](int first, int last) {
            Context c = ctx;
            c << Frame{&rows, first};
            Scope inner = scopeOf(g, level, rows, first, last, ctx);
            if (const ReportSection* h = g.headerSection())
                place(*h, c, &inner);
            else
                pages_->groupWithoutHeader();
            print(level + 1, *inner.rows, inner.from, inner.to, inner.ctx);
            // The group ends here, footer or not: its header, whose texts
            // read `inner`, is never repeated once it has gone.
            if (const ReportSection* f = g.footerSection())
                place(*f, c, &inner);
            else
                pages_->groupWithoutFooter();
        });
    }

    // The text of a field or sum of a section printed with that context.
    struct Scope {
        int level = 0;
        const Rows* rows = nullptr;
        int from = 0, to = 0;
        Context ctx;
    };
    QString text(const ReportControl& c, const Context& ctx, const Scope* scope)
    {
        if (c.kind() == ControlKind::Sum) {
            if (!scope)
                return QString();
            Money total;
            addDetails(c.dataField(), scope->level, *scope->rows, scope->from, scope->to, scope->ctx, total);
            return ReportText::formatValue(QVariant::fromValue(total), c.format());
        }
        if (ctx.isEmpty())
            return QString();
        const QVariant v = lookUp(c.dataField(), ctx);
        return c.converter() ? c.converter()(v) : ReportText::formatValue(v, c.format());
    }

    Scope reportScope() const { return Scope{0, &root_, 0, int(root_.rows.size()), {}}; }

private:
    template <class F> void forEachGroup(const ReportGroup& g, const Rows& rows, int from, int to, F f)
    {
        if (!g.childField().isEmpty()) {
            for (int r = from; r < to; ++r)
                f(r, r + 1);
            return;
        }
        // A break on a field: runs of rows with the same printed key.
        const int col = rows.column(g.keyField());
        if (col < 0 && from < to)
            throw DbError(QStringLiteral("El reporte agrupa por el campo %1, que no está en los datos.").arg(g.keyField()));
        int first = from;
        while (first < to) {
            const QString key = ReportText::formatValue(rows.rows[first][col], {});
            int last = first + 1;
            while (last < to && ReportText::formatValue(rows.rows[last][col], {}) == key)
                ++last;
            f(first, last);
            first = last;
        }
    }

    // The rows one group contains: a parent row's children, or a run of
    // rows of the same level.
    Scope scopeOf(const ReportGroup& g, int level, const Rows& rows, int first, int last, const Context& ctx)
    {
        if (g.childField().isEmpty())
            return Scope{level + 1, &rows, first, last, ctx};
        Context c = ctx;
        c << Frame{&rows, first};
        const Rows& child = childRows(rows, first, g.childField());
        return Scope{level + 1, &child, 0, int(child.rows.size()), c};
    }

    const Rows& childRows(const Rows& rows, int row, const QString& field)
    {
        const int col = rows.column(field);
        if (col < 0)
            throw DbError(QStringLiteral("El campo %1 del reporte no contiene filas hijas.").arg(field));
        const RecordsetPtr child = rows.rows[row][col].value<RecordsetPtr>();
        static const Rows none;
        if (!child || !child->State())
            return none;
        auto it = children_.find(child.data());
        if (it == children_.end())
            it = children_.emplace(child.data(), readRows(*child)).first;
        return it->second;
    }

    void addDetails(const QString& field, int level, const Rows& rows, int from, int to, const Context& ctx, Money& total)
    {
        const auto& groups = layout_.groups();
        if (level == int(groups.size())) {
            for (int r = from; r < to; ++r) {
                Context c = ctx;
                c << Frame{&rows, r};
                if (const auto m = ReportText::toMoney(lookUp(field, c)))
                    total += *m;
            }
            return;
        }
        const ReportGroup& g = groups[level];
        forEachGroup(g, rows, from, to, [&](int first, int last) {
            const Scope s = scopeOf(g, level, rows, first, last, ctx);
            addDetails(field, s.level, *s.rows, s.from, s.to, s.ctx, total);
        });
    }

    QVariant lookUp(const QString& field, const Context& ctx) const
    {
        for (auto it = ctx.rbegin(); it != ctx.rend(); ++it) {
            const int col = it->rows->column(field);
            if (col >= 0)
                return it->rows->rows[it->row][col];
        }
        throw DbError(QStringLiteral("El campo %1 del reporte no está en los datos.").arg(field));
    }

    void place(const ReportSection& s, const Context& ctx, const Scope* scope)
    {
        // By value: a group's header is laid out again on each page its
        // group continues on, while its rows are still being printed.
        pages_->place(s, [this, ctx, scope](const ReportControl& c) { return text(c, ctx, scope); });
    }

    const ReportLayout& layout_;
    Paginator* pages_;
    Rows root_;
    // Node-based, so the rows handed out stay where they are.
    std::map<const Recordset*, Rows> children_;
};

} // namespace

BandedReport::BandedReport() = default;
BandedReport::~BandedReport() = default;

void BandedReport::ensureInitialized()
{
    if (initialized_)
        return;
    initialized_ = true;
    Initialize();
}

ReportControl& BandedReport::control(const QString& name)
{
    ensureInitialized();
    ReportControl* c = layout_.find(name);
    if (!c)
        throw DbError(QStringLiteral("El reporte no tiene el control %1.").arg(name));
    return *c;
}

void BandedReport::setStandardCaptions(const QString& municipality, const QString& module)
{
    if (ReportControl* c = layout_.find(QStringLiteral("lblNombreAlcaldia")))
        c->setText(municipality);
    if (ReportControl* c = layout_.find(QStringLiteral("lblNombreModulo")))
        c->setText(module);
}

PrintedDocument BandedReport::layOut()
{
    ensureInitialized();
    Activate();
    const QDate date = printDate_.isValid() ? printDate_ : QDate::currentDate();
    auto captionOnly = [](const ReportControl& c) { return c.text(); };
    Paginator pages(layout_, date, captionOnly);
    Walker walker(layout_, &pages);

    const Recordset* rs = source_ ? source_ : (rows_ ? &*rows_ : nullptr);
    Recordset none;
    const Rows& root = walker.root(rs ? *rs : none);
    const Walker::Scope all = walker.reportScope();
    auto reportText = [&](const ReportControl& c) { return walker.text(c, {}, &all); };

    pages.start(reportText);
    walker.print(0, root, 0, int(root.rows.size()), {});
    if (const ReportSection* f = layout_.reportFooterSection(); f && !f->isEmpty())
        pages.place(*f, reportText);
    return pages.finish();
}

ReportPreview* BandedReport::Show()
{
    return ReportPreview::open(layOut());
}
