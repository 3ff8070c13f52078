// audio_clip_build OUT_DIR: writes a short placeholder WAV for every effect key and
// every music key into OUT_DIR/<key>.wav, and OUT_DIR/clips.txt listing them. Each
// effect gets its own pitch, wave shape, glide, length and envelope, so that every
// sound is told apart by ear; each music key gets a short looping tune of its own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/audio_keys.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Square, Triangle, Saw };

double Oscillator(Wave wave, double phase) {  // phase in cycles
    double f = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * kPi * f);
        case Wave::Square:
            return f < 0.5 ? 0.6 : -0.6;
        case Wave::Triangle:
            return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
        case Wave::Saw:
            return 0.7 * (2 * f - 1);
    }
    return 0;
}

// A tiny deterministic noise source for the percussive effects.
double Noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / (1 << 23) - 1;
}

struct Effect {
    double frequency;  // Hz at the start
    double glide;      // frequency ratio from start to end
    Wave wave;
    double seconds;
    double attack;  // seconds
    double decay;   // exponential decay rate per second
    double noise;   // share of noise
    int notes;      // 1, or a quick arpeggio of 3
};

// Parameters spread over the index so that no two effects share pitch and shape.
Effect EffectFor(int i) {
    static const double kGlides[] = {1.0, 1.5, 0.66};
    Effect e;
    e.frequency = 220 * std::pow(2.0, ((i * 7) % 36) / 12.0);
    e.glide = kGlides[(i / 4) % 3];
    e.wave = static_cast<Wave>(i % 4);
    e.seconds = 0.1 + 0.035 * (i % 9);
    e.attack = 0.002 + 0.006 * (i % 3);
    e.decay = 5 + 3 * (i % 5);
    e.noise = i % 6 == 5 ? 0.45 : 0;
    e.notes = i % 5 == 4 ? 3 : 1;
    return e;
}

std::vector<int16_t> Render(const Effect& e, int index) {
    int n = static_cast<int>(e.seconds * kRate);
    std::vector<int16_t> out(n);
    uint32_t noise = 0x9e3779b9u + static_cast<uint32_t>(index);
    double phase = 0;
    int perNote = n / e.notes;
    for (int s = 0; s < n; ++s) {
        int note = std::min(s / perNote, e.notes - 1);
        double t = static_cast<double>(s - note * perNote) / kRate;
        double progress = static_cast<double>(s) / n;
        double step = std::pow(2.0, (note * 4) / 12.0);  // a major third per note
        double freq = e.frequency * step * std::pow(e.glide, progress);
        phase += freq / kRate;
        double env = std::min(1.0, t / e.attack) * std::exp(-e.decay * t);
        double tail = std::min(1.0, (n - s) / (0.005 * kRate));  // no click at the end
        double v = (1 - e.noise) * Oscillator(e.wave, phase) + e.noise * Noise(noise);
        out[s] = static_cast<int16_t>(std::lround(v * env * tail * 0.7 * 32767));
    }
    return out;
}

// A two-bar looping tune: an arpeggio over four chords and a soft bass.
std::vector<int16_t> RenderMusic(int track) {
    static const int kChords[4][4] = {{0, 5, 7, 5},    // main menu: I IV V IV
                                      {0, 3, 8, 10},   // battle: minor, driving
                                      {0, 7, 9, 5},    // gold challenge
                                      {0, 8, 3, 10}};  // national match
    const double bpm = 100 + 20 * track;
    const double beat = 60 / bpm;
    const int beats = 8;
    const double root = 196 * std::pow(2.0, (track * 2) / 12.0);
    const bool minor = track % 2 == 1;
    int n = static_cast<int>(beats * beat * kRate);
    std::vector<int16_t> out(n);
    double lead = 0, bass = 0;
    for (int s = 0; s < n; ++s) {
        double t = static_cast<double>(s) / kRate;
        int b = static_cast<int>(t / beat);
        double inBeat = t - b * beat;
        int eighth = static_cast<int>(inBeat / (beat / 2));
        int chord = kChords[track][(b / 2) % 4];
        const int triad[3] = {0, minor ? 3 : 4, 7};
        int tone = chord + triad[(b * 2 + eighth) % 3] + 12;
        double leadFreq = root * std::pow(2.0, tone / 12.0);
        double bassFreq = root * std::pow(2.0, (chord - 12) / 12.0);
        lead += leadFreq / kRate;
        bass += bassFreq / kRate;
        double noteT = inBeat - eighth * (beat / 2);
        double env = std::min(1.0, noteT / 0.01) * std::exp(-4 * noteT);
        double v =
            0.35 * env * Oscillator(Wave::Triangle, lead) + 0.25 * Oscillator(Wave::Sine, bass);
        out[s] = static_cast<int16_t>(std::lround(v * 32767));
    }
    return out;
}

void PutLe(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    PutLe(f, 36 + data, 4);
    f.write("WAVEfmt ", 8);
    PutLe(f, 16, 4);  // format chunk size
    PutLe(f, 1, 2);   // PCM
    PutLe(f, 1, 2);   // mono
    PutLe(f, kRate, 4);
    PutLe(f, kRate * 2, 4);  // bytes per second
    PutLe(f, 2, 2);          // block align
    PutLe(f, 16, 2);         // bits per sample
    f.write("data", 4);
    PutLe(f, data, 4);
    for (int16_t s : samples) PutLe(f, static_cast<uint16_t>(s), 2);
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: audio_clip_build OUT_DIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::string> written;
    auto write = [&](const std::string& key, const std::vector<int16_t>& samples) {
        if (!WriteWav(dir / (key + ".wav"), samples)) {
            std::fprintf(stderr, "audio_clip_build: cannot write %s.wav in %s\n", key.c_str(),
                         dir.c_str());
            return false;
        }
        written.push_back(key);
        return true;
    };
    for (int i = 0; i < game::audiokeys::kEffectCount; ++i)
        if (!write(game::audiokeys::kEffects[i], Render(EffectFor(i), i))) return 1;
    for (int t = 0; t < game::audiokeys::kMusicCount; ++t)
        if (!write(game::audiokeys::kMusic[t], RenderMusic(t))) return 1;

    std::ofstream list(dir / "clips.txt");
    for (auto& key : written) list << key << ".wav\n";
    if (!list) {
        std::fprintf(stderr, "audio_clip_build: cannot write clips.txt in %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
