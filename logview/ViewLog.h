// The log viewer: the whole call log as one editable text, searched, and written back on
// closing when it was changed and the user agrees.
#pragma once

#include "logview/LogBox.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLineEdit;
class QPaintEvent;
class QPushButton;

class ViewLog : public QDialog {
    Q_OBJECT

public:
    /// Builds the window and loads the log (Form_Load). The window opens with its top-left
    /// corner on that of mainWindow (a null mainWindow: where the window system puts it).
    /// The caller shows it with exec(); it reads the log afresh on every opening.
    explicit ViewLog(QWidget* mainWindow);

    /// Creates a missing log, reads it into Text1 and LoadedText, and moves the window over
    /// the main window. When the log cannot be created or read, shows the error and makes
    /// Text1 read-only, so that no write-back can replace a log that was not read whole.
    /// Touches the log only when it is missing.
    void Form_Load();
    /// Draws the sunken frames of Text1, Text2, b_Search and b_Exit. Called from paintEvent
    /// only, since it paints on the window.
    void Form_Paint();
    /// On closing: when the text of Text1 differs from LoadedText, asks "Save changes?" and on
    /// Yes replaces the log with the text (and the line without partner that was not shown).
    /// A failed write is shown; the log then keeps its old text. Runs once, however the
    /// window closes; the closing cannot be cancelled.
    void Form_Unload();
    /// Selects the next occurrence of the search box's text in Text1, case ignored; tells the
    /// user when the box is empty or nothing more is found.
    void b_Search_Click();
    /// Closes the window, which runs Form_Unload.
    void b_Exit_Click();

    /// Closing of every kind (b_Exit, Esc, the title bar's close) ends here: runs Form_Unload,
    /// then closes.
    void done(int result) override;

    LogBox* Text1 = nullptr;
    QPushButton* b_Search = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* b_Exit = nullptr;

    /// The text exactly as it was put into Text1 (the log text as BoxText gives it). Closing
    /// compares the text of Text1 with it only when Text1 has left the loaded text (an edit
    /// undone brings it back), to catch an edit the user made and took back by hand.
    QByteArray LoadedText;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void HelpKey_Press();

    QWidget* m_mainWindow = nullptr;
    // The log's last line when the pairing rule leaves it without a partner. It is not shown,
    // so an edited text would lose it; the write-back carries it over.
    QString m_unpaired;
    bool m_unloaded = false;
};
