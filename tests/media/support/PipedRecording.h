#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tavrin::fixtures {

// A recording that arrives through a named pipe, as from a network share that may stop
// sending: each time a reader opens the path, a writer sends it the recording's bytes, through
// a pipe of that opening's own. The writer sends nothing to an opening before the test allows
// it, and may stall part way through one opening, sending nothing more until released: the
// reader's read then hangs.
class PipedRecording {
public:
    // Makes the pipe at `path` for `content`; `stallAt` is the opening (counted from 1) that
    // gets half of it and then stalls.
    PipedRecording(const QString& path, QByteArray content, std::optional<int> stallAt = {});
    ~PipedRecording();
    PipedRecording(const PipedRecording&) = delete;
    PipedRecording& operator=(const PipedRecording&) = delete;

    const QString& path() const { return path_; }
    // Lets the writer send to the openings up to `opening`.
    void allow(int opening);
    // Waits until a reader has made that many openings; false when none came in time.
    bool waitForOpening(int opening, int patienceMs);
    // Waits until the stalling opening has had its half; false when it did not come in time.
    bool waitForStall(int patienceMs);
    // Ends the stall: the writer closes the pipe, and the reader reads its end.
    void release();

private:
    void write(std::stop_token stop);
    bool serve(int opening, std::stop_token stop);

    QString path_;
    QByteArray content_;
    std::optional<int> stallAt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int allowed_ = 0;
    int opened_ = 0;
    bool stalled_ = false;
    bool released_ = false;
    std::jthread writer_;
};

} // namespace tavrin::fixtures
