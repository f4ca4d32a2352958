/*
 * Exercises the transcription service from the bytes it uploads to the transcript it hands back,
 * with fake HTTP clients in place of the network. Single-clip tests write one audio file, set a
 * reply in a FakeHTTPClient and then look at the recorded request, the transcript or the error
 * thrown. Reply parsing is also tested alone, by passing JSON straight to makeTranscript. Excerpt
 * tests send several files at once, so their two HTTP clients guard their records with a mutex and
 * use condition variables to hold uploads until the test has seen the overlap or failure it needs.
 * The last tests cover the form builder and the error messages.
 */
#include "ai/http/MultipartFormData.h"
#include "ai/speech/OpenAITranscriptionService.h"
#include "ai/speech/TranscriptionError.h"
#include "ai/support/AIErrorPrinter.h"
#include "ai/support/FakeHTTPClient.h"
#include "ai/support/ThrownAIError.h"
#include "ai/vendors/AIError.h"
#include "model/Cancellation.h"
#include "model/support/ThrownErrorKind.h"
#include "storage/FileOperationError.h"
#include "storage/support/DiagnosticsCapture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavrin {
namespace {

using testing::thrownErrorKind;

using testing::DiagnosticsCapture;
using testing::FakeHTTPClient;
using testing::thrownAIError;

// Replies are registered under this path, which is relative to the base URL that service() passes
// in.
const QString kPath = QStringLiteral("audio/transcriptions");
// Bytes that a text reading would cut short or mangle: a zero, a line break, a boundary's dashes.
constexpr char kAudioBytes[] = "\x00\x01\r\n--fake m4a\xff";
// The explicit length keeps the leading zero byte, where a plain C string conversion would stop
// and give an empty array. Subtracting 1 drops only the terminator that the literal adds.
const QByteArray kAudio(kAudioBytes, sizeof kAudioBytes - 1);
const QByteArray kSegmentsReply =
    R"({"language":"tagalog","segments":[{"start":0,"end":1.5,"text":" Hi "}]})";

class OpenAITranscriptionServiceTest : public ::testing::Test {
protected:
    // Every test starts with a readable clip and a successful reply. A test that wants a failure
    // calls reply again for the same path, and the newer reply then counts.
    void SetUp() override {
        writeAudio(kAudio);
        http->reply(kPath, 200, kSegmentsReply);
    }

