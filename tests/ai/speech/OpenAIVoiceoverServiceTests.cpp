#include "ai/speech/OpenAIVoiceoverService.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/support/AIErrorPrinter.h"
#include "ai/support/FakeHTTPClient.h"
#include "ai/support/ThrownAIError.h"
#include "ai/vendors/AIError.h"
#include "model/support/ThrownErrorKind.h"
#include "storage/FileOperationError.h"
#include "storage/support/DiagnosticsCapture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::FakeHTTPClient;
using testing::thrownAIError;
using testing::thrownErrorKind;

const QString kPath = QStringLiteral("audio/speech");
const QByteArray kOldFile = "old voiceover";

class OpenAIVoiceoverServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        http->reply(kPath, 200, mp3);
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldFile);
    }

    OpenAIVoiceoverService service(const QString& model = QStringLiteral("gpt-4o-mini-tts")) {
        return OpenAIVoiceoverService(QStringLiteral("sk-test"), model, http,
                                      QUrl(QStringLiteral("https://api.example.test/v1")));
    }

    // The JSON body of the request that synthesis sent.
    QJsonObject sentBody(const QString& voiceID, const QString& language,
                         const QString& model = QStringLiteral("gpt-4o-mini-tts")) {
        service(model).synthesize(QStringLiteral("Hello."), voiceID, language, output, {});
        return QJsonDocument::fromJson(http->requests().last().body).object();
    }

    QByteArray outputContents() const {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString output = folder.filePath(QStringLiteral("voiceover-1a2b3c4d.mp3"));
    QByteArray mp3 = QByteArray(257, '\x7f');
    std::shared_ptr<FakeHTTPClient> http = std::make_shared<FakeHTTPClient>();
};

TEST_F(OpenAIVoiceoverServiceTest, SendsTheTrimmedScriptAndWritesTheReply) {
    service().synthesize(QStringLiteral(" \n Try the new blender.\t\n"), QStringLiteral("coral"),
                         QStringLiteral("en"), output, {});

    ASSERT_EQ(http->requests().size(), 1);
    const HTTPRequest request = http->requests().first();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.url.toString(), QStringLiteral("https://api.example.test/v1/audio/speech"));
    EXPECT_EQ(request.timeout, 180);
    EXPECT_EQ(request.header(QStringLiteral("Authorization")), QStringLiteral("Bearer sk-test"));
    EXPECT_EQ(request.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    EXPECT_EQ(body.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-4o-mini-tts"));
    EXPECT_EQ(body.value(QStringLiteral("input")).toString(),
              QStringLiteral("Try the new blender."));
    EXPECT_EQ(body.value(QStringLiteral("voice")).toString(), QStringLiteral("coral"));
    EXPECT_EQ(body.value(QStringLiteral("response_format")).toString(), QStringLiteral("mp3"));
    EXPECT_EQ(body.size(), 5);
    EXPECT_EQ(outputContents(), mp3);
}

TEST_F(OpenAIVoiceoverServiceTest, SendsOnlyAKnownVoiceAsItIsWritten) {
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("nova"), QStringLiteral("nova")},
        {QStringLiteral("verse"), QStringLiteral("verse")},
        {QStringLiteral("Nova"), QStringLiteral("marin")},
        {QStringLiteral(" nova"), QStringLiteral("marin")},
        {QString(), QStringLiteral("marin")},
        {QStringLiteral("gmw/en-US"), QStringLiteral("marin")},
    };
    for (const auto& [asked, sent] : cases) {
        SCOPED_TRACE(asked.toStdString());
        EXPECT_EQ(sentBody(asked, QStringLiteral("en")).value(QStringLiteral("voice")).toString(),
                  sent);
    }
}

TEST_F(OpenAIVoiceoverServiceTest, InstructsTheNewerModelsInTheLanguage) {
    struct Case {
        const char* model;
        const char* language;
        const char* instructions; // null: left out
    };
    const QList<Case> cases{
        {"gpt-4o-mini-tts", "fil",
         "Speak in natural Filipino / Tagalog, in a warm, friendly product-review tone."},
        {"gpt-4o-mini-tts", "taglish",
         "Speak in natural Taglish (mixed), in a warm, friendly product-review tone."},
        {"gpt-4o-mini-tts", "en",
         "Speak in natural English, in a warm, friendly product-review tone."},
        {"gpt-4o-mini-tts", "de",
         "Speak in natural English, in a warm, friendly product-review tone."},
        {"gpt-4o-mini-tts", "FIL",
         "Speak in natural English, in a warm, friendly product-review tone."},
        {"tts-1", "fil", nullptr},
        {"tts-1-hd", "fil", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.language);
        const QJsonObject body = sentBody(QStringLiteral("nova"), QString::fromUtf8(c.language),
                                          QString::fromUtf8(c.model));
        if (c.instructions)
            EXPECT_EQ(body.value(QStringLiteral("instructions")).toString(),
                      QString::fromUtf8(c.instructions));
        else
            EXPECT_FALSE(body.contains(QStringLiteral("instructions")));
    }
}

