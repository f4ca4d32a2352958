/*
 * Gives untimed text caption times by sharing out a known span in proportion to grapheme counts. A
 * script is first divided into sentences, each sentence gets its part of the duration, and that
 * part is divided again among screen-sized chunks. Transcript segments skip the sentence step:
 * they are matched against the cuts, moved from clip time to timeline time, and then chunked. Both
 * paths end in the same chunking function, so a blank text or a span without positive length
 * yields no captions on either.
 */
#include "ai/analysis/CaptionTiming.h"

#include "ai/analysis/TextSegmentation.h"
#include "model/UuidText.h"

#include <QUuid>

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kChunkLimit = 65; // a chunk stays below this many characters
constexpr double kShortestSpokenOverlap = 0.4;
constexpr double kSpokenShareInsideCut = 0.5;

struct Chunk {
    QString text;
    int length = 0;
};

// Packs words greedily, counting the joining space: a chunk of 60 takes a word of 3 (60 + 1 + 3 =
// 64) but not one of 4. A single word at or over the limit is not broken; it becomes a chunk of
// its own.
QList<Chunk> chunksOf(const QString& text) {
    QList<Chunk> chunks;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const int wordLength = graphemeCount(word);
        if (!chunks.isEmpty() && chunks.last().length + 1 + wordLength < kChunkLimit) {
            chunks.last().text += QLatin1Char(' ') + word;
            chunks.last().length += 1 + wordLength;
        } else {
            chunks.append(Chunk{word, wordLength});
        }
    }
    return chunks;
}

CaptionSegment subtitle(const QString& text, double start, double end) {
    CaptionSegment caption;
    caption.id = QUuid::createUuid();
    caption.kind = CaptionKind::subtitle;
    caption.text = text;
    caption.start = start;
    caption.end = end;
    caption.position = std::nullopt;
    return caption;
}

} // namespace

QList<CaptionSegment> splitCaptionText(const QString& text, double start, double end) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || end <= start)
        return {};
    if (graphemeCount(trimmed) < kChunkLimit)
        return {subtitle(trimmed, start, end)};

    // Spaces between chunks are left out of the total, so the shares add up to the whole span.
    // Chunks of 60 and 40 characters over 10 seconds get 6 and 4 seconds, each starting where the
    // one before it ends.
    const QList<Chunk> chunks = chunksOf(trimmed);
    int total = 0;
    for (const Chunk& chunk : chunks)
        total += chunk.length;
    QList<CaptionSegment> captions;
    double at = start;
    for (const Chunk& chunk : chunks) {
        const double next = at + chunk.length * (end - start) / std::max(total, 1);
        captions.append(subtitle(chunk.text, at, next));
        at = next;
    }
    return captions;
}

QList<SentenceSpan> sentenceSpans(const QString& text, double start, double end) {
    QStringList sentences;
    QList<int> lengths;
    int total = 0;
    for (const QString& sentence : sentencesOf(text)) {
        const QString trimmed = sentence.trimmed();
        if (trimmed.isEmpty())
            continue;
        sentences.append(trimmed);
        lengths.append(graphemeCount(trimmed));
        total += lengths.last();
    }
    // Besides blank text, this keeps the division below from meeting a zero total.
    if (total < 1 || end <= start)
        return {};
    QList<SentenceSpan> spans;
    double at = start;
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        const double next = at + lengths.at(i) * (end - start) / total;
        spans.append(SentenceSpan{at, next, sentences.at(i)});
        at = next;
    }
    return spans;
}

QList<CaptionSegment> captionsForText(const QString& text, double duration) {
    QList<CaptionSegment> captions;
    for (const SentenceSpan& span : sentenceSpans(text, 0, duration))
        captions.append(splitCaptionText(span.text, span.start, span.end));
    return captions;
}

QList<CaptionSegment> captionsFromTranscripts(const QList<VideoSegment>& cuts,
                                              const QMap<QString, Transcript>& transcripts) {
    QList<CaptionSegment> captions;
    double offset = 0;
    for (const VideoSegment& cut : cuts) {
        const auto transcript = transcripts.constFind(uuidText(cut.assetID));
        if (!cut.isMuted && transcript != transcripts.constEnd()) {
            for (const TranscriptSegment& segment : transcript->segments) {
                const double overlapStart = std::max(cut.start, segment.start);
                const double overlapEnd = std::min(cut.end, segment.end);
                const double overlap = overlapEnd - overlapStart;
                // Speech that a cut barely touches is left out: at least 0.4 seconds and half of
                // the segment must fall inside. With an offset of 5, a cut 10 to 14 and a segment
                // 12 to 15 share 2 of 3 seconds, so the full text is shown from 7 to 9.
                if (overlap >= kShortestSpokenOverlap &&
                    overlap >= kSpokenShareInsideCut * (segment.end - segment.start))
                    captions.append(splitCaptionText(segment.text,
                                                     offset + (overlapStart - cut.start),
                                                     offset + (overlapEnd - cut.start)));
            }
        }
        // Muted cuts and those without a transcript still take up timeline, so the offset advances
        // for them too.
        offset += std::max(cut.end - cut.start, 0.0);
    }
    return captions;
}

} // namespace tavrin
