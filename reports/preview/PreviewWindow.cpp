/*
 * Dialog around the page view: a list of page thumbnails on the left, and a toolbar for printing,
 * saving in each export format, mailing as PDF, zooming and moving between pages. The view's page
 * signal keeps the buttons, page number box and thumbnail selection in step, while the buttons,
 * box and list move the view through showPage. Printing and saving run the writers under a
 * progress window and show their errors as warnings.
 */
#include "reports/preview/PreviewWindow.h"

#include "platform/Messages.h"
#include "platform/Shell.h"
#include "reports/engine/PageRenderer.h"
#include "reports/engine/ReportError.h"
#include "reports/export/Exports.h"
#include "reports/export/Printing.h"
#include "reports/preview/PageView.h"
#include "reports/tables/TableError.h"
#include "widgets/forms/WorkProgress.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

constexpr int kThumbnailWidth = 110;

struct ZoomEntry {
    const char *caption;
    PageView::ZoomMode mode;
    double percent;
};

const ZoomEntry kZoomEntries[] = {
    {"Sayfa Genişliği", PageView::ZoomMode::FitWidth, 0}, {"Tüm Sayfa", PageView::ZoomMode::FitPage, 0},
    {"%50", PageView::ZoomMode::Percent, 50},            {"%75", PageView::ZoomMode::Percent, 75},
    {"%100", PageView::ZoomMode::Percent, 100},          {"%150", PageView::ZoomMode::Percent, 150},
    {"%200", PageView::ZoomMode::Percent, 200},
};

// Small pictures of the pages, made when the list first shows them.
class ThumbnailModel : public QAbstractListModel {
public:
    explicit ThumbnailModel(const PreparedReport &report, QObject *parent)
        : QAbstractListModel(parent), m_report(report)
    {
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_report.pages.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::DecorationRole) {
            auto it = m_images.constFind(index.row());
            if (it == m_images.constEnd()) {
                const PreparedPage &page = m_report.pages[index.row()];
                // Dots per inch that make the page 110 pixels wide; an A4 page of 210 mm gives
                // about 13.3.
                const double dpi = kThumbnailWidth / (page.size.width() / 25.4);
                it = m_images.insert(index.row(), renderPageImage(page, dpi));
            }
            return *it;
        }
        return QVariant();
    }

private:
    const PreparedReport &m_report;
    mutable QHash<int, QImage> m_images;
};

QString safeFileName(const QString &title)
{
    QString name = title.trimmed();
    // Characters not allowed in file names and control characters become underscores, so
    // "Ocak/Şubat: Ziyaret" becomes "Ocak_Şubat_ Ziyaret"; nothing left gives "Rapor".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("Rapor") : name;
}

}  // namespace

