// The About box shown on leaving: the maker of the phone book and its companion address CD.
#pragma once

#include <QDialog>

class QLabel;
class QPainter;
class QPushButton;

class About : public QDialog {
    Q_OBJECT

public:
    /// Builds the box and loads it (Form_Load) at mainWindow's top-left corner, with the focus
    /// on b_Ok. The caller shows it with exec(), which returns when the box is closed by b_Ok
    /// or through its title bar.
    explicit About(QWidget* mainWindow);

    /// Puts the box's inside at the main window's inside, corner on corner.
    void Form_Load();
    /// The drop shadow under the title label.
    void Form_Paint(QPainter& painter);
    void b_Ok_Click();
    /// Shows the information dialog over the box; returns when it has been closed.
    void Command1_Click();

    QPushButton* b_Ok = nullptr;
    /// The maker's address.
    QLabel* Label3 = nullptr;
    /// The title, Label1(1), and the paragraph under it, Label2(1): each the one element of
    /// its array in this window.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    /// Opens the information dialog.
    QPushButton* Command1 = nullptr;
    /// The version and copyright line.
    QLabel* Label4 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_mainWindow;
};
