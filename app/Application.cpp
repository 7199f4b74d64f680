#include "app/Application.h"

#include "app/AnaForm.h"
#include "app/Areas.h"
#include "app/EndOnSignal.h"
#include "app/giris.h"
#include "platform/Fonts.h"
#include "platform/Messages.h"
#include "platform/TerminationSignals.h"
#include "widgets/icons/Icons.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // Before anything loads the database client, which chains the handlers it finds.
    platform::TerminationSignals::install();
}

bool Application::notify(QObject *receiver, QEvent *event)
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

void Application::prepare()
{
    ui::setApplicationTitle(QStringLiteral("NUVRA Ziyaretçi Takip 1.0.3"));
    ui::installTurkishTranslations(*this);
    // The same picture as the desktop menu's entry.
    setWindowIcon(widgets::icon(QStringLiteral("program"), 48));
    platform::useStandInFonts();
    areas::registerAllAreas();
}

int Application::run()
{
    prepare();
    EndOnSignal ending(this);

    {
        TFrm_Giris login;
        login.exec();
    }
    // Without a main window the login was cancelled (or a signal ended it)
    // and the program ends.
    if (!FRMANAFORM)
        return 0;
    return exec();
}
