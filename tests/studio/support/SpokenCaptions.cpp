#include "studio/support/SpokenCaptions.h"

#include "ai/analysis/CaptionTiming.h"
#include "ai/speech/OpenAITranscriptionService.h"
#include "ai/support/ClipFixtures.h"
#include "async/MainTask.h"
#include "storage/FileBookmark.h"
#include "studio/ClipTranscription.h"
#include "studio/support/StudioTestEnvironment.h"
#include "studio/support/TimelineFixtures.h"

#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavrin::testing {
namespace {

constexpr double kOnTimeAhead = 0.1;

MainTask collect(Async<ClipTranscripts> work, std::optional<ClipTranscripts>* result, bool* done) {
    try {
        *result = co_await std::move(work);
    } catch (...) {
    }
    *done = true;
}

} // namespace

QStringList productTalk() {
    return {
        QStringLiteral("Here is the new blender I bought last week."),
        QStringLiteral("It crushes ice in a few seconds."),
        QStringLiteral("The jar is glass, so it is easy to clean."),
        QStringLiteral("Look how smooth this mango shake turned out."),
        QStringLiteral("Get yours today from the link below."),
        QStringLiteral("It costs 2499 pesos, with free delivery."),
        QStringLiteral("The motor is quiet enough for early mornings."),
        QStringLiteral("There are three speeds and a pulse button."),
        QStringLiteral("The lid locks, so nothing spills on the counter."),
        QStringLiteral("Honestly, I use it every single day."),
        QStringLiteral("Wow, that was fast."),
        QStringLiteral("See you in the next video!"),
    };
}

StartErrors startErrors(const QList<SpokenSentence>& sentences, const CaptionStarts& captions) {
    StartErrors errors;
    qsizetype captioned = 0;
    auto next = captions.cbegin();
    for (const SpokenSentence& sentence : sentences) {
        const auto caption = std::find_if(next, captions.cend(), [&](const auto& c) {
            return sentence.text.startsWith(c.first);
        });
        if (caption == captions.cend()) {
            ++errors.uncaptioned;
            continue;
        }
        next = caption + 1;
        const double error = std::abs(caption->second - sentence.start);
        errors.mean += error;
        errors.worst = std::max(errors.worst, error);
        ++captioned;
    }
    errors.mean /= double(std::max<qsizetype>(captioned, 1));
    return errors;
}

qsizetype startsInPauses(const QList<SpokenSentence>& sentences, const CaptionStarts& captions) {
    return std::count_if(captions.cbegin(), captions.cend(), [&](const auto& caption) {
        return std::none_of(sentences.cbegin(), sentences.cend(), [&](const auto& sentence) {
            return caption.second >= sentence.start - kOnTimeAhead && caption.second < sentence.end;
        });
    });
}

CaptionStarts evenlySpread(const QList<SpokenSentence>& sentences, double duration) {
    QStringList texts;
    for (const SpokenSentence& sentence : sentences)
        texts.append(sentence.text);
    CaptionStarts spread;
    for (const SentenceSpan& span : sentenceSpans(texts.join(QLatin1Char(' ')), 0, duration))
        spread.append({span.text, span.start});
    return spread;
}

SpokenCaptions captionSpokenRecording(const SpokenRecording& recording, const QString& wavePath,
                                      const ProjectStore& store, const QString& scratchParent) {
    writeRecording(recording, wavePath);
    VideoAsset clip = clipAsset(recording.duration());
    clip.storage = AssetStorage::reference(*FileBookmark::make(wavePath), wavePath);
    auto listener = std::make_shared<SentenceListener>(recording);
    auto service = std::make_shared<OpenAITranscriptionService>(
        QStringLiteral("openai"), QStringLiteral("sk-test"), QStringLiteral("gpt-transcribe"),
        listener, QUrl(QStringLiteral("https://api.example.test/v1")));
    const ClipTranscriptionRequest request{{clip},  QUuid::createUuid(),  store,
                                           service, QStringLiteral("en"), scratchParent};

    std::optional<ClipTranscripts> result;
    bool done = false;
    collect(transcribeClips(request, {}, {}), &result, &done);
    StudioTestEnvironment::waitUntil([&] { return done; }, 60000);

    SpokenCaptions spoken;
    spoken.uploads = listener->uploads();
    spoken.mostInFlight = listener->mostInFlight();
    spoken.longestUpload = listener->longestUpload();
    if (!result || result->transcripts.size() != 1)
        return spoken;
    spoken.transcribed = true;
    spoken.timingIsApproximate = result->timingIsApproximate;
    for (const CaptionSegment& caption :
         captionsFromTranscripts({cutOf(clip, 0, clip.duration)}, {*result->transcripts.begin()}))
        spoken.captions.append({caption.text, caption.start});
    return spoken;
}

} // namespace tavrin::testing
