#pragma once

namespace tavrin {

// An open file descriptor, closed with its owner; -1 stands for none.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) noexcept : descriptor_(descriptor) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    // Closes it now, for callers that must know whether the last writes reached the disk:
    // 0, or the system's error (errno).
    int close();

private:
    int descriptor_;
};

} // namespace tavrin