    // ASSERT_TRUE returns from this helper alone, so it must return void, and a failed open does
    // not by itself stop the test that called it. The file is flushed and closed when it goes out
    // of scope.
    void writeAudio(const QByteArray& bytes) {
        QFile file(audioPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Each call builds a new service around the same http object, so requests from several
    // services in one test gather in one record.
    OpenAITranscriptionService service(const QString& model = QStringLiteral("whisper-1")) {
        return OpenAITranscriptionService(QStringLiteral("openai"), QStringLiteral("sk-test"),
                                          model, http,
                                          QUrl(QStringLiteral("https://api.example.test/v1")));
    }

    QTemporaryDir folder;
    // Initialised from folder, so folder must stay declared above it: members are built in order
    // of declaration.
    QString audioPath = folder.filePath(QStringLiteral("clip.m4a"));
    std::shared_ptr<FakeHTTPClient> http = std::make_shared<FakeHTTPClient>();
};

struct UploadCase {
    const char* model;
    std::optional<QString> language;
    QByteArray fields; // every text part, with "B" for the boundary
};

// Spells out one text part byte for byte: boundary line, disposition header, blank line, value,
// line break. The B is swapped for the real boundary once a request has been captured.
QByteArray field(const char* name, const char* value) {
    return QByteArray("--B\r\nContent-Disposition: form-data; name=\"") + name + "\"\r\n\r\n" +
           value + "\r\n";
}

TEST_F(OpenAITranscriptionServiceTest, UploadsTheAudioAsAMultipartForm) {
    // The model decides the fields. whisper-1 asks for verbose_json with segment times and sends
    // the language as "language"; gpt-4o-transcribe asks for json and leaves a given language out;
    // gpt-transcribe asks for json and sends the language as "languages[]". Without a language,
    // neither language field may appear. The order of the parts matters too, since whole bodies
    // are compared.
    const QList<UploadCase> cases{
        {"whisper-1", QStringLiteral("tl"),
         field("model", "whisper-1") + field("response_format", "verbose_json") +
             field("timestamp_granularities[]", "segment") + field("language", "tl")},
        {"whisper-1", std::nullopt,
         field("model", "whisper-1") + field("response_format", "verbose_json") +
             field("timestamp_granularities[]", "segment")},
        {"gpt-4o-transcribe", QStringLiteral("tl"),
         field("model", "gpt-4o-transcribe") + field("response_format", "json")},
        {"gpt-transcribe", QStringLiteral("tl"),
         field("model", "gpt-transcribe") + field("response_format", "json") +
             field("languages[]", "tl")},
        {"gpt-transcribe", std::nullopt,
         field("model", "gpt-transcribe") + field("response_format", "json")},
    };
    // After the prefix come upper-case hex groups of 8, 4, 4, 4 and 12 digits; the anchors rule
    // out anything before or after them.
    const QRegularExpression boundaryPattern(
        QStringLiteral("^tavrin-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    QStringList boundaries;
    for (const UploadCase& upload : cases) {
        SCOPED_TRACE(upload.model);
        service(QString::fromUtf8(upload.model)).transcribe(audioPath, upload.language, 10, {});

        const HTTPRequest request = http->requests().last();
        EXPECT_EQ(request.method, QStringLiteral("POST"));
        EXPECT_EQ(request.url.toString(),
                  QStringLiteral("https://api.example.test/v1/audio/transcriptions"));
        EXPECT_EQ(request.timeout, 300);
        EXPECT_EQ(request.header(QStringLiteral("Authorization")),
                  QStringLiteral("Bearer sk-test"));
        // A missing header becomes an empty string, which then fails the prefix check below
        // instead of being read as a value.
        const QString contentType =
            request.header(QStringLiteral("Content-Type")).value_or(QString());
        const QString prefix = QStringLiteral("multipart/form-data; boundary=");
        ASSERT_TRUE(contentType.startsWith(prefix));
        const QString boundary = contentType.mid(prefix.size());
        EXPECT_TRUE(boundaryPattern.match(boundary).hasMatch()) << boundary.toStdString();
        boundaries.append(boundary);

        // The audio part comes after all text parts, and the closing boundary carries two more
        // dashes. The file name is a fixed one, so the clip's own name, clip.m4a, must not show up
        // in the body.
        QByteArray expected = upload.fields +
                              "--B\r\nContent-Disposition: form-data; name=\"file\"; "
                              "filename=\"audio.m4a\"\r\nContent-Type: audio/mp4\r\n\r\n" +
                              kAudio + "\r\n--B--\r\n";
        // The boundary differs on each run, so it is taken from the request and put into the
        // expected bytes. Only boundary lines change: the dashes inside kAudio are followed by an
        // f, not a B.
        expected.replace("--B", "--" + boundary.toUtf8());
        EXPECT_EQ(request.body, expected);
    }
    // Five uploads must leave five distinct boundaries; a boundary used twice would shrink the
    // list.
    boundaries.removeDuplicates();
    EXPECT_EQ(boundaries.size(), 5) << "a new boundary for every request";
}

// Pins the limit from both sides: kMaxAudioBytes + 1 is refused and exactly kMaxAudioBytes is
// sent.
TEST_F(OpenAITranscriptionServiceTest, RefusesAudioOverTheLimitBeforeSendingAnything) {
    QFile file(audioPath);
    // Resizing sets the length directly, so the test need not build a large buffer. The first
    // bytes are still kAudio.
    ASSERT_TRUE(file.resize(OpenAITranscriptionService::kMaxAudioBytes + 1));
    EXPECT_EQ(thrownErrorKind<TranscriptionError>(
                  [&] { service().transcribe(audioPath, std::nullopt, 10, {}); }),
              TranscriptionError::Kind::tooLarge);
    EXPECT_TRUE(http->requests().isEmpty());

    ASSERT_TRUE(file.resize(OpenAITranscriptionService::kMaxAudioBytes));
    service().transcribe(audioPath, std::nullopt, 10, {});
    // A count of one also shows that the refused call above left no request behind.
    ASSERT_EQ(http->requests().size(), 1);
    // The body is larger than the limit because the form's fields and boundaries come on top. The
    // limit therefore applies to the audio file and not to the whole request.
    EXPECT_GT(http->requests().first().body.size(), OpenAITranscriptionService::kMaxAudioBytes);
}

TEST_F(OpenAITranscriptionServiceTest, SendsNothingItCannotSendSafely) {
    // A model name with a line break would add form fields of its own.
    const QString forged = QStringLiteral("whisper-1\r\n--x\r\nContent-Disposition: form-data");
    // The error carries the complete forged name, line breaks included, and is raised before any
    // request goes out.
    EXPECT_EQ(thrownAIError([&] { service(forged).transcribe(audioPath, std::nullopt, 10, {}); }),
              AIError::modelUnavailable(forged));
    EXPECT_THROW(
        service().transcribe(folder.filePath(QStringLiteral("gone.m4a")), std::nullopt, 10, {}),
        FileOperationError);
    // Checked once for both calls above, the forged model and the missing file.
    EXPECT_TRUE(http->requests().isEmpty());
}

TEST_F(OpenAITranscriptionServiceTest, TurnsAFailedStatusIntoItsAIError) {
    http->reply(kPath, 401,
                R"({"error":{"code":"invalid_api_key","type":"invalid_request_error"}})");
    EXPECT_EQ(thrownAIError([&] { service().transcribe(audioPath, QStringLiteral("en"), 10, {}); }),
              AIError(AIError::Kind::invalidKey));
    // The body names no code and no model, so the status alone picks the error and the model name
    // comes from the service itself. With code model_not_found the same model gives modelRetired
    // instead, as the next test shows.
    http->reply(kPath, 404, "{}");
    EXPECT_EQ(thrownAIError([&] { service().transcribe(audioPath, QStringLiteral("en"), 10, {}); }),
              AIError::modelUnavailable(QStringLiteral("whisper-1")));
    // Two replies with status 403 must lead to different errors, so here the code in the body
    // decides and not the status.
    http->reply(kPath, 403, R"({"error":{"code":"unsupported_country_region_territory"}})");
    EXPECT_EQ(thrownAIError([&] { service().transcribe(audioPath, QStringLiteral("en"), 10, {}); }),
              AIError(AIError::Kind::regionUnsupported));
    http->reply(kPath, 403, R"({"error":{"code":"model_not_allowed"}})");
    EXPECT_EQ(thrownAIError([&] { service().transcribe(audioPath, QStringLiteral("en"), 10, {}); }),
              AIError::modelUnavailable(QStringLiteral("whisper-1")));
}

// For a retired model, a 404 with code model_not_found becomes a TranscriptionError that names the
// model, where a current model gives the general AIError. The list includes a name with a date
// suffix, so dated variants must be recognised too.
TEST_F(OpenAITranscriptionServiceTest, ARetiredModelAsksForTheFieldToBeCleared) {
    const QByteArray notFound =
        R"({"error":{"code":"model_not_found","type":"invalid_request_error"}})";
    for (const char* retired :
         {"whisper-1", "gpt-4o-transcribe", "gpt-4o-mini-transcribe-2025-12-15"}) {
        SCOPED_TRACE(retired);
        // Made anew on each turn, so that errorLines holds only the line logged for this model.
        DiagnosticsCapture log;
        http->reply(kPath, 404, notFound);
        const QString model = QString::fromLatin1(retired);
        // The caught error is compared whole, so the model name counts as well as the kind. An
        // exception of another type is not caught here and fails the test.
        try {
            service(model).transcribe(audioPath, QStringLiteral("en"), 10, {});
            ADD_FAILURE() << "no error";
        } catch (const TranscriptionError& error) {
            EXPECT_EQ(error, TranscriptionError::modelRetired(model));
        }
        // The log line holds the status, code and type. Since the whole list is compared, a second
        // line or an added detail such as the model name would fail.
        EXPECT_EQ(
            log.errorLines(),
            QList<QString>{"OpenAI HTTP 404 code=model_not_found type=invalid_request_error"});
    }
    // Not found for a current model, or another failure of a retired one, keeps its words.
    EXPECT_EQ(thrownAIError([&] {
                  // The not-found reply set in the loop's last turn still stands, so only the
                  // model differs from the cases above.
                  service(QStringLiteral("gpt-transcribe"))
                      .transcribe(audioPath, QStringLiteral("en"), 10, {});
              }),
              AIError::modelUnavailable(QStringLiteral("gpt-transcribe")));
    // The default model whisper-1 is one of the retired ones, yet a refused key must still be
    // reported as a refused key.
    http->reply(kPath, 401,
                R"({"error":{"code":"invalid_api_key","type":"invalid_request_error"}})");
    EXPECT_EQ(thrownAIError([&] { service().transcribe(audioPath, QStringLiteral("en"), 10, {}); }),
              AIError(AIError::Kind::invalidKey));
}

// Follows the reply from SetUp all the way through. The language and times come from the JSON, the
// provider and model from the service, and " Hi " loses its outer spaces. The timing counts as
// exact because the reply itself gave the segment times.
TEST_F(OpenAITranscriptionServiceTest, GivesTheTranscriptOfTheReply) {
    const Transcript transcript = service().transcribe(audioPath, QStringLiteral("tl"), 10, {});
    EXPECT_EQ(transcript.language, QStringLiteral("tagalog"));
    EXPECT_EQ(transcript.providerID, QStringLiteral("openai"));
    EXPECT_EQ(transcript.model, QStringLiteral("whisper-1"));
    EXPECT_FALSE(transcript.timingIsApproximate);
    EXPECT_EQ(transcript.segments, (QList<TranscriptSegment>{{0, 1.5, QStringLiteral("Hi")}}));
}

// Calls the parser directly, without a file or a request. The duration matters only when a reply
// has text but no timed segments; the text is then spread over that length.
Transcript transcriptOf(const QByteArray& reply, double duration = 10) {
    return OpenAITranscriptionService::makeTranscript(reply, QStringLiteral("whisper-1"),
                                                      QStringLiteral("openai"), duration);
}

// Of five segments two survive. The second is blank after trimming, the third has no length (3 to
// 3) and the fourth runs backwards (5 to 4); these are dropped without an error. The unknown "id"
// is ignored, and so is the top-level text, because there are timed segments to use.
TEST(TranscriptRepairTest, KeepsTimedSegmentsWithTextInOrder) {
    const Transcript transcript = transcriptOf(R"({"text":"ignored","segments":[
        {"start":0,"end":2,"text":"  Hello there.\n"},
        {"start":2,"end":3,"text":" \t\n "},
        {"start":3,"end":3,"text":"No time."},
        {"start":5,"end":4,"text":"Backwards."},
        {"start":4,"end":6.5,"text":"Try this one.","id":7}]})");
    EXPECT_EQ(transcript.segments,
              (QList<TranscriptSegment>{{0, 2, QStringLiteral("Hello there.")},
                                        {4, 6.5, QStringLiteral("Try this one.")}}));
    EXPECT_EQ(transcript.language, std::nullopt);
    EXPECT_FALSE(transcript.timingIsApproximate);
}

// A missing segment list and an empty one both fall back to the text, split into sentences. A null
// language counts as none given and is not an error.
TEST(TranscriptRepairTest, SpreadsUntimedTextOverTheClipBySentenceLength) {
    for (const QByteArray& reply :
         {QByteArray(R"({"text":" Hello world. It works so well. ","language":null})"),
          QByteArray(R"({"text":"Hello world. It works so well.","segments":[]})")}) {
        const Transcript transcript = transcriptOf(reply);
        EXPECT_TRUE(transcript.timingIsApproximate);
        EXPECT_EQ(transcript.language, std::nullopt);
        ASSERT_EQ(transcript.segments.size(), 2);
        EXPECT_EQ(transcript.segments[0].text, QStringLiteral("Hello world."));
        EXPECT_EQ(transcript.segments[1].text, QStringLiteral("It works so well."));
        EXPECT_DOUBLE_EQ(transcript.segments[0].start, 0);
        // "Hello world." has 12 characters and "It works so well." has 17, so the first sentence
        // ends at 10 * 12 / 29 = 4.1379.
        EXPECT_NEAR(transcript.segments[0].end, 4.1379, 1e-4);
        // Neighbouring sentences meet without a gap, and the last one ends exactly at the clip's
        // duration, so rounding leaves nothing over.
        EXPECT_DOUBLE_EQ(transcript.segments[1].start, transcript.segments[0].end);
        EXPECT_DOUBLE_EQ(transcript.segments[1].end, 10);
    }
    // A clip of no length gives no segments, and that is no error.
    EXPECT_TRUE(transcriptOf(R"({"text":"Hello."})", 0).segments.isEmpty());
}

TEST(TranscriptRepairTest, TakesTheLanguageFromTheNewerModelsList) {
    // The first entry of "languages" counts. An empty list, a plain string or a code that is not
    // text gives no language instead of an error, while a top-level "language" wins over the list.
    // The usage data must not disturb the parse.
    const struct {
        const char* reply;
        std::optional<QString> language;
    } cases[] = {
        {R"({"text":"Kumusta.","languages":[{"code":"tl"},{"code":"en"}],
            "usage":{"type":"duration","seconds":3}})",
         QStringLiteral("tl")},
        {R"({"text":"Hello.","languages":[],"usage":{"type":"tokens","input_tokens":9}})",
         std::nullopt},
        {R"({"text":"Hello.","languages":"en"})", std::nullopt},
        {R"({"text":"Hello.","languages":[{"code":7}]})", std::nullopt},
        {R"({"text":"Hello.","language":"english","languages":[{"code":"en"}]})",
         QStringLiteral("english")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(transcriptOf(c.reply).language, c.language);
    }
}

TEST(TranscriptRepairTest, FindsNoSpeechInBlankReplies) {
    // In the first reply the segments are present but blank, and the text beside them is not used
    // in their place: the fallback applies only when there are no segments at all. The other
    // replies have no words anywhere.
    for (const char* reply :
         {R"({"text":"Real words","segments":[{"start":0,"end":1,"text":"  "}]})",
          R"({"text":" \n\t "})", R"({"segments":[]})", "{}"}) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(thrownErrorKind<TranscriptionError>([&] { transcriptOf(reply); }),
                  TranscriptionError::Kind::noSpeech);
    }
}

TEST(TranscriptRepairTest, RefusesRepliesItCannotRead) {
    // Wrong types are refused, not converted: a start of "0" as text fails although it looks like
    // a number. One bad segment spoils the whole reply, unlike a segment with unusable times,
    // which is merely dropped. "language" must be text here, whereas a wrong "languages" is
    // ignored.
    for (const char* reply :
         {"not json", "[]", R"({"text":5})", R"({"language":["tl"]})", R"({"segments":{}})",
          R"({"segments":[{"start":0,"text":"No end."}]})",
          R"({"segments":[{"start":0,"end":null,"text":"Null end."}]})",
          R"({"segments":[{"start":"0","end":1,"text":"Text start."}]})", R"({"segments":[3]})"}) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(thrownAIError([&] { transcriptOf(reply); }),
                  AIError(AIError::Kind::malformedResponse));
    }
}

