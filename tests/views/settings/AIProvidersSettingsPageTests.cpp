#include "views/settings/AIProvidersSettingsPage.h"

#include "ai/vendors/AIError.h"
#include "model/PreferenceKey.h"
#include "storage/KeychainBackend.h"
#include "storage/KeychainError.h"
#include "storage/support/LockedKeychainBackend.h"
#include "studio/AppServices.h"
#include "views/settings/CapabilityLine.h"
#include "views/settings/ConnectionStatusLine.h"
#include "views/settings/support/SettingsRig.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

namespace tavrin {
namespace {

using testing::choose;
using testing::controlNamed;
using Kind = ConnectionState::Kind;

const QString kOpenAI = QStringLiteral("openai");
const QString kAnthropic = QStringLiteral("anthropic");
const QString kOpenAIDefaultModel = AIProviderDescriptor::openAI().defaultModel;
const QString kAnthropicDefaultModel = AIProviderDescriptor::anthropic().defaultModel;

// Anthropic's model list in its reply form: ids with display names, in the given order.
QByteArray claudeModelList(const QStringList& ids) {
    QStringList entries;
    for (const QString& id : ids)
        entries.append(QStringLiteral(R"({"id":"%1","display_name":"Name of %1"})").arg(id));
    return QStringLiteral(R"({"data":[%1]})").arg(entries.join(',')).toUtf8();
}

// A keyring whose removals fail, as a locked one does; reads and writes work.
class UndeletableSecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString& account) override { return inner.read(account); }
    void write(const QString& value, const QString& account) override {
        inner.write(value, account);
    }
    void remove(const QString&) override { throw KeychainError(-25293); }

    InMemorySecretStore inner;
};

// A keyring that stays locked: reads fail as the Secret Service backend reports it.
class LockedSecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString&) override {
        throw KeychainError(KeychainBackend::itemLocked, KeychainError::Operation::read);
    }
    void write(const QString&, const QString&) override {
        throw KeychainError(KeychainBackend::itemLocked);
    }
    void remove(const QString&) override { throw KeychainError(KeychainBackend::itemLocked); }
};

class AIProvidersSettingsPageTest : public ::testing::Test {
protected:
    AIProvidersSettingsPageTest() { makePage(rig.secrets); }
    ~AIProvidersSettingsPageTest() override {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    void makePage(std::shared_ptr<SecretStore> secrets) {
        AIProviderManager providers(secrets, rig.http, rig.preferences,
                                    AIBaseURLs{QUrl(QStringLiteral("https://openai.test/v1/")),
                                               QUrl(QStringLiteral("https://anthropic.test/v1/"))});
        page.reset();
        page = std::make_unique<AIProvidersSettingsPage>(*rig.preferences, providers);
    }

    AIProviderSetup& setup() { return page->setup(); }
    std::optional<QString> storedKey(const QString& provider) const {
        return rig.secrets->read(QStringLiteral("api-key.") + provider);
    }
    void selectProvider(const QString& id) {
        rig.preferences->setValue(PreferenceKey::aiProviderID, id);
    }
    QPushButton* button(const QString& text) { return testing::buttonTitled(*page, text); }
    QLineEdit* keyField() { return page->findChildren<QLineEdit*>().first(); }
    QComboBox* modelPicker() { return controlNamed<QComboBox>(*page, QStringLiteral("Model")); }
    QLabel* modelHint() {
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text() ==
                QStringLiteral("Test the connection to load the models your key can use."))
                return label;
        }
        return nullptr;
    }
    QString statusText() { return page->findChild<ConnectionStatusLine*>()->text(); }
    void typeKey(const QString& text) {
        keyField()->setFocus();
        keyField()->clear();
        keyField()->insert(text);
    }
    // Lets a save or removal of the key, which asks the keyring on a worker, end.
    static void settleKeyring() {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // Runs a connection test to its end.
    void runTest() {
        setup().testConnection();
        ASSERT_TRUE(testing::waitUntil([this] { return setup().state().kind != Kind::testing; }));
    }

    testing::SettingsRig rig;
    std::unique_ptr<AIProvidersSettingsPage> page;
};

