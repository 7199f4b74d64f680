#include "app/Areas.h"

#include "admin/Firma.h"
#include "admin/Kullanici.h"
#include "reports/GridExport.h"
#include "reports/TanimliRapor.h"
#include "staff/Departman.h"
#include "staff/Personel_Karti.h"
#include "visitors/Commands.h"
#include "visitors/Ziyaretci_Karti.h"
#include "visitors/Ziyaretciler.h"
#include "widgets/forms/ListWindow.h"
#include "widgets/forms/PeriodItems.h"

namespace areas {

Registry &registry()
{
    static Registry r;
    return r;
}

void registerHandler(const QString &handlerName, std::function<void()> handler)
{
    registry().handlers.insert(handlerName, std::move(handler));
}

void registerListWindow(int group, const ListWindow &window)
{
    if (group >= 0 && group < 4)
        registry().listWindows[group] = window;
}

void registerUnattendedList(const UnattendedList &list)
{
    registry().unattendedLists.append(list);
}

const UnattendedList *unattendedList(const QString &name)
{
    for (const UnattendedList &list : registry().unattendedLists) {
        if (list.name == name)
            return &list;
    }
    return nullptr;
}

void resetRegistry()
{
    registry() = Registry{};
}

void registerAllAreas()
{
    // Every "Excel'e Aktar" of the list windows writes its list the same way.
    widgets::ListWindow::setListExporter(reports::exportGrid);

    // The visitor group: its list window, commands, period items and the
    // layouts of its two grids.
    registerListWindow(0, listWindowOf(Frm_Ziyaretciler, [](QWidget *owner) {
                           auto *form = new TFrm_Ziyaretciler(owner);
                           visitors::connectCommands(form);
                           return form;
                       }));
    for (const auto &handler : visitors::visitorHandlers())
        registerHandler(handler.first, handler.second);
    widgets::setPeriodGrid(QStringLiteral("z_cikis"), [] {
        return Frm_Ziyaretciler ? Frm_Ziyaretciler->cxGridDBBandedTableView1() : nullptr;
    });
    registry().visitorLayouts = {
        {QStringLiteral("ZG"), [] { return Frm_Ziyaretciler ? Frm_Ziyaretciler->cxGrid3 : nullptr; }},
        {QStringLiteral("ZC"), [] { return Frm_Ziyaretciler ? Frm_Ziyaretciler->cxGrid2 : nullptr; }},
    };
    registerUnattendedList({QStringLiteral("ziyaretci-giris"), ziyaretcilerDesign, false, QStringLiteral("cxButton5"),
                            QStringLiteral("ZG"), QStringLiteral("GIRIS")});
    registerUnattendedList({QStringLiteral("ziyaretci-cikis"), ziyaretcilerDesign, true, QStringLiteral("cxButton6"),
                            QStringLiteral("ZC"), QStringLiteral("CIKIS")});
    registerUnattendedList({QStringLiteral("yaka-karti"), ziyaretcilerDesign, false, QStringLiteral("cxButton7"),
                            QStringLiteral("ZG"), QStringLiteral("GIRIS")});

    // The "Tanımlar" menu of the toolbar.
    registerHandler(QStringLiteral("dxBarButton1Click"), [] { ShowZiyaretciKartiForm(); });
    registerHandler(QStringLiteral("dxBarButton2Click"), [] { ShowDepartmanForm(); });
    registerHandler(QStringLiteral("dxBarButton3Click"), [] { ShowPersonelForm(); });
    registerHandler(QStringLiteral("dxBarButton4Click"), [] { ShowKullaniciForm(); });
    registerHandler(QStringLiteral("dxBarButton5Click"), [] { ShowFirmaForm(); });
    registerHandler(QStringLiteral("dxBarButton6Click"), [] { ShowTanimliRaporForm(); });
}

}  // namespace areas