// An HTTP client that answers each excerpt's upload from a table keyed by the excerpt's
// audio. Until two requests have been in flight at once it holds each one for a moment, so
// that uploads sent side by side can be told from uploads sent one after another.
class ExcerptAnswers final : public HTTPClient {
public:
    explicit ExcerptAnswers(QMap<QByteArray, HTTPResponse> answers)
        : answers_(std::move(answers)) {}

    HTTPResponse send(const HTTPRequest& request, std::stop_token token) override {
        std::unique_lock lock(mutex_);
        ++inFlight_;
        // This maximum never goes down, so once two requests have overlapped the wait below ends
        // at once for every later request.
        mostInFlight_ = std::max(mostInFlight_, inFlight_);
        // Wakes a request that arrived earlier and is waiting for company, now that the maximum
        // may have risen.
        changed_.notify_all();
        // Waiting releases the lock, which lets a second request in. The two-second bound means
        // that uploads sent one by one still finish, leaving the maximum at 1 for the test to
        // notice. A token already stopped on entry skips the wait.
        changed_.wait_for(lock, std::chrono::seconds(2),
                          [&] { return mostInFlight_ > 1 || token.stop_requested(); });
        --inFlight_;
        // Recorded before the cancellation check, so even a cancelled request leaves its body
        // behind. That is what lets an empty list prove that send was never called.
        bodies_.append(request.body);
        throwIfCancelled(token);
        // Finds the excerpt by its audio bytes inside the form. No key may be part of another:
        // "excerpt-1" would also match a body holding "excerpt-10".
        for (auto answer = answers_.cbegin(); answer != answers_.cend(); ++answer) {
            if (request.body.contains(answer.key()))
                return answer.value();
        }
        // An upload that no entry matches gets a failure, so it cannot pass as a transcribed
        // excerpt.
        return {404, {}, "{}"};
    }

