#include "widgets/forms/ListWindow.h"

#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "platform/Messages.h"
#include "platform/camera/Camera.h"
#include "widgets/forms/Photograph.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/icons/Icons.h"
#include "widgets/propertygrid/PropertyGrid.h"
#include "widgets/propertygrid/RowEditors.h"  // PropertyGrid.h needs it complete

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace widgets {

const QRect ListWindow::PreviewArea(3, 3, 240, 176);

namespace {

ListWindow::ListExporter &exporterSlot()
{
    static ListWindow::ListExporter exporter;
    return exporter;
}

ListWindow::ListPrinter &printerSlot()
{
    static ListWindow::ListPrinter printer;
    return printer;
}

const QColor HeadingColor(105, 105, 105);   // the dark shadow of the desktop scheme
const QColor DetailHeadingColor(128, 128, 128);

QFont headingFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(24);
    f.setBold(true);
    return f;
}

void setBackground(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

}  // namespace

ListWindowDesign::ListWindowDesign()
{
    upper.headingName = QStringLiteral("Panel1");
    upper.labelName = QStringLiteral("Label1");
    upper.menuName = QStringLiteral("PopupMenu1");
    lower.headingName = QStringLiteral("Panel2");
    lower.labelName = QStringLiteral("Label2");
    lower.menuName = QStringLiteral("PopupMenu2");
}

ListWindow::ListWindow(const ListWindowDesign &design, QWidget *parent) : ChildForm(parent), m_design(design)
{
    setObjectName(m_design.formName);
    setWindowTitle(m_design.caption);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(m_design.clientSize);

    m_upper.design = &m_design.upper;
    m_lower.design = &m_design.lower;

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(buildHeading(m_upper, left));
    buildGrid(m_upper, left);
    leftLayout->addWidget(m_upper.grid, 1);
    leftLayout->addWidget(buildHeading(m_lower, left));
    buildGrid(m_lower, left);
    m_lower.grid->setFixedHeight(m_design.lowerGridHeight);
    leftLayout->addWidget(m_lower.grid);
    root->addWidget(left, 1);

    if (m_design.photoPanel)
        root->addWidget(buildRightPart(this));

    buildMenu(m_upper, false);
    buildMenu(m_lower, true);

    // The right part follows the list that last received the focus or a
    // click (also a click on its focused row), and that list's row moves.
    // A list re-read behind the operator's back (a period item, a refresh
    // after a command) does not take the right part away from the other:
    // the commands act on the list in use and the panel must show its row.
    m_inUse = firstDetailed();
    for (Pane *p : {&m_upper, &m_lower}) {
        if (!p->design->detailed)
            continue;
        const auto use = [this, p] {
            m_inUse = p;
            ui::guarded([this, p] { loadPhoto(*p); });
        };
        connect(p->grid, &DataGrid::entered, this, use);
        connect(p->grid, &DataGrid::rowsClicked, this, use);
        connect(p->grid, &DataGrid::focusedRowChanged, this, [this, p] {
            if (m_inUse == p)
                ui::guarded([this, p] { loadPhoto(*p); });
        });
    }
}

ListWindow::~ListWindow() = default;

QWidget *ListWindow::buildHeading(Pane &pane, QWidget *parent)
{
    const ListPaneDesign &s = *pane.design;
    auto *band = new QFrame(parent);
    band->setObjectName(s.headingName);
    band->setFixedHeight(HeadingHeight);
    setBackground(band, HeadingColor);
    pane.heading = band;

    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(6, 3, 4, 3);
    layout->setSpacing(4);
    if (!s.headingIcon.isEmpty()) {
        auto *icon = new QLabel(band);
        icon->setPixmap(iconPixmap(s.headingIcon, 24));
        icon->setFixedSize(26, 26);
        layout->addWidget(icon);
    }
    pane.label = new QLabel(s.caption, band);
    pane.label->setObjectName(s.labelName);
    pane.label->setFont(headingFont());
    QPalette pal = pane.label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pane.label->setPalette(pal);
    // A narrow window clips the caption rather than the buttons.
    pane.label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pane.label->setMinimumWidth(0);
    layout->addWidget(pane.label, 1);
    for (const ListButtonDesign &b : s.buttons) {
        QPushButton *button = makeButton(b, band, &pane == &m_lower);
        button->setFixedHeight(HeadingHeight - 8);
        layout->addWidget(button);
    }
    return band;
}

void ListWindow::buildGrid(Pane &pane, QWidget *parent)
{
    const ListPaneDesign &s = *pane.design;
    pane.grid = new DataGrid(parent);
    pane.grid->setObjectName(s.gridName);
    pane.grid->setListName(s.caption);
    pane.grid->setMode(DataGrid::Mode::List);
    pane.grid->setColumns(s.columns);
    pane.grid->setHeaderHeight(21);
    pane.grid->setFilterRowVisible(true, m_design.filterRowPrompt);
    pane.grid->setFooterVisible(s.footer);
    pane.grid->setFooterSummary(s.footerColumn, s.footerFormat);
    if (s.dataSource)
        pane.grid->setDataSource(s.dataSource);
    else
        pane.grid->setDataset(s.dataset);
}

void ListWindow::buildMenu(Pane &pane, bool lowerList)
{
    const ListPaneDesign &s = *pane.design;
    if (s.menu.isEmpty())
        return;
    pane.menu = new QMenu(this);
    pane.menu->setObjectName(s.menuName);
    for (const ListMenuItemDesign &item : s.menu) {
        if (item.action == ListAction::Separator) {
            pane.menu->addSeparator();
            continue;
        }
        QAction *action = pane.menu->addAction(item.caption);
        action->setObjectName(item.objectName);
        if (!item.iconName.isEmpty())
            action->setIcon(icon(item.iconName));
        m_actions.insert(item.objectName, action);
        bindAction(action, item.action, item.objectName, lowerList);
    }
    pane.grid->setPopupMenu(pane.menu);
}

QWidget *ListWindow::buildCameraPart(QWidget *parent)
{
    auto *top = new QWidget(parent);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Camera panel: black, lowered bevel inside a one-pixel border; the live
    // picture covers the hint once a camera is connected.
    m_cameraPanel = new QFrame(top);
    m_cameraPanel->setObjectName(m_design.cameraPanelName);
    m_cameraPanel->setFixedHeight(CameraHeight);
    m_cameraPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_cameraPanel->setLineWidth(1);
    m_cameraPanel->setContentsMargins(1, 1, 1, 1);
    QPalette pal = m_cameraPanel->palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Light, QColor(255, 255, 255));
    pal.setColor(QPalette::Dark, QColor(128, 128, 128));
    m_cameraPanel->setPalette(pal);
    m_cameraPanel->setAutoFillBackground(true);
    auto *panelLayout = new QVBoxLayout(m_cameraPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    m_cameraHint = new QLabel(m_design.cameraHint, m_cameraPanel);
    m_cameraHint->setAlignment(Qt::AlignCenter);
    m_cameraHint->setWordWrap(true);
    m_cameraHint->setPalette(pal);
    panelLayout->addWidget(m_cameraHint);
    layout->addWidget(m_cameraPanel);

    auto *buttons = new QWidget(top);
    buttons->setFixedHeight(CameraButtonsHeight);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 1, 0, 1);
    buttonLayout->setSpacing(1);
    // The row's width is shared by what each caption needs, not in equal
    // parts: "Kameraya Bağlan" needs more room than "Yaka Kartı".
    for (const ListButtonDesign &b : m_design.cameraButtons) {
        QPushButton *button = makeButton(b, buttons, false);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        const int needed = button->fontMetrics().horizontalAdvance(button->text())
                           + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                           + (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
        buttonLayout->addWidget(button, needed);
    }
    layout->addWidget(buttons);
    return top;
}

QWidget *ListWindow::buildRightPart(QWidget *parent)
{
    auto *right = new QWidget(parent);
    m_rightPart = right;
    right->setFixedWidth(RightWidth);
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_design.camera)
        layout->addWidget(buildCameraPart(right));

    m_image = new PhotoImage(right);
    m_image->setObjectName(m_design.imageName);
    m_image->setFixedHeight(ImageHeight);
    layout->addWidget(m_image);

    m_detail = new PropertyGrid(right);
    m_detail->setObjectName(m_design.detailName);
    m_detail->setCaptionWidth(DetailCaptionWidth);
    m_detail->setScrollBarsVisible(false);
    m_detail->setReadOnly(true);
    RowStyle heading;
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    heading.font = f;
    heading.textColor = Qt::white;
    heading.background = DetailHeadingColor;
    m_detail->setCategoryStyle(heading);
    for (const DetailRowDesign &row : m_design.detailRows) {
        // Screen readers name the panel after its first heading.
        if (row.field.isEmpty() && m_detail->accessibleName().isEmpty())
            m_detail->setAccessibleName(row.caption);
        if (row.field.isEmpty())
            m_detail->addCategory(row.name, row.caption);
        else
            m_detail->addRow(row.name, row.caption, row.field, row.properties)->setReadOnly(true);
    }
    // Display only: the panel never takes the focus from the lists. It is
    // read like an enabled one, so the disabled look is the normal one.
    QPalette detailPalette = m_detail->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        detailPalette.setColor(QPalette::Disabled, r, detailPalette.color(QPalette::Active, r));
    }
    m_detail->setPalette(detailPalette);
    m_detail->setEnabled(false);
    m_detail->setMinimumHeight(0);
    layout->addWidget(m_detail, 1);
    return right;
}

