#include "media/import/ProbingSourceLoader.h"
#include "media/support/MovieFixture.h"
#include "views/library/ExportRow.h"
#include "views/library/ExportsView.h"
#include "views/library/support/LibraryRig.h"
#include "views/shared/AbbreviatedPath.h"
#include "views/shared/support/FakeFileManager.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::LibraryRig;

class ExportsViewTest : public ::testing::Test {
protected:
    // An exported video: a copy of one tiny movie made for the test.
    QString exportedFile(const QString& name) {
        if (movie.isEmpty()) {
            movie = rig.env.home.filePath(QStringLiteral("movie.mp4"));
            fixtures::writeMovieFixture(movie, {});
        }
        const QString path = rig.env.home.filePath(name);
        EXPECT_TRUE(QFile::copy(movie, path));
        return path;
    }
    static void overwrite(const QString& path, const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QStringList listedFiles() const {
        QStringList names;
        for (const ExportRow* row : view.rows())
            names.append(row->fileName());
        return names;
    }

    LibraryRig rig;
    QString movie;
    std::shared_ptr<testing::FakeFileManager> fileManager =
        std::make_shared<testing::FakeFileManager>();
    ExportsView view{*rig.app, fileManager, std::make_shared<ProbingSourceLoader>()};
    const QDateTime now = QDateTime::currentDateTime();
};

TEST_F(ExportsViewTest, ALibraryWithoutExportsShowsTheEmptyState) {
    rig.add(LibraryRig::makeProject(QStringLiteral("Fan review")));
    EXPECT_TRUE(view.isShowingEmptyState());
    EXPECT_TRUE(view.rows().isEmpty());
}

TEST_F(ExportsViewTest, ListsEveryProjectsExportsNewestFirst) {
    StudioProject fan = LibraryRig::makeProject(QStringLiteral("Fan"));
    fan.exports = {LibraryRig::makeExport(now.addDays(-1), exportedFile("fan-2.mp4")),
                   LibraryRig::makeExport(now.addDays(-3), exportedFile("fan-1.mp4"))};
    StudioProject lamp = LibraryRig::makeProject(QStringLiteral("Lamp"));
    lamp.exports = {LibraryRig::makeExport(now, exportedFile("lamp-2.mp4")),
                    LibraryRig::makeExport(now.addDays(-2), exportedFile("lamp-1.mp4"))};
    rig.add(fan);
    rig.add(lamp);

    EXPECT_FALSE(view.isShowingEmptyState());
    EXPECT_EQ(listedFiles(),
              (QStringList{QStringLiteral("lamp-2.mp4"), QStringLiteral("fan-2.mp4"),
                           QStringLiteral("lamp-1.mp4"), QStringLiteral("fan-1.mp4")}));
}

TEST_F(ExportsViewTest, DetailsNameTheProjectPresetSizeDurationAndFileSize) {
    struct Case {
        QString presetID;
        QString presetName;
    };
    const QString size = QLocale().formattedDataSize(5'200'000, 1, QLocale::DataSizeSIFormat);
    for (const Case& c : {Case{QStringLiteral("tiktok"), QStringLiteral("TikTok / TikTok Shop")},
                          Case{QStringLiteral("no-such-platform"), QStringLiteral("Custom")}}) {
        const ExportEntry entry{
            LibraryRig::makeProject(QStringLiteral("Demo")),
            LibraryRig::makeExport(now, QStringLiteral("/x/Demo.mp4"), c.presetID)};
        EXPECT_EQ(ExportRow::detailsText(entry), QStringLiteral("Demo · ") + c.presetName +
                                                     QStringLiteral(" · 1080 × 1920 · 21.0 s · ") +
                                                     size);
    }
}

TEST_F(ExportsViewTest, AMissingFileIsShownWithButtonsOffAndNoticedWhenThePageComesBack) {
    const QString kept = exportedFile("kept.mp4");
    const QString moved = exportedFile("moved.mp4");
    StudioProject fan = LibraryRig::makeProject(QStringLiteral("Fan"));
    fan.exports = {LibraryRig::makeExport(now, moved),
                   LibraryRig::makeExport(now.addSecs(-60), kept)};
    rig.add(fan);
    view.show();

    for (const ExportRow* row : view.rows()) {
        EXPECT_TRUE(row->fileExists());
        EXPECT_EQ(row->symbol(), QStringLiteral("film"));
        EXPECT_EQ(row->dateLine(),
                  ExportRow::dateText(row == view.rows().first() ? now : now.addSecs(-60)));
        EXPECT_TRUE(row->showButton()->isEnabled());
        EXPECT_TRUE(row->playButton()->isEnabled());
    }

    ASSERT_TRUE(QFile::remove(moved));
    view.hide();
    view.show();
    ASSERT_EQ(view.rows().size(), 2);
    const ExportRow* missing = view.rows()[0];
    EXPECT_FALSE(missing->fileExists());
    EXPECT_EQ(missing->symbol(), QStringLiteral("questionmark.folder"));
    EXPECT_EQ(missing->dateLine(), QStringLiteral("File moved or deleted"));
    EXPECT_FALSE(missing->showButton()->isEnabled());
    EXPECT_FALSE(missing->playButton()->isEnabled());
    EXPECT_TRUE(view.rows()[1]->fileExists()) << "the other row is unchanged";
}

TEST_F(ExportsViewTest, ShowInFolderSelectsTheFileAndPlayVideoOpensIt) {
    const QString file = exportedFile("fan.mp4");
    StudioProject fan = LibraryRig::makeProject(QStringLiteral("Fan"));
    fan.exports = {LibraryRig::makeExport(now, file)};
    rig.add(fan);
    testing::OpenedURLs opened;
    view.rows()[0]->showButton()->click();
    view.rows()[0]->playButton()->click();
    EXPECT_EQ(fileManager->shown, QStringList{file});
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(file)});
}