    int mostInFlight() const {
        std::lock_guard lock(mutex_);
        return mostInFlight_;
    }
    QList<QByteArray> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    QMap<QByteArray, HTTPResponse> answers_;
    // Mutable so that the const getters can lock it too; it guards the counters and the bodies,
    // which several upload threads change.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int inFlight_ = 0;
    int mostInFlight_ = 0;
    QList<QByteArray> bodies_;
};

HTTPResponse jsonAnswer(const QByteArray& body, int status = 200) {
    return {status, {}, body};
}

class ExcerptTranscriptionTest : public ::testing::Test {
protected:
    // Five excerpts whose files hold "excerpt-1" ... "excerpt-5".
    QList<SpeechExcerpt> excerpts() {
        QList<SpeechExcerpt> made;
        // The spans have gaps between them and uneven lengths, so a time taken from the wrong
        // excerpt shows up in the results.
        const double times[][2] = {{0.5, 2.0}, {3.0, 4.2}, {5.0, 5.5}, {6.0, 9.0}, {9.6, 11.0}};
        for (int i = 0; i < 5; ++i) {
            const QString path = folder.filePath(QStringLiteral("excerpt-%1.wav").arg(i + 1));
            QFile file(path);
            // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a
            // value.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // The content doubles as the excerpt's identity: both fake clients look for it in the
            // uploaded body.
            file.write("excerpt-" + QByteArray::number(i + 1));
            made.append({times[i][0], times[i][1], path});
        }
        return made;
    }

