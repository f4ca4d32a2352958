#include "model/Preferences.h"

#include "model/AppIdentity.h"
#include "model/ExportPreset.h"
#include "model/PreferenceKey.h"
#include "model/VideoTemplate.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace tavrin {
namespace {

// A stored default duration outside this range, in seconds, gives the standard one.
constexpr double kShortestDefaultDuration = 5;
constexpr double kLongestDefaultDuration = 180;
constexpr double kFallbackSizeScale = 1.0;

// A folder path preference: its text when present and not empty.
std::optional<QString> chosenFolder(const PreferenceStore& store, const QString& key) {
    const std::optional<QString> path = store.string(key);
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

QString textOr(const PreferenceStore& store, const QString& key, const char* fallback) {
    return store.string(key).value_or(QString::fromLatin1(fallback));
}

// A speech model field: clearing it is how the user goes back to the current model. What was
// typed (or stored by an older version) may hold spaces at its ends, which no model name has.
QString modelOr(const PreferenceStore& store, const QString& key, const char* fallback) {
    const QString stored = store.string(key).value_or(QString()).trimmed();
    return stored.isEmpty() ? QString::fromLatin1(fallback) : stored;
}

} // namespace

void Preferences::registerDefaults(PreferenceStore& store) {
    namespace key = PreferenceKey;
    store.registerDefaults({
        {key::defaultDuration, 30.0},
        {key::defaultTemplate, QStringLiteral("clean-review")},
        {key::appearance, QStringLiteral("dark")},
        {key::copyOnImport, false},
        {key::voiceProvider, QStringLiteral("openai")},
        {key::voiceLanguage, QStringLiteral("fil")},
        {key::captionPreset, QStringLiteral("clean")},
        {key::captionSizeScale, 1.0},
        {key::captionPosition, QStringLiteral("bottom")},
        {key::audioDefaultMode, QStringLiteral("original")},
        {key::exportPreset, QStringLiteral("shopee")},
        {key::exportResolution, QStringLiteral("p1080")},
        {key::exportQuality, QStringLiteral("high")},
        {key::exportNaming, QStringLiteral("projectName")},
        {key::aiCostWarningUSD, 1.0},
        {key::aiLanguage, QStringLiteral("Taglish")},
        {key::aiTranscriptionModel, QStringLiteral("gpt-transcribe")},
        {key::aiSpeechModel, QStringLiteral("gpt-realtime-2.1-mini")},
    });
}

QString Preferences::workspaceURL(const PreferenceStore& store, const QString& defaultWorkspace) {
    return chosenFolder(store, PreferenceKey::workspacePath).value_or(defaultWorkspace);
}

QString Preferences::exportFolderURL(const PreferenceStore& store) {
    return exportFolderURL(store, QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
}

QString Preferences::exportFolderURL(const PreferenceStore& store, const QString& moviesFolder) {
    if (std::optional<QString> chosen = chosenFolder(store, PreferenceKey::exportFolderPath))
        return *chosen;
    const QString movies =
        moviesFolder.isEmpty() ? QDir::homePath() + QStringLiteral("/Movies") : moviesFolder;
    return movies + '/' + QString::fromLatin1(kAppName);
}

EditingTimeline Preferences::newTimeline(const PreferenceStore& store) {
    const double storedDuration = store.real(PreferenceKey::defaultDuration);
    const bool durationInRange =
        storedDuration >= kShortestDefaultDuration && storedDuration <= kLongestDefaultDuration;
    const VideoTemplate videoTemplate = VideoTemplate::templateForID(
        store.string(PreferenceKey::defaultTemplate).value_or(QString()));
    const double storedScale = store.real(PreferenceKey::captionSizeScale);
    const auto storedCase = [&store](const QString& key) {
        return store.string(key).value_or(QString());
    };

    // No cuts or captions, captions visible with no colour of their own, volumes 1, 1
    // and 0.2: a new timeline's own defaults.
    EditingTimeline timeline;
    timeline.targetDuration = durationInRange ? storedDuration : kDefaultTargetDuration;
    timeline.templateID = videoTemplate.id;
    timeline.defaultFraming = videoTemplate.defaultFraming;
    timeline.captionStyle.preset = captionPresetFromRaw(storedCase(PreferenceKey::captionPreset))
                                       .value_or(CaptionPreset::clean);
    timeline.captionStyle.sizeScale = storedScale > 0 ? storedScale : kFallbackSizeScale;
    timeline.captionStyle.position =
        captionPositionFromRaw(storedCase(PreferenceKey::captionPosition))
            .value_or(videoTemplate.captionPosition);
    timeline.audio.mode =
        audioModeFromRaw(storedCase(PreferenceKey::audioDefaultMode)).value_or(AudioMode::original);
    return timeline;
}

VoiceoverSettings Preferences::newVoiceover(const PreferenceStore& store) {
    VoiceoverSettings voiceover;
    voiceover.providerID = textOr(store, PreferenceKey::voiceProvider, "openai");
    voiceover.voiceID = textOr(store, PreferenceKey::voiceID, "");
    voiceover.languageCode = textOr(store, PreferenceKey::voiceLanguage, "fil");
    return voiceover;
}

QString Preferences::exportFileName(const PreferenceStore& store, const StudioProject& project,
                                    const QString& presetID, const QDateTime& date) {
    const std::optional<NamingFormat> format =
        namingFormatFromRaw(store.string(PreferenceKey::exportNaming).value_or(QString()));
    switch (format.value_or(NamingFormat::projectName)) {
    case NamingFormat::projectAndDate:
        // The user's own locale and time zone, as the date is part of a name they read.
        return project.name + ' ' + QLocale().toString(date.toLocalTime(), u"yyyy-MM-dd");
    case NamingFormat::productAndPlatform: {
        const QString product =
            project.product.name.isEmpty() ? project.name : project.product.name;
        QString platform = ExportPreset::presetForID(presetID).name;
        return product + QStringLiteral(" - ") + platform.replace('/', '-');
    }
    case NamingFormat::projectName:
        break;
    }
    return project.name;
}

Preferences::Appearance Preferences::appearance(const PreferenceStore& store) {
    const std::optional<Appearance> stored =
        appearanceFromRaw(store.string(PreferenceKey::appearance).value_or(QString()));
    return stored.value_or(Appearance::dark);
}

bool Preferences::copyOnImport(const PreferenceStore& store) {
    return store.boolean(PreferenceKey::copyOnImport);
}

QString Preferences::exportPresetID(const PreferenceStore& store) {
    return textOr(store, PreferenceKey::exportPreset, "shopee");
}

ExportResolution Preferences::exportResolution(const PreferenceStore& store) {
    const QString stored = store.string(PreferenceKey::exportResolution).value_or(QString());
    return exportResolutionFromRaw(stored).value_or(ExportResolution::p1080);
}

ExportQuality Preferences::exportQuality(const PreferenceStore& store) {
    const QString stored = store.string(PreferenceKey::exportQuality).value_or(QString());
    return exportQualityFromRaw(stored).value_or(ExportQuality::high);
}

double Preferences::costWarningUSD(const PreferenceStore& store) {
    return store.real(PreferenceKey::aiCostWarningUSD);
}

QString Preferences::aiLanguage(const PreferenceStore& store) {
    return textOr(store, PreferenceKey::aiLanguage, "Taglish");
}

QString Preferences::transcriptionModel(const PreferenceStore& store) {
    return modelOr(store, PreferenceKey::aiTranscriptionModel, "gpt-transcribe");
}

QString Preferences::speechModel(const PreferenceStore& store) {
    return modelOr(store, PreferenceKey::aiSpeechModel, "gpt-realtime-2.1-mini");
}

} // namespace tavrin
