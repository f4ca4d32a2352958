#include "model/Preferences.h"

#include "model/AppIdentity.h"
#include "model/PreferenceKey.h"

#include <QDir>
#include <QStandardPaths>

namespace tavrin {
namespace {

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
        {key::aiTranscriptionModel, QStringLiteral("whisper-1")},
        {key::aiSpeechModel, QStringLiteral("gpt-4o-mini-tts")},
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
    return textOr(store, PreferenceKey::aiTranscriptionModel, "whisper-1");
}

QString Preferences::speechModel(const PreferenceStore& store) {
    return textOr(store, PreferenceKey::aiSpeechModel, "gpt-4o-mini-tts");
}

QString rawValue(Preferences::Appearance appearance) {
    switch (appearance) {
    case Preferences::Appearance::dark:
        return QStringLiteral("dark");
    case Preferences::Appearance::light:
        return QStringLiteral("light");
    case Preferences::Appearance::system:
        return QStringLiteral("system");
    }
    return {};
}

std::optional<Preferences::Appearance> appearanceFromRaw(const QString& raw) {
    for (Preferences::Appearance appearance : allAppearances()) {
        if (rawValue(appearance) == raw)
            return appearance;
    }
    return std::nullopt;
}

const QList<Preferences::Appearance>& allAppearances() {
    static const QList<Preferences::Appearance> appearances{Preferences::Appearance::dark,
                                                            Preferences::Appearance::light,
                                                            Preferences::Appearance::system};
    return appearances;
}

QString rawValue(Preferences::NamingFormat format) {
    switch (format) {
    case Preferences::NamingFormat::projectName:
        return QStringLiteral("projectName");
    case Preferences::NamingFormat::projectAndDate:
        return QStringLiteral("projectAndDate");
    case Preferences::NamingFormat::productAndPlatform:
        return QStringLiteral("productAndPlatform");
    }
    return {};
}

std::optional<Preferences::NamingFormat> namingFormatFromRaw(const QString& raw) {
    for (Preferences::NamingFormat format : allNamingFormats()) {
        if (rawValue(format) == raw)
            return format;
    }
    return std::nullopt;
}

const QList<Preferences::NamingFormat>& allNamingFormats() {
    static const QList<Preferences::NamingFormat> formats{
        Preferences::NamingFormat::projectName, Preferences::NamingFormat::projectAndDate,
        Preferences::NamingFormat::productAndPlatform};
    return formats;
}

} // namespace tavrin
