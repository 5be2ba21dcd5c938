// The keys the screen on view reads, named by what they do, for a host that
// offers keys of its own (the page's pad).  A screen tells them when it
// shows, and again when they change (the play screen after each shuffle and
// each letter typed or taken back).
#pragma once
#include <string>
#include <vector>

struct ScreenKey {
    std::string key;    // the key text, as InKey returns it ("\r", ExtKey(kScanF1), "S")
    std::string label;  // what it does: "Submit", "Help", "Up"
    bool operator==(const ScreenKey&) const = default;
};

struct ScreenKeys {
    std::vector<ScreenKey> actions;
    // On the play screen: the letter circle's letters, in the circle's order,
    // and which of them are used up (typed into the rack).  Empty elsewhere.
    std::string letters;
    std::vector<bool> used;
    bool operator==(const ScreenKeys&) const = default;
};

// Tells the host, when the keys differ from those it was told last.
void ShowScreenKeys(const ScreenKeys& keys);
// What the host was told last.
const ScreenKeys& ShownScreenKeys();
