/*
 * Synthesises backgrounds for voice recordings as plain buffers of samples. backgroundSound picks
 * a generator by kind; each generator works at whatever level its formula gives, and scaleTo then
 * brings the whole buffer to the RMS asked for, so amplitudes inside the generators matter only
 * relative to each other. Nothing is kept between calls.
 */
#include "media/support/BackgroundSound.h"

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <span>

namespace tavrin::fixtures {
namespace {

struct Partial {
    double frequency;
    double amplitude;
};

// Time comes from the sample index rather than a running sum, so rounding does not build up over a
// long sound. Each sine starts at phase 0.
std::vector<double> partials(std::span<const Partial> tones, std::size_t count, int sampleRate) {
    std::vector<double> sound(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        for (const Partial& tone : tones)
            sound[i] += tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * t);
    }
    return sound;
}

// White noise through Paul Kellet's filter, which falls 3 dB an octave.
std::vector<double> pinkNoise(std::size_t count) {
    // Seeded afresh on each call, so a shorter noise equals the start of a longer one.
    std::mt19937 generator(20261218);
    std::uniform_real_distribution<double> white(-1, 1);
    std::array<double, 7> b{};
    std::vector<double> sound(count);
    for (double& sample : sound) {
        const double w = white(generator);
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        // b[6] is read here before the next line replaces it, so it adds the previous sample's
        // white value. Swapping the two lines would change the filter.
        sample = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
        b[6] = w * 0.115926;
    }
    return sound;
}

// A figure of eight notes in the voice's band, played over and over, each note struck and
// left to fade with its first two harmonics.
std::vector<double> pluckedTune(std::size_t count, int sampleRate) {
    constexpr double kNotes[] = {392.0, 493.88, 587.33, 783.99, 659.25, 587.33, 493.88, 440.0};
    constexpr double kNoteSeconds = 0.25;
    constexpr double kDecayPerSecond = 9;
    std::vector<double> sound(count);
    // At 48000 Hz a note is 12000 samples. The rate must be at least 4, since a length of 0 would
    // make the division below undefined.
    const auto noteLength = std::size_t(kNoteSeconds * sampleRate);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t note = i / noteLength;
        const double frequency = kNotes[note % std::size(kNotes)];
        // Time restarts at each note, so every note begins at phase 0 and full strength. At 48000
        // Hz, sample 30000 is in note 2, 6000 samples on: t is 0.125 s.
        const double t = double(i - note * noteLength) / sampleRate;
        const double phase = 2 * std::numbers::pi * frequency * t;
        sound[i] = std::exp(-kDecayPerSecond * t) *
                   (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase));
    }
    return sound;
}

void scaleTo(std::vector<double>& sound, double rms) {
    double sum = 0;
    for (const double sample : sound)
        sum += sample * sample;
    const double current = sound.empty() ? 0 : std::sqrt(sum / double(sound.size()));
    // Silence has no level to scale from, so its gain is 0 instead of a division by zero. A sound
    // at RMS 0.5 wanted at 0.1 is multiplied by 0.2.
    for (double& sample : sound)
        sample *= current > 0 ? rms / current : 0;
}

} // namespace

const char* backgroundName(BackgroundSound kind) {
    switch (kind) {
    case BackgroundSound::twoToneBed:
        return "two-tone bed";
    case BackgroundSound::pinkNoise:
        return "pink noise";
    case BackgroundSound::mainsHum:
        return "mains hum";
    case BackgroundSound::plucked:
        return "plucked tune";
    }
    return "?";
}

std::vector<double> backgroundSound(BackgroundSound kind, std::size_t count, int sampleRate,
                                    double rms) {
    // G4 and D5, a fifth apart; each harmonic of the hum half as strong as the one below.
    constexpr Partial kBed[] = {{392.0, 1}, {587.33, 1}};
    constexpr Partial kHum[] = {{100, 1}, {200, 0.5}, {300, 0.25}};
    std::vector<double> sound = kind == BackgroundSound::pinkNoise ? pinkNoise(count)
                                : kind == BackgroundSound::plucked ? pluckedTune(count, sampleRate)
                                : kind == BackgroundSound::twoToneBed
                                    ? partials(kBed, count, sampleRate)
                                    : partials(kHum, count, sampleRate);
    scaleTo(sound, rms);
    return sound;
}

double levelBelow(double rms, double decibelsBelow) {
    // Dividing by 20 treats the RMS as an amplitude, not a power: 20 dB below 0.2 is 0.02.
    return rms * std::pow(10.0, -decibelsBelow / 20);
}

} // namespace tavrin::fixtures
