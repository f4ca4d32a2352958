#include "model/ContainedPath.h"
#include "model/StudioProject.h"
#include "model/UuidText.h"
#include "model/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace tavrin {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

EditingTimeline timelineOf(std::initializer_list<std::pair<double, double>> cuts) {
    EditingTimeline timeline;
    for (const auto& [start, end] : cuts) {
        VideoSegment segment;
        segment.start = start;
        segment.end = end;
        timeline.segments.append(segment);
    }
    return timeline;
}

struct SumCase {
    const char* name;
    EditingTimeline timeline;
    double total;
    QList<double> startTimes; // for indexes 0, 1, 2, ...
};

TEST(EditingTimeline, SumsCutLengthsCountingReversedAndNaNCutsAsZero) {
    const SumCase cases[] = {
        {"no cuts", timelineOf({}), 0, {0, 0}},
        {"2, 3 and 4 s", timelineOf({{0, 2}, {10, 13}, {1, 5}}), 9, {0, 2, 5, 9, 9}},
        {"reversed cut", timelineOf({{5, 3}, {0, 2}}), 2, {0, 0, 2}},
        {"NaN end", timelineOf({{1, 2}, {0, kNaN}, {0, 1}}), 2, {0, 1, 1, 2}},
        {"infinity minus infinity", timelineOf({{kInf, kInf}, {0, 1}}), 1, {0, 0, 1}},
        {"infinite end", timelineOf({{0, 1}, {0, kInf}}), kInf, {0, 1, kInf}},
        {"negative infinite end", timelineOf({{0, -kInf}, {0, 1}}), 1, {0, 0, 1}},
        {"negative infinite start", timelineOf({{-kInf, 0}}), kInf, {0, kInf}},
    };
    for (const SumCase& testCase : cases) {
        EXPECT_EQ(testCase.timeline.totalDuration(), testCase.total) << testCase.name;
        for (qsizetype i = 0; i < testCase.startTimes.size(); ++i)
            EXPECT_EQ(testCase.timeline.startTime(i), testCase.startTimes[i])
                << testCase.name << " index " << i;
    }
    EXPECT_EQ(timelineOf({{0, 2}, {0, 3}}).startTime(10), 5);
    EXPECT_EQ(timelineOf({{0, 2}}).startTime(-1), 0);
}

TEST(Enumerations, MatchStoredTextsExactlyAndListCasesInOrder) {
    EXPECT_EQ(rawValue(ProjectStatus::readyForAnalysis), QStringLiteral("readyForAnalysis"));
    EXPECT_EQ(projectStatusFromRaw(QStringLiteral("readyForEditing")),
              ProjectStatus::readyForEditing);
    EXPECT_EQ(allProjectStatuses(),
              (QList<ProjectStatus>{ProjectStatus::draft, ProjectStatus::readyForAnalysis,
                                    ProjectStatus::analyzing, ProjectStatus::readyForEditing,
                                    ProjectStatus::exporting, ProjectStatus::completed,
                                    ProjectStatus::failed}));
    EXPECT_EQ(captionPositionFromRaw(QStringLiteral("bottom")), CaptionPosition::bottom);
    for (const char* wrong : {"Bottom", "BOTTOM", " bottom", ""})
        EXPECT_EQ(captionPositionFromRaw(QLatin1String(wrong)), std::nullopt) << wrong;
    EXPECT_EQ(AnalyzedMoment::qualityFromRaw(QStringLiteral("usable")),
              AnalyzedMoment::Quality::usable);
    for (const char* wrong : {"Usable", "USABLE", "great"})
        EXPECT_EQ(AnalyzedMoment::qualityFromRaw(QLatin1String(wrong)), std::nullopt) << wrong;
    EXPECT_EQ(captionKindFromRaw(QStringLiteral("overlay")), CaptionKind::overlay);
    EXPECT_EQ(allFramingModes(), (QList<FramingMode>{FramingMode::fitWithBackground,
                                                     FramingMode::fit, FramingMode::fill}));
    EXPECT_EQ(allCaptionPresets().size(), 3);
    for (AudioMode mode : allAudioModes())
        EXPECT_EQ(audioModeFromRaw(rawValue(mode)), mode);
}