TEST_F(AIProvidersSettingsPageTest, ButtonsFollowTheTypedAndStoredKey) {
    struct Case {
        QString typed;
        bool storedKey;
        bool test, save, remove;
    };
    const QList<Case> cases{
        {"", false, false, false, false},
        {"   ", false, true, false, false},
        {" k", false, true, true, false},
        {"", true, true, false, true},
    };
    for (const Case& c : cases) {
        if (c.storedKey)
            rig.secrets->write(QStringLiteral("sk-stored"), QStringLiteral("api-key.openai"));
        setup().reload();
        typeKey(c.typed);
        EXPECT_EQ(button("Test Connection")->isEnabled(), c.test) << c.typed.toStdString();
        EXPECT_EQ(button("Save")->isEnabled(), c.save) << c.typed.toStdString();
        EXPECT_EQ(button("Remove Key")->isEnabled(), c.remove) << c.typed.toStdString();
    }
}

TEST_F(AIProvidersSettingsPageTest, SavingStoresTheTrimmedKeyAndHidesIt) {
    EXPECT_EQ(keyField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(keyField()->placeholderText(), AIProviderDescriptor::openAI().keyHint);
    EXPECT_EQ(keyField()->accessibleName(), QStringLiteral("API key for OpenAI"));
    EXPECT_EQ(statusText(), QStringLiteral("No API key saved"));
    rig.preferences->setValue(PreferenceKey::aiVerified(kOpenAI), true);

    setup().setKeyInput(QStringLiteral("  sk-new-key\n"));
    button("Save")->click();
    settleKeyring();

    EXPECT_EQ(storedKey(kOpenAI), QStringLiteral("sk-new-key"));
    EXPECT_EQ(rig.stored(PreferenceKey::aiVerified(kOpenAI)), false);
    EXPECT_EQ(setup().state(), ConnectionState::of(Kind::saved));
    EXPECT_EQ(statusText(), QStringLiteral("Key saved. Not tested yet."));
    EXPECT_TRUE(keyField()->text().isEmpty());
    EXPECT_EQ(keyField()->placeholderText(),
              QStringLiteral("A key is saved. Paste a new one to replace it."));
}

TEST_F(AIProvidersSettingsPageTest, AKeyWithInnerSpaceIsRefusedAndNothingIsStored) {
    setup().setKeyInput(QStringLiteral("sk-one two"));
    button("Save")->click();
    settleKeyring();
    EXPECT_EQ(setup().state(),
              ConnectionState::failed(AIError(AIError::Kind::invalidKey).message()));
    EXPECT_EQ(storedKey(kOpenAI), std::nullopt);
    EXPECT_EQ(setup().keyInput(), QStringLiteral("sk-one two"));
}

TEST_F(AIProvidersSettingsPageTest, TestWithAnEmptyFieldUsesTheStoredKey) {
    selectProvider(kAnthropic);
    rig.secrets->write(QStringLiteral("sk-ant-stored"), QStringLiteral("api-key.anthropic"));
    setup().reload();
    rig.http->reply(QStringLiteral("models"), 200, claudeModelList({"claude-a", "claude-b"}));

    runTest();

    EXPECT_EQ(setup().state(), ConnectionState::of(Kind::connected));
    EXPECT_EQ(statusText(), QStringLiteral("Connected successfully"));
    const QList<HTTPRequest> sent = rig.http->requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header(QStringLiteral("x-api-key")), QStringLiteral("sk-ant-stored"));
    EXPECT_TRUE(keyField()->text().isEmpty());
    EXPECT_EQ(rig.stored(PreferenceKey::aiVerified(kAnthropic)), true);
    EXPECT_EQ(testing::pickerLabels(*modelPicker()),
              (QStringList{"Name of claude-a", "Name of claude-b"}));
    EXPECT_FALSE(testing::isShown(modelHint()));
}

