// A body as a vendor's server might send it, given to every reader of vendor replies: the
// error replies of both vendors, their model lists, their structured answers and the
// transcription service's answer. Each returns or throws only the errors it documents;
// error replies log no control character, so a body can neither forge nor split a log
// entry; a transcript's segments hold text and lie in order, forward in time.

#include "ai/http/HTTPClient.h"
#include "ai/speech/OpenAITranscriptionService.h"
#include "ai/speech/TranscriptionError.h"
#include "ai/vendors/AIBaseURLs.h"
#include "ai/vendors/AIError.h"
#include "ai/vendors/AIProviderDescriptor.h"
#include "ai/vendors/CheckOpenAIStatus.h"
#include "ai/vendors/ClaudeProvider.h"
#include "ai/vendors/OpenAIProvider.h"
#include "fuzz/BrokenPromise.h"
#include "storage/DiagnosticsLog.h"

#include <cmath>
#include <memory>

using namespace tavrin;

namespace {

const QString kModel = QStringLiteral("model-asked-for");
const QString kKey = QStringLiteral("sk-fuzz");
constexpr double kClipDuration = 20;
// The statuses whose error replies are read for more than the status.
constexpr int kErrorStatuses[] = {400, 429, 503};

// Answers every request with the same response; nothing leaves the process.
class CannedReply final : public HTTPClient {
public:
    explicit CannedReply(HTTPResponse response) : response_(std::move(response)) {}
    HTTPResponse send(const HTTPRequest&, std::stop_token) override { return response_; }

private:
    HTTPResponse response_;
};

void expectLoggable(DiagnosticsLevel, const QString& entry) {
    for (const QChar character : entry)
        fuzz::expect(character.category() != QChar::Other_Control,
                     "a logged vendor text holds no control character", entry);
}

template <typename Read> void expectOnlyAIErrors(const char* promise, Read&& read) {
    try {
        read();
    } catch (const AIError&) {
    } catch (const std::exception& other) {
        fuzz::brokenPromise(promise, QString::fromUtf8(other.what()));
    }
}

void readErrorReplies(const QByteArray& body) {
    for (const int status : kErrorStatuses) {
        const HTTPResponse response{status, {}, body};
        expectOnlyAIErrors("an OpenAI error reply is an AIError",
                           [&] { checkOpenAIStatus(response, kModel); });
        expectOnlyAIErrors("an Anthropic error reply is an AIError",
                           [&] { ClaudeProvider::checkHTTPStatus(response, kModel); });
    }
}

void readModelLists(const QByteArray& body) {
    const auto client = std::make_shared<CannedReply>(HTTPResponse{200, {}, body});
    const AIBaseURLs urls = AIBaseURLs::defaults();
    expectOnlyAIErrors("an OpenAI model list reads or is an AIError", [&] {
        OpenAIProvider(AIProviderDescriptor::openAI(), kKey, client, urls.openAI).listModels({});
    });
    expectOnlyAIErrors("an Anthropic model list reads or is an AIError", [&] {
        ClaudeProvider(AIProviderDescriptor::anthropic(), kKey, client, urls.anthropic)
            .listModels({});
    });
}

void readStructuredAnswers(const QByteArray& body) {
    expectOnlyAIErrors("an OpenAI answer reads or is an AIError",
                       [&] { OpenAIProvider::parseResponsesReply(body, kModel); });
    expectOnlyAIErrors("an Anthropic answer reads or is an AIError",
                       [&] { ClaudeProvider::parseMessagesReply(body, kModel); });
}

void expectSegmentsKept(const Transcript& transcript) {
    double previousEnd = 0;
    for (const TranscriptSegment& segment : transcript.segments) {
        const QString where = QStringLiteral("%1 ... %2").arg(segment.start).arg(segment.end);
        fuzz::expect(!segment.text.isEmpty() && segment.text == segment.text.trimmed(),
                     "a transcript segment holds trimmed text", segment.text);
        fuzz::expect(std::isfinite(segment.start) && std::isfinite(segment.end) &&
                         segment.start < segment.end,
                     "a transcript segment runs forward in time", where);
        if (transcript.timingIsApproximate) {
            fuzz::expect(segment.start >= previousEnd && segment.end <= kClipDuration + 1e-9,
                         "estimated segments lie in order inside the clip", where);
            previousEnd = segment.end;
        }
    }
}

void readTranscript(const QByteArray& body) {
    try {
        expectSegmentsKept(OpenAITranscriptionService::makeTranscript(
            body, QStringLiteral("whisper-1"), QStringLiteral("openai"), kClipDuration));
    } catch (const AIError& error) {
        fuzz::expect(error.kind() == AIError::Kind::malformedResponse,
                     "an unreadable transcript is a malformed response");
    } catch (const TranscriptionError& error) {
        fuzz::expect(error.kind() == TranscriptionError::Kind::noSpeech,
                     "a readable transcript without speech says so");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Entries stay in the process instead of going to the system log.
    setDiagnosticsSinkForTesting(expectLoggable);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body = fuzz::inputBytes(data, size);
    readErrorReplies(body);
    readModelLists(body);
    readStructuredAnswers(body);
    readTranscript(body);
    return 0;
}
