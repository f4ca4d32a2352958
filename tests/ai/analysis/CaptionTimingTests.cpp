#include "ai/analysis/CaptionTiming.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QUuid>

#include <vector>

namespace tavrin {
namespace {

struct Timed {
    QString text;
    double start;
    double end;
};

void expectCaptions(const QList<CaptionSegment>& got, const std::vector<Timed>& expected) {
    ASSERT_EQ(got.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const CaptionSegment& caption = got.at(qsizetype(i));
        EXPECT_EQ(caption.text, expected[i].text);
        EXPECT_NEAR(caption.start, expected[i].start, 1e-9);
        EXPECT_NEAR(caption.end, expected[i].end, 1e-9);
        EXPECT_EQ(caption.kind, CaptionKind::subtitle);
        EXPECT_FALSE(caption.position.has_value());
    }
}

QString tenLetterWords(int count) {
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QStringLiteral("word%1abcde").arg(i % 10));
    return words.join(QLatin1Char(' '));
}

TEST(CaptionTimingTest, SplitCaptionTextChunksBelowSixtyFiveCharacters) {
    const QString sixtyFour = QString(31, QLatin1Char('a')) + ' ' + QString(32, QLatin1Char('b'));
    expectCaptions(splitCaptionText(sixtyFour, 0, 2), {{sixtyFour, 0, 2}});

    // 65 characters: two words that cannot share a chunk.
    const QString sixtyFive = QString(40, QLatin1Char('a')) + ' ' + QString(24, QLatin1Char('b'));
    expectCaptions(splitCaptionText(sixtyFive, 0, 2),
                   {{QString(40, QLatin1Char('a')), 0, 2 * 40.0 / 64},
                    {QString(24, QLatin1Char('b')), 2 * 40.0 / 64, 2}});

    // Twelve ten-letter words: 54 + 1 + 10 = 65 is not below 65, so chunks of 5, 5, 2.
    const QStringList words = tenLetterWords(12).split(' ');
    expectCaptions(splitCaptionText(tenLetterWords(12), 0, 12.9),
                   {{words.mid(0, 5).join(' '), 0, 5.4},
                    {words.mid(5, 5).join(' '), 5.4, 10.8},
                    {words.mid(10, 2).join(' '), 10.8, 12.9}});
}

TEST(CaptionTimingTest, SplitCaptionTextEdges) {
    EXPECT_TRUE(splitCaptionText(QString(), 0, 2).isEmpty());
    EXPECT_TRUE(splitCaptionText(QStringLiteral(" \n\t "), 0, 2).isEmpty());
    EXPECT_TRUE(splitCaptionText(QStringLiteral("Hello"), 2, 2).isEmpty());
    EXPECT_TRUE(splitCaptionText(QStringLiteral("Hello"), 3, 2).isEmpty());

    // Trimmed at the ends, inner white space kept when it fits on one caption.
    expectCaptions(splitCaptionText(QStringLiteral("\n  Hello   there \n"), 1, 3),
                   {{QStringLiteral("Hello   there"), 1, 3}});

    // Words joined by line breaks are one word: a caption may exceed 64 characters.
    const QString joined = QStringList(8, QString(10, QLatin1Char('w'))).join('\n');
    expectCaptions(splitCaptionText(joined, 0, 4), {{joined, 0, 4}});

    // Lengths are user-perceived characters: 62 flags and two spaces are 64 characters
    // (250 code units), so they stay one caption with the inner spaces as they were.
    QString flags;
    for (int i = 0; i < 31; ++i)
        flags += QString::fromUtf8("\U0001F1F5\U0001F1ED");
    flags = flags + "  " + flags;
    expectCaptions(splitCaptionText(flags, 0, 2), {{flags, 0, 2}});
}

TEST(CaptionTimingTest, SentenceSpansShareTimeByLength) {
    const QString thirty = QStringLiteral("This sentence has thirty char.");
    const QString ten = QStringLiteral("Ten chars.");
    ASSERT_EQ(thirty.size(), 30);
    ASSERT_EQ(ten.size(), 10);
    const QList<SentenceSpan> spans = sentenceSpans(thirty + "  " + ten + "\n", 0, 8);
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].text, thirty);
    EXPECT_DOUBLE_EQ(spans[0].start, 0);
    EXPECT_DOUBLE_EQ(spans[0].end, 6);
    EXPECT_EQ(spans[1].text, ten);
    EXPECT_DOUBLE_EQ(spans[1].start, 6);
    EXPECT_DOUBLE_EQ(spans[1].end, 8);

    EXPECT_TRUE(sentenceSpans(QStringLiteral("  \n\t "), 0, 8).isEmpty());
    EXPECT_TRUE(sentenceSpans(thirty, 4, 4).isEmpty());
}

