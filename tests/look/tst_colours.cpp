// SetColor, the one way the windows set a colour: in every colour group, and no other role.
#include "look/Colours.h"

#include <QWidget>
#include <QtTest>

class TestColours : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setColor_data()
    {
        QTest::addColumn<QPalette::ColorRole>("role");
        QTest::addColumn<QColor>("color");
        QTest::newRow("a window's surface") << QPalette::Window << kWindowGrey;
        QTest::newRow("a label's text") << QPalette::WindowText << QColor(0, 0, 0);
        QTest::newRow("a list's or a box's ground") << QPalette::Base << QColor(255, 255, 255);
        QTest::newRow("the role set before, again") << QPalette::Button << QColor(0, 255, 0);
    }
    void setColor()
    {
        QFETCH(QPalette::ColorRole, role);
        QFETCH(QColor, color);
        QWidget w;
        // A colour set before stays unless it is the one set again.
        SetColor(&w, QPalette::Button, QColor(255, 128, 128));
        const QPalette before = w.palette();
        SetColor(&w, role, color);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto other = QPalette::ColorRole(r);
                QCOMPARE(w.palette().color(group, other), other == role ? color : before.color(group, other));
            }
        }
    }
};

QTEST_MAIN(TestColours)
#include "tst_colours.moc"
