// PC-speaker tunes in the PLAY language and the beep.  Callers test SoundOn.
#pragma once
#include <string>
#include <vector>

void PlayTune(const std::string& tune);
void Beep();
// Silences the speaker at once: a tune still sounding or queued stops.
void StopSound();

// Every note sounded since the last clear, as the speaker would play it
// (headless runs keep them for tests; real runs keep them too).
struct SoundNote {
    double freq;        // Hz; 0 for a rest
    double soundSecs;   // time the tone sounds
    double totalSecs;   // time the note takes, sound and gap
    bool background;    // played with MB
};
const std::vector<SoundNote>& RenderedSound();
void ClearRenderedSound();
void ResetTuneState();   // tempo 120, octave 4, length 4, normal, foreground
