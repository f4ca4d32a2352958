#include "media/composition/CompositionError.h"
#include "media/render/ProjectRendering.h"
#include "media/support/FakeMediaSourceLoader.h"
#include "storage/AssetLocatorError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavrin {
namespace {

using testing::FakeMediaSourceLoader;

class ProjectRenderingTest : public ::testing::Test {
protected:
    ProjectRenderingTest() : store(workspace.path()) {
        project = StudioProject(QStringLiteral("Blender review"), {});
        store.ensureProjectFolders(project.id);
    }

    QString projectPath(const QString& name) const {
        return QDir(store.projectFolder(project.id)).filePath(name);
    }

    void touch(const QString& path) const {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    // A copied clip of that many seconds; its file is written unless told otherwise.
    QUuid addClip(const QString& name, double seconds, bool withFile = true) {
        VideoAsset asset;
        asset.id = QUuid::createUuid();
        asset.originalFilename = name;
        const QString relativePath = QStringLiteral("source/") + name;
        asset.storage = AssetStorage::managed(relativePath);
        project.assets.append(asset);
        const QString path = projectPath(relativePath);
        if (withFile)
            touch(path);
        loader->addMovie(path, FakeMediaSourceLoader::movie(path, seconds));
        return asset.id;
    }

    void addCut(const QUuid& asset, double start, double end) {
        VideoSegment cut;
        cut.assetID = asset;
        cut.start = start;
        cut.end = end;
        project.timeline.segments.append(cut);
    }

    RenderedProject render(double width = 540, double height = 960) const {
        return renderProject(project, store, QSizeF(width, height), SafeArea{0.1, 0.2, 0.05}, {},
                             loader);
    }

    QTemporaryDir workspace;
    ProjectStore store;
    StudioProject project;
    std::shared_ptr<FakeMediaSourceLoader> loader = std::make_shared<FakeMediaSourceLoader>();
};

TEST_F(ProjectRenderingTest, RendersTheCompositionAndCaptionsForTheLengthBuilt) {
    const QUuid clip = addClip(QStringLiteral("a.mov"), 10);
    addCut(clip, 0, 1.5);
    addCut(clip, 9, 12); // only one second of it exists
    CaptionSegment caption;
    caption.text = QStringLiteral("Look at this");
    caption.start = 2;
    caption.end = 8;
    project.timeline.captions = {caption};
    const RenderedProject preview = render();
    EXPECT_DOUBLE_EQ(preview.built.duration, 2.5);
    ASSERT_EQ(preview.captions.size(), 1);
    EXPECT_DOUBLE_EQ(preview.captions[0].end, 2.5);

    // Another frame size changes only the frame and the pictures.
    const RenderedProject exported = render(1080, 1920);
    EXPECT_EQ(exported.built.duration, preview.built.duration);
    EXPECT_EQ(exported.built.segmentRanges, preview.built.segmentRanges);
    EXPECT_EQ(exported.built.renderSize, QSizeF(1080, 1920));
    EXPECT_GT(exported.captions[0].image.height(), preview.captions[0].image.height());
}

TEST_F(ProjectRenderingTest, AnUnknownTemplateFallsBackToCleanReview) {
    addCut(addClip(QStringLiteral("a.mov"), 10), 0, 2);
    CaptionSegment overlay;
    overlay.kind = CaptionKind::overlay;
    overlay.text = QStringLiteral("Hook");
    overlay.end = 1;
    project.timeline.captions = {overlay};
    project.timeline.templateID = QStringLiteral("Clean-Review");
    const RenderedProject fallback = render();
    project.timeline.templateID = QStringLiteral("clean-review");
    ASSERT_EQ(fallback.captions.size(), 1);
    EXPECT_EQ(fallback.captions[0].image, render().captions[0].image);
}

TEST_F(ProjectRenderingTest, MissingClipsAreReportedInTimelineOrder) {
    QList<QUuid> clips;
    for (int i = 0; i < 8; ++i)
        clips.append(addClip(QStringLiteral("clip-%1.mov").arg(i), 10, false));
    for (int i = 7; i >= 0; --i)
        addCut(clips[i], 0, 1);
    addCut(clips[7], 2, 3);
    try {
        compositionSources(project, store);
        FAIL() << "expected a missing recording";
    } catch (const AssetLocatorError& error) {
        EXPECT_EQ(error.filename(), QStringLiteral("clip-7.mov"));
    }
}

TEST_F(ProjectRenderingTest, ACutOfARemovedClipIsAMissingAssetHoweverShort) {
    addCut(addClip(QStringLiteral("a.mov"), 10), 0, 2);
    addCut(QUuid::createUuid(), 0, 0.01);
    try {
        render();
        FAIL() << "expected missingAsset";
    } catch (const CompositionError& error) {
        EXPECT_EQ(error.kind(), CompositionError::Kind::missingAsset);
    }
}

TEST_F(ProjectRenderingTest, SourcesHoldOnlyTheClipsTheCutsUse) {
    const QUuid used = addClip(QStringLiteral("used.mov"), 10);
    addClip(QStringLiteral("unused.mov"), 10, false);
    addCut(used, 0, 1);
    addCut(used, 3, 4);
    const auto sources = compositionSources(project, store);
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.value(used).filePath, projectPath(QStringLiteral("source/used.mov")));
    EXPECT_EQ(sources.value(used).asset.originalFilename, QStringLiteral("used.mov"));
    EXPECT_EQ(usedAssetIDs(project.timeline.segments), QSet<QUuid>{used});
}

TEST_F(ProjectRenderingTest, WithoutCutsThereAreNoSourcesAndTheTimelineIsEmpty) {
    EXPECT_TRUE(compositionSources(project, store).isEmpty());
    EXPECT_TRUE(usedAssetIDs({}).isEmpty());
    try {
        render();
        FAIL() << "expected emptyTimeline";
    } catch (const CompositionError& error) {
        EXPECT_EQ(error.kind(), CompositionError::Kind::emptyTimeline);
    }
}

TEST_F(ProjectRenderingTest, TheVoiceoverIsAPlainNameInTheAudioFolderThatExists) {
    EXPECT_EQ(voiceoverFileURL(project, store), std::nullopt);
    project.voiceover.audioFile = QStringLiteral("voiceover.mp3");
    EXPECT_EQ(voiceoverFileURL(project, store), std::nullopt); // named but deleted
    touch(projectPath(QStringLiteral("audio/voiceover.mp3")));
    EXPECT_EQ(voiceoverFileURL(project, store), projectPath(QStringLiteral("audio/voiceover.mp3")));

    // Names that would lead out of the audio folder count as no voiceover, even where a
    // file lies at the place they point to.
    touch(projectPath(QStringLiteral("project-notes.txt")));
    for (const QString& name :
         {QStringLiteral("../project-notes.txt"), projectPath(QStringLiteral("project-notes.txt")),
          QStringLiteral("x/../../project-notes.txt"), QStringLiteral(":/templates.json"),
          QString()}) {
        project.voiceover.audioFile = name;
        EXPECT_EQ(voiceoverFileURL(project, store), std::nullopt) << name.toStdString();
    }
    // So does a link in the audio folder that leads out of it.
    ASSERT_TRUE(QFile::link(projectPath(QStringLiteral("project-notes.txt")),
                            projectPath(QStringLiteral("audio/link.mp3"))));
    project.voiceover.audioFile = QStringLiteral("link.mp3");
    EXPECT_EQ(voiceoverFileURL(project, store), std::nullopt);
}

TEST_F(ProjectRenderingTest, TheVoiceoverIsPassedOnAndUsedOnlyInAVoiceoverMode) {
    addCut(addClip(QStringLiteral("a.mov"), 10), 0, 4);
    project.voiceover.audioFile = QStringLiteral("voice.wav");
    const QString voicePath = projectPath(QStringLiteral("audio/voice.wav"));
    touch(voicePath);
    loader->addAudio(voicePath, LoadedAudioTrack{{voicePath, 0}, {{}, MediaTime(10, 1)}});
    EXPECT_EQ(render().built.composition->tracksOfType(MediaType::audio).size(), 1);
    EXPECT_EQ(loader->openings(voicePath), 0);

    project.timeline.audio.mode = AudioMode::voiceoverWithOriginal;
    // The tracks belong to the rendered composition: it is kept while they are read.
    const RenderedProject mixed = render();
    const auto audio = mixed.built.composition->tracksOfType(MediaType::audio);
    ASSERT_EQ(audio.size(), 2);
    EXPECT_EQ(audio[1]->segments[0].source.filePath, voicePath);
    EXPECT_EQ(audio[1]->segments[0].target.duration, MediaTime(4, 1));
}

} // namespace
} // namespace tavrin
