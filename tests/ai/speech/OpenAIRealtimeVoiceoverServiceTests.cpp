/*
 * Drives the realtime voiceover service against local servers and checks what it sends, what it
 * writes and which error each kind of failure becomes. The fixture puts an old file at the output
 * path, a test sets the fake server's reply, and a worker thread runs synthesize() while the
 * test's own thread serves the sockets; whatever was thrown comes back as a value to compare. A
 * failure must leave the old file untouched, so many tests read it again at the end. Separate
 * tables without a server cover retired models, socket addresses and the offered voices.
 */
#include "ai/http/RequestURLPolicy.h"
#include "ai/speech/OpenAIRealtimeVoiceoverService.h"
#include "ai/speech/OpenAIVoiceoverService.h"
#include "ai/speech/RealtimeSocketURL.h"
#include "ai/speech/RetiredSpeechModels.h"
#include "ai/speech/VoiceoverError.h"
#include "ai/support/AIErrorPrinter.h"
#include "ai/support/FakeRealtimeServer.h"
#include "ai/support/RefusingUpgradeServer.h"
#include "ai/support/WaveFileInfo.h"
#include "ai/vendors/AIError.h"
#include "model/Cancellation.h"
#include "storage/support/DiagnosticsCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <variant>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::DiagnosticsCapture;
using testing::FakeRealtimeServer;
using testing::RefusingUpgradeServer;
using testing::WaveFileInfo;

// Tests look for this exact text in the upgrade address and in log entries, where it must not
// appear, and in the Authorization header, where it must.
const QString kKey = QStringLiteral("sk-test-SECRET-4711");
// Has to be a model that isRetiredVoiceModel() does not know, or the cases that expect
// modelUnavailable would get modelRetired. The address tests repeat the name literally.
const QString kModel = QStringLiteral("gpt-realtime-2.1-mini");
// The wording is repeated by hand further down: in the expected request, in the transcripts and in
// the log line that counts "It's" as word 5. Change them together.
const QString kScript = QStringLiteral("Try the new blender. It's quiet!");
const QByteArray kOldFile = "old voiceover";

using Failure = std::variant<AIError, VoiceoverError>;

// What a call ended with: nothing, or the user-facing error it threw.
std::optional<Failure> failureOf(const std::exception_ptr& error) {
    // A null pointer means that synthesize() returned normally.
    if (!error)
        return std::nullopt;
    try {
        // An exception_ptr can be examined only by throwing it again. A type without a handler
        // here leaves this function, so an unexpected exception fails the test instead of passing
        // for success.
        std::rethrow_exception(error);
    } catch (const AIError& aiError) {
        return aiError;
    } catch (const VoiceoverError& voiceoverError) {
        return voiceoverError;
    }
}

// Little-endian 16-bit samples of a rising ramp, as the server sends them.
QByteArray rampPCM(int samples) {
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    // The ramp wraps around at the top of 16 bits: sample 5109 is 32763, while sample 5110 would
    // be 32770 and is stored as -32766. Neighbours still differ, so a lost, doubled or
    // byte-swapped sample shows up when the data is compared.
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(i * 7 - 3000), pcm.data() + i * 2);
    return pcm;
}

