/*
 * Checks the hidden folder an export works in: that it is locked and removed with its owner, and
 * that a sweep of the destination deletes abandoned folders and nothing else. Locks are observed
 * from outside the class, either by trying flock on a fresh descriptor or by letting a forked
 * child hold one. The sweep test plants every case first, sweeps once, then looks at each case's
 * entry and at a witness file whose fate shows what was deleted.
 */
#include "media/export/ExportWorkFolder.h"
#include "model/UuidText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrin {
namespace {

QString workFolderName() {
    return QStringLiteral(".tavrin-") + uuidText(QUuid::createUuid());
}

// The assertion needs a void function and returns only from this one, so a failed open is recorded
// as a failure while the caller carries on.
void writeFile(const QString& path, const QByteArray& content = "partial movie") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Whether anything stands at the path, a link included, without following it.
bool entryExists(const QString& path) {
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Whether a lock on the folder could be taken now, as another export's sweep would try.
bool isLockedByAnother(const QString& folder) {
    // A flock lock belongs to the open file description, so opening the folder anew conflicts even
    // with a lock held by this same process. O_DIRECTORY makes the open fail for anything but a
    // folder, which then counts as not locked.
    const int descriptor =
        open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Only EWOULDBLOCK means that someone else holds the lock. If the attempt succeeds, closing
    // the descriptor gives the lock back at once, so the check leaves no trace.
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(descriptor);
    return locked;
}

// Another copy of the program exporting into a folder: a child process holding the
// folder's lock until the holder goes.
class LockInAnotherProcess {
public:
    explicit LockInAnotherProcess(const QString& folder) {
        // Encoded before the fork, because the conversion allocates memory and the child must not.
        const QByteArray path = QFile::encodeName(folder);
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            // Only calls that are safe after fork in a process with threads.
            ::close(release_[1]);
            const int descriptor = open(path.constData(), O_RDONLY | O_DIRECTORY);
            // The child reports 'y' only after flock has returned, so the parent never goes on
            // before the lock is really held.
            const char answer = descriptor >= 0 && flock(descriptor, LOCK_EX) == 0 ? 'y' : 'n';
            char released = 0;
            if (write(ready[1], &answer, 1) == 1) {
                // Blocks until the parent closes its writing end, when read returns 0. This works
                // only because the child has closed its own copy of that end; otherwise the pipe
                // would never reach its end.
                [[maybe_unused]] const ssize_t ended = read(release_[0], &released, 1);
            }
            // Leaves without running destructors or exit handlers copied from the test process.
            // The lock goes when the kernel closes the child's descriptor.
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char answer = 'n';
        // If the child dies before answering, read returns 0, since the parent no longer holds a
        // writing end, and the lock counts as not held. After a failed fork nothing is read.
        holds_ = child_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    // Closing the pipe lets the child go, and waiting for it means that the lock is gone once the
    // destructor returns.
    ~LockInAnotherProcess() {
        ::close(release_[1]);
        if (child_ > 0)
            waitpid(child_, nullptr, 0);
    }
    // A copy would close the same descriptor and wait for the same child a second time.
    LockInAnotherProcess(const LockInAnotherProcess&) = delete;
    LockInAnotherProcess& operator=(const LockInAnotherProcess&) = delete;

    bool holds() const { return holds_; }

private:
    int release_[2] = {-1, -1};
    pid_t child_ = -1;
    bool holds_ = false;
};

TEST(ExportWorkFolderTest, IsAHiddenFolderLockedWhileItsOwnerLives) {
    QTemporaryDir destination;
    QString path;
    {
        // The inner scope ends the owner's life before the path is checked again; the file written
        // in it shows that a folder with content goes too.
        const ExportWorkFolder work(destination.path());
        ASSERT_TRUE(work.made());
        path = work.path();
        const QString name = QFileInfo(path).fileName();
        EXPECT_EQ(QFileInfo(path).dir(), QDir(destination.path()));
        EXPECT_TRUE(name.startsWith(QStringLiteral(".tavrin-")));
        // The prefix ".tavrin-" has 8 characters, so what follows them must be a whole id.
        EXPECT_TRUE(uuidFromText(name.mid(8))) << name.toStdString();
        EXPECT_TRUE(isLockedByAnother(path));
        writeFile(work.filePath(QStringLiteral("export.mp4")));
    }
    EXPECT_FALSE(entryExists(path));

    const ExportWorkFolder nowhere(destination.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(nowhere.made());
}

TEST(ExportWorkFolderTest, RemovesOnlyItsOwnFoldersThatNoLiveExportHolds) {
    QTemporaryDir destination;
    QTemporaryDir elsewhere;
    const auto at = [&](const QString& name) { return destination.filePath(name); };
    // Returns the file inside as the witness, not the folder.
    const auto folderWithFile = [&](const QString& name) {
        EXPECT_TRUE(QDir().mkpath(at(name)));
        writeFile(at(name) + QStringLiteral("/export.mp4"));
        return at(name) + QStringLiteral("/export.mp4");
    };
    const ExportWorkFolder running(destination.path());
    ASSERT_TRUE(running.made());
    writeFile(running.filePath(QStringLiteral("export.mp4")));
    const QString heldElsewhere = workFolderName();
    folderWithFile(heldElsewhere);
    // The folder has to exist by now, because the child opens it to take the lock.
    const LockInAnotherProcess otherCopy(at(heldElsewhere));
    ASSERT_TRUE(otherCopy.holds());

    const struct {
        const char* what;
        QString name;
        std::function<QString(const QString& name)> plant; // gives a file that shows the fate
        bool removed;
    } cases[] = {
        {"left by a killed export", workFolderName(), folderWithFile, true},
        {"left empty", workFolderName(),
         [&](const QString& name) {
             EXPECT_TRUE(QDir().mkpath(at(name)));
             return at(name);
         },
         true},
        {"a lower-case id", QStringLiteral(".tavrin-") + uuidText(QUuid::createUuid()).toLower(),
         folderWithFile, false},
        {"no id", QStringLiteral(".tavrin-notes"), folderWithFile, false},
        {"not hidden", QStringLiteral("tavrin-") + uuidText(QUuid::createUuid()), folderWithFile,
         false},
        {"something after the id", workFolderName() + QStringLiteral(".old"), folderWithFile,
         false},
        {"a file, not a folder", workFolderName(),
         [&](const QString& name) {
             writeFile(at(name));
             return at(name);
         },
         false},
        {"a link to a folder elsewhere", workFolderName(),
         [&](const QString& name) {
             const QString outside = elsewhere.filePath(QStringLiteral("keep.mp4"));
             writeFile(outside);
             EXPECT_TRUE(QFile::link(elsewhere.path(), at(name)));
             return outside;
         },
         false},
        {"a folder inside", workFolderName(),
         [&](const QString& name) {
             EXPECT_TRUE(QDir().mkpath(at(name) + QStringLiteral("/inner")));
             writeFile(at(name) + QStringLiteral("/inner/keep.mp4"));
             // The witness lies beside the inner folder: a sweep that deleted the plain files
             // before noticing the subfolder would fail here.
             writeFile(at(name) + QStringLiteral("/export.mp4"));
             return at(name) + QStringLiteral("/export.mp4");
         },
         false},
        {"the user's own movie", QStringLiteral("Promo.mp4"),
         [&](const QString& name) {
             writeFile(at(name));
             return at(name);
         },
         false},
    };
    QList<QString> witnesses;
    for (const auto& testCase : cases)
        witnesses.append(testCase.plant(testCase.name));

    ExportWorkFolder::removeAbandoned(destination.path());

    for (qsizetype i = 0; i < witnesses.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Entry and witness are checked apart: for the link, the entry could survive while the
        // file it leads to is lost, or the other way round.
        EXPECT_EQ(entryExists(at(cases[i].name)), !cases[i].removed);
        EXPECT_EQ(entryExists(witnesses[i]), !cases[i].removed);
    }
    EXPECT_TRUE(QFile::exists(running.filePath(QStringLiteral("export.mp4"))));
    EXPECT_TRUE(QFile::exists(at(heldElsewhere) + QStringLiteral("/export.mp4")));
}

} // namespace
} // namespace tavrin
