#pragma once

#include "media/render/RenderedCaption.h"
#include "model/EditingTimeline.h"
#include "model/SafeArea.h"
#include "model/VideoTemplate.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tavrin {

// Draws captions into images placed on the output frame: the one place where text styles,
// subtitle presets, size scale, colour override, safe area and the end card meet. Pure:
// every call draws everything again, and may run on any thread.
class CaptionRenderingService {
public:
    // One text in one style, centred lines wrapped to keep the image within maxWidth
    // (padding and box included) where words allow. Sizes are fractions of frameHeight.
    // Nothing when no image can be made. An image never grows beyond twice the frame
    // height: the lines past that are cut off.
    static std::optional<QImage> renderCaptionImage(const QString& text,
                                                    const VideoTemplate::TextStyle& style,
                                                    double maxWidth, double frameHeight);

    // The timeline's captions that show within [0, duration), in timeline order, then the
    // template's end card, placed on a frame of frameSize clear of its safe area.
    static QList<RenderedCaption> renderCaptions(const EditingTimeline& timeline,
                                                 const VideoTemplate& videoTemplate,
                                                 QSizeF frameSize, const SafeArea& safeArea,
                                                 double duration);

    // The subtitle style: the template's caption style under the timeline's preset, size
    // scale (kept within 0.6 ... 1.6) and colour override.
    static VideoTemplate::TextStyle subtitleStyle(const VideoTemplate::TextStyle& templateStyle,
                                                  const CaptionStyleSettings& settings);
};

} // namespace tavrin
