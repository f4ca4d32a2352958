#include "views/shared/ThumbnailView.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace tavrin {
namespace {

constexpr int kTimeoutMs = 10000;
const QColor kRed(220, 20, 20);
const QColor kBlue(20, 40, 220);

bool near(QColor a, QColor b) {
    constexpr int kTolerance = 40; // JPEG and scaling blur colours a little
    return std::abs(a.red() - b.red()) <= kTolerance &&
           std::abs(a.green() - b.green()) <= kTolerance &&
           std::abs(a.blue() - b.blue()) <= kTolerance;
}

QColor colourOf(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Lets a test decide when the read of each file finishes.
class ReadGate {
public:
    // Reads still waiting are let go and finished before the gate goes away.
    ~ReadGate() {
        openAll();
        QThreadPool::globalInstance()->waitForDone();
    }

    ThumbnailView::ImageReader reader() {
        return [this](const QString& path) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return allOpen_ || open_.contains(path); });
            lock.unlock();
            return ThumbnailView::readImageFile(path);
        };
    }

    void open(const QString& path) {
        std::lock_guard lock(mutex_);
        open_.insert(path);
        changed_.notify_all();
    }

    void openAll() {
        std::lock_guard lock(mutex_);
        allOpen_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<QString> open_;
    bool allOpen_ = false;
};

class ThumbnailViewTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Two reads must be able to run at once for the ordering cases.
        if (QThreadPool::globalInstance()->maxThreadCount() < 2)
            QThreadPool::globalInstance()->setMaxThreadCount(2);
        red_ = writeImage(QStringLiteral("red.jpg"), kRed);
        blue_ = writeImage(QStringLiteral("blue.jpg"), kBlue);
    }

    // A wide picture whose left fifth is a stripe of another colour.
    QString writeImage(const QString& name, QColor colour) {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(colour);
        QPainter(&image).fillRect(0, 0, 40, 100, Qt::green);
        const QString path = folder_.filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG", 95));
        return path;
    }

    // Runs until every read started so far has handed its result to the main thread.
    static void settleReads() {
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(kTimeoutMs));
        QCoreApplication::processEvents();
    }

    // Asks for the red picture and, before its read can finish, for the blue one.
    void requestRedThenBlue(ThumbnailView& view) const {
        view.resize(120, 120);
        view.setUrl(red_);
        view.show();
        view.setUrl(blue_);
    }

    static bool showsPicture(const ThumbnailView& view, QColor colour) {
        return !view.image().isNull() && near(colourOf(view.image()), colour);
    }

    static bool waitForPicture(const ThumbnailView& view, QColor colour) {
        return QTest::qWaitFor([&] { return showsPicture(view, colour); }, kTimeoutMs);
    }

    QTemporaryDir folder_;
    QString red_;
    QString blue_;
};

TEST_F(ThumbnailViewTest, PictureFillsTheFrameCutAtTheEdges) {
    ThumbnailView view;
    view.resize(120, 120);
    view.setUrl(red_);
    view.show();
    ASSERT_TRUE(waitForPicture(view, kRed));

    const QImage shown = view.grab().toImage();
    // Filling (not letterboxing) a wide picture into a square covers the top corners, and
    // cutting its sides evenly hides the green stripe at its left edge.
    EXPECT_TRUE(near(shown.pixelColor(2, 2), kRed));
    EXPECT_TRUE(near(shown.pixelColor(2, 117), kRed));
    EXPECT_TRUE(near(shown.pixelColor(117, 60), kRed));
}

TEST_F(ThumbnailViewTest, NoPictureShowsTheFilmSymbol) {
    QFile notAnImage(folder_.filePath(QStringLiteral("notes.jpg")));
    ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("not a picture");
    notAnImage.close();

    const struct {
        const char* name;
        std::optional<QString> url;
    } cases[] = {
        {"no file", std::nullopt},
        {"missing file", folder_.filePath(QStringLiteral("gone.jpg"))},
        {"not an image", notAnImage.fileName()},
    };
    for (const auto& c : cases) {
        ThumbnailView view;
        view.resize(120, 120);
        view.setUrl(red_);
        view.show();
        ASSERT_TRUE(waitForPicture(view, kRed)) << c.name;

        view.setUrl(c.url);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.image().isNull(); }, kTimeoutMs)) << c.name;
        const QImage shown = view.grab().toImage();
        EXPECT_FALSE(near(shown.pixelColor(2, 2), kRed)) << c.name;
        const QColor backdrop = shown.pixelColor(2, 2);
        int symbolPixels = 0;
        for (int y = 45; y < 75; ++y)
            for (int x = 45; x < 75; ++x)
                symbolPixels += shown.pixelColor(x, y) != backdrop;
        EXPECT_GT(symbolPixels, 10) << c.name << ": the film symbol in the middle";
    }
}

TEST_F(ThumbnailViewTest, ANewFileKeepsTheOldPictureUntilItIsRead) {
    ReadGate gate;
    ThumbnailView view(gate.reader());
    view.resize(120, 120);
    gate.open(red_);
    view.setUrl(red_);
    view.show();
    ASSERT_TRUE(waitForPicture(view, kRed));

    view.setUrl(blue_);
    QCoreApplication::processEvents(); // all but the read, which the gate holds
    EXPECT_TRUE(showsPicture(view, kRed));

    gate.open(blue_);
    EXPECT_TRUE(waitForPicture(view, kBlue));
}

// An earlier read is never stopped: its picture still shows when it arrives first, but it
// does not replace the picture of the current file when it arrives last.
TEST_F(ThumbnailViewTest, ReadsFinishingInEitherOrderEndOnTheCurrentFile) {
    const struct {
        const char* name;
        bool redFinishesFirst;
        QColor afterFirst;
    } cases[] = {
        {"earlier read first", true, kRed},
        {"earlier read last", false, kBlue},
    };
    for (const auto& c : cases) {
        ReadGate gate;
        ThumbnailView view(gate.reader());
        requestRedThenBlue(view);

        gate.open(c.redFinishesFirst ? red_ : blue_);
        EXPECT_TRUE(waitForPicture(view, c.afterFirst)) << c.name;
        gate.open(c.redFinishesFirst ? blue_ : red_);
        settleReads();
        EXPECT_TRUE(showsPicture(view, kBlue)) << c.name;
    }
}

TEST_F(ThumbnailViewTest, ClearingTheFileWhileAReadRunsLeavesTheViewEmpty) {
    ReadGate gate;
    ThumbnailView view(gate.reader());
    view.resize(120, 120);
    view.setUrl(red_);
    view.show();
    view.setUrl(std::nullopt);

    gate.open(red_);
    settleReads();
    EXPECT_TRUE(view.image().isNull());
}

} // namespace
} // namespace tavrin
