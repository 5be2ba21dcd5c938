#pragma once

// The idle show of the pause screen; returns on a key.
void TimeWaster();
