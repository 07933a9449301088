/*
 * Builds a report's declaration and finds its parts by name. The layout holds optional fixed
 * sections and a deque of groups, each section holds a deque of controls, and every builder stores
 * a new control and returns a reference to the stored one so setters can be chained on it. Calling
 * a section builder again replaces that section together with its controls. Look-ups go through
 * sections() in page print order, so a name used twice resolves to the earlier section.
 */
#include "ReportLayout.h"

#include <stdexcept>

ReportControl::ReportControl(ControlKind kind, QString name, QRect place)
    : kind_(kind), name_(std::move(name)), place_(place)
{
}

ReportControl& ReportSection::add(ReportControl c)
{
    // A deque keeps references to earlier elements valid on push_back, so references returned by
    // earlier builder calls stay usable as more controls are added.
    controls_.push_back(std::move(c));
    return controls_.back();
}

ReportControl& ReportSection::label(const QString& name, const QString& caption, QRect place, const ReportFont& font,
                                    ReportAlign align)
{
    // The setters act on the control stored in controls_, not on the temporary passed to add, so
    // the returned reference carries every setting.
    return add(ReportControl(ControlKind::Label, name, place)).setText(caption).setFont(font).setAlignment(align);
}

ReportControl& ReportSection::field(const QString& name, const QString& dataField, QRect place, const QString& format,
                                    const ReportFont& font, ReportAlign align)
{
    return add(ReportControl(ControlKind::Field, name, place))
        .setField(dataField).setFormat(format).setFont(font).setAlignment(align);
}

ReportControl& ReportSection::sum(const QString& name, const QString& dataField, QRect place, const QString& format,
                                  const ReportFont& font, ReportAlign align)
{
    // The old designer refused a function anywhere else, and a sum in a page
    // band or the detail would have no rows to add.
    switch (kind_) {
    case SectionKind::GroupHeader:
    case SectionKind::GroupFooter:
    case SectionKind::ReportHeader:
    case SectionKind::ReportFooter:
        break;
    default:
        // Page headers, page footers and the detail are rejected when the report is declared, and
        // the control is not added.
        throw std::logic_error("A sum belongs in a group or report header or footer: " + name.toStdString());
    }
    return add(ReportControl(ControlKind::Sum, name, place))
        .setField(dataField).setFormat(format).setFont(font).setAlignment(align);
}

ReportControl& ReportSection::hline(const QString& name, int left, int right, int top)
{
    // Width is right - left and height 0, so a horizontal line: left 0, right 8730, top 1905 gives
    // QRect(0, 1905, 8730, 0), a line from (0, 1905) to (8730, 1905).
    return add(ReportControl(ControlKind::Line, name, QRect(left, top, right - left, 0)));
}

ReportControl& ReportSection::line(const QString& name, QRect fromTo)
{
    return add(ReportControl(ControlKind::Line, name, fromTo));
}

ReportControl& ReportSection::box(const QString& name, QRect place)
{
    return add(ReportControl(ControlKind::Box, name, place));
}

ReportControl* ReportSection::find(const QString& name)
{
    // Linear search: the first control with the name wins, and a later control with the same name
    // cannot be found this way.
    for (ReportControl& c : controls_)
        if (c.name() == name)
            return &c;
    return nullptr;
}

const ReportControl* ReportSection::find(const QString& name) const
{
    // Shares the non-const search; the pointer it returns is made const again on return.
    return const_cast<ReportSection*>(this)->find(name);
}

ReportSection& ReportGroup::header(const QString& name, int height)
{
    // emplace destroys a header already there, so references from an earlier call to header()
    // dangle after a second call.
    header_.emplace(SectionKind::GroupHeader, name, height);
    return *header_;
}

ReportSection& ReportGroup::footer(const QString& name, int height)
{
    footer_.emplace(SectionKind::GroupFooter, name, height);
    return *footer_;
}

ReportSection& ReportLayout::reportHeader(const QString& name, int height)
{
    reportHeader_.emplace(SectionKind::ReportHeader, name, height);
    return *reportHeader_;
}

ReportSection& ReportLayout::pageHeader(const QString& name, int height)
{
    pageHeader_.emplace(SectionKind::PageHeader, name, height);
    return *pageHeader_;
}

ReportSection& ReportLayout::detail(const QString& name, int height)
{
    detail_.emplace(SectionKind::Detail, name, height);
    return *detail_;
}

ReportSection& ReportLayout::pageFooter(const QString& name, int height)
{
    pageFooter_.emplace(SectionKind::PageFooter, name, height);
    return *pageFooter_;
}

ReportSection& ReportLayout::reportFooter(const QString& name, int height)
{
    reportFooter_.emplace(SectionKind::ReportFooter, name, height);
    return *reportFooter_;
}

ReportGroup& ReportLayout::groupOnChild(const QString& childField)
{
    // A child group keeps keyField empty and a field group keeps childField empty; which one is
    // set tells the group's kind. The deque keeps references to earlier groups valid.
    groups_.emplace_back(childField, QString());
    return groups_.back();
}

ReportGroup& ReportLayout::groupOnField(const QString& keyField)
{
    groups_.emplace_back(QString(), keyField);
    return groups_.back();
}

QSize ReportLayout::pageSize() const
{
    // The paper is first turned to portrait, so it may be given either way round; landscape then
    // swaps the sides: 12240 x 15840 becomes 15840 x 12240.
    const QSize portrait(std::min(paper.width(), paper.height()), std::max(paper.width(), paper.height()));
    return orientation == PageOrientation::Portrait ? portrait : portrait.transposed();
}

QList<ReportSection*> ReportLayout::sections()
{
    QList<ReportSection*> out;
    // Sections never declared are null and left out.
    auto add = [&](ReportSection* s) { if (s) out << s; };
    add(reportHeaderSection());
    add(pageHeaderSection());
    for (ReportGroup& g : groups_)
        add(g.headerSection());
    add(detailSection());
    // Footers go innermost first, so each group's footer closes inside the footer of the group
    // around it.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        add(it->footerSection());
    add(pageFooterSection());
    add(reportFooterSection());
    return out;
}

ReportSection* ReportLayout::section(const QString& name)
{
    // sections() is rebuilt on every call. In a layout whose page header and a group footer are
    // both "Sección2", the page header is returned.
    for (ReportSection* s : sections())
        if (s->name() == name)
            return s;
    return nullptr;
}

ReportControl* ReportLayout::find(const QString& name)
{
    for (ReportSection* s : sections())
        if (ReportControl* c = s->find(name))
            return c;
    // nullptr when no section has a control of that name.
    return nullptr;
}
