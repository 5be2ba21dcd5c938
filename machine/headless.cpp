#include "machine/headless.h"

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

std::vector<Step> gSteps;
size_t gAt = 0;
double gStepStart = 0;
long gStepPolls = 0;
long gPollsSinceKey = 0;

// A typed key reaches the game only after it has polled a few times since
// the previous key, as a person types: a screen that throws away a pending
// key before it waits cannot swallow the next scripted one.
constexpr long kKeyGap = 3;
constexpr long kPollLimit = 50'000'000;

void Advance() {
    ++gAt;
    gStepStart = gMachine.virtualNow;
    gStepPolls = gMachine.polls;
}

}  // namespace

bool HeadlessPump(bool inSleep) {
    if (gMachine.polls > kPollLimit) HeadlessEndRun();
    if (!inSleep) ++gPollsSinceKey;
    while (gAt < gSteps.size()) {
        Step& s = gSteps[gAt];
        switch (s.kind) {
            case StepKind::Key:
                if (!gMachine.keys.empty()) return true;
                if (!inSleep && gPollsSinceKey < kKeyGap) return true;
                gMachine.keys.push_back(s.key);
                Advance();
                return true;
            case StepKind::Pointer:
                // A gesture's events arrive one at a time, as a host's do.
                if (!gMachine.keys.empty() || PointerPending()) return true;
                if (!inSleep && gPollsSinceKey < kKeyGap) return true;
                HostQueuePointer(s.pointer.kind, s.pointer.x, s.pointer.y);
                Advance();
                return true;
            case StepKind::WaitSecs:
                if (gMachine.virtualNow < gStepStart + s.secs) return true;
                Advance();
                break;
            case StepKind::WaitPolls:
                if (gMachine.polls - gStepPolls < s.polls) return true;
                Advance();
                break;
            case StepKind::WaitUntil:
                if (!s.condition()) return true;
                Advance();
                break;
            case StepKind::Call:
                s.action();
                Advance();
                break;
        }
    }
    return false;
}

double HeadlessNextKeyTime() {
    if (gAt >= gSteps.size()) return -1;
    const Step& s = gSteps[gAt];
    if (s.kind == StepKind::WaitSecs) return gStepStart + s.secs;
    return -1;
}

void HeadlessKeyTaken() { gPollsSinceKey = 0; }

void HeadlessEndRun() {
    ProgramEnd end;
    end.status = kScriptEnded;
    throw end;
}

void StartHeadless(const std::string& gameRoot, double secsSinceMidnight) {
    gMachine.headless = true;
    gMachine.keys.clear();
    DropPointerEvents();
    HostWindowHidden(false);
    gMachine.virtualNow = secsSinceMidnight;
    gMachine.pollStep = 0.005;
    gMachine.polls = 0;
    gMachine.finalText.clear();
    gMachine.finalTextExact.clear();
    gMachine.endMessage.clear();
    gMachine.commandLine.clear();
    gSteps.clear();
    gAt = 0;
    gStepStart = secsSinceMidnight;
    gStepPolls = 0;
    gPollsSinceKey = 0;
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

double VirtualNow() { return gMachine.virtualNow; }
long PollCount() { return gMachine.polls; }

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
    return status;
}

const std::string& LastEndMessage() { return gMachine.endMessage; }
