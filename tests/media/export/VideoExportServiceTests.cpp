#include "media/export/ExportError.h"
#include "media/export/ExportWorkFolder.h"
#include "media/export/PosixFileSink.h"
#include "media/export/VideoExportService.h"
#include "media/ffmpeg/VideoFrameSource.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"
#include "media/support/ToolProbe.h"
#include "model/Cancellation.h"
#include "model/UuidText.h"
#include "model/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPainter>

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace tavrin {
namespace {

using fixtures::FixtureCut;
using fixtures::FixtureTimeline;

const QColor kPicture(40, 160, 220);
const QColor kCaption(0, 255, 0);
const QByteArray kEarlierBytes("an earlier export");

// A sink that writes a real file until a budget of bytes is spent, then fails as a full
// disk does. It notes whether the muxer had gone back to rewrite the file by then (the
// faststart pass moves the index to the front).
class FillingDiskSink : public FileSink {
public:
    FillingDiskSink(const QString& path, qint64 budget, bool* failedWhileRewriting)
        : file_(path), budget_(budget), failedWhileRewriting_(failedWhileRewriting) {}

    int write(const std::uint8_t* data, int size) override {
        if (written_ + size > budget_) {
            ranOutOfSpace_ = true;
            *failedWhileRewriting_ = rewound_;
            return AVERROR(ENOSPC);
        }
        written_ += size;
        return file_.write(data, size);
    }
    std::int64_t seek(std::int64_t offset, int whence) override {
        const std::int64_t position = file_.seek(offset, whence);
        rewound_ = rewound_ || position < end_;
        end_ = std::max(end_, position);
        return position;
    }
    std::int64_t size() override { return file_.size(); }
    int close() override { return file_.close(); }
    bool ranOutOfSpace() const override { return ranOutOfSpace_; }

private:
    PosixFileSink file_;
    qint64 budget_;
    bool* failedWhileRewriting_;
    qint64 written_ = 0;
    std::int64_t end_ = 0;
    bool rewound_ = false;
    bool ranOutOfSpace_ = false;
};

class VideoExportServiceTest : public ::testing::Test {
protected:
    QString landscape(bool withSound) {
        fixtures::MovieFixtureOptions options;
        options.width = 320;
        options.height = 180;
        options.duration = 1;
        options.audio = withSound;
        options.frameColour = [](int) { return kPicture; };
        return folder.movie(withSound ? QStringLiteral("sound.mp4") : QStringLiteral("quiet.mp4"),
                            options);
    }

    // 0.8 s of picture (24 frames) framed to fill, a green caption band from 0.2 to 0.6 s.
    RenderedProject project(bool withSound, QSizeF size = QSizeF(360, 640)) {
        FixtureTimeline timeline;
        timeline.cuts = {{landscape(withSound), 0.1, 0.9, FramingMode::fill}};
        timeline.renderSize = size;
        QImage band(int(size.width()), 40, QImage::Format_ARGB32_Premultiplied);
        band.fill(kCaption);
        return {fixtures::composeCuts(timeline),
                {{QUuid::createUuid(), band, QRect(0, 20, band.width(), 40), 0.2, 0.6}}};
    }

    // What is left in the destination folder, hidden entries included.
    QStringList leftIn(const QString& path) const {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // An earlier file at the destination, which an export that does not finish leaves alone.
    static void writeEarlierFile(const QString& path) {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(kEarlierBytes);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The destination of a movie named `name` in the destination folder.
    ExportDestination named(const QString& name) const {
        return ExportDestination(destination.path(), name);
    }

    static VideoExportService withUnknownFreeSpace(FileSinkFactory sinks = openFileSink) {
        return VideoExportService(std::move(sinks),
                                  [](const QString&) { return std::optional<qint64>(); });
    }

    fixtures::FixtureFolder folder;
    QTemporaryDir destination;
};

TEST_F(VideoExportServiceTest, WritesAnMP4ThatReadsBackAsAsked) {
    struct Case {
        const char* name;
        bool withSound;
        QSizeF size;
        ExportResolution resolution;
    };
    const QList<Case> cases{{"with sound, 720p", true, QSizeF(720, 1280), ExportResolution::p720},
                            {"silent, small", false, QSizeF(360, 640), ExportResolution::p720}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A folder that does not exist yet is made, with its parents.
        const ExportDestination nested(
            QDir(destination.path())
                .filePath(QStringLiteral("%1/nested").arg(QString::fromLatin1(each.name))),
            QStringLiteral("Promo"));
        const QString target = nested.moviePath(1);
        const RenderedProject rendered = project(each.withSound, each.size);
        QList<double> progress;
        bool inPlaceBeforeEnd = false;
        const ExportResult result = withUnknownFreeSpace().exportVideo(
            rendered, nested, each.resolution, ExportQuality::standard, [&](double fraction) {
                progress.append(fraction);
                inPlaceBeforeEnd = inPlaceBeforeEnd || (fraction < 1 && QFile::exists(target));
            });

        EXPECT_EQ(result.filePath, target);
        EXPECT_EQ(result.width, int(each.size.width()));
        EXPECT_EQ(result.height, int(each.size.height()));
        EXPECT_EQ(result.hasAudio, each.withSound);
        EXPECT_NEAR(result.duration, 0.8, 1.0 / 30);
        EXPECT_EQ(result.fileSizeBytes, QFileInfo(target).size());
        EXPECT_EQ(leftIn(QFileInfo(target).path()), QStringList{QStringLiteral("Promo.mp4")});

        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.count(1.0), 1);
        EXPECT_EQ(progress.last(), 1.0);
        EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
        EXPECT_LE(progress[progress.size() - 2], 0.99);
        EXPECT_FALSE(inPlaceBeforeEnd);

        const auto report = fixtures::ffprobeReport(target);
        ASSERT_TRUE(report.has_value()) << "ffprobe is not installed";
        const QJsonObject video = fixtures::streamOfType(*report, QStringLiteral("video"));
        EXPECT_EQ(video.value("codec_name").toString(), QStringLiteral("h264"));
        EXPECT_EQ(video.value("profile").toString(), QStringLiteral("High"));
        EXPECT_EQ(video.value("pix_fmt").toString(), QStringLiteral("yuv420p"));
        EXPECT_EQ(video.value("width").toInt(), int(each.size.width()));
        EXPECT_EQ(video.value("height").toInt(), int(each.size.height()));
        EXPECT_EQ(video.value("r_frame_rate").toString(), QStringLiteral("30/1"));
        EXPECT_EQ(video.value("nb_frames").toString(), QStringLiteral("24"));
        // Every packet carries its duration, the last one too.
        EXPECT_NEAR(video.value("duration").toString().toDouble(), 0.8, 1e-3);
        EXPECT_EQ(video.value("color_space").toString(), QStringLiteral("bt709"));
        EXPECT_EQ(video.value("color_primaries").toString(), QStringLiteral("bt709"));
        EXPECT_EQ(video.value("color_transfer").toString(), QStringLiteral("bt709"));
        EXPECT_EQ(video.value("color_range").toString(), QStringLiteral("tv"));
        const double duration =
            report->value("format").toObject().value("duration").toString().toDouble();
        EXPECT_NEAR(duration, 0.8, 1.0 / 30);
        const QJsonObject audio = fixtures::streamOfType(*report, QStringLiteral("audio"));
        if (each.withSound) {
            EXPECT_EQ(audio.value("codec_name").toString(), QStringLiteral("aac"));
            EXPECT_EQ(audio.value("sample_rate").toString(), QStringLiteral("44100"));
            EXPECT_EQ(audio.value("channels").toInt(), 2);
        } else {
            EXPECT_TRUE(audio.isEmpty());
        }
        const QStringList boxes = fixtures::topLevelBoxes(target);
        ASSERT_TRUE(boxes.contains(QStringLiteral("moov")) && boxes.contains("mdat"));
        EXPECT_LT(boxes.indexOf(QStringLiteral("moov")), boxes.indexOf(QStringLiteral("mdat")));

        // The caption is burned into the frames of its time only.
        VideoFrameSource written(target);
        const QImage captioned = written.imageAt(0.4, written.track().uprightSize());
        EXPECT_TRUE(fixtures::similarColour(captioned.pixelColor(100, 40), kCaption));
        EXPECT_TRUE(fixtures::similarColour(captioned.pixelColor(100, 200), kPicture));
        const QImage plain = written.imageAt(0.7, written.track().uprightSize());
        EXPECT_TRUE(fixtures::similarColour(plain.pixelColor(100, 40), kPicture));
    }
}

TEST_F(VideoExportServiceTest, NeverReplacesWhatStandsAtTheNameAndTakesTheNextFreeOne) {
    const RenderedProject rendered = project(false);
    enum class Taken { fileFromTheStart, folderFromTheStart, fileWhileTheMovieIsWritten };
    const struct {
        Taken taken;
        QString name;
    } cases[] = {
        {Taken::fileFromTheStart, QStringLiteral("Taken")},
        {Taken::folderFromTheStart, QStringLiteral("Folder")},
        // Another copy of the application, say, finishes an export of that name first.
        {Taken::fileWhileTheMovieIsWritten, QStringLiteral("Late")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name.toStdString());
        const QString first = destination.filePath(each.name + QStringLiteral(".mp4"));
        if (each.taken == Taken::folderFromTheStart) {
            ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("/inside")));
        }
        if (each.taken == Taken::fileFromTheStart)
            writeEarlierFile(first);
        const ExportResult result = withUnknownFreeSpace().exportVideo(
            rendered, named(each.name), ExportResolution::p720, ExportQuality::high,
            [&](double fraction) {
                if (each.taken == Taken::fileWhileTheMovieIsWritten && fraction >= 0.5 &&
                    !QFile::exists(first))
                    writeEarlierFile(first);
            });
        EXPECT_EQ(result.filePath, destination.filePath(each.name + QStringLiteral(" 2.mp4")));
        EXPECT_GT(result.fileSizeBytes, kEarlierBytes.size());
        if (each.taken == Taken::folderFromTheStart) {
            EXPECT_TRUE(QFileInfo(first + QStringLiteral("/inside")).isDir());
        } else {
            EXPECT_EQ(bytesOf(first), kEarlierBytes);
        }
    }
    EXPECT_EQ(leftIn(destination.path()),
              (QStringList{QStringLiteral("Folder 2.mp4"), QStringLiteral("Folder.mp4"),
                           QStringLiteral("Late 2.mp4"), QStringLiteral("Late.mp4"),
                           QStringLiteral("Taken 2.mp4"), QStringLiteral("Taken.mp4")}));
}

TEST_F(VideoExportServiceTest, AFileBesideTheMovieTakesTheNameToo) {
    writeEarlierFile(destination.filePath(QStringLiteral("Promo.srt")));
    const ExportResult result = withUnknownFreeSpace().exportVideo(
        project(false),
        ExportDestination(destination.path(), QStringLiteral("Promo"), {QLatin1StringView(".srt")}),
        ExportResolution::p720, ExportQuality::high, [](double) {});
    EXPECT_EQ(result.filePath, destination.filePath(QStringLiteral("Promo 2.mp4")));
    EXPECT_EQ(bytesOf(destination.filePath(QStringLiteral("Promo.srt"))), kEarlierBytes);
}

TEST_F(VideoExportServiceTest, RefusesDestinationsThatCannotBeWritten) {
    const RenderedProject rendered = project(false);
    const QString aFile = folder.file(QStringLiteral("plain"), "x");
    const auto failure = [&](const VideoExportService& service, const ExportDestination& target) {
        try {
            service.exportVideo(rendered, target, ExportResolution::p1080, ExportQuality::high,
                                [](double) {});
        } catch (const ExportError& error) {
            return std::optional(error);
        }
        return std::optional<ExportError>();
    };
    // A folder whose parent is a file cannot be made, even by root.
    const auto notWritable =
        failure(withUnknownFreeSpace(), ExportDestination(aFile, QStringLiteral("x")));
    ASSERT_TRUE(notWritable);
    EXPECT_EQ(notWritable->kind(), ExportError::Kind::destinationNotWritable);

    // 0.8 s at 10 Mb/s: an estimate of 1,012,800 bytes, so 52,025,600 bytes are needed.
    const VideoExportService nearlyFull(openFileSink,
                                        [](const QString&) { return qint64(52025599); });
    const auto full = failure(nearlyFull, named(QStringLiteral("a")));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->kind(), ExportError::Kind::insufficientDiskSpace);
    EXPECT_EQ(full->neededMB(), 52);
    EXPECT_TRUE(leftIn(destination.path()).isEmpty());

    // A recording that can no longer be read: the job cannot be set up.
    QFile::remove(rendered.built.composition->tracks.first().segments.first().source.filePath);
    const auto unreadable = failure(withUnknownFreeSpace(), named(QStringLiteral("b")));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->kind(), ExportError::Kind::cannotCreateSession);
    EXPECT_TRUE(leftIn(destination.path()).isEmpty());
}

