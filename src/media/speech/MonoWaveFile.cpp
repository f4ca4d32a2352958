#include "media/speech/MonoWaveFile.h"

#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/Dictionary.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/OutputFormatContext.h"
#include "media/ffmpeg/Packet.h"
#include "media/speech/MonoFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstdint>

namespace tavrin {
namespace {

constexpr std::size_t kBlockSamples = 4096;

CodecContext openEncoder(int sampleRate) {
    CodecContext encoder = CodecContext::createEncoder("pcm_s16le");
    av_channel_layout_default(&encoder->ch_layout, 1);
    encoder->sample_rate = sampleRate;
    encoder->sample_fmt = AV_SAMPLE_FMT_S16;
    encoder->time_base = AVRational{1, sampleRate};
    Dictionary options;
    encoder.open(options);
    return encoder;
}

} // namespace

void writeMonoWaveFile(std::span<const qint16> samples, int sampleRate, const QString& path) {
    OutputFormatContext output = OutputFormatContext::create(path);
    CodecContext encoder = openEncoder(sampleRate);
    const AVStream* stream = output.addStream(encoder);
    Dictionary options;
    output.writeHeader(options);
    Frame block;
    Packet packet;
    const auto writeEncoded = [&] {
        while (encoder.receivePacket(packet) == CodecContext::Result::ready)
            output.writePacket(packet, encoder, stream);
    };
    for (std::size_t first = 0; first < samples.size(); first += kBlockSamples) {
        const std::size_t count = std::min(kBlockSamples, samples.size() - first);
        fillMonoFrame(block, samples.subspan(first, count), sampleRate,
                      static_cast<std::int64_t>(first));
        while (!encoder.sendFrame(block.get()))
            writeEncoded();
        writeEncoded();
    }
    while (!encoder.sendFrame(nullptr))
        writeEncoded();
    writeEncoded();
    output.finish();
}

} // namespace tavrin
