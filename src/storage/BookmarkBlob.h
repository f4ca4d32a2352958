#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavrin {

// The bytes of a file bookmark as a project keeps them: a versioned stream of the file's
// absolute path and identity. Project files come from outside, so reading takes exactly
// that form and nothing looser; whatever it accepts writes back as the same bytes.
struct BookmarkBlob {
    // What tells one file from another at the same path.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedSeconds = 0;
        qint64 modifiedNanoseconds = 0;

        bool operator==(const Identity&) const = default;
    };

    QString path;
    Identity identity;

    bool operator==(const BookmarkBlob&) const = default;

    QByteArray encoded() const;
    // None unless the bytes are one whole bookmark of this version with an absolute path.
    static std::optional<BookmarkBlob> decode(const QByteArray& bytes);
};

} // namespace tavrin
