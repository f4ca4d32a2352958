/*
 * Turns sampled video frames and project details into one structured AI request, then turns the
 * decoded answer into moments and concepts. The prompt refers to clips by aliases made from their
 * position in the asset list, so the prompt, the captions, the transcript keys and the reading of
 * the answer must all rest on the same list in the same order. analyzeFootage runs the whole path:
 * text, images and schema go out, the reply is decoded, and each moment or concept is repaired,
 * dropped or kept. The helpers share no state beyond the constants.
 */
#include "ai/analysis/FootageAnalysisService.h"

#include "ai/analysis/AIReplyDecoder.h"
#include "ai/analysis/OutputTokenBudget.h"
#include "ai/analysis/PromptNumbers.h"
#include "ai/analysis/SpanClamp.h"
#include "ai/vendors/AIError.h"
#include "model/StoredDate.h"
#include "model/UuidText.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {

// Bounds the prompt's size: a clip with 200 transcript segments contributes its first 60.
constexpr int kTranscriptLinesPerClip = 60;
// Matches the three concepts the prompt asks for. It is a qsizetype so that std::min can compare
// it with a list size directly.
constexpr qsizetype kMostConcepts = 3;
// Seconds. Together with the upper bound it limits what a concept may suggest: 2 becomes 5 and 600
// becomes 180.
constexpr double kShortestSuggestion = 5;
constexpr double kLongestSuggestion = 180;

// Position 0 gives "clip-1". The text must stay lower case, because makeMoment lower-cases the
// model's reference before looking it up.
QString aliasAt(qsizetype position) {
    return QStringLiteral("clip-%1").arg(position + 1);
}

QString orientationOf(const VideoAsset& asset) {
    if (asset.width < asset.height)
        return QStringLiteral("portrait");
    if (asset.width == asset.height)
        return QStringLiteral("square");
    return QStringLiteral("landscape");
}

// The unit is left to the caller: 0 and 2.44 give "0.0–2.4", and both callers add the "s"
// themselves.
QString timeRange(double start, double end) {
    return promptSeconds(start) + QChar(0x2013) + promptSeconds(end);
}

void appendTranscriptLines(QStringList& lines, const Transcript& transcript) {
    if (transcript.isBlank())
        return;
    // The template argument is spelled out because the list size and the int constant differ in
    // type.
    const qsizetype shown =
        std::min<qsizetype>(transcript.segments.size(), kTranscriptLinesPerClip);
    for (qsizetype i = 0; i < shown; ++i) {
        const TranscriptSegment& segment = transcript.segments.at(i);
        // The deeper indent places each line under its clip's "- " entry in contextText.
        lines.append(QStringLiteral("    [") + timeRange(segment.start, segment.end) +
                     QStringLiteral("s] ") + segment.text);
    }
}

// Joins the clip context, the frame captions and the tasks, with blank lines between them. The
// aliases come from the same assets that contextText numbers, so captions and clip list agree.
QString analysisPrompt(const QList<VideoFrame>& frames, const VideoContext& context) {
    const QMap<QUuid, QString> aliases = FootageAnalysisService::clipAliases(context.assets);
    QStringList lines{FootageAnalysisService::contextText(context), QString(),
                      QStringLiteral("Sampled frames (in the order attached):")};
    // Captions must follow the order of `frames`, since analyzeFootage attaches the images in that
    // order and the caption is what ties an image to its clip and time.
    for (qsizetype k = 0; k < frames.size(); ++k)
        lines.append(
            FootageAnalysisService::frameCaption(static_cast<int>(k), frames.at(k), aliases));
    if (frames.isEmpty())
        lines.append(QStringLiteral("None."));
    lines.append(QString());
    lines.append(QStringLiteral("Tasks:"));
    // The quality words offered here come back through qualityFromAnswer, where a word that
    // qualityFromRaw does not recognise becomes unknown, so the two need to agree.
    lines.append(QStringLiteral(
        "1. Describe the useful and weak stretches of each clip as \"moments\". A moment's start "
        "and end must bracket frames you actually saw; estimate boundaries between neighbouring "
        "samples. Mark quality \"good\", \"usable\", or \"poor\" (blurry, dark, idle, "
        "repetitive). Use short tags such as opening, demonstration, close-up, before-after, "
        "pause, blurry, repetitive."));
    // The number of concepts goes with kMostConcepts. A "footageNote" left empty, as asked for
    // here, is stored by makeConcept as no note at all.
    lines.append(
        QStringLiteral("2. Propose exactly three video concepts that tell genuinely different "
                       "stories with this footage: a problem-and-solution angle, an actual product "
                       "test, and an honest review. Each needs a short name, a one-sentence "
                       "summary, an opening hook of at most 12 words, and a narration script that "
                       "fits its suggested duration when spoken at a natural pace. Write hooks and "
                       "scripts in ") +
        context.language +
        QStringLiteral(". If the footage cannot support a concept, explain what is missing in "
                       "\"footageNote\" (otherwise leave it empty) and list extra shots worth "
                       "recording in \"missingFootage\"."));
    return lines.join(QLatin1Char('\n'));
}

