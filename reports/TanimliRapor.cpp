/*
 * Lets the operator pick a report template (*.fr3) through a drive combo, a folder list and a file
 * list, then opens the chosen template in the report designer. setFolder is the one place the
 * current folder changes. It throws ReportError for a missing folder, otherwise updates the drive
 * combo and the label and then refills the folder and file lists. The connected handlers wrap
 * their calls in ui::guarded. A hidden line edit carries the selected file name, or the mask when
 * nothing is chosen, and cxButton1Click joins it to the current folder before loading it into the
 * report data module.
 */
#include "reports/TanimliRapor.h"

#include "platform/Messages.h"
#include "platform/Paths.h"
#include "reports/DtModulRapor.h"
#include "reports/engine/ReportError.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

TFRMTANIMLIRAPOR *FRMTANIMLIRAPOR = nullptr;

namespace {

// Item role holding a folder row's full path, since the displayed text is only an indented name.
constexpr int kFolderRole = Qt::UserRole + 1;
// Serves both as the file filter and as Edit1's text while no file is chosen.
const QString kMask = QStringLiteral("*.fr3");

// The roots and mount points that hold files, "/" first.
QStringList driveRoots()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // A root path already listed is skipped, so a volume seen twice gives a single combo
        // entry.
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    const QString top = QDir::rootPath();
    // The system root is removed before sorting and put back in front, so mounts "/home", "/",
    // "/boot" become "/", "/boot", "/home".
    roots.removeAll(top);
    roots.sort();
    roots.prepend(top);
    return roots;
}

// The root or mount point a folder lies on: the longest that holds it.
QString driveOf(const QString &folder, const QStringList &roots)
{
    // Starts at the system root so a folder under no listed root still gets one; the longest
    // matching root wins, so with roots "/" and "/home" the folder "/home/a/Rapor" gives "/home".
    QString best = QDir::rootPath();
    for (const QString &root : roots) {
        // The trailing slash keeps "/media/usb" from claiming "/media/usb2/x", while a folder
        // equal to the root still matches through the first test.
        const QString withSlash = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((folder == root || folder.startsWith(withSlash)) && root.size() > best.size())
            best = root;
    }
    return best;
}

}  // namespace

void ShowTanimliRaporForm()
{
    // Dereferences Frm_DataModule_Rapor, so the report data module must exist before this is
    // called.
    FRMTANIMLIRAPOR = new TFRMTANIMLIRAPOR(*Frm_DataModule_Rapor, widgets::modalParent());
    FRMTANIMLIRAPOR->setAttribute(Qt::WA_DeleteOnClose);
    FRMTANIMLIRAPOR->exec();
}

