#pragma once
// The list windows of the areas (visitors, vehicles, staff visits,
// attendance): two lists one above the other, each under a dark heading band
// with its buttons, and on the right a part of the area's own above the
// photograph of the focused row and a read-only detail panel of that row.
// That top of the right part is the camera panel with its row of buttons
// (visits, vehicle stays), or what the area puts there (setRightTop).
//
// The lists are the datasets of the company data module; the window keeps no
// rows of its own. Showing opens both datasets and narrows the lower list to
// today; closing closes them. The photograph and the detail panel follow the
// list that last received the focus or a click, and that list's focused row,
// among the lists whose rows they show (ListPaneDesign::detailed).
//
// Members state only what is theirs (datasets, columns, captions, menus,
// detail rows) in a ListWindowDesign. Buttons and menu items whose action is
// supplied later (the area's commands) stay disabled until setCommand()
// gives them one. An "Excel'e Aktar" button states only ListAction::ExportList:
// it writes the list under its heading through the exporter the program
// installed (setListExporter). A print button states its report template
// (ListButtonDesign::print): it prints its list through the printer the
// report module installed (setListPrinter).

#include "widgets/forms/ChildForm.h"
#include "widgets/grid/GridColumn.h"
#include "widgets/propertygrid/EditorProperties.h"

#include <QColor>
#include <QHash>
#include <QSize>
#include <QVector>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace db {
class Dataset;
class DataSource;
}

namespace platform {
class Camera;
}

namespace widgets {

class DataGrid;
class PhotoImage;
class PropertyGrid;

// What a button or menu item does.
enum class ListAction {
    Command,        // supplied by setCommand(); disabled until then
    ConnectCamera,  // "Kameraya Bağlan"
    TakePhoto,      // "Fotograf Çek": photograph for the upper list's current row
    DeletePhoto,    // "Fotografı Sil" of the list the menu belongs to
    ExportPhoto,    // "Fotografı Aktar" of the list the menu belongs to
    ExportList,     // "Excel'e Aktar": the list under the button's heading
    Print,          // prints the button's list (the camera row: the upper list) through its report template
    Separator,      // menus only
};

struct ListButtonDesign {
    QString objectName;   // "cxButton3"
    QString caption;      // "Excel'e Aktar"
    QString iconName;     // widgets::icon name, empty: none
    ListAction action = ListAction::Command;
    bool bold = false;
    int width = 0;        // 0: as wide as the caption needs
    QString reportTemplate;   // Print: the template file in the report folder

    // A print button: "Yazdır" with the print icon unless told otherwise.
    static ListButtonDesign print(const QString &objectName, const QString &reportTemplate,
                                  const QString &caption = QStringLiteral("Yazdır"),
                                  const QString &iconName = QStringLiteral("print"))
    {
        return {objectName, caption, iconName, ListAction::Print, false, 0, reportTemplate};
    }
    // "Excel'e Aktar": writes the list under the button's heading.
    static ListButtonDesign exportList(const QString &objectName)
    {
        return {objectName, QStringLiteral("Excel'e Aktar"), QStringLiteral("excel"), ListAction::ExportList, false, 0};
    }
};

struct ListMenuItemDesign {
    QString objectName;   // "ZiyaretiGiriEkle1"
    QString caption;
    ListAction action = ListAction::Command;
    QString iconName;

    static ListMenuItemDesign separator() { return {QString(), QString(), ListAction::Separator, QString()}; }
};

struct ListPaneDesign {
    QString headingName;      // the band's panel
    QString labelName;        // "Label1"
    QString caption;          // "ZİYARETÇİ GİRİŞ"
    QString headingIcon;      // icon beside the caption
    QVector<ListButtonDesign> buttons;   // in the band, from left to right at its right end
    QString gridName;         // "cxGrid3"
    db::Dataset *dataset = nullptr;
    db::DataSource *dataSource = nullptr;
    QVector<GridColumn> columns;
    bool footer = true;
    QString footerColumn;     // the column that counts the rows; empty: the footer shows no figure
    QString footerFormat = QStringLiteral(",0");
    QString todayColumn;      // narrowed to today at every showing; empty: no period
    QString menuName;         // "PopupMenu1"
    QVector<ListMenuItemDesign> menu;
    bool detailed = true;     // the right part shows this list's focused row
};

struct DetailRowDesign {
    QString name;
    QString caption;
    QString field;            // empty: a heading row
    EditorProperties properties = EditorProperties::text();

    static DetailRowDesign heading(const QString &name, const QString &caption)
    {
        return {name, caption, QString(), EditorProperties::text()};
    }
};

struct ListWindowDesign {
    // Every list window names its bands, labels and menus alike: the upper
    // list's are numbered 1, the lower list's 2.
    ListWindowDesign();

