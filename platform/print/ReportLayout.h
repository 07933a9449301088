#pragma once
// The declaration of a printed report: page set-up, sections and their
// controls, all placed in twips (1/1440 inch) as the reports were designed.
// A report is declared once, in its constructor, and its labels and fields
// may then be changed by name at run time.
//
//   ReportLayout& l = layout();
//   l.width = 8730;
//   l.margins = {1440, 1440, 1440, 1440};
//   ReportSection& ph = l.pageHeader("Sección2", 2040);
//   ph.label("lblNombreAlcaldia", "", {2205, 30, 5355, 270}, {"Arial", 12, true}, ReportAlign::Center);
//   ph.line("Línea1", {0, 1905, 8730, 0});
//   ReportSection& d = l.detail("Sección1", 255);
//   d.field("txtDebito", "Debito", {6765, 0, 1440, 240}, "#,##0.00", {}, ReportAlign::Right);
//   ReportGroup& g = l.groupOnChild("Transaccion");   // a header and footer per parent row
//   g.footer("Sección2", 555).sum("Función1", "Debito", {6765, 120, 1440, 240}, "#,##0.00");
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <optional>

// A font as the designs name it. An empty family means the report's own
// font (ReportLayout::font).
struct ReportFont {
    QString family;
    double size = 0;   // points
    bool bold = false;
    bool italic = false;

    bool isDefault() const { return family.isEmpty(); }
    bool operator==(const ReportFont&) const = default;
};

enum class ReportAlign { Left, Center, Right };

// The least distance in twips (18 points) between anything printed and the
// paper's edges: what every printer prints whole.
constexpr int kPrintableMargin = 360;
enum class PageOrientation { Portrait, Landscape };

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

// A label shows its caption; the codes %d (print date, day first), %p (page
// number), %P (page count) and %% are replaced when the page is laid out.
// A field shows a data field (or, in a page-layout book, the text its code
// sets). A sum adds a detail field over its group (in a group section) or
// over the whole report (in the report header or footer).
enum class ControlKind { Label, Field, Sum, Line, Box };

class ReportControl {
public:
    ReportControl(ControlKind kind, QString name, QRect place);

    ControlKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    // Left, top, width, height in twips from the section's top-left corner.
    // A line runs from (left, top) to (left + width, top + height).
    QRect place() const { return place_; }
    const QString& text() const { return text_; }
    const QString& dataField() const { return field_; }
    // Number masks as Money::format takes them ("#,##0.00;(#,##0.00)"),
    // date masks as "dd/mm/yyyy"; empty is the general format. A label, or
    // a page-layout book's field, whose text the code sets may carry the
    // mask of the figure it prints: it says what the control prints and
    // leaves its text as set.
    const QString& format() const { return format_; }
    const ReportFont& font() const { return font_; }
    ReportAlign alignment() const { return align_; }
    bool canGrow() const { return canGrow_; }
    // A detail field that heads its group: a book prints an entry's date
    // and document on the entry's first line only, and a line continuing
    // the entry prints them only as the first line of a page.
    bool headsGroup() const { return headsGroup_; }
    bool isVisible() const { return visible_; }
    // Turns a field's value into its text instead of the format
    // (e.g. a flag printed as "Si" or nothing).
    const std::function<QString(const QVariant&)>& converter() const { return convert_; }

    // Run-time changes (captions, texts set by a book's events, visibility).
    ReportControl& setText(const QString& text) { text_ = text; return *this; }
    ReportControl& setVisible(bool visible) { visible_ = visible; return *this; }
    // Declaration details.
    ReportControl& setField(const QString& field) { field_ = field; return *this; }
    ReportControl& setFormat(const QString& mask) { format_ = mask; return *this; }
    ReportControl& setFont(const ReportFont& font) { font_ = font; return *this; }
    ReportControl& setAlignment(ReportAlign align) { align_ = align; return *this; }
    // A text that does not fit grows the control (and its section) instead
    // of being cut at the control's height.
    ReportControl& setCanGrow(bool grow = true) { canGrow_ = grow; return *this; }
    ReportControl& setHeadsGroup(bool heads = true) { headsGroup_ = heads; return *this; }
    ReportControl& setConverter(std::function<QString(const QVariant&)> f) { convert_ = std::move(f); return *this; }

private:
    ControlKind kind_;
    QString name_;
    QRect place_;
    QString text_;
    QString field_;
    QString format_;
    ReportFont font_;
    ReportAlign align_ = ReportAlign::Left;
    bool canGrow_ = false;
    bool headsGroup_ = false;
    bool visible_ = true;
    std::function<QString(const QVariant&)> convert_;
};

enum class PageBreak { None, Before, After, BeforeAndAfter };

class ReportSection {
public:
    ReportSection(SectionKind kind, QString name, int height) : kind_(kind), name_(std::move(name)), height_(height) {}