TEST_F(ExportsViewTest, ADesktopThatOpensNothingIsToldInTheAlertWithTheFilesFolder) {
    const QString file = exportedFile("fan.mp4");
    StudioProject fan = LibraryRig::makeProject(QStringLiteral("Fan"));
    fan.exports = {LibraryRig::makeExport(now, file)};
    rig.add(fan);
    fileManager->refuses = true;
    QList<QUrl> asked;
    ExportsView refusing{*rig.app, fileManager, std::make_shared<ProbingSourceLoader>(),
                         [&asked](const QUrl& url) {
                             asked.append(url);
                             return false;
                         }};
    const QString folder = abbreviatedPath(QFileInfo(file).absolutePath());
    struct Case {
        const char* button;
        QString message;
    };
    const Case cases[]{
        {"Show in Folder", QStringLiteral("The desktop could not open a file manager to show "
                                          "“fan.mp4”. It is in the folder %1.")
                               .arg(folder)},
        {"Play Video",
         QStringLiteral("The desktop could not open “fan.mp4”. It is in the folder %1. Install or "
                        "choose an application that plays videos.")
             .arg(folder)},
    };
    for (const Case& c : cases) {
        rig.app->setErrorMessage(std::nullopt);
        ExportRow* row = refusing.rows()[0];
        (QString::fromUtf8(c.button) == row->showButton()->text() ? row->showButton()
                                                                  : row->playButton())
            ->click();
        EXPECT_EQ(rig.app->errorMessage(), c.message) << c.button;
    }
    EXPECT_EQ(asked, QList<QUrl>{QUrl::fromLocalFile(file)});
}