TEST_F(AIProvidersSettingsPageTest, TheFocusComesBackToTestConnectionWhenTheTestEnds) {
    selectProvider(kAnthropic);
    rig.secrets->write(QStringLiteral("sk-ant-stored"), QStringLiteral("api-key.anthropic"));
    setup().reload();
    rig.http->reply(QStringLiteral("models"), 200, claudeModelList({"claude-a"}));
    page->show();
    QPushButton* test = button("Test Connection");
    test->setFocus(Qt::TabFocusReason);

    QTest::keyClick(test, Qt::Key_Space);
    ASSERT_TRUE(testing::waitUntil([this] { return setup().state().kind != Kind::testing; }));
    EXPECT_EQ(page->focusWidget(), test);
}

TEST_F(AIProvidersSettingsPageTest, TheKeyFieldStartsInLineWithTheProviderAndModel) {
    page->resize(560, page->sizeHint().height());
    page->show();
    QApplication::processEvents();
    const auto left = [this](QWidget* control) { return control->mapTo(page.get(), QPoint()).x(); };
    EXPECT_EQ(left(keyField()), left(modelPicker()));
    EXPECT_EQ(left(controlNamed<QComboBox>(*page, QStringLiteral("Provider"))),
              left(modelPicker()));
}

TEST_F(AIProvidersSettingsPageTest, ATestChoosesTheModelFromTheLoadedList) {
    selectProvider(kAnthropic);
    rig.secrets->write(QStringLiteral("sk-ant-stored"), QStringLiteral("api-key.anthropic"));
    struct Case {
        const char* name;
        QString storedModel;
        QStringList listed;
        QString chosen;
    };
    const QList<Case> cases{
        {"keeps the stored model", "claude-b", {"claude-a", "claude-b"}, "claude-b"},
        {"falls back to the default",
         "claude-old",
         {"claude-a", kAnthropicDefaultModel},
         kAnthropicDefaultModel},
        {"else takes the first", "claude-old", {"claude-a", "claude-b"}, "claude-a"},
        {"an empty list keeps the model", "claude-old", {}, "claude-old"},
    };
    for (const Case& c : cases) {
        rig.preferences->setValue(PreferenceKey::aiModel(kAnthropic), c.storedModel);
        setup().reload();
        rig.http->reply(QStringLiteral("models"), 200, claudeModelList(c.listed));
        runTest();
        EXPECT_EQ(setup().state(), ConnectionState::of(Kind::connected)) << c.name;
        EXPECT_EQ(setup().model(), c.chosen) << c.name;
        EXPECT_EQ(rig.stored(PreferenceKey::aiModel(kAnthropic)), c.chosen) << c.name;
        EXPECT_EQ(modelPicker()->currentData(), c.chosen) << c.name;
    }
}

TEST_F(AIProvidersSettingsPageTest, TheModelPickerKeepsAnUnlistedModelAsItsFirstChoice) {
    selectProvider(kAnthropic);
    rig.secrets->write(QStringLiteral("sk-ant-stored"), QStringLiteral("api-key.anthropic"));
    rig.preferences->setValue(PreferenceKey::aiModel(kAnthropic), QStringLiteral("claude-mine"));
    setup().reload();
    EXPECT_EQ(testing::pickerTags(*modelPicker()), (QVariantList{"claude-mine"}));
    EXPECT_TRUE(testing::isShown(modelHint()));

    // An empty list leaves the model as it was, so it stays as the extra first choice.
    rig.http->reply(QStringLiteral("models"), 200, claudeModelList({}));
    runTest();
    EXPECT_EQ(testing::pickerTags(*modelPicker()), (QVariantList{"claude-mine"}));

    setup().setModel(QStringLiteral("claude-mine"));
    rig.http->reply(QStringLiteral("models"), 200, claudeModelList({"claude-a", "claude-mine"}));
    runTest();
    EXPECT_EQ(testing::pickerTags(*modelPicker()), (QVariantList{"claude-a", "claude-mine"}));

    // Picking a listed model drops nothing and stores it.
    choose(*modelPicker(), QStringLiteral("Name of claude-a"));
    EXPECT_EQ(rig.stored(PreferenceKey::aiModel(kAnthropic)), QStringLiteral("claude-a"));
    EXPECT_EQ(testing::pickerTags(*modelPicker()), (QVariantList{"claude-a", "claude-mine"}));
}

