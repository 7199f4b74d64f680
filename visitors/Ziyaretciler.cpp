/*
 * Describes the visitor list window as data and lets the shared photo list window build it. The
 * window has an upper pane of visitors inside, a lower pane of visitors who left, camera buttons,
 * a photograph and a detail panel. ziyaretcilerDesign assembles the panes from the column, button
 * and detail-row helpers here. The constructor then looks up the built widgets by object name and
 * keeps them in public members. The two column-chooser buttons set KolonAyarlaTarget before
 * opening the chooser, which resolves that target to a grid through the global Frm_Ziyaretciler.
 */
#include "visitors/Ziyaretciler.h"

#include "data/modules/DataModul.h"
#include "reports/DtModulRapor.h"
#include "reports/Kolon_Ayarla.h"
#include "widgets/forms/StayCommandItems.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/icons/Icons.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

TFrm_Ziyaretciler *Frm_Ziyaretciler = nullptr;

namespace {

using widgets::Band;
using widgets::GridColumn;
using widgets::ListAction;
using widgets::ListButtonDesign;

const QVector<widgets::ValueText> kartTeslimi()
{
    // These are the codes of ZIYARETCI_KARTI_TESLIMI as both lists show them: 2 means delivered, 1
    // means not delivered.
    return {{2, QStringLiteral("Teslim Edildi")}, {1, QStringLiteral("Teslim Edilmedi")}};
}

QVector<ListButtonDesign> bandButtons(const QString &excel, const QString &print, const QString &columns)
{
    // Each pane gets three buttons: export, print with the visitor report template, and a column
    // chooser. The chooser is a plain command whose handler is attached by name in the
    // constructor.
    return {
        ListButtonDesign::exportList(excel),
        ListButtonDesign::print(print, QLatin1String(reports::kVisitorTemplate)),
        {columns, QStringLiteral("Kolon Gizle/Göster"), QStringLiteral("columns"), ListAction::Command, false, 0},
    };
}

// Columns of a view are named after it: "<view>Column<n>".
auto columnOf(const QString &view)
{
    // For example, columnOf("cxGridDBBandedTableView3") called with 4 names the column
    // "cxGridDBBandedTableView3Column4". The band defaults to the middle one.
    return [view](int n, const QString &caption, const QString &field, int width, Band band = Band::Middle) {
        return GridColumn::text(view + QStringLiteral("Column") + QString::number(n), caption, field, width, band);
    };
}

QVector<GridColumn> girisColumns()
{
    const QString v = QStringLiteral("cxGridDBBandedTableView3");
    const auto col = columnOf(v);
    // Column 1 is an icon with no field. Entry time is pinned to the left band and sorted oldest
    // first; card number and visitor count sit on the right band.
    return {
        GridColumn::iconOnly(v + QStringLiteral("Column1"), widgets::icon(QStringLiteral("state-inside"))),
        col(2, QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), 118, Band::Left)
            .sorted(widgets::SortOrder::Ascending),
        col(3, QStringLiteral("Ziyaretçi Adı Soyadı"), QStringLiteral("ADI_SOYADI"), 160),
        col(4, QStringLiteral("Telefon"), QStringLiteral("TEL"), 95),
        col(5, QStringLiteral("Firma Adı"), QStringLiteral("FIRMA_ADI"), 140),
        col(6, QStringLiteral("Kimlik Belge Türü"), QStringLiteral("KIMLIK_BELGE_TURU"), 110),
        col(7, QStringLiteral("Kimlik No"), QStringLiteral("KIMLIK_NO"), 100),
        col(8, QStringLiteral("Departman"), QStringLiteral("DEPARTMAN_ADI"), 120),
        col(9, QStringLiteral("Ziyaret Edilecek Personel"), QStringLiteral("PERSONEL_ADI"), 150),
        col(10, QStringLiteral("Ziyaret Sebebi"), QStringLiteral("ZIYARET_SEBEBI"), 140),
        col(11, QStringLiteral("Ziyaretçi Kartı Teslimi"), QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 130)
            .withValues(kartTeslimi()),
        col(12, QStringLiteral("Araç Marka"), QStringLiteral("ARAC_MARKA"), 90),
        col(13, QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA"), 85),
        col(14, QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA"), 160),
        col(15, QStringLiteral("Ziyaretçi Kartı"), QStringLiteral("KART_NO"), 90, Band::Right),
        col(16, QStringLiteral("Ziyaretçi"), QStringLiteral("ZIYARETCI_SAYISI"), 60, Band::Right),
    };
}

QVector<GridColumn> cikisColumns()
{
    const QString v = QStringLiteral("cxGridDBBandedTableView1");
    const auto col = columnOf(v);
    // The column numbers are not in display order. Column 5 holds CIKIS to match
    // TFrm_Ziyaretciler::CikisColumn, which the footer, the today filter and the z_cikis period
    // items look up by name, so renumbering it breaks them. Exit time sorts ascending on the left
    // band, and entry time and duration sit on the right.
    return {
        GridColumn::iconOnly(v + QStringLiteral("Column1"), widgets::icon(QStringLiteral("state-left"))),
        col(5, QStringLiteral("Çıkış Zamanı"), QStringLiteral("CIKIS"), 118, Band::Left)
            .sorted(widgets::SortOrder::Ascending),
        col(2, QStringLiteral("Ziyaretçi Adı Soyadı"), QStringLiteral("ADI_SOYADI"), 160),
        col(3, QStringLiteral("Telefon"), QStringLiteral("TEL"), 95),
        col(4, QStringLiteral("Firma Adı"), QStringLiteral("FIRMA_ADI"), 140),
        col(6, QStringLiteral("Kimlik Belge Türü"), QStringLiteral("KIMLIK_BELGE_TURU"), 110),
        col(7, QStringLiteral("Kimlik No"), QStringLiteral("KIMLIK_NO"), 100),
        col(8, QStringLiteral("Departman"), QStringLiteral("DEPARTMAN_ADI"), 120),
        col(9, QStringLiteral("Ziyaret Edilecek Personel"), QStringLiteral("PERSONEL_ADI"), 150),
        col(10, QStringLiteral("Ziyaret Sebebi"), QStringLiteral("ZIYARET_SEBEBI"), 140),
        col(11, QStringLiteral("Ziyaretçi Kartı"), QStringLiteral("KART_NO"), 90),
        col(12, QStringLiteral("Ziyaretçi Kartı Teslimi"), QStringLiteral("ZIYARETCI_KARTI_TESLIMI"), 130)
            .withValues(kartTeslimi()),
        col(13, QStringLiteral("Ziyaretçi"), QStringLiteral("ZIYARETCI_SAYISI"), 60),
        col(14, QStringLiteral("Araç Marka"), QStringLiteral("ARAC_MARKA"), 90),
        col(15, QStringLiteral("Araç Plaka"), QStringLiteral("ARAC_PLAKA"), 85),
        col(16, QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA"), 160),
        col(17, QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), 118, Band::Right),
        col(18, QStringLiteral("Süre"), QStringLiteral("SURE"), 80, Band::Right)
            .withFormat(QStringLiteral(",0.00 Saat")),
    };
}

}  // namespace

QVector<widgets::DetailRowDesign> ziyaretDetailRows(bool identityNumber)
{
    using widgets::DetailRowDesign;
    using widgets::EditorProperties;
    // Each row name is the prefix plus a fixed number, so 7 gives cxDBVerticalGrid1DBEditorRow7.
    // Leaving out the identity row therefore leaves a gap instead of renaming rows 8 to 11.
    const QString r = QStringLiteral("cxDBVerticalGrid1DBEditorRow");
    auto row = [&r](int n, const QString &caption, const QString &field,
                    const EditorProperties &p = EditorProperties::text()) {
        return DetailRowDesign{r + QString::number(n), caption, field, p};
    };
    QVector<DetailRowDesign> rows{
        DetailRowDesign::heading(QStringLiteral("cxDBVerticalGrid1CategoryRow1"), QStringLiteral("ZİYARETÇİ BİLGİLERİ")),
        row(1, QStringLiteral("Ziyaretçi Durumu"), QStringLiteral("GIRIS_CIKIS"),
            EditorProperties::codeList({{QStringLiteral("Ziyaretçi Giriş Yaptı"), 1},
                                        {QStringLiteral("Ziyaretçi Çıkış Yaptı"), 2}})),
        row(2, QStringLiteral("Ziyaretçi Kart No"), QStringLiteral("KART_NO")),
        row(3, QStringLiteral("Ziyaret Tarihi"), QStringLiteral("GIRIS"), EditorProperties::dateTime()),
        row(4, QStringLiteral("Çıkış Tarihi"), QStringLiteral("CIKIS"), EditorProperties::dateTime()),
        row(5, QStringLiteral("Ziyaret Süresi"), QStringLiteral("SURE"), EditorProperties::formatted(QStringLiteral(",0.00 Saat"))),
        row(6, QStringLiteral("Adı Soyadı"), QStringLiteral("ADI_SOYADI")),
    };
    // Kimlik No is inserted only when identityNumber is set, and then it falls between the name
    // and the company.
    if (identityNumber)
        rows << row(7, QStringLiteral("Kimlik No"), QStringLiteral("KIMLIK_NO"));
    rows << row(8, QStringLiteral("Firma"), QStringLiteral("FIRMA_ADI"))
         << row(9, QStringLiteral("Departman"), QStringLiteral("DEPARTMAN_ADI"))
         << row(10, QStringLiteral("Personel"), QStringLiteral("PERSONEL_ADI"))
         << row(11, QStringLiteral("Ziyaret Sebebi"), QStringLiteral("ZIYARET_SEBEBI"));
    return rows;
}

widgets::ListWindowDesign ziyaretcilerDesign(TFrm_DataModule *dm)
{
    const QString noun = QStringLiteral("Ziyaretçi");
    widgets::ListWindowDesign s;
    s.formName = QStringLiteral("Frm_Ziyaretciler");
    s.caption = QStringLiteral("Ziyaretçiler");

    // up and down are references into s, so the assignments below fill the returned design
    // directly.
    widgets::ListPaneDesign &up = s.upper;
    up.caption = QStringLiteral("ZİYARETÇİ GİRİŞ");
    up.headingIcon = QStringLiteral("visitor");
    up.buttons = bandButtons(QStringLiteral("cxButton3"), QStringLiteral("cxButton5"), QStringLiteral("btn8"));
    up.gridName = QStringLiteral("cxGrid3");
    // Without a data module the panes get no datasets, but the rest of the design is still
    // complete.
    if (dm) {
        up.dataset = dm->Tbl_Ziyaretci_Giris;
        up.dataSource = dm->Ds_Ziyaretci_Giris;
    }
    up.columns = girisColumns();
    up.footer = true;   // shown, but its count belongs to no column
    up.menu = widgets::insideListMenu(noun, QStringLiteral("Fotografı  Aktar"));

    widgets::ListPaneDesign &down = s.lower;
    down.caption = QStringLiteral("ZİYARETÇİ ÇIKIŞ");
    down.headingIcon = QStringLiteral("exit-door");
    // The lower pane uses its own button names, and the constructor must look up exactly these.
    down.buttons = bandButtons(QStringLiteral("cxButton4"), QStringLiteral("cxButton6"), QStringLiteral("cxButton8"));
    down.gridName = QStringLiteral("cxGrid2");
    if (dm) {
        down.dataset = dm->Tbl_Ziyaretci_Cikis;
        down.dataSource = dm->Ds_Ziyaretci_Cikis;
    }
    down.columns = cikisColumns();
    down.footer = true;
    // The lower pane's footer and its today filter both act on the exit-time column.
    down.footerColumn = QString::fromLatin1(TFrm_Ziyaretciler::CikisColumn);
    down.todayColumn = QString::fromLatin1(TFrm_Ziyaretciler::CikisColumn);
    down.menu = widgets::leftListMenu(noun, true, true);

    s.photoPanel = true;
    s.cameraHint = QStringLiteral("Kamera seçim için <Kameraya Bağlan> tıklayınız.");
    // The shared camera buttons come first, then the badge button cxButton7, which prints with the
    // badge template.
    s.cameraButtons = widgets::cameraButtons();
    s.cameraButtons << ListButtonDesign::print(QStringLiteral("cxButton7"), QLatin1String(reports::kBadgeTemplate),
                                               QStringLiteral("Yaka Kartı"), QString());
    // This window's detail panel includes the identity number.
    s.detailRows = ziyaretDetailRows(true);
    return s;
}

// Delegates using the run's global data module.
TFrm_Ziyaretciler::TFrm_Ziyaretciler(QWidget *parent) : TFrm_Ziyaretciler(Frm_DataModule, parent) {}

TFrm_Ziyaretciler::TFrm_Ziyaretciler(TFrm_DataModule *dm, QWidget *parent)
    : widgets::PhotoListWindow(ziyaretcilerDesign(dm), parent)
{
    // These lookups run after the base class has built the window from the design, so every name
    // here must be one that was given to a built widget.
    cxGrid3 = upperGrid();
    cxGrid2 = lowerGrid();
    Label1 = findChild<QLabel *>(QStringLiteral("Label1"));
    Label2 = findChild<QLabel *>(QStringLiteral("Label2"));
    cxButton3 = button(QStringLiteral("cxButton3"));
    cxButton5 = button(QStringLiteral("cxButton5"));
    btn8 = button(QStringLiteral("btn8"));
    cxButton4 = button(QStringLiteral("cxButton4"));
    cxButton6 = button(QStringLiteral("cxButton6"));
    cxButton8 = button(QStringLiteral("cxButton8"));
    Panel5 = cameraPanel();
    cxButton1 = button(QStringLiteral("cxButton1"));
    cxButton2 = button(QStringLiteral("cxButton2"));
    cxButton7 = button(QStringLiteral("cxButton7"));
    Image3 = photoImage();
    cxDBVerticalGrid1 = detailPanel();
    PopupMenu1 = upperMenu();
    PopupMenu2 = lowerMenu();

    // The column chooser serves the two grids of this window.
    setKolonAyarlaGrids([](int target) -> widgets::DataGrid * {
        // The lookup goes through the global rather than through this, so it returns no grid once
        // the window is gone. Target 1 gives the inside grid, 2 gives the grid of those who left,
        // and any other value gives none.
        if (!Frm_Ziyaretciler)
            return nullptr;
        return target == 1 ? Frm_Ziyaretciler->cxGridDBBandedTableView3()
                           : target == 2 ? Frm_Ziyaretciler->cxGridDBBandedTableView1() : nullptr;
    });
    // The two column-chooser buttons are commands with no action of their own; these lines bind
    // them to the click handlers below.
    setCommand(QStringLiteral("btn8"), [this] { btn8Click(); });
    setCommand(QStringLiteral("cxButton8"), [this] { cxButton8Click(); });
}

void TFrm_Ziyaretciler::btn8Click()
{
    // The target is set before the chooser opens, because the chooser reads it to pick a grid
    // through the lookup set in the constructor.
    KolonAyarlaTarget = 1;
    ShowKolonAyarlaForm();
}

void TFrm_Ziyaretciler::cxButton8Click()
{
    KolonAyarlaTarget = 2;
    ShowKolonAyarlaForm();
}

TFrm_Ziyaretciler::~TFrm_Ziyaretciler()
{
    // The global is cleared only if it still points at this instance.
    if (Frm_Ziyaretciler == this)
        Frm_Ziyaretciler = nullptr;
}
