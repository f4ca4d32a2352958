#include "views/shared/DesktopFileManager.h"

#include "storage/support/PrivateSessionBus.h"
#include "studio/support/StudioTestEnvironment.h"
#include "views/shared/support/FakeFileManagerService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using testing::FakeFileManagerService;
using testing::StudioTestEnvironment;

// A bus of the test's own, a file and a folder to show, and the folders opened instead.
class DesktopFileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.start()) << bus.failure().toStdString();
        client = QDBusConnection::connectToBus(bus.address(), clientName);
        ASSERT_TRUE(client.isConnected()) << client.lastError().message().toStdString();
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Project folder")));
        QFile movie(file);
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(clientName); }

    DesktopFileManager
    manager(std::chrono::milliseconds timeout = DesktopFileManager::kReplyTimeout) {
        return DesktopFileManager(
            client,
            [this](const QUrl& url) {
                opened.append(url);
                return desktopOpens;
            },
            timeout);
    }

    PrivateSessionBus bus;
    const QString clientName = QStringLiteral("client-") + QUuid::createUuid().toString();
    QDBusConnection client{QString()};
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Fan review #1.mp4"));
    const QString projectFolder = folder.filePath(QStringLiteral("Project folder"));
    QList<QUrl> opened;
    // What the desktop answers to opening a folder.
    bool desktopOpens = true;
    int refusals = 0;
    const FileManager::Refused countRefusal = [this] { ++refusals; };
};

TEST_F(DesktopFileManagerTest, TheFileManagerOnTheBusIsAskedToSelectTheItem) {
    FakeFileManagerService service(bus.address());
    ASSERT_TRUE(service.isServing());
    DesktopFileManager desktop = manager();

    desktop.showItem(file, countRefusal);
    desktop.showItem(projectFolder, countRefusal);

    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return service.calls().size() == 2; }));
    EXPECT_EQ(service.calls()[0].uris,
              QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(service.calls()[0].uris[0].endsWith(QStringLiteral("/Fan%20review%20%231.mp4")));
    EXPECT_EQ(service.calls()[0].startupId, QString());
    EXPECT_EQ(service.calls()[1].uris,
              QStringList{QUrl::fromLocalFile(projectFolder).toString(QUrl::FullyEncoded)});
    // The answers come back through the event loop; none of them opens a folder.
    StudioTestEnvironment::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(refusals, 0);
}

TEST_F(DesktopFileManagerTest, WithoutAFileManagerTheItemsFolderOpens) {
    DesktopFileManager desktop = manager();
    desktop.showItem(file, countRefusal);
    desktop.showItem(projectFolder, countRefusal);
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(QDir(folder.path()).absolutePath()),
                                   QUrl::fromLocalFile(projectFolder)}))
        << "a file's own folder; a folder itself";
    EXPECT_EQ(refusals, 0);
}

TEST_F(DesktopFileManagerTest, ADesktopThatOpensNeitherTheItemNorItsFolderIsReported) {
    desktopOpens = false;
    FakeFileManagerService silent(bus.address(), FakeFileManagerService::Answer::never);
    ASSERT_TRUE(silent.isServing());
    DesktopFileManager desktop = manager(std::chrono::milliseconds(300));

    desktop.showItem(file, countRefusal);
    EXPECT_EQ(refusals, 0) << "only once the folder was refused too";
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return refusals == 1; }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QDir(folder.path()).absolutePath())});
}

TEST_F(DesktopFileManagerTest, AFileManagerThatNeverAnswersGivesWayToTheFolderWithoutHoldingUp) {
    FakeFileManagerService service(bus.address(), FakeFileManagerService::Answer::never);
    ASSERT_TRUE(service.isServing());
    DesktopFileManager desktop = manager(std::chrono::milliseconds(300));

    desktop.showItem(file, countRefusal);
    EXPECT_TRUE(opened.isEmpty()) << "the request does not wait for its answer";
    ASSERT_TRUE(StudioTestEnvironment::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(service.calls().size(), 1);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QDir(folder.path()).absolutePath())});
}

TEST(DesktopFileManagerWithoutBusTest, WithoutASessionBusTheFolderOpensAtOnce) {
    for (const bool desktopOpens : {true, false}) {
        QList<QUrl> opened;
        int refusals = 0;
        DesktopFileManager desktop(QDBusConnection(QStringLiteral("never-connected")),
                                   [&](const QUrl& url) {
                                       opened.append(url);
                                       return desktopOpens;
                                   });
        desktop.showItem(QStringLiteral("/videos/Fan review.mp4"), [&] { ++refusals; });
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/videos"))});
        EXPECT_EQ(refusals, desktopOpens ? 0 : 1) << "desktop opens: " << desktopOpens;
    }
}

} // namespace
} // namespace tavrin