    QString formName;                   // "Frm_Ziyaretciler"
    QString caption;
    QSize clientSize = QSize(735, 609);
    ListPaneDesign upper;
    ListPaneDesign lower;
    int lowerGridHeight = 320;
    QString filterRowPrompt = QStringLiteral("Arama ve Filtreleme için tıklayınız ...");
    // The right part; without it the lists take the whole width.
    bool photoPanel = true;
    // Its top: the camera panel and its row of buttons; without it the area
    // puts its own part there (setRightTop).
    bool camera = true;
    QString cameraPanelName = QStringLiteral("Panel5");
    QString cameraHint;                 // "Kamera seçim için <Kameraya Bağlan> tıklayınız."
    QVector<ListButtonDesign> cameraButtons;  // the row under the camera panel
    QString imageName = QStringLiteral("Image3");
    QString detailName = QStringLiteral("cxDBVerticalGrid1");
    QVector<DetailRowDesign> detailRows;
};

class ListWindow : public ChildForm {
    Q_OBJECT
public:
    // Sizes of the design, in pixels.
    static constexpr int HeadingHeight = 35;
    static constexpr int RightWidth = 251;
    static constexpr int CameraHeight = 183;
    static constexpr int CameraButtonsHeight = 38;
    static constexpr int ImageHeight = 183;
    static constexpr int DetailHeight = 237;
    static constexpr int DetailCaptionWidth = 103;
    static const QRect PreviewArea;     // the live picture inside the camera panel

    explicit ListWindow(const ListWindowDesign &design, QWidget *parent = nullptr);
    ~ListWindow() override;

    const ListWindowDesign &design() const { return m_design; }

    // --- the two lists ------------------------------------------------------
    DataGrid *upperGrid() const { return m_upper.grid; }
    DataGrid *lowerGrid() const { return m_lower.grid; }
    QMenu *upperMenu() const { return m_upper.menu; }
    QMenu *lowerMenu() const { return m_lower.menu; }

    // --- the right part -----------------------------------------------------
    QFrame *cameraPanel() const { return m_cameraPanel; }
    PhotoImage *photoImage() const { return m_image; }
    PropertyGrid *detailPanel() const { return m_detail; }
    platform::Camera *camera() const { return m_camera.get(); }
    // Puts the area's own part at the top of the right part, above the
    // photograph (a window designed without the camera). With `fills` it
    // takes the height the photograph and the details leave.
    void setRightTop(QWidget *top, bool fills);
    // Gives a bar of the area's own part the headings' dark background.
    static void paintAsHeading(QWidget *bar);

    // A button or menu item by objectName (null when none).
    QPushButton *button(const QString &objectName) const;
    QAction *menuAction(const QString &objectName) const;

    // Gives a Command button or menu item its action and enables it; an empty
    // function disables it again. Errors it raises go to the general error box.
    void setCommand(const QString &objectName, std::function<void()> command);

    // What "Excel'e Aktar" runs, for the window and the grid of its list; the
    // writers live above the widgets, so the program installs it once.
    // Export buttons of windows made while none is installed stay disabled.
    using ListExporter = std::function<void(QWidget *window, const DataGrid *grid)>;
    static void setListExporter(ListExporter exporter);
    static const ListExporter &listExporter();
    // What a print button runs, for its report template and list; the same
    // way, print buttons of windows made while none is installed stay disabled.
    using ListPrinter = std::function<void(const QString &reportTemplate, db::DataSource *list, QWidget *window)>;
    static void setListPrinter(ListPrinter printer);
    static const ListPrinter &listPrinter();

    // --- handlers -------------------------------------------------------------
    void FormShow() override;
    bool FormCloseQuery() override;

    // Photograph and details of the focused row of the upper or lower list,
    // which the right part then follows.
    void loadUpperPhoto();
    void loadLowerPhoto();
    // A print button: the upper or lower list through a report template.
    void printList(const QString &reportTemplate, bool lowerList);
    // The camera row's standard buttons.
    void connectCamera();
    void takePhoto();
    // The photograph items of either list's menu.
    void deletePhoto(bool lowerList);
    void exportPhoto(bool lowerList);
    // "Excel'e Aktar" of either list.
    void exportList(bool lowerList);

    // The camera panel's pixels as a photograph shows them: the whole panel,
    // with the camera's current picture in its place.
    QImage grabCameraPanel() const;

private:
    struct Pane {
        const ListPaneDesign *design = nullptr;
        QFrame *heading = nullptr;
        QLabel *label = nullptr;
        DataGrid *grid = nullptr;
        QMenu *menu = nullptr;
    };

    QWidget *buildHeading(Pane &pane, QWidget *parent);
    void buildGrid(Pane &pane, QWidget *parent);
    void buildMenu(Pane &pane, bool lowerList);
    QWidget *buildRightPart(QWidget *parent);
    QWidget *buildCameraPart(QWidget *parent);
    QPushButton *makeButton(const ListButtonDesign &design, QWidget *parent, bool lowerList);
    void bindAction(QObject *sender, ListAction action, const QString &objectName, bool lowerList);
    void runCommand(const QString &objectName);
    void loadPhoto(const Pane &pane);
    const Pane &pane(bool lowerList) const { return lowerList ? m_lower : m_upper; }

    ListWindowDesign m_design;
    Pane m_upper;
    Pane m_lower;
    QWidget *m_rightPart = nullptr;
    QFrame *m_cameraPanel = nullptr;
    QLabel *m_cameraHint = nullptr;
    PhotoImage *m_image = nullptr;
    PropertyGrid *m_detail = nullptr;
    std::unique_ptr<platform::Camera> m_camera;
    const Pane *m_inUse = &m_upper;   // the list the right part follows
    const Pane *firstDetailed() const { return m_upper.design->detailed ? &m_upper : &m_lower; }
    QHash<QString, QPushButton *> m_buttons;
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_commands;
    QString m_unreadablePhoto;   // the row whose photograph could not be read, once said
};

}  // namespace widgets