    // Writes the excerpt files afresh and blocks until the service is done. The default token has
    // no stop source, so such a call is never cancelled from outside.
    Transcript transcribe(const std::shared_ptr<ExcerptAnswers>& http, std::stop_token token = {}) {
        const OpenAITranscriptionService service(
            QStringLiteral("openai"), QStringLiteral("sk-test"), QStringLiteral("gpt-transcribe"),
            http, QUrl(QStringLiteral("https://api.example.test/v1")));
        return service.transcribeExcerpts(excerpts(), QStringLiteral("tl"), std::move(token));
    }

    QTemporaryDir folder;
};

TEST_F(ExcerptTranscriptionTest, TimesEachAnswerByItsExcerptAndSendsAFewAtOnce) {
    auto http = std::make_shared<ExcerptAnswers>(QMap<QByteArray, HTTPResponse>{
        {"excerpt-1", jsonAnswer(R"({"text":" Magandang araw. ","languages":[{"code":"tl"}]})")},
        {"excerpt-2", jsonAnswer(R"({"text":"","languages":[]})")},
        {"excerpt-3", jsonAnswer(R"({"text":" \n "})")},
        {"excerpt-4", jsonAnswer(R"({"text":"Ang ganda. Tingnan ninyo ito."})")},
        {"excerpt-5", jsonAnswer(R"({"text":"Salamat."})")},
    });

    const Transcript transcript = transcribe(http);

    ASSERT_EQ(transcript.segments.size(), 4) << "excerpts without words are left out";
    EXPECT_EQ(transcript.segments[0], (TranscriptSegment{0.5, 2.0, "Magandang araw."}));
    EXPECT_EQ(transcript.segments[1].text, QStringLiteral("Ang ganda."));
    EXPECT_DOUBLE_EQ(transcript.segments[1].start, 6.0);
    // Excerpt 4 runs from 6.0 to 9.0 and holds sentences of 10 and 18 characters, so the first
    // gets 3.0 * 10 / 28 and ends near 7.07. The second fills the rest up to 9.0.
    EXPECT_NEAR(transcript.segments[1].end, 6.0 + 3.0 * 10 / 28, 1e-9) << "shared by length";
    EXPECT_EQ(transcript.segments[2].text, QStringLiteral("Tingnan ninyo ito."));
    EXPECT_DOUBLE_EQ(transcript.segments[2].end, 9.0);
    EXPECT_EQ(transcript.segments[3], (TranscriptSegment{9.6, 11.0, "Salamat."}));
    EXPECT_EQ(transcript.language, QStringLiteral("tl"));
    EXPECT_EQ(transcript.model, QStringLiteral("gpt-transcribe"));
    EXPECT_TRUE(transcript.timingIsApproximate);

    // Uploads overlap, so the bodies come in no fixed order; the checks below therefore hold for
    // each of them alike.
    const QList<QByteArray> bodies = http->bodies();
    ASSERT_EQ(bodies.size(), 5);
    for (const QByteArray& body : bodies) {
        // The name and content type follow the excerpt's .wav file, where the .m4a clip was sent
        // as audio.m4a with audio/mp4.
        EXPECT_TRUE(body.contains("filename=\"audio.wav\"\r\nContent-Type: audio/wav\r\n"));
        EXPECT_TRUE(body.contains("name=\"languages[]\"\r\n\r\ntl\r\n"));
        EXPECT_FALSE(body.contains("name=\"language\""));
    }
    // The lower bound shows that uploads overlap, the upper one that no more than three run
    // together even though five are waiting.
    EXPECT_GE(http->mostInFlight(), 2);
    EXPECT_LE(http->mostInFlight(), 3);
}

