/*
 * Checks how an export names its files and what it leaves in the destination. The name tests feed
 * sanitizedFileName directly; the others run real exports of a half-second project built by the
 * fixture, whose project and settings each test changes before exporting. They then compare the
 * returned paths and failures with what is on disk. Together they hold the export to one number
 * shared by movie and caption file, to leaving the user's files alone, and to keeping the movie
 * when only its captions fail.
 */
#include "media/export/ProjectExport.h"
#include "media/support/FixtureFolder.h"
#include "storage/support/FullDiskFileSystemCalls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace tavrin {
namespace {

TEST(SanitizedFileNameTest, MakesSafeNonEmptyNames) {
    const QString twoHundred(200, u'a');
    // 130 characters with the space as the 120th, so the cut at 120 leaves a name that ends in a
    // space.
    QString spaceAt120 = QString(119, u'b') + u' ' + QString(10, u'c');
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("  My: Video?  "), QStringLiteral("My  Video")},
        {QStringLiteral("..."), QStringLiteral("video")},
        {QString(), QStringLiteral("video")},
        {QStringLiteral("/"), QStringLiteral("video")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {QStringLiteral("a/b"), QStringLiteral("a b")},
        {QStringLiteral("a\\b:c?d%e*f|g\"h<i>j\nk\rl\tm"),
         QStringLiteral("a b c d e f g h i j k l m")},
        {twoHundred, twoHundred.left(120)},
        // Nothing is trimmed after the cut.
        {spaceAt120, spaceAt120.left(120)},
    };
    // In the first case the colon and the question mark each become a space: the one inside stays,
    // giving two in a row, and the one at the end is trimmed.
    for (const auto& each : cases)
        EXPECT_EQ(sanitizedFileName(each.text), each.expected) << each.text.toStdString();
}

