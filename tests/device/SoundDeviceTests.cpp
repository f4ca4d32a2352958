#include "media/playback/PreviewPlayer.h"
#include "media/support/SoundingClipPlayback.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

constexpr int kPatienceMs = 10000;

// The application's own player on the machine's default sound device: while sound plays,
// the device's clock leads, so the device must take the sound and report its progress.
// Without a device it plays silently on the steady clock.
TEST(SoundDeviceTest, TheApplicationsPlayerPlaysWithWhateverSoundDeviceThereIs) {
    PreviewPlayer player;
    EXPECT_GE(fixtures::playSoundingClip(player, 0.2, kPatienceMs), 0.2);
    player.pause();
    EXPECT_DOUBLE_EQ(player.rate(), 0);
}

} // namespace
} // namespace tavrin