PreviewWindow::PreviewWindow(const PreparedReport &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("Frm_Onizleme"));
    setWindowTitle(m_report.title.isEmpty() ? QStringLiteral("Önizleme")
                                            : QStringLiteral("Önizleme - %1").arg(m_report.title));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbOnizleme"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(bar);

    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    lvSayfalar = new QListView(this);
    lvSayfalar->setObjectName(QStringLiteral("lvSayfalar"));
    lvSayfalar->setViewMode(QListView::IconMode);
    lvSayfalar->setFlow(QListView::TopToBottom);
    lvSayfalar->setWrapping(false);
    lvSayfalar->setMovement(QListView::Static);
    lvSayfalar->setIconSize(QSize(kThumbnailWidth, kThumbnailWidth * 3 / 2));
    // Room for a portrait page and its number under it.
    lvSayfalar->setGridSize(QSize(kThumbnailWidth + 16, kThumbnailWidth * 3 / 2 + 28));
    // The model is parented to the list view and is deleted with it.
    lvSayfalar->setModel(new ThumbnailModel(m_report, lvSayfalar));
    lvSayfalar->setFixedWidth(kThumbnailWidth + 40);
    m_view = new PageView(m_report, this);
    pages->addWidget(lvSayfalar);
    pages->addWidget(m_view, 1);
    root->addLayout(pages, 1);

    buildToolBar(bar);
    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::updateNavigation);
    connect(lvSayfalar, &QListView::clicked, this, [this](const QModelIndex &index) { m_view->showPage(index.row()); });
    updateNavigation(m_view->currentPage());

    // Without a screen, a 1366 by 768 area is assumed; the window takes nine tenths of it.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    resize(screen.width() * 9 / 10, screen.height() * 9 / 10);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildToolBar(QToolBar *bar)
{
    const bool hasPages = !m_report.pages.isEmpty();
    auto action = [this, bar](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        // Every action's slot runs through ui::guarded rather than being connected directly.
        connect(a, &QAction::triggered, this, [slot] { ui::guarded(slot); });
        return a;
    };
    actYazdir = action("actYazdir", QStringLiteral("Yazdır"), QKeySequence::Print, [this] { printReport(); });
    actKaydet = bar->addAction(QStringLiteral("Kaydet"));
    actKaydet->setObjectName(QStringLiteral("actKaydet"));
    auto *formats = new QMenu(this);
    formats->setObjectName(QStringLiteral("mnKaydet"));
    for (const ExportFormat &format : exportFormats()) {
        // The menu text is the part of the filter before the bar, for example "PDF Belgesi
        // (*.pdf)".
        QAction *a = formats->addAction(format.filter().section(QLatin1Char('|'), 0, 0));
        a->setObjectName(QStringLiteral("actKaydet_") + format.id);
        const QString id = format.id;
        // The id is captured by value and the format is looked up again when chosen.
        connect(a, &QAction::triggered, this, [this, id] { ui::guarded([this, id] { exportTo(*exportFormat(id)); }); });
    }
    actKaydet->setMenu(formats);
    // The Save button opens its menu at once instead of needing the arrow.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(actKaydet)))
        button->setPopupMode(QToolButton::InstantPopup);
    actEposta = action("actEposta", QStringLiteral("E-posta"), QKeySequence(), [this] { sendMail(); });
    // With no pages there is nothing to print, save or mail.
    for (QAction *a : {actYazdir, actKaydet, actEposta})
        a->setEnabled(hasPages);
    bar->addSeparator();

    cbZoom = new QComboBox(bar);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    for (const ZoomEntry &entry : kZoomEntries)
        cbZoom->addItem(QString::fromUtf8(entry.caption));
    bar->addWidget(cbZoom);
    // Activated fires only for the user's choice, not when code changes the index.
    connect(cbZoom, &QComboBox::activated, this, &PreviewWindow::setZoomIndex);
    bar->addSeparator();

    actIlk = action("actIlk", QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { m_view->showPage(0); });
    actOnceki = action("actOnceki", QStringLiteral("<"), QKeySequence(Qt::Key_PageUp),
                       [this] { m_view->showPage(m_view->currentPage() - 1); });
    sbSayfa = new QSpinBox(bar);
    sbSayfa->setObjectName(QStringLiteral("sbSayfa"));
    // Without pages the box can only show 0.
    sbSayfa->setRange(hasPages ? 1 : 0, std::max(0, int(m_report.pages.size())));
    bar->addWidget(sbSayfa);
    m_pageCount = new QLabel(QStringLiteral(" / %1 ").arg(m_report.pages.size()), bar);
    bar->addWidget(m_pageCount);
    connect(sbSayfa, &QSpinBox::valueChanged, this, [this](int page) {
        // The check ends the loop where showPage reports the page back and updateNavigation sets
        // the box again.
        if (page - 1 != m_view->currentPage())
            m_view->showPage(page - 1);
    });
    actSonraki = action("actSonraki", QStringLiteral(">"), QKeySequence(Qt::Key_PageDown),
                        [this] { m_view->showPage(m_view->currentPage() + 1); });
    actSon = action("actSon", QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End),
                    [this] { m_view->showPage(int(m_report.pages.size()) - 1); });
    bar->addSeparator();
    actKapat = action("actKapat", QStringLiteral("Kapat"), QKeySequence(), [this] { reject(); });
}

