/*
 * Builds the staff visits window on the generic list window: the design lays out the staff pane
 * above and the visits pane below. The constructor adds the department grid, with its two buttons,
 * at the top right. The buttons and department clicks re-point the staff list's master and select,
 * then reopen staff before visits, so the visits follow the new staff row. showStaffVisits swaps
 * the visits select. Without a data module the design gets no datasets and the window's own
 * handlers leave the database alone.
 */
#include "staff/Personeller.h"

#include "data/modules/DataModul.h"
#include "platform/Messages.h"
#include "reports/DtModulRapor.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/icons/Icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Personeller *Frm_Personeller = nullptr;

namespace {

using widgets::Band;
using widgets::GridColumn;
using widgets::ListAction;
using widgets::ListButtonDesign;

// Height of the dark bar under the departments. Bar buttons are 32 - 6 = 26 high, so they fit
// within the bar's 3-pixel top and bottom margins.
constexpr int DepartmentBarHeight = 32;

// Both panes get the same pair of buttons, print with a report template and export, under object
// names the constructor later looks up.
QVector<ListButtonDesign> bandButtons(const QString &print, const QString &reportTemplate, const QString &excel)
{
    return {
        ListButtonDesign::print(print, reportTemplate),
        ListButtonDesign::exportList(excel),
    };
}

// Returns a column maker that names each column as prefix plus number. With prefix
// cxGridDBBandedTableView2Column and 4, the name is cxGridDBBandedTableView2Column4. The band
// defaults to Middle.
auto columnNamed(const QString &prefix)
{
    return [prefix](int n, const QString &caption, const QString &field, int width, Band band = Band::Middle) {
        return GridColumn::text(prefix + QString::number(n), caption, field, width, band);
    };
}

QVector<GridColumn> personelColumns()
{
    const QString v = QStringLiteral("cxGridDBBandedTableView2");
    const auto col = columnNamed(v + QStringLiteral("Column"));
    // Column1 is an icon only; numbering continues at 2 so the names match footerColumn, which
    // points at Column2, the staff name.
    return {
        GridColumn::iconOnly(v + QStringLiteral("Column1"), widgets::icon(QStringLiteral("staff"))),
        col(2, QStringLiteral("Personel Adı Soyadı"), QStringLiteral("PERSONEL_ADI"), 154, Band::Left),
        col(3, QStringLiteral("Ünvanı"), QStringLiteral("UNVANI"), 200),
        col(4, QStringLiteral("Cinsiyet"), QStringLiteral("CINSIYET"), 120),
        col(5, QStringLiteral("Departman"), QStringLiteral("DEPARTMAN_ADI"), 150),
        col(6, QStringLiteral("Aktif/Pasif"), QStringLiteral("AKTIF_PASIF"), 60)
            .withValues({{1, QStringLiteral("AKTİF")}, {0, QStringLiteral("PASİF")}}),
        col(7, QStringLiteral("Kat"), QStringLiteral("KAT"), 55, Band::Right),
        col(8, QStringLiteral("Oda"), QStringLiteral("ODA"), 55, Band::Right),
        col(9, QStringLiteral("Dahili"), QStringLiteral("DAHILI"), 55, Band::Right),
    };
}

// The times as wide as in the visitor lists: the date and the time whole.
QVector<GridColumn> ziyaretColumns()
{
    // Column 2 takes GirisColumn instead of a numbered name so the period items can find the entry
    // time. The list sorts ascending by it, and numbering resumes at 3.
    const QString v = QStringLiteral("cxGridDBBandedTableView1");
    const auto col = columnNamed(v + QStringLiteral("Column"));
    return {
        GridColumn::iconOnly(v + QStringLiteral("Column1"), widgets::icon(QStringLiteral("visitor"))),
        GridColumn::text(QString::fromLatin1(TFrm_Personeller::GirisColumn), QStringLiteral("Giriş Zamanı"),
                         QStringLiteral("GIRIS"), 118, Band::Left)
            .sorted(widgets::SortOrder::Ascending),
        col(3, QStringLiteral("Çıkış Zamanı"), QStringLiteral("CIKIS"), 118, Band::Left),
        col(4, QStringLiteral("Ziyaretçi Adı Soyadı"), QStringLiteral("ADI_SOYADI"), 190),
        col(5, QStringLiteral("Telefon"), QStringLiteral("TEL"), 100),
        col(6, QStringLiteral("Firma Adı"), QStringLiteral("FIRMA_ADI"), 200),
        col(7, QStringLiteral("Kimlik Belge Türü"), QStringLiteral("KIMLIK_BELGE_TURU"), 160),
        col(8, QStringLiteral("Kimlik No"), QStringLiteral("KIMLIK_NO"), 120),
        col(9, QStringLiteral("Departman"), QStringLiteral("DEPARTMAN_ADI"), 150),
        col(10, QStringLiteral("Ziyaret Edilecek Personel"), QStringLiteral("PERSONEL_ADI"), 185),
        col(11, QStringLiteral("Ziyaret Sebebi"), QStringLiteral("ZIYARET_SEBEBI"), 180),
        col(12, QStringLiteral("Ziyaretçi Kartı"), QStringLiteral("KART_NO"), 80),
        col(13, QStringLiteral("Ziyaretçi Kartı Teslimi"), QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 110)
            .withValues({{2, QStringLiteral("Teslim Edildi")}, {1, QStringLiteral("Teslim Edilmedi")}}),
        col(14, QStringLiteral("Ziyaretçi"), QStringLiteral("ZIYARETCI_SAYISI"), 60),
        col(15, QStringLiteral("Araç Marka"), QStringLiteral("ARAC_MARKA"), 150),
        col(16, QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA"), 90),
        col(17, QStringLiteral("Süre"), QStringLiteral("SURE"), 65, Band::Right).withFormat(QStringLiteral(",0.00 Saat")),
        col(18, QStringLiteral("Ziyaret"), QStringLiteral("GIRIS_CIKIS"), 60, Band::Right)
            .withValues({{1, QStringLiteral("GİRİŞ")}, {2, QStringLiteral("ÇIKIŞ")}})
            .rightAligned(),
    };
}

QPushButton *barButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedHeight(DepartmentBarHeight - 6);
    return button;
}

}  // namespace

