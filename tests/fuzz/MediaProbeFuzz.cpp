// A file picked as a recording, with any bytes in it. Measuring it either refuses it as
// an import error or gives what a clip in a project needs: at least 0.5 s, a shown size
// of 1 to 16384 pixels a side and a finite frame rate. The bytes live in an anonymous
// memory file, so nothing is written to disk.

#include "fuzz/BrokenPromise.h"
#include "media/ffmpeg/VideoTrackInfo.h"
#include "media/import/VideoImportError.h"
#include "media/import/VideoMeasurement.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

using namespace tavrin;

namespace {

constexpr double kShortestClip = 0.5;

// The one memory file every input is written into, open for the life of the process.
int memoryFile() {
    static const int descriptor = [] {
        const int made = memfd_create("recording", 0);
        if (made < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return made;
    }();
    return descriptor;
}

QString pathHolding(const std::uint8_t* data, std::size_t size) {
    const int file = memoryFile();
    if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("writing the memory file");
        std::abort();
    }
    return QStringLiteral("/proc/self/fd/%1").arg(file);
}

bool isPictureSide(int side) {
    return side >= 1 && side <= VideoTrackInfo::kLargestSide;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // FFmpeg's complaints about broken files would drown the fuzzer's own report.
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VideoMeasurement measured;
    try {
        measured = inspectVideo(pathHolding(data, size));
    } catch (const VideoImportError&) {
        return 0;
    }
    const QString detail = QStringLiteral("%1 x %2, %3 s, %4 fps")
                               .arg(measured.width)
                               .arg(measured.height)
                               .arg(measured.duration)
                               .arg(measured.frameRate);
    fuzz::expect(std::isfinite(measured.duration) && measured.duration >= kShortestClip,
                 "a measured clip lasts at least 0.5 s", detail);
    fuzz::expect(isPictureSide(measured.width) && isPictureSide(measured.height),
                 "a measured clip shows 1 to 16384 pixels a side", detail);
    fuzz::expect(std::isfinite(measured.frameRate) && measured.frameRate >= 0,
                 "a measured clip has a finite frame rate", detail);
    return 0;
}