TEST_F(AIProvidersSettingsPageTest, ASuccessfulTestSavesTheTypedKey) {
    rig.http->reply(QStringLiteral("models"), 200, R"({"data":[{"id":"gpt-a","created":1}]})");
    typeKey(QStringLiteral(" sk-typed "));
    runTest();
    EXPECT_EQ(setup().state(), ConnectionState::of(Kind::connected));
    EXPECT_EQ(rig.http->requests().first().header(QStringLiteral("Authorization")),
              QStringLiteral("Bearer sk-typed"));
    EXPECT_EQ(storedKey(kOpenAI), QStringLiteral("sk-typed"));
    EXPECT_TRUE(keyField()->text().isEmpty());
    EXPECT_EQ(rig.stored(PreferenceKey::aiVerified(kOpenAI)), true);
    EXPECT_EQ(rig.stored(PreferenceKey::aiModel(kOpenAI)), QStringLiteral("gpt-a"));
}

TEST_F(AIProvidersSettingsPageTest, AFailedTestStoresNothing) {
    rig.secrets->write(QStringLiteral("sk-old"), QStringLiteral("api-key.openai"));
    rig.preferences->setValue(PreferenceKey::aiVerified(kOpenAI), true);
    rig.preferences->setValue(PreferenceKey::aiModel(kOpenAI), QStringLiteral("gpt-mine"));
    setup().reload();
    rig.http->reply(QStringLiteral("models"), 401, R"({"error":{"message":"bad key"}})");
    typeKey(QStringLiteral("sk-typed"));

    runTest();

    const QString message = AIError(AIError::Kind::invalidKey).message();
    EXPECT_EQ(setup().state(), ConnectionState::failed(message));
    EXPECT_EQ(statusText(), message);
    EXPECT_EQ(storedKey(kOpenAI), QStringLiteral("sk-old"));
    EXPECT_EQ(rig.stored(PreferenceKey::aiVerified(kOpenAI)), true);
    EXPECT_EQ(rig.stored(PreferenceKey::aiModel(kOpenAI)), QStringLiteral("gpt-mine"));
    EXPECT_EQ(keyField()->text(), QStringLiteral("sk-typed"));
}

TEST_F(AIProvidersSettingsPageTest, TestWithoutAnyKeyOrForAnUnknownProviderFailsAtOnce) {
    setup().setKeyInput(QStringLiteral(" "));
    setup().testConnection();
    EXPECT_EQ(setup().state(),
              ConnectionState::failed(AIError(AIError::Kind::missingKey).message()));

    selectProvider(QStringLiteral("mistral"));
    EXPECT_EQ(setup().model(), QString());
    setup().setKeyInput(QStringLiteral("sk-typed"));
    setup().testConnection();
    EXPECT_EQ(setup().state(),
              ConnectionState::failed(AIError(AIError::Kind::missingKey).message()));
    EXPECT_TRUE(rig.http->requests().isEmpty());
}

