#include "storage/ScratchFolder.h"
#include "storage/ScratchFolderError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {
namespace {

mode_t permissionsOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode & 0777;
}

class ScratchFolderTest : public ::testing::Test {
protected:
    QTemporaryDir parent;
    ScratchFolder folder{parent.path()};
};

TEST_F(ScratchFolderTest, MakesAPrivateFolderNamedAfterTheApplication) {
    EXPECT_EQ(folder.path(), parent.filePath(QStringLiteral("Tavrin")));
    EXPECT_EQ(folder.prepare(), folder.path());
    EXPECT_TRUE(QFileInfo(folder.path()).isDir());
    EXPECT_EQ(permissionsOf(folder.path()), 0700u);
}

TEST_F(ScratchFolderTest, MakesMissingParentsAndTightensAnOpenFolder) {
    ScratchFolder nested(parent.filePath(QStringLiteral("a/b")));
    ASSERT_TRUE(QDir().mkpath(nested.path()));
    ASSERT_EQ(chmod(QFile::encodeName(nested.path()).constData(), 0755), 0);
    nested.prepare();
    EXPECT_EQ(permissionsOf(nested.path()), 0700u);
}

TEST_F(ScratchFolderTest, RefusesALinkOrAFileInItsPlace) {
    QTemporaryDir elsewhere;
    ASSERT_EQ(chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.path()));
    EXPECT_THROW(folder.prepare(), ScratchFolderError);
    EXPECT_EQ(permissionsOf(elsewhere.path()), 0755u) << "the link's target was not touched";

    ScratchFolder blocked(parent.filePath(QStringLiteral("other")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocked.path()).absolutePath()));
    QFile file(blocked.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_THROW(blocked.prepare(), ScratchFolderError);
}

TEST_F(ScratchFolderTest, RefusesAFolderOfAnotherUser) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const uid_t nobody = 65534;
    ASSERT_EQ(chown(QFile::encodeName(folder.path()).constData(), nobody, nobody), 0);
    EXPECT_THROW(folder.prepare(), ScratchFolderError);
}

TEST_F(ScratchFolderTest, NewFilesGetFreshUUIDNamesInsideIt) {
    const QString first = folder.newFilePath(QStringLiteral("m4a"));
    const QString second = folder.newFilePath(QString());
    EXPECT_EQ(QFileInfo(first).absolutePath(), folder.path());
    EXPECT_TRUE(QFileInfo(first).fileName().endsWith(QStringLiteral(".m4a")));
    EXPECT_EQ(QFileInfo(first).completeBaseName().size(), 36);
    EXPECT_EQ(QFileInfo(second).fileName().size(), 36);
    EXPECT_NE(QFileInfo(first).completeBaseName(), QFileInfo(second).fileName());
}

TEST(ScratchFolderDefaultTest, PrefersTheRuntimeFolder) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/1234");
    EXPECT_EQ(ScratchFolder::defaultParent(), QStringLiteral("/run/user/1234"));
    qputenv("XDG_RUNTIME_DIR", "relative/path");
    EXPECT_NE(ScratchFolder::defaultParent(), QStringLiteral("relative/path"));
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
} // namespace tavrin
