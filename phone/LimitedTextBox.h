// The multi-line entry box: a plain text box with a limit counted the way the record stores
// the text, line breaks as carriage return and line feed.
#pragma once

#include "look/EntryFilter.h"

#include <QString>

class LimitedTextBox : public Cp1252TextEdit {
    Q_OBJECT

public:
    /// A box that holds at most maxLength characters, each line break counting as two. It has
    /// no scroll bars, wraps at its width, and Tab moves the focus instead of being typed.
    explicit LimitedTextBox(int maxLength, QWidget* parent = nullptr);

    int MaxLength() const { return m_maxLength; }

    /// The text, each line break as CR LF.
    QString Text() const;
    /// Replaces the text. CR LF, a lone CR and a lone LF are each one line break. Like a text
    /// set from code in any box, it is not held to the limit.
    void SetText(const QString& text);

    /// Length of text in the record: a line break (LF, or the paragraph and line separators a
    /// text document uses) counts as two characters.
    static int RecordLength(QStringView text);

protected:
    // A key is refused whole when the record cannot hold its text or the box has no room.
    bool TakesKey(const QString& typed) const override;
    // The longest start of text, cleaned of what the record cannot hold, that fits the room.
    QString Fitted(const QString& text) const override;

private:
    // Room left for new text once the selection, which it would replace, is gone.
    int Room() const;

    int m_maxLength;
};
