// The calling window: names the call, times it, takes a note, and logs it on request.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class QTimer;

class CallingWindow : public QDialog {
    Q_OBJECT

public:
    /// A clock in seconds that only moves forward (tests give their own).
    using Clock = std::function<double()>;

    /// tPhone, tLName and tFName are the main window's boxes: the dialed box is the one whose
    /// font is struck through (the dial marker) as the window is built. The clock defaults to
    /// a monotonic one. Builds the window and loads it (Form_Load), so the clock runs from here.
    CallingWindow(std::array<QLineEdit*, 2> tPhone, QLineEdit* tLName, QLineEdit* tFName, QWidget* parent = nullptr,
                  Clock clock = {});
    /// The same for a number given as it was dialed, from a phone box or from the card view:
    /// the number named in the caption and logged.
    CallingWindow(const QString& number, QLineEdit* tLName, QLineEdit* tFName, QWidget* parent = nullptr,
                  Clock clock = {});

    /// Names the call in the caption, takes the call's start and starts the clock.
    void Form_Load();
    /// Draws the frames of Command1 and Text1 and the shadow of Label2 on the window; called
    /// from paintEvent only.
    void Form_Paint();
    /// One tick of Timer1: shows the call's time without its pauses as minutes and seconds.
    /// Does nothing while the clock is paused.
    void Timer1_Timer();
    /// A click on the clock: pauses a running clock, which keeps showing its last value, and
    /// lets a paused one run on from where it stood.
    void Label2_Click();
    /// "&Done" (clicked, or Enter while it has the focus): closes the window, which asks
    /// whether to log the call (Form_Unload).
    void Command1_Click();
    /// On closing: asks "Save to log file?" and, on Yes, appends the call line and notes line
    /// to the call log; a failed write is shown. Runs once, however the window closes; the
    /// closing cannot be cancelled. Touches the call log.
    void Form_Unload();
    /// F1: starts the help viewer at the window's topic, or tells the user it cannot be started.
    void HelpKey_Press();

    QLineEdit* Text1 = nullptr;      // the notes box
    QLabel* Label1 = nullptr;        // "Notes:"
    QLabel* Label2 = nullptr;        // the clock
    QPushButton* Command1 = nullptr; // "&Done"
    QTimer* Timer1 = nullptr;        // runs the clock: interval 1000 ms while running, 0 while paused

    /// Closing of every kind ("&Done", Esc, the title bar's close) ends here: runs
    /// Form_Unload, then closes.
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Creates the controls at their places, with their fonts, colours and tab order.
    void CreateControls();
    // The number of the main window's phone box being dialed: tPhone(0) when it carries the
    // dial marker, otherwise tPhone(1).
    static QString DialedBoxNumber(const std::array<QLineEdit*, 2>& tPhone);

    // The number dialed: the window is modal, so the box it came from cannot change meanwhile.
    QString m_number;
    QLineEdit* m_tLName;
    QLineEdit* m_tFName;
    Clock m_clock;

    // The clock's reading when the window loaded.
    double CallStart = 0;
    // While running: the seconds paused so far. While paused: the reading at the pause minus
    // the seconds paused before it. Label2_Click's one rule keeps both meanings.
    double PauseAccount = 0;
    // A left button went down on the clock and was not the second press of a double click.
    bool m_label2Pressed = false;
    // Form_Unload has run.
    bool m_unloaded = false;
};