TEST_F(OpenAIVoiceoverServiceTest, LimitsTheScriptInCharactersAndInCodePoints) {
    // A flag is one character of two code points; so is a letter with a combining accent.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xB5\xF0\x9F\x87\xAD");
    const QString accented = QStringLiteral("e\u0301");
    const struct {
        const char* name;
        QString script;
        bool sent;
    } cases[] = {
        {"4000 letters, trimmed",
         QStringLiteral("\n  ") + QString(4000, QLatin1Char('a')) + QStringLiteral(" \t"), true},
        {"4001 letters", QString(4001, QLatin1Char('a')), false},
        {"2048 flags: 4096 code points", flag.repeated(2048), true},
        {"2049 flags: 4098 code points", flag.repeated(2049), false},
        {"3000 accented letters: 6000 code points", accented.repeated(3000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = http->requests().size();
        if (c.sent) {
            service().synthesize(c.script, QStringLiteral("nova"), QStringLiteral("en"), output,
                                 {});
        } else {
            EXPECT_EQ(thrownErrorKind<VoiceoverError>([&] {
                          service().synthesize(c.script, QStringLiteral("nova"),
                                               QStringLiteral("en"), output, {});
                      }),
                      VoiceoverError::Kind::scriptTooLong);
        }
        EXPECT_EQ(http->requests().size(), before + (c.sent ? 1 : 0))
            << "refused scripts send nothing";
    }
    const qsizetype sent = http->requests().size();
    EXPECT_EQ(thrownErrorKind<VoiceoverError>([&] {
                  service().synthesize(QStringLiteral(" \r\n\t "), QStringLiteral("nova"),
                                       QStringLiteral("en"), output, {});
              }),
              VoiceoverError::Kind::emptyScript);
    EXPECT_EQ(http->requests().size(), sent);
}

TEST_F(OpenAIVoiceoverServiceTest, KeepsTheOldFileWhenNoAudioComes) {
    const auto synthesize = [this] {
        service().synthesize(QStringLiteral("Hello."), QStringLiteral("nova"), QStringLiteral("en"),
                             output, {});
    };
    for (qsizetype size : {0, 1, 256}) {
        SCOPED_TRACE(size);
        http->reply(kPath, 200, QByteArray(size, 'x'));
        EXPECT_EQ(thrownErrorKind<VoiceoverError>(synthesize),
                  VoiceoverError::Kind::synthesisFailed);
        EXPECT_EQ(outputContents(), kOldFile);
    }
    http->reply(kPath, 401, R"({"error":{"code":"invalid_api_key"}})");
    EXPECT_EQ(thrownAIError(synthesize), AIError(AIError::Kind::invalidKey));
    EXPECT_EQ(outputContents(), kOldFile);
}

TEST_F(OpenAIVoiceoverServiceTest, ARetiredModelAsksForTheVoiceoverFieldToBeCleared) {
    testing::DiagnosticsCapture log;
    const auto synthesize = [this] {
        service(QStringLiteral("tts-1-hd"))
            .synthesize(QStringLiteral("Hello."), QStringLiteral("nova"), QStringLiteral("en"),
                        output, {});
    };
    http->reply(kPath, 404,
                R"({"error":{"code":"model_not_found","type":"invalid_request_error"}})");
    try {
        synthesize();
        ADD_FAILURE() << "a retired model must fail";
    } catch (const VoiceoverError& error) {
        EXPECT_EQ(error, VoiceoverError::modelRetired(QStringLiteral("tts-1-hd")));
    }
    EXPECT_EQ(log.errorLines(),
              QList<QString>{QStringLiteral("OpenAI HTTP 404 code=model_not_found "
                                            "type=invalid_request_error")});
    EXPECT_EQ(outputContents(), kOldFile);

    // Any other refusal of the model keeps its usual words.
    for (const auto& [status, body] :
         QList<std::pair<int, QByteArray>>{{404, R"({"error":{"code":"not_found"}})"},
                                           {403, R"({"error":{"code":"model_not_found"}})"}}) {
        SCOPED_TRACE(status);
        http->reply(kPath, status, body);
        EXPECT_EQ(thrownAIError(synthesize), AIError::modelUnavailable(QStringLiteral("tts-1-hd")));
    }
}

TEST_F(OpenAIVoiceoverServiceTest, ARetiredRealtimeOrAudioModelIsRetiredHereTooWhateverThe404) {
    const QList<QByteArray> notFound{
        "{}",
        R"({"error":{"code":"not_found","type":"invalid_request_error"}})",
        R"({"error":{"code":null,"message":"Invalid model"}})",
    };
    for (const char* model : {"gpt-audio", "gpt-audio-2025-08-28", "gpt-4o-realtime-preview",
                              "gpt-4o-realtime-preview-2025-06-03", "gpt-4o-mini-realtime-preview",
                              "gpt-4o-mini-realtime-preview-2024-12-17", "gpt-4o-audio-preview"}) {
        for (const QByteArray& body : notFound) {
            SCOPED_TRACE(std::string(model) + " " + body.toStdString());
            testing::DiagnosticsCapture log;
            http->reply(kPath, 404, body);
            EXPECT_EQ(thrownErrorKind<VoiceoverError>([&] {
                          service(QString::fromLatin1(model))
                              .synthesize(QStringLiteral("Hello."), QStringLiteral("nova"),
                                          QStringLiteral("en"), output, {});
                      }),
                      VoiceoverError::Kind::modelRetired);
            EXPECT_EQ(log.errorLines().size(), 1);
        }
    }
    const auto synthesizeWith = [this](const char* model) {
        return thrownAIError([&] {
            service(QString::fromLatin1(model))
                .synthesize(QStringLiteral("Hello."), QStringLiteral("nova"), QStringLiteral("en"),
                            output, {});
        });
    };
    // A current model not found, and other answers for a retired one, keep their words.
    http->reply(kPath, 404, "{}");
    EXPECT_EQ(synthesizeWith("gpt-4o-mini-tts"),
              AIError::modelUnavailable(QStringLiteral("gpt-4o-mini-tts")));
    http->reply(kPath, 403, "{}");
    EXPECT_EQ(synthesizeWith("gpt-audio"), AIError::modelUnavailable(QStringLiteral("gpt-audio")));
    http->reply(kPath, 429, R"({"error":{"code":"rate_limit_exceeded"}})");
    EXPECT_EQ(synthesizeWith("gpt-audio"), AIError(AIError::Kind::rateLimited));
    EXPECT_EQ(outputContents(), kOldFile);
}

TEST_F(OpenAIVoiceoverServiceTest, ARegionOpenAIDoesNotServeIsNoModelProblem) {
    const auto synthesize = [this] {
        service().synthesize(QStringLiteral("Hello."), QStringLiteral("nova"), QStringLiteral("en"),
                             output, {});
    };
    http->reply(kPath, 403,
                R"({"error":{"code":"unsupported_country_region_territory",
                    "type":"request_forbidden"}})");
    EXPECT_EQ(thrownAIError(synthesize), AIError(AIError::Kind::regionUnsupported));
    http->reply(kPath, 403, R"({"error":{"code":"model_not_allowed"}})");
    EXPECT_EQ(thrownAIError(synthesize),
              AIError::modelUnavailable(QStringLiteral("gpt-4o-mini-tts")));
    EXPECT_EQ(outputContents(), kOldFile);
}

