#include "model/VideoTemplate.h"

#include "model/JSONCoding.h"

#include <QFile>
#include <QJsonDocument>

namespace tavrin {
namespace {

const QString kCatalogueResource = QStringLiteral(":/templates.json");
const QString kCleanReviewID = QStringLiteral("clean-review");

} // namespace

VideoTemplate VideoTemplate::cleanReview() {
    const auto whiteOnDarkBox = [](const char* fontName, double sizeFraction) {
        TextStyle style;
        style.fontName = QString::fromLatin1(fontName);
        style.sizeFraction = sizeFraction;
        style.colorHex = QStringLiteral("#FFFFFF");
        style.backgroundHex = QStringLiteral("#000000");
        style.backgroundOpacity = 0.55;
        return style;
    };
    VideoTemplate result;
    result.id = kCleanReviewID;
    result.name = QStringLiteral("Clean Review");
    result.summary = QStringLiteral("Simple white captions, straight cuts.");
    result.captionStyle = whiteOnDarkBox("HelveticaNeue-Medium", 0.034);
    result.titleStyle = whiteOnDarkBox("HelveticaNeue-Bold", 0.046);
    result.captionPosition = CaptionPosition::bottom;
    result.titlePosition = CaptionPosition::top;
    result.titleDuration = 3.0;
    result.defaultFraming = FramingMode::fitWithBackground;
    result.transition = TransitionStyle::cut;
    result.maxCutLength = 8.0;
    result.minCutLength = 2.0;
    result.endCardText = QString();
    result.endCardDuration = 0;
    return result;
}

QList<VideoTemplate> VideoTemplate::catalogueFromJSON(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    // One bad entry empties the whole catalogue.
    try {
        return decodeJSON<QList<VideoTemplate>>(document.array());
    } catch (const DocumentCodingError&) {
        return {};
    }
}

QList<VideoTemplate> VideoTemplate::loadCatalogue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray json = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return catalogueFromJSON(json);
}

const QList<VideoTemplate>& VideoTemplate::catalogue() {
    // A function-local static: built once, other threads wait for it.
    static const QList<VideoTemplate> templates = loadCatalogue(kCatalogueResource);
    return templates;
}

VideoTemplate VideoTemplate::templateForID(const QString& id) {
    return templateForID(id, catalogue());
}

VideoTemplate VideoTemplate::templateForID(const QString& id,
                                           const QList<VideoTemplate>& catalogue) {
    for (const QString& wanted : {id, kCleanReviewID}) {
        for (const VideoTemplate& entry : catalogue) {
            if (entry.id == wanted)
                return entry;
        }
    }
    return cleanReview();
}

} // namespace tavrin
