#pragma once

#include "model/ExportQuality.h"
#include "model/ExportResolution.h"
#include "model/PreferenceStore.h"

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

QString rawValue(Preferences::Appearance appearance);
std::optional<Preferences::Appearance> appearanceFromRaw(const QString& raw);
const QList<Preferences::Appearance>& allAppearances();

QString rawValue(Preferences::NamingFormat format);
std::optional<Preferences::NamingFormat> namingFormatFromRaw(const QString& raw);
const QList<Preferences::NamingFormat>& allNamingFormats();

} // namespace tavrin
