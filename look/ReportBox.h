// The box of a long report (an import's): its summary on top, the whole of it below in a text
// that scrolls, selects and copies, titled with the program's name as the message boxes are.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class ReportBox : public QDialog {
    Q_OBJECT

public:
    /// The box over parent: summary in Summary, text in Text, read-only, line ends of any kind
    /// shown as line breaks. The caller shows it with exec(); MsgReport does.
    ReportBox(const QString& summary, const QString& text, QWidget* parent = nullptr);

    /// Copy: the summary and the text, one after the other, go to the clipboard.
    void b_Copy_Click();

    QLabel* Summary = nullptr;
    QPlainTextEdit* Text = nullptr;
    QPushButton* b_Copy = nullptr;
    QPushButton* b_OK = nullptr;

    /// What Copy puts on the clipboard, with LF line ends.
    QString WholeText() const;
};