    SectionKind kind() const { return kind_; }
    const QString& name() const { return name_; }
    int height() const { return height_; }
    bool isVisible() const { return visible_; }
    PageBreak pageBreak() const { return pageBreak_; }
    const std::deque<ReportControl>& controls() const { return controls_; }
    // Whether it prints anything at all (an empty report header does not).
    bool isEmpty() const { return height_ <= 0 && controls_.empty(); }

    void setHeight(int twips) { height_ = twips; }
    void setVisible(bool visible) { visible_ = visible; }
    void setPageBreak(PageBreak b) { pageBreak_ = b; }

    ReportControl& label(const QString& name, const QString& caption, QRect place, const ReportFont& font = {},
                         ReportAlign align = ReportAlign::Left);
    ReportControl& field(const QString& name, const QString& dataField, QRect place, const QString& format = {},
                         const ReportFont& font = {}, ReportAlign align = ReportAlign::Left);
    // Sum of a detail field; only in group headers and footers and in the
    // report header and footer.
    ReportControl& sum(const QString& name, const QString& dataField, QRect place, const QString& format = {},
                       const ReportFont& font = {}, ReportAlign align = ReportAlign::Right);
    // A horizontal rule from left to right at top.
    ReportControl& hline(const QString& name, int left, int right, int top);
    ReportControl& line(const QString& name, QRect fromTo);
    ReportControl& box(const QString& name, QRect place);

    ReportControl* find(const QString& name);
    const ReportControl* find(const QString& name) const;

private:
    ReportControl& add(ReportControl c);

    SectionKind kind_;
    QString name_;
    int height_;
    bool visible_ = true;
    PageBreak pageBreak_ = PageBreak::None;
    std::deque<ReportControl> controls_;
};

// A group of a banded report: either one header and footer per parent row
// of a parent/child result, whose child rows (in the field childField) are
// the details, or a break each time the value of keyField changes.
class ReportGroup {
public:
    ReportGroup(QString childField, QString keyField)
        : childField_(std::move(childField)), keyField_(std::move(keyField)) {}

    const QString& childField() const { return childField_; }
    const QString& keyField() const { return keyField_; }

    ReportSection& header(const QString& name, int height);
    ReportSection& footer(const QString& name, int height);
    ReportSection* headerSection() { return header_ ? &*header_ : nullptr; }
    ReportSection* footerSection() { return footer_ ? &*footer_ : nullptr; }
    const ReportSection* headerSection() const { return header_ ? &*header_ : nullptr; }
    const ReportSection* footerSection() const { return footer_ ? &*footer_ : nullptr; }

private:
    QString childField_;
    QString keyField_;
    std::optional<ReportSection> header_;
    std::optional<ReportSection> footer_;
};

class ReportLayout {
public:
    // Letter paper, portrait; the designs' default margins of one inch.
    QSize paper{12240, 15840};
    PageOrientation orientation = PageOrientation::Portrait;
    QMargins margins{1440, 1440, 1440, 1440};   // left, top, right, bottom
    int width = 0;                                // printed width, informative
    ReportFont font{QStringLiteral("Arial"), 8.25};
    QString title;                                // the preview window's title

    ReportSection& reportHeader(const QString& name, int height);
    ReportSection& pageHeader(const QString& name, int height);
    ReportSection& detail(const QString& name, int height);
    ReportSection& pageFooter(const QString& name, int height);
    ReportSection& reportFooter(const QString& name, int height);
    // Groups, outermost first.
    ReportGroup& groupOnChild(const QString& childField);
    ReportGroup& groupOnField(const QString& keyField);

    ReportSection* reportHeaderSection() { return opt(reportHeader_); }
    ReportSection* pageHeaderSection() { return opt(pageHeader_); }
    ReportSection* detailSection() { return opt(detail_); }
    ReportSection* pageFooterSection() { return opt(pageFooter_); }
    ReportSection* reportFooterSection() { return opt(reportFooter_); }
    const ReportSection* reportHeaderSection() const { return opt(reportHeader_); }
    const ReportSection* pageHeaderSection() const { return opt(pageHeader_); }
    const ReportSection* detailSection() const { return opt(detail_); }
    const ReportSection* pageFooterSection() const { return opt(pageFooter_); }
    const ReportSection* reportFooterSection() const { return opt(reportFooter_); }
    std::deque<ReportGroup>& groups() { return groups_; }
    const std::deque<ReportGroup>& groups() const { return groups_; }

    // The page in twips as printed (landscape turns the paper).
    QSize pageSize() const;
    // The control of that name in any section; nullptr when none.
    ReportControl* find(const QString& name);
    ReportSection* section(const QString& name);
    // Every section in print order of a page (for look-ups).
    QList<ReportSection*> sections();

private:
    template <class T> static T* opt(std::optional<T>& o) { return o ? &*o : nullptr; }
    template <class T> static const T* opt(const std::optional<T>& o) { return o ? &*o : nullptr; }

    std::optional<ReportSection> reportHeader_, pageHeader_, detail_, pageFooter_, reportFooter_;
    std::deque<ReportGroup> groups_;
};
