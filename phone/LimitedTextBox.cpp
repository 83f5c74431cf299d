// The limit is checked where text comes in (keys, input methods, pastes and drops), through
// the hooks of the Windows-1252 box, before the document changes.
#include "phone/LimitedTextBox.h"

#include "store/TextLines.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsBreak(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// CR LF, lone CR and lone LF all become LF.
QString WithLfBreaks(const QString& text)
{
    return TextLines::ReplaceLineEnds(text, u"\n");
}

}  // namespace

LimitedTextBox::LimitedTextBox(int maxLength, QWidget* parent)
    : Cp1252TextEdit(parent)
    , m_maxLength(maxLength)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

QString LimitedTextBox::Text() const
{
    // toPlainText() would also turn non-breaking spaces into plain ones.
    QString text = document()->toRawText();
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        if (IsBreak(c))
            out.append(QStringLiteral("\r\n"));
        else
            out.append(c);
    }
    return out;
}

void LimitedTextBox::SetText(const QString& text)
{
    setPlainText(WithLfBreaks(text));
}

int LimitedTextBox::RecordLength(QStringView text)
{
    int length = int(text.size());
    for (QChar c : text) {
        if (IsBreak(c))
            ++length;
    }
    return length;
}

int LimitedTextBox::Room() const
{
    const int used = RecordLength(document()->toRawText()) - RecordLength(textCursor().selectedText());
    return m_maxLength - used;
}

bool LimitedTextBox::TakesKey(const QString& typed) const
{
    return Cp1252TextEdit::TakesKey(typed) && RecordLength(typed) <= Room();
}

QString LimitedTextBox::Fitted(const QString& text) const
{
    const QString kept = KeepCp1252(WithLfBreaks(text));
    int room = Room();
    qsizetype n = 0;
    for (; n < kept.size(); ++n) {
        room -= IsBreak(kept.at(n)) ? 2 : 1;
        if (room < 0)
            break;
    }
    return kept.left(n);
}