TEST_F(ExportsViewTest, AFileThatNoLongerReadsAsAMovieIsShownMissingAndNeverOpened) {
    fixtures::MovieFixtureOptions soundOnly;
    soundOnly.video = false;
    soundOnly.audio = true;
    struct Case {
        const char* name;
        std::function<void(const QString& path)> replace;
    };
    const Case cases[]{
        {"a shell script", [](const QString& path) { overwrite(path, "#!/bin/sh\necho hi\n"); }},
        {"a launcher",
         [](const QString& path) {
             overwrite(path, "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
         }},
        {"a sound file", [&](const QString& path) {
             QFile::remove(path);
             fixtures::writeMovieFixture(path + QStringLiteral(".wav"), soundOnly);
             QFile::rename(path + QStringLiteral(".wav"), path);
         }}};
    for (const Case& c : cases) {
        // Named in project.json from the start: the row shows it missing.
        const QString named = exportedFile(QStringLiteral("named-%1.mp4").arg(c.name));
        c.replace(named);
        // Swapped after the row was drawn: Play Video looks again and opens nothing.
        const QString swapped = exportedFile(QStringLiteral("swapped-%1.mp4").arg(c.name));
        StudioProject project = LibraryRig::makeProject(QString::fromLatin1(c.name));
        project.exports = {LibraryRig::makeExport(now, named),
                           LibraryRig::makeExport(now.addSecs(-60), swapped)};
        rig.add(project);

        ExportRow* shownMissing = view.rows()[0];
        ExportRow* drawnAsMovie = view.rows()[1];
        EXPECT_FALSE(shownMissing->fileExists()) << c.name;
        EXPECT_EQ(shownMissing->dateLine(), QStringLiteral("File moved or deleted")) << c.name;
        EXPECT_FALSE(shownMissing->playButton()->isEnabled()) << c.name;
        ASSERT_TRUE(drawnAsMovie->playButton()->isEnabled()) << c.name;

        c.replace(swapped);
        testing::OpenedURLs opened;
        drawnAsMovie->playButton()->click();
        EXPECT_TRUE(opened.urls.isEmpty()) << c.name;
        EXPECT_EQ(drawnAsMovie->dateLine(), QStringLiteral("File moved or deleted")) << c.name;
        EXPECT_EQ(drawnAsMovie->symbol(), QStringLiteral("questionmark.folder")) << c.name;
        EXPECT_FALSE(drawnAsMovie->playButton()->isEnabled()) << c.name;
        rig.app->trashProject(project);
    }
}

TEST_F(ExportsViewTest, ComingBackToTheApplicationUpdatesRowsInPlaceAndKeepsTheScrollPosition) {
    StudioProject fan = LibraryRig::makeProject(QStringLiteral("Fan"));
    for (int index = 0; index < 12; ++index)
        fan.exports.append(LibraryRig::makeExport(
            now.addSecs(-60 * index), exportedFile(QStringLiteral("fan-%1.mp4").arg(index))));
    rig.add(fan);
    view.resize(800, 400);
    view.show();
    QScrollBar* bar = view.findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_TRUE(testing::StudioTestEnvironment::waitUntil([&] { return bar->maximum() > 200; }));
    bar->setValue(bar->maximum() - 40);
    const int position = bar->value();
    const QList<ExportRow*> rowsBefore = view.rows();

    ASSERT_TRUE(QFile::remove(fan.exports.last().filePath));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QApplication::processEvents();

    EXPECT_EQ(bar->value(), position) << "the list stays where the user scrolled it";
    EXPECT_EQ(view.rows(), rowsBefore) << "the same rows, updated where they stand";
    EXPECT_FALSE(rowsBefore.last()->fileExists()) << "the moved file is noticed";
    EXPECT_TRUE(rowsBefore.first()->fileExists());
}

TEST(ExportDateTextTest, ShortensTheMonthAndLeavesOutTheWeekday) {
    const QDateTime date(QDate(2026, 12, 17), QTime(8, 17));
    const QString text = ExportRow::dateText(date);
    const QLocale locale;
    EXPECT_TRUE(text.contains(locale.monthName(12, QLocale::ShortFormat))) << text.toStdString();
    EXPECT_FALSE(text.contains(locale.monthName(12, QLocale::LongFormat)) &&
                 locale.monthName(12, QLocale::LongFormat) !=
                     locale.monthName(12, QLocale::ShortFormat));
    EXPECT_FALSE(text.contains(locale.dayName(4, QLocale::LongFormat))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("17"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("8:17:00"))) << "no seconds";
}

} // namespace
} // namespace tavrin
