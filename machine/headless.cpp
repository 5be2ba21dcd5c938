#include "machine/headless.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "machine/files.h"
#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/pointer.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "machine/system.h"

namespace {

enum class StepKind { Key, Pointer, WaitSecs, WaitPolls, WaitUntil, Call };

struct Step {
    StepKind kind = StepKind::Key;
    std::string key;
    PointerEvent pointer;
    double secs = 0;
    long polls = 0;
    std::function<bool()> condition;
    std::function<void()> action;
};

// The virtual machine: its clock, its polls and the script.
double gNow = 12 * 3600.0;
constexpr double kPollStep = 0.005;   // virtual seconds a poll takes
long gPolls = 0;
long gWaits = 0;
long gPollsAtWait = -1;
long gCallsRun = 0;       // a call stands for something happening: it ends a wait   // the poll count when a wait last ended at once
std::vector<ShownFrame> gFrames;
std::vector<Step> gSteps;
size_t gAt = 0;
double gStepStart = 0;
long gStepPolls = 0;
long gPollsSinceKey = 0;
bool gKeyWasPending = false;
std::function<void(const std::string&)> gUnusedSteps;

// A typed key reaches the game only after it has polled a few times since
// the previous key was taken, as a person types: a screen that throws away a
// pending key before it waits cannot swallow the next scripted one.
constexpr long kKeyGap = 3;
constexpr long kPollLimit = 50'000'000;

void Advance() {
    ++gAt;
    gStepStart = gNow;
    gStepPolls = gPolls;
}

[[noreturn]] void EndRun() {
    ProgramEnd end;
    end.status = kScriptEnded;
    throw end;
}

bool InputPending() { return !gMachine.keys.empty() || PointerPending(); }

// Runs the script steps due at the current virtual time.  In a wait the
// typing gap is over.  Returns false when the script has run out.
bool Pump(bool inWait) {
    if (gPolls > kPollLimit) EndRun();
    if (gKeyWasPending && gMachine.keys.empty()) gPollsSinceKey = 0;   // the game took the key
    if (!inWait) ++gPollsSinceKey;
    bool more = true;
    while (more && gAt < gSteps.size()) {
        Step& s = gSteps[gAt];
        switch (s.kind) {
            case StepKind::Key:
                if (!gMachine.keys.empty() || (!inWait && gPollsSinceKey < kKeyGap)) {
                    more = false;
                    break;
                }
                HostQueueKey(s.key);
                Advance();
                more = false;
                break;
            case StepKind::Pointer:
                // A gesture's events arrive one at a time, as a host's do.
                if (InputPending() || (!inWait && gPollsSinceKey < kKeyGap)) {
                    more = false;
                    break;
                }
                HostQueuePointer(s.pointer.kind, s.pointer.x, s.pointer.y);
                Advance();
                more = false;
                break;
            case StepKind::WaitSecs:
                if (gNow < gStepStart + s.secs) {
                    more = false;
                    break;
                }
                Advance();
                break;
            case StepKind::WaitPolls:
                if (gPolls - gStepPolls < s.polls) {
                    more = false;
                    break;
                }
                Advance();
                break;
            case StepKind::WaitUntil:
                if (!s.condition()) {
                    more = false;
                    break;
                }
                Advance();
                break;
            case StepKind::Call: {
                // The step is used once it runs, even when it ends the
                // program (a call that closes the window, say).
                std::function<void()> action = s.action;
                ++gCallsRun;
                Advance();
                action();
                break;
            }
        }
    }
    gKeyWasPending = !gMachine.keys.empty();
    return gAt < gSteps.size();
}

// When the next step's time comes, or a negative value when it comes with
// polls or a condition.
double NextStepTime() {
    if (gAt >= gSteps.size()) return -1;
    const Step& s = gSteps[gAt];
    if (s.kind == StepKind::WaitSecs) return gStepStart + s.secs;
    return -1;
}

std::string Describe(const Step& s) {
    switch (s.kind) {
        case StepKind::Key: {
            std::string shown;
            for (unsigned char c : s.key) {
                if (c >= 32 && c < 127) shown += static_cast<char>(c);
                else shown += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
            }
            return "key \"" + shown + "\"";
        }
        case StepKind::Pointer: {
            const char* kinds[] = {"press", "move", "release"};
            return std::string("pointer ") + kinds[static_cast<int>(s.pointer.kind)] + " at " +
                   std::to_string(s.pointer.x) + "," + std::to_string(s.pointer.y);
        }
        case StepKind::WaitSecs: {
            char secs[32];
            std::snprintf(secs, sizeof secs, "%g", s.secs);
            return std::string("wait of ") + secs + " s";
        }
        case StepKind::WaitPolls: return "wait of " + std::to_string(s.polls) + " polls";
        case StepKind::WaitUntil: return "wait for a condition";
        case StepKind::Call: return "call";
    }
    return "step";
}

// ---- The hooks ----

// The test machine has no display for a player: programs that can do without
// a window do without.  Its frames go to the record instead.
bool Open(const char*, bool) { return false; }
void Close() { gMachine.windowOpen = false; }

// A poll: a little virtual time, and the steps due.  A poll that finds
// nothing pending once the script has run out ends the run: nothing more can
// come, so no test can hang.
void PumpEvents() {
    ++gPolls;
    gNow += kPollStep;
    if (!Pump(false) && !InputPending()) EndRun();
}

// A wait jumps the virtual clock to the next scripted key or to the wait's
// end, whichever comes first.
void WaitForEvents(double untilSecs) {
    ++gWaits;
    for (;;) {
        size_t keys = gMachine.keys.size();
        bool pointer = PointerPending();
        long calls = gCallsRun;
        bool more = Pump(true);
        if (gMachine.keys.size() > keys || (PointerPending() && !pointer) || gCallsRun != calls) return;   // an event came
        double next = NextStepTime();
        if (next > gNow && (untilSecs < 0 || next <= untilSecs)) {
            gNow = next;
            continue;
        }
        if (more && next < 0) {
            // The next step comes with polls or a condition: the wait ends
            // at once when the game polled before it (the poll moved the
            // clock), else after a poll's time, so that the game polls on.
            bool polled = gPolls != gPollsAtWait;
            gPollsAtWait = gPolls;
            if (!polled) gNow = untilSecs < 0 ? gNow + kPollStep : std::min(untilSecs, gNow + kPollStep);
            return;
        }
        if (untilSecs < 0) {
            // A wait with no end and nothing more to come.
            if (!more && !InputPending()) EndRun();
            return;
        }
        if (untilSecs > gNow) gNow = untilSecs;
        Pump(true);
        return;
    }
}

bool DrawScreen(bool whole) {
    gFrames.push_back({gPolls, gNow, gScreen.version, whole});
    return true;
}

void SetWindowIcon(const uint32_t*, int) {}
void HoldLastScreen() {}
void ResizeWindow(int, int) {}
void Silent() {}
void SilentTone(double, double, double) {}
double Now() { return gNow; }
int FileFinished(const std::string&, bool) { return 0; }
int FileLock(const std::string&, bool) { return 0; }
void ScreenKeysShown(const ScreenKeys&) {}   // screen_keys.cpp keeps what was told

const Host kHeadlessHost = {
    Open, Close, SetWindowIcon, PumpEvents, WaitForEvents, DrawScreen, HoldLastScreen, ResizeWindow,
    Silent, Silent, SilentTone, Silent, Now, Now, FileFinished, FileLock, ScreenKeysShown, false,
};

}  // namespace