void ListWindow::setRightTop(QWidget *top, bool fills)
{
    if (!m_rightPart)
        return;
    auto *layout = static_cast<QVBoxLayout *>(m_rightPart->layout());
    top->setParent(m_rightPart);
    layout->insertWidget(0, top, fills ? 1 : 0);
    if (fills) {
        layout->setStretchFactor(m_detail, 0);
        m_detail->setFixedHeight(DetailHeight);
    }
}

void ListWindow::paintAsHeading(QWidget *bar)
{
    setBackground(bar, HeadingColor);
}

QPushButton *ListWindow::makeButton(const ListButtonDesign &design, QWidget *parent, bool lowerList)
{
    auto *button = new QPushButton(design.caption, parent);
    button->setObjectName(design.objectName);
    if (!design.iconName.isEmpty())
        button->setIcon(icon(design.iconName));
    if (design.bold) {
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
    }
    if (design.width > 0)
        button->setFixedWidth(design.width);
    m_buttons.insert(design.objectName, button);
    if (design.action == ListAction::Print) {
        const QString reportTemplate = design.reportTemplate;
        connect(button, &QPushButton::clicked, this, [this, reportTemplate, lowerList] {
            ui::guarded([this, reportTemplate, lowerList] { printList(reportTemplate, lowerList); });
        });
        button->setEnabled(bool(listPrinter()));
    } else {
        bindAction(button, design.action, design.objectName, lowerList);
    }
    return button;
}