// One refused excerpt fails the whole call, even though the other four have words; no partial
// transcript comes back. Blank excerpts become an error only when all five are blank.
TEST_F(ExcerptTranscriptionTest, EndsWithTheFirstFailureOrWithNoSpeech) {
    const HTTPResponse words = jsonAnswer(R"({"text":"Words."})");
    const HTTPResponse blank = jsonAnswer(R"({"text":""})");
    {
        SCOPED_TRACE("a refused key");
        auto http = std::make_shared<ExcerptAnswers>(QMap<QByteArray, HTTPResponse>{
            {"excerpt-1", words},
            {"excerpt-2", jsonAnswer(R"({"error":{"code":"invalid_api_key"}})", 401)},
            {"excerpt-3", words},
            {"excerpt-4", words},
            {"excerpt-5", words}});
        EXPECT_EQ(thrownAIError([&] { transcribe(http); }), AIError(AIError::Kind::invalidKey));
    }
    {
        SCOPED_TRACE("no excerpt had words");
        auto http =
            std::make_shared<ExcerptAnswers>(QMap<QByteArray, HTTPResponse>{{"excerpt-1", blank},
                                                                            {"excerpt-2", blank},
                                                                            {"excerpt-3", blank},
                                                                            {"excerpt-4", blank},
                                                                            {"excerpt-5", blank}});
        EXPECT_EQ(thrownErrorKind<TranscriptionError>([&] { transcribe(http); }),
                  TranscriptionError::Kind::noSpeech);
    }
    {
        SCOPED_TRACE("cancelled");
        std::stop_source stopped;
        // Stopped before the call begins, so no excerpt may reach the client at all.
        stopped.request_stop();
        auto http = std::make_shared<ExcerptAnswers>(QMap<QByteArray, HTTPResponse>{});
        EXPECT_THROW(transcribe(http, stopped.get_token()), Cancelled);
        EXPECT_TRUE(http->bodies().isEmpty());
    }
}

