#pragma once

#include <QString>

#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVStream;

namespace tavrin {

class Packet;

// Owner of an opened input file (a demuxer). Every movie or audio file the application
// reads is opened through openFile, so the same limits hold everywhere.
class FormatContext {
public:
    // Opens a local file as one of the containers we accept (QuickTime/MP4 family, MP3,
    // WAV) and reads what it says about its streams. Anything else, any protocol but a plain file,
    // and references to other files are refused. Throws MediaError (cannotOpen).
    static FormatContext openFile(const QString& path);

    AVFormatContext* get() const { return context_.get(); }
    AVStream* stream(int index) const;
    int streamCount() const;

    // The first video stream that is a real picture track (cover art is skipped), or -1.
    int firstVideoStream() const;
    // The first audio stream, or -1.
    int firstAudioStream() const;
    // Tells the demuxer to skip every stream but these (-1 entries are ignored).
    void keepOnlyStreams(int first, int second = -1);

    // Reads the next packet of a kept stream; false at the end of the file.
    // Throws MediaError (decodeFailed) on a read error.
    bool readPacket(Packet& packet);
    // Moves to the key frame at or before the timestamp (in the stream's time base).
    void seekBackward(int streamIndex, std::int64_t timestamp);

private:
    // Whether a picture stream's header leaves its size to the decoder.
    bool hasPictureWithoutSize() const;

    struct Deleter {
        void operator()(AVFormatContext* context) const;
    };
    explicit FormatContext(AVFormatContext* context) : context_(context) {}

    std::unique_ptr<AVFormatContext, Deleter> context_;
};

} // namespace tavrin
