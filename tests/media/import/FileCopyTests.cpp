#include "media/ffmpeg/MediaError.h"
#include "media/import/FileCopy.h"
#include "media/support/FixtureFolder.h"
#include "storage/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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
            failed = error.kind() == MediaError::Kind::copyFailed &&
                     error.message().startsWith(
                         QString::fromUtf8("\u201Cbig.mov\u201D couldn\u2019t be copied"));
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(entries(folder.path(QStringLiteral("source"))).isEmpty());
}

} // namespace
} // namespace tavrin