// An HTTP client that holds each upload until the test answers its excerpt, or until the
// upload's token stops. It notes which excerpts arrived and which were stopped.
class HeldUploads final : public HTTPClient {
public:
    HTTPResponse send(const HTTPRequest& request, std::stop_token token) override {
        static const QRegularExpression excerptName(QStringLiteral("excerpt-\\d"));
        // Latin-1 turns each byte into one character, so the form's bytes can be searched as text.
        // The upload's file name is a fixed one, so the match comes from the audio.
        const QString name = excerptName.match(QString::fromLatin1(request.body)).captured();
        std::unique_lock lock(mutex_);
        arrived_.append(name);
        changed_.notify_all();
        // The wait returns false only when the token has stopped and no answer is there; an answer
        // already in the table wins over a stop. It gives up the lock meanwhile, so other uploads
        // can arrive.
        if (!changed_.wait(lock, token, [&] { return answers_.contains(name); })) {
            stopped_.append(name);
            // Tells a test thread in waitUntilStopped that the list has grown.
            changed_.notify_all();
            throw Cancelled();
        }
        return answers_.value(name);
    }

    // May be called before or after the upload arrives, since send looks in the table before it
    // waits.
    void answer(const QString& name, const HTTPResponse& response) {
        const std::lock_guard lock(mutex_);
        answers_.insert(name, response);
        changed_.notify_all();
    }
    bool waitUntilArrived(const QStringList& names) { return waitUntilAll(arrived_, names); }
    bool waitUntilStopped(const QStringList& names) { return waitUntilAll(stopped_, names); }
    QStringList arrived() const {
        const std::lock_guard lock(mutex_);
        return arrived_;
    }

private:
    // The list is a reference to a member, read only inside the predicate while the lock is held.
    // After ten seconds the result is false, so a missing upload fails the test instead of hanging
    // it.
    bool waitUntilAll(const QStringList& list, const QStringList& names) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::all_of(names.cbegin(), names.cend(),
                               [&list](const QString& name) { return list.contains(name); });
        });
    }

    mutable std::mutex mutex_;
    // The _any variant is needed because it offers a wait that takes a stop token.
    std::condition_variable_any changed_;
    QMap<QString, HTTPResponse> answers_;
    QStringList arrived_;
    QStringList stopped_;
};