TFRMTANIMLIRAPOR::TFRMTANIMLIRAPOR(TFrm_DataModule_Rapor &module, QWidget *parent)
    : widgets::ModalForm(QStringLiteral("FRMTANIMLIRAPOR"), QStringLiteral("Rapor Tasarla"), parent), m_module(module)
{
    setFixedSize(441, 323);

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    DriveComboBox1->setGeometry(8, 8, 205, 22);

    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setGeometry(8, 36, 205, 226);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 266, 425, 16);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setGeometry(221, 8, 212, 254);

    // Lies under the file list and stays hidden; it only carries the name cxButton1Click appends
    // to the folder.
    Edit1 = new QLineEdit(kMask, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(221, 8, 212, 21);
    Edit1->hide();

    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("Rapor Tasarla"));
    cxButton1->setGeometry(221, 288, 104, 27);
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("Kapat"));
    cxButton2->setGeometry(331, 288, 102, 27);
    setTabOrder(FileListBox1, cxButton1);
    setTabOrder(cxButton1, cxButton2);
    setTabOrder(cxButton2, DriveComboBox1);
    setTabOrder(DriveComboBox1, DirectoryListBox1);

    // Filled here so the combo already has entries when FormShow's setFolder looks up the drive.
    fillDrives();
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int index) {
        // activated fires only for the operator's choice, so setCurrentIndex inside setFolder does
        // not call back into this handler; the item data is the root path.
        ui::guarded([&] { setFolder(DriveComboBox1->itemData(index).toString()); });
    });
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // itemActivated comes from a double click or Enter; the row's full path is read from
        // kFolderRole, not from its indented text.
        ui::guarded([&] { setFolder(item->data(kFolderRole).toString()); });
    });
    // The file chosen, not the row the focus rests on: a list given the
    // focus shows a current row without anything being chosen.
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        const auto chosen = FileListBox1->selectedItems();
        Edit1->setText(chosen.isEmpty() ? kMask : chosen.first()->text());
    });
    // Activating a file designs it exactly as the button does.
    connect(FileListBox1, &QListWidget::itemActivated, this, [this] { runGuarded(&TFRMTANIMLIRAPOR::cxButton1Click); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { runGuarded(&TFRMTANIMLIRAPOR::cxButton1Click); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { runGuarded(&TFRMTANIMLIRAPOR::cxButton2Click); });
}

TFRMTANIMLIRAPOR::~TFRMTANIMLIRAPOR()
{
    if (FRMTANIMLIRAPOR == this)
        FRMTANIMLIRAPOR = nullptr;
}

void TFRMTANIMLIRAPOR::FormShow()
{
    m_exeFolder = platform::applicationFolder() + QLatin1Char('/');
    const QString reports = m_exeFolder + QStringLiteral("Rapor");
    // A missing Rapor folder is made rather than refused: it is where templates belong.
    if (!QDir().mkpath(reports)) {
        ui::message(this, QStringLiteral("Rapor klasörü oluşturulamadı:\n%1").arg(platform::displayPath(reports)),
                    QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
        setFolder(m_exeFolder);
    } else {
        setFolder(reports);
    }
    FileListBox1->setFocus(Qt::OtherFocusReason);
}

void TFRMTANIMLIRAPOR::setFolder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw reports::ReportError(QStringLiteral("Klasör bulunamadı: %1").arg(platform::displayPath(folder)));
    // Normalised to an absolute path without "." or "..", which driveOf and the parent walk in
    // fillFolders compare as plain strings.
    m_folder = QDir::cleanPath(dir.absolutePath());
    const QString drive = driveOf(m_folder, driveRoots());
    int index = DriveComboBox1->findData(drive);
    // A volume mounted after the last fill is missing from the combo, so the list is rebuilt once;
    // an index still at -1 leaves the combo with no current item.
    if (index < 0) {
        fillDrives();
        index = DriveComboBox1->findData(drive);
    }
    DriveComboBox1->setCurrentIndex(index);
    Label1->setText(platform::displayPath(m_folder));
    Label1->setToolTip(Label1->text());
    fillFolders();
    fillFiles();
}

void TFRMTANIMLIRAPOR::fillDrives()
{
    DriveComboBox1->clear();
    QFileIconProvider icons;
    for (const QString &root : driveRoots()) {
        const QStorageInfo volume(root);
        QString text = root;
        if (!volume.name().isEmpty())
            text += QStringLiteral("  [%1]").arg(volume.name());
        DriveComboBox1->addItem(icons.icon(QFileIconProvider::Drive), text, root);
    }
}

void TFRMTANIMLIRAPOR::fillFolders()
{
    DirectoryListBox1->clear();
    QFileIconProvider icons;
    const QString drive = DriveComboBox1->currentData().toString();
    // From the drive down to the current folder, then the current folder's subfolders.
    QStringList chain;
    // Walks up parent by parent, prepending each folder, and stops at the drive, at a file-system
    // root, or once the path leaves the drive; for "/home/a/Rapor" on drive "/home" the chain is
    // "/home", "/home/a", "/home/a/Rapor".
    for (QString f = m_folder;; f = QFileInfo(f).absolutePath()) {
        chain.prepend(f);
        if (f == drive || QDir(f).isRoot() || !f.startsWith(drive))
            break;
    }
    int depth = 0;
    for (const QString &f : std::as_const(chain)) {
        // Row 0 shows the drive's full path, and deeper rows show only their name, indented two
        // spaces per level.
        const QString name = depth == 0 ? f : QFileInfo(f).fileName();
        auto *item = new QListWidgetItem(icons.icon(QFileIconProvider::Folder), QString(depth * 2, QLatin1Char(' ')) + name,
                                         DirectoryListBox1);
        item->setData(kFolderRole, f);
        ++depth;
    }
    // The last chain entry is the current folder, which becomes the current row.
    DirectoryListBox1->setCurrentRow(int(chain.size()) - 1);
    const QStringList subfolders =
        QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &sub : subfolders) {
        // Subfolders are indented one level below the current folder and store their full path for
        // the activation handler.
        auto *item = new QListWidgetItem(icons.icon(QFileIconProvider::Folder),
                                         QString(depth * 2, QLatin1Char(' ')) + sub, DirectoryListBox1);
        item->setData(kFolderRole, QDir(m_folder).filePath(sub));
    }
}

void TFRMTANIMLIRAPOR::fillFiles()
{
    // The chosen name is kept across clear() so the same file can be chosen again after the list
    // is rebuilt.
    const auto selected = FileListBox1->selectedItems();
    const QString chosen = selected.isEmpty() ? QString() : selected.first()->text();
    FileListBox1->clear();
    QFileIconProvider icons;
    // Name filters of QDir ignore case, as the mask does on the operator's desk.
    const QFileInfoList files = QDir(m_folder).entryInfoList({kMask}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        auto *item = new QListWidgetItem(icons.icon(file), file.fileName(), FileListBox1);
        item->setToolTip(platform::displayPath(file.absoluteFilePath()));
    }
    const auto again = FileListBox1->findItems(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && !again.isEmpty())
        FileListBox1->setCurrentItem(again.first());
    else
        Edit1->setText(kMask);
}

void TFRMTANIMLIRAPOR::cxButton1Click()
{
    // With no file chosen the path ends in "*.fr3"; loadTemplate's ReportError is shown as a
    // warning, and the designer is not opened.
    const QString path = m_folder + QLatin1Char('/') + Edit1->text();
    try {
        // A name that is no file (nothing chosen) leaves an empty report: a new template.
        m_module.loadTemplate(path);
    } catch (const reports::ReportError &e) {
        ui::message(this, e.message(), QStringLiteral("Uyarı"), ui::Icon::Warning, ui::Buttons::Ok);
        return;
    }
    // The designer runs with this window as parent, and the file list is only refreshed after it
    // returns.
    m_module.designReport(this);
    // A template saved in the designer shows up here.
    fillFiles();
    FileListBox1->setFocus(Qt::OtherFocusReason);
}

void TFRMTANIMLIRAPOR::cxButton2Click()
{
    closeWindow();
}