// An unrecognised quality does not cost the moment; it is kept and marked unknown.
AnalyzedMoment::Quality qualityFromAnswer(const QString& text) {
    return AnalyzedMoment::qualityFromRaw(text).value_or(AnalyzedMoment::Quality::unknown);
}

} // namespace

// makeMoment depends on the last rule: it looks clips up by alias and clamps times against the
// clip's own duration, not a position in the whole project.
QString FootageAnalysisService::systemPrompt() {
    return QStringLiteral(
        "You help an affiliate creator turn their own product recordings into a short vertical "
        "video. You are given sampled still frames, not the full video. Base every statement "
        "only on the frames, transcript, and product details provided. If something cannot be "
        "determined from them, say so in \"uncertainties\" rather than guessing. Never invent "
        "footage, product features, prices, or performance claims. You return data only: clip "
        "references use the given aliases and times are seconds within that clip.");
}

// Maps asset id to alias for writing prompts. If an id occurs twice, the later insert wins: the
// same id at positions 0 and 2 yields "clip-3".
QMap<QUuid, QString> FootageAnalysisService::clipAliases(const QList<VideoAsset>& assets) {
    QMap<QUuid, QString> aliases;
    for (qsizetype i = 0; i < assets.size(); ++i)
        aliases.insert(assets.at(i).id, aliasAt(i));
    return aliases;
}

// The reverse direction, for reading answers. Positions are distinct, so each asset keeps an entry
// of its own.
QMap<QString, VideoAsset> FootageAnalysisService::assetsByAlias(const QList<VideoAsset>& assets) {
    QMap<QString, VideoAsset> clips;
    for (qsizetype i = 0; i < assets.size(); ++i)
        clips.insert(aliasAt(i), assets.at(i));
    return clips;
}

QString FootageAnalysisService::contextText(const VideoContext& context) {
    QStringList lines;
    lines.append(QStringLiteral("Product: ") + (context.productName.isEmpty()
                                                    ? QStringLiteral("(not named)")
                                                    : context.productName));
    if (!context.productDetails.isEmpty())
        lines.append(QStringLiteral("Product details from the creator: ") + context.productDetails);
    lines.append(QStringLiteral("Clips:"));
    for (qsizetype i = 0; i < context.assets.size(); ++i) {
        const VideoAsset& asset = context.assets.at(i);
        const QString alias = aliasAt(i);
        lines.append(QStringLiteral("- ") + alias + QStringLiteral(": ") +
                     promptSeconds(asset.duration) + QStringLiteral("s, ") + orientationOf(asset) +
                     QStringLiteral(", ") +
                     (asset.hasAudio ? QStringLiteral("has audio") : QStringLiteral("no audio")));
        // Transcripts are found by alias, not asset id, so reordering the assets after the
        // transcripts were keyed would put speech under the wrong clip.
        const auto transcript = context.transcripts.constFind(alias);
        if (transcript != context.transcripts.constEnd())
            appendTranscriptLines(lines, *transcript);
    }
    return lines.join(QLatin1Char('\n'));
}

