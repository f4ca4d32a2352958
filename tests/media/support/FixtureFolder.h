#pragma once

#include "media/support/MovieFixture.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tavrin::fixtures {

// A temporary folder for one test's files, deleted with it.
class FixtureFolder {
public:
    QString path() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Writes a generated movie (or audio file) and gives its path.
    QString movie(const QString& name, const MovieFixtureOptions& options = {}) const;
    // Writes the bytes and gives the file's path.
    QString file(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
};

} // namespace tavrin::fixtures
