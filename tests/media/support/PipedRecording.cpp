#include "media/support/PipedRecording.h"

#include "storage/FileDescriptor.h"

#include <QFile>

#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin::fixtures {

namespace {

constexpr std::chrono::milliseconds kReaderPoll{5};
constexpr mode_t kPipeMode = 0644;

// A reader that goes before it has read all makes the write fail, not the process end.
void ignoreClosedReadersOnThisThread() {
    sigset_t closedPipe;
    sigemptyset(&closedPipe);
    sigaddset(&closedPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &closedPipe, nullptr);
}

void writeAsMuchAsRead(int descriptor, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= written;
    }
}

void makePipe(const QString& path) {
    if (::mkfifo(QFile::encodeName(path).constData(), kPipeMode) != 0)
        throw std::runtime_error("the pipe could not be made");
}

} // namespace

PipedRecording::PipedRecording(const QString& path, QByteArray content, std::optional<int> stallAt)
    : path_(path), content_(std::move(content)), stallAt_(stallAt) {
    makePipe(path_);
    writer_ = std::jthread([this](std::stop_token stop) { write(stop); });
}

PipedRecording::~PipedRecording() {
    {
        const std::scoped_lock lock(mutex_);
        allowed_ = INT_MAX;
        released_ = true;
    }
    changed_.notify_all();
    writer_.request_stop();
    writer_.join();
}

void PipedRecording::allow(int opening) {
    {
        const std::scoped_lock lock(mutex_);
        allowed_ = std::max(allowed_, opening);
    }
    changed_.notify_all();
}

bool PipedRecording::waitForOpening(int opening, int patienceMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(patienceMs),
                             [&] { return opened_ >= opening; });
}

bool PipedRecording::waitForStall(int patienceMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(patienceMs), [&] { return stalled_; });
}

void PipedRecording::release() {
    {
        const std::scoped_lock lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

void PipedRecording::write(std::stop_token stop) {
    ignoreClosedReadersOnThisThread();
    for (int opening = 1; serve(opening, stop); ++opening) {
    }
}

bool PipedRecording::serve(int opening, std::stop_token stop) {
    // Opened for writing without a reader, the pipe refuses at once: try until one comes.
    FileDescriptor pipe;
    while (!pipe.isOpen()) {
        if (stop.stop_requested())
            return false;
        pipe = FileDescriptor(
            ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        if (!pipe.isOpen())
            std::this_thread::sleep_for(kReaderPoll);
    }
    ::fcntl(pipe.get(), F_SETFL, 0);
    const bool stalls = stallAt_ == opening;
    {
        std::unique_lock lock(mutex_);
        opened_ = opening;
        changed_.notify_all();
        changed_.wait(lock, [&] { return allowed_ >= opening; });
    }
    writeAsMuchAsRead(pipe.get(), content_.constData(),
                      stalls ? content_.size() / 2 : content_.size());
    if (stalls) {
        std::unique_lock lock(mutex_);
        stalled_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    // A reader may keep this pipe open past its end: the next opening gets a pipe of its own,
    // in place before this one ends, so that no opening finds a pipe nobody writes to.
    makePipe(path_ + QStringLiteral(".next"));
    ::rename(QFile::encodeName(path_ + QStringLiteral(".next")).constData(),
             QFile::encodeName(path_).constData());
    return !stop.stop_requested();
}

} // namespace tavrin::fixtures
