// The log viewer's text box: a Scintilla editor, which holds and wraps a log of many megabytes
// at once, made to look and behave like the program's other text boxes.
#pragma once

// QScintilla's headers use Qt's keywords, which the program's build switches off.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals

#include <QByteArray>
#include <QByteArrayView>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QWheelEvent;

/// A plain text box over Scintilla in UTF-8: the program's fixed-pitch face in black on white,
/// no margins, line numbers or folding, wrapped at word boundaries (a word longer than the line
/// anywhere), no scroll bars. Tab and Shift+Tab move the focus on; Esc and F1 reach the window.
/// Like every box of the program it lets in only what Windows-1252 can hold: a typed character
/// it cannot hold is refused, and such characters are dropped from a paste, a drop or an input
/// method's text. Enter starts a line with LF; pasted and dropped line ends become LF too.
class LogBox : public QsciScintilla {
    Q_OBJECT

public:
    explicit LogBox(QWidget* parent = nullptr);

    /// The face of the text (as QsciScintilla::setFont, which it hides), with the face's
    /// fallback faces, the tab stops and the line height of a QPlainTextEdit in that face. The
    /// fallback faces become the family's substitutes for the whole program (QFont::
    /// insertSubstitutions), since Scintilla knows a face by its family name only. The widget's
    /// own font (QWidget::font) is the face too, and a QWidget::setFont on the box reaches the
    /// text as well: that is how a window changes the faces of all its controls at once.
    void setFont(const QFont& font);

    /// Replaces the whole text by utf8 (NUL bytes included), with no undo history, and takes it
    /// as the unchanged text: isModified() is false until the text leaves it, and false again
    /// when the user undoes back to it. The caret goes to the start.
    void SetText(QByteArrayView utf8);

    /// The whole text as UTF-8, without copying; valid until the text next changes.
    QByteArrayView Utf8Text() const;

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // While setFont gives the widget its font, which comes back as a font change.
    bool m_settingFont = false;
};