TEST(Enumerations, AudioModesSayWhichSoundsTheyCarry) {
    const struct {
        AudioMode mode;
        bool voiceover;
        bool original;
    } cases[] = {{AudioMode::original, false, true},
                 {AudioMode::muted, false, false},
                 {AudioMode::voiceover, true, false},
                 {AudioMode::voiceoverWithOriginal, true, true}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(includesVoiceover(testCase.mode), testCase.voiceover)
            << rawValue(testCase.mode).toStdString();
        EXPECT_EQ(includesOriginal(testCase.mode), testCase.original)
            << rawValue(testCase.mode).toStdString();
    }
}

TEST(Transcript, IsBlankWhenNoSegmentHoldsMoreThanWhiteSpace) {
    const auto transcriptOf = [](QStringList texts) {
        Transcript transcript;
        for (const QString& text : texts)
            transcript.segments.append({0, 1, text});
        return transcript;
    };
    EXPECT_TRUE(transcriptOf({}).isBlank());
    EXPECT_TRUE(transcriptOf({QStringLiteral(" \t"), QStringLiteral("\n\r\n"),
                              QString::fromUtf8("\u00A0\u2028")})
                    .isBlank());
    EXPECT_FALSE(transcriptOf({QStringLiteral("  "), QStringLiteral(" ok "), QString()}).isBlank());
}

TEST(StudioProject, NewDocumentHasTheStartingValues) {
    const ProductDetails product{QStringLiteral("Fan"), QStringLiteral("quiet"), QString()};
    const StudioProject project(QStringLiteral("My fan"), product);
    const StudioProject other(QStringLiteral("My fan"), product);
    EXPECT_EQ(project.schemaVersion, 1);
    EXPECT_FALSE(project.id.isNull());
    EXPECT_NE(project.id, other.id);
    EXPECT_EQ(project.name, QStringLiteral("My fan"));
    EXPECT_EQ(project.product, product);
    EXPECT_EQ(project.status, ProjectStatus::draft);
    EXPECT_LE(qAbs(project.createdAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_LE(project.createdAt, project.modifiedAt);
    for (const QDateTime& date : {project.createdAt, project.modifiedAt})
        EXPECT_EQ(date.toMSecsSinceEpoch() % 1000, 0) << "whole seconds, as files keep them";
    EXPECT_TRUE(project.assets.isEmpty() && project.concepts.isEmpty() &&
                project.exports.isEmpty());
    EXPECT_TRUE(project.script.isEmpty() && project.transcripts.isEmpty());
    EXPECT_FALSE(project.aiProviderID || project.analysis || project.selectedConceptID ||
                 project.planCache || project.lastErrorMessage);
    EXPECT_EQ(project.estimatedAICostUSD, 0);

    const EditingTimeline& timeline = project.timeline;
    EXPECT_TRUE(timeline.segments.isEmpty() && timeline.captions.isEmpty());
    EXPECT_EQ(timeline.targetDuration, 30);
    EXPECT_EQ(timeline.templateID, QStringLiteral("clean-review"));
    EXPECT_EQ(timeline.defaultFraming, FramingMode::fitWithBackground);
    EXPECT_EQ(timeline.captionStyle, (CaptionStyleSettings{true, CaptionPreset::clean, 1.0,
                                                           std::nullopt, CaptionPosition::bottom}));
    EXPECT_EQ(timeline.audio, (AudioSettings{AudioMode::original, 1.0, 1.0, 0.2}));
    EXPECT_EQ(project.voiceover,
              (VoiceoverSettings{QStringLiteral("openai"), QString(), QStringLiteral("fil"),
                                 std::nullopt, 0, true, QString()}));
}

TEST(StudioProject, AssetForIDGivesTheFirstClipWithThatID) {
    StudioProject project(QStringLiteral("p"), {});
    VideoAsset first;
    first.id = QUuid::createUuid();
    first.originalFilename = QStringLiteral("first.mov");
    VideoAsset twin = first;
    twin.originalFilename = QStringLiteral("twin.mov");
    project.assets = {first, twin};
    ASSERT_TRUE(project.assetForID(first.id));
    EXPECT_EQ(project.assetForID(first.id)->originalFilename, QStringLiteral("first.mov"));
    EXPECT_EQ(project.assetForID(QUuid::createUuid()), std::nullopt);
}

TEST(UuidText, WritesUpperCaseAndReadsOnlyTheHyphenatedForm) {
    const QUuid id = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8}"));
    EXPECT_EQ(uuidText(id), QStringLiteral("6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8"));
    EXPECT_EQ(uuidFromText(QStringLiteral("6f1c2a3b-4d5e-4f60-8172-93a4b5c6d7e8")), id);
    EXPECT_EQ(uuidFromText(uuidText(id)), id);
    for (const char* wrong :
         {"{6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8}", "6F1C2A3B4D5E4F60817293A4B5C6D7E8",
          "6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E", "6F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8 ", "notes",
          ""})
        EXPECT_EQ(uuidFromText(QLatin1String(wrong)), std::nullopt) << wrong;
}

TEST(ContainedPath, AcceptsOnlyRelativeNamesThatStayInsideTheFolder) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"source/clip.mov", true},
        {"clip.jpg", true},
        {"a..b.wav", true},
        {"..", false},
        {"../x", false},
        {"source/../../x", false},
        {"/etc/passwd", false},
        {"", false},
        {"a/..", false},
        // A leading ':' names the program's own resources, wherever the field comes from:
        // a copied clip's relativePath, a thumbnailFile or a voiceover's audioFile.
        {":source/clip.mov", false},
        {":/templates.json", false},
        {":voiceover.wav", false},
        {"source/:clip.mov", true},
    };
    for (const auto& testCase : cases) {
        const QString name = QLatin1String(testCase.name);
        EXPECT_EQ(isContainedRelativePath(name), testCase.accepted) << testCase.name;
        EXPECT_EQ(pathInsideFolder(QStringLiteral("/p"), name).has_value(), testCase.accepted)
            << testCase.name;
    }
    EXPECT_EQ(pathInsideFolder(QStringLiteral("/p/thumbnails"), QStringLiteral("a.jpg")),
              QStringLiteral("/p/thumbnails/a.jpg"));
    EXPECT_FALSE(isContainedRelativePath(QStringLiteral("a") + QChar::Null + QStringLiteral("b")));
}

