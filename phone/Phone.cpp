// The main window's life: loading, leaving, help.
#include "Phone.h"

#include "Help.h"
#include "MessageBox.h"
#include "Store.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

}  // namespace

Phone::Phone(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Phone"));
    setWindowTitle(QStringLiteral("Kro Phone Book"));
    move(Px(270), Px(630));
    resize(Px(8730), Px(4635));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    b_Help = Button(this, "b_Help", QStringLiteral("&Help"), TwipsRect(6405, 3900, 705, 420));
    b_Exit = Button(this, "b_Exit", QStringLiteral("E&xit"), TwipsRect(7605, 3900, 705, 420));
    connect(b_Help, &QPushButton::clicked, this, &Phone::b_Help_Click);
    connect(b_Exit, &QPushButton::clicked, this, &Phone::b_Exit_Click);

    // Alt+F4 closes the window even where no window manager offers it.
    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, &QWidget::close);

    Form_Load();
}

void Phone::Form_Load()
{
}

void Phone::Form_Unload()
{
    if (std::exchange(m_unloaded, true))
        return;
    CloseDataFile();
}

void Phone::b_Exit_Click()
{
    if (MsgBox(QStringLiteral("Quit program?"), kYesNoQuestion) != kAnswerYes)
        return;
    close();
}

void Phone::b_Help_Click()
{
    if (!StartHelpViewer())
        MsgBox(HelpViewerMissingText());
}

void Phone::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
    QCoreApplication::quit();
}
