// A window's faces follow its device pixel ratio through an event filter on the window.
#include "look/ScreenRatio.h"

#include "look/Fonts.h"

#include <QEvent>
#include <QFont>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

// The font a widget was given for ratio 1, kept on the widget on first sight.
constexpr char kRatio1Font[] = "kroRatio1Font";

// Gives window and its widgets with fonts of their own the faces for ratio. A widget's
// current font keeps what was set on it since (the dial marker's strike-through): only the
// face, its size and weight come from the ratio-1 font.
void FitFaces(QWidget* window, qreal ratio)
{
    QList<QWidget*> widgets = {window};
    widgets += window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w != window && (w->isWindow() || !w->testAttribute(Qt::WA_SetFont)))
            continue;
        QVariant kept = w->property(kRatio1Font);
        if (!kept.isValid()) {
            kept = w->font();
            w->setProperty(kRatio1Font, kept);
        }
        const QFont face = FontForRatio(kept.value<QFont>(), ratio);
        QFont font = w->font();
        font.setFamilies(face.families());
        font.setPointSizeF(face.pointSizeF());
        font.setWeight(face.weight());
        if (font != w->font())
            w->setFont(font);
    }
}

class RatioFollower : public QObject {
public:
    RatioFollower(QWidget* window, std::function<void(qreal)> onRatio)
        : QObject(window), m_window(window), m_onRatio(std::move(onRatio))
    {
        window->installEventFilter(this);
        Follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
            case QEvent::DevicePixelRatioChange:
#endif
                Follow();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Follow()
    {
        const qreal ratio = m_window->devicePixelRatioF();
        if (qFuzzyCompare(ratio, m_ratio))
            return;
        m_ratio = ratio;
        FitFaces(m_window, ratio);
        if (m_onRatio)
            m_onRatio(ratio);
    }

    QWidget* m_window;
    std::function<void(qreal)> m_onRatio;
    // The fonts and images are made for ratio 1.
    qreal m_ratio = 1;
};

}  // namespace

void FollowScreenRatio(QWidget* window, std::function<void(qreal ratio)> onRatio)
{
    new RatioFollower(window, std::move(onRatio));
}

QFont Ratio1Font(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant kept = w->property(kRatio1Font);
        if (kept.isValid())
            return kept.value<QFont>();
    }
    return widget->font();
}
