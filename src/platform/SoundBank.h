#pragma once
// The game's synthesized clips: "btn", "move", "pass", "fail", "cook", "cookGood",
// "cookExcellent", "upgrade", "achieve", "coin", "music".
//
// Every clip's name and length are known without synthesizing anything, so the headless game
// (which only needs to know how long a clip plays) never computes a sample. The samples are made
// once per process, on the first find() (the window's audio device asks from its worker thread,
// so the first frame never waits for them); find() is safe from any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

struct AudioClip {
    std::string name;
    int rate = 44100;
    std::vector<int16_t> samples;  // mono
    bool loops = false;            // the music track is meant to loop cleanly
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

class SoundBank {
public:
    // Whether the bank has a clip of that name.
    bool has(std::string_view name) const;
    // The clip's length in seconds (0 for an unknown name); never synthesizes.
    double seconds(std::string_view name) const;
    // The synthesized clip, null for an unknown name. Synthesizes the whole bank on first use (a
    // caller meanwhile on another thread waits for it).
    const AudioClip* find(std::string_view name) const;
    std::vector<std::string> names() const;
    // Writes a clip as a 16-bit mono WAV file (for listening to the synthesis).
    static std::vector<uint8_t> toWav(const AudioClip& clip);
};

}  // namespace tarvo
