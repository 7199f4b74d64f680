/*
 * Builds the design of the vehicle list window and lets widgets::PhotoListWindow build the window
 * from it. The upper pane lists the vehicles inside from Tbl_Arac_Giris, and the lower pane lists
 * those that left from Tbl_Arac_Cikis. The right side holds the camera buttons and eleven detail
 * rows. The constructor then looks the built widgets up by object name and keeps them in
 * TFrm_Araclar's public fields, so every name given in the design must match the name looked up.
 * Frm_Araclar is shared state that only the destructor here touches.
 */
#include "vehicles/Araclar.h"

#include "data/modules/DataModul.h"
#include "reports/DtModulRapor.h"
#include "widgets/forms/StayCommandItems.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/icons/Icons.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

// Stays null until it is assigned elsewhere; neither constructor here sets it.
TFrm_Araclar *Frm_Araclar = nullptr;

namespace {

using widgets::Band;
using widgets::GridColumn;
using widgets::ListAction;
using widgets::ListButtonDesign;

// Print comes first, then export, and the buttons appear in this order with print on the left.
// Both names are object names that the constructor later finds with button().
QVector<ListButtonDesign> bandButtons(const QString &print, const QString &excel)
{
    return {
        ListButtonDesign::print(print, QLatin1String(reports::kVehicleTemplate)),
        ListButtonDesign::exportList(excel),
    };
}

// The columns both lists share, after the time and the plate: the driver,
// the transport and the load.
QVector<GridColumn> vehicleColumns(const std::function<GridColumn(int, const QString &, const QString &, int)> &col,
                                   int first)
{
    // Numbers the six columns from first upward through the caller's factory. With first 4 they
    // become Column4 to Column9, so the caller's next column must take 10, as both callers do.
    return {
        col(first, QStringLiteral("Şöför Adı Soyadı"), QStringLiteral("SOFOR_ADI_SOYADI"), 150),
        col(first + 1, QStringLiteral("Telefon"), QStringLiteral("TEL"), 95),
        col(first + 2, QStringLiteral("Taşıma Şirketi"), QStringLiteral("TASIMA_SIRKETI"), 150),
        col(first + 3, QStringLiteral("Evrak No"), QStringLiteral("EVRAK_NO"), 100),
        col(first + 4, QStringLiteral("Araç Marka"), QStringLiteral("ARAC_MARKA"), 120),
        col(first + 5, QStringLiteral("Yük Türü"), QStringLiteral("YUK_TURU"), 110),
    };
}

auto columnNamed(const QString &prefix)
{
    // The prefix is copied into the lambda because the lambda outlives the reference parameter.
    // With prefix cxGridDBBandedColumn and n 3 it yields cxGridDBBandedColumn3, which is
    // TFrm_Araclar::CikisColumn.
    return [prefix](int n, const QString &caption, const QString &field, int width) {
        return GridColumn::text(prefix + QString::number(n), caption, field, width);
    };
}

QVector<GridColumn> girisColumns()
{
    const auto col = columnNamed(QStringLiteral("cxGridDBBandedTableView1Column"));
    // The icon column is built without col because it has no caption or field. The entry time,
    // named Column2, is the sort key and also the footer column set in araclarDesign.
    QVector<GridColumn> columns{
        GridColumn::iconOnly(QStringLiteral("cxGridDBBandedTableView1Column1"),
                             widgets::icon(QStringLiteral("vehicle-in"))),
        col(2, QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), 118)
            .inBand(Band::Left)
            .sorted(widgets::SortOrder::Ascending),
        col(3, QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA"), 90).inBand(Band::Left),
    };
    columns += vehicleColumns(col, 4);
    columns << col(10, QStringLiteral("Ziyaretçi Kartı"), QStringLiteral("KART_NO"), 90).inBand(Band::Right);
    return columns;
}

QVector<GridColumn> cikisColumns()
{
    const auto col = columnNamed(QStringLiteral("cxGridDBBandedColumn"));
    // Exit time is numbered 3 and plate 2, against their order here, so that the exit time's name
    // equals TFrm_Araclar::CikisColumn. The footer and the today narrowing use that name; swapping
    // the numbers would point both at the plate.
    QVector<GridColumn> columns{
        GridColumn::iconOnly(QStringLiteral("cxGridDBBandedColumn1"), widgets::icon(QStringLiteral("vehicle-out"))),
        col(3, QStringLiteral("Çıkış Zamanı"), QStringLiteral("CIKIS"), 118)
            .inBand(Band::Left)
            .sorted(widgets::SortOrder::Ascending),
        col(2, QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA"), 90).inBand(Band::Left),
    };
    columns += vehicleColumns(col, 4);
    // Delivery codes show as text: 2 as Teslim Edildi and 1 as Teslim Edilmedi, and no other value
    // has an entry. Duration is shown in hours with two decimals.
    columns << col(10, QStringLiteral("Ziyaretçi Kart Teslimi"), QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 130)
                   .withValues({{2, QStringLiteral("Teslim Edildi")}, {1, QStringLiteral("Teslim Edilmedi")}})
            << col(11, QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), 118).inBand(Band::Right)
            << col(12, QStringLiteral("Süre"), QStringLiteral("SURE"), 80)
                   .inBand(Band::Right)
                   .withFormat(QStringLiteral(",0.00 Saat"));
    return columns;
}

QVector<widgets::DetailRowDesign> detailRows()
{
    using widgets::DetailRowDesign;
    using widgets::EditorProperties;
    // Each row is named cxDBVerticalGrid1DBEditorRow plus its number, so row(2, ...) becomes
    // cxDBVerticalGrid1DBEditorRow2. A row given no properties gets a plain text editor.
    auto row = [](int n, const QString &caption, const QString &field,
                  const EditorProperties &p = EditorProperties::text()) {
        return DetailRowDesign{QStringLiteral("cxDBVerticalGrid1DBEditorRow%1").arg(n), caption, field, p};
    };
    // A heading comes first, then eleven rows. Row 1 maps GIRIS_CIKIS 1 and 2 to the entered and
    // left texts, and rows 4 and 5 edit date and time.
    return {
        DetailRowDesign::heading(QStringLiteral("cxDBVerticalGrid1CategoryRow1"), QStringLiteral("ZİYARETÇİ BİLGİLERİ")),
        row(1, QStringLiteral("Ziyaretçi Durumu"), QStringLiteral("GIRIS_CIKIS"),
            EditorProperties::codeList({{QStringLiteral("Araç Giriş Yaptı"), 1}, {QStringLiteral("Araç Çıkış Yaptı"), 2}})),
        row(2, QStringLiteral("Ziyaretçi Kart No"), QStringLiteral("KART_NO")),
        row(3, QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA")),
        row(4, QStringLiteral("Ziyaret Tarihi"), QStringLiteral("GIRIS"), EditorProperties::dateTime()),
        row(5, QStringLiteral("Çıkış Tarihi"), QStringLiteral("CIKIS"), EditorProperties::dateTime()),
        row(6, QStringLiteral("Ziyaret Süresi"), QStringLiteral("SURE"), EditorProperties::formatted(QStringLiteral(",0.00 Saat"))),
        row(7, QStringLiteral("Şöför Adı Soyadı"), QStringLiteral("SOFOR_ADI_SOYADI")),
        row(8, QStringLiteral("Taşıma Şirketi"), QStringLiteral("TASIMA_SIRKETI")),
        row(9, QStringLiteral("Araç Marka"), QStringLiteral("ARAC_MARKA")),
        row(10, QStringLiteral("Evrak No"), QStringLiteral("EVRAK_NO")),
        row(11, QStringLiteral("Yük Türü"), QStringLiteral("YUK_TURU")),
    };
}

}  // namespace

// Only the datasets depend on dm. With dm null, the design is otherwise the same, but neither pane
// gets a dataset or a data source.
widgets::ListWindowDesign araclarDesign(TFrm_DataModule *dm)
{
    const QString noun = QStringLiteral("Araç");
    widgets::ListWindowDesign s;
    s.formName = QStringLiteral("Frm_Araclar");
    s.caption = QStringLiteral("Araçlar");

    widgets::ListPaneDesign &up = s.upper;
    up.caption = QStringLiteral("ARAÇ GİRİŞ");
    up.headingIcon = QStringLiteral("vehicle");
    up.buttons = bandButtons(QStringLiteral("cxButton5"), QStringLiteral("cxButton3"));
    up.gridName = QStringLiteral("cxGrid2");
    if (dm) {
        up.dataset = dm->Tbl_Arac_Giris;
        up.dataSource = dm->Ds_Arac_Giris;
    }
    up.columns = girisColumns();
    up.footerColumn = QStringLiteral("cxGridDBBandedTableView1Column2");
    up.menu = widgets::insideListMenu(noun, QStringLiteral("Fotografı Aktar"));

    widgets::ListPaneDesign &down = s.lower;
    down.caption = QStringLiteral("ARAÇ ÇIKIŞ");
    down.headingIcon = QStringLiteral("exit-door");
    down.buttons = bandButtons(QStringLiteral("cxButton6"), QStringLiteral("cxButton4"));
    down.gridName = QStringLiteral("cxGrid1");
    if (dm) {
        down.dataset = dm->Tbl_Arac_Cikis;
        down.dataSource = dm->Ds_Arac_Cikis;
    }
    down.columns = cikisColumns();
    // The lower pane's footer and its today narrowing both use the exit time column.
    down.footerColumn = QString::fromLatin1(TFrm_Araclar::CikisColumn);
    down.todayColumn = QString::fromLatin1(TFrm_Araclar::CikisColumn);
    down.menu = widgets::leftListMenu(noun, true, true);

    s.cameraHint = QStringLiteral("Kamera seçim için <Kameraya Bağlan> tıklayınız.");
    s.cameraButtons = widgets::cameraButtons();
    s.detailRows = detailRows();
    return s;
}

// Builds on the global Frm_DataModule; while that is null, the panes get no datasets.
TFrm_Araclar::TFrm_Araclar(QWidget *parent) : TFrm_Araclar(Frm_DataModule, parent) {}

// The base class has built every widget from the design before this body runs. button() returns
// null for a name it does not find, so a name out of step with the design leaves its field null.
TFrm_Araclar::TFrm_Araclar(TFrm_DataModule *dm, QWidget *parent) : widgets::PhotoListWindow(araclarDesign(dm), parent)
{
    cxGrid2 = upperGrid();
    cxGrid1 = lowerGrid();
    cxButton5 = button(QStringLiteral("cxButton5"));
    cxButton3 = button(QStringLiteral("cxButton3"));
    cxButton6 = button(QStringLiteral("cxButton6"));
    cxButton4 = button(QStringLiteral("cxButton4"));
    Panel5 = cameraPanel();
    cxButton1 = button(QStringLiteral("cxButton1"));
    cxButton2 = button(QStringLiteral("cxButton2"));
    Image3 = photoImage();
    cxDBVerticalGrid1 = detailPanel();
    PopupMenu1 = upperMenu();
    PopupMenu2 = lowerMenu();
}

TFrm_Araclar::~TFrm_Araclar()
{
    // Cleared only while it still points at this window, so a window registered there later is
    // kept.
    if (Frm_Araclar == this)
        Frm_Araclar = nullptr;
}
