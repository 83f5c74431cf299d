// Message boxes titled with the program's name.
#include "look/MessageBox.h"

#include "look/ReportBox.h"
#include "store/TextLines.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <deque>

namespace {

bool g_seamOn = false;
std::deque<int> g_answers;
QStringList g_shown;

// The window a box belongs over. Between two boxes, and just after a modal window has
// closed, no window is active until the window system gives the activation back; a box
// without a window then would open in the middle of the screen, away from the program.
QWidget* WindowInUse()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && w->windowType() == Qt::Window)
            return w;
    }
    return nullptr;
}

// Moves box over the window it belongs to (its parent), by MsgBoxPlace.
void PlaceOver(QWidget* box)
{
    const QWidget* over = box->parentWidget();
    if (over == nullptr)
        return;
    // The box's frame is not known before the window system has shown it; it is taken to
    // be that of the window it goes over.
    const QRect frame = over->frameGeometry();
    const QRect inside = over->geometry();
    const QSize margins(frame.width() - inside.width(), frame.height() - inside.height());
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr)
        screen = over->screen();
    box->move(MsgBoxPlace(box->size() + margins, frame, screen->availableGeometry()));
}

// A message box that places itself over its window once its size is known: QMessageBox
// sets its size as it is shown, before the window system shows it.
class PlacedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (!event->spontaneous())
            PlaceOver(this);
    }
};

}  // namespace

QPoint MsgBoxPlace(QSize boxFrame, const QRect& window, const QRect& screen)
{
    int x = window.x() + (window.width() - boxFrame.width()) / 2;
    int y = window.y() + (window.height() - boxFrame.height()) / 2;
    // The far edges first, so that a box larger than the screen ends at its top-left corner.
    x = std::max(std::min(x, screen.x() + screen.width() - boxFrame.width()), screen.x());
    y = std::max(std::min(y, screen.y() + screen.height() - boxFrame.height()), screen.y());
    return {x, y};
}

int MsgBox(const QString& text, int style)
{
    const bool question = style == kYesNoQuestion;
    if (g_seamOn) {
        g_shown.append(text);
        if (g_answers.empty())
            return question ? kAnswerNo : kAnswerOk;
        const int answer = g_answers.front();
        g_answers.pop_front();
        return answer;
    }

    const QString shown = TextLines::ReplaceLineEnds(text, u"\n");
    PlacedBox box(question ? QMessageBox::Question : QMessageBox::NoIcon, QStringLiteral("KRO_PHON"), shown,
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, WindowInUse());
    box.setTextFormat(Qt::PlainText);
    if (question) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    }
    const int button = box.exec();
    if (!question)
        return kAnswerOk;
    return button == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

void MsgReport(const QString& summary, const QString& text)
{
    if (g_seamOn) {
        // Its OK is answered as an OK box's is: by the next answer queued, if any.
        g_shown.append(summary + u'\r' + text);
        if (!g_answers.empty())
            g_answers.pop_front();
        return;
    }
    // The box's size is fixed: it is placed before it shows.
    ReportBox box(summary, text, WindowInUse());
    PlaceOver(&box);
    box.exec();
}

int MsgChoice(const QString& text, const QStringList& items)
{
    if (g_seamOn) {
        g_shown.append((QStringList{text} + items).join(u'\r'));
        if (g_answers.empty())
            return -1;
        const int answer = g_answers.front();
        g_answers.pop_front();
        return answer;
    }
    QInputDialog box(WindowInUse());
    box.setWindowTitle(QStringLiteral("KRO_PHON"));
    box.setLabelText(QString(text).replace(u'\r', u'\n'));
    box.setComboBoxItems(items);
    box.setComboBoxEditable(false);
    box.setOption(QInputDialog::UseListViewForComboBoxItems);
    box.setTextValue(items.value(0));
    if (box.exec() != QDialog::Accepted)
        return -1;
    return int(items.indexOf(box.textValue()));
}

namespace MsgBoxSeam {

void Begin()
{
    g_seamOn = true;
    g_answers.clear();
    g_shown.clear();
}

void End()
{
    g_seamOn = false;
    g_answers.clear();
    g_shown.clear();
}

void QueueAnswer(int answer)
{
    g_answers.push_back(answer);
}

QStringList TakeShown()
{
    return std::exchange(g_shown, {});
}

}  // namespace MsgBoxSeam
