// Scintilla keeps the text in one buffer and lays out only the lines it shows, so a log of
// 20 MB opens at once; what it does beyond a plain text box (margins, zoom, its own editing
// keys) is switched off here.
#include "logview/LogBox.h"

#include "look/EntryFilter.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWheelEvent>

#include <cmath>
#include <string>

namespace {

// QPlainTextEdit's space between its frame and the text.
constexpr int kDocumentMargin = 4;
// QPlainTextEdit's tab stops, in pixels.
constexpr qreal kTabStop = 80;

// Scintilla's editing keys that a plain text box does not have. The case changes would also
// let in characters that Windows-1252 cannot hold ("µ" becomes a Greek capital).
constexpr QsciCommand::Command kDropped[] = {
    QsciCommand::Cancel,
    QsciCommand::Tab,
    QsciCommand::Backtab,  // Tab and Shift+Tab move the focus on (focusNextPrevChild)
    QsciCommand::DeleteLineLeft,
    QsciCommand::DeleteLineRight,
    QsciCommand::LineDelete,
    QsciCommand::LineCut,
    QsciCommand::LineCopy,
    QsciCommand::LineTranspose,
    QsciCommand::LineDuplicate,
    QsciCommand::SelectionDuplicate,
    QsciCommand::SelectionLowerCase,
    QsciCommand::SelectionUpperCase,
    QsciCommand::EditToggleOvertype,
    QsciCommand::ZoomIn,
    QsciCommand::ZoomOut,
};

}  // namespace

LogBox::LogBox(QWidget* parent)
    : QsciScintilla(parent)
{
    // A document without style bytes: the text has one style, and a 20 MB log would otherwise
    // hold 20 MB more. The editor takes its own reference; the document's settings follow.
    void* const document = reinterpret_cast<void*>(SendScintilla(SCI_CREATEDOCUMENT, 0UL, long(SC_DOCUMENTOPTION_STYLES_NONE)));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
    setUtf8(true);
    setEolMode(EolUnix);
    // Control characters are drawn by the face, as a plain text box draws them, not as
    // Scintilla's named blobs ("NUL", "HOP").
    // A character is named by its UTF-8 bytes, NUL by the empty string.
    auto plain = [this](const std::string& bytes) {
        SendScintilla(SCI_CLEARREPRESENTATION, reinterpret_cast<uintptr_t>(bytes.c_str()), 0L);
    };
    for (char c = 0; c < 0x20; ++c) {
        if (c != '\t' && c != '\n' && c != '\r')
            plain(std::string(1, c));
    }
    plain("\x7f");
    for (int c = 0x80; c < 0xA0; ++c)
        plain(std::string{'\xc2', char(c)});

    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    SendScintilla(SCI_SETMARGINLEFT, 0UL, long(kDocumentMargin));
    SendScintilla(SCI_SETMARGINRIGHT, 0UL, long(kDocumentMargin));
    // The top margin: Scintilla draws its first line at the top of its area.
    setViewportMargins(0, kDocumentMargin, 0, 0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    SendScintilla(SCI_SETHSCROLLBAR, 0UL);
    SendScintilla(SCI_SETVSCROLLBAR, 0UL);
    setWrapMode(WrapWord);
    setCaretLineVisible(false);
    setFolding(NoFoldStyle);
    SendScintilla(SCI_SETCARETPERIOD, static_cast<unsigned long>(QApplication::cursorFlashTime() / 2));

    for (QsciCommand::Command command : kDropped) {
        if (QsciCommand* bound = standardCommands()->find(command)) {
            bound->setKey(0);
            bound->setAlternateKey(0);
        }
    }
}

void LogBox::setFont(const QFont& font)
{
    // Scintilla builds its fonts from the family name alone: the face's fallback faces become
    // the family's substitutes, which Qt tries as well for a character the face lacks.
    const QStringList families = font.families();
    if (families.size() > 1)
        QFont::insertSubstitutions(families.first(), families.mid(1));
    m_settingFont = true;
    QWidget::setFont(font);
    m_settingFont = false;
    QsciScintilla::setFont(font);

    // A line as high as QPlainTextEdit's: Scintilla adds a pixel below the descent.
    SendScintilla(SCI_SETEXTRADESCENT, -1L);
    const qreal space = QFontMetricsF(font).horizontalAdvance(u' ');
    setTabWidth(space > 0 ? std::max(1, int(std::lround(kTabStop / space))) : 8);
}

void LogBox::changeEvent(QEvent* event)
{
    QsciScintilla::changeEvent(event);
    if (event->type() == QEvent::FontChange && !m_settingFont)
        setFont(QWidget::font());
}

void LogBox::SetText(QByteArrayView utf8)
{
    const bool readOnly = isReadOnly();
    // Text inserted into a wrapped box is wrapped at once, all of it (20 s for 20 MB); with the
    // wrap switched on afterwards, Scintilla wraps the lines it shows first and the rest when
    // the program is idle.
    const WrapMode wrap = wrapMode();
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETREADONLY, 0UL);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    // Appended with its length, so that a NUL in the text does not end it.
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0UL);
    SendScintilla(SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
    setWrapMode(wrap);
}

QByteArrayView LogBox::Utf8Text() const
{
    // The pointer makes the buffer contiguous (moving its gap to the end) and stays valid until
    // the next change.
    const auto* text = reinterpret_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {text, SendScintilla(SCI_GETLENGTH)};
}

bool LogBox::focusNextPrevChild(bool next)
{
    // Scintilla keeps Tab for itself when the text can be edited.
    return QWidget::focusNextPrevChild(next);
}

void LogBox::keyPressEvent(QKeyEvent* event)
{
    // Esc is the window's, to close it; Scintilla would take it whether bound or not.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    // Checked before the text changes, so that a refused key leaves the text and its undo
    // history alone, as in Cp1252TextEdit.
    const QString text = event->text();
    const bool typesText = !text.isEmpty() && text.at(0).isPrint();
    if (!isReadOnly() && typesText && KeepCp1252(text) != text) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

void LogBox::inputMethodEvent(QInputMethodEvent* event)
{
    if (event->commitString().isEmpty() || isReadOnly()) {
        QsciScintilla::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fitted(event->preeditString(), event->attributes());
    fitted.setCommitString(KeepCp1252(event->commitString()), event->replacementStart(), event->replacementLength());
    QsciScintilla::inputMethodEvent(&fitted);
}

QByteArray LogBox::fromMimeData(const QMimeData* source, bool& rectangular) const
{
    // Pastes, drops and the middle button's selection all come through here.
    rectangular = false;
    return KeepCp1252(source->text()).toUtf8();
}

void LogBox::wheelEvent(QWheelEvent* event)
{
    // Scrolls, as a plain text box does, also with Ctrl held (QsciScintilla would zoom).
    QsciScintillaBase::wheelEvent(event);
}
