/*
 * A modal window that builds the designer around one DesignDocument made on the data module's
 * report: band panel and field list on the left, the DesignView in the middle, the property panel
 * on the right, with a tool bar and status bar. The document's changed, selectionChanged and
 * pageChanged signals keep the title, status text and page combo current, and the tool bar calls
 * the document, the view's zoom and tool, and the file routines. Saving, previewing, undoing and
 * closing first commit the property grid's open editor so a value being typed is kept.
 */
#include "reports/designer/DesignerWindow.h"

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "reports/DtModulRapor.h"
#include "reports/designer/BandPanel.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/DesignProperties.h"
#include "reports/designer/DesignView.h"
#include "reports/designer/FieldList.h"
#include "reports/designer/PanelHeading.h"
#include "reports/designer/PropertyPanel.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/TemplateXml.h"
#include "widgets/icons/Icons.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace reports::design {

namespace {

const char *const kTemplateFilter = "Rapor Şablonu (*.fr3)|*.fr3";

struct GridStep {
    const char *caption;
    double mm;
};
// Captions use a decimal comma; the millimetre value is what the document gets.
constexpr GridStep kGridSteps[] = {{"0,5 mm", 0.5}, {"1 mm", 1}, {"2 mm", 2}, {"2,5 mm", 2.5}, {"5 mm", 5}};
// Zoom presets in percent; a further item with data 0 below stands for page width.
constexpr int kZoomSteps[] = {50, 75, 100, 125, 150, 200, 300};

}  // namespace