TEST(SanitizedFileNameTest, LeavesRoomForNumberingWithinTheFileSystemsByteLimit) {
    // 100 characters of 4 bytes each: 61 of them fill 244 of the 247 bytes left.
    QString emoji;
    // Each of these is one character, but two UTF-16 units in a QString.
    for (int i = 0; i < 100; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x93\xA6");
    // A 62nd would make 248 bytes, one too many. The 61 kept take 122 UTF-16 units, so the limit
    // of 120 characters does not count units.
    EXPECT_EQ(sanitizedFileName(emoji), emoji.left(61 * 2));
    // A character made of several code points (a family, 25 bytes) is never split.
    const QString family = QString::fromUtf8(
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
        "\xF0\x9F\x91\xA6");
    const QString name = sanitizedFileName(family.repeated(20));
    // Nine families take 225 bytes and a tenth would make 250, over the 247 that remain of 255
    // once the 8 bytes of " 999.mp4" are set aside.
    EXPECT_EQ(name, family.repeated(9));
    EXPECT_LE((name + QStringLiteral(" 999.mp4")).toUtf8().size(), 255);
}

class ProjectExportTest : public ::testing::Test {
protected:
    // Builds a project with one managed clip and a single cut over all of it. The project's
    // folders must exist before the clip is written into them, and the asset stores the clip's
    // path relative to the project folder.
    ProjectExportTest() : store(workspace.path()) {
        project = StudioProject(QStringLiteral("Promo"), {});
        store.ensureProjectFolders(project.id);
        fixtures::MovieFixtureOptions options;
        options.duration = 0.5;
        options.audio = true;
        const QString relative = QStringLiteral("source/clip.mp4");
        fixtures::writeMovieFixture(QDir(store.projectFolder(project.id)).filePath(relative),
                                    options);
        VideoAsset asset;
        asset.id = QUuid::createUuid();
        asset.originalFilename = QStringLiteral("clip.mp4");
        asset.storage = AssetStorage::managed(relative);
        project.assets.append(asset);
        VideoSegment cut;
        cut.assetID = asset.id;
        cut.end = 0.5;
        project.timeline.segments.append(cut);
        settings.presetID = QStringLiteral("tiktok");
        settings.resolution = ExportResolution::p720;
        settings.quality = ExportQuality::standard;
        settings.fileName = QStringLiteral("Promo");
        settings.destinationFolder = destination.path();
        settings.exportSRT = true;
    }

    // Adds to the project shared by the whole test, so captions from earlier calls are part of
    // every later export.
    void caption(CaptionKind kind, const QString& text) {
        CaptionSegment segment;
        segment.kind = kind;
        segment.text = text;
        segment.end = 0.4;
        project.timeline.captions.append(segment);
    }

    QString at(const QString& name) const { return QDir(destination.path()).filePath(name); }

    // The content "old" lets a test tell a file left alone from one written over.
    void touch(const QString& name) const {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    // Hands in the writer so that a test can make file writing fail, and the progress callback so
    // that it can act in the middle of an export.
    ProjectExportResult exportIt(
        const std::function<void(double)>& progress = [](double) {},
        const AtomicFileWriter& writer = AtomicFileWriter()) const {
        return exportProject(project, settings, progress, store, {}, VideoExportService(), writer);
    }

    // Hidden entries are included, so a work folder left behind would show up. QDir sorts by name
    // by default, which the expected lists rely on: "Promo 2.mp4" comes before "Promo.mp4" because
    // a space sorts before a dot.
    QStringList leftInDestination() const {
        return QDir(destination.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A file that cannot be opened gives empty bytes, so the comparison fails instead of the
    // helper.
    QByteArray bytesAt(const QString& name) const {
        QFile file(at(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before the store, which is built from its path; members are constructed in this
    // order.
    QTemporaryDir workspace;
    QTemporaryDir destination;
    ProjectStore store;
    StudioProject project;
    ExportSettings settings;
};

TEST_F(ProjectExportTest, NumbersTheVideoAndItsCaptionFileAlike) {
    caption(CaptionKind::subtitle, QStringLiteral("Hello"));
    touch(QStringLiteral("Promo.mp4"));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("Promo 2.mp4")))); // a folder is taken too
    QList<double> progress;
    const ExportResult result =
        exportProject(
            project, settings, [&](double value) { progress.append(value); }, store)
            .video;
    // The plain name is taken by a file and number 2 by a folder, so 3 is the first free one, for
    // the caption file as well.
    EXPECT_EQ(result.filePath, at(QStringLiteral("Promo 3.mp4")));
    EXPECT_EQ(result.width, 720);
    EXPECT_EQ(result.height, 1280);
    EXPECT_TRUE(result.hasAudio);
    // Completion is reported exactly once, so a caller may act on it without guarding against a
    // repeat.
    EXPECT_EQ(progress.count(1.0), 1);
    QFile srt(at(QStringLiteral("Promo 3.srt")));
    ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
    EXPECT_EQ(srt.readAll(), QByteArray("1\n00:00:00,000 --> 00:00:00,400\nHello\n"));
}

TEST_F(ProjectExportTest, ACaptionFileOfTheNameTakesItOnlyWhenOneIsToBeWritten) {
    touch(QStringLiteral("Promo.srt"));
    touch(QStringLiteral("Second.srt"));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("Third.srt"))));
    caption(CaptionKind::overlay, QStringLiteral("Hook"));
    // Overlays alone make no caption file: the user's beside the movie is no matter.
    EXPECT_EQ(exportIt().video.filePath, at(QStringLiteral("Promo.mp4")));

    caption(CaptionKind::subtitle, QStringLiteral("Hello"));
    // Here only the caption name is taken, once by a file and once by a folder. The movie moves to
    // number 2 all the same, so that the pair keeps one name.
    for (const QString& name : {QStringLiteral("Second"), QStringLiteral("Third")}) {
        SCOPED_TRACE(name.toStdString());
        settings.fileName = name;
        const ProjectExportResult result = exportIt();
        EXPECT_EQ(result.video.filePath, at(name + QStringLiteral(" 2.mp4")));
        EXPECT_FALSE(result.subtitleFailure);
        EXPECT_TRUE(bytesAt(name + QStringLiteral(" 2.srt")).endsWith("Hello\n"));
    }
    EXPECT_EQ(bytesAt(QStringLiteral("Promo.srt")), QByteArray("old"));
    EXPECT_EQ(bytesAt(QStringLiteral("Second.srt")), QByteArray("old"));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("Third.srt"))).isDir());
    EXPECT_EQ(leftInDestination(),
              (QStringList{QStringLiteral("Promo.mp4"), QStringLiteral("Promo.srt"),
                           QStringLiteral("Second 2.mp4"), QStringLiteral("Second 2.srt"),
                           QStringLiteral("Second.srt"), QStringLiteral("Third 2.mp4"),
                           QStringLiteral("Third 2.srt"), QStringLiteral("Third.srt")}));
}

