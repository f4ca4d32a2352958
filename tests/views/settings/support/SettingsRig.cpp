#include "views/settings/support/SettingsRig.h"

#include "model/Preferences.h"

namespace tavrin::testing {
namespace {

std::shared_ptr<InMemoryPreferenceStore> preferencesWithDefaults() {
    auto preferences = std::make_shared<InMemoryPreferenceStore>();
    Preferences::registerDefaults(*preferences);
    return preferences;
}

} // namespace

SettingsRig::SettingsRig()
    : preferences(preferencesWithDefaults()),
      providers(secrets, http, preferences,
                AIBaseURLs{QUrl(QStringLiteral("https://openai.test/v1/")),
                           QUrl(QStringLiteral("https://anthropic.test/v1/"))}),
      workspace(std::make_shared<FakeWorkspaceActions>(*preferences)) {}

SettingsContext SettingsRig::context() {
    return SettingsContext{
        .preferences = preferences.get(),
        .providers = providers,
        .workspace = workspace,
        .chooseFolder = folders.function(),
        .speechEngine = speech,
    };
}

QVariant SettingsRig::stored(const QString& key) const {
    return preferences->value(key).value_or(QVariant());
}

void SettingsRig::expectChoicesWrite(QWidget& page, const QList<ChoiceWrite>& writes) const {
    for (const ChoiceWrite& write : writes) {
        chooseIn(page, write.control, write.choice);
        EXPECT_EQ(stored(write.key), write.value)
            << write.control.toStdString() << ": " << write.choice.toStdString();
    }
}

} // namespace tavrin::testing
