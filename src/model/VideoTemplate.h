#pragma once

#include "model/CaptionPosition.h"
#include "model/FramingMode.h"
#include "model/TransitionStyle.h"

#include <QByteArray>
#include <QJsonObject>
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

        bool operator==(const TextStyle&) const = default;

        QJsonObject toJSON() const;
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

    bool operator==(const VideoTemplate&) const = default;

    // The catalogue's object form; an absent optional is left out.
    QJsonObject toJSON() const;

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