TEST_F(OpenAIVoiceoverServiceTest, AFileThatCannotBeWrittenIsAFileError) {
    // A path whose parent is a file: cannot be written even as root.
    output = output + QStringLiteral("/voiceover.mp3");
    EXPECT_THROW(service().synthesize(QStringLiteral("Hello."), QStringLiteral("nova"),
                                      QStringLiteral("en"), output, {}),
                 FileOperationError);
}

TEST(OpenAIVoicesTest, OffersThirteenVoicesForEveryLanguage) {
    const OpenAIVoiceoverService service(QStringLiteral("sk"), QStringLiteral("tts-1"),
                                         std::make_shared<FakeHTTPClient>(), QUrl());
    const QList<VoiceOption> voices = openAIVoices();
    ASSERT_EQ(voices.size(), 13);
    EXPECT_EQ(voices.first(), (VoiceOption{QStringLiteral("marin"), QStringLiteral("Marin"),
                                           QStringLiteral("OpenAI · tuned for English")}));
    EXPECT_EQ(voices.last().name, QStringLiteral("Verse"));
    EXPECT_EQ(service.voices(QStringLiteral("fil")), voices);
    EXPECT_EQ(service.id(), QStringLiteral("openai"));
    EXPECT_EQ(service.name(), QStringLiteral("OpenAI voice"));
    EXPECT_TRUE(service.isSynthetic());
    EXPECT_TRUE(service.requiresInternet());
    EXPECT_EQ(service.fileExtension(), QStringLiteral("mp3"));
}

} // namespace
} // namespace tavrin