TEST_F(AIProvidersSettingsPageTest, RemovingTheKeyEmptiesTheListButKeepsTheModel) {
    selectProvider(kAnthropic);
    rig.secrets->write(QStringLiteral("sk-ant-stored"), QStringLiteral("api-key.anthropic"));
    setup().reload();
    rig.http->reply(QStringLiteral("models"), 200, claudeModelList({"claude-a"}));
    runTest();
    ASSERT_EQ(setup().models().size(), 1);

    button("Remove Key")->click();
    settleKeyring();

    EXPECT_EQ(storedKey(kAnthropic), std::nullopt);
    EXPECT_EQ(setup().state(), ConnectionState::of(Kind::noKey));
    EXPECT_EQ(statusText(), QStringLiteral("No API key saved"));
    EXPECT_TRUE(setup().models().isEmpty());
    EXPECT_EQ(rig.stored(PreferenceKey::aiVerified(kAnthropic)), false);
    EXPECT_EQ(rig.stored(PreferenceKey::aiModel(kAnthropic)), QStringLiteral("claude-a"));
    EXPECT_EQ(setup().model(), QStringLiteral("claude-a"));
    EXPECT_FALSE(button("Remove Key")->isEnabled());
}

TEST_F(AIProvidersSettingsPageTest, AFailedRemovalChangesNothingElse) {
    auto keyring = std::make_shared<UndeletableSecretStore>();
    keyring->write(QStringLiteral("sk-ant-stored"), QStringLiteral("api-key.anthropic"));
    selectProvider(kAnthropic);
    makePage(keyring);
    rig.preferences->setValue(PreferenceKey::aiVerified(kAnthropic), true);
    rig.http->reply(QStringLiteral("models"), 200, claudeModelList({"claude-a"}));
    runTest();
    typeKey(QStringLiteral("sk-ant-typed"));

    button("Remove Key")->click();
    settleKeyring();

    EXPECT_EQ(setup().state(), ConnectionState::failed(KeychainError(-25293).message()));
    EXPECT_EQ(keyring->read(QStringLiteral("api-key.anthropic")), QStringLiteral("sk-ant-stored"));
    EXPECT_EQ(setup().keyInput(), QStringLiteral("sk-ant-typed"));
    EXPECT_EQ(setup().models().size(), 1);
    EXPECT_EQ(rig.stored(PreferenceKey::aiVerified(kAnthropic)), true);
}

TEST_F(AIProvidersSettingsPageTest, ALockedKeyringSaysSoRatherThanNoKeySaved) {
    makePage(std::make_shared<LockedSecretStore>());
    const QString locked = QStringLiteral("The keyring is locked or unavailable, so the saved key "
                                          "could not be read. Unlock your login keyring and try "
                                          "again.");
    EXPECT_EQ(setup().state(), ConnectionState::failed(locked));
    EXPECT_EQ(statusText(), locked);
    EXPECT_FALSE(button("Remove Key")->isEnabled());

    // Read again whenever the page is shown, and for the other provider too.
    selectProvider(kAnthropic);
    EXPECT_EQ(statusText(), locked);
}

TEST_F(AIProvidersSettingsPageTest, TheKeyringAsTheApplicationReadsItIsReadThenSaidToBeLocked) {
    const auto keyring = std::make_shared<testing::LockedKeychainBackend>();
    makePage(AppServices::keyring(keyring));
    EXPECT_EQ(setup().state(), ConnectionState::of(Kind::reading));
    EXPECT_EQ(statusText(), QStringLiteral("Reading the keyring…"));
    EXPECT_EQ(page->findChild<ConnectionStatusLine*>()->symbol(), QString()) << "a busy indicator";

    keyring->answer();
    const QString locked =
        KeychainError(KeychainBackend::itemLocked, KeychainError::Operation::read).message();
    ASSERT_TRUE(testing::waitUntil([&] { return statusText() == locked; }));
    EXPECT_EQ(setup().state(), ConnectionState::failed(locked));
    EXPECT_FALSE(button("Remove Key")->isEnabled());
    EXPECT_FALSE(button("Test Connection")->isEnabled());
}

