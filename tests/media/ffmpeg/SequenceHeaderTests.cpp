#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/Packet.h"
#include "media/ffmpeg/SequenceHeader.h"
#include "media/support/ColourBars.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tavrin {
namespace {

// What the decoder itself reads from the stream once it has decoded a picture.
struct DecoderView {
    int level = 0;
    int referenceFrames = 0;
    int reordered = 0;
};

DecoderView decodeFirstPicture(const QString& path) {
    FormatContext file = FormatContext::openFile(path);
    const int index = file.firstVideoStream();
    CodecContext decoder = CodecContext::openDecoder(file.stream(index), 1);
    Packet packet;
    Frame frame;
    while (file.readPacket(packet)) {
        if (packet->stream_index != index)
            continue;
        decoder.sendPacket(packet.get());
        if (decoder.receiveFrame(frame) == CodecContext::Result::ready)
            break;
    }
    return {decoder->level, decoder->refs, decoder->has_b_frames};
}

// Codec parameters as an MP4 file gives them: the codec and its configuration record.
struct Parameters {
    Parameters(AVCodecID codec, const QByteArray& extradata) {
        parameters->codec_id = codec;
        parameters->extradata = static_cast<std::uint8_t*>(
            av_mallocz(std::size_t(extradata.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(parameters->extradata, extradata.constData(), std::size_t(extradata.size()));
        parameters->extradata_size = int(extradata.size());
    }
    ~Parameters() { avcodec_parameters_free(&parameters); }

    AVCodecParameters* parameters = avcodec_parameters_alloc();
};

// Writes a NAL unit's payload bit by bit, as an encoder would.
class BitWriter {
public:
    void bits(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bit((value >> i) & 1);
    }
    // Exp-Golomb, unsigned, up to the largest code a reader accepts (32 bits).
    void ue(std::uint64_t value) {
        const std::uint64_t code = value + 1;
        int length = 0;
        while (code >> (length + 1))
            ++length;
        bits(0, length);
        bits(code, length + 1);
    }
    // The payload with its stop bit, padded to whole bytes.
    QByteArray finished() {
        bit(1);
        while (count_ % 8)
            bit(0);
        return bytes_;
    }

private:
    void bit(std::uint64_t value) {
        if (count_ % 8 == 0)
            bytes_.append('\0');
        if (value)
            bytes_[bytes_.size() - 1] = char(bytes_.back() | (0x80 >> (count_ % 8)));
        ++count_;
    }

    QByteArray bytes_;
    int count_ = 0;
};

// An avcC record around one High profile sequence parameter set whose first scaling list
// opens with the given delta code, then says it keeps `referenceFrames` pictures.
QByteArray avcCWithScalingDelta(std::uint64_t deltaCode, int referenceFrames) {
    BitWriter set;
    set.bits(0x67, 8); // NAL unit header
    set.bits(100, 8);  // profile_idc: High
    set.bits(0, 8);    // constraint flags
    set.bits(30, 8);   // level_idc
    set.ue(0);         // seq_parameter_set_id
    set.ue(1);         // chroma_format_idc: 4:2:0
    set.ue(0);         // bit depths
    set.ue(0);
    set.bits(0, 1);    // qpprime_y_zero_transform_bypass_flag
    set.bits(1, 1);    // seq_scaling_matrix_present_flag
    set.bits(1, 1);    // the first list is present
    set.ue(deltaCode); // its first delta_scale
    for (int i = 1; i < 16; ++i)
        set.ue(0);  // the other fifteen deltas: zero
    set.bits(0, 7); // the other seven lists are absent
    set.ue(0);      // log2_max_frame_num_minus4
    set.ue(0);      // pic_order_cnt_type
    set.ue(0);      // log2_max_pic_order_cnt_lsb_minus4
    set.ue(std::uint64_t(referenceFrames));
    const QByteArray units = set.finished();
    QByteArray record = QByteArray::fromHex("0164001effe1");
    record.append(char(units.size() >> 8)).append(char(units.size() & 0xff)).append(units);
    return record;
}

class SequenceHeaderTest : public ::testing::Test {
protected:
    QString movie(const char* encoder) {
        fixtures::MovieFixtureOptions options;
        options.videoEncoder = encoder;
        options.width = 320;
        options.height = 240;
        options.duration = 0.5;
        return folder.movie(QStringLiteral("%1.mp4").arg(QLatin1String(encoder)), options);
    }
    static QByteArray extradataOf(const QString& path) {
        const FormatContext file = FormatContext::openFile(path);
        const AVCodecParameters* parameters = file.stream(file.firstVideoStream())->codecpar;
        return QByteArray(reinterpret_cast<const char*>(parameters->extradata),
                          parameters->extradata_size);
    }
    static SequenceHeader headerOf(const QString& path) {
        const FormatContext file = FormatContext::openFile(path);
        return SequenceHeader::of(*file.stream(file.firstVideoStream())->codecpar);
    }

    // Where the middle of the hvcC record's sequence parameter set lies.
    static qsizetype halfwayIntoSequenceSet(const QByteArray& hvcC) {
        const auto byte = [&](qsizetype at) { return int(std::uint8_t(hvcC[at])); };
        qsizetype offset = 23;
        for (int array = 0; array < byte(22); ++array) {
            const int type = byte(offset) & 0x3f;
            const int units = (byte(offset + 1) << 8) | byte(offset + 2);
            offset += 3;
            for (int unit = 0; unit < units; ++unit) {
                const int length = (byte(offset) << 8) | byte(offset + 1);
                if (type == 33)
                    return offset + 2 + length / 2;
                offset += 2 + length;
            }
        }
        return 0;
    }

    fixtures::FixtureFolder folder;
};

// The header read before any decoding says what the decoder learns from the stream later.
TEST_F(SequenceHeaderTest, ReadsWhatTheDecoderReads) {
    const QString h264 = movie("libx264");
    const SequenceHeader avc = headerOf(h264);
    const DecoderView avcDecoder = decodeFirstPicture(h264);
    ASSERT_TRUE(avc.level && avc.keptPictures);
    EXPECT_EQ(*avc.level, avcDecoder.level);
    const FormatContext avcFile = FormatContext::openFile(h264);
    EXPECT_EQ(*avc.keptPictures,
              avcDecoder.referenceFrames +
                  avcFile.stream(avcFile.firstVideoStream())->codecpar->video_delay);

    const QString hevc = movie("libx265");
    const SequenceHeader hvc = headerOf(hevc);
    const DecoderView hvcDecoder = decodeFirstPicture(hevc);
    ASSERT_TRUE(hvc.level && hvc.keptPictures);
    EXPECT_EQ(*hvc.level, hvcDecoder.level);
    // The buffer holds the reordered pictures and at least one reference.
    EXPECT_GT(*hvc.keptPictures, hvcDecoder.reordered);
    EXPECT_LE(*hvc.keptPictures, 16);
}

// The bits of each sample, which MP4 streams leave unsaid until a picture is decoded.
TEST_F(SequenceHeaderTest, ReadsTheBitDepth) {
    EXPECT_EQ(headerOf(movie("libx264")).bitDepth, 8);
    EXPECT_EQ(headerOf(movie("libx265")).bitDepth, 8);
    for (const char* encoder : {"libx264", "libx265"}) {
        SCOPED_TRACE(encoder);
        const QString path = folder.path(QStringLiteral("10-bit-%1.mp4").arg(encoder));
        if (!fixtures::writeTenBitBars(path, QString::fromLatin1(encoder), QSize(320, 180)))
            GTEST_SKIP() << "the ffmpeg tool is not installed";
        EXPECT_EQ(headerOf(path).bitDepth, 10);
    }
}

// Whether an HEVC stream's rows are coded for wavefront decoding (x265's default); H.264
// has no such thing.
TEST_F(SequenceHeaderTest, TellsWhetherHevcRowsAreCodedForWavefronts) {
    const struct {
        const char* encoder;
        const char* parameters;
        std::optional<bool> wavefrontRows;
    } cases[] = {
        {"libx265", "", true},
        {"libx265", "wpp=0", false},
        {"libx264", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.encoder, c.parameters).toStdString());
        fixtures::MovieFixtureOptions options;
        options.videoEncoder = c.encoder;
        options.encoderParameters = c.parameters;
        options.duration = 0.2;
        const QString path =
            folder.movie(QStringLiteral("%1-%2.mp4").arg(c.encoder, c.parameters), options);
        EXPECT_EQ(headerOf(path).wavefrontRows, c.wavefrontRows);
    }
}

// A header cut short or of another form gives what could be read, never more.
TEST_F(SequenceHeaderTest, GivesNothingItCannotRead) {
    const QByteArray avcC = extradataOf(movie("libx264"));
    const QByteArray hvcC = extradataOf(movie("libx265"));
    const struct {
        const char* name;
        AVCodecID codec;
        QByteArray extradata;
        bool level;
    } cases[] = {
        {"no record", AV_CODEC_ID_H264, QByteArray(), false},
        {"H.264 start codes", AV_CODEC_ID_H264, QByteArray::fromHex("0000000167640028"), false},
        {"H.264 record without its sets", AV_CODEC_ID_H264, avcC.left(6), false},
        {"H.264 set cut short", AV_CODEC_ID_H264, avcC.left(12), true},
        {"HEVC record without its arrays", AV_CODEC_ID_HEVC, hvcC.left(23), true},
        {"HEVC set cut short", AV_CODEC_ID_HEVC, hvcC.left(halfwayIntoSequenceSet(hvcC)), true},
        {"MPEG-4 Visual", AV_CODEC_ID_MPEG4, avcC, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const Parameters parameters(each.codec, each.extradata);
        const SequenceHeader header = SequenceHeader::of(*parameters.parameters);
        EXPECT_EQ(header.level.has_value(), each.level);
        EXPECT_FALSE(header.keptPictures.has_value());
    }
}

// A delta_scale far outside its range (-128 to 127) is stepped over, not wrapped around: the
// reader goes on to the picture count behind the scaling list.
TEST_F(SequenceHeaderTest, StepsOverScalingListDeltasOfAnySize) {
    const struct {
        const char* name;
        std::uint64_t code;
    } cases[] = {
        {"largest positive delta", 0xfffffffdu}, // +(2^31 - 1)
        {"largest negative delta", 0xfffffffeu}, // -(2^31 - 1)
        {"in range", 1},                         // +1
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const Parameters parameters(AV_CODEC_ID_H264, avcCWithScalingDelta(each.code, 3));
        const SequenceHeader header = SequenceHeader::of(*parameters.parameters);
        EXPECT_EQ(header.level, 30);
        EXPECT_EQ(header.keptPictures, 3);
    }
}

} // namespace
} // namespace tavrin
