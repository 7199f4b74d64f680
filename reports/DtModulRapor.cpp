/*
 * Owns one report and the two datasets that templates read by name, and drives printing. print
 * resolves the template in the report folder, binds the list and company data and loads the file,
 * then showReport prepares pages behind a cancellable progress window and hands them to the
 * presenter. Template faults end the print with a warning box, while a cancel ends it silently.
 * The presenter and designer are replaceable callables that default to the modal preview and
 * designer windows.
 */
#include "reports/DtModulRapor.h"

#include "data/filter/Clock.h"
#include "data/modules/datamodul_firma.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "reports/designer/DesignerWindow.h"
#include "reports/engine/ReportError.h"
#include "reports/preview/PreviewWindow.h"
#include "widgets/forms/ListWindow.h"
#include "widgets/forms/WorkProgress.h"

#include <QFileInfo>

TFrm_DataModule_Rapor *Frm_DataModule_Rapor = nullptr;

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Frm_DataModule_Rapor"));
    // The datasets are registered by address, so later setSource calls on the members reach the
    // report without registering again.
    frxReport1.datasets().insert(QLatin1String(reports::kListDataset), &Fr_Rapor_Ust);
    frxReport1.datasets().insert(QLatin1String(reports::kCompanyDataset), &Fr_Firma);
    m_presenter = [](const reports::PreparedReport &prepared, QWidget *parent) {
        reports::PreviewWindow preview(prepared, parent);
        preview.exec();
    };
    m_designer = [](TFrm_DataModule_Rapor &module, QWidget *parent) {
        reports::design::DesignerWindow designer(module, parent);
        designer.exec();
    };
    // The print buttons of the list windows print through this module.
    widgets::ListWindow::setListPrinter([this](const QString &templateFile, db::DataSource *list, QWidget *parent) {
        print(templateFile, list, parent);
    });
    Frm_DataModule_Rapor = this;
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor()
{
    // If a later module has taken over the global instance and the list printer, destroying this
    // one leaves them with it.
    if (Frm_DataModule_Rapor == this) {
        widgets::ListWindow::setListPrinter({});
        Frm_DataModule_Rapor = nullptr;
    }
}

reports::ReportPage TFrm_DataModule_Rapor::newPageDefaults()
{
    return reports::defaultPage();
}

reports::FontSpec TFrm_DataModule_Rapor::newObjectFont()
{
    return reports::defaultFont();
}

void TFrm_DataModule_Rapor::bindDatasets(db::DataSource *list)
{
    // The company dataset gets no source while the company module does not exist.
    Fr_Firma.setSource(Frm_DataModule_Firma ? Frm_DataModule_Firma->Ds_Firmalar : nullptr);
    Fr_Rapor_Ust.setSource(list);
}

bool TFrm_DataModule_Rapor::loadTemplate(const QString &path)
{
    return frxReport1.loadFromFile(path);
}

const reports::PreparedReport &TFrm_DataModule_Rapor::prepare(const reports::Progress &progress)
{
    reports::BuildOptions options;
    options.progress = progress;
    options.now = db::Clock::now();
    // Pictures named by a template: beside the template, then beside the program.
    if (!frxReport1.fileName().isEmpty())
        options.pictureFolders << QFileInfo(frxReport1.fileName()).absolutePath();
    options.pictureFolders << platform::applicationFolder();
    frxReport1.prepare(options);
    return frxReport1.prepared();
}

void TFrm_DataModule_Rapor::setPresenter(Presenter presenter)
{
    m_presenter = std::move(presenter);
}

void TFrm_DataModule_Rapor::print(const QString &templateFile, db::DataSource *list, QWidget *parent)
{
    const QString path = platform::reportFile(templateFile);
    bindDatasets(list);
    try {
        // The false returned for a missing file is not checked, so the print goes on and shows an
        // empty report.
        loadTemplate(path);
    } catch (const reports::ReportError &e) {
        ui::message(parent, e.message(), QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
        return;
    }
    showReport(parent);
}

void TFrm_DataModule_Rapor::showReport(QWidget *parent)
{
    try {
        widgets::WorkProgress progress(parent, QStringLiteral("Rapor hazırlanıyor..."));
        // The progress window exists only inside the try, so it is closed before the preview
        // opens. A cancel there surfaces from the engine as reports::Cancelled.
        prepare([&progress](int done, int total) { return progress.step(done, total); });
    } catch (const reports::Cancelled &) {
        return;
    } catch (const reports::ReportError &e) {
        ui::message(parent, e.message(), QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
        return;
    }
    m_presenter(frxReport1.prepared(), parent);
}

void TFrm_DataModule_Rapor::designReport(QWidget *parent)
{
    // Binds the company data only when no print has bound it yet, leaving any earlier binding as
    // it is.
    if (!Fr_Firma.source() && Frm_DataModule_Firma)
        Fr_Firma.setSource(Frm_DataModule_Firma->Ds_Firmalar);
    m_designer(*this, parent);
}

void TFrm_DataModule_Rapor::setDesigner(Designer designer)
{
    m_designer = std::move(designer);
}