TEST(CaptionTimingTest, CaptionsForTextSpreadsAScriptOverTheDuration) {
    const QString first = QStringLiteral("This sentence has thirty char.");
    const QString second = QStringLiteral("Ten chars.");
    expectCaptions(captionsForText(first + ' ' + second, 8), {{first, 0, 6}, {second, 6, 8}});

    // A long sentence is chunked inside its own span.
    const QString longOne = tenLetterWords(12) + '.';
    const QList<CaptionSegment> captions = captionsForText(longOne + ' ' + second, 14);
    ASSERT_EQ(captions.size(), 4);
    EXPECT_DOUBLE_EQ(captions[0].start, 0);
    EXPECT_NEAR(captions[2].end, 14.0 * 132 / 142, 1e-9);
    EXPECT_EQ(captions[3].text, second);
    EXPECT_DOUBLE_EQ(captions[3].end, 14);
    EXPECT_TRUE(captionsForText(QString(), 14).isEmpty());
}

VideoSegment cutOf(const QUuid& asset, double start, double end, bool muted = false) {
    VideoSegment made;
    made.assetID = asset;
    made.start = start;
    made.end = end;
    made.isMuted = muted;
    return made;
}

Transcript transcriptOf(const std::vector<Timed>& segments) {
    Transcript made;
    for (const Timed& timed : segments) {
        TranscriptSegment segment;
        segment.text = timed.text;
        segment.start = timed.start;
        segment.end = timed.end;
        made.segments.append(segment);
    }
    return made;
}

QString key(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

TEST(CaptionTimingTest, TranscriptsLaidOntoTheTimeline) {
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    QMap<QString, Transcript> transcripts;
    // A cut of 2 ... 8 s after a 5-second cut: half of 7 ... 9 lies inside, kept; 7.7 ... 9
    // overlaps only 0.3 s; so does 7.7 ... 8.2, though that is more than half of it, and
    // 0.4 s is the least spoken time that gets a caption; 6 ... 10 is kept at exactly half;
    // 6.02 ... 10 (1.98 of 3.98) is not.
    transcripts.insert(key(second), transcriptOf({{"Half inside", 7, 9},
                                                  {"Too little", 7.7, 9},
                                                  {"Too short", 7.7, 8.2},
                                                  {"Exactly half", 6, 10},
                                                  {"Just under half", 6.02, 10}}));
    const QList<VideoSegment> cuts{cutOf(first, 0, 5), cutOf(second, 2, 8)};
    expectCaptions(captionsFromTranscripts(cuts, transcripts),
                   {{"Half inside", 10, 11}, {"Exactly half", 9, 11}});
}

TEST(CaptionTimingTest, MutedAndBackwardCutsShiftLaterCaptions) {
    const QUuid clip = QUuid::createUuid();
    QMap<QString, Transcript> transcripts;
    transcripts.insert(key(clip), transcriptOf({{"Hello there", 0, 2}, {"Bye now", 10, 12}}));

    // The muted cut speaks nothing but still takes 4 s; the backward cut takes none.
    const QList<VideoSegment> cuts{cutOf(clip, 0, 4, true), cutOf(clip, 9, 3), cutOf(clip, 0, 3),
                                   cutOf(clip, 10, 12)};
    expectCaptions(captionsFromTranscripts(cuts, transcripts),
                   {{"Hello there", 4, 6}, {"Bye now", 7, 9}});
}

TEST(CaptionTimingTest, StretchUsedTwiceIsCaptionedTwiceWithFreshIds) {
    const QUuid clip = QUuid::createUuid();
    QMap<QString, Transcript> transcripts;
    transcripts.insert(key(clip), transcriptOf({{"Look at this", 1, 3}}));
    const QList<VideoSegment> cuts{cutOf(clip, 0, 4), cutOf(QUuid::createUuid(), 0, 2),
                                   cutOf(clip, 0, 4)};
    const QList<CaptionSegment> captions = captionsFromTranscripts(cuts, transcripts);
    expectCaptions(captions, {{"Look at this", 1, 3}, {"Look at this", 7, 9}});

    const QList<CaptionSegment> again = captionsFromTranscripts(cuts, transcripts);
    QSet<QUuid> ids;
    for (const CaptionSegment& caption : captions + again)
        ids.insert(caption.id);
    EXPECT_EQ(ids.size(), 4);
}

} // namespace
} // namespace tavrin