void ListWindow::bindAction(QObject *sender, ListAction action, const QString &objectName, bool lowerList)
{
    std::function<void()> run;
    switch (action) {
    case ListAction::Command:
        run = [this, objectName] { runCommand(objectName); };
        break;
    case ListAction::ConnectCamera:
        run = [this] { ui::guarded([this] { connectCamera(); }); };
        break;
    case ListAction::TakePhoto:
        run = [this] { ui::guarded([this] { takePhoto(); }); };
        break;
    case ListAction::DeletePhoto:
        run = [this, lowerList] { ui::guarded([this, lowerList] { deletePhoto(lowerList); }); };
        break;
    case ListAction::ExportPhoto:
        run = [this, lowerList] { ui::guarded([this, lowerList] { exportPhoto(lowerList); }); };
        break;
    case ListAction::ExportList:
        run = [this, lowerList] { ui::guarded([this, lowerList] { exportList(lowerList); }); };
        break;
    case ListAction::Print:       // buttons only, bound where they are made
    case ListAction::Separator:
        return;
    }
    if (auto *button = qobject_cast<QPushButton *>(sender))
        connect(button, &QPushButton::clicked, this, run);
    else if (auto *a = qobject_cast<QAction *>(sender))
        connect(a, &QAction::triggered, this, run);
    if (action == ListAction::Command || (action == ListAction::ExportList && !listExporter())) {
        if (auto *w = qobject_cast<QWidget *>(sender))
            w->setEnabled(false);
        else if (auto *a = qobject_cast<QAction *>(sender))
            a->setEnabled(false);
    }
}

