#pragma once

#include <QString>

namespace tavrin::PreferenceKey {

// Every preference key of the application, grouped by area prefix.
inline const QString defaultDuration = QStringLiteral("general.defaultDuration");
inline const QString defaultTemplate = QStringLiteral("general.defaultTemplate");
inline const QString appearance = QStringLiteral("general.appearance");
inline const QString copyOnImport = QStringLiteral("general.copyOnImport");
inline const QString workspacePath = QStringLiteral("general.workspacePath");
inline const QString voiceProvider = QStringLiteral("voice.provider");
inline const QString voiceLanguage = QStringLiteral("voice.language");
inline const QString voiceID = QStringLiteral("voice.voiceID");
inline const QString captionPreset = QStringLiteral("caption.preset");
inline const QString captionSizeScale = QStringLiteral("caption.sizeScale");
inline const QString captionPosition = QStringLiteral("caption.position");
inline const QString audioDefaultMode = QStringLiteral("audio.defaultMode");
inline const QString exportPreset = QStringLiteral("export.preset");
inline const QString exportResolution = QStringLiteral("export.resolution");
inline const QString exportQuality = QStringLiteral("export.quality");
inline const QString exportNaming = QStringLiteral("export.naming");
inline const QString exportFolderPath = QStringLiteral("export.folderPath");
inline const QString aiProviderID = QStringLiteral("ai.providerID");
inline const QString aiCostWarningUSD = QStringLiteral("ai.costWarningUSD");
inline const QString aiLanguage = QStringLiteral("ai.language");
inline const QString aiTranscriptionModel = QStringLiteral("ai.transcriptionModel");
inline const QString aiSpeechModel = QStringLiteral("ai.speechModel");
// Where the last recordings were chosen, so the next file panel opens there.
inline const QString importFolderPath = QStringLiteral("import.folderPath");
// The main and settings windows' size and place (QWidget::saveGeometry), kept between runs.
inline const QString mainWindowGeometry = QStringLiteral("window.mainGeometry");
inline const QString settingsWindowGeometry = QStringLiteral("window.settingsGeometry");

// Per-provider keys: the chosen model, and whether the key passed a connection test.
inline QString aiModel(const QString& providerID) {
    return QStringLiteral("ai.model.") + providerID;
}
inline QString aiVerified(const QString& providerID) {
    return QStringLiteral("ai.verified.") + providerID;
}

} // namespace tavrin::PreferenceKey