// Writes a stored analysis back as prompt text, such as "- clip-2 3.0–7.5s [...]". Aliases are
// worked out afresh from `assets`, so moments, which hold asset ids, follow their clip to its
// present position; one whose asset is not in the list prints as "unknown".
QString FootageAnalysisService::analysisDigest(const FootageAnalysis& analysis,
                                               const QList<VideoAsset>& assets) {
    const QMap<QUuid, QString> aliases = clipAliases(assets);
    QStringList lines{analysis.summary};
    for (const AnalyzedMoment& moment : analysis.moments) {
        lines.append(
            QStringLiteral("- ") + aliases.value(moment.assetID, QStringLiteral("unknown")) +
            QLatin1Char(' ') + timeRange(moment.start, moment.end) + QStringLiteral("s [") +
            rawValue(moment.quality) + QStringLiteral("] ") + moment.summary +
            QStringLiteral(" (") + moment.tags.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    if (!analysis.uncertainties.isEmpty())
        lines.append(QStringLiteral("Uncertain: ") +
                     analysis.uncertainties.join(QStringLiteral("; ")));
    return lines.join(QLatin1Char('\n'));
}

// `position` counts from zero: position 0 with a frame at 4.5 seconds of the second clip gives
// "Image 1: clip-2 at 4.5s".
QString FootageAnalysisService::frameCaption(int position, const VideoFrame& frame,
                                             const QMap<QUuid, QString>& aliases) {
    return QStringLiteral("Image %1: ").arg(position + 1) +
           aliases.value(frame.assetID, QStringLiteral("unknown")) + QStringLiteral(" at ") +
           promptSeconds(frame.time) + QLatin1Char('s');
}

// Converts one answered moment, or returns nullopt when the clip is unknown, a time is not finite,
// or no length remains after clamping.
std::optional<AnalyzedMoment>
FootageAnalysisService::makeMoment(const RawAnalysis::Moment& moment,
                                   const QMap<QString, VideoAsset>& clips) {
    const auto clip = clips.constFind(moment.clip.toLower());
    if (clip == clips.constEnd())
        return std::nullopt;
    // Must come before clamping: NaN would pass through clampToSpan unchanged, and infinity would
    // turn into the clip's end as if it had been a real answer.
    if (!std::isfinite(moment.start) || !std::isfinite(moment.end))
        return std::nullopt;
    // In a 10-second clip, 8 to 14 is shortened to 8 to 10, while 12 to 14 collapses to 10 to 10
    // and is dropped below.
    const double start = clampToSpan(moment.start, clip->duration);
    const double end = clampToSpan(moment.end, clip->duration);
    // Reversed times are rejected too, not swapped.
    if (!(end > start))
        return std::nullopt;
    AnalyzedMoment made;
    // The answer carries no ids, so converting the same moment twice gives two different ones.
    made.id = QUuid::createUuid();
    made.assetID = clip->id;
    made.start = start;
    made.end = end;
    made.summary = moment.summary;
    made.quality = qualityFromAnswer(moment.quality);
    made.tags = moment.tags;
    return made;
}

// Unlike makeMoment this never rejects a proposal; it fills in or limits what it can. `position`
// counts from zero, so an unnamed second concept becomes "Concept 2".
VideoConcept FootageAnalysisService::makeConcept(int position, const RawAnalysis::Concept& proposal,
                                                 const VideoContext& context) {
    VideoConcept made;
    made.id = uuidText(QUuid::createUuid());
    made.name =
        proposal.name.isEmpty() ? QStringLiteral("Concept %1").arg(position + 1) : proposal.name;
    made.summary = proposal.summary;
    made.hook = proposal.hook;
    made.script = proposal.script;
    // std::clamp would let NaN through, so a value that is not finite is replaced by the project's
    // target first. The target is then held to the same 5 to 180 seconds.
    const double suggested = std::isfinite(proposal.suggestedDuration) ? proposal.suggestedDuration
                                                                       : context.targetDuration;
    made.suggestedDuration = std::clamp(suggested, kShortestSuggestion, kLongestSuggestion);
    // A missing, empty or whitespace-only note leaves footageNote as it was, so a note that is set
    // has text in it.
    if (proposal.footageNote) {
        const QString note = proposal.footageNote->trimmed();
        if (!note.isEmpty())
            made.footageNote = note;
    }
    return made;
}

QList<VideoConcept>
FootageAnalysisService::makeConcepts(const QList<RawAnalysis::Concept>& concepts,
                                     const VideoContext& context) {
    QList<VideoConcept> made;
    // A shorter answer is accepted as it is, and from a longer one the first three are kept in
    // their order.
    const qsizetype count = std::min(concepts.size(), kMostConcepts);
    for (qsizetype i = 0; i < count; ++i)
        made.append(makeConcept(static_cast<int>(i), concepts.at(i), context));
    return made;
}

AnalysisOutcome FootageAnalysisService::analyzeFootage(const QList<VideoFrame>& frames,
                                                       const VideoContext& context,
                                                       AIProvider& provider, const QString& model,
                                                       std::stop_token token) {
    StructuredRequest request;
    request.system = systemPrompt();
    request.prompt = analysisPrompt(frames, context);
    // Same order as the captions in the prompt; sorting or skipping frames here alone would pair
    // images with the wrong captions.
    for (const VideoFrame& frame : frames)
        request.images.append(frame.jpegData);
    request.schemaJSON = analysisSchema(true);
    request.schemaName = QStringLiteral("footage_analysis");
    request.maxOutputTokens = kMaxOutputTokens;

    const StructuredResponse response = provider.sendStructuredRequest(request, model, token);
    // Decoding comes before any conversion, so an unreadable answer leaves by exception and no
    // partial outcome is returned.
    const RawAnalysis raw = decodeAIReply<RawAnalysis>(response.json);

    // Must be built from the assets the prompt numbered, or the aliases would resolve to other
    // clips.
    const QMap<QString, VideoAsset> clips = assetsByAlias(context.assets);
    FootageAnalysis analysis;
    analysis.summary = raw.summary.value_or(QString());
    // Missing moments count as an empty list, and one unusable moment is skipped without losing
    // the others.
    for (const RawAnalysis::Moment& moment : raw.moments.value_or(QList<RawAnalysis::Moment>{})) {
        if (auto made = makeMoment(moment, clips))
            analysis.moments.append(*made);
    }
    analysis.uncertainties = raw.uncertainties.value_or(QStringList{});
    analysis.missingFootage = raw.missingFootage.value_or(QStringList{});
    // Counts the frames sent, not the moments that came back.
    analysis.frameCount = static_cast<int>(frames.size());
    analysis.providerID = provider.descriptor().id;
    // Taken from the response, not from the `model` argument.
    analysis.model = response.model;
    // Whole seconds, as the project file keeps dates: the saved editing plans are signed
    // with this date and must still match after the project is read back.
    analysis.date = currentStoredDate();
    analysis.isAIGenerated = true;
    return AnalysisOutcome{analysis, makeConcepts(raw.concepts, context), response.usage};
}

} // namespace tavrin
