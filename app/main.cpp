// KRO_PHON: the phone book. It reads no command line.
#include "AppMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KRO_PHON"));
    return Main();
}
