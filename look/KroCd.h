// The information dialog about the Kro Address CD, opened from the About box.
#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPainter;

/// The companion product's name. The About box's title and button and this dialog's caption
/// are made from it.
inline constexpr char kProductName[] = "Kro Address CD";

class KRO_CD : public QDialog {
    Q_OBJECT

public:
    /// Builds the dialog and loads it (Form_Load): it opens at mainWindow's top-left corner,
    /// on top of parent (the About box). The caller shows it with exec(); a left click on
    /// any label or on the bare surface closes it, keys do nothing.
    explicit KRO_CD(QWidget* mainWindow, QWidget* parent = nullptr);

    /// Puts the dialog's inside at the main window's inside, corner on corner.
    void Form_Load();
    /// Sunken frames around the three paragraphs, then the drop shadow under Label2.
    void Form_Paint(QPainter& painter);
    void Form_Click();
    void Label1_Click(int Index);
    void Label2_Click();

    /// The three paragraphs, the third with prices and terms.
    std::array<QLabel*, 3> Label1{};
    /// The ordering line.
    QLabel* Label2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_mainWindow;
};
