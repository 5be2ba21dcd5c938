// The window host's parts beside sdl_host.cpp: the speaker (audio_device.cpp)
// and what it takes from Linux itself (native_system.cpp).
#pragma once
#include <string>

void WindowStartAudio();
void WindowStopAudio();
void WindowQueueTone(double freq, double soundSecs, double totalSecs);
void WindowClearAudio();
double NativeSteadySecs();
double NativeSecondsSinceMidnight();
int NativeFileFinished(const std::string& hostPath, bool removed);
int NativeFileLock(const std::string& hostPath, bool lock);
