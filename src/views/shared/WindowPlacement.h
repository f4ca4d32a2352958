#pragma once

class QRect;
class QSize;
class QWidget;

namespace tavrin {

// The frame a window takes inside `available`: `frame` itself where it fits; else shrunk to
// fit (never below `minimum`), then moved inside, its top left corner, where the title bar
// is, kept on the screen first.
QRect fittedFrame(const QRect& frame, const QSize& minimum, const QRect& available);

// Fits a top-level window, with its frame where the desktop has told it, into the available
// area of the screen it is on, the one that holds its middle. A maximised or full-screen
// window is left to the desktop.
void fitIntoScreen(QWidget& window);

} // namespace tavrin
