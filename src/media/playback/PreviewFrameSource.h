#pragma once

#include <QImage>

namespace tavrin {

// The picture of one composition at a time, at the size it was made for. The preview
// player calls it from one worker thread at a time, mostly in increasing time order.
class PreviewFrameSource {
public:
    virtual ~PreviewFrameSource() = default;

    // The picture at `seconds`, ARGB32_Premultiplied, captions not drawn. May throw; the
    // player then shows nothing new for that time.
    virtual QImage pictureAt(double seconds) = 0;
};

} // namespace tavrin