void ListWindow::setListExporter(ListExporter exporter)
{
    exporterSlot() = std::move(exporter);
}

const ListWindow::ListExporter &ListWindow::listExporter()
{
    return exporterSlot();
}

void ListWindow::setListPrinter(ListPrinter printer)
{
    printerSlot() = std::move(printer);
}

const ListWindow::ListPrinter &ListWindow::listPrinter()
{
    return printerSlot();
}

QPushButton *ListWindow::button(const QString &objectName) const
{
    return m_buttons.value(objectName);
}

QAction *ListWindow::menuAction(const QString &objectName) const
{
    return m_actions.value(objectName);
}

void ListWindow::setCommand(const QString &objectName, std::function<void()> command)
{
    const bool enabled = bool(command);
    if (enabled)
        m_commands.insert(objectName, std::move(command));
    else
        m_commands.remove(objectName);
    if (QPushButton *b = button(objectName))
        b->setEnabled(enabled);
    if (QAction *a = menuAction(objectName))
        a->setEnabled(enabled);
}

void ListWindow::printList(const QString &reportTemplate, bool lowerList)
{
    if (const ListPrinter &printer = listPrinter())
        printer(reportTemplate, pane(lowerList).design->dataSource, this);
}

void ListWindow::runCommand(const QString &objectName)
{
    const std::function<void()> command = m_commands.value(objectName);
    if (command)
        ui::guarded(command);
}

// --- show and close ---------------------------------------------------------

void ListWindow::FormShow()
{
    m_inUse = firstDetailed();
    // Today's period goes on before the rows are read, so the database
    // answers it instead of the whole history being read first.
    for (Pane *p : {&m_upper, &m_lower}) {
        if (!p->design->todayColumn.isEmpty())
            p->grid->setPeriod(p->design->todayColumn, db::Period::Today);
    }
    for (Pane *p : {&m_upper, &m_lower}) {
        if (p->design->dataset)
            p->design->dataset->open();
    }
    m_upper.grid->view()->setFocus(Qt::OtherFocusReason);
    // Where the focus did not move (already there, or the window is not
    // active yet) the first list the right part follows is shown all the same.
    if (const Pane *shown = firstDetailed(); shown->design->detailed)
        loadPhoto(*shown);
}

bool ListWindow::FormCloseQuery()
{
    // The lower list first: a list that follows the upper one's row would
    // otherwise read itself again as its master closes.
    for (Pane *p : {&m_lower, &m_upper}) {
        if (p->design->dataset)
            p->design->dataset->close();
    }
    return true;
}

// --- photograph and details ---------------------------------------------------

void ListWindow::loadUpperPhoto()
{
    if (!m_upper.design->detailed)
        return;
    m_inUse = &m_upper;
    loadPhoto(m_upper);
}

void ListWindow::loadLowerPhoto()
{
    if (!m_lower.design->detailed)
        return;
    m_inUse = &m_lower;
    loadPhoto(m_lower);
}

void ListWindow::loadPhoto(const Pane &pane)
{
    db::Dataset *ds = pane.design->dataset;
    if (!m_design.photoPanel || !ds || !ds->isActive())
        return;
    m_detail->setDataSource(pane.design->dataSource);
    const QByteArray jpeg = photo::currentPhoto(ds);
    if (!jpeg.isEmpty()) {
        try {
            m_image->showJpeg(jpeg);
            m_unreadablePhoto.clear();
            return;
        } catch (const std::exception &) {
            // Never the previous visitor's picture beside this one's details.
            m_image->showJpeg(photo::placeholderBytes());
            // Said once for the row: the focus coming back to the list when
            // the message closes must not raise it again.
            const QString row = ds->name() + QLatin1Char('/') + ds->value(ds->keyField()).toString();
            if (row == m_unreadablePhoto)
                return;
            m_unreadablePhoto = row;
            throw;
        }
    }
    m_unreadablePhoto.clear();
    m_image->showJpeg(photo::placeholderBytes());
}