void PreviewWindow::setZoomIndex(int index)
{
    if (index < 0 || index >= int(std::size(kZoomEntries)))
        return;
    if (cbZoom->currentIndex() != index)
        cbZoom->setCurrentIndex(index);
    m_view->setZoom(kZoomEntries[index].mode, kZoomEntries[index].percent);
}

void PreviewWindow::updateNavigation(int page)
{
    const int count = int(m_report.pages.size());
    // Page -1 (no pages) disables all four moves; previous and next otherwise rely on showPage
    // ignoring indexes outside the report.
    actIlk->setEnabled(page > 0);
    actOnceki->setEnabled(page > 0);
    actSonraki->setEnabled(page >= 0 && page < count - 1);
    actSon->setEnabled(page >= 0 && page < count - 1);
    if (page >= 0) {
        // Blocked so setting the number does not scroll the view again.
        const QSignalBlocker block(sbSayfa);
        sbSayfa->setValue(page + 1);
        lvSayfalar->setCurrentIndex(lvSayfalar->model()->index(page, 0));
    }
}

void PreviewWindow::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.title);
    // The first page's paper is offered as the dialog's default.
    if (!m_report.pages.isEmpty())
        printer.setPageLayout(pageLayout(m_report.pages.first()));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    dialog.setMinMax(1, int(m_report.pages.size()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // Only page ranges are offered; the dialog's idea of a current page is not used.
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

void PreviewWindow::printTo(QPrinter &printer)
{
    widgets::WorkProgress progress(this, QStringLiteral("Yazdırılıyor..."));
    try {
        // A cancel from the progress window ends printing silently.
        reports::printReport(m_report, printer, [&progress](int done, int total) { return progress.step(done, total); });
    } catch (const Cancelled &) {
    } catch (const ReportError &e) {
        ui::message(this, e.message(), QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
    } catch (const tables::Error &e) {
        ui::message(this, e.message(), QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
    }
}

bool PreviewWindow::exportTo(const ExportFormat &format)
{
    QString path = ui::prompter().saveFileName(this, format.suffix, format.filter());
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets the format's suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + format.suffix;
    return exportTo(format, path);
}

bool PreviewWindow::exportTo(const ExportFormat &format, const QString &path)
{
    widgets::WorkProgress progress(this, QStringLiteral("Kaydediliyor..."));
    try {
        // True only when the writer completed; a cancel returns false without a message.
        format.write(m_report, path, [&progress](int done, int total) { return progress.step(done, total); });
        return true;
    } catch (const Cancelled &) {
        return false;
    } catch (const ReportError &e) {
        ui::message(this, e.message(), QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
    } catch (const tables::Error &e) {
        ui::message(this, e.message(), QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
        return false;
    }
}

bool PreviewWindow::sendMail()
{
    // The mail program reads the file after we hand it over: it stays in a
    // folder of its own under the temporary folder.
    QTemporaryDir folder(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .filePath(QStringLiteral("ziyaretci-rapor-XXXXXX")));
    if (!folder.isValid()) {
        ui::message(this, QStringLiteral("E-posta için geçici klasör oluşturulamadı."), QStringLiteral("Uyarı"),
                    ui::Icon::Warning, ui::Buttons::Ok);
        return false;
    }
    // The folder must outlive this method, because the mail program reads the file after the
    // handover.
    folder.setAutoRemove(false);
    const QString path = folder.filePath(safeFileName(m_report.title) + QStringLiteral(".pdf"));
    // exportTo reports its own failures, so nothing more is shown here.
    if (!exportTo(*exportFormat(QStringLiteral("pdf")), path))
        return false;
    QString error;
    if (platform::Shell::instance().sendMail(m_report.title.isEmpty() ? QStringLiteral("Rapor") : m_report.title, path,
                                             &error))
        return true;
    // The message names the saved file so it can be attached by hand.
    ui::message(this,
                QStringLiteral("E-posta programı açılamadı: %1\nRapor PDF olarak burada duruyor, e-postaya kendiniz "
                               "ekleyebilirsiniz:\n%2")
                    .arg(error, QDir::toNativeSeparators(path)),
                QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
    return false;
}

}  // namespace reports
