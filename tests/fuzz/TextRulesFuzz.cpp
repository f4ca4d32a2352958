// The bytes of a file bookmark as a project stores them, and the same bytes as UTF-8 text
// given to the small text rules. A bookmark that reads writes back as the same bytes with
// an absolute path. A colour reads back from its own hexadecimal form; a UUID reads only
// from its 36-character form and back; sentences and user-perceived characters cut a text
// without losing or reordering any of it; captions spread over a script lie in order
// inside it; a name joined to its folder stays inside the folder.

#include "ai/analysis/CaptionTiming.h"
#include "ai/analysis/TextSegmentation.h"
#include "fuzz/BrokenPromise.h"
#include "fuzz/ContainedName.h"
#include "media/render/HexColor.h"
#include "model/UuidText.h"
#include "storage/BookmarkBlob.h"

#include <QDir>

#include <algorithm>

using namespace tavrin;

namespace {

constexpr double kScriptDuration = 30;
// Room for the rounding of times shared out in proportion to text lengths.
constexpr double kTolerance = 1e-9;
const QString kFolder = QStringLiteral("/projects/current/thumbnails");

void checkBookmark(const QByteArray& bytes) {
    const std::optional<BookmarkBlob> blob = BookmarkBlob::decode(bytes);
    if (!blob)
        return;
    fuzz::expect(QDir::isAbsolutePath(blob->path), "a bookmark holds an absolute path", blob->path);
    fuzz::expect(blob->encoded() == bytes, "a bookmark writes back as the bytes it was read from");
}

void checkColour(const QString& text) {
    for (const double alpha : {1.0, 0.5}) {
        const QColor colour = hexColor(text, alpha);
        fuzz::expect(colour.isValid() && hexColor(colour.name(), alpha) == colour,
                     "a colour reads back from its hexadecimal form", text);
    }
}

void checkUuid(const QString& text) {
    const std::optional<QUuid> id = uuidFromText(text);
    if (!id)
        return;
    fuzz::expect(text.size() == 36 && uuidText(*id).compare(text, Qt::CaseInsensitive) == 0,
                 "a UUID reads only from its own text form", text);
    fuzz::expect(uuidFromText(uuidText(*id)) == id, "a UUID's text reads back as the UUID", text);
}

void checkSegmentation(const QString& text) {
    fuzz::expect(sentencesOf(text).join(QString()) == text,
                 "the sentences of a text are the whole text in order", text);
    const int count = graphemeCount(text);
    for (const int taken : {1, count / 2, count - 1}) {
        const QString prefix = graphemePrefix(text, taken);
        fuzz::expect(text.startsWith(prefix) &&
                         graphemeCount(prefix) == std::clamp(taken, 0, count),
                     "a prefix of user-perceived characters has as many as asked for", text);
    }
    const QString trimmed = trimmedSpacesAndTabs(text);
    fuzz::expect(text.contains(trimmed) && trimmedSpacesAndTabs(trimmed) == trimmed,
                 "trimming spaces and tabs keeps the middle of the text", text);
}

void checkCaptions(const QString& text) {
    double previousEnd = 0;
    for (const CaptionSegment& caption : captionsForText(text, kScriptDuration)) {
        const QString where = QStringLiteral("%1 ... %2").arg(caption.start).arg(caption.end);
        fuzz::expect(caption.start >= previousEnd - kTolerance && caption.start < caption.end &&
                         caption.end <= kScriptDuration + kTolerance,
                     "captions lie in order inside the script's time", where);
        fuzz::expect(!caption.text.isEmpty(), "a caption holds text", where);
        previousEnd = caption.end;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::inputBytes(data, size);
    checkBookmark(bytes);
    const QString text = QString::fromUtf8(bytes);
    checkColour(text);
    checkUuid(text);
    checkSegmentation(text);
    checkCaptions(text);
    fuzz::expectStaysInside(kFolder, text);
    return 0;
}
