#pragma once

#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/DecoderMemory.h"

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

#include <cstdint>
#include <utility>

namespace tavrin {

// How an export keeps within its memory bound: the threads of each recording's decoder,
// chosen by what that decoder costs, and the encoder's threads and lookahead, chosen by
// what the decoders open at the same moment cost at most. A large recording thus costs the
// cuts around it nothing: their decoders keep their own threading, and the encoder gives
// up only what the largest moment needs.
class ExportMemoryPlan {
public:
    struct Decoding {
        int threads = 2;
        CodecContext::Threading threading = CodecContext::Threading::frames;
        friend bool operator==(const Decoding&, const Decoding&) = default;
    };

    // x264's settings beyond its preset. Only the rate control's lookahead, the lookahead
    // threads, the B-frame pyramid and slice threads change what it writes; the others
    // change its speed and memory.
    struct Encoding {
        // Frame threads, each with pictures of its own, or slice threads (below).
        int threads = 6;
        int rateControlLookahead = 10;
        // Pictures between the caller and x264's lookahead thread; 0 runs the lookahead
        // on the caller's thread.
        int lookaheadBuffer = 2;
        // Threads for the frame-type decisions; 0 leaves the count to x264.
        int lookaheadThreads = 3;
        // Whether B-frames may serve as references (the preset's pyramid); without it x264
        // keeps two pictures fewer.
        bool pyramid = true;
        // Whether the threads share each picture, one slice each: the memory of one frame
        // thread (x264 then looks ahead on the caller's thread).
        bool sliced = false;

        // The settings that change what x264 writes, in its "name=value:..." form.
        QString parameters() const;
        // All of them, for the export's own encoder.
        QString allParameters() const;
        friend bool operator==(const Encoding&, const Encoding&) = default;
    };

    // The recordings one cut draws, each once, by file.
    using Cut = QList<std::pair<QString, DecoderMemory>>;

    // cutsAtOnce: how many cuts are drawn at the same moment, each with decoders of its own
    // (consecutive cuts). frameSize: the exported picture's size.
    ExportMemoryPlan(const QList<Cut>& cuts, int cutsAtOnce, QSize frameSize);

    Decoding decodingOf(const QString& path) const;
    int cutsAtOnce() const { return cutsAtOnce_; }
    const Encoding& encoding() const { return encoding_; }
    // What the decoders open at the same moment cost at most, with their chosen threading.
    std::int64_t peakDecoderBytes() const { return peakDecoderBytes_; }

    // What the encoder holds with those settings at that picture size.
    static std::int64_t encoderBytes(const Encoding& encoding, QSize frameSize);
    // The threading a decoder of that cost gets.
    static Decoding decodingFor(const DecoderMemory& memory);

private:
    int cutsAtOnce_ = 1;
    QMap<QString, Decoding> decodings_;
    std::int64_t peakDecoderBytes_ = 0;
    Encoding encoding_;
};

} // namespace tavrin