TEST_F(AIProvidersSettingsPageTest, TheBusyIndicatorIsNamedForWhatItWaitsOn) {
    const auto keyring = std::make_shared<testing::LockedKeychainBackend>();
    makePage(AppServices::keyring(keyring));
    auto* busy = page->findChild<ConnectionStatusLine*>()->findChild<QProgressBar*>();
    ASSERT_NE(busy, nullptr);
    ASSERT_FALSE(busy->isHidden()) << "the keyring is being read";
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(busy);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Reading the keyring…"));

    keyring->answer();
    ASSERT_TRUE(testing::waitUntil([&] { return busy->isHidden(); }));

    makePage(rig.secrets);
    busy = page->findChild<ConnectionStatusLine*>()->findChild<QProgressBar*>();
    rig.http->reply(QStringLiteral("models"), 200, R"({"data":[{"id":"gpt-a","created":1}]})");
    typeKey(QStringLiteral("sk-open"));
    setup().testConnection();
    ASSERT_FALSE(busy->isHidden()) << "the test is running";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(busy)->text(QAccessible::Name),
              QStringLiteral("Testing…"));
}

TEST_F(AIProvidersSettingsPageTest, SwitchingTheProviderShowsThatProvidersState) {
    rig.secrets->write(QStringLiteral("sk-ant-stored"), QStringLiteral("api-key.anthropic"));
    rig.preferences->setValue(PreferenceKey::aiModel(kAnthropic), QStringLiteral("claude-mine"));
    rig.http->reply(QStringLiteral("models"), 200, R"({"data":[{"id":"gpt-a","created":1}]})");
    typeKey(QStringLiteral("sk-open"));
    EXPECT_EQ(setup().model(), kOpenAIDefaultModel);

    choose(*controlNamed<QComboBox>(*page, QStringLiteral("Provider")),
           QStringLiteral("Anthropic Claude"));

    EXPECT_EQ(rig.stored(PreferenceKey::aiProviderID), kAnthropic);
    EXPECT_TRUE(keyField()->text().isEmpty());
    EXPECT_TRUE(setup().models().isEmpty());
    EXPECT_EQ(setup().model(), QStringLiteral("claude-mine"));
    EXPECT_EQ(setup().state(), ConnectionState::of(Kind::saved));
    EXPECT_EQ(keyField()->accessibleName(), QStringLiteral("API key for Anthropic Claude"));
    EXPECT_TRUE(testing::isShown(modelHint()));
}

TEST_F(AIProvidersSettingsPageTest, ATestThatEndsAfterAProviderSwitchReportsNothing) {
    rig.http->reply(QStringLiteral("models"), 200, R"({"data":[{"id":"gpt-a","created":1}]})");
    typeKey(QStringLiteral("sk-open"));
    setup().testConnection();
    // The result can arrive only through the event loop, after the switch.
    selectProvider(kAnthropic);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    ASSERT_EQ(rig.http->requests().size(), 1);
    EXPECT_EQ(setup().state(), ConnectionState::of(Kind::noKey));
    EXPECT_EQ(storedKey(kOpenAI), std::nullopt);
    EXPECT_EQ(storedKey(kAnthropic), std::nullopt);
    EXPECT_FALSE(rig.preferences->value(PreferenceKey::aiVerified(kOpenAI)));
    EXPECT_FALSE(rig.preferences->value(PreferenceKey::aiVerified(kAnthropic)));
    EXPECT_EQ(rig.stored(PreferenceKey::aiModel(kOpenAI)), kOpenAIDefaultModel);
    EXPECT_EQ(rig.stored(PreferenceKey::aiModel(kAnthropic)), kAnthropicDefaultModel);
}

TEST_F(AIProvidersSettingsPageTest, ClosingThePageDuringATestStopsIt) {
    rig.http->block(QStringLiteral("models"));
    typeKey(QStringLiteral("sk-open"));
    setup().testConnection();
    ASSERT_TRUE(rig.http->waitForRequests(1, std::chrono::seconds(10)));
    EXPECT_FALSE(button("Test Connection")->isEnabled());

    page.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(storedKey(kOpenAI), std::nullopt);
}

