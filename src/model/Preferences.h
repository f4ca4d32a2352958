#pragma once

#include "model/EditingTimeline.h"
#include "model/ExportQuality.h"
#include "model/ExportResolution.h"
#include "model/PreferenceStore.h"
#include "model/RawValueTable.h"
#include "model/StudioProject.h"
#include "model/VoiceoverSettings.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

// The operations over preference keys that more than one caller needs. They keep no
// state: every call reads the store it is given, so a change applies at the next call.
class Preferences {
public:
    // The window appearance; any stored text but "light" and "system" means dark.
    enum class Appearance { dark, light, system };
    // How the default export file name is made.
    enum class NamingFormat { projectName, projectAndDate, productAndPlatform };

    Preferences() = delete;

    // The eighteen registered defaults; called once at start before anything reads a key.
    static void registerDefaults(PreferenceStore& store);

    // "general.workspacePath" when not empty, else the given default workspace folder.
    static QString workspaceURL(const PreferenceStore& store, const QString& defaultWorkspace);
    // "export.folderPath" when not empty, else the "Tavrin" folder in the user's videos
    // folder (the home folder's "Movies" when the system names none).
    static QString exportFolderURL(const PreferenceStore& store);
    static QString exportFolderURL(const PreferenceStore& store, const QString& moviesFolder);

    // The timeline and voiceover of a new project, from the "general.", "caption.",
    // "audio." and "voice." keys.
    static EditingTimeline newTimeline(const PreferenceStore& store);
    static VoiceoverSettings newVoiceover(const PreferenceStore& store);

    // The default name of an export, without extension, by "export.naming". It is not
    // cleaned here: the export makes it a safe, unused file name.
    static QString exportFileName(const PreferenceStore& store, const StudioProject& project,
                                  const QString& presetID, const QDateTime& date);

    // Keys read in one place each, with their fallbacks.
    static Appearance appearance(const PreferenceStore& store);
    static bool copyOnImport(const PreferenceStore& store);
    static QString exportPresetID(const PreferenceStore& store);
    static ExportResolution exportResolution(const PreferenceStore& store);
    static ExportQuality exportQuality(const PreferenceStore& store);
    static double costWarningUSD(const PreferenceStore& store);
    static QString aiLanguage(const PreferenceStore& store);
    static QString transcriptionModel(const PreferenceStore& store);
    static QString speechModel(const PreferenceStore& store);
};

template <> struct RawValues<Preferences::Appearance> {
    static constexpr std::pair<Preferences::Appearance, const char*> entries[]{
        {Preferences::Appearance::dark, "dark"},
        {Preferences::Appearance::light, "light"},
        {Preferences::Appearance::system, "system"},
    };
};

template <> struct RawValues<Preferences::NamingFormat> {
    static constexpr std::pair<Preferences::NamingFormat, const char*> entries[]{
        {Preferences::NamingFormat::projectName, "projectName"},
        {Preferences::NamingFormat::projectAndDate, "projectAndDate"},
        {Preferences::NamingFormat::productAndPlatform, "productAndPlatform"},
    };
};

inline std::optional<Preferences::Appearance> appearanceFromRaw(const QString& raw) {
    return enumFromRaw<Preferences::Appearance>(raw);
}
inline const QList<Preferences::Appearance>& allAppearances() {
    return allEnumCases<Preferences::Appearance>();
}

inline std::optional<Preferences::NamingFormat> namingFormatFromRaw(const QString& raw) {
    return enumFromRaw<Preferences::NamingFormat>(raw);
}
inline const QList<Preferences::NamingFormat>& allNamingFormats() {
    return allEnumCases<Preferences::NamingFormat>();
}

} // namespace tavrin
