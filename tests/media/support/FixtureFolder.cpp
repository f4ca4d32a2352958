/*
 * Writes files into the temporary folder and returns their paths, so a test can create one and
 * pass it on in a single expression.
 */
#include "media/support/FixtureFolder.h"

#include <QFile>

#include <stdexcept>

namespace tavrin::fixtures {

QString FixtureFolder::movie(const QString& name, const MovieFixtureOptions& options) const {
    const QString target = path(name);
    writeMovieFixture(target, options);
    return target;
}

QString FixtureFolder::file(const QString& name, const QByteArray& content) const {
    const QString target = path(name);
    QFile file(target);
    // Taking fewer bytes than given counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write test file");
    return target;
}

} // namespace tavrin::fixtures
