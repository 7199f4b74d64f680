#include "app/Areas.h"

#include "staff/Departman.h"
#include "staff/Personel_Karti.h"
#include "visitors/Ziyaretci_Karti.h"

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

void resetRegistry()
{
    registry() = Registry{};
}

void registerAllAreas()
{
    // The "Tanımlar" menu of the toolbar.
    registerHandler(QStringLiteral("dxBarButton1Click"), [] { ShowZiyaretciKartiForm(); });
    registerHandler(QStringLiteral("dxBarButton2Click"), [] { ShowDepartmanForm(); });
    registerHandler(QStringLiteral("dxBarButton3Click"), [] { ShowPersonelForm(); });
}

}  // namespace areas
