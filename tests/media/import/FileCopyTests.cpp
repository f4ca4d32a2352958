#include "media/ffmpeg/MediaError.h"
#include "media/import/FileCopy.h"
#include "media/support/FixtureFolder.h"
#include "storage/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/statvfs.h>

namespace tavrin {
namespace {

class FileCopyTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& content) {
        return folder.file(name, content);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    static QByteArray pattern(int size) {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 7 + i / 251);
        return data;
    }

    fixtures::FixtureFolder folder;
};

TEST_F(FileCopyTest, CopiesEveryByteUnderTheNewName) {
    const QByteArray content = pattern(3 << 20 | 12345); // several chunks and a remainder
    const QString from = write(QStringLiteral("clip.MOV"), content);
    QDir(folder.path()).mkdir(QStringLiteral("source"));
    const QString to = folder.path(QStringLiteral("source/copy.MOV"));
    copyFileWithoutReplacing(from, to);
    EXPECT_EQ(read(to), content);
    EXPECT_EQ(entries(folder.path(QStringLiteral("source"))), QStringList{"copy.MOV"});
}

TEST_F(FileCopyTest, NeverReplacesAnExistingFile) {
    const QString from = write(QStringLiteral("new.mov"), "new");
    const QString to = write(QStringLiteral("old.mov"), "old");
    EXPECT_THROW(copyFileWithoutReplacing(from, to), MediaError);
    EXPECT_EQ(read(to), QByteArray("old"));
    EXPECT_EQ(entries(folder.path()), (QStringList{"new.mov", "old.mov"}));
}

TEST_F(FileCopyTest, AMissingSourceLeavesNothing) {
    EXPECT_THROW(copyFileWithoutReplacing(folder.path(QStringLiteral("gone.mov")),
                                          folder.path(QStringLiteral("copy.mov"))),
                 MediaError);
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

TEST_F(FileCopyTest, ACopyThatRunsOutOfSpaceMidwayLeavesNoPartialFile) {
    const QString from = write(QStringLiteral("big.mov"), pattern(3 << 20));
    QDir(folder.path()).mkdir(QStringLiteral("source"));
    const QString to = folder.path(QStringLiteral("source/big.mov"));

    bool failed = false;
    {
        // Writes fail past 1 MiB, as on a full disk.
        const testing::FileSizeLimit full(1 << 20);
        ASSERT_TRUE(full.isSet());
        try {
            copyFileWithoutReplacing(from, to);
        } catch (const MediaError& error) {
            // The file-size limit fails the write as EFBIG; its text is the system's.
            failed = error.kind() == MediaError::Kind::copyFailed &&
                     error.message() == QString::fromUtf8("\u201Cbig.mov\u201D couldn\u2019t "
                                                          "be copied: File too large.");
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(entries(folder.path(QStringLiteral("source"))).isEmpty());
}

TEST_F(FileCopyTest, ACopyLargerThanTheFreeSpaceIsRefusedBeforeAnyByteIsWritten) {
    QDir(folder.path()).mkdir(QStringLiteral("source"));
    struct statvfs volume {};
    ASSERT_EQ(::statvfs(QFile::encodeName(folder.path()).constData(), &volume), 0);
    const qint64 free = static_cast<qint64>(volume.f_bavail) * volume.f_frsize;
    // A sparse file: large on paper, nothing on the disk.
    const QString from = write(QStringLiteral("huge.mov"), "x");
    ASSERT_TRUE(QFile::resize(from, free + (qint64(1) << 30)));

    QString message;
    {
        // Should the check be missed, the copy stops at 1 MiB rather than filling the disk.
        const testing::FileSizeLimit guard(1 << 20);
        ASSERT_TRUE(guard.isSet());
        try {
            copyFileWithoutReplacing(from, folder.path(QStringLiteral("source/huge.mov")));
        } catch (const MediaError& error) {
            message = error.message();
        }
    }
    EXPECT_EQ(
        message,
        QString::fromUtf8(
            "\u201Chuge.mov\u201D couldn\u2019t be copied: there isn\u2019t enough free space."));
    EXPECT_TRUE(entries(folder.path(QStringLiteral("source"))).isEmpty());
}

} // namespace
} // namespace tavrin
