#pragma once
// The report data module: the report (template, bound datasets, prepared
// pages), the two datasets through which data reaches the templates, and
// printing. One instance for the run, created by the login window after the
// catalogue and company modules.
//
// Templates read the printed list as "Fr_Rapor_Ust" and the logged-in
// company (the catalogue's company rows, the chosen one current) as
// "Fr_Firma". A print binds both, loads the template from Rapor/ beside the
// executable (a missing file gives an empty report, no error), prepares the
// pages with progress that can be cancelled, and shows them in the preview.
// The bindings stay after the preview closes, for the designer.
//
// The designer opens on the report as it stands (a template loaded, or an
// empty report), with the datasets of the last print for its field list and
// its preview.

#include "reports/engine/DataSourceDataset.h"
#include "reports/engine/Prepared.h"
#include "reports/engine/Report.h"
#include "reports/engine/Template.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace db {
class DataSource;
}

namespace reports {

inline constexpr const char *kListDataset = "Fr_Rapor_Ust";
inline constexpr const char *kCompanyDataset = "Fr_Firma";

// The template files of the print buttons, in Rapor/ beside the executable.
inline constexpr const char *kVisitorTemplate = "Ziyaretci_Raporu.fr3";
inline constexpr const char *kBadgeTemplate = "Yaka_Karti.fr3";
inline constexpr const char *kVehicleTemplate = "Arac_Raporu.fr3";
inline constexpr const char *kStaffTemplate = "Personel_Raporu.fr3";
inline constexpr const char *kAttendanceTemplate = "Pdks_Raporu.fr3";

}  // namespace reports

class TFrm_DataModule_Rapor : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule_Rapor(QObject *parent = nullptr);
    ~TFrm_DataModule_Rapor() override;

    reports::Report frxReport1;
    reports::DataSourceDataset Fr_Rapor_Ust;   // "Fr_Rapor_Ust": the list being printed
    reports::DataSourceDataset Fr_Firma;       // "Fr_Firma": the catalogue's companies, the logged-in one current

    // What the designer starts a new page with: A4 portrait, 10 mm margins,
    // Arial 10 point; templates have the extension ".fr3".
    static reports::ReportPage newPageDefaults();
    static reports::FontSpec newObjectFont();
    static QString templateExtension() { return QStringLiteral("fr3"); }

    // --- printing -------------------------------------------------------------

    // The print of a list button: Rapor/<templateFile> with `list` as
    // "Fr_Rapor_Ust" and the logged-in company as "Fr_Firma", to the
    // preview. Faults of the template are shown to the operator; the list
    // windows are not affected.
    void print(const QString &templateFile, db::DataSource *list, QWidget *parent = nullptr);

    // The steps of a print, also for the unattended output.
    void bindDatasets(db::DataSource *list);
    // False when the file does not exist (the report stays empty). Throws
    // reports::ReportError when it exists but cannot be read.
    bool loadTemplate(const QString &path);
    // Prepares the pages (throws ReportError, or Cancelled from `progress`).
    const reports::PreparedReport &prepare(const reports::Progress &progress = {});

    // Prepares the loaded template from the bound data with progress that
    // can be cancelled and shows it; a fault of the template is shown to the
    // operator. The last step of a print, and the designer's preview.
    void showReport(QWidget *parent = nullptr);

    // Shows prepared pages: the preview window, modal, unless a test put
    // something else in its place.
    using Presenter = std::function<void(const reports::PreparedReport &, QWidget *parent)>;
    void setPresenter(Presenter presenter);

    // --- designing -----------------------------------------------------------------

    // Opens the report designer, modal, on frxReport1 as it stands; returns
    // when it has closed. The company data is offered even before any print.
    void designReport(QWidget *parent = nullptr);
    // What designReport opens: the designer window unless a test put
    // something else in its place.
    using Designer = std::function<void(TFrm_DataModule_Rapor &module, QWidget *parent)>;
    void setDesigner(Designer designer);

private:
    Presenter m_presenter;
    Designer m_designer;
};

// The run's instance; set when the module is created, cleared when it is destroyed.
extern TFrm_DataModule_Rapor *Frm_DataModule_Rapor;
