/*
 * Runs one set of behaviour checks against two implementations of PreferenceStore, then checks
 * what the file-based one leaves on disk. Each Backend pairs a name with a factory, and the
 * fixture hands that factory its own temporary folder. The shared test bodies see only the
 * abstract interface, so a rule added there binds both implementations. The plain tests at the end
 * build SettingsPreferenceStore directly because they need its path.
 */
#include "model/InMemoryPreferenceStore.h"
#include "model/SettingsPreferenceStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrin {
namespace {

struct Backend {
    const char* name;
    std::function<std::unique_ptr<PreferenceStore>(const QString& folder)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Backend.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

class PreferenceStoreTest : public testing::TestWithParam<Backend> {
protected:
    std::unique_ptr<PreferenceStore> makeStore() { return GetParam().make(folder.path()); }

    // Each test gets a new fixture object and so an empty folder. The store is a local of the test
    // body, so it is destroyed before the folder is deleted.
    QTemporaryDir folder;
};

TEST_P(PreferenceStoreTest, UserValuesOverrideRegisteredDefaultsUntilRemoved) {
    const auto store = makeStore();
    EXPECT_FALSE(store->value(QStringLiteral("a.text")));

    store->registerDefaults({{QStringLiteral("a.text"), QStringLiteral("registered")}});
    EXPECT_EQ(store->string(QStringLiteral("a.text")), QStringLiteral("registered"));

    // A null string is still a user value: it hides "registered" until remove() uncovers the
    // default again.
    store->setValue(QStringLiteral("a.text"), QString());
    EXPECT_EQ(store->string(QStringLiteral("a.text")), QString());

    store->remove(QStringLiteral("a.text"));
    EXPECT_EQ(store->string(QStringLiteral("a.text")), QStringLiteral("registered"));
}

TEST_P(PreferenceStoreTest, TypedReadsFollowTheStoredValue) {
    const auto store = makeStore();
    store->setValue(QStringLiteral("n.real"), 4.9);
    store->setValue(QStringLiteral("n.text"), QStringLiteral("180.5"));
    store->setValue(QStringLiteral("n.word"), QStringLiteral("center"));
    store->setValue(QStringLiteral("b.on"), true);
    store->setValue(QStringLiteral("b.off"), false);

    EXPECT_DOUBLE_EQ(store->real(QStringLiteral("n.real")), 4.9);
    EXPECT_DOUBLE_EQ(store->real(QStringLiteral("n.text")), 180.5);
    // Text that is no number reads as 0, the same result as a missing key, so real() alone can't
    // tell the two apart.
    EXPECT_EQ(store->real(QStringLiteral("n.word")), 0);
    EXPECT_EQ(store->real(QStringLiteral("missing")), 0);
    EXPECT_EQ(store->string(QStringLiteral("n.word")), QStringLiteral("center"));
    EXPECT_FALSE(store->string(QStringLiteral("missing")));
    EXPECT_TRUE(store->boolean(QStringLiteral("b.on")));
    EXPECT_FALSE(store->boolean(QStringLiteral("b.off")));
    EXPECT_FALSE(store->boolean(QStringLiteral("n.word")));
    EXPECT_FALSE(store->boolean(QStringLiteral("missing")));
}

TEST_P(PreferenceStoreTest, ReportsEachChangeWithItsKey) {
    const auto store = makeStore();
    QStringList changed;
    QObject::connect(store.get(), &PreferenceStore::changed,
                     [&changed](const QString& key) { changed.append(key); });

    // Registering a default must stay silent, while removing a key that was never set still
    // reports it. Hence the list holds x.one once, from setValue, and then x.two.
    store->registerDefaults({{QStringLiteral("x.one"), 1}});
    store->setValue(QStringLiteral("x.one"), 2);
    store->remove(QStringLiteral("x.two"));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("x.one"), QStringLiteral("x.two")}));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, PreferenceStoreTest,
    testing::Values(Backend{"InMemory",
                            [](const QString&) -> std::unique_ptr<PreferenceStore> {
                                return std::make_unique<InMemoryPreferenceStore>();
                            }},
                    Backend{"Settings",
                            [](const QString& folder) -> std::unique_ptr<PreferenceStore> {
                                return std::make_unique<SettingsPreferenceStore>(
                                    folder + QStringLiteral("/Tavrin.conf"));
                            }}),
    [](const testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

TEST(SettingsPreferenceStoreTest, KeepsUserValuesInTheFileButNeverTheDefaults) {
    QTemporaryDir folder;
    // The "nested" folder does not exist yet, so the store has to create it.
    const QString path = folder.filePath(QStringLiteral("nested/Tavrin.conf"));
    {
        // The inner block destroys the store before the file is read, so the checks below see what
        // outlives it.
        SettingsPreferenceStore store(path);
        store.registerDefaults({{QStringLiteral("general.defaultDuration"), 30.0}});
        store.setValue(QStringLiteral("caption.sizeScale"), 2.5);
        store.setValue(QStringLiteral("general.copyOnImport"), true);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains("defaultDuration"));
    EXPECT_TRUE(written.contains("caption.sizeScale"));

    const SettingsPreferenceStore reopened(path);
    EXPECT_DOUBLE_EQ(reopened.real(QStringLiteral("caption.sizeScale")), 2.5);
    EXPECT_TRUE(reopened.boolean(QStringLiteral("general.copyOnImport")));
    // No defaults are registered on the reopened store, so a value here could only have come from
    // the file.
    EXPECT_FALSE(reopened.value(QStringLiteral("general.defaultDuration")));
}

TEST(SettingsPreferenceStoreTest, StandardFileIsInTheUserConfigFolder) {
    EXPECT_TRUE(SettingsPreferenceStore::standardFilePath().endsWith(
        QStringLiteral("/Tavrin/Tavrin.conf")));
}

} // namespace
} // namespace tavrin
