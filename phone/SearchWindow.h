// The search window: finds entries by any of their words as the user types (Ctrl+F).
#pragma once

#include "store/ContactSearch.h"

#include <QByteArray>
#include <QDialog>

class QLabel;
class QLineEdit;
class QTreeWidget;

class SearchWindow : public QDialog {
    Q_OBJECT

public:
    /// The window over parent, with text in its box (the last search, selected) and its
    /// results shown.
    explicit SearchWindow(const QString& text, QWidget* parent = nullptr);

    /// A change of the box: the results of its words, at most ContactSearch::kMaxShown in key
    /// order, the first one current, and their count under them; none for an empty box.
    void tSearch_Change();
    /// Enter in the box or on the list, or a click on a result: the window closes with that
    /// entry picked. Does nothing while there is no result.
    void List1_Click();
    /// F1: the help at the topic of the search window.
    void HelpKey_Press();

    /// The NAMES list line of the entry picked; empty when the window was closed without one.
    QByteArray Picked() const { return m_picked; }
    /// What the box holds.
    QString Text() const;

    QLineEdit* tSearch = nullptr;
    QTreeWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Up, Down, Page Up and Page Down in the box move in the results; Enter picks.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<ContactSearch::Hit> m_hits;
    QByteArray m_picked;
};