// The document exists before any panel, since each panel and the view keep a reference to it.
DesignerWindow::DesignerWindow(TFrm_DataModule_Rapor &module, QWidget *parent)
    : QDialog(parent), m_module(module),
      m_doc(std::make_unique<DesignDocument>(module.frxReport1, TFrm_DataModule_Rapor::newPageDefaults(),
                                             TFrm_DataModule_Rapor::newObjectFont()))
{
    setObjectName(QStringLiteral("frxDesigner1"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbTasarim"));
    bar->setIconSize(QSize(20, 20));
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    auto *left = new QSplitter(Qt::Vertical, split);
    m_bands = new BandPanel(*m_doc, left);
    auto *fieldBox = new QWidget(left);
    auto *fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(0, 4, 0, 0);
    fieldLayout->addWidget(panelHeading(QStringLiteral("Alanlar (banda sürükleyin)"), fieldBox));
    m_fields = new FieldList(fieldBox);
    fieldLayout->addWidget(m_fields);
    // Band panel and field list share the left side 2:3.
    left->setStretchFactor(0, 2);
    left->setStretchFactor(1, 3);
    m_view = new DesignView(*m_doc, split);
    m_properties = new PropertyPanel(*m_doc, split);
    // Only the design view grows with the window; the side panels start at 240 and 340 px.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    split->setSizes({240, 800, 340});
    layout->addWidget(split, 1);

    auto *status = new QStatusBar(this);
    m_position = new QLabel(status);
    m_choice = new QLabel(status);
    status->addWidget(m_position);
    status->addWidget(m_choice, 1);
    layout->addWidget(status);

    // Runs after the view and property panel exist, because the actions and their connections use
    // both.
    buildActions(bar);

    // The datasets the last print bound, and the company.
    m_fields->setDatasets(module.frxReport1.datasets());
    // Sorted without regard to case for the band panel's and the property panel's dataset choices.
    QStringList datasets = module.frxReport1.datasets().names();
    datasets.sort(Qt::CaseInsensitive);
    m_bands->setDatasetNames(datasets);
    m_properties->setFieldChoices(m_fields->fieldExpressions(), datasets);
    connect(m_fields, &FieldList::expressionActivated, this, &DesignerWindow::addFieldToFocusedBand);

    connect(m_doc.get(), &DesignDocument::changed, this, &DesignerWindow::updateTitle);
    connect(m_doc.get(), &DesignDocument::changed, this, &DesignerWindow::updateStatus);
    connect(m_doc.get(), &DesignDocument::changed, this, &DesignerWindow::fillPages);
    connect(m_doc.get(), &DesignDocument::selectionChanged, this, &DesignerWindow::updateStatus);
    connect(m_doc.get(), &DesignDocument::pageChanged, this, &DesignerWindow::fillPages);
    connect(m_view, &DesignView::pointerMoved, this, [this](const QPointF &p) {
        m_position->setText(QStringLiteral("X: %1  Y: %2 mm").arg(numberText(p.x()), numberText(p.y())));
    });
    connect(m_view, &DesignView::textEditRequested, m_properties, &PropertyPanel::editText);

    // An empty path or one that is not an existing file counts as new, so Save asks for a name.
    setFile(module.frxReport1.fileName());
    m_new = !QFileInfo(m_path).isFile();
    fillPages();
    updateTitle();
    updateStatus();

    // Nearly the whole screen: the page wants room.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1366, 768);
    // The available screen less 40 px, at least 800×560; 1366×768 is assumed when there is no
    // primary screen.
    resize(std::max(800, screen.width() - 40), std::max(560, screen.height() - 40));
}

DesignerWindow::~DesignerWindow()
{
    // The panels watch the document; they go first.
    delete m_view;
    delete m_properties;
    delete m_bands;
}

void DesignerWindow::buildActions(QToolBar *bar)
{
    // Each action goes both on the tool bar and on the window, so its shortcut works anywhere in
    // the dialog; the shortcut is added to the tooltip.
    const auto action = [this, bar](const char *name, const QString &text, const QString &icon,
                                    const QKeySequence &keys = {}) {
        auto *a = new QAction(widgets::icon(icon, 20), text, this);
        a->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setToolTip(QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText)));
        }
        addAction(a);
        bar->addAction(a);
        return a;
    };
    actKaydet = action("actKaydet", QStringLiteral("Kaydet"), QStringLiteral("save"), QKeySequence::Save);
    actFarkliKaydet = action("actFarkliKaydet", QStringLiteral("Farklı Kaydet"), QStringLiteral("save-as"));
    actOnizleme = action("actOnizleme", QStringLiteral("Önizleme"), QStringLiteral("preview"), QKeySequence(Qt::Key_F5));
    bar->addSeparator();
    actGeriAl = action("actGeriAl", QStringLiteral("Geri Al"), QStringLiteral("undo"), QKeySequence::Undo);
    actYinele = action("actYinele", QStringLiteral("Yinele"), QStringLiteral("redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    actYinele->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    bar->addSeparator();

    // The group is exclusive, so one tool is checked; the select tool passes no kind.
    auto *tools = new QActionGroup(this);
    const auto tool = [&](const char *name, const QString &text, const QString &icon, std::optional<ObjectKind> kind) {
        QAction *a = action(name, text, icon);
        a->setCheckable(true);
        tools->addAction(a);
        connect(a, &QAction::triggered, this, [this, kind] { m_view->setInsertTool(kind); });
        return a;
    };
    actSec = tool("actSec", QStringLiteral("Seç"), QStringLiteral("design-select"), std::nullopt);
    actMetin = tool("actMetin", QStringLiteral("Metin Ekle"), QStringLiteral("design-text"), ObjectKind::Text);
    actResim = tool("actResim", QStringLiteral("Resim Ekle"), QStringLiteral("photo"), ObjectKind::Picture);
    actCizgi = tool("actCizgi", QStringLiteral("Çizgi Ekle"), QStringLiteral("design-line"), ObjectKind::Line);
    actKutu = tool("actKutu", QStringLiteral("Dikdörtgen Ekle"), QStringLiteral("design-rect"), ObjectKind::Rectangle);
    actBarkod = tool("actBarkod", QStringLiteral("Barkod Ekle"), QStringLiteral("design-barcode"), ObjectKind::Barcode);
    actSec->setChecked(true);
    // When the view drops its tool itself, after an insert or on Escape, Select is checked again.
    connect(m_view, &DesignView::insertToolChanged, this, [this] {
        if (!m_view->insertTool())
            actSec->setChecked(true);
    });
    bar->addSeparator();

    actSil = action("actSil", QStringLiteral("Sil"), QStringLiteral("delete"));
    actSil->setToolTip(QStringLiteral("Seçilen nesneleri sil (Del)"));
    actTumunuSec = new QAction(QStringLiteral("Tümünü Seç"), this);
    actTumunuSec->setObjectName(QStringLiteral("actTumunuSec"));
    actTumunuSec->setShortcut(QKeySequence::SelectAll);
    // Select all acts only while the view has focus, so Ctrl+A in an editor still selects its
    // text.
    actTumunuSec->setShortcutContext(Qt::WidgetShortcut);
    m_view->addAction(actTumunuSec);
    auto *alignButton = new QToolButton(bar);
    alignButton->setObjectName(QStringLiteral("btHizala"));
    alignButton->setIcon(widgets::icon(QStringLiteral("align"), 20));
    alignButton->setText(QStringLiteral("Hizala"));
    alignButton->setToolTip(QStringLiteral("Seçilen nesneleri ilk seçilene hizala"));
    alignButton->setPopupMode(QToolButton::InstantPopup);
    auto *alignMenu = new QMenu(alignButton);
    const std::pair<const char *, Alignment> alignments[] = {
        {"Sola Hizala", Alignment::Left},           {"Sağa Hizala", Alignment::Right},
        {"Üste Hizala", Alignment::Top},            {"Alta Hizala", Alignment::Bottom},
        {"Yatay Ortala", Alignment::HorizontalCenter}, {"Dikey Ortala", Alignment::VerticalCenter},
        {"Aynı Genişlik", Alignment::SameWidth},    {"Aynı Yükseklik", Alignment::SameHeight},
    };
    for (const auto &[caption, alignment] : alignments) {
        // Copied so the lambda holds the value itself.
        const Alignment a = alignment;
        alignMenu->addAction(QString::fromUtf8(caption), this, [this, a] { ui::guarded([&] { m_doc->align(a); }); });
    }
    alignButton->setMenu(alignMenu);
    bar->addWidget(alignButton);
    bar->addSeparator();

    actIzgara = action("actIzgara", QStringLiteral("Izgaraya Yapıştır"), QStringLiteral("grid"));
    actIzgara->setCheckable(true);
    actIzgara->setChecked(m_doc->snapsToGrid());
    connect(actIzgara, &QAction::toggled, this, [this](bool on) { m_doc->setSnapToGrid(on); });
    cbIzgara = new QComboBox(bar);
    cbIzgara->setObjectName(QStringLiteral("cbIzgara"));
    cbIzgara->setToolTip(QStringLiteral("Izgara aralığı: oklar seçili nesneleri bu kadar taşır"));
    for (const GridStep &s : kGridSteps) {
        cbIzgara->addItem(QString::fromUtf8(s.caption), s.mm);
        // Matched exactly; a step not in the list leaves the first item shown.
        if (s.mm == m_doc->gridStep())
            cbIzgara->setCurrentIndex(cbIzgara->count() - 1);
    }
    // activated fires only on a user's choice; the view repaints because the grid dots depend on
    // the step.
    connect(cbIzgara, &QComboBox::activated, this, [this](int index) {
        m_doc->setGridStep(cbIzgara->itemData(index).toDouble());
        m_view->viewport()->update();
    });
    bar->addWidget(cbIzgara);
    bar->addSeparator();

    cbZoom = new QComboBox(bar);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->setToolTip(QStringLiteral("Yakınlaştırma (Ctrl + tekerlek); bir yüzde de yazılabilir"));
    cbZoom->setEditable(true);
    // Typed values set the zoom but never become items.
    cbZoom->setInsertPolicy(QComboBox::NoInsert);
    for (int z : kZoomSteps)
        cbZoom->addItem(QStringLiteral("%%1").arg(z), z);
    cbZoom->addItem(QStringLiteral("Sayfa Genişliği"), 0);
    cbZoom->setCurrentIndex(cbZoom->findData(100));
    connect(cbZoom, &QComboBox::activated, this, [this](int index) {
        const int z = cbZoom->itemData(index).toInt();
        // Item data 0 is the page-width entry.
        if (z > 0)
            m_view->setZoom(z);
        else
            m_view->fitWidth();
    });
    connect(cbZoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Everything but digits is dropped, so "%150" and "150 %" both give 150; with no digits
        // the current zoom is written back. setZoom clamps, so 5 becomes 25.
        QString digits = cbZoom->currentText();
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (digits.toInt() > 0)
            m_view->setZoom(digits.toInt());
        else
            cbZoom->setEditText(QStringLiteral("%%1").arg(std::lround(m_view->zoom())));
    });
    connect(m_view, &DesignView::zoomChanged, this, [this](double percent) {
        // Keeps the text in step with any zoom change, rounded: 113.08 shows as "%113".
        cbZoom->setEditText(QStringLiteral("%%1").arg(std::lround(percent)));
    });
    bar->addWidget(cbZoom);
    bar->addSeparator();

    cbSayfa = new QComboBox(bar);
    cbSayfa->setObjectName(QStringLiteral("cbSayfa"));
    cbSayfa->setToolTip(QStringLiteral("Gösterilen sayfa"));
    connect(cbSayfa, &QComboBox::activated, this, [this](int index) { m_doc->setPageIndex(index); });
    bar->addWidget(cbSayfa);
    actSayfaEkle = action("actSayfaEkle", QStringLiteral("Sayfa Ekle"), QStringLiteral("add"));
    actSayfaSil = action("actSayfaSil", QStringLiteral("Sayfayı Sil"), QStringLiteral("cancel"));
    bar->addSeparator();
    actKapat = action("actKapat", QStringLiteral("Kapat"), QStringLiteral("exit"));

    // Off until the undo stack reports something to undo or redo.
    actGeriAl->setEnabled(false);
    actYinele->setEnabled(false);
    QUndoStack *undo = m_doc->undoStack();
    connect(undo, &QUndoStack::canUndoChanged, actGeriAl, &QAction::setEnabled);
    connect(undo, &QUndoStack::canRedoChanged, actYinele, &QAction::setEnabled);
    connect(actGeriAl, &QAction::triggered, this, [this, undo] {
        // A value still in the grid editor is committed first, so it becomes the step that undo
        // then takes back.
        m_properties->grid()->commitEditor();
        undo->undo();
    });
    connect(actYinele, &QAction::triggered, undo, &QUndoStack::redo);
    connect(actKaydet, &QAction::triggered, this, [this] { save(); });
    connect(actFarkliKaydet, &QAction::triggered, this, [this] { saveAs(); });
    connect(actOnizleme, &QAction::triggered, this, &DesignerWindow::preview);
    connect(actSil, &QAction::triggered, this, [this] { ui::guarded([&] { m_doc->deleteSelection(); }); });
    connect(actTumunuSec, &QAction::triggered, this, [this] { m_doc->selectAll(); });
    connect(actSayfaEkle, &QAction::triggered, this, [this] { ui::guarded([&] { m_doc->addPage(); }); });
    connect(actSayfaSil, &QAction::triggered, this, [this] {
        // Deleting a page takes all its bands, so it is asked first.
        if (ui::ask(this, QStringLiteral("\"%1\" sayfası bütün bantlarıyla silinsin mi?").arg(m_doc->page().name),
                    QStringLiteral("Onay"), ui::Icon::Question))
            ui::guarded([&] { m_doc->removePage(); });
    });
    connect(actKapat, &QAction::triggered, this, &QWidget::close);
}

void DesignerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show centres the window and focuses the view.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(QPoint(0, 0), size());
    move(screen.center() - rect().center());
    m_view->setFocus(Qt::OtherFocusReason);
    // The whole width of the page in sight, once the window has its size.
    QTimer::singleShot(0, m_view, &DesignView::fitWidth);
}

void DesignerWindow::setFile(const QString &path)
{
    m_path = path;
    // Without a path the report folder is used; pictures are looked for there first, then in the
    // application folder.
    const QString folder = path.isEmpty() ? platform::reportFolder() : QFileInfo(path).absolutePath();
    // Pictures named by the template: beside it, then beside the program, as in print.
    m_view->setPictureFolders({folder, platform::applicationFolder()});
    m_properties->setTemplateFolder(folder);
}

void DesignerWindow::updateTitle()
{
    const QString name = m_new ? QStringLiteral("Yeni Rapor") : QFileInfo(m_path).fileName();
    // "[*]" is where Qt shows the modified mark that setWindowModified sets.
    setWindowTitle(QStringLiteral("Rapor Tasarımı - %1[*]").arg(name));
    setWindowModified(m_doc->isModified());
}

void DesignerWindow::updateStatus()
{
    // Describes the primary object, with its position in its band's millimetres; with none chosen
    // the text is cleared.
    const ReportObject *o = m_doc->object(m_doc->primary());
    if (!o) {
        m_choice->clear();
        return;
    }
    m_choice->setText(QStringLiteral("%1: %2, %3  %4 × %5 mm")
                          .arg(o->name, numberText(o->rect.x()), numberText(o->rect.y()), numberText(o->rect.width()),
                               numberText(o->rect.height())));
}

