// The help viewer's window: the help file in a browser, opened at a topic.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class QTextDocument;

/// The anchor the viewer opens at: "topic-<topic>" when anchors holds it, else "contents"
/// (topic 0 and unknown topics alike).
QString AnchorForTopic(int topic, const QStringList& anchors);

/// Every anchor name in document, in document order.
QStringList DocumentAnchors(const QTextDocument& document);

/// Reads the help file at path (HTML in UTF-8) into *html. Returns false and fills *error
/// when the file is missing or cannot be read.
bool ReadHelpFile(const QString& path, QString* html, QString* error);

class HelpViewer : public QWidget {
    Q_OBJECT

public:
    /// Shows html, the text of the help file at path, scrolled to the anchor of topic. The
    /// viewer shows nothing but this text: links to other files or to the network are not
    /// followed and no image or other resource is loaded.
    HelpViewer(const QString& path, const QString& html, int topic, QWidget* parent = nullptr);

    /// Goes to the contents, as the Contents button and the Home key do.
    void ShowContents();

    QTextBrowser* Browser() const { return m_browser; }

private:
    // Follows a link that stays inside the help file; ignores every other one.
    void FollowLink(const QUrl& link);

    QUrl m_url;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_contents = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_close = nullptr;
};
