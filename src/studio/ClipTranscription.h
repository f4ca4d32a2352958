#pragma once

#include "ai/speech/TranscriptionProvider.h"
#include "async/Async.h"
#include "model/Transcript.h"
#include "model/VideoAsset.h"
#include "storage/ProjectStore.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace tavrin {

// What the speech of a project's clips is sent with, fixed when the job starts.
struct ClipTranscriptionRequest {
    QList<VideoAsset> clips;
    QUuid projectID;
    ProjectStore store;
    std::shared_ptr<const TranscriptionProvider> service;
    std::optional<QString> languageHint;
    // The folder that holds the application's scratch folder.
    QString scratchParent;
};

struct ClipTranscripts {
    // Keyed by the clip's id text, in the order of the clips; clips without speech are left out.
    QList<std::pair<QString, Transcript>> transcripts;
    // Some transcript's times were estimated from its text.
    bool timingIsApproximate = false;
};

// Transcribes the clips one after another, each clip's sound extracted into a work folder of
// its own inside the scratch folder, locked while the run lives and deleted however it ends.
// `beforeClip` is told the clip's number (from 1) and the count before each clip, on the main
// thread. A clip without speech is skipped; when none had any, throws TranscriptionError noSpeech.
// Any other failure (a missing recording, extraction, the service) ends the run with that error.
// Throws Cancelled when the token is stopped before a clip or during a call.
Async<ClipTranscripts> transcribeClips(ClipTranscriptionRequest request,
                                       std::function<void(int number, int count)> beforeClip,
                                       std::stop_token token);

// Removes the work folders that runs killed before their end left in the scratch folder
// inside scratchParent (the default one when empty); those of live runs, in this program or
// another copy of it, stay. A scratch folder that is missing or not private is not touched.
void removeAbandonedTranscriptionWork(const QString& scratchParent);

// The language hint for the voiceover's language: Filipino is sent as Tagalog, English as
// itself, any other language (Taglish among them) without a hint.
std::optional<QString> transcriptionLanguageHint(const QString& languageCode);

} // namespace tavrin