// Holds one temporary folder, one fake server and one voiceover path for a test. GoogleTest builds
// a new fixture for each test, so replies, received messages and files do not carry over from one
// test to the next.
class OpenAIRealtimeVoiceoverServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed, and with it flushed, when SetUp() returns, so the test body finds
        // the old contents on disk.
        file.write(kOldFile);
    }

    // The address is a parameter so that a test can aim at the fake server, at one that refuses
    // the upgrade or at a port where nothing listens. The long default stall keeps tests that are
    // not about silence from ending by it.
    OpenAIRealtimeVoiceoverService service(QUrl baseURL,
                                           std::chrono::milliseconds stall = 30s) const {
        return OpenAIRealtimeVoiceoverService(kKey, kModel, std::move(baseURL), stall);
    }

    // Runs the synthesis on a worker thread, as the studio does, while this thread serves
    // the fake servers; gives what it threw.
    static std::exception_ptr synthesizeOnWorker(const OpenAIRealtimeVoiceoverService& service,
                                                 const QString& voice, const QString& path,
                                                 std::stop_token token = {},
                                                 const QString& script = kScript) {
        // Written by the worker and read here only after join(), which orders the two accesses; no
        // lock is needed.
        std::exception_ptr error;
        QEventLoop loop;
        std::thread worker([&] {
            try {
                service.synthesize(script, voice, QStringLiteral("fil"), path, token);
            } catch (...) {
                // An exception that left the thread's function would end the program, so whatever
                // was thrown is carried over, a cancel included.
                error = std::current_exception();
            }
            // Queued, not called directly: quit() on a loop that does not run yet has no effect.
            // If the worker fails before exec() starts, the posted call waits in this thread's
            // queue and ends the loop once it runs.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // The worker holds references to the loop, the error and the arguments, so it has to be
        // finished before any of them goes out of scope.
        worker.join();
        return error;
    }

    // The temporary service lives until the end of the full expression, and the worker is joined
    // within it, so the reference handed to the thread stays valid.
    std::exception_ptr synthesize(std::chrono::milliseconds stall = 30s,
                                  const QString& voice = QStringLiteral("coral")) {
        return synthesizeOnWorker(service(server.baseURL(), stall), voice, output);
    }

    QByteArray outputContents() const {
        QFile file(output);
        // A missing or unreadable file reads as empty, which differs from the old contents and so
        // fails the comparison instead of hiding the loss.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Only the voiceover itself: nothing staged is left behind.
    QStringList folderEntries() const {
        // Hidden files are listed too, so a staged file whose name starts with a dot would be
        // noticed.
        return QDir(folder.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Each synthesis sends the session's set-up, then its request.
    QJsonObject lastSessionUpdate() const {
        const QList<QJsonObject>& received = server.received();
        // Counting from the end finds the latest set-up however many syntheses ran before: of six
        // messages it takes index 4. With fewer than two messages value() gives an empty object
        // instead of reading out of range.
        return received.value(received.size() - 2).value(QLatin1String("session")).toObject();
    }

    QTemporaryDir folder;
    // Members are initialized in the order they are declared, so the folder has to stay above the
    // path made from it.
    QString output = folder.filePath(QStringLiteral("voiceover-1A2B3C4D.wav"));
    FakeRealtimeServer server;
    QByteArray pcm = rampPCM(24000 / 2 + 1); // half a second and one sample
};

TEST_F(OpenAIRealtimeVoiceoverServiceTest, SpeaksTheScriptIntoA24kHzWaveFile) {
    DiagnosticsCapture log;
    // The transcript differs from the script in case and punctuation but not in its words, and
    // such a reading must not be logged.
    server.setReply(
        {FakeRealtimeServer::spokenAnswer(pcm, QStringLiteral("try the new blender it's quiet"))});

    ASSERT_FALSE(failureOf(synthesize()));

    const std::optional<WaveFileInfo> wave = WaveFileInfo::read(output);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->sampleRate, 24000);
    EXPECT_EQ(wave->channelCount, 1);
    EXPECT_EQ(wave->bitsPerSample, 16);
    EXPECT_EQ(wave->data, pcm);
    EXPECT_EQ(wave->dataSize, quint32(pcm.size()));
    // The 12001 samples take 24002 bytes; with a 44-byte header the file has to be 24046 bytes
    // long, so an extra chunk or a padding byte would show.
    EXPECT_EQ(wave->fileSize, 44 + pcm.size());
    EXPECT_NEAR(wave->seconds(), 0.5, 0.001);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("voiceover-1A2B3C4D.wav")});
    EXPECT_TRUE(log.entries().isEmpty()) << "the same words, cased and punctuated otherwise";
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, ConnectsWithTheKeyInTheHeaderAndNoBetaShape) {
    server.setReply({FakeRealtimeServer::spokenAnswer(pcm, kScript)});
    ASSERT_FALSE(failureOf(synthesize()));

    ASSERT_EQ(server.upgrades().size(), 1);
    const QNetworkRequest upgrade = server.upgrades().first();
    EXPECT_EQ(upgrade.url().path(), QStringLiteral("/v1/realtime"));
    // The whole query is compared, so the model has to be its sole parameter.
    EXPECT_EQ(upgrade.url().query(), QStringLiteral("model=gpt-realtime-2.1-mini"));
    EXPECT_FALSE(upgrade.url().toString().contains(kKey)) << "the key travels only in a header";
    EXPECT_EQ(upgrade.rawHeader("Authorization"), QByteArray("Bearer ") + kKey.toUtf8());
    // Header names do not depend on case, so each is lowered before it is compared.
    for (const QByteArray& header : upgrade.rawHeaderList())
        EXPECT_NE(header.toLower(), QByteArray("openai-beta"));
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, SetsTheSessionUpThenAsksForTheScriptOutOfBand) {
    server.setReply({FakeRealtimeServer::spokenAnswer(pcm, kScript)});
    ASSERT_FALSE(failureOf(synthesize()));

    // Exactly two messages are expected, and their order counts: the voice and the audio format
    // have to be set before the answer is requested.
    ASSERT_EQ(server.received().size(), 2);
    // Comparing whole objects ignores the order of keys but catches an extra or missing field.
    // Turn detection has to be sent as an explicit null; leaving the field out would not compare
    // equal.
    const QJsonObject sessionUpdate = QJsonDocument::fromJson(R"({
        "type": "session.update",
        "session": {
            "type": "realtime",
            "output_modalities": ["audio"],
            "audio": {
                "input": {"turn_detection": null},
                "output": {"format": {"type": "audio/pcm", "rate": 24000}, "voice": "coral"}
            }
        }})")
                                          .object();
    EXPECT_EQ(server.received().at(0), sessionUpdate);

    const QJsonObject create = server.received().at(1);
    EXPECT_EQ(create.value(QLatin1String("type")).toString(), QStringLiteral("response.create"));
    const QJsonObject response = create.value(QLatin1String("response")).toObject();
    // keys() returns the names sorted, so the list stands in alphabetical order, and a fourth
    // field in the response would fail here.
    EXPECT_EQ(response.keys(), (QStringList{"conversation", "input", "instructions"}));
    EXPECT_EQ(response.value(QLatin1String("conversation")).toString(), QStringLiteral("none"));
    const QJsonArray input = QJsonDocument::fromJson(R"([{
        "type": "message",
        "role": "user",
        "content": [{"type": "input_text", "text": "Try the new blender. It's quiet!"}]
    }])")
                                 .array();
    EXPECT_EQ(response.value(QLatin1String("input")).toArray(), input);
    const QString instructions = response.value(QLatin1String("instructions")).toString();
    EXPECT_TRUE(instructions.contains(QStringLiteral("word for word")));
    // The language is the "fil" that synthesizeOnWorker() passes to every synthesis; the two have
    // to change together.
    EXPECT_TRUE(instructions.endsWith(speakingInstructions(QStringLiteral("fil"))))
        << instructions.toStdString();
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, AVoiceTheModelLacksIsSpokenWithMarin) {
    // Each pair holds the voice asked for and the voice that has to be sent. "Coral" turns into
    // marin although "coral" is offered, so names are matched with their case, and an empty name
    // falls back the same way.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("cedar"), QStringLiteral("cedar")},
        {QStringLiteral("verse"), QStringLiteral("verse")},
        {QStringLiteral("nova"), QStringLiteral("marin")},
        {QStringLiteral("fable"), QStringLiteral("marin")},
        {QStringLiteral("onyx"), QStringLiteral("marin")},
        {QStringLiteral("Coral"), QStringLiteral("marin")},
        {QString(), QStringLiteral("marin")},
    };
    server.setReply({FakeRealtimeServer::spokenAnswer(pcm, kScript)});
    for (const auto& [asked, spoken] : cases) {
        SCOPED_TRACE(asked.toStdString());
        ASSERT_FALSE(failureOf(synthesize(30s, asked)));
        // This local name hides the fixture's output path inside the loop; synthesize() still
        // writes to the fixture's path.
        const QJsonObject output = lastSessionUpdate()
                                       .value(QLatin1String("audio"))
                                       .toObject()
                                       .value(QLatin1String("output"))
                                       .toObject();
        EXPECT_EQ(output.value(QLatin1String("voice")).toString(), spoken);
    }
}

