#include "media/ffmpeg/CodecContext.h"
#include "media/ffmpeg/FormatContext.h"
#include "media/ffmpeg/Frame.h"
#include "media/ffmpeg/NonReferencePackets.h"
#include "media/ffmpeg/Packet.h"
#include "media/support/FixtureColours.h"
#include "media/support/FixtureFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QByteArray>
#include <QCryptographicHash>

#include <map>
#include <vector>

namespace tavrin {
namespace {

// Codec parameters as an MP4 file gives them for H.264: an avcC box with 4-byte lengths.
struct Parameters {
    explicit Parameters(AVCodecID codec, QByteArray extradata = avcC()) {
        parameters->codec_id = codec;
        parameters->extradata =
            static_cast<std::uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(parameters->extradata, extradata.constData(), extradata.size());
        parameters->extradata_size = static_cast<int>(extradata.size());
    }
    ~Parameters() { avcodec_parameters_free(&parameters); }
    static QByteArray avcC() { return QByteArray::fromHex("01640028ff"); }

    AVCodecParameters* parameters = avcodec_parameters_alloc();
};

// NAL units, each after its 4-byte length.
QByteArray units(const std::vector<QByteArray>& nals) {
    QByteArray data;
    for (const QByteArray& nal : nals) {
        const auto size = static_cast<std::uint32_t>(nal.size());
        data.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8));
        data.append(char(size)).append(nal);
    }
    return data;
}

bool isNonReference(const Parameters& parameters, const QByteArray& data) {
    Packet packet;
    av_new_packet(packet.get(), static_cast<int>(data.size()));
    memcpy(packet->data, data.constData(), data.size());
    return NonReferencePackets(parameters.parameters).isNonReference(packet.get());
}

TEST(NonReferencePacketsTest, TellsPicturesNothingRefersToByTheirSlices) {
    // NAL header: forbidden bit, nal_ref_idc (2 bits), type (5 bits).
    const QByteArray unreferencedSlice = QByteArray::fromHex("01aabb");    // idc 0, type 1
    const QByteArray referencedSlice = QByteArray::fromHex("41aabb");      // idc 2, type 1
    const QByteArray keySlice = QByteArray::fromHex("65aabb");             // idc 3, type 5 (IDR)
    const QByteArray enhancement = QByteArray::fromHex("06aabb");          // SEI
    const QByteArray delimiter = QByteArray::fromHex("09f0");              // access unit delimiter
    const QByteArray sequenceParameters = QByteArray::fromHex("6764001f"); // SPS
    const QByteArray pictureParameters = QByteArray::fromHex("68ee3c80");  // PPS
    struct Case {
        const char* what;
        QByteArray data;
        bool nonReference;
    };
    const std::vector<Case> cases{
        {"an unreferenced slice", units({unreferencedSlice}), true},
        {"after a delimiter and SEI", units({delimiter, enhancement, unreferencedSlice}), true},
        {"two unreferenced slices", units({unreferencedSlice, unreferencedSlice}), true},
        {"a referenced slice", units({referencedSlice}), false},
        {"a key frame", units({keySlice}), false},
        {"one referenced slice among others", units({unreferencedSlice, referencedSlice}), false},
        {"with a sequence parameter set", units({sequenceParameters, unreferencedSlice}), false},
        {"with a picture parameter set", units({pictureParameters, unreferencedSlice}), false},
        {"no slice at all", units({enhancement}), false},
        {"a length past the end", units({unreferencedSlice}).chopped(1), false},
        {"trailing bytes", units({unreferencedSlice}) + QByteArray(2, '\0'), false},
        {"empty", QByteArray(), false},
    };
    const Parameters h264(AV_CODEC_ID_H264);
    for (const Case& c : cases)
        EXPECT_EQ(isNonReference(h264, c.data), c.nonReference) << c.what;

    // Only H.264 in its MP4 form is read; anything else is left to the decoder.
    const QByteArray data = units({unreferencedSlice});
    EXPECT_FALSE(isNonReference(Parameters(AV_CODEC_ID_HEVC), data));
    EXPECT_FALSE(isNonReference(Parameters(AV_CODEC_ID_H264, QByteArray::fromHex("00000001")),
                                data)); // start codes, not lengths
    EXPECT_FALSE(isNonReference(Parameters(AV_CODEC_ID_H264, QByteArray()), data));
}

// Every picture of the file as the decoder gives it, by time, as a digest of its planes;
// packets `leaveOut` says yes to are never handed to the decoder.
std::map<std::int64_t, QByteArray>
decodedPictures(const QString& path, const std::function<bool(const AVPacket*)>& leaveOut,
                int* leftOut) {
    FormatContext file = FormatContext::openFile(path);
    const int stream = file.firstVideoStream();
    file.keepOnlyStreams(stream);
    CodecContext decoder = CodecContext::openDecoder(file.stream(stream), 1);
    std::map<std::int64_t, QByteArray> pictures;
    Packet packet;
    Frame frame;
    const auto receive = [&] {
        while (decoder.receiveFrame(frame) == CodecContext::Result::ready) {
            QCryptographicHash digest(QCryptographicHash::Sha1);
            for (int plane = 0; plane < 3; ++plane) {
                const int rows = plane == 0 ? frame->height : (frame->height + 1) / 2;
                const int bytes = plane == 0 ? frame->width : (frame->width + 1) / 2;
                for (int row = 0; row < rows; ++row)
                    digest.addData(QByteArrayView(
                        frame->data[plane] + std::ptrdiff_t(row) * frame->linesize[plane], bytes));
            }
            pictures[frame->best_effort_timestamp] = digest.result();
        }
    };
    while (file.readPacket(packet)) {
        if (leaveOut(packet.get())) {
            ++*leftOut;
            continue;
        }
        decoder.sendPacket(packet.get());
        receive();
    }
    decoder.sendPacket(nullptr);
    receive();
    return pictures;
}

TEST(NonReferencePacketsTest, LeavingThemOutChangesNoOtherPicture) {
    fixtures::FixtureFolder folder;
    fixtures::MovieFixtureOptions options = fixtures::colouredFrames(QSize(64, 48), 2.0, 15);
    options.texture = true; // moving detail, so pictures refer to each other in earnest
    const QString movie = folder.movie(QStringLiteral("moving.mp4"), options);

    int none = 0;
    const auto all = decodedPictures(
        movie, [](const AVPacket*) { return false; }, &none);
    FormatContext file = FormatContext::openFile(movie);
    const NonReferencePackets nonReference(file.stream(file.firstVideoStream())->codecpar);
    int leftOut = 0;
    const auto kept = decodedPictures(
        movie, [&](const AVPacket* packet) { return nonReference.isNonReference(packet); },
        &leftOut);

    EXPECT_EQ(all.size(), 60u);
    EXPECT_GT(leftOut, 0);
    EXPECT_EQ(kept.size() + leftOut, all.size());
    for (const auto& [time, digest] : kept) {
        ASSERT_TRUE(all.contains(time));
        EXPECT_EQ(digest, all.at(time)) << "picture at " << time;
    }
}

} // namespace
} // namespace tavrin