// The lane that reads excerpt-2 is held inside its reading, through a named pipe, until the
// first upload has failed: its upload must then never start.
TEST_F(ExcerptTranscriptionTest, NoUploadStartsAfterTheFirstFailure) {
    QList<SpeechExcerpt> four = excerpts().mid(0, 4);
    const QString pipe = folder.filePath(QStringLiteral("held.wav"));
    // Opening a named pipe for reading blocks until a writer opens it, and reading blocks until
    // data comes. This holds one lane before its upload starts.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    four[1].audioPath = pipe;
    auto http = std::make_shared<HeldUploads>();

    std::thread conductor([&] {
        int writer = -1;
        for (int tries = 0; writer < 0 && tries < 1000; ++tries) {
            // With O_NONBLOCK this open fails as long as nobody has the pipe open for reading, so
            // success proves that a lane has reached excerpt-2. The loop tries for about ten
            // seconds, 1000 times 10 ms.
            writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_GE(writer, 0) << "excerpt-2 is being read";
        // Both uploads must be in flight before the failure is given out, or there would be no
        // running upload for it to stop.
        EXPECT_TRUE(http->waitUntilArrived({"excerpt-1", "excerpt-3"}));
        http->answer("excerpt-1", jsonAnswer(R"({"error":{"code":"invalid_api_key"}})", 401));
        // Seeing excerpt-3 stopped shows that the failure has reached the other lanes. Letting
        // excerpt-2 go any earlier would allow its upload to start legitimately.
        EXPECT_TRUE(http->waitUntilStopped({"excerpt-3"}));
        if (writer >= 0) {
            // Nine bytes are the whole of "excerpt-2". Closing the pipe then gives the reader its
            // end of file, so the held lane can finish reading.
            EXPECT_EQ(::write(writer, "excerpt-2", 9), 9);
            ::close(writer);
        }
    });
    const OpenAITranscriptionService service(QStringLiteral("openai"), QStringLiteral("sk-test"),
                                             QStringLiteral("gpt-transcribe"), http,
                                             QUrl(QStringLiteral("https://api.example.test/v1")));
    // The caller must get the refused key that came first, not the Cancelled thrown by the upload
    // that was stopped because of it.
    EXPECT_EQ(thrownAIError([&] { service.transcribeExcerpts(four, QStringLiteral("tl"), {}); }),
              AIError(AIError::Kind::invalidKey));
    // Must be reached on every path, because destroying a thread that is still joinable ends the
    // program. That is why no ASSERT stands between its start and this line.
    conductor.join();

    QStringList arrived = http->arrived();
    arrived.sort();
    // Excerpt-2 was read only after the failure and excerpt-4 was still waiting its turn, so
    // neither may have been sent.
    EXPECT_EQ(arrived, (QStringList{"excerpt-1", "excerpt-3"}));
}

// Either kind of line break is refused, in a name as well as in a value. The body stays empty
// afterwards, so a refused field leaves no half-written part behind.
TEST(MultipartFormDataTest, RefusesLineBreaksInTextParts) {
    MultipartFormData form(QStringLiteral("b"));
    EXPECT_THROW(form.addField(QStringLiteral("model"), QStringLiteral("a\rb")),
                 std::invalid_argument);
    EXPECT_THROW(form.addField(QStringLiteral("na\nme"), QStringLiteral("x")),
                 std::invalid_argument);
    EXPECT_TRUE(form.body().isEmpty());
}

TEST(TranscriptionErrorTest, SaysEachFailureInItsOwnWords) {
    using Kind = TranscriptionError::Kind;
    EXPECT_EQ(TranscriptionError(Kind::noAudio).message(),
              QStringLiteral("This clip has no audio to transcribe. You can still add text "
                             "overlays or generate a voiceover."));
    EXPECT_EQ(TranscriptionError(Kind::noSpeech).message(),
              QStringLiteral("No usable speech was detected. You can still add text overlays or "
                             "generate a voiceover."));
    EXPECT_EQ(TranscriptionError(Kind::tooLarge).message(),
              QString::fromUtf8("This clip\u2019s audio is too long to transcribe in one request. "
                                "Trim the recording and try again."));
    EXPECT_EQ(TranscriptionError(Kind::extractionFailed).message(),
              QStringLiteral("The audio could not be read from this clip."));
    EXPECT_EQ(TranscriptionError::modelRetired(QStringLiteral("whisper-1")).message(),
              QString::fromUtf8("OpenAI no longer offers the transcription model \u201cwhisper-1"
                                "\u201d. Clear the Transcription model field in Settings \u203a "
                                "AI Providers \u203a Speech models to use the current one."));
    // Equality takes the model name into account as well as the kind; the retired-model test
    // depends on this when it compares whole errors.
    EXPECT_NE(TranscriptionError::modelRetired(QStringLiteral("whisper-1")),
              TranscriptionError::modelRetired(QStringLiteral("gpt-4o-transcribe")));
}

} // namespace
} // namespace tavrin
