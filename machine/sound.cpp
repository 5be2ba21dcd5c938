/*
 * Parses a tune string one command at a time and turns each note or rest into a frequency and two
 * durations, which are recorded, added to a running end time and queued on the host. Tempo,
 * octave, length, style and background mode sit in one shared state that outlasts a tune, so a
 * later string starts with the settings left by the last until they are reset.
 */
#include "machine/sound.h"

#include <cctype>
#include <cmath>

#include "machine/host.h"
#include "machine/system.h"
#include "machine/visibility.h"

namespace {

struct TuneState {
    int tempo = 120;      // quarter notes a minute
    int octave = 4;
    int length = 4;       // note length 1/n
    int style = 0;        // 0 normal (7/8), 1 legato, 2 staccato (3/4)
    bool background = false;
};

TuneState gTune;
std::vector<SoundNote> gRendered;

// Octave 3 starts with middle C; note 0 is the C of octave 0.
double NoteFreq(int semitone) { return 261.63 * std::pow(2.0, (semitone - 36) / 12.0); }

// On the real machine: when everything handed to the speaker has sounded.
double gSoundEnd = 0;

void Sound(double freq, double totalSecs) {
    double part = gTune.style == 1 ? 1.0 : gTune.style == 2 ? 0.75 : 0.875;
    // What is left of the note's time is a silent gap: a 0.5 s note in normal style sounds for
    // 0.4375 s.
    double soundSecs = freq > 0 ? totalSecs * part : 0;
    gRendered.push_back({freq, soundSecs, totalSecs, gTune.background});
    double now = SteadySecs();
    // A note starts when the earlier ones end, or now if they already have: with the end at 10.0
    // and now at 9.5, a 0.5 s note moves the end to 10.5.
    gSoundEnd = (gSoundEnd > now ? gSoundEnd : now) + totalSecs;
    // Out of sight the tone is skipped, but the end time has already moved, so a foreground tune
    // still waits for it.
    if (!WindowHidden()) HostQueueTone(freq, soundSecs, totalSecs);
}

// Foreground tunes return when they (and the notes queued before them) have
// sounded; keys typed meanwhile stay pending.
void WaitForTune() { HostWaitUntil(gSoundEnd, false); }

int ReadNumber(const std::string& s, size_t& i, int fallback) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback;
    int v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
    return v;
}

// Each dot adds half of what the one before added: 0.5 s with two dots gives 0.5 + 0.25 + 0.125 =
// 0.875 s.
double Dots(const std::string& s, size_t& i, double secs) {
    double add = secs;
    while (i < s.size() && s[i] == '.') {
        add /= 2;
        secs += add;
        ++i;
    }
    return secs;
}

double LengthSecs(int length) { return (4.0 / (length > 0 ? length : 4)) * 60.0 / gTune.tempo; }

}  // namespace

void StopSound() {
    gSoundEnd = 0;
    HostClearAudio();
}

void ResetTuneState() {
    gTune = TuneState();
    gSoundEnd = 0;
}
const std::vector<SoundNote>& RenderedSound() { return gRendered; }
void ClearRenderedSound() { gRendered.clear(); }

void PlayTune(const std::string& tune) {
    static const int kNoteOffset[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    double foreground = 0;
    size_t i = 0;
    while (i < tune.size()) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(tune[i++])));
        if (c == ' ' || c == ';') continue;
        if (c == 'M' && i < tune.size()) {
            char m = static_cast<char>(std::toupper(static_cast<unsigned char>(tune[i++])));
            if (m == 'B') gTune.background = true;
            else if (m == 'F') gTune.background = false;
            else if (m == 'L') gTune.style = 1;
            else if (m == 'N') gTune.style = 0;
            else if (m == 'S') gTune.style = 2;
        } else if (c == 'T') {
            int t = ReadNumber(tune, i, 120);
            // A value out of range leaves the tempo as it was, so it can't become 0, the divisor
            // in LengthSecs.
            if (t >= 32 && t <= 255) gTune.tempo = t;
        } else if (c == 'O') {
            int o = ReadNumber(tune, i, 4);
            if (o >= 0 && o <= 6) gTune.octave = o;
        } else if (c == 'L') {
            int l = ReadNumber(tune, i, 4);
            if (l >= 1 && l <= 64) gTune.length = l;
        } else if (c == '<') {
            if (gTune.octave > 0) --gTune.octave;
        } else if (c == '>') {
            if (gTune.octave < 6) ++gTune.octave;
        } else if (c == 'P') {
            int l = ReadNumber(tune, i, gTune.length);
            double secs = Dots(tune, i, LengthSecs(l));
            Sound(0, secs);
            if (!gTune.background) foreground += secs;
        } else if (c == 'N') {
            int n = ReadNumber(tune, i, 0);
            double secs = Dots(tune, i, LengthSecs(gTune.length));
            // N counts from 1 and 0 is a rest, so N37 becomes semitone 36, middle C.
            Sound(n > 0 ? NoteFreq(n - 1) : 0, secs);
            if (!gTune.background) foreground += secs;
        } else if (c >= 'A' && c <= 'G') {
            int semitone = gTune.octave * 12 + kNoteOffset[c - 'A'];
            if (i < tune.size() && (tune[i] == '#' || tune[i] == '+')) { ++semitone; ++i; }
            else if (i < tune.size() && tune[i] == '-') { --semitone; ++i; }
            int l = ReadNumber(tune, i, gTune.length);
            double secs = Dots(tune, i, LengthSecs(l));
            Sound(NoteFreq(semitone), secs);
            if (!gTune.background) foreground += secs;
        }
    }
    // One wait covers the whole string; a tune played wholly in the background returns without it.
    if (foreground > 0) WaitForTune();
}

void Beep() {
    bool bg = gTune.background;
    int style = gTune.style;
    gTune.background = false;
    // Legato lets the tone fill its whole 0.25 s; the tune's own style and mode are put back
    // below.
    gTune.style = 1;
    Sound(800.0, 0.25);
    gTune.background = bg;
    gTune.style = style;
    WaitForTune();
}