// The pane button and grid names set here are the ones the constructor looks up again through the
// base window.
widgets::ListWindowDesign personellerDesign(TFrm_DataModule *dm)
{
    widgets::ListWindowDesign s;
    s.formName = QStringLiteral("Frm_Personeller");
    s.caption = QStringLiteral("Personeller");

    widgets::ListPaneDesign &up = s.upper;
    up.caption = QStringLiteral("PERSONEL LİSTESİ");
    up.headingIcon = QStringLiteral("staff");
    up.buttons = bandButtons(QStringLiteral("cxButton5"), QLatin1String(reports::kStaffTemplate),
                             QStringLiteral("cxButton3"));
    up.gridName = QStringLiteral("cxGrid1");
    // Without a data module the pane has columns and buttons but no dataset or data source.
    if (dm) {
        up.dataset = dm->Tbl_Personel_Liste;
        up.dataSource = dm->Ds_Personel_Liste;
    }
    up.columns = personelColumns();
    // The footer sits on the staff name column.
    up.footerColumn = QStringLiteral("cxGridDBBandedTableView2Column2");
    up.detailed = false;   // the photograph and the details are the visit's

    widgets::ListPaneDesign &down = s.lower;
    down.caption = QStringLiteral("ZİYARETÇİ LİSTESİ");
    down.headingIcon = QStringLiteral("visitor");
    down.buttons = bandButtons(QStringLiteral("cxButton6"), QLatin1String(reports::kVisitorTemplate),
                               QStringLiteral("cxButton4"));
    down.gridName = QStringLiteral("cxGrid2");
    if (dm) {
        down.dataset = dm->Tbl_ZC_Liste;
        down.dataSource = dm->Ds_ZC_Liste;
    }
    down.columns = ziyaretColumns();
    // The visits footer sits on the entry time column.
    down.footerColumn = QString::fromLatin1(TFrm_Personeller::GirisColumn);

    s.camera = false;   // the department list stands above the photograph
    // The visit's details as the visitor list shows them, but for the identity number.
    s.detailRows = ziyaretDetailRows(false);
    return s;
}

TFrm_Personeller::TFrm_Personeller(QWidget *parent) : TFrm_Personeller(Frm_DataModule, parent) {}

