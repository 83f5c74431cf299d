// KRO_PHON: the phone book. Its one argument, when given, is a tel: link to dial.
#include "app/AppMain.h"
#include "look/Fonts.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Without a display Qt aborts with a message about its platform plugin; one line that
    // says what is missing serves the user better.
    if (!HasGraphicalDisplay()) {
        std::fprintf(stderr, "%s\n", kNoDisplayText);
        return 1;
    }
    // Read while the application object connects to the display.
    FontConfigurationAhead fonts;
    QApplication app(argc, argv);
    fonts.Wait();
    QApplication::setApplicationName(QStringLiteral("KRO_PHON"));
    // The installed desktop entry's name: Wayland desktops find the entry's icon and name for
    // the window by it (X11 ones by the window class, KRO_PHON).
    QGuiApplication::setDesktopFileName(QStringLiteral(KRO_APP_ID));
    return Main(QCoreApplication::arguments().mid(1));
}