TEST_F(AIProvidersSettingsPageTest, CapabilitiesDescribeTheProviderAndTheStoredKeys) {
    const auto available = [this] {
        QList<bool> lines;
        for (CapabilityLine* line : page->findChildren<CapabilityLine*>())
            lines.append(line->isAvailable());
        return lines;
    };
    EXPECT_EQ(available(), (QList<bool>{true, true, true, false, false}));
    const QList<CapabilityLine*> lines = page->findChildren<CapabilityLine*>();
    EXPECT_EQ(lines[3]->accessibleName(), QStringLiteral("Speech transcription: not available"));
    EXPECT_TRUE(lines[3]->showsNote());
    EXPECT_FALSE(lines[0]->showsNote());

    setup().setKeyInput(QStringLiteral("sk-open"));
    setup().saveKey();
    settleKeyring();
    EXPECT_EQ(available(), (QList<bool>{true, true, true, true, true}));
    EXPECT_EQ(lines[4]->accessibleName(), QStringLiteral("Voiceover generation: available"));

    // Claude cannot speak, but the stored OpenAI key still can.
    selectProvider(kAnthropic);
    EXPECT_EQ(available(), (QList<bool>{true, true, true, true, true}));
    setup().removeKey();
    settleKeyring();
    EXPECT_EQ(available(), (QList<bool>{true, true, true, true, true}));
    selectProvider(kOpenAI);
    setup().removeKey();
    settleKeyring();
    EXPECT_EQ(available(), (QList<bool>{true, true, true, false, false}));
}

TEST_F(AIProvidersSettingsPageTest, CostLanguageAndSpeechModelsWriteTheirKeys) {
    auto* cost = controlNamed<QComboBox>(*page, QStringLiteral("Per-project cost warning"));
    EXPECT_EQ(testing::pickerLabels(*cost),
              (QStringList{"Off", "$0.50", "$1.00", "$2.00", "$5.00"}));
    EXPECT_EQ(cost->currentText(), QStringLiteral("$1.00"));
    rig.preferences->setValue(PreferenceKey::aiCostWarningUSD, 0);
    EXPECT_EQ(cost->currentText(), QStringLiteral("Off"));

    rig.expectChoicesWrite(
        *page,
        {
            {"Per-project cost warning", "$0.50", PreferenceKey::aiCostWarningUSD, 0.5},
            {"Per-project cost warning", "Off", PreferenceKey::aiCostWarningUSD, 0.0},
            {"Language for hooks and scripts", "English", PreferenceKey::aiLanguage, "English"},
            {"Language for hooks and scripts", "Filipino", PreferenceKey::aiLanguage, "Filipino"},
            {"Provider", "Anthropic Claude", PreferenceKey::aiProviderID, kAnthropic},
            {"Provider", "OpenAI", PreferenceKey::aiProviderID, kOpenAI},
        });

    struct FieldCase {
        QString control;
        QString key;
        QString shown;
    };
    for (const FieldCase& c :
         QList<FieldCase>{{"Transcription", PreferenceKey::aiTranscriptionModel, "gpt-transcribe"},
                          {"Voiceover", PreferenceKey::aiSpeechModel, "gpt-realtime-2.1-mini"}}) {
        auto* field = controlNamed<QLineEdit>(*page, c.control);
        EXPECT_EQ(field->text(), c.shown);
        field->setFocus();
        field->end(false);
        field->insert(QStringLiteral(" x"));
        EXPECT_EQ(rig.stored(c.key), c.shown + QStringLiteral(" x"));
        field->selectAll();
        field->del();
        EXPECT_EQ(rig.stored(c.key), QString());
    }
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel* label) {
        return label->text().contains(QStringLiteral("Clear either field to use its default"));
    })) << "the note says a cleared field means the default, for both models";
}

} // namespace
} // namespace tavrin