void ListWindow::connectCamera()
{
    if (!m_cameraPanel)
        return;
    if (!m_camera)
        m_camera = platform::createCamera();
    // Silent when there is no camera; a second press keeps the one preview.
    if (m_camera->connectPreview(m_cameraPanel, PreviewArea)) {
        if (QWidget *preview = m_camera->previewWidget())
            preview->raise();
    }
}

QImage ListWindow::grabCameraPanel() const
{
    if (!m_cameraPanel)
        return {};
    QImage shot = m_cameraPanel->grab().toImage();
    if (shot.size() != m_cameraPanel->size())
        shot = shot.scaled(m_cameraPanel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The live picture is drawn by the camera, not by the panel's painting:
    // put the camera's current picture where the preview stands.
    if (m_camera && m_camera->isConnected()) {
        const QImage frame = m_camera->currentFrame();
        if (!frame.isNull()) {
            QWidget *preview = m_camera->previewWidget();
            const QRect where = preview ? preview->geometry() : PreviewArea;
            QPainter p(&shot);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(where, frame);
        }
    }
    return shot;
}

void ListWindow::takePhoto()
{
    db::Dataset *ds = m_upper.design->dataset;
    if (!m_cameraPanel || !ds || !ds->isActive() || ds->isEmpty())
        return;
    // Without a live picture the panel shows only its hint on black: that
    // must never replace the visitor's photograph.
    if (!m_camera || !m_camera->hasLivePicture()) {
        ui::message(this, QStringLiteral("Kamera bağlı değil, fotograf çekilemedi."), QStringLiteral("Uyarı"),
                    ui::Icon::Warning, ui::Buttons::Ok);
        return;
    }
    const QByteArray jpeg = photo::encodeJpeg(grabCameraPanel());
    photo::store(ds, jpeg);
    // The photograph belongs to the upper list's row, also when the other
    // list was in use: the right part shows that row with it.
    m_inUse = &m_upper;
    m_detail->setDataSource(m_upper.design->dataSource);
    m_image->showJpeg(jpeg);
    ui::message(this, QStringLiteral("Fotograf Kaydedildi."), QStringLiteral("Bilgi"), ui::Icon::Information,
                ui::Buttons::Ok);
}

void ListWindow::deletePhoto(bool lowerList)
{
    const Pane &p = pane(lowerList);
    db::Dataset *ds = p.design->dataset;
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        ui::message(this, QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Bilgi"),
                    ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    if (!photo::hasPhoto(ds))
        return;
    if (!ui::ask(this, QStringLiteral("Fotografı silmek istiyor musunuz ?"), QStringLiteral("Bilgi"),
                 ui::Icon::Warning))
        return;
    photo::remove(ds);
    // The deleted picture must not stay on the screen as if it were kept:
    // the right part shows this list's row, now with the placeholder.
    m_inUse = &p;
    loadPhoto(p);
}

void ListWindow::exportPhoto(bool lowerList)
{
    const Pane &p = pane(lowerList);
    db::Dataset *ds = p.design->dataset;
    if (!photo::hasPhoto(ds))
        return;
    // The picture written is the one of this list's focused row, even when
    // the other list was shown last (the menu can be opened from the keyboard).
    m_inUse = &p;
    loadPhoto(p);
    const QString fileName = ui::prompter().saveFileName(this, QStringLiteral("jpeg"),
                                                         QStringLiteral("Resim Belgesi (*.jpeg)|*.jpeg"));
    if (fileName.isEmpty())
        return;
    m_image->saveJpeg(fileName);
}

void ListWindow::exportList(bool lowerList)
{
    if (const ListExporter &exporter = listExporter())
        exporter(this, pane(lowerList).grid);
}

}  // namespace widgets
