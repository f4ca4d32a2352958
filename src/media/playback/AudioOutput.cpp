#include "media/playback/AudioOutput.h"

#include "media/playback/NullAudioOutput.h"
#include "media/playback/SinkAudioOutput.h"

#include <QMediaDevices>

namespace tavrin {

std::unique_ptr<AudioOutput> makeAudioOutput() {
    // Without a device there is nothing for QAudioSink to open; never touch it then.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return std::make_unique<NullAudioOutput>();
    return std::make_unique<SinkAudioOutput>(device);
}

} // namespace tavrin
