#include "storage/ProjectLock.h"
#include "storage/ProjectLocks.h"
#include "storage/ProjectStoreError.h"
#include "storage/support/TemporaryHome.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

class ProjectLockTest : public ::testing::Test {
protected:
    ProjectLockTest() { QDir().mkpath(folder); }

    // Expects the lock to be refused as one held by another copy of the application.
    static void expectRefused(ProjectLocks& locks, const QString& folder) {
        try {
            locks.take(folder);
            ADD_FAILURE() << "taken twice";
        } catch (const ProjectStoreError& error) {
            EXPECT_EQ(error.kind(), ProjectStoreError::Kind::inUse);
            EXPECT_EQ(error.message(), QStringLiteral("This project is open in another Tavrin "
                                                      "window. Close it there first."));
        }
    }

    testing::TemporaryHome home;
    QString folder = home.filePath(QStringLiteral("Project"));
};

TEST_F(ProjectLockTest, OneApplicationHoldsAProjectAndSharesItsLockWithinItself) {
    ProjectLocks first;
    ProjectLocks second; // another copy of the application
    {
        ProjectLocks::Hold opened = first.take(folder);
        EXPECT_TRUE(opened.isNew);
        EXPECT_TRUE(opened.lock->isHeld());
        const ProjectLocks::Hold importing = first.take(folder);
        EXPECT_FALSE(importing.isNew) << "the same application works on the project already";
        EXPECT_EQ(importing.lock, opened.lock);
        expectRefused(second, folder);

        opened.lock.reset();
        expectRefused(second, folder);
    }

    const ProjectLocks::Hold taken = second.take(folder);
    EXPECT_TRUE(taken.isNew);
    EXPECT_TRUE(taken.lock->isHeld());
    expectRefused(first, folder);
}

TEST_F(ProjectLockTest, WhereNoLockCanBeTakenNothingIsHeldAndNothingRefused) {
    const QString missing = home.filePath(QStringLiteral("Missing"));
    const ProjectLock lock(missing);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(QFileInfo::exists(missing)) << "no folder is made for a lock";
    EXPECT_NO_THROW(ProjectLock{missing});
}

} // namespace
} // namespace tavrin
