/*
 * Picks a file name that overwrites nothing. firstFreeNumber counts upward from the given number;
 * isFree builds that number's movie path and requires it and the paths beside it to be vacant.
 * This only looks and reserves nothing, so another program can take the name before the movie is
 * put there.
 */
#include "media/export/ExportDestination.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <sys/stat.h>

namespace tavrin {

namespace {

// A link counts even when it leads nowhere.
bool somethingStandsAt(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

ExportDestination::ExportDestination(QString folder, QString name,
                                     QList<QLatin1StringView> besideExtensions)
    : folder_(std::move(folder)), name_(std::move(name)),
      besideExtensions_(std::move(besideExtensions)) {}

QString ExportDestination::moviePath(long long number) const {
    const QString numbered = number <= 1 ? name_ : name_ + u' ' + QString::number(number);
    return QDir(folder_).filePath(numbered + kMovieExtension);
}

long long ExportDestination::firstFreeNumber(long long number) const {
    while (!isFree(number))
        ++number;
    return number;
}

// moviePath must end in the movie extension, since that many characters are cut off unseen: "Trip
// 2.mp4" with ".srt" gives "Trip 2.srt".
QString ExportDestination::besidePath(const QString& moviePath, QLatin1StringView extension) {
    return moviePath.left(moviePath.size() - kMovieExtension.size()) + extension;
}

bool ExportDestination::isFree(long long number) const {
    const QString movie = moviePath(number);
    return !somethingStandsAt(movie) &&
           std::none_of(besideExtensions_.cbegin(), besideExtensions_.cend(),
                        [&movie](QLatin1StringView extension) {
                            return somethingStandsAt(besidePath(movie, extension));
                        });
}

} // namespace tavrin