// Each case plays one reply and expects one exact error, the exact error lines in the log and an
// output folder that looks as it did before. Several replies send some audio first, so the failure
// strikes when part of the voiceover has already arrived.
TEST_F(OpenAIRealtimeVoiceoverServiceTest, EachFailureKeepsTheOldFileAndSaysWhatWentWrong) {
    // An odd number of bytes: 2400 whole samples and half of another, so the piece ends in the
    // middle of a sample.
    const QByteArray part = pcm.left(4801);
    // Builds the details of an answer that stopped early; the reason returns in the expected log
    // line after "reason=".
    const auto status = [](const char* reason) {
        return QJsonObject{{QStringLiteral("reason"), QString::fromLatin1(reason)}};
    };
    // The type is the same "server_error" whatever the code, so the different errors expected of
    // failed answers can come only from the code.
    const auto failedWith = [](const char* code) {
        return QJsonObject{
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("type"), "server_error"},
                                                  {QStringLiteral("code"), code}}}};
    };
    using Server = FakeRealtimeServer;
    // One row of the table. The reply is filled by position, its events first and then how the
    // connection ends; a row that names no ending leaves that to the default of Reply.
    struct Case {
        const char* name;
        Server::Reply reply;
        // Either error type can stand here; the variant compares the type as well as the value, so
        // the right kind from the wrong class does not pass.
        Failure expected;
        // The full list of expected error lines; an empty one demands that no error line is
        // logged, as for a dropped connection or a silent server.
        QList<QString> logLines;
        // The two rows about silence shorten this to 300 ms, since they end only when the wait
        // runs out. The others keep a wait long enough not to be mistaken for their own failure.
        std::chrono::milliseconds stall = 30s;
    };
    // The code counts for more than the type: "credit_balance_exhausted" means missing credit even
    // under "invalid_request_error", and a code with no meaning of its own, such as
    // "session_expired", becomes server error 0. In the last two rows the percent signs lie
    // outside the base64 alphabet, while 9437184 times "A" is valid base64, so that message has to
    // be refused for its size and not for its encoding.
    const QList<Case> cases{
        {"an expired session",
         {{Server::audioDelta(part),
           Server::errorEvent("invalid_request_error", "session_expired")}},
         AIError::server(0),
         {"OpenAI Realtime error code=session_expired type=invalid_request_error"}},
        {"a key that is refused",
         {{Server::errorEvent("invalid_request_error", "invalid_api_key")}},
         AIError(AIError::Kind::invalidKey),
         {"OpenAI Realtime error code=invalid_api_key type=invalid_request_error"}},
        {"no credits left",
         {{Server::errorEvent("insufficient_quota", "insufficient_quota")}},
         AIError(AIError::Kind::insufficientCredits),
         {"OpenAI Realtime error code=insufficient_quota type=insufficient_quota"}},
        {"too many requests",
         {{Server::errorEvent("rate_limit_error", "rate_limit_exceeded")}},
         AIError(AIError::Kind::rateLimited),
         {"OpenAI Realtime error code=rate_limit_exceeded type=rate_limit_error"}},
        {"an unknown model",
         {{Server::errorEvent("invalid_request_error", "model_not_found")}},
         AIError::modelUnavailable(kModel),
         {"OpenAI Realtime error code=model_not_found type=invalid_request_error"}},
        {"no credit left, by the code of a spend limit",
         {{Server::errorEvent("invalid_request_error", "credit_balance_exhausted")}},
         AIError(AIError::Kind::insufficientCredits),
         {"OpenAI Realtime error code=credit_balance_exhausted type=invalid_request_error"}},
        {"an organization's spend limit",
         {{Server::errorEvent("insufficient_quota", "organization_spend_limit_exceeded")}},
         AIError(AIError::Kind::insufficientCredits),
         {"OpenAI Realtime error code=organization_spend_limit_exceeded type=insufficient_quota"}},
        {"a project's spend limit",
         {{Server::errorEvent("invalid_request_error", "project_spend_limit_exceeded")}},
         AIError(AIError::Kind::insufficientCredits),
         {"OpenAI Realtime error code=project_spend_limit_exceeded type=invalid_request_error"}},
        {"an organization's usage limit",
         {{Server::errorEvent("invalid_request_error", "organization_usage_limit_exceeded")}},
         AIError(AIError::Kind::insufficientCredits),
         {"OpenAI Realtime error code=organization_usage_limit_exceeded "
          "type=invalid_request_error"}},
        {"a region OpenAI does not serve",
         {{Server::errorEvent("invalid_request_error", "unsupported_country_region_territory")}},
         AIError(AIError::Kind::regionUnsupported),
         {"OpenAI Realtime error code=unsupported_country_region_territory "
          "type=invalid_request_error"}},
        {"an answer failed for the region",
         {{Server::responseDone("failed", failedWith("unsupported_country_region_territory"))}},
         AIError(AIError::Kind::regionUnsupported),
         {"OpenAI Realtime response status=failed reason= "
          "code=unsupported_country_region_territory "
          "type=server_error"}},
        {"a connection dropped in the middle of the audio",
         {{Server::audioDelta(part)}, Server::Ending::dropConnection},
         VoiceoverError(VoiceoverError::Kind::connectionLost),
         {}},
        {"a connection dropped before any answer",
         {{}, Server::Ending::dropConnection},
         VoiceoverError(VoiceoverError::Kind::connectionLost),
         {}},
        {"a server that falls silent",
         {{Server::audioDelta(part)}},
         VoiceoverError(VoiceoverError::Kind::noAnswer),
         {},
         300ms},
        {"a server that never answers after the handshake",
         {{}},
         VoiceoverError(VoiceoverError::Kind::noAnswer),
         {},
         300ms},
        {"an answer cut off at its token budget",
         {{Server::audioDelta(part),
           Server::responseDone("incomplete", status("max_output_tokens"))}},
         AIError(AIError::Kind::truncated),
         {"OpenAI Realtime response status=incomplete reason=max_output_tokens code= type="}},
        {"an answer stopped by the content filter",
         {{Server::audioDelta(part), Server::responseDone("incomplete", status("content_filter"))}},
         AIError(AIError::Kind::refused),
         {"OpenAI Realtime response status=incomplete reason=content_filter code= type="}},
        {"a failed answer",
         {{Server::responseDone("failed", failedWith("rate_limit_exceeded"))}},
         AIError(AIError::Kind::rateLimited),
         {"OpenAI Realtime response status=failed reason= code=rate_limit_exceeded "
          "type=server_error"}},
        {"an answer failed for want of credit",
         {{Server::responseDone("failed", failedWith("credit_balance_exhausted"))}},
         AIError(AIError::Kind::insufficientCredits),
         {"OpenAI Realtime response status=failed reason= code=credit_balance_exhausted "
          "type=server_error"}},
        {"an answer the server cancelled",
         {{Server::audioDelta(part), Server::responseDone("cancelled")}},
         VoiceoverError(VoiceoverError::Kind::synthesisFailed),
         {"OpenAI Realtime response status=cancelled reason= code= type="}},
        {"a completed answer without audio",
         {{Server::transcriptDone(kScript), Server::responseDone("completed")}},
         VoiceoverError(VoiceoverError::Kind::synthesisFailed),
         {}},
        {"audio that is not base64",
         {{QJsonObject{{"type", "response.output_audio.delta"}, {"delta", "%%not audio%%"}}}},
         AIError(AIError::Kind::malformedResponse),
         {}},
        {"a message far larger than any piece of audio",
         {{Server::audioDelta(part),
           QJsonObject{{"type", "response.output_audio.delta"},
                       {"delta", QString(9 * 1024 * 1024, QLatin1Char('A'))}}}},
         AIError(AIError::Kind::malformedResponse),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the lines of an earlier one are not counted again.
        DiagnosticsCapture log;
        server.setReply(c.reply);
        // failureOf() gives an empty optional when nothing was thrown, and that never equals an
        // expected failure, so an unexpected success fails here as well.
        EXPECT_EQ(failureOf(synthesize(c.stall)), c.expected);
        EXPECT_EQ(log.errorLines(), c.logLines);
        EXPECT_EQ(outputContents(), kOldFile);
        // Apart from the old file nothing may remain, so audio staged before the failure has to be
        // removed.
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("voiceover-1A2B3C4D.wav")});
    }
}

