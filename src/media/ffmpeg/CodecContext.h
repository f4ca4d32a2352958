#pragma once

#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace tavrin {

class Dictionary;
class Frame;
class Packet;

// Owner of a decoder or an encoder, with the send/receive steps reduced to three outcomes.
class CodecContext {
public:
    enum class Result { ready, needsInput, finished };

    // How a decoder's threads share the work. Frame threads decode pictures side by side,
    // each holding one more picture (and what it refers to); slice threads share one
    // picture, and help only streams cut into slices or rows that allow it.
    // wavefrontsElseFrames: slice threads for an HEVC stream whose rows are coded for
    // wavefront decoding, frame threads for any other. Rows side by side bring each
    // picture sooner, where frame threads add a picture of delay: the better choice for
    // a reader that seeks often.
    enum class Threading { frames, slices, wavefrontsElseFrames };

    // An opened decoder for the stream's codec. threadCount 0 lets FFmpeg choose.
    // Throws MediaError (decodeFailed) when there is no decoder or it cannot open.
    static CodecContext openDecoder(const AVStream* stream, int threadCount = 0,
                                    Threading threading = Threading::frames);
    // An encoder by name ("libx264", "aac"), not yet opened: set its fields, then open().
    // Throws MediaError (encodeFailed) when FFmpeg has no such encoder.
    static CodecContext createEncoder(const char* name);
    void open(Dictionary& options);

    AVCodecContext* get() const { return context_.get(); }
    AVCodecContext* operator->() const { return context_.get(); }

    // Decoding: a null packet starts draining. False when the decoder must hand out
    // frames before it takes more input.
    bool sendPacket(const AVPacket* packet);
    Result receiveFrame(Frame& frame);
    // Encoding: a null frame starts draining.
    bool sendFrame(const AVFrame* frame);
    Result receivePacket(Packet& packet);
    // Drops everything buffered, as after a seek.
    void flush();

private:
    struct Deleter {
        void operator()(AVCodecContext* context) const;
    };
    explicit CodecContext(AVCodecContext* context) : context_(context) {}

    std::unique_ptr<AVCodecContext, Deleter> context_;
};

} // namespace tavrin
