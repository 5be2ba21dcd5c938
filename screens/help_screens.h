// The help menu (Game Basics, About, Extended Documentation) and the quick
// help that F1 shows during play.
#pragma once

void HelpInfo();
void QuickHelp();
