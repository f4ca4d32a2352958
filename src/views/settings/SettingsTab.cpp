#include "views/settings/SettingsTab.h"

namespace tavrin {

QString settingsTabSymbol(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return QStringLiteral("gearshape");
    case SettingsTab::aiProviders:
        return QStringLiteral("sparkles");
    case SettingsTab::voiceCaptions:
        return QStringLiteral("captions.bubble");
    case SettingsTab::exportVideo:
        return QStringLiteral("square.and.arrow.up");
    }
    return {};
}

} // namespace tavrin
