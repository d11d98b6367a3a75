// The game's sounds, synthesized by the program: short plucked and bell-like tones for the interface,
// a soft wooden knock for a moved block, little melodies for passing, failing, cooking, upgrades
// and achievements, and a gentle looping kitchen tune.

#include "platform/SoundBank.h"

#include "platform/Loudness.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tarvo {

namespace {
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;
// Every note ends at zero: its last milliseconds fall away instead of stopping at its level.
constexpr double kReleaseSeconds = 0.015;

// How loud each clip is made (K-weighted, over its length; platform/Loudness.h). The effects are
// heard alike at the volume their rules play them at; the music sits 8 LU under them at its
// default volume (settings: sound.musicVolume, 0.45).
constexpr double kEffectLufs = -24.5;
constexpr double kPassRuleVolume = 0.3;  // the level's pass plays its sound at 0.3
constexpr double kMusicDefaultVolume = 0.45;
constexpr double kMusicUnderEffects = 8.0;
double madeFor(double heardLufs, double ruleVolume) { return heardLufs - 20.0 * std::log10(ruleVolume); }

// 0 over the last kReleaseSeconds of a note of n samples, 1 before.
double release(size_t i, size_t n) { return std::min(1.0, double(n - 1 - i) / (kReleaseSeconds * kRate)); }

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

struct Synth {
    std::vector<float> buf;
    explicit Synth(double seconds) : buf(size_t(seconds * kRate), 0.f) {}

    // A tone with a quick attack and exponential decay; `bright` adds overtones.
    void tone(double at, double hz, double len, double amp, double decay, double bright = 0.3) {
        size_t start = size_t(at * kRate), n = size_t(len * kRate);
        for (size_t i = 0; i < n && start + i < buf.size(); ++i) {
            double t = double(i) / kRate;
            double env = std::min(1.0, t / 0.004) * std::exp(-t * decay) * release(i, n);
            double ph = 2 * kPi * hz * t;
            double s = std::sin(ph) + bright * std::sin(2 * ph) * 0.5 + bright * bright * std::sin(3 * ph) * 0.3;
            buf[start + i] += float(amp * env * s);
        }
    }
    // A pitch sweep (slides, whooshes).
    void sweep(double at, double hz0, double hz1, double len, double amp) {
        size_t start = size_t(at * kRate), n = size_t(len * kRate);
        double ph = 0;
        for (size_t i = 0; i < n && start + i < buf.size(); ++i) {
            double t = double(i) / n;
            double hz = hz0 + (hz1 - hz0) * t;
            ph += 2 * kPi * hz / kRate;
            double env = std::sin(kPi * t);
            buf[start + i] += float(amp * env * std::sin(ph));
        }
    }
    // Filtered noise (sizzle, knock body).
    void noise(double at, double len, double amp, double decay, double smooth, uint32_t seed) {
        size_t start = size_t(at * kRate), n = size_t(len * kRate);
        double y = 0;
        for (size_t i = 0; i < n && start + i < buf.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            double w = (double(seed >> 8) / double(1u << 24)) * 2 - 1;
            y += (w - y) * smooth;
            double t = double(i) / kRate;
            buf[start + i] += float(amp * y * std::exp(-t * decay) * release(i, n));
        }
    }
    // The clip at the loudness it is made for, its peak never above 0.9 of full scale.
    AudioClip done(std::string name, bool loops, double lufs) const {
        AudioClip c;
        c.name = std::move(name);
        c.rate = kRate;
        c.loops = loops;
        std::vector<float> shaped(buf.size());
        for (size_t i = 0; i < buf.size(); ++i) {
            // A few milliseconds of fade at both ends keep clicks away.
            const double edge = std::min(1.0, std::min(double(i), double(buf.size() - 1 - i)) / (0.003 * kRate));
            shaped[i] = float(buf[i] * edge);
        }
        float peak = 0.0001f;
        for (float v : shaped) peak = std::max(peak, std::fabs(v));
        const double gain = std::min(std::pow(10.0, (lufs - Loudness::lufs(shaped, kRate)) / 20.0), 0.9 / peak);
        c.samples.resize(shaped.size());
        for (size_t i = 0; i < shaped.size(); ++i) c.samples[i] = int16_t(std::lround(shaped[i] * gain * 32767));
        return c;
    }
};

void makeBtn(Synth& s) {
    s.tone(0, noteHz(84), 0.12, 0.5, 40, 0.2);
}
void makeMove(Synth& s) {
    s.tone(0, noteHz(55), 0.16, 0.6, 30, 0.6);
    s.noise(0, 0.05, 0.35, 60, 0.3, 7);
}
void makePass(Synth& s) {
    int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) s.tone(i * 0.12, noteHz(notes[i]), 0.7, 0.35, 6, 0.35);
    s.tone(0.48, noteHz(88), 0.6, 0.2, 5, 0.2);
}
void makeFail(Synth& s) {
    int notes[] = {67, 63, 60};
    for (int i = 0; i < 3; ++i) s.tone(i * 0.2, noteHz(notes[i]), 0.5, 0.4, 5, 0.5);
}
void makeCook(Synth& s) {
    s.noise(0, 1.0, 0.25, 2.5, 0.6, 11);  // sizzle
    s.tone(0.05, noteHz(79), 0.5, 0.3, 6, 0.2);
    s.tone(0.25, noteHz(86), 0.6, 0.25, 6, 0.2);
}
// The dish is ready: a warm two-note chime for a good cooking, a rising fanfare for an excellent one.
void makeCookGood(Synth& s) {
    s.tone(0, noteHz(76), 0.7, 0.35, 5, 0.3);
    s.tone(0.15, noteHz(81), 0.7, 0.3, 5, 0.3);
}
void makeCookExcellent(Synth& s) {
    int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) s.tone(i * 0.1, noteHz(notes[i]), 0.9, 0.3, 4.5, 0.3);
    s.tone(0.5, noteHz(91), 0.9, 0.22, 3.5, 0.15);
    s.sweep(0.45, 900, 1800, 0.25, 0.12);
}
void makeUpgrade(Synth& s) {
    s.sweep(0, 400, 1200, 0.35, 0.3);
    s.tone(0.3, noteHz(84), 0.6, 0.35, 5, 0.3);
    s.tone(0.3, noteHz(88), 0.6, 0.25, 5, 0.3);
}
void makeAchieve(Synth& s) {
    int notes[] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i) s.tone(i * 0.09, noteHz(notes[i]), 1.0, 0.3, 3.5, 0.15);
}
void makeCoin(Synth& s) {
    s.tone(0, noteHz(88), 0.08, 0.35, 20, 0.1);
    s.tone(0.07, noteHz(95), 0.28, 0.35, 10, 0.1);
}
// Eight bars of a lilting tune over a plucked bass, 100 beats per minute, looping cleanly.
constexpr double kBeat = 0.6;
constexpr int kBars = 8;
void makeMusic(Synth& s) {
    const double beat = kBeat;
    const int bars = kBars;
    int chords[bars] = {60, 65, 67, 60, 57, 65, 67, 60};  // C F G C Am F G C roots
    int melody[bars * 4] = {76, 79, 77, 76, 77, 81, 79, 77, 79, 83, 81, 79, 76, 72, 74, 76,
                            76, 72, 69, 72, 72, 77, 76, 74, 74, 79, 77, 74, 72, 0, 0, 0};
    for (int b = 0; b < bars; ++b) {
        double t0 = b * 4 * beat;
        int root = chords[b];
        bool minor = root == 57;
        s.tone(t0, noteHz(root - 24), beat * 2, 0.28, 2.5, 0.5);
        s.tone(t0 + 2 * beat, noteHz(root - 17), beat * 2, 0.22, 2.5, 0.5);
        for (int k = 0; k < 4; ++k) {
            double t = t0 + k * beat;
            s.tone(t + beat / 2, noteHz(root), beat * 0.5, 0.07, 6, 0.1);
            s.tone(t + beat / 2, noteHz(root + (minor ? 3 : 4)), beat * 0.5, 0.07, 6, 0.1);
            s.tone(t + beat / 2, noteHz(root + 7), beat * 0.5, 0.07, 6, 0.1);
            int m = melody[b * 4 + k];
            if (m) s.tone(t, noteHz(m), beat * 1.2, 0.18, 3, 0.25);
        }
    }
}

