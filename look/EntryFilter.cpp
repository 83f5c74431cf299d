// A character the record or the log cannot hold would turn into "?" on saving; the boxes
// refuse it instead.
#include "look/EntryFilter.h"

#include "store/Cp1252.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

QString KeepCp1252(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (Cp1252::CanEncode(c))
            kept.append(c);
    }
    return kept;
}

QValidator::State Cp1252Validator::validate(QString& input, int& pos) const
{
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c == u'\r' && i + 1 < input.size() && input.at(i + 1) == u'\n') {
            // The CR of a CR LF goes; its LF makes the blank.
        } else if (c == u'\r' || c == u'\n') {
            kept.append(u' ');
            continue;
        } else if (Cp1252::CanEncode(c)) {
            kept.append(c);
            continue;
        }
        if (i < pos)
            --newPos;
    }
    input = kept;
    pos = newPos;
    return Acceptable;
}

bool Cp1252TextEdit::TakesKey(const QString& typed) const
{
    return KeepCp1252(typed) == typed;
}

QString Cp1252TextEdit::Fitted(const QString& text) const
{
    return KeepCp1252(text);
}

void Cp1252TextEdit::keyPressEvent(QKeyEvent* event)
{
    // Checked before the document changes, so that a refused key leaves the text and its undo
    // history alone.
    const bool isBreak = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    const bool typesText = !text.isEmpty() && text.at(0).isPrint();
    if (!isReadOnly() && (isBreak || typesText) && !TakesKey(isBreak ? QStringLiteral("\n") : text)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Cp1252TextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    fitted.setCommitString(Fitted(event->commitString()), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitted);
}

void Cp1252TextEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source->hasText())
        return;
    const QString fitted = Fitted(source->text());
    if (!fitted.isEmpty())
        insertPlainText(fitted);
}
