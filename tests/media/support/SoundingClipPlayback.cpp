#include "media/support/SoundingClipPlayback.h"

#include "media/playback/PreviewPlayer.h"
#include "media/support/CutComposition.h"
#include "media/support/FixtureFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace tavrin::fixtures {

double playSoundingClip(PreviewPlayer& player, double seconds, int patienceMs) {
    FixtureFolder folder;
    MovieFixtureOptions movie;
    movie.duration = 1;
    movie.audio = true;
    FixtureTimeline timeline;
    timeline.cuts = {{folder.movie(QStringLiteral("clip.mp4"), movie), 0, 1}};
    timeline.renderSize = QSizeF(540, 960);

    player.setItem(std::make_shared<const BuiltComposition>(composeCuts(timeline)));
    player.play();
    QDeadlineTimer deadline(patienceMs);
    while (player.currentTime() < seconds && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return player.currentTime();
}

} // namespace tavrin::fixtures
