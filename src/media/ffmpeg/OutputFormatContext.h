#pragma once

#include <QString>

#include <memory>
#include <utility>

struct AVFormatContext;
struct AVIOContext;
struct AVStream;

namespace tavrin {

class CodecContext;
class Dictionary;
class Packet;

// Owner of a muxer writing one local file. Add the streams, write the header, hand it
// the encoded packets, then finish(); a muxer dropped before finish() leaves an
// incomplete file for the caller to delete.
class OutputFormatContext {
public:
    // The container is chosen from the file name (".mp4", ".mov", ".m4a", ".wav").
    // Throws MediaError (encodeFailed).
    static OutputFormatContext create(const QString& path);

    AVFormatContext* get() const { return context_.get(); }
    // Writes through this I/O context (owned by the caller, kept open by the muxer)
    // instead of opening the file itself. Call before writeHeader().
    void useOutput(AVIOContext* output);
    // A new stream with the opened encoder's parameters and time base.
    AVStream* addStream(const CodecContext& encoder);
    // Opens the file and writes the header; options are the muxer's ("movflags").
    void writeHeader(Dictionary& options);
    // Takes a packet in its encoder's time base, sets its stream and writes it interleaved.
    void writePacket(Packet& packet, const CodecContext& encoder, const AVStream* stream);
    void finish();

private:
    struct Deleter {
        void operator()(AVFormatContext* context) const;
    };
    explicit OutputFormatContext(AVFormatContext* context, QString path)
        : context_(context), path_(std::move(path)) {}

    std::unique_ptr<AVFormatContext, Deleter> context_;
    QString path_;
};

} // namespace tavrin
