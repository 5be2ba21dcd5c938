// The time-of-day clock, sleeps and random numbers.
#pragma once
#include <string>

float Timer();                   // seconds since midnight, in ticks of 1/18.2 s
std::string TimeOfDayText();     // "HH:MM:SS", 24-hour
void SleepSecs(float secs);      // a key press ends it early and stays pending
float Rnd();                     // uniform in [0, 1)
void Randomize(double seed);
void RandomizeTimer();           // seeds from the timer
