// The help viewer reads the one file it is given and shows only that: no program is run, no
// other file and nothing from the network is loaded.
#include "tools/HelpViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

const QString kContents = QStringLiteral("contents");

// A browser whose only resource is the help file's text, held in memory.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(const QUrl& url, const QString& html, QWidget* parent)
        : QTextBrowser(parent)
        , m_url(url)
        , m_html(html)
    {
    }

    // Every other resource is answered with nothing, but never with an invalid value: on that
    // the document would read the file itself, and the image handler would load a picture
    // named by the text.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::HtmlResource && name.adjusted(QUrl::RemoveFragment) == m_url)
            return m_html;
        if (type == QTextDocument::ImageResource) {
            QImage none(1, 1, QImage::Format_ARGB32);
            none.fill(Qt::transparent);
            return none;
        }
        return QByteArray();
    }

private:
    const QUrl m_url;
    const QString m_html;
};

QUrl WithFragment(QUrl url, const QString& fragment)
{
    url.setFragment(fragment);
    return url;
}

}  // namespace

QString AnchorForTopic(int topic, const QStringList& anchors)
{
    const QString anchor = QStringLiteral("topic-%1").arg(topic);
    return topic != 0 && anchors.contains(anchor) ? anchor : kContents;
}

QStringList DocumentAnchors(const QTextDocument& document)
{
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            anchors += it.fragment().charFormat().anchorNames();
    return anchors;
}

bool ReadHelpFile(const QString& path, QString* html, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    *html = QString::fromUtf8(bytes);
    return true;
}

HelpViewer::HelpViewer(const QString& path, const QString& html, int topic, QWidget* parent)
    : QWidget(parent)
    , m_url(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()))
{
    setWindowTitle(QStringLiteral("Kro Phone Book Help"));
    resize(640, 560);

    auto* browser = new HelpBrowser(m_url, html, this);
    m_browser = browser;
    m_browser->setObjectName(QStringLiteral("Browser"));
    // Links are followed here, so that one leading out of the file is never opened.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    m_contents = button(QStringLiteral("b_Contents"), QStringLiteral("&Contents"));
    m_back = button(QStringLiteral("b_Back"), QStringLiteral("&Back"));
    m_forward = button(QStringLiteral("b_Forward"), QStringLiteral("&Forward"));
    m_close = button(QStringLiteral("b_Close"), QStringLiteral("Close"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);

    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::FollowLink);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_contents, &QPushButton::clicked, this, &HelpViewer::ShowContents);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // Window-wide keys, whichever control has the focus.
    auto key = [this](QKeySequence sequence, auto slot) {
        connect(new QShortcut(sequence, this), &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_Home), [this] { ShowContents(); });
    key(QKeySequence(Qt::Key_Escape), [this] { close(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { m_browser->backward(); });
    key(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { m_browser->forward(); });

    // A scratch document tells the anchors before the browser's first page, so that its
    // history starts at the topic. As the browser's child it asks the browser for resources.
    QTextDocument scratch(m_browser);
    scratch.setHtml(html);
    m_browser->setSource(WithFragment(m_url, AnchorForTopic(topic, DocumentAnchors(scratch))),
                         QTextDocument::HtmlResource);
    m_browser->setFocus();
}

void HelpViewer::ShowContents()
{
    m_browser->setSource(WithFragment(m_url, kContents), QTextDocument::HtmlResource);
}

void HelpViewer::FollowLink(const QUrl& link)
{
    const QUrl target = m_url.resolved(link);
    if (target.adjusted(QUrl::RemoveFragment) == m_url)
        m_browser->setSource(target, QTextDocument::HtmlResource);
}