void StartHeadless(const std::string& gameRoot, double secsSinceMidnight) {
    UseHost(kHeadlessHost);
    gMachine.windowOpen = true;
    gMachine.keys.clear();
    DropPointerEvents();
    HostWindowHidden(false);
    gNow = secsSinceMidnight;
    gPolls = 0;
    gWaits = 0;
    gPollsAtWait = -1;
    gFrames.clear();
    gMachine.finalText.clear();
    gMachine.finalTextExact.clear();
    gMachine.endMessage.clear();
    gMachine.commandLine.clear();
    gSteps.clear();
    gAt = 0;
    gStepStart = secsSinceMidnight;
    gStepPolls = 0;
    gPollsSinceKey = 0;
    gKeyWasPending = false;
    SetGameRoot(gameRoot);
    OpenTextScreen();
    ResetTuneState();
    ClearRenderedSound();
    ResetRandom();
    AllowHostPaths(false);
}

void SetCommandLine(const std::string& text) { gMachine.commandLine = text; }

void ScriptKeys(const std::string& keys) {
    for (char c : keys) ScriptKey(std::string(1, c));
}

void ScriptKey(const std::string& key) {
    Step s;
    s.kind = StepKind::Key;
    s.key = key;
    gSteps.push_back(s);
}

void ScriptPointer(PointerKind kind, int x, int y) {
    Step s;
    s.kind = StepKind::Pointer;
    s.pointer.kind = kind;
    s.pointer.x = static_cast<int16_t>(x);
    s.pointer.y = static_cast<int16_t>(y);
    gSteps.push_back(s);
}

void ScriptTap(int x, int y) {
    ScriptPointer(PointerKind::Press, x, y);
    ScriptPointer(PointerKind::Release, x, y);
}

void ScriptSwipe(const std::vector<std::pair<int, int>>& points) {
    if (points.empty()) return;
    ScriptPointer(PointerKind::Press, points.front().first, points.front().second);
    for (size_t i = 1; i < points.size(); ++i) ScriptPointer(PointerKind::Move, points[i].first, points[i].second);
    ScriptPointer(PointerKind::Release, points.back().first, points.back().second);
}

void ScriptWaitSecs(double secs) {
    Step s;
    s.kind = StepKind::WaitSecs;
    s.secs = secs;
    gSteps.push_back(s);
}

void ScriptWaitPolls(int polls) {
    Step s;
    s.kind = StepKind::WaitPolls;
    s.polls = polls;
    gSteps.push_back(s);
}

void ScriptWaitUntil(std::function<bool()> condition) {
    Step s;
    s.kind = StepKind::WaitUntil;
    s.condition = std::move(condition);
    gSteps.push_back(s);
}

void ScriptCall(std::function<void()> action) {
    Step s;
    s.kind = StepKind::Call;
    s.action = std::move(action);
    gSteps.push_back(s);
}

double VirtualNow() { return gNow; }
long PollCount() { return gPolls; }
long WaitCount() { return gWaits; }
const std::vector<ShownFrame>& ShownFrames() { return gFrames; }

void OnUnusedScriptSteps(std::function<void(const std::string&)> report) { gUnusedSteps = std::move(report); }

int RunHeadless(const std::function<void()>& entry) {
    int status = 0;
    gMachine.endMessage.clear();
    try {
        entry();
    } catch (const ProgramEnd& e) {
        status = e.status;
        gMachine.endMessage = e.message;
    }
    CaptureFinalText();
    if (gAt < gSteps.size() && gUnusedSteps) {
        size_t left = gSteps.size() - gAt;
        gUnusedSteps("the run ended with " + std::to_string(left) + " of " + std::to_string(gSteps.size()) +
                     " scripted steps unused; the first unused is step " + std::to_string(gAt + 1) + ", a " +
                     Describe(gSteps[gAt]));
    }
    return status;
}

const std::string& LastEndMessage() { return gMachine.endMessage; }
