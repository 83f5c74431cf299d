// The report box: a summary, the report's whole text, Copy and OK.
#include "look/ReportBox.h"

#include "look/Colours.h"
#include "look/EnterKey.h"
#include "look/Fonts.h"
#include "look/ScreenRatio.h"
#include "look/Twips.h"
#include "store/TextLines.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Builds a fixed-size dialog whose two text widgets are also the only store of the report: Copy
// reads them back through WholeText. The constructor turns line ends into LF before filling them,
// so the clipboard gets the same lines as are shown. OK accepts the dialog, which ends the
// caller's exec().
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, QRect twips)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed elsewhere in
    // the box could then click one.
    b->setAutoDefault(false);
    PressOnEnter(b);
    b->setGeometry(twips);
    return b;
}

}  // namespace

ReportBox::ReportBox(const QString& summary, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportBox"));
    setWindowTitle(QStringLiteral("KRO_PHON"));
    setFixedSize(Px(7800), Px(5700));
    SetColor(this, QPalette::Window, kWindowGrey);
    setAutoFillBackground(true);
    setFont(SansSerifFont(8.25));

    // Trimmed so that outer blank lines neither use up the label's 40 pixels of height nor widen
    // the gap WholeText puts after the summary.
    Summary = new QLabel(TextLines::ReplaceLineEnds(summary, u"\n").trimmed(), this);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setTextFormat(Qt::PlainText);
    Summary->setWordWrap(true);
    Summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Summary->setGeometry(TwipsRect(180, 150, 7440, 600));

    // The lists of a large import run to thousands of lines: the box holds them all, and the
    // user scrolls, selects and copies; nothing in it can be changed.
    Text = new QPlainTextEdit(this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setReadOnly(true);
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setPlainText(TextLines::ReplaceLineEnds(text, u"\n"));
    // The summary ends at pixel 50, the text runs from 54 to 328 and the buttons start at 340; a
    // longer summary is cut off, not given more room.
    Text->setGeometry(TwipsRect(180, 810, 7440, 4110));

    b_Copy = Button(this, QStringLiteral("b_Copy"), QStringLiteral("&Copy"), TwipsRect(5655, 5100, 900, 420));
    b_OK = Button(this, QStringLiteral("b_OK"), QStringLiteral("OK"), TwipsRect(6720, 5100, 900, 420));
    connect(b_Copy, &QPushButton::clicked, this, &ReportBox::b_Copy_Click);
    connect(b_OK, &QPushButton::clicked, this, &QDialog::accept);
    FollowScreenRatio(this);
    b_OK->setFocus();
}

QString ReportBox::WholeText() const
{
    // Summary "3 added" and text "A\nB" give "3 added\n\nA\nB": one blank line between the two.
    return Summary->text() + QStringLiteral("\n\n") + Text->toPlainText();
}

void ReportBox::b_Copy_Click()
{
    QApplication::clipboard()->setText(WholeText());
}