void DesignerWindow::fillPages()
{
    cbSayfa->clear();
    for (const ReportPage &page : m_doc->reportTemplate().pages)
        cbSayfa->addItem(page.name.isEmpty() ? QStringLiteral("Sayfa") : page.name);
    cbSayfa->setCurrentIndex(m_doc->pageIndex());
    // The last page cannot be deleted.
    actSayfaSil->setEnabled(m_doc->reportTemplate().pages.size() > 1);
}

void DesignerWindow::addFieldToFocusedBand(const QString &expression)
{
    // The current band, or the only band when there is just one; otherwise the user is told to
    // choose one.
    int band = m_doc->currentBand();
    if (band < 0 && m_doc->page().bands.size() == 1)
        band = 0;
    if (band < 0) {
        ui::message(this, QStringLiteral("Alanın konacağı bandı seçin ya da alanı banda sürükleyin."),
                    QStringLiteral("Bilgi"), ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    // Beside the band's rightmost object, or at its start when the row is full.
    double x = 0;
    // x becomes the rightmost right edge in the band; with under 30 mm left the field goes to the
    // start. Example: printable width 190, rightmost edge 170: 200 > 190, so x = 0.
    for (const ReportObject &o : m_doc->page().bands.at(band).objects)
        x = std::max(x, o.rect.right());
    if (x + 30 > m_doc->layout().printable().width())
        x = 0;
    ui::guarded([&] { m_doc->addExpressionText(band, QPointF(x, 0), expression); });
}

// --- files ---------------------------------------------------------------------------

bool DesignerWindow::save()
{
    // A new report has no file yet, so Save asks for a name.
    if (m_new)
        return saveAs();
    return saveTo(m_path);
}

bool DesignerWindow::saveAs()
{
    m_properties->grid()->commitEditor();
    const QString folder = m_path.isEmpty() ? platform::reportFolder() : QFileInfo(m_path).absolutePath();
    const QString name = m_new ? QStringLiteral("Yeni_Rapor.fr3") : QFileInfo(m_path).fileName();
    // The prompt starts in the template's folder, or the report folder, with the current name or a
    // default for a new report; cancelling returns false.
    QString path = ui::prompter().saveFileName(this, TFrm_DataModule_Rapor::templateExtension(),
                                               QString::fromUtf8(kTemplateFilter), folder + QLatin1Char('/') + name);
    if (path.isEmpty())
        return false;
    // A name typed without a suffix gets the template extension.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + TFrm_DataModule_Rapor::templateExtension();
    return saveTo(path);
}

bool DesignerWindow::saveTo(const QString &path)
{
    m_properties->grid()->commitEditor();
    // The report object writes the file; on a ReportError the message is shown and the window's
    // state is left as it was.
    try {
        m_module.frxReport1.saveToFile(path);
    } catch (const ReportError &e) {
        ui::message(this, e.message(), QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
        return false;
    }
    m_new = false;
    // After a successful save the path is the new file, picture folders follow it, and the
    // document and title stop showing changes.
    setFile(path);
    m_doc->markSaved();
    updateTitle();
    return true;
}

void DesignerWindow::preview()
{
    m_properties->grid()->commitEditor();
    m_module.showReport(this);
}

// --- closing -------------------------------------------------------------------------

bool DesignerWindow::confirmClose()
{
    m_properties->grid()->commitEditor();
    // Without changes the window closes without asking.
    if (!m_doc->isModified())
        return true;
    const QString name = m_new ? QStringLiteral("Yeni rapor") : QStringLiteral("\"%1\"").arg(QFileInfo(m_path).fileName());
    switch (ui::message(this, QStringLiteral("%1 kaydedilmemiş değişiklikler içeriyor. Kaydedilsin mi?").arg(name),
                        QStringLiteral("Onay"), ui::Icon::Question, ui::Buttons::YesNoCancel)) {
    // Yes closes only if the save succeeds, so cancelling its file prompt keeps the window open;
    // any answer other than Yes or No keeps it open.
    case ui::Answer::Yes: return save();
    case ui::Answer::No: return true;
    default: return false;
    }
}

void DesignerWindow::closeEvent(QCloseEvent *event)
{
    // QDialog's own closeEvent calls reject, so the flag stops the question from being asked a
    // second time for the same close.
    if (!m_closeConfirmed && !confirmClose()) {
        event->ignore();
        return;
    }
    m_closeConfirmed = true;
    QDialog::closeEvent(event);
}

void DesignerWindow::reject()
{
    // Escape and the dialog's own rejection come here and ask the same question as closing the
    // window.
    if (!m_closeConfirmed && !confirmClose())
        return;
    m_closeConfirmed = true;
    QDialog::reject();
}

}  // namespace reports::design
