#include "ai/speech/RetiredSpeechModels.h"

#include <QRegularExpression>

namespace tavrin {
namespace {

// A model name, optionally followed by the date of a snapshot ("-2025-08-28").
QRegularExpression namesOrSnapshots(const QString& names) {
    return QRegularExpression(QStringLiteral("^(?:%1)(?:-\\d{4}-\\d{2}-\\d{2})?$").arg(names));
}

} // namespace

bool isRetiredTranscriptionModel(const QString& model) {
    static const QRegularExpression retired =
        namesOrSnapshots(QStringLiteral("whisper-1|gpt-4o-(?:mini-)?transcribe(?:-diarize)?"));
    return retired.match(model).hasMatch();
}

bool isRetiredVoiceModel(const QString& model) {
    static const QRegularExpression retired =
        namesOrSnapshots(QStringLiteral("gpt-realtime(?:-mini)?|gpt-audio"));
    static const QRegularExpression retiredFamilies(
        QStringLiteral("^gpt-4o-(?:(?:mini-)?realtime|audio)-"));
    return retired.match(model).hasMatch() || retiredFamilies.match(model).hasMatch();
}

} // namespace tavrin