TEST_F(VideoExportServiceTest, CancellingLeavesNothingBehindAndTheEarlierFileAsItWas) {
    const RenderedProject rendered = project(true);
    for (const double cancelAt : {-1.0, 0.3}) {
        SCOPED_TRACE(cancelAt);
        std::stop_source stop;
        if (cancelAt < 0)
            stop.request_stop();
        const QString target = destination.filePath(QStringLiteral("Cancelled.mp4"));
        writeEarlierFile(target);
        EXPECT_THROW(withUnknownFreeSpace().exportVideo(
                         rendered, named(QStringLiteral("Cancelled")), ExportResolution::p720,
                         ExportQuality::high,
                         [&](double fraction) {
                             if (fraction >= cancelAt)
                                 stop.request_stop();
                         },
                         stop.get_token()),
                     Cancelled);
        EXPECT_EQ(leftIn(destination.path()), QStringList{QStringLiteral("Cancelled.mp4")});
        EXPECT_EQ(bytesOf(target), kEarlierBytes);
    }
}

TEST_F(VideoExportServiceTest,
       AFullDiskAnywhereInTheWriteLeavesNothingBehindAndTheEarlierFileAsItWas) {
    const RenderedProject rendered = project(true);
    const ExportResult measured = withUnknownFreeSpace().exportVideo(
        rendered, named(QStringLiteral("measure")), ExportResolution::p720, ExportQuality::high,
        [](double) {});
    const qint64 size = measured.fileSizeBytes;
    QFile::remove(measured.filePath);
    // A budget of a few kilobytes fails while the media is written; one a little over the
    // file's size fails in the pass that moves the index to the front.
    for (const bool inFaststartPass : {false, true}) {
        SCOPED_TRACE(inFaststartPass);
        const qint64 budget = inFaststartPass ? size + size / 4 : 4096;
        bool failedWhileRewriting = false;
        const VideoExportService service = withUnknownFreeSpace([&](const QString& path) {
            return std::make_unique<FillingDiskSink>(path, budget, &failedWhileRewriting);
        });
        const QString target = destination.filePath(QStringLiteral("Full.mp4"));
        writeEarlierFile(target);
        try {
            service.exportVideo(rendered, named(QStringLiteral("Full")), ExportResolution::p720,
                                ExportQuality::high, [](double) {});
            FAIL() << "the export fitted";
        } catch (const ExportError& error) {
            EXPECT_EQ(error.kind(), ExportError::Kind::insufficientDiskSpace);
            // 2 x 612,800 bytes estimated, in whole MB, + 50
            EXPECT_EQ(error.neededMB(), 51);
        }
        EXPECT_EQ(failedWhileRewriting, inFaststartPass);
        EXPECT_EQ(leftIn(destination.path()), QStringList{QStringLiteral("Full.mp4")});
        EXPECT_EQ(bytesOf(target), kEarlierBytes);
    }
}

