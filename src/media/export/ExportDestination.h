#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>

namespace tavrin {

// Where an export goes: a folder and a file name without extension, and the extensions of
// the files that go beside the movie under its name (".srt"). The movie takes the first of
// "<name>.mp4", "<name> 2.mp4", "<name> 3.mp4" ... whose name is free: nothing (no file,
// folder or link) stands at the movie's path nor at any of the files beside it.
class ExportDestination {
public:
    static constexpr QLatin1StringView kMovieExtension{".mp4"};

    ExportDestination(QString folder, QString name, QList<QLatin1StringView> besideExtensions = {});

    const QString& folder() const { return folder_; }
    // The movie's path under the name of a number: 1 is the plain name, 2 adds " 2".
    QString moviePath(long long number) const;
    // The first number from `number` on whose name is free now.
    long long firstFreeNumber(long long number = 1) const;
    // The path of the file with that extension beside the movie at `moviePath`.
    static QString besidePath(const QString& moviePath, QLatin1StringView extension);

private:
    bool isFree(long long number) const;

    QString folder_;
    QString name_;
    QList<QLatin1StringView> besideExtensions_;
};

} // namespace tavrin
