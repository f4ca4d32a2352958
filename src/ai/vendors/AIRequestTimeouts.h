#pragma once

namespace tavrin {

// Seconds each kind of AI request may wait without data moving.
inline constexpr double kOpenAIRequestTimeout = 180;       // model list, responses
inline constexpr double kOpenAISpeechRequestTimeout = 180; // audio/speech
inline constexpr double kOpenAITranscriptionTimeout = 300; // audio/transcriptions
inline constexpr double kAnthropicRequestTimeout = 300;    // models, messages

} // namespace tavrin
