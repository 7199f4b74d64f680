/*
 * Builds the attendance list window from a declarative design rather than by hand. pdksDesign
 * fills a ListWindowDesign with two panes: the upper one is bound to the entry dataset and lists
 * staff inside, and the lower one is bound to the exit dataset and lists ended periods. Each pane
 * gets its buttons, columns, footer and context menu, and the ListWindow base creates the widgets
 * from that. The constructor then fetches the created grids, buttons and menus back by object name
 * into the public members. It wires both search buttons to one helper that empties a grid's filter
 * and puts the cursor in the registry number cell of its filter row.
 */
#include "staff/pdks.h"

#include "data/modules/DataModul.h"
#include "reports/DtModulRapor.h"
#include "widgets/forms/StayCommandItems.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/icons/Icons.h"

#include <QMenu>
#include <QPushButton>
#include <QTableView>

TFrm_pdks *Frm_pdks = nullptr;

namespace {

using widgets::Band;
using widgets::GridColumn;
using widgets::ListAction;
using widgets::ListButtonDesign;

// Shared noun handed to both menu builders; the tests expect items built from it such as "Personel
// Giriş Ekle" and "Personel Çıkış İptal".
const QString kNoun = QStringLiteral("Personel");
// "dd.mm.yyyy HH:mm " whole in the program's font, as in the other lists.
constexpr int kTimeWidth = 118;

// Returns the three band buttons in left-to-right order: search, print against the attendance
// report template, and export. The search button is a Command, so it does nothing until the
// constructor attaches a handler with setCommand. The names passed here are the same ones the
// constructor looks up with button(), so a rename must be made in both places.
QVector<ListButtonDesign> bandButtons(const QString &search, const QString &print, const QString &excel)
{
    return {
        {search, QStringLiteral("Kayıt Ara"), QString(), ListAction::Command, true, 0},
        ListButtonDesign::print(print, QLatin1String(reports::kAttendanceTemplate)),
        ListButtonDesign::exportList(excel),
    };
}

QVector<GridColumn> girisColumns()
{
    // Object names are this prefix plus a digit, e.g. prefix + '2' gives
    // "cxGridDBBandedTableView1Column2", which pdksDesign names as the upper footer column.
    const QString view = QStringLiteral("cxGridDBBandedTableView1Column");
    // The leading state icon column is hidden. The entry time is sorted ascending, so the inside
    // list runs by arrival. The registry column keeps the fixed name "grdsicil" that
    // cxButton1Click targets.
    return {
        GridColumn::iconOnly(view + QLatin1Char('1'), widgets::icon(QStringLiteral("state-inside"))).hidden(),
        GridColumn::text(view + QLatin1Char('2'), QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), kTimeWidth)
            .inBand(Band::Left)
            .sorted(widgets::SortOrder::Ascending),
        GridColumn::text(QStringLiteral("grdsicil"), QStringLiteral("Sicil no"), QStringLiteral("SICIL_NO"), 120)
            .inBand(Band::Left),
        GridColumn::text(view + QLatin1Char('3'), QStringLiteral("Personel Adı"), QStringLiteral("PERSONEL_ADI"), 200),
        GridColumn::text(view + QLatin1Char('4'), QStringLiteral("Personel Ünvanı"), QStringLiteral("UNVANI"), 165)
            .inBand(Band::Right),
    };
}

QVector<GridColumn> cikisColumns()
{
    const QString view = QStringLiteral("cxGridDBBandedColumn");
    // The exit time column takes its name from TFrm_pdks::CikisColumn instead of prefix plus
    // digit, so the footer, the today condition and outside callers all name the same column. The
    // registry column "grdsicil1" is what cxButton2Click targets. Süre is shown with the ",0.00
    // Saat" format, so an 08:00–12:00 period reads "4.00 Saat".
    return {
        GridColumn::iconOnly(view + QLatin1Char('1'), widgets::icon(QStringLiteral("state-left"))).hidden(),
        GridColumn::text(QString::fromLatin1(TFrm_pdks::CikisColumn), QStringLiteral("Çıkış Zamanı"),
                         QStringLiteral("CIKIS"), kTimeWidth)
            .inBand(Band::Left)
            .sorted(widgets::SortOrder::Ascending),
        GridColumn::text(QStringLiteral("grdsicil1"), QStringLiteral("Sicil No"), QStringLiteral("SICIL_NO"), 120)
            .inBand(Band::Left),
        GridColumn::text(view + QLatin1Char('2'), QStringLiteral("Personel Adı"), QStringLiteral("PERSONEL_ADI"), 200),
        GridColumn::text(view + QLatin1Char('4'), QStringLiteral("Personel Ünvanı"), QStringLiteral("UNVANI"), 165),
        GridColumn::text(view + QLatin1Char('5'), QStringLiteral("Giriş Zamanı"), QStringLiteral("GIRIS"), kTimeWidth)
            .inBand(Band::Right),
        GridColumn::text(view + QLatin1Char('6'), QStringLiteral("Süre"), QStringLiteral("SURE"), 65)
            .inBand(Band::Right)
            .withFormat(QStringLiteral(",0.00 Saat")),
    };
}

