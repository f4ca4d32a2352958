#include "storage/AtomicFileWriter.h"
#include "storage/FileOperationError.h"
#include "storage/PartialFileName.h"
#include "storage/PosixFileSystemCalls.h"
#include "storage/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <sys/stat.h>

namespace tavrin {
namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writePlainFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// The system's calls, except that each write takes at most the next scripted step: a
// positive number caps the bytes it takes, a negative one fails it with that errno. Once
// the script is used up, writes go through. Sync and rename fail when told to.
class ScriptedCalls : public PosixFileSystemCalls {
public:
    ScriptedCalls(std::deque<ssize_t> writes, int syncError, int renameError)
        : writes_(std::move(writes)), syncError_(syncError), renameError_(renameError) {}

    ssize_t write(int descriptor, const char* data, size_t size) const override {
        if (writes_.empty())
            return PosixFileSystemCalls::write(descriptor, data, size);
        const ssize_t step = writes_.front();
        writes_.pop_front();
        if (step < 0)
            return step;
        return PosixFileSystemCalls::write(descriptor, data, std::min(size, size_t(step)));
    }
    int sync(int descriptor) const override {
        return syncError_ ? -syncError_ : PosixFileSystemCalls::sync(descriptor);
    }
    int rename(const char* from, const char* to) const override {
        return renameError_ ? -renameError_ : PosixFileSystemCalls::rename(from, to);
    }

private:
    mutable std::deque<ssize_t> writes_;
    int syncError_;
    int renameError_;
};

class AtomicFileWriterTest : public ::testing::Test {
protected:
    QStringList folderEntries() const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }

    AtomicFileWriterTest() { QDir().mkpath(folder); }

    testing::TemporaryHome home;
    QString folder = home.filePath(QStringLiteral("documents"));
    QString path = QDir(folder).filePath(QStringLiteral("document.json"));
    QByteArray content = QByteArray(40 * 1024, 'n');
};

TEST_F(AtomicFileWriterTest, WritesTheWholeContentUnderItsNameAndNothingElse) {
    AtomicFileWriter().write(path, content);
    EXPECT_EQ(readFile(path), content);
    EXPECT_EQ(folderEntries(), QStringList{"document.json"});

    // Short writes and interrupted calls are carried on, not taken for the end.
    AtomicFileWriter(std::make_shared<ScriptedCalls>(std::deque<ssize_t>{1, -EINTR, 7, 4096}, 0, 0))
        .write(path, "replaced");
    EXPECT_EQ(readFile(path), "replaced");
    EXPECT_EQ(folderEntries(), QStringList{"document.json"});
    AtomicFileWriter().write(path, QByteArray());
    EXPECT_EQ(readFile(path), QByteArray());
}

TEST_F(AtomicFileWriterTest, AReplacedFileKeepsItsModeAndALinkAtItsNameIsNotFollowed) {
    writePlainFile(path, "old");
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    AtomicFileWriter().write(path, content);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    const QString elsewhere = home.filePath(QStringLiteral("elsewhere.json"));
    writePlainFile(elsewhere, "theirs");
    const QString linked = home.filePath(QStringLiteral("linked.json"));
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    AtomicFileWriter().write(linked, "ours");
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(readFile(linked), "ours");
    EXPECT_EQ(readFile(elsewhere), "theirs");
}

TEST_F(AtomicFileWriterTest, AFailedStepLeavesTheOldFileByteForByteAndNoTemporaryFile) {
    const struct {
        const char* name;
        std::deque<ssize_t> writes;
        int syncError;
        int renameError;
        int reported;
    } cases[] = {
        {"the disk fills after short writes", {4096, 100, -ENOSPC}, 0, 0, ENOSPC},
        {"the file size limit", {-EFBIG}, 0, 0, EFBIG},
        {"the quota", {8192, -EDQUOT}, 0, 0, EDQUOT},
        {"a write that takes nothing", {0}, 0, 0, EIO},
        {"the disk fills when synced", {}, ENOSPC, 0, ENOSPC},
        {"the device fails when synced", {}, EIO, 0, EIO},
        {"the rename", {}, 0, EXDEV, EXDEV},
    };
    const QByteArray old = "{\"old\": true}\n";
    writePlainFile(path, old);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AtomicFileWriter writer(std::make_shared<ScriptedCalls>(
            testCase.writes, testCase.syncError, testCase.renameError));
        try {
            writer.write(path, content);
            ADD_FAILURE() << "reported success";
        } catch (const FileOperationError& error) {
            EXPECT_EQ(error.kind(), FileOperationError::Kind::writeFile);
            EXPECT_EQ(error.systemError(), testCase.reported);
            EXPECT_EQ(error.path(), path);
        }
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(folderEntries(), QStringList{"document.json"});
    }
}

