#pragma once

#include <QByteArray>

namespace tavrin {

// What a project file held when it was last read or written, so that a save can tell
// whether anyone else wrote the file since.
class ProjectFileVersion {
public:
    // No file at all.
    static ProjectFileVersion absent();
    // A file that is there but could not be read.
    static ProjectFileVersion unreadable();
    static ProjectFileVersion of(const QByteArray& contents);

    // An unreadable file equals nothing, not even another unreadable one: what it holds is
    // not known.
    bool operator==(const ProjectFileVersion& other) const;

private:
    enum class State { absent, unreadable, read };
    ProjectFileVersion(State state, QByteArray digest);

    State state_;
    QByteArray digest_;
};

} // namespace tavrin
