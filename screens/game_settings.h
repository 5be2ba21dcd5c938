#pragma once

// The settings screen: F, C, P and S flip a setting; Escape saves and returns.
void GameSettings();
