// The main window: the phone book's only permanent window.
#pragma once

#include <QWidget>

#include <array>

class LimitedTextBox;
class PictureBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The dynamic property that carries a control's help topic number (0 or absent: none).
constexpr char kHelpTopic[] = "helpTopic";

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
    /// F1: starts the help viewer at the topic of the control that has the focus, or of the
    /// nearest container that has one, else at its contents. Tells the user when the viewer
    /// cannot be started.
    void HelpKey_Press();

    /// Copies the record buffer into the entry boxes and sets SaveOp to Update.
    void ShowRecord();
    /// Copies the entry boxes into the ten fields of the record buffer.
    void PackRecord();
    /// Empties the entry boxes (not tLog), sets SaveOp to Insert and puts the focus in tLName.
    void b_Clear_Click();

    // The letter strip with its marker, and the three lists with their buttons.
    PictureBox* Picture1 = nullptr;
    QLabel* Ptr = nullptr;
    std::array<QListView*, 3> Out1{};
    std::array<QPushButton*, 3> b_OutType{};

    // The entry panel and its controls.
    QFrame* Picture2 = nullptr;
    std::array<QLabel*, 9> Label1{};
    QLineEdit* tLName = nullptr;
    QLineEdit* tFName = nullptr;
    QLineEdit* tCompany = nullptr;
    QComboBox* Combo1 = nullptr;
    LimitedTextBox* tBAddress = nullptr;
    std::array<QPushButton*, 2> b_Dial{};
    std::array<QLineEdit*, 2> tPhone{};
    QLineEdit* tFax = nullptr;
    LimitedTextBox* tHAddress = nullptr;
    QLineEdit* tEmail = nullptr;

    // The notes and log boxes, laid over the lower part of the entry panel when shown.
    LimitedTextBox* tNotes = nullptr;
    LimitedTextBox* tLog = nullptr;

    // The row of command buttons.
    QPushButton* b_Save = nullptr;
    QPushButton* b_Del = nullptr;
    QPushButton* b_Clear = nullptr;
    QPushButton* b_ViewLog = nullptr;
    QPushButton* b_Notes = nullptr;
    QPushButton* b_Help = nullptr;
    QPushButton* b_Exit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Creates every control at its place, with its colours, fonts, limits and help topic
    // (PhoneLayout.cpp).
    void CreateControls();
    // Links the controls into the window's one tab order.
    void SetTabOrder();

    bool m_unloaded = false;
};
