/*
 * Checks how the vendors' base URLs follow from two environment variables and how a path is joined
 * to a base. Tests that read the environment first pin both variables with ScopedEnvironment, so
 * that values set on the machine can't change the outcome.
 */
#include "ai/vendors/AIBaseURLs.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // The old value is read in the initializers, before the body overwrites it. An unset variable
    // is saved as nullopt, so the destructor unsets it again.
    ScopedEnvironment(const char* name, std::optional<QByteArray> value)
        : name_(name),
          saved_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                 : std::nullopt) {
        apply(value);
    }
    ~ScopedEnvironment() { apply(saved_); }

private:
    void apply(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    // Not copied, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<QByteArray> saved_;
};

TEST(AIBaseURLsTest, DefaultsAreTheVendorsPublicV1Bases) {
    const ScopedEnvironment openAI("OPENAI_BASE_URL", std::nullopt);
    const ScopedEnvironment anthropic("ANTHROPIC_BASE_URL", std::nullopt);

    EXPECT_EQ(AIBaseURLs::fromEnvironment(), AIBaseURLs::defaults());
    EXPECT_EQ(AIBaseURLs::defaults().openAI, QUrl(QStringLiteral("https://api.openai.com/v1/")));
    EXPECT_EQ(AIBaseURLs::defaults().anthropic,
              QUrl(QStringLiteral("https://api.anthropic.com/v1/")));
}

TEST(AIBaseURLsTest, EnvironmentOverridesAsTheVendorsLibrariesReadIt) {
    const ScopedEnvironment openAI("OPENAI_BASE_URL", "http://127.0.0.1:8123/v1");
    // Unlike the OpenAI value, this one has no /v1; the expected messages URL below shows that it
    // is added.
    const ScopedEnvironment anthropic("ANTHROPIC_BASE_URL", "http://127.0.0.1:8124");

    const AIBaseURLs urls = AIBaseURLs::fromEnvironment();

    EXPECT_EQ(appendingPath(urls.openAI, QStringLiteral("responses")),
              QUrl(QStringLiteral("http://127.0.0.1:8123/v1/responses")));
    EXPECT_EQ(appendingPath(urls.anthropic, QStringLiteral("messages")),
              QUrl(QStringLiteral("http://127.0.0.1:8124/v1/messages")));
}

TEST(AIBaseURLsTest, AnEmptyVariableCountsAsUnset) {
    // Spaces alone count as empty too.
    const ScopedEnvironment openAI("OPENAI_BASE_URL", "  ");
    const ScopedEnvironment anthropic("ANTHROPIC_BASE_URL", "");

    EXPECT_EQ(AIBaseURLs::fromEnvironment(), AIBaseURLs::defaults());
}

TEST(AIBaseURLsTest, AppendsAPathWithExactlyOneSlash) {
    const QString expected = QStringLiteral("https://api.openai.com/v1/audio/transcriptions");
    // With both forms of the path this makes four joins, from no slash at the seam to one on each
    // side.
    for (const char* base : {"https://api.openai.com/v1", "https://api.openai.com/v1/"}) {
        SCOPED_TRACE(base);
        const QUrl baseURL(QString::fromLatin1(base));
        EXPECT_EQ(appendingPath(baseURL, QStringLiteral("audio/transcriptions")).toString(),
                  expected);
        EXPECT_EQ(appendingPath(baseURL, QStringLiteral("/audio/transcriptions")).toString(),
                  expected);
    }
}

} // namespace
} // namespace tavrin