// Every clip: its name, its length, whether it loops and its loudness, known before anything is
// synthesized.
struct Recipe {
    const char* name;
    double seconds;
    bool loops;
    void (*make)(Synth&);
    double lufs;
    // The length of the synthesized clip: whole samples.
    size_t samples() const { return size_t(seconds * kRate); }
};
const Recipe kRecipes[] = {
    {"btn", 0.12, false, makeBtn, kEffectLufs},
    {"move", 0.16, false, makeMove, kEffectLufs},
    {"pass", 1.1, false, makePass, madeFor(kEffectLufs, kPassRuleVolume)},
    {"fail", 0.9, false, makeFail, kEffectLufs},
    {"cook", 1.0, false, makeCook, kEffectLufs},
    {"cookGood", 0.9, false, makeCookGood, kEffectLufs},
    {"cookExcellent", 1.4, false, makeCookExcellent, kEffectLufs},
    {"upgrade", 0.9, false, makeUpgrade, kEffectLufs},
    {"achieve", 1.3, false, makeAchieve, kEffectLufs},
    {"coin", 0.35, false, makeCoin, kEffectLufs},
    {"music", kBars * 4 * kBeat, true, makeMusic, madeFor(kEffectLufs - kMusicUnderEffects, kMusicDefaultVolume)},
};

const Recipe* recipe(std::string_view name) {
    for (const Recipe& r : kRecipes)
        if (name == r.name) return &r;
    return nullptr;
}

using Clips = std::map<std::string, AudioClip, std::less<>>;

// The clips of the process: made once, by the first caller of find() (the window's audio device
// asks from its worker thread; a second caller meanwhile waits), and never changed afterwards.
const Clips& clips() {
    static const Clips made = [] {
        Clips m;
        for (const Recipe& r : kRecipes) {
            Synth s(r.seconds);
            r.make(s);
            m.emplace(r.name, s.done(r.name, r.loops, r.lufs));
        }
        return m;
    }();
    return made;
}
}  // namespace

bool SoundBank::has(std::string_view name) const { return recipe(name) != nullptr; }

double SoundBank::seconds(std::string_view name) const {
    const Recipe* r = recipe(name);
    return r ? double(r->samples()) / kRate : 0;
}

const AudioClip* SoundBank::find(std::string_view name) const {
    if (!has(name)) return nullptr;
    auto it = clips().find(name);
    return it == clips().end() ? nullptr : &it->second;
}

std::vector<std::string> SoundBank::names() const {
    std::vector<std::string> out;
    for (const Recipe& r : kRecipes) out.push_back(r.name);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<uint8_t> SoundBank::toWav(const AudioClip& c) {
    std::vector<uint8_t> out;
    out.reserve(44 + c.samples.size() * 2);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
    };
    uint32_t data = uint32_t(c.samples.size() * 2);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(c.rate));
    u32(uint32_t(c.rate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (int16_t s : c.samples) u16(uint16_t(s));
    return out;
}

}  // namespace tarvo