TFrm_Personeller::TFrm_Personeller(TFrm_DataModule *dm, QWidget *parent)
    : widgets::ListWindow(personellerDesign(dm), parent), m_dm(dm)
{
    // Pointers into the widgets the base window built, kept under the names the rest of the
    // program uses. The buttons are found by the object names given in the design.
    cxGrid1 = upperGrid();
    cxGrid2 = lowerGrid();
    cxButton5 = button(QStringLiteral("cxButton5"));
    cxButton3 = button(QStringLiteral("cxButton3"));
    cxButton6 = button(QStringLiteral("cxButton6"));
    cxButton4 = button(QStringLiteral("cxButton4"));
    Image3 = photoImage();
    cxDBVerticalGrid1 = detailPanel();

    // The top of the right part: the departments, and under them a dark bar
    // with the two buttons that choose what the staff list shows.
    auto *top = new QWidget(this);
    auto *layout = new QVBoxLayout(top);
    // No margins or spacing, so the grid and the bar fill the top part edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cxGrid3 = new widgets::DataGrid(top);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->setListName(QStringLiteral("Departmanlar"));
    cxGrid3->setMode(widgets::DataGrid::Mode::List);
    // An icon column 26 wide and the name 215 wide, fitted to the grid's width.
    cxGrid3->setColumns({
        GridColumn::iconOnly(QStringLiteral("cxGrid3DBTableView1Column1"), widgets::icon(QStringLiteral("department")),
                             Band::Middle, 26),
        GridColumn::text(QStringLiteral("cxGrid3DBTableView1Column2"), QStringLiteral("Departman Adı"),
                         QStringLiteral("DEPARTMAN_ADI"), 215),
    });
    cxGrid3->setColumnsFitted(true);
    cxGrid3->setHeaderHeight(23);
    cxGrid3->setFooterVisible(false);
    // Without a data module the department grid stays empty.
    if (dm)
        cxGrid3->setDataSource(dm->Ds_Departman_Liste);
    // Stretch 1 gives the grid every pixel the fixed-height bar leaves.
    layout->addWidget(cxGrid3, 1);

    auto *bar = new QFrame(top);
    bar->setFixedHeight(DepartmentBarHeight);
    // Painted like the pane headings, which gives the dark bar.
    paintAsHeading(bar);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(3, 3, 3, 3);
    barLayout->setSpacing(3);
    cxButton1 = barButton(QStringLiteral("cxButton1"), QStringLiteral("Departmanlara Göre"), bar);
    cxButton2 = barButton(QStringLiteral("cxButton2"), QStringLiteral("Tüm Departmanlar"), bar);
    barLayout->addWidget(cxButton1);
    barLayout->addWidget(cxButton2);
    layout->addWidget(bar);
    setRightTop(top, true);

    // Both handlers run inside ui::guarded, like the other window handlers.
    connect(cxButton1, &QPushButton::clicked, this, [this] { ui::guarded([this] { cxButton1Click(); }); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { ui::guarded([this] { cxButton2Click(); }); });
    // The clicked row is the current department by the time the grid says so.
    connect(cxGrid3, &widgets::DataGrid::rowsClicked, this,
            [this] { ui::guarded([this] { cxGrid3DBTableView1CellClick(); }); });
}

TFrm_Personeller::~TFrm_Personeller()
{
    // The global is cleared only while it still points at this window.
    if (Frm_Personeller == this)
        Frm_Personeller = nullptr;
}

void TFrm_Personeller::FormShow()
{
    // The departments first: the staff list follows their current row, and
    // the visits follow the staff list's.
    if (m_dm)
        m_dm->Tbl_Departman_Liste->open();
    widgets::ListWindow::FormShow();
}

bool TFrm_Personeller::FormCloseQuery()
{
    // The base result is ignored: the window always agrees to close, and the department list is
    // closed on each query.
    widgets::ListWindow::FormCloseQuery();
    if (m_dm)
        m_dm->Tbl_Departman_Liste->close();
    return true;
}

void TFrm_Personeller::cxButton1Click()
{
    showStaff(true);
}

void TFrm_Personeller::cxButton2Click()
{
    showStaff(false);
}

void TFrm_Personeller::showStaff(bool ofCurrentDepartment)
{
    if (!m_dm)
        return;
    // The visits close first so that they are read once, for the new list.
    m_dm->Tbl_ZC_Liste->close();
    // Closes the staff list and sets its master and select for the chosen mode; it stays closed
    // until the next line.
    chooseStaffList(m_dm, ofCurrentDepartment);
    m_dm->Tbl_Personel_Liste->open();
    // Opened last, after the staff list, so its first read sees the new focused staff member.
    m_dm->Tbl_ZC_Liste->open();
}

void TFrm_Personeller::refreshStaff()
{
    // A closed list is left alone and is not opened here.
    if (m_dm && m_dm->Tbl_Personel_Liste->isActive())
        m_dm->Tbl_Personel_Liste->fullRefresh();
}

// Leaves the staff list closed for the caller to open; unlike the window's handlers, it expects a
// non-null data module.
void chooseStaffList(TFrm_DataModule *dm, bool ofCurrentDepartment)
{
    db::Dataset *staff = dm->Tbl_Personel_Liste;
    staff->close();
    // Every staff member is nobody's detail: moving through the departments
    // then leaves the list (and its focused staff member) as it is.
    staff->setMaster(ofCurrentDepartment ? dm->Tbl_Departman_Liste : nullptr);
    // The select comes from personelListeSql with the same flag as the master, so the select and
    // the master are always set for the same mode.
    staff->setSelectSql(TFrm_DataModule::personelListeSql(ofCurrentDepartment));
}

void showStaffVisits(TFrm_DataModule *dm, PersonelZiyaret which)
{
    if (!dm)
        return;
    db::Dataset *visits = dm->Tbl_ZC_Liste;
    // The enum value goes to zcListeSql as is: Giris 1, Cikis 2, GirisCikis 0.
    const QString sql = TFrm_DataModule::zcListeSql(int(which));
    // An open list has its select replaced, while a closed one only stores it for its next open,
    // so the choice outlasts hiding the window.
    if (visits->isActive())
        visits->replaceSelect(sql);
    else
        visits->setSelectSql(sql);
}
