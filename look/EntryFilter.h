// What the entry boxes let in: only characters that the files' Windows-1252 bytes can hold.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringView>
#include <QValidator>

/// The text without the characters that Windows-1252 cannot hold.
QString KeepCp1252(QStringView text);

/// The validator of the single-line boxes: it drops every character that Windows-1252 cannot
/// hold, whether typed, pasted or dropped, turns each pasted line break (CR LF, CR or LF) into
/// one blank, since a line of a list or of the log must stay one line, and accepts the rest.
class Cp1252Validator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};

/// A plain text box that lets in only what Windows-1252 can hold: a typed character it
/// cannot hold is refused, and such characters are dropped from a paste, a drop or an input
/// method's text. Line breaks and the rest come in as in any plain text box.
class Cp1252TextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    /// Whether a key's text (a line break as "\n") may go in; a refused key is taken whole.
    virtual bool TakesKey(const QString& typed) const;
    /// What of a pasted, dropped or input method's text goes in.
    virtual QString Fitted(const QString& text) const;

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};
