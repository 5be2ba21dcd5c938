// The time-of-day clock, sleeps and random numbers.
#pragma once
#include <cstdint>
#include <string>

float Timer();                   // seconds since midnight, in ticks of 1/18.2 s
// The timer taken to the nearest whole second, modulo 60: the value the
// play clock and the idle counts watch for a change.
int16_t SecondsOfMinute();
std::string TimeOfDayText();     // "HH:MM:SS", 24-hour
void SleepSecs(float secs);      // a key press ends it early and stays pending
float Rnd();                     // uniform in [0, 1)
void Randomize(double seed);
void RandomizeTimer();           // seeds from the timer
