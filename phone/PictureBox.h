// A picture box: a label that shows an image and reports mouse presses in twips.
#pragma once

#include <QLabel>

class PictureBox : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    /// A mouse button went down at (x, y): twips from the top-left corner inside the border,
    /// where the image begins.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
