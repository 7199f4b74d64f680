#include "app/Application.h"

#include "app/Areas.h"
#include "platform/Messages.h"

#include <QFont>

ZiyaretciApplication::ZiyaretciApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ui::setApplicationTitle(QStringLiteral("NUVRA Ziyaretçi Takip 1.0.3"));
    ui::installTurkishTranslations(*this);
    // The windows are laid out for Tahoma and Arial; where those fonts are
    // missing, the metric-compatible Liberation Sans keeps captions inside
    // their controls better than a wider default font would.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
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
