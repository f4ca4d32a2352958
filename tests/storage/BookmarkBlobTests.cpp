#include "storage/BookmarkBlob.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace tavrin {
namespace {

BookmarkBlob sampleBlob() {
    return {QString::fromUtf8("/home/ana/Videos/r\u00E9sum\u00E9 \U0001F3A5.mp4"),
            {2049, 1234567, 5242880123, 1735689600, 999999999}};
}

TEST(BookmarkBlobTest, ReadsBackWhatItWrote) {
    const BookmarkBlob blob = sampleBlob();
    const std::optional<BookmarkBlob> read = BookmarkBlob::decode(blob.encoded());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, blob);
    EXPECT_EQ(read->encoded(), blob.encoded());
}

TEST(BookmarkBlobTest, ReadsOnlyOneWholeBookmarkWithAnAbsolutePath) {
    const QByteArray good = sampleBlob().encoded();
    // The path's length in bytes follows the four-byte magic and the version byte.
    constexpr qsizetype kPathLengthAt = 5;
    QByteArray oddPathLength = good;
    qToBigEndian(qFromBigEndian<quint32>(good.constData() + kPathLengthAt) - 1,
                 oddPathLength.data() + kPathLengthAt);
    QByteArray otherMagic = good;
    otherMagic[0] = 'X';
    QByteArray otherVersion = good;
    otherVersion[4] = 2;
    BookmarkBlob relative = sampleBlob();
    relative.path = QStringLiteral("Videos/clip.mp4");
    BookmarkBlob empty = sampleBlob();
    empty.path.clear();

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"cut short", good.left(good.size() - 1)},
        {"a byte more", good + '\0'},
        {"another magic", otherMagic},
        {"another version", otherVersion},
        {"a path of an odd number of bytes", oddPathLength},
        {"a relative path", relative.encoded()},
        {"an empty path", empty.encoded()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(BookmarkBlob::decode(c.bytes)) << c.name;
}

} // namespace
} // namespace tavrin