TEST(ContainedPathTest, ANameIsReadOnlyWhereLinksKeepItInsideItsFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    const QString folder = top.filePath(QStringLiteral("project"));
    const QString outside = top.filePath(QStringLiteral("secret.txt"));
    const auto make = [&](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    make(outside);
    make(folder + QStringLiteral("/source/clip.mov"));
    QDir().mkpath(folder + QStringLiteral("/folder"));
    QDir().mkpath(top.filePath(QStringLiteral("elsewhere")));
    make(top.filePath(QStringLiteral("elsewhere/clip.mov")));
    const auto link = [&](const QString& target, const QString& name) {
        ASSERT_TRUE(QFile::link(target, QDir(folder).filePath(name))) << name.toStdString();
    };
    link(outside, QStringLiteral("source/out.mov"));
    link(QStringLiteral("clip.mov"), QStringLiteral("source/in.mov"));
    link(QStringLiteral("gone.mov"), QStringLiteral("source/dangling.mov"));
    link(top.filePath(QStringLiteral("elsewhere")), QStringLiteral("linked"));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder + QStringLiteral("/source/pipe.mov")).constData(), 0600),
        0);
    const QString clip = folder + QStringLiteral("/source/clip.mov");

    const struct {
        const char* name;
        std::optional<QString> expected;
    } cases[] = {
        {"source/clip.mov", clip},
        {"source/not-yet.mov", folder + QStringLiteral("/source/not-yet.mov")},
        {"source/in.mov", clip},
        {"source/out.mov", std::nullopt},
        {"source/dangling.mov", std::nullopt},
        {"linked/clip.mov", std::nullopt},
        {"source/pipe.mov", std::nullopt},
        {"folder", std::nullopt},
        {"../secret.txt", std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(readablePathInsideFolder(folder, QLatin1String(testCase.name)),
                  testCase.expected);
    }
    // The folder itself may be reached through a link.
    ASSERT_TRUE(QFile::link(folder, top.filePath(QStringLiteral("alias"))));
    EXPECT_EQ(readablePathInsideFolder(top.filePath(QStringLiteral("alias")),
                                       QStringLiteral("source/clip.mov")),
              clip);
}

} // namespace
} // namespace tavrin
