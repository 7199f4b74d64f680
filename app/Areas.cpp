/*
 * Fills the one registry that the main window reads for everything area-specific. For each of the
 * four groups it registers a list window factory, the navigation items with their handlers, the
 * period items, the grid layout files and the unattended lists; it then registers the "Tanımlar"
 * menu handlers. A handler's key is the item or entry name plus "Click", the same key that
 * runHandler builds on a click. registerAllAreas has to run before the main window is constructed,
 * because the navigation bar and the visibility of groups and menu entries are built from the
 * registry in its constructor.
 */
#include "app/Areas.h"

#include "admin/Firma.h"
#include "admin/Kullanici.h"
#include "data/modules/DataModul.h"
#include "reports/GridExport.h"
#include "reports/TanimliRapor.h"
#include "staff/AttendanceMember.h"
#include "staff/Departman.h"
#include "staff/Personel_Karti.h"
#include "staff/Personeller.h"
#include "staff/pdks.h"
#include "vehicles/Araclar.h"
#include "vehicles/Member.h"
#include "visitors/Member.h"
#include "visitors/Ziyaretci_Karti.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/forms/ListWindow.h"
#include "widgets/forms/PeriodItems.h"
#include "widgets/forms/StayCommandItems.h"

namespace areas {

namespace {

// A navigation group's items, followed by its period family.
void registerGroupWithPeriods(int group, Navigation navigation, const widgets::PeriodFamily &period)
{
    // The family is registered before its handlers are taken. Setting periodFamily makes
    // buildNavBar append the family's period items after the group's own items.
    widgets::registerPeriodFamily(period);
    // registerHandler uses insert, so a name that is already registered gets the later handler.
    for (const auto &[name, handler] : widgets::periodHandlers(period.prefix))
        registerHandler(name, handler);
    navigation.periodFamily = period.prefix;
    registerNavigation(group, navigation);
}

// A stay member's navigation group: its commands under the member's noun,
// then its period items.
struct StayGroup {
    int group;
    QString prefix;                   // "a_": "a_giris_ekle", "a_cikis", ...
    QString noun;                     // "Araç"
    bool card;                        // "Ziyaretçi Kartı Teslimi" among the commands
    widgets::StayKindSource kind;
    widgets::PeriodFamily period;
};

// Builds a stay member's group from the shared stay command list, so the vehicle, visitor and
// attendance groups differ only in prefix, noun, card flag, kind and period.
void registerStayGroup(const StayGroup &g)
{
    Navigation navigation;
    const auto separator = [&](int n) {
        // An empty caption is what buildNavBar turns into a separator; the number keeps the names
        // distinct, e.g. "a_separator_1" and "a_separator_2".
        navigation.items.append({g.prefix + QStringLiteral("separator_%1").arg(n), QString(), QString()});
    };
    for (const widgets::StayCommand &command : widgets::stayCommands(g.noun, g.kind)) {
        // Attendance passes card false, so the card command is left out of its group.
        if (command.card && !g.card)
            continue;
        // For example, prefix "a_" with item "cikis" gives the item "a_cikis" and the handler key
        // "a_cikisClick".
        const QString name = g.prefix + command.navigationItem;
        navigation.items.append({name, command.caption, command.icon});
        registerHandler(name + QStringLiteral("Click"), command.run);
        // The first separator follows the "giris_sil" command. The second one closes the commands,
        // before the period items.
        if (command.navigationItem == QLatin1String("giris_sil"))
            separator(1);
    }
    separator(2);
    // Gets a copy of the navigation, because registerGroupWithPeriods takes it by value and sets
    // its periodFamily.
    registerGroupWithPeriods(g.group, navigation, g.period);
}

// The member's rows on the run's data module.
template <class KindOf>
widgets::StayKindSource onDataModule(KindOf kindOf)
{
    // Frm_DataModule is read each time the source is called, not when it is made. Registration can
    // therefore run before the data module exists.
    return [kindOf] { return kindOf(Frm_DataModule); };
}

void registerVisitors()
{
    const widgets::StayKindSource kind = onDataModule(visitors::stayKind);
    // The factory builds the window on the data module and wires its stay commands to the same
    // kind source that the navigation items use.
    registerListWindow(0, listWindowOf(Frm_Ziyaretciler, [kind](QWidget *owner) {
                           auto *form = new TFrm_Ziyaretciler(Frm_DataModule, owner);
                           widgets::connectStayCommands(form, kind);
                           return form;
                       }));
    registerStayGroup({0, QStringLiteral("z_"), QStringLiteral("Ziyaretçi"), true, kind,
                       {QStringLiteral("z_cikis"), QStringLiteral("Ziyaretçi Çıkış : "),
                        QString::fromLatin1(TFrm_Ziyaretciler::CikisColumn), QString(),
                        [] { return Frm_Ziyaretciler ? Frm_Ziyaretciler->cxGridDBBandedTableView1() : nullptr; }}});
    // Both visitor grids belong to group 0. The getter gives null until the list window exists,
    // and LoadGridLayouts and SaveGridLayouts skip a null grid.
    registerLayout({0, QStringLiteral("ZG"), [] { return Frm_Ziyaretciler ? Frm_Ziyaretciler->cxGrid3 : nullptr; }});
    registerLayout({0, QStringLiteral("ZC"), [] { return Frm_Ziyaretciler ? Frm_Ziyaretciler->cxGrid2 : nullptr; }});
    const auto design = [] { return ziyaretcilerDesign(Frm_DataModule); };
    // The entry and badge lists give the "ZG" layout name, and the exit list gives "ZC". These are
    // the same names that the visitor grids above store under.
    registerUnattendedList({QStringLiteral("ziyaretci-giris"), design, false, QStringLiteral("cxButton5"),
                            QStringLiteral("ZG"), QStringLiteral("GIRIS")});
    registerUnattendedList({QStringLiteral("ziyaretci-cikis"), design, true, QStringLiteral("cxButton6"),
                            QStringLiteral("ZC"), QStringLiteral("CIKIS")});
    registerUnattendedList({QStringLiteral("yaka-karti"), design, false, QStringLiteral("cxButton7"),
                            QStringLiteral("ZG"), QStringLiteral("GIRIS")});
}

void registerVehicles()
{
    const widgets::StayKindSource kind = onDataModule(vehicles::stayKind);
    registerListWindow(1, listWindowOf(Frm_Araclar, [kind](QWidget *owner) {
                           auto *form = new TFrm_Araclar(Frm_DataModule, owner);
                           widgets::connectStayCommands(form, kind);
                           return form;
                       }));
    registerStayGroup({1, QStringLiteral("a_"), QStringLiteral("Araç"), true, kind,
                       {QStringLiteral("a_cikis"), QStringLiteral("Araç Çıkış : "),
                        QString::fromLatin1(TFrm_Araclar::CikisColumn), QString(),
                        [] { return Frm_Araclar ? Frm_Araclar->cxGridDBBandedTableView2() : nullptr; }}});
    // The vehicle lists keep no stored layout: they are written as designed.
    const auto design = [] { return araclarDesign(Frm_DataModule); };
    // An empty layout name here goes with the vehicle grids having no registerLayout.
    registerUnattendedList({QStringLiteral("arac-giris"), design, false, QStringLiteral("cxButton5"), QString(),
                            QStringLiteral("GIRIS")});
    registerUnattendedList({QStringLiteral("arac-cikis"), design, true, QStringLiteral("cxButton6"), QString(),
                            QStringLiteral("CIKIS")});
}

void registerStaffVisits()
{
    // The staff list window is made by the default factory and has no stay commands.
    registerListWindow(2, listWindowOf(Frm_Personeller));
    const auto item = [](const char *name, const QString &caption, const char *icon) {
        return NavigationItem{QLatin1String(name), caption, QLatin1String(icon)};
    };
    Navigation navigation;
    navigation.items = {
        item("p_personel_tanim", QStringLiteral("Personel Tanımları"), "staff"),
        item("p_separator_1", QString(), ""),
        item("p_giris", QStringLiteral("Ziyaret : Giriş"), "state-inside"),
        item("p_cikis", QStringLiteral("Ziyaret : Çıkış"), "state-left"),
        item("p_giris_cikis", QStringLiteral("Ziyaret : Giriş/Çıkış"), "visitor"),
        item("p_separator_2", QString(), ""),
    };
    // The staff list shows what the definitions changed; a list not shown
    // is read when it is shown next.
    registerHandler(QStringLiteral("p_personel_tanimClick"), [] {
        // The definitions window is shown first. The list is refreshed only if it has already been
        // created.
        ShowPersonelForm();
        if (Frm_Personeller)
            Frm_Personeller->refreshStaff();
    });
    // Each call gives a handler that keeps its own PersonelZiyaret value.
    const auto visits = [](PersonelZiyaret which) { return [which] { showStaffVisits(Frm_DataModule, which); }; };
    registerHandler(QStringLiteral("p_girisClick"), visits(PersonelZiyaret::Giris));
    registerHandler(QStringLiteral("p_cikisClick"), visits(PersonelZiyaret::Cikis));
    registerHandler(QStringLiteral("p_giris_cikisClick"), visits(PersonelZiyaret::GirisCikis));
    registerGroupWithPeriods(
        2, navigation,
        {QStringLiteral("p_giris"), QStringLiteral("Ziyaretçi Giriş : "), QString::fromLatin1(TFrm_Personeller::GirisColumn),
         QString(), [] { return Frm_Personeller ? Frm_Personeller->cxGridDBBandedTableView1() : nullptr; }});
    // Written without a window, the staff list holds every staff member:
    // no department is chosen there.
    UnattendedList staffList{QStringLiteral("personel"), [] { return personellerDesign(Frm_DataModule); }, false,
                             QStringLiteral("cxButton5"), QString(), QString()};
    // prepare is set after construction because the brace initialisation above fills only the
    // leading fields.
    staffList.prepare = [] { chooseStaffList(Frm_DataModule, false); };
    registerUnattendedList(staffList);
}

void registerAttendance()
{
    const widgets::StayKindSource kind = onDataModule(attendance::stayKind);
    registerListWindow(3, listWindowOf(Frm_pdks, [kind](QWidget *owner) {
                           auto *form = new TFrm_pdks(Frm_DataModule, owner);
                           widgets::connectStayCommands(form, kind);
                           return form;
                       }));
    // The "pd_" prefix keeps the attendance handler names apart from the other groups' names. With
    // card false, the card command is skipped.
    registerStayGroup({3, QStringLiteral("pd_"), QStringLiteral("Personel"), false, kind,
                       {QStringLiteral("pd_cikis"), QStringLiteral("Personel Çıkış : "),
                        QString::fromLatin1(TFrm_pdks::CikisColumn), QStringLiteral("pd_ciksi_tumu"),
                        [] { return Frm_pdks ? Frm_pdks->cxGridDBBandedTableView2() : nullptr; }}});
    // The attendance lists keep no stored layout: they are written as designed.
    const auto design = [] { return pdksDesign(Frm_DataModule); };
    registerUnattendedList({QStringLiteral("pdks-giris"), design, false, QStringLiteral("cxButton5"), QString(),
                            QStringLiteral("GIRIS")});
    registerUnattendedList({QStringLiteral("pdks-cikis"), design, true, QStringLiteral("cxButton6"), QString(),
                            QStringLiteral("CIKIS")});
}

}  // namespace

Registry &registry()
{
    // Created on the first call and shared for the whole run; resetRegistry replaces its contents
    // but not the object.
    static Registry r;
    return r;
}

void registerHandler(const QString &handlerName, std::function<void()> handler)
{
    registry().handlers.insert(handlerName, std::move(handler));
}

void registerListWindow(int group, const ListWindow &window)
{
    // A group outside 0..GroupCount-1 is ignored, and so are its list window and its navigation.
    if (group >= 0 && group < GroupCount)
        registry().listWindows[group] = window;
}

void registerNavigation(int group, const Navigation &navigation)
{
    if (group >= 0 && group < GroupCount)
        registry().navigation[group] = navigation;
}

void registerLayout(const LayoutGrid &layout)
{
    // The layouts stay in registration order, and the main window walks them in that order.
    registry().layouts.append(layout);
}

void registerUnattendedList(const UnattendedList &list)
{
    registry().unattendedLists.append(list);
}

const UnattendedList *unattendedList(const QString &name)
{
    // The first list with the name wins if two have it. The pointer points into the registry's
    // list, so it holds only while that list is unchanged.
    for (const UnattendedList &list : registry().unattendedLists) {
        if (list.name == name)
            return &list;
    }
    return nullptr;
}

void resetRegistry()
{
    // Period families are kept apart from the registry, so they are cleared separately.
    registry() = Registry{};
    widgets::clearPeriodFamilies();
}

void registerAllAreas()
{
    // Every "Excel'e Aktar" of the list windows writes its list the same way.
    widgets::ListWindow::setListExporter(reports::exportGrid);

    // Each group's period family is registered here, before the main window reads the families to
    // build its period items.
    registerVisitors();
    registerVehicles();
    registerStaffVisits();
    registerAttendance();

    // The "Tanımlar" menu of the toolbar.
    registerHandler(QStringLiteral("dxBarButton1Click"), [] { ShowZiyaretciKartiForm(); });
    // The keys match the menu entries' object names from buildToolBar plus "Click". An entry whose
    // key is missing here is hidden.
    registerHandler(QStringLiteral("dxBarButton2Click"), [] { ShowDepartmanForm(); });
    registerHandler(QStringLiteral("dxBarButton3Click"), [] { ShowPersonelForm(); });
    registerHandler(QStringLiteral("dxBarButton4Click"), [] { ShowKullaniciForm(); });
    registerHandler(QStringLiteral("dxBarButton5Click"), [] { ShowFirmaForm(); });
    registerHandler(QStringLiteral("dxBarButton6Click"), [] { ShowTanimliRaporForm(); });
}

}  // namespace areas
