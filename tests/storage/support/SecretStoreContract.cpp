#include "storage/support/SecretStoreContract.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace tavrin {

void expectSecretStoreContract(SecretStore& store, const QString& accountPrefix) {
    const QString first = accountPrefix + QStringLiteral("first");
    const QString second = accountPrefix + QStringLiteral("second");

    EXPECT_EQ(store.read(accountPrefix + QStringLiteral("never-written")), std::nullopt);

    // One step per row: an operation, then what reading each account gives.
    struct Step {
        const char* what;
        std::function<void()> operation;
        std::optional<QString> firstReads;
        std::optional<QString> secondReads;
    };
    const QString unicode = QString::fromUtf8("sk-\u00F1\u201C\U0001F511\u201D");
    const Step steps[] = {
        {"write", [&] { store.write(QStringLiteral("sk-one"), first); }, "sk-one", std::nullopt},
        {"replace", [&] { store.write(QStringLiteral("sk-two"), first); }, "sk-two", std::nullopt},
        {"other account", [&] { store.write(unicode, second); }, "sk-two", unicode},
        {"empty text", [&] { store.write(QString(), first); }, QString(), unicode},
        {"remove", [&] { store.remove(first); }, std::nullopt, unicode},
        {"remove again", [&] { store.remove(first); }, std::nullopt, unicode},
        {"remove other", [&] { store.remove(second); }, std::nullopt, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_NO_THROW(step.operation());
        EXPECT_EQ(store.read(first), step.firstReads);
        EXPECT_EQ(store.read(second), step.secondReads);
    }

    // Two threads writing different accounts at once both succeed.
    const auto writeFrom = [&store](const QString& account, const QString& value) {
        return std::thread([&store, account, value] { store.write(value, account); });
    };
    std::thread one = writeFrom(first, QStringLiteral("from-one"));
    std::thread two = writeFrom(second, QStringLiteral("from-two"));
    one.join();
    two.join();
    EXPECT_EQ(store.read(first), QStringLiteral("from-one"));
    EXPECT_EQ(store.read(second), QStringLiteral("from-two"));
    store.remove(first);
    store.remove(second);
}

} // namespace tavrin