TEST_F(VideoExportServiceTest, StartingClearsAwayWorkFoldersThatKilledExportsLeft) {
    const QString killed =
        destination.filePath(QStringLiteral(".tavrin-") + uuidText(QUuid::createUuid()));
    ASSERT_TRUE(QDir().mkpath(killed));
    {
        QFile partial(killed + QStringLiteral("/export.mp4"));
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write(QByteArray(4096, 'x'));
    }
    const QString notOurs = QStringLiteral(".tavrin-notes");
    ASSERT_TRUE(QDir().mkpath(destination.filePath(notOurs)));
    const ExportWorkFolder running(destination.path()); // another export, still writing
    ASSERT_TRUE(running.made());

    withUnknownFreeSpace().exportVideo(project(false), named(QStringLiteral("Promo")),
                                       ExportResolution::p720, ExportQuality::high, [](double) {});
    EXPECT_EQ(leftIn(destination.path()), (QStringList{QFileInfo(running.path()).fileName(),
                                                       notOurs, QStringLiteral("Promo.mp4")}));
}

TEST_F(VideoExportServiceTest, EstimatesSizeFromTheBitRates) {
    EXPECT_EQ(
        VideoExportService::estimatedExportBytes(10, ExportResolution::p1080, ExportQuality::high),
        12660000);
    EXPECT_EQ(VideoExportService::videoBitRate(ExportResolution::p1080, ExportQuality::standard),
              5000000);
    EXPECT_EQ(VideoExportService::videoBitRate(ExportResolution::p720, ExportQuality::high),
              6000000);
    EXPECT_EQ(VideoExportService::videoBitRate(ExportResolution::p720, ExportQuality::standard),
              3000000);
    EXPECT_EQ(ExportError::insufficientDiskSpace(75).message(),
              QStringLiteral("There isn\u2019t enough free storage to export this video (about 75 "
                             "MB needed). Free up space and try again."));
    EXPECT_EQ(
        ExportError::destinationNotWritable().message(),
        QStringLiteral("Tavrin can\u2019t save to that folder. Choose a different export folder."));
}

TEST_F(VideoExportServiceTest, VerificationRefusesWhatIsNotAMovie) {
    EXPECT_THROW(VideoExportService::verifyExport(folder.file(QStringLiteral("x.mp4"), "text")),
                 ExportError);
    EXPECT_THROW(VideoExportService::verifyExport(folder.path(QStringLiteral("missing.mp4"))),
                 ExportError);
}

} // namespace
} // namespace tavrin
