#pragma once

#include <QObject>
#include <QPointer>

namespace tavrin {

// How many imports of the application are still copying, or have not recorded their clips
// yet; the application does not end before they have. Main thread only.
class RunningImports final : public QObject {
    Q_OBJECT
public:
    // Counts one import for as long as it lives.
    class Entry {
    public:
        Entry() = default;
        explicit Entry(RunningImports* imports);
        Entry(Entry&& other) noexcept;
        Entry& operator=(Entry&& other) noexcept;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry();

    private:
        void end();

        QPointer<RunningImports> imports_;
    };

    using QObject::QObject;

    Entry start() { return Entry(this); }
    bool any() const { return count_ > 0; }

signals:
    // The last import running has recorded what it made.
    void allEnded();

private:
    int count_ = 0;
};

} // namespace tavrin
