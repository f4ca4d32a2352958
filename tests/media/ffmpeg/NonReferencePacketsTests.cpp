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

// Codec parameters as an MP4 file gives them: by default H.264's avcC box with 4-byte lengths.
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
    // An hvcC box without its parameter set arrays: 4-byte lengths, `temporalLayers`
    // sub-layers (0: not known), nested.
    static QByteArray hvcC(int temporalLayers) {
        QByteArray box(23, '\0');
        box[0] = 1;
        box[21] = char(temporalLayers << 3 | 0x04 | 0x03);
        return box;
    }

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

    // Only the MP4 form is read; anything else is left to the decoder.
    const QByteArray data = units({unreferencedSlice});
    EXPECT_FALSE(isNonReference(Parameters(AV_CODEC_ID_MPEG4), data));
    EXPECT_FALSE(isNonReference(Parameters(AV_CODEC_ID_H264, QByteArray::fromHex("00000001")),
                                data)); // start codes, not lengths
    EXPECT_FALSE(isNonReference(Parameters(AV_CODEC_ID_H264, QByteArray()), data));
}

// An HEVC NAL unit header (type, layer 0, the temporal sub-layer) and a little payload.
QByteArray hevcUnit(int type, int temporalId = 0, int layer = 0) {
    QByteArray unit;
    unit.append(char(type << 1 | layer >> 5)).append(char((layer & 0x1f) << 3 | (temporalId + 1)));
    return unit + QByteArray::fromHex("aabb");
}

TEST(NonReferencePacketsTest, TellsHevcPicturesNothingRefersToByTheirUnitTypes) {
    enum Type {
        trailingN = 0,
        trailingR = 1,
        leadingDecodableN = 6,
        leadingSkippedN = 8,
        leadingSkippedR = 9,
        reservedN = 14,
        instantRefresh = 19,
        cleanRandomAccess = 21,
        videoParameters = 32,
        sequenceParameters = 33,
        pictureParameters = 34,
        delimiter = 35,
        endOfSequence = 36,
        prefixSEI = 39,
        suffixSEI = 40,
        unspecified = 62,
    };
    struct Case {
        const char* what;
        QByteArray data;
        bool nonReference;
    };
    const std::vector<Case> cases{
        {"a trailing picture nothing refers to", units({hevcUnit(trailingN)}), true},
        {"a decodable leading one", units({hevcUnit(leadingDecodableN)}), true},
        {"a skipped leading one", units({hevcUnit(leadingSkippedN)}), true},
        {"a reserved non-reference type", units({hevcUnit(reservedN)}), true},
        {"two slices of one", units({hevcUnit(trailingN), hevcUnit(trailingN)}), true},
        {"after a delimiter and SEI",
         units({hevcUnit(delimiter), hevcUnit(prefixSEI), hevcUnit(trailingN)}), true},
        {"before a suffix SEI", units({hevcUnit(trailingN), hevcUnit(suffixSEI)}), true},
        {"with per-picture metadata of an unspecified type",
         units({hevcUnit(trailingN), hevcUnit(unspecified)}), true},
        {"a referenced trailing picture", units({hevcUnit(trailingR)}), false},
        {"a referenced leading one", units({hevcUnit(leadingSkippedR)}), false},
        {"an instant refresh", units({hevcUnit(instantRefresh)}), false},
        {"a clean random access", units({hevcUnit(cleanRandomAccess)}), false},
        {"one referenced slice among others", units({hevcUnit(trailingN), hevcUnit(trailingR)}),
         false},
        {"with a video parameter set", units({hevcUnit(videoParameters), hevcUnit(trailingN)}),
         false},
        {"with a sequence parameter set",
         units({hevcUnit(sequenceParameters), hevcUnit(trailingN)}), false},
        {"with a picture parameter set", units({hevcUnit(pictureParameters), hevcUnit(trailingN)}),
         false},
        {"ending a sequence", units({hevcUnit(trailingN), hevcUnit(endOfSequence)}), false},
        {"a slice of another layer", units({hevcUnit(trailingN, 0, 1)}), false},
        {"a sub-layer the stream does not have", units({hevcUnit(trailingN, 1)}), false},
        {"a header cut short", units({hevcUnit(trailingN), QByteArray(1, '\0')}), false},
        {"no slice at all", units({hevcUnit(prefixSEI)}), false},
        {"a length past the end", units({hevcUnit(trailingN)}).chopped(1), false},
    };
    const Parameters hevc(AV_CODEC_ID_HEVC, Parameters::hvcC(1));
    for (const Case& c : cases)
        EXPECT_EQ(isNonReference(hevc, c.data), c.nonReference) << c.what;

    // With sub-layers, pictures of higher ones may refer to a lower one's non-reference
    // pictures; only those of the highest sub-layer are sure to be left alone.
    const Parameters layered(AV_CODEC_ID_HEVC, Parameters::hvcC(2));
    EXPECT_FALSE(isNonReference(layered, units({hevcUnit(trailingN, 0)})));
    EXPECT_TRUE(isNonReference(layered, units({hevcUnit(trailingN, 1)})));
    // Sub-layers not known, start codes, or the H.264 reading of these bytes: left to the
    // decoder.
    const QByteArray data = units({hevcUnit(trailingN)});
    EXPECT_FALSE(isNonReference(Parameters(AV_CODEC_ID_HEVC, Parameters::hvcC(0)), data));
    EXPECT_FALSE(
        isNonReference(Parameters(AV_CODEC_ID_HEVC, QByteArray::fromHex("00000001")), data));
    EXPECT_FALSE(isNonReference(Parameters(AV_CODEC_ID_HEVC, Parameters::hvcC(1).left(22)), data));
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
    for (const char* encoder : {"libx264", "libx265"}) {
        SCOPED_TRACE(encoder);
        fixtures::MovieFixtureOptions options = fixtures::colouredFrames(QSize(64, 48), 2.0, 15);
        options.videoEncoder = encoder;
        options.texture = true; // moving detail, so pictures refer to each other in earnest
        const QString movie = folder.movie(QStringLiteral("%1.mp4").arg(encoder), options);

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
}

} // namespace
} // namespace tavrin
