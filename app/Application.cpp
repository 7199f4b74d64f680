#include "app/Application.h"

#include "app/Areas.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"

ZiyaretciApplication::ZiyaretciApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ui::setApplicationTitle(QStringLiteral("NUVRA Ziyaretçi Takip 1.0.3"));
    ui::installTurkishTranslations(*this);
    platform::useStandInFonts();
    areas::registerAllAreas();
}

bool ZiyaretciApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ui::showError(error);
    } catch (...) {
        ui::showError(QStringLiteral("Bilinmeyen hata"));
    }
    return false;
}
