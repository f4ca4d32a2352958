#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

namespace tavrin {

// The imports of the application that are still copying, or have not recorded their clips
// yet; the application does not end before they have, unless the user chooses to quit at
// once. Main thread only.
class RunningImports final : public QObject {
    Q_OBJECT
public:
    // What the application can ask of one running import.
    struct Controls {
        // Ends it after the file it is importing.
        std::function<void()> stop;
        // Records at once the clips it has made so far: the application quits without
        // waiting for the rest.
        std::function<void()> recordFinished;
    };

    // Counts one import for as long as it lives.
    class Entry {
    public:
        Entry() = default;
        // Counted only when `imports` is given.
        Entry(RunningImports* imports, Controls controls);
        Entry(Entry&& other) noexcept;
        Entry& operator=(Entry&& other) noexcept;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry();

        // The import ends with words for the user (a file it refused or could not copy).
        void setLeftMessage() { leftMessage_ = true; }

    private:
        void end();

        QPointer<RunningImports> imports_;
        quint64 id_ = 0;
        bool leftMessage_ = false;
    };

    using QObject::QObject;

    bool any() const { return !running_.empty(); }
    // Asks every running import to end after the file it is importing.
    void stopAll();
    // Has every running import record what it has made so far.
    void recordFinishedOfAll();
    // Whether an import that ended since the last stopAll() left words for the user.
    bool leftMessage() const { return leftMessage_; }

signals:
    // The last import running has recorded what it made.
    void allEnded();

private:
    std::map<quint64, Controls> running_;
    quint64 lastID_ = 0;
    bool leftMessage_ = false;
};

} // namespace tavrin
