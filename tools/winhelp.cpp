// WinHelp FILE [TOPIC]: shows the help file, at the topic when one is given.
#include "tools/HelpViewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

// A topic is a number of decimal digits; 0 stands for the contents.
std::optional<int> ParseTopic(const QString& text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int topic = text.toInt(&ok);
    return ok ? std::optional<int>(topic) : std::nullopt;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    const std::optional<int> topic = args.size() == 3 ? ParseTopic(args[2]) : std::optional<int>(0);
    if (args.size() < 2 || args.size() > 3 || !topic) {
        err << "usage: WinHelp FILE [TOPIC]\n"
               "Shows the help file FILE, at topic number TOPIC when it is given.\n";
        return 2;
    }

    QString html;
    QString error;
    if (!ReadHelpFile(args[1], &html, &error)) {
        err << "WinHelp: cannot open the help file " << args[1] << ": " << error << Qt::endl;
        // Nobody can answer a box on the offscreen platform: the message on stderr is all.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::warning(nullptr, QStringLiteral("WinHelp"),
                                 QStringLiteral("The help file %1 could not be opened:\n%2").arg(args[1], error));
        return 1;
    }

    HelpViewer viewer(args[1], html, *topic);
    viewer.show();
    return app.exec();
}
