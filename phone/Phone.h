// The main window: the phone book's only permanent window.
#pragma once

#include <QWidget>

class QPushButton;

class Phone : public QWidget {
    Q_OBJECT

public:
    /// Builds the window and loads it (Form_Load).
    explicit Phone(QWidget* parent = nullptr);

    void Form_Load();
    /// Closes the data file and writes back what changed; runs once, however the window closes.
    void Form_Unload();
    void b_Exit_Click();
    void b_Help_Click();

    QPushButton* b_Help = nullptr;
    QPushButton* b_Exit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_unloaded = false;
};
