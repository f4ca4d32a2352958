#pragma once

#include "model/CaptionPosition.h"
#include "model/FramingMode.h"
#include "model/RecordField.h"
#include "model/TransitionStyle.h"
#include "model/ValueEquality.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// A named set of visual decisions for a whole video. Projects store only the id; every
// reader turns it into a template through templateForID, which never fails.
struct VideoTemplate {
    struct TextStyle {
        QString fontName;
        double sizeFraction = 0;
        QString colorHex;
        std::optional<QString> strokeHex;
        double strokeFraction = 0;
        std::optional<QString> backgroundHex;
        double backgroundOpacity = 0;
        bool uppercase = false;
        bool shadow = false;

        static constexpr auto fields() {
            return std::tuple{
                field("fontName", &TextStyle::fontName),
                field("sizeFraction", &TextStyle::sizeFraction),
                field("colorHex", &TextStyle::colorHex),
                field("strokeHex", &TextStyle::strokeHex),
                field("strokeFraction", &TextStyle::strokeFraction),
                field("backgroundHex", &TextStyle::backgroundHex),
                field("backgroundOpacity", &TextStyle::backgroundOpacity),
                field("uppercase", &TextStyle::uppercase),
                field("shadow", &TextStyle::shadow),
            };
        }

        friend bool operator==(const TextStyle& a, const TextStyle& b) { return valuesEqual(a, b); }
    };

    QString id;
    QString name;
    QString summary;
    TextStyle captionStyle;
    TextStyle titleStyle;
    CaptionPosition captionPosition = CaptionPosition::bottom;
    CaptionPosition titlePosition = CaptionPosition::top;
    double titleDuration = 0;
    FramingMode defaultFraming = FramingMode::fitWithBackground;
    TransitionStyle transition = TransitionStyle::cut;
    double maxCutLength = 0;
    double minCutLength = 0;
    QString endCardText;
    double endCardDuration = 0;

    // The catalogue's JSON form is the shared document form of these fields.
    static constexpr auto fields() {
        return std::tuple{
            field("id", &VideoTemplate::id),
            field("name", &VideoTemplate::name),
            field("summary", &VideoTemplate::summary),
            field("captionStyle", &VideoTemplate::captionStyle),
            field("titleStyle", &VideoTemplate::titleStyle),
            field("captionPosition", &VideoTemplate::captionPosition),
            field("titlePosition", &VideoTemplate::titlePosition),
            field("titleDuration", &VideoTemplate::titleDuration),
            field("defaultFraming", &VideoTemplate::defaultFraming),
            field("transition", &VideoTemplate::transition),
            field("maxCutLength", &VideoTemplate::maxCutLength),
            field("minCutLength", &VideoTemplate::minCutLength),
            field("endCardText", &VideoTemplate::endCardText),
            field("endCardDuration", &VideoTemplate::endCardDuration),
        };
    }

    friend bool operator==(const VideoTemplate& a, const VideoTemplate& b) {
        return valuesEqual(a, b);
    }

    // The one template built into the program, the last fallback of every lookup.
    static VideoTemplate cleanReview();

    // The catalogue shipped as the resource ":/templates.json", read once per process.
    static const QList<VideoTemplate>& catalogue();
    static VideoTemplate templateForID(const QString& id);

    // The pieces of the above, for catalogues that do not come from the resource.
    static QList<VideoTemplate> catalogueFromJSON(const QByteArray& json);
    static QList<VideoTemplate> loadCatalogue(const QString& path);
    static VideoTemplate templateForID(const QString& id, const QList<VideoTemplate>& catalogue);
};

} // namespace tavrin
