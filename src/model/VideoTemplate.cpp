#include "model/VideoTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace tavrin {
namespace {

const QString kCatalogueResource = QStringLiteral(":/templates.json");
const QString kCleanReviewID = QStringLiteral("clean-review");

// Any decoding failure empties the whole catalogue, so one exception type is enough.
struct MalformedCatalogue {};

// A missing or null key has its own JSON type, so one type check covers all three faults.
QJsonValue required(const QJsonObject& object, const QString& key, QJsonValue::Type type) {
    const QJsonValue value = object.value(key);
    if (value.type() != type)
        throw MalformedCatalogue{};
    return value;
}

QString requiredString(const QJsonObject& object, const QString& key) {
    return required(object, key, QJsonValue::String).toString();
}

double requiredNumber(const QJsonObject& object, const QString& key) {
    return required(object, key, QJsonValue::Double).toDouble();
}

bool requiredBool(const QJsonObject& object, const QString& key) {
    return required(object, key, QJsonValue::Bool).toBool();
}

QJsonObject requiredObject(const QJsonObject& object, const QString& key) {
    return required(object, key, QJsonValue::Object).toObject();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return requiredString(object, key);
}

template <typename Enum>
Enum requiredCase(const QJsonObject& object, const QString& key,
                  std::optional<Enum> (*fromRaw)(const QString&)) {
    const std::optional<Enum> value = fromRaw(requiredString(object, key));
    if (!value)
        throw MalformedCatalogue{};
    return *value;
}

VideoTemplate::TextStyle textStyleFromJSON(const QJsonObject& object) {
    VideoTemplate::TextStyle style;
    style.fontName = requiredString(object, QStringLiteral("fontName"));
    style.sizeFraction = requiredNumber(object, QStringLiteral("sizeFraction"));
    style.colorHex = requiredString(object, QStringLiteral("colorHex"));
    style.strokeHex = optionalString(object, QStringLiteral("strokeHex"));
    style.strokeFraction = requiredNumber(object, QStringLiteral("strokeFraction"));
    style.backgroundHex = optionalString(object, QStringLiteral("backgroundHex"));
    style.backgroundOpacity = requiredNumber(object, QStringLiteral("backgroundOpacity"));
    style.uppercase = requiredBool(object, QStringLiteral("uppercase"));
    style.shadow = requiredBool(object, QStringLiteral("shadow"));
    return style;
}

VideoTemplate templateFromJSON(const QJsonObject& object) {
    VideoTemplate result;
    result.id = requiredString(object, QStringLiteral("id"));
    result.name = requiredString(object, QStringLiteral("name"));
    result.summary = requiredString(object, QStringLiteral("summary"));
    result.captionStyle = textStyleFromJSON(requiredObject(object, QStringLiteral("captionStyle")));
    result.titleStyle = textStyleFromJSON(requiredObject(object, QStringLiteral("titleStyle")));
    result.captionPosition =
        requiredCase(object, QStringLiteral("captionPosition"), captionPositionFromRaw);
    result.titlePosition =
        requiredCase(object, QStringLiteral("titlePosition"), captionPositionFromRaw);
    result.titleDuration = requiredNumber(object, QStringLiteral("titleDuration"));
    result.defaultFraming =
        requiredCase(object, QStringLiteral("defaultFraming"), framingModeFromRaw);
    result.transition = requiredCase(object, QStringLiteral("transition"), transitionStyleFromRaw);
    result.maxCutLength = requiredNumber(object, QStringLiteral("maxCutLength"));
    result.minCutLength = requiredNumber(object, QStringLiteral("minCutLength"));
    result.endCardText = requiredString(object, QStringLiteral("endCardText"));
    result.endCardDuration = requiredNumber(object, QStringLiteral("endCardDuration"));
    return result;
}

} // namespace

QJsonObject VideoTemplate::TextStyle::toJSON() const {
    QJsonObject object{
        {QStringLiteral("fontName"), fontName},
        {QStringLiteral("sizeFraction"), sizeFraction},
        {QStringLiteral("colorHex"), colorHex},
        {QStringLiteral("strokeFraction"), strokeFraction},
        {QStringLiteral("backgroundOpacity"), backgroundOpacity},
        {QStringLiteral("uppercase"), uppercase},
        {QStringLiteral("shadow"), shadow},
    };
    if (strokeHex)
        object.insert(QStringLiteral("strokeHex"), *strokeHex);
    if (backgroundHex)
        object.insert(QStringLiteral("backgroundHex"), *backgroundHex);
    return object;
}

QJsonObject VideoTemplate::toJSON() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("captionStyle"), captionStyle.toJSON()},
        {QStringLiteral("titleStyle"), titleStyle.toJSON()},
        {QStringLiteral("captionPosition"), rawValue(captionPosition)},
        {QStringLiteral("titlePosition"), rawValue(titlePosition)},
        {QStringLiteral("titleDuration"), titleDuration},
        {QStringLiteral("defaultFraming"), rawValue(defaultFraming)},
        {QStringLiteral("transition"), rawValue(transition)},
        {QStringLiteral("maxCutLength"), maxCutLength},
        {QStringLiteral("minCutLength"), minCutLength},
        {QStringLiteral("endCardText"), endCardText},
        {QStringLiteral("endCardDuration"), endCardDuration},
    };
}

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
    QList<VideoTemplate> templates;
    try {
        for (const QJsonValue entry : document.array()) {
            if (!entry.isObject())
                return {};
            templates.append(templateFromJSON(entry.toObject()));
        }
    } catch (const MalformedCatalogue&) {
        return {};
    }
    return templates;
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