// The list's filter emptied, then the operator typing a registry number
// into the filter row: the list narrows as it is typed.
void searchByRegistryNumber(widgets::DataGrid *grid, const QString &column)
{
    // Clearing first drops whatever narrowed the list: filter row text above, and below the today
    // condition on the exit column as well. The lower list therefore goes from today's departures
    // to every ended period.
    grid->clearFilter();
    grid->view()->setFocus(Qt::OtherFocusReason);
    grid->focusFilterRow(column);
}

}  // namespace

widgets::ListWindowDesign pdksDesign(TFrm_DataModule *dm)
{
    widgets::ListWindowDesign s;
    s.formName = QStringLiteral("Frm_pdks");
    s.caption = QStringLiteral("Personel Takip");

    widgets::ListPaneDesign &up = s.upper;
    up.caption = QStringLiteral("PERSONEL GİRİŞ");
    up.headingIcon = QStringLiteral("attendance");
    up.buttons = bandButtons(QStringLiteral("cxButton1"), QStringLiteral("cxButton5"), QStringLiteral("cxButton3"));
    up.gridName = QStringLiteral("cxGrid2");
    // Without a data module the panes keep no dataset or data source; everything else in the
    // design is still filled.
    if (dm) {
        up.dataset = dm->Tbl_Pdks_Giris;
        up.dataSource = dm->Ds_Pdks_Giris;
    }
    up.columns = girisColumns();
    up.footerColumn = QStringLiteral("cxGridDBBandedTableView1Column2");
    up.menu = widgets::insideListMenu(kNoun);

    widgets::ListPaneDesign &down = s.lower;
    down.caption = QStringLiteral("PERSONEL ÇIKIŞ");
    down.headingIcon = QStringLiteral("exit-door");
    down.buttons = bandButtons(QStringLiteral("cxButton2"), QStringLiteral("cxButton6"), QStringLiteral("cxButton4"));
    down.gridName = QStringLiteral("cxGrid1");
    if (dm) {
        down.dataset = dm->Tbl_Pdks_Cikis;
        down.dataSource = dm->Ds_Pdks_Cikis;
    }
    down.columns = cikisColumns();
    // Footer and today condition both sit on the exit time column, so the lower list opens showing
    // only periods whose exit falls today.
    down.footerColumn = QString::fromLatin1(TFrm_pdks::CikisColumn);
    down.todayColumn = QString::fromLatin1(TFrm_pdks::CikisColumn);
    down.menu = widgets::leftListMenu(kNoun, false, false);

    // No camera, photograph or details: the lists take the whole width.
    s.photoPanel = false;
    return s;
}

// Delegates to the main constructor with the run's global data module.
TFrm_pdks::TFrm_pdks(QWidget *parent) : TFrm_pdks(Frm_DataModule, parent) {}

// The base class builds every widget from pdksDesign before this body runs, which is why the name
// lookups below find them. Only the two search buttons get a command here.
TFrm_pdks::TFrm_pdks(TFrm_DataModule *dm, QWidget *parent) : widgets::ListWindow(pdksDesign(dm), parent)
{
    cxGrid2 = upperGrid();
    cxGrid1 = lowerGrid();
    cxButton1 = button(QStringLiteral("cxButton1"));
    cxButton5 = button(QStringLiteral("cxButton5"));
    cxButton3 = button(QStringLiteral("cxButton3"));
    cxButton2 = button(QStringLiteral("cxButton2"));
    cxButton6 = button(QStringLiteral("cxButton6"));
    cxButton4 = button(QStringLiteral("cxButton4"));
    PopupMenu1 = upperMenu();
    PopupMenu2 = lowerMenu();
    setCommand(QStringLiteral("cxButton1"), [this] { cxButton1Click(); });
    setCommand(QStringLiteral("cxButton2"), [this] { cxButton2Click(); });
}

TFrm_pdks::~TFrm_pdks()
{
    // Cleared only when the global still points at this instance, so destroying some other
    // instance never nulls a live window's reference.
    if (Frm_pdks == this)
        Frm_pdks = nullptr;
}

void TFrm_pdks::cxButton1Click()
{
    searchByRegistryNumber(cxGrid2, QStringLiteral("grdsicil"));
}

void TFrm_pdks::cxButton2Click()
{
    searchByRegistryNumber(cxGrid1, QStringLiteral("grdsicil1"));
}
