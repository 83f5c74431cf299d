// The limit is checked where text comes in (keys, input methods, pastes and drops), before
// the document changes, so that a refused key leaves the box and its undo history alone.
#include "LimitedTextBox.h"

#include "EntryFilter.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsBreak(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// CR LF, lone CR and lone LF all become LF.
QString WithLfBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

}  // namespace

LimitedTextBox::LimitedTextBox(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent)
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

void LimitedTextBox::keyPressEvent(QKeyEvent* event)
{
    const bool isBreak = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    const bool typesText = !text.isEmpty() && text.at(0).isPrint();
    if (!isReadOnly() && (isBreak || typesText)) {
        const QString typed = isBreak ? QStringLiteral("\n") : text;
        // A key is refused whole when the record cannot hold its text or the box has no room.
        if (KeepCp1252(typed) != typed || RecordLength(typed) > Room()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    fitted.setCommitString(Fitted(event->commitString()), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitted);
}

void LimitedTextBox::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source->hasText())
        return;
    const QString fitted = Fitted(source->text());
    if (!fitted.isEmpty())
        insertPlainText(fitted);
}
