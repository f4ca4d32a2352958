/*
 * Checks how a project folder is locked against a second copy of the application. ProjectLocks
 * hands out holds that share one lock per folder and throws ProjectStoreError when the folder is
 * locked elsewhere or its lock file cannot serve; ProjectLock is the lock itself, tested directly
 * with substituted system calls. Where the file system offers no locks, the lock is simply not
 * held and nothing is refused.
 */
#include "storage/FileDescriptor.h"
#include "storage/PosixFileSystemCalls.h"
#include "storage/ProjectLock.h"
#include "storage/ProjectLocks.h"
#include "storage/ProjectStoreError.h"
#include "storage/support/LocklessFileSystemCalls.h"
#include "storage/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// A socket's name at the path (it stays when the socket is closed): open() refuses it.
bool bindSocket(const QString& path) {
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name has to be shorter than sun_path, so that a zero byte from the initialiser ends it:
    // with Linux's 108 bytes, 107 fit and 108 are refused.
    if (!socket.isOpen() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

class ProjectLockTest : public ::testing::Test {
protected:
    // Taking a lock does not make the folder, so it has to be there first.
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
    // Both objects live in this one process, so a refusal has to depend on the ProjectLocks object
    // and not on the process.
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

        // Dropping one hold is not enough to free the folder, since importing still shares the
        // lock.
        opened.lock.reset();
        expectRefused(second, folder);
    }

    // The last hold ended with the block, though first itself lives on: the lock belongs to the
    // holds.
    const ProjectLocks::Hold taken = second.take(folder);
    EXPECT_TRUE(taken.isNew);
    EXPECT_TRUE(taken.lock->isHeld());
    expectRefused(first, folder);
}

TEST_F(ProjectLockTest, WhereNoLockCanBeTakenNothingIsHeldAndNothingRefused) {
    const QString missing = home.filePath(QStringLiteral("Missing"));
    const PosixFileSystemCalls system;
    const testing::LocklessFileSystemCalls noLocks(ENOLCK);
    const testing::LocklessFileSystemCalls unsupported(EOPNOTSUPP);
    const struct {
        const char* name;
        QString folder;
        const FileSystemCalls& calls;
    } cases[] = {
        {"missing folder", missing, system},
        {"no locks available", folder, noLocks},
        {"locks not supported", folder, unsupported},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const ProjectLock lock(testCase.folder, testCase.calls);
        EXPECT_FALSE(lock.isHeld());
        // The inner parentheses keep the macro from splitting at the comma in the braces. The
        // first lock object is still alive here, so a second one on the same folder is not refused
        // either.
        EXPECT_NO_THROW((ProjectLock{testCase.folder, testCase.calls}));
    }
    EXPECT_FALSE(QFileInfo::exists(missing)) << "no folder is made for a lock";
}

TEST_F(ProjectLockTest, TheLockFileIsMadeForItsOwnerOnly) {
    // A fixed umask makes the result repeatable: a file made with 0666 would end as 0644, while
    // 0600 passes through 022 unchanged.
    const mode_t previous = ::umask(022);
    const ProjectLock lock(folder);
    ::umask(previous);
    ASSERT_TRUE(lock.isHeld());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(folder).filePath(ProjectLock::kFileName)).constData(),
                     &status),
              0);
    // The mask drops the file type and leaves the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A lock file that cannot be used as one must not let the project open unlocked: a second
// window could then open it too.
TEST_F(ProjectLockTest, ALockFileThatIsNoFileOrCannotBeOpenedRefusesTheProject) {
    const QString lockPath = QDir(folder).filePath(ProjectLock::kFileName);
    const QString target = home.filePath(QStringLiteral("elsewhere"));
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"link to a file",
         [&] { return QFile(target).open(QIODevice::WriteOnly) && QFile::link(target, lockPath); }},
        {"link to nothing", [&] { return QFile::link(target, lockPath); }},
        {"folder", [&] { return QDir().mkdir(lockPath); }},
        {"FIFO", [&] { return ::mkfifo(QFile::encodeName(lockPath).constData(), 0600) == 0; }},
        // A socket cannot be opened at all.
        {"socket", [&] { return bindSocket(lockPath); }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The first case makes the target, and "link to nothing" needs it gone.
        QFile::remove(target);
        ASSERT_TRUE(testCase.make());
        // Noted before the lock is tried: making the lock file through "link to nothing" would
        // create the target.
        const bool targetExisted = QFileInfo::exists(target);
        ProjectLocks locks;
        try {
            locks.take(folder);
            ADD_FAILURE() << "opened without a lock";
        } catch (const ProjectStoreError& error) {
            EXPECT_EQ(error.kind(), ProjectStoreError::Kind::lockUnusable);
            EXPECT_EQ(error.message(),
                      QStringLiteral("This project\u2019s lock file \u201C.lock\u201D can\u2019t "
                                     "be used, so another Tavrin window could change the project "
                                     "at the same time. Remove that file from the project folder "
                                     "and try again."));
        }
        EXPECT_EQ(QFileInfo::exists(target), targetExisted) << "nothing made through a link";
        // QFile::remove takes files and links but not folders; either way the name has to be free
        // for the next case.
        if (QFileInfo(lockPath).isDir())
            QDir(lockPath).removeRecursively();
        else
            QFile::remove(lockPath);
    }
}

} // namespace
} // namespace tavrin