TEST_F(AtomicFileWriterTest, AFolderThatIsGoneOrCannotTakeTheFileFailsWithTheSystemsReason) {
    const QString blocker = home.filePath(QStringLiteral("plain-file"));
    writePlainFile(blocker, "x");
    const struct {
        QString path;
        int reported;
    } cases[] = {
        {home.filePath(QStringLiteral("missing/document.json")), ENOENT},
        {blocker + QStringLiteral("/document.json"), ENOTDIR},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path.toStdString());
        try {
            AtomicFileWriter().write(testCase.path, content);
            ADD_FAILURE() << "reported success";
        } catch (const FileOperationError& error) {
            EXPECT_EQ(error.systemError(), testCase.reported);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("missing"))));
}

TEST_F(AtomicFileWriterTest, ANewFileNeverReplacesWhatStandsAtItsName) {
    const QString fresh = QDir(folder).filePath(QStringLiteral("fresh.srt"));
    AtomicFileWriter().writeNew(fresh, content);
    EXPECT_EQ(readFile(fresh), content);

    const QString dangling = QDir(folder).filePath(QStringLiteral("dangling.srt"));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("nowhere")), dangling));
    const QString folderAtName = QDir(folder).filePath(QStringLiteral("folder.srt"));
    ASSERT_TRUE(QDir().mkpath(folderAtName));
    for (const QString& taken : {fresh, dangling, folderAtName}) {
        SCOPED_TRACE(taken.toStdString());
        try {
            AtomicFileWriter().writeNew(taken, "new");
            ADD_FAILURE() << "replaced what stood there";
        } catch (const FileOperationError& error) {
            EXPECT_EQ(error.systemError(), EEXIST);
        }
    }
    EXPECT_EQ(readFile(fresh), content);
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_TRUE(QFileInfo(folderAtName).isDir());
    EXPECT_EQ(folderEntries(), (QStringList{"dangling.srt", "folder.srt", "fresh.srt"}));
}

TEST_F(AtomicFileWriterTest, AnyNameTheFileSystemTakesCanBeWritten) {
    // 127 Cyrillic letters and ".srt": 258 bytes would not do; 125 make 254.
    const QString longest = QDir(folder).filePath(QString(125, QChar(0x0416)) + ".srt");
    ASSERT_EQ(QFile::encodeName(QFileInfo(longest).fileName()).size(), 254);
    AtomicFileWriter().write(longest, content);
    EXPECT_EQ(readFile(longest), content);
    QFile::remove(longest);
    AtomicFileWriter().writeNew(longest, content);
    EXPECT_EQ(readFile(longest), content);
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(longest).fileName()});
}

TEST(PartialFileNameTest, AHiddenNameFitsTheNameLimitAndIsKnownAsTheLongNamesOwn) {
    // 207 bytes, then a four-byte character that would pass the 209 left for the name.
    const QString start = u'a' + QString(103, QChar(0x0416));
    const QString name = start + QString::fromUtf8("\xF0\x9F\x93\xA6") +
                         QString(20, QChar(0x0416)) + QStringLiteral(".srt");
    const QString target = QDir::temp().filePath(name);
    const QString hidden = QFileInfo(partialFilePath(target)).fileName();
    EXPECT_EQ(QFile::encodeName(hidden).size(), 1 + 207 + 45);
    EXPECT_TRUE(hidden.startsWith(u'.' + start + QStringLiteral(".partial-")));
    EXPECT_EQ(QString::fromUtf8(QFile::encodeName(hidden)), hidden) << "a character was split";
    EXPECT_TRUE(isPartialFileNameOf(hidden, target));
    EXPECT_FALSE(
        isPartialFileNameOf(hidden, QDir::temp().filePath(start + QStringLiteral(".srt"))));
    EXPECT_NE(hidden, QFileInfo(partialFilePath(target)).fileName());
}

TEST(PartialFileNameTest, NamesAHiddenUniqueFileBesideTheTargetAndKnowsOnlyItsOwnForm) {
    const QString first = partialFilePath(QStringLiteral("/p/project.json"));
    EXPECT_NE(first, partialFilePath(QStringLiteral("/p/project.json")));
    const QFileInfo info(first);
    EXPECT_EQ(info.path(), QStringLiteral("/p"));
    EXPECT_TRUE(isPartialFileNameOf(info.fileName(), QStringLiteral("/p/project.json")));
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral(".project.json.partial-")));

    const QString uuid = QStringLiteral("0b1c2d3e-4f50-4a6b-8c7d-8e9fa0b1c2d3");
    const struct {
        QString name;
        bool ours;
    } cases[] = {
        {".project.json.partial-" + uuid, true}, {".project.json.partial-" + uuid.toUpper(), true},
        {".project.json.partial-", false},       {".project.json.partial-" + uuid + ".bak", false},
        {".other.json.partial-" + uuid, false},  {"x.project.json.partial-" + uuid, false},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(isPartialFileNameOf(testCase.name, QStringLiteral("/p/project.json")),
                  testCase.ours)
            << testCase.name.toStdString();
}

} // namespace
} // namespace tavrin