TEST_F(ProjectExportTest, ANameAsLongAsTheExportTakesGivesBothFiles) {
    caption(CaptionKind::subtitle, QStringLiteral("Hello"));
    // 120 Cyrillic letters: 240 bytes, and 244 with an extension.
    settings.fileName = QString(120, QChar(0x0416));
    // Guards the premise: the name passes through uncut, at 240 of the 247 bytes allowed, so the
    // paths below can be built from the setting itself.
    ASSERT_EQ(sanitizedFileName(settings.fileName).toUtf8().size(), 240);
    const ProjectExportResult result = exportIt();
    EXPECT_EQ(result.video.filePath, at(settings.fileName + QStringLiteral(".mp4")));
    EXPECT_FALSE(result.subtitleFailure);
    EXPECT_TRUE(bytesAt(settings.fileName + QStringLiteral(".srt")).endsWith("Hello\n"));
    EXPECT_EQ(leftInDestination().size(), 2);
}

TEST_F(ProjectExportTest, ACaptionFileThatCannotBeWrittenLeavesTheMovieAndIsToldInTheResult) {
    caption(CaptionKind::subtitle, QStringLiteral("Hello"));
    const ProjectExportResult full = exportIt(
        [](double) {}, AtomicFileWriter(std::make_shared<testing::FullDiskFileSystemCalls>()));
    EXPECT_EQ(full.video.filePath, at(QStringLiteral("Promo.mp4")));
    EXPECT_TRUE(QFileInfo(full.video.filePath).isFile());
    ASSERT_TRUE(full.subtitleFailure);
    // The error arrives in the result with its system code; nothing is thrown, and the finished
    // movie's path is still returned.
    EXPECT_EQ(full.subtitleFailure->systemError(), ENOSPC);
    EXPECT_EQ(leftInDestination(), QStringList{QStringLiteral("Promo.mp4")});

    // A caption file the user saves under the name once the movie is in place stays theirs.
    const ProjectExportResult late = exportIt([&](double fraction) {
        // The last progress value comes after the movie has its final name and before the caption
        // file is written, so a file made here takes the caption name after the number was chosen.
        // That number is 2, since the first export left Promo.mp4.
        if (fraction == 1.0)
            touch(QStringLiteral("Promo 2.srt"));
    });
    EXPECT_EQ(late.video.filePath, at(QStringLiteral("Promo 2.mp4")));
    ASSERT_TRUE(late.subtitleFailure);
    // The caption file is not written over an existing one, nor is the pair renumbered this late;
    // the clash is reported as EEXIST.
    EXPECT_EQ(late.subtitleFailure->systemError(), EEXIST);
    EXPECT_EQ(bytesAt(QStringLiteral("Promo 2.srt")), QByteArray("old"));
    EXPECT_EQ(leftInDestination(),
              (QStringList{QStringLiteral("Promo 2.mp4"), QStringLiteral("Promo 2.srt"),
                           QStringLiteral("Promo.mp4")}));
}

} // namespace
} // namespace tavrin
