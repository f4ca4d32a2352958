#include "app/ExportRow.h"
#include "app/ExportsView.h"
#include "app/support/LibraryRig.h"

#include <QFile>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::LibraryRig;

class ExportsViewTest : public ::testing::Test {
protected:
    // A file standing for an exported video.
    QString exportedFile(const QString& name) const {
        const QString path = rig.env.home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not really a movie");
        return path;
    }
    QStringList listedFiles() const {
        QStringList names;
        for (const ExportRow* row : view.rows())
            names.append(row->fileName());
        return names;
    }

    LibraryRig rig;
    ExportsView view{*rig.app};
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

TEST_F(ExportsViewTest, ShowInFolderOpensTheFoldersAndPlayVideoTheFile) {
    const QString file = exportedFile("fan.mp4");
    StudioProject fan = LibraryRig::makeProject(QStringLiteral("Fan"));
    fan.exports = {LibraryRig::makeExport(now, file)};
    rig.add(fan);
    testing::OpenedURLs opened;
    view.rows()[0]->showButton()->click();
    view.rows()[0]->playButton()->click();
    EXPECT_EQ(opened.urls,
              (QList<QUrl>{QUrl::fromLocalFile(rig.env.home.path()), QUrl::fromLocalFile(file)}));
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