// A closing reason has the form "type.code", and its code leads to the same errors as an error
// event does. It is read for the closing codes 3000, 4000 and 4999 but not for 1000 and 1011,
// where even a known reason counts as a lost connection.
TEST_F(OpenAIRealtimeVoiceoverServiceTest, AClosingReasonIsReadLikeTheHTTPAnswer) {
    const Failure lost = VoiceoverError(VoiceoverError::Kind::connectionLost);
    const struct {
        int code;
        const char* reason;
        // Differs between rows because the same "model_not_found" means modelRetired for a retired
        // name and modelUnavailable for another.
        const char* model;
        Failure expected;
    } cases[] = {
        {4000, "invalid_request_error.invalid_api_key", "gpt-realtime-2.1-mini",
         AIError(AIError::Kind::invalidKey)},
        {3000, "insufficient_quota.insufficient_quota", "gpt-realtime-2.1-mini",
         AIError(AIError::Kind::insufficientCredits)},
        {4000, "invalid_request_error.credit_balance_exhausted", "gpt-realtime-2.1-mini",
         AIError(AIError::Kind::insufficientCredits)},
        {4000, "rate_limit_error.rate_limit_exceeded", "gpt-realtime-2.1-mini",
         AIError(AIError::Kind::rateLimited)},
        {4000, "invalid_request_error.model_not_found", "gpt-realtime-mini",
         VoiceoverError::modelRetired(QStringLiteral("gpt-realtime-mini"))},
        {4000, "invalid_request_error.model_not_found", "gpt-realtime-2.1-mini",
         AIError::modelUnavailable(kModel)},
        {4999, "invalid_request_error.unsupported_country_region_territory",
         "gpt-realtime-2.1-mini", AIError(AIError::Kind::regionUnsupported)},
        // Reasons that name nothing known, or the protocol's own codes, keep their words.
        {4000, "server_error.internal_error", "gpt-realtime-2.1-mini", lost},
        {4000, "", "gpt-realtime-2.1-mini", lost},
        {1000, "invalid_request_error.invalid_api_key", "gpt-realtime-2.1-mini", lost},
        {1011, "invalid_request_error.invalid_api_key", "gpt-realtime-2.1-mini", lost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.reason << " " << c.model);
        // Some audio goes out before the close, so the reason has to win over a voiceover already
        // begun.
        server.setReply({{FakeRealtimeServer::audioDelta(pcm.left(4800))},
                         FakeRealtimeServer::Ending::closeWithReason,
                         c.code,
                         QString::fromLatin1(c.reason)});
        // Built by hand because service() always uses the fixed model, while these rows choose
        // their own.
        const OpenAIRealtimeVoiceoverService closing(kKey, QString::fromLatin1(c.model),
                                                     server.baseURL(), 30s);
        EXPECT_EQ(failureOf(synthesizeOnWorker(closing, QStringLiteral("coral"), output)),
                  c.expected);
        EXPECT_EQ(outputContents(), kOldFile);
    }
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, AClosingReasonIsLoggedAsCodeAndTypeOnly) {
    DiagnosticsCapture log;
    // The reason is text from the server, so a line break in it must not start a line of its own
    // in the log. The break is dropped and the rest joined, which turns the code into
    // "invalid_api_keyforged"; the part before the dot becomes the type.
    server.setReply({{},
                     FakeRealtimeServer::Ending::closeWithReason,
                     4000,
                     QStringLiteral("invalid_request_error.invalid_api_key\nforged")});
    // The error is returned, not thrown, and can be ignored here: this test is about the log line
    // alone.
    synthesize();
    EXPECT_EQ(log.errorLines(), QList<QString>{QStringLiteral("OpenAI Realtime closed status=4000 "
                                                              "code=invalid_api_keyforged "
                                                              "type=invalid_request_error")});
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, ARefusedHandshakeIsReadLikeTheHTTPStatus) {
    // The status is all that is known of a refused upgrade, so 403 and 404 both have to be
    // reported as a model that is not available, and 500 keeps its number in the error.
    const struct {
        int status;
        Failure expected;
    } cases[] = {
        {401, AIError(AIError::Kind::invalidKey)},
        {403, AIError::modelUnavailable(kModel)},
        {404, AIError::modelUnavailable(kModel)},
        // Only the status can be read: it may be a rate limit or an account without credit.
        {429, VoiceoverError(VoiceoverError::Kind::accountLimitReached)},
        {500, AIError::server(500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        DiagnosticsCapture log;
        RefusingUpgradeServer refusing(c.status);
        const auto error =
            synthesizeOnWorker(service(refusing.baseURL()), QStringLiteral("coral"), output);
        EXPECT_EQ(failureOf(error), c.expected);
        // Code and type stay empty in the line because no error body was read; the same format is
        // filled with the status alone.
        EXPECT_EQ(log.errorLines(),
                  QList<QString>{QStringLiteral("OpenAI HTTP %1 code= type=").arg(c.status)});
        EXPECT_EQ(outputContents(), kOldFile);
        // The request is lowered as a whole, so the key has to be lowered too before it is
        // searched for.
        const QByteArray head = refusing.requestHead().toLower();
        EXPECT_TRUE(head.startsWith("get /v1/realtime?model=gpt-realtime-2.1-mini http/1.1"));
        EXPECT_TRUE(head.contains("authorization: bearer " + kKey.toLower().toUtf8()));
        EXPECT_FALSE(head.contains("openai-beta"));
    }
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, OnlyAServerOutOfReachMeansNoInternet) {
    QTcpServer closed;
    // Port 0 lets the system choose a free port. Closing the listener again leaves an address on
    // this machine where a connection is refused at once, without needing a network.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const QUrl nothingListens(QStringLiteral("http://127.0.0.1:%1/v1/").arg(port));
    EXPECT_EQ(
        failureOf(synthesizeOnWorker(service(nothingListens), QStringLiteral("coral"), output)),
        Failure(AIError(AIError::Kind::noInternet)));

    // An upgrade refused without a status Qt reports reached the server all the same.
    RefusingUpgradeServer refusing(400);
    // The expected error carries 0 and not 400, unlike the 500 in the test above, which keeps its
    // number.
    EXPECT_EQ(
        failureOf(synthesizeOnWorker(service(refusing.baseURL()), QStringLiteral("coral"), output)),
        Failure(AIError::server(0)));
    // So did one the server hung up on without answering.
    RefusingUpgradeServer hangingUp(RefusingUpgradeServer::kHangUp);
    EXPECT_EQ(failureOf(synthesizeOnWorker(service(hangingUp.baseURL()), QStringLiteral("coral"),
                                           output)),
              Failure(AIError(AIError::Kind::connectionClosed)));
    // The request did arrive, which tells this case from the first one: the server was reached, so
    // the error must not speak of a missing connection to the internet.
    EXPECT_TRUE(hangingUp.requestHead().startsWith("GET /v1/realtime?model="));
    EXPECT_EQ(outputContents(), kOldFile);
}

// The same missing model can be reported by an error event, by a failed answer or by a refused
// handshake. For a retired name all three have to end in the same advice, not in modelUnavailable.
TEST_F(OpenAIRealtimeVoiceoverServiceTest, ARetiredModelAsksForTheFieldToBeCleared) {
    const QString retired = QStringLiteral("gpt-realtime-mini");
    const OpenAIRealtimeVoiceoverService retiredService(kKey, retired, server.baseURL(), 30s);
    const Failure expected = VoiceoverError::modelRetired(retired);
    // The fake server can play the two reports that come after the handshake; the third needs a
    // server that refuses the upgrade and follows in a block of its own.
    const QList<std::pair<const char*, FakeRealtimeServer::Reply>> reports{
        {"an error event",
         {{FakeRealtimeServer::errorEvent("invalid_request_error", "model_not_found")}}},
        {"a failed answer",
         {{FakeRealtimeServer::responseDone(
             "failed", QJsonObject{{"error", QJsonObject{{"type", "invalid_request_error"},
                                                         {"code", "model_not_found"}}}})}}},
    };
    for (const auto& [name, reply] : reports) {
        SCOPED_TRACE(name);
        server.setReply(reply);
        EXPECT_EQ(failureOf(synthesizeOnWorker(retiredService, QStringLiteral("coral"), output)),
                  expected);
    }
    {
        SCOPED_TRACE("a refused handshake");
        RefusingUpgradeServer refusing(404);
        // A second service with the same retired model, since the first one is bound to the
        // address of the fake server.
        const OpenAIRealtimeVoiceoverService refused(kKey, retired, refusing.baseURL(), 30s);
        EXPECT_EQ(failureOf(synthesizeOnWorker(refused, QStringLiteral("coral"), output)),
                  expected);
    }
    EXPECT_EQ(outputContents(), kOldFile);
}

TEST(RetiredSpeechModelsTest, KnowsTheModelsOpenAIShutsDownIn2027) {
    // Neither a prefix nor a family name is enough to tell the models apart: "gpt-realtime" and
    // its dated forms are retired, "gpt-realtime-2" is not, and "whisper-1" is while "whisper-2"
    // is not. Case counts too, as "GPT-Realtime" is not recognized. The two lists are separate: no
    // row is true in both columns.
    const struct {
        const char* model;
        bool transcription;
        bool voice;
    } cases[] = {
        {"whisper-1", true, false},
        {"gpt-4o-transcribe", true, false},
        {"gpt-4o-mini-transcribe", true, false},
        {"gpt-4o-mini-transcribe-2025-12-15", true, false},
        {"gpt-4o-transcribe-diarize", true, false},
        {"gpt-transcribe", false, false},
        {"whisper-2", false, false},
        {"gpt-realtime", false, true},
        {"gpt-realtime-mini", false, true},
        {"gpt-realtime-2025-08-28", false, true},
        {"gpt-realtime-mini-2025-10-06", false, true},
        {"gpt-audio", false, true},
        {"gpt-4o-realtime-preview", false, true},
        {"gpt-4o-mini-realtime-preview", false, true},
        {"gpt-4o-mini-realtime-preview-2024-12-17", false, true},
        {"gpt-4o-mini-tts", false, false},
        {"gpt-4o-audio-preview-2025-06-03", false, true},
        {"gpt-realtime-2.1-mini", false, false},
        {"gpt-realtime-2", false, false},
        {"GPT-Realtime", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(isRetiredTranscriptionModel(QString::fromLatin1(c.model)), c.transcription);
        EXPECT_EQ(isRetiredVoiceModel(QString::fromLatin1(c.model)), c.voice);
    }
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, CancelClosesTheSocketAtOnceAndKeepsTheOldFile) {
    std::stop_source stop;
    // The server keeps the connection open after some audio: only the cancel ends it.
    server.setReply({{FakeRealtimeServer::audioDelta(pcm.left(4800))}});
    // The stop is requested once the reply has been sent, so it meets a synthesis that waits for
    // more audio and not one that has yet to connect.
    server.setAfterReply([&stop] { stop.request_stop(); });

    // With a stall of 60 seconds a cancel that went unnoticed would end in noAnswer much later,
    // not in Cancelled.
    const std::exception_ptr error = synthesizeOnWorker(
        service(server.baseURL(), 60s), QStringLiteral("coral"), output, stop.get_token());

    // Checked directly and not through failureOf(), which has handlers for the two user-facing
    // errors alone.
    EXPECT_THROW(std::rethrow_exception(error), Cancelled);
    const QDeadlineTimer deadline(5s);
    // The worker is done by now, but the server learns of the closed socket through this thread's
    // event loop, so events have to be processed until it does. The deadline keeps a socket left
    // open from hanging the test.
    while (!server.clientGone() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(server.clientGone());
    EXPECT_EQ(outputContents(), kOldFile);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("voiceover-1A2B3C4D.wav")});
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, RefusesBeforeConnectingWhatCannotBeSent) {
    // Stopped before the call, so the token is already set when synthesize() begins.
    std::stop_source stopped;
    stopped.request_stop();
    // One visible character made of eight UTF-8 bytes, which become four UTF-16 units. The 4001
    // copies below therefore make a string of 16004 QChars.
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xB5\xF0\x9F\x87\xAD");
    // Inside the lambda "service" is the parameter; in the calls below it is the fixture's method
    // that builds one.
    const auto run = [&](const OpenAIRealtimeVoiceoverService& service, const QString& script,
                         std::stop_token token = {}) {
        return synthesizeOnWorker(service, QStringLiteral("coral"), output, token, script);
    };
    EXPECT_EQ(failureOf(run(service(server.baseURL()), QStringLiteral(" \n\t"))),
              Failure(VoiceoverError(VoiceoverError::Kind::emptyScript)));
    EXPECT_EQ(failureOf(run(service(server.baseURL()), flag.repeated(4001))),
              Failure(VoiceoverError(VoiceoverError::Kind::scriptTooLong)));
    // The line break would end the Authorization header and turn the rest of the key into a header
    // of its own, so such a key is reported as invalid before anything is sent.
    const OpenAIRealtimeVoiceoverService unsafeKey(QStringLiteral("sk-1\r\nX-Evil: 1"), kModel,
                                                   server.baseURL());
    EXPECT_EQ(failureOf(run(unsafeKey, kScript)), Failure(AIError(AIError::Kind::invalidKey)));
    // Plain http to a host other than this machine is refused, since the key would travel
    // unencrypted.
    EXPECT_EQ(failureOf(run(service(QUrl(QStringLiteral("http://api.openai.test/v1"))), kScript)),
              Failure(AIError::server(0)));
    EXPECT_THROW(
        std::rethrow_exception(run(service(server.baseURL()), kScript, stopped.get_token())),
        Cancelled);
    // Covers the calls aimed at this server: the blank script, the long one, the broken key and
    // the stopped token. None of them may get as far as a handshake.
    EXPECT_TRUE(server.upgrades().isEmpty());
    EXPECT_EQ(outputContents(), kOldFile);
}

TEST_F(OpenAIRealtimeVoiceoverServiceTest, ARewordedReadingIsKeptAndLoggedOnce) {
    DiagnosticsCapture log;
    // The audio is complete and only the transcript differs, so this has to count as a success:
    // the file is written and the difference merely noted.
    server.setReply({FakeRealtimeServer::spokenAnswer(
        pcm, QStringLiteral("Try the new blender. It is quiet!"))});

    ASSERT_FALSE(failureOf(synthesize()));

    EXPECT_EQ(WaveFileInfo::read(output)->data, pcm);
    // An ASSERT, because first() on an empty list is not allowed and the checks below depend on
    // it.
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries().first().level, DiagnosticsLevel::info);
    // Words are counted from one and shown in lower case without punctuation: after "try the new
    // blender" the fifth is "it" as spoken and "it's" as written. The comparison stops there; "is"
    // and "quiet" are not reported.
    EXPECT_EQ(log.entries().first().text,
              QStringLiteral("OpenAI Realtime voiceover differs from the script at word 5: "
                             "spoken \"it\", written \"it's\""));
    EXPECT_FALSE(log.entries().first().text.contains(kKey));
}

// Building the address and permitting it are separate steps: realtimeSocketURL() also converts
// addresses that isPermittedSocketURL() then refuses, so a caller has to ask both.
TEST(RealtimeSocketURLTest, FollowsTheBaseURLAndTheAddressRule) {
    const struct {
        const char* base;
        const char* url;
        bool permitted;
    } cases[] = {
        {"https://api.openai.com/v1",
         "wss://api.openai.com/v1/realtime?model=gpt-realtime-2.1-mini", true},
        {"https://api.openai.com/v1/",
         "wss://api.openai.com/v1/realtime?model=gpt-realtime-2.1-mini", true},
        {"https://proxy.example.test:8443/openai/v1",
         "wss://proxy.example.test:8443/openai/v1/realtime?model=gpt-realtime-2.1-mini", true},
        {"http://127.0.0.1:8080/v1", "ws://127.0.0.1:8080/v1/realtime?model=gpt-realtime-2.1-mini",
         true},
        {"http://localhost/v1", "ws://localhost/v1/realtime?model=gpt-realtime-2.1-mini", true},
        {"http://[::1]:9000/v1", "ws://[::1]:9000/v1/realtime?model=gpt-realtime-2.1-mini", true},
        {"http://api.openai.com/v1", "ws://api.openai.com/v1/realtime?model=gpt-realtime-2.1-mini",
         false},
        {"http://127.0.0.1.example.test/v1",
         "ws://127.0.0.1.example.test/v1/realtime?model=gpt-realtime-2.1-mini", false},
        {"http://10.0.0.1/v1", "ws://10.0.0.1/v1/realtime?model=gpt-realtime-2.1-mini", false},
        {"ftp://api.openai.com/v1", "ftp://api.openai.com/v1/realtime?model=gpt-realtime-2.1-mini",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // https becomes wss and http becomes ws, while another scheme such as ftp stays as it is
        // and is refused afterwards. Port and path are kept, and a slash at the end of the base is
        // not doubled.
        const QUrl url = realtimeSocketURL(QUrl(QString::fromLatin1(c.base)), kModel);
        EXPECT_EQ(url.toString(), QString::fromLatin1(c.url));
        EXPECT_EQ(isPermittedSocketURL(url), c.permitted);
    }
    EXPECT_FALSE(isPermittedSocketURL(QUrl(QStringLiteral("https://api.openai.com/v1/realtime"))))
        << "a socket address needs a socket scheme";
    // The model name has to be escaped as a value: left as it is, "&x=1" would add a second
    // parameter to the query.
    EXPECT_EQ(realtimeSocketURL(QUrl(QStringLiteral("https://api.openai.com/v1")),
                                QStringLiteral("gpt-realtime&x=1"))
                  .query(QUrl::FullyEncoded),
              QStringLiteral("model=gpt-realtime%26x%3D1"));
}

TEST(RealtimeVoicesTest, OffersTheTenVoicesOfTheRealtimeModel) {
    // Nothing here connects, so the service is built without a key or an address.
    const OpenAIRealtimeVoiceoverService service(QString(), kModel, QUrl());
    QStringList ids;
    for (const VoiceOption& voice : service.voices(QStringLiteral("taglish")))
        ids.append(voice.id);
    // Compared as a list, so the order counts as well, with marin first; it is also the voice that
    // replaces an unknown one.
    EXPECT_EQ(ids, (QStringList{"marin", "cedar", "alloy", "ash", "ballad", "coral", "echo", "sage",
                                "shimmer", "verse"}));
    // The label stays "tuned for English" even when Filipino voices are asked for.
    EXPECT_EQ(service.voices(QStringLiteral("fil")).first(),
              (VoiceOption{QStringLiteral("marin"), QStringLiteral("Marin"),
                           QStringLiteral("OpenAI · tuned for English")}));
    EXPECT_EQ(service.id(), QStringLiteral("openai"));
    EXPECT_EQ(service.name(), QStringLiteral("OpenAI voice"));
    EXPECT_TRUE(service.isSynthetic());
    EXPECT_TRUE(service.requiresInternet());
    EXPECT_EQ(service.fileExtension(), QStringLiteral("wav"));
}

} // namespace
} // namespace tavrin
