// Windows that follow the device pixel ratio of their screen: faces that stay whole and images
// drawn at the screen's resolution, whatever the desktop's scaling.
#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

/// Keeps window's text whole on the screen it is on: now, when the window is shown and
/// whenever its device pixel ratio changes (the window moved to a screen of another ratio, or
/// the screen's own scaling changed), the window and each of its widgets that has a font of
/// its own get FontForRatio of the font they had at ratio 1; then onRatio, when given, is
/// called with the ratio, for the window to draw its images anew. Nothing is done while the
/// ratio stays the one last seen, so at ratio 1 nothing ever changes. Call it once, after the
/// window's controls are made; it lives as long as the window does.
void FollowScreenRatio(QWidget* window, std::function<void(qreal ratio)> onRatio = {});

class QFont;

/// The font widget shows at ratio 1: the one it had before its window first changed faces
/// (or inherited from the widget above it that had one); its font where no face was changed.
QFont Ratio1Font(const QWidget* widget);
