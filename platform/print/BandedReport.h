#pragma once
// A banded report: a declared layout filled from a recordset. The report
// header prints once at the start, the page header and footer on every page,
// each group's header and footer around its rows, the detail once per row
// (of the innermost level: the child rows of a parent/child result) and the
// report footer once after the last detail.
//
// A report is a subclass that declares its layout in its constructor and
// fills its run-time labels in Initialize, which runs once, at the first use
// of the report object (a look-up of a control, a layout or a preview), and
// the labels that follow its members or the run state in Activate, which
// runs before every lay-out:
//
//   class rptEjemplo : public BandedReport {
//   public:
//       rptEjemplo() { ReportLayout& l = layout(); ...; setDataSource(deConta().rsVistaCatTipo()); }
//       QString strPeriodo;
//   protected:
//       void Initialize() override { setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo); }
//       void Activate() override { setCaption("lblPeriodo", strPeriodo); }
//   };
//
// The caller runs the command, then report.Show() opens a fresh preview.
#include "PrintedDocument.h"
#include "ReportLayout.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <optional>

class ReportPreview;

class BandedReport {
public:
    BandedReport();
    virtual ~BandedReport();
    BandedReport(const BandedReport&) = delete;
    BandedReport& operator=(const BandedReport&) = delete;

    // A control by name in any section (to set a caption or hide it);
    // throws DbError when the report has none of that name.
    ReportControl& control(const QString& name);
    void setCaption(const QString& controlName, const QString& text) { control(controlName).setText(text); }

    // The rows: a recordset read each time the report is laid out (a
    // command's shared recordset; it must outlive the report), or a copy
    // of rows built at run time.
    void setDataSource(const Recordset& rs) { source_ = &rs; rows_.reset(); }
    void setRows(const Recordset& rs) { rows_ = rs; source_ = nullptr; }

    void setOrientation(PageOrientation o) { layout_.orientation = o; }
    PageOrientation orientation() const { return layout_.orientation; }
    // The date the %d code prints; today unless set.
    void setPrintDate(const QDate& d) { printDate_ = d; }

    // Lays the report out from its rows and its members as they are now
    // (Activate runs first).
    PrintedDocument layOut();
    // Lays the report out and opens a new preview window of it.
    ReportPreview* Show();

    const ReportLayout& layoutDeclared() const { return layout_; }

protected:
    ReportLayout& layout() { return layout_; }
    // Fills the labels taken from the run state; once, at first use.
    virtual void Initialize() {}
    // Fills the labels that may change between lay-outs; at every lay-out,
    // after Initialize, as the preview's activation did.
    virtual void Activate() {}
    // The captions most reports take from the run state, when the report has
    // them: the municipality in lblNombreAlcaldia, the module in lblNombreModulo.
    void setStandardCaptions(const QString& municipality, const QString& module);

private:
    void ensureInitialized();

    ReportLayout layout_;
    const Recordset* source_ = nullptr;
    std::optional<Recordset> rows_;
    QDate printDate_;
    bool initialized_ = false;
};
