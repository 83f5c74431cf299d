// What the entry boxes let in: only characters that the files' Windows-1252 bytes can hold.
#pragma once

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
