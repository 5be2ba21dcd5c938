// Screens whose own files are on their way: minimal forms so the game links.
#include <string>

#include "machine/keyboard.h"
#include "render/helpers.h"
#include "screens/help_screens.h"
#include "screens/time_waster.h"

void QuickHelp() { WaitKey(); }
void TimeWaster() { WaitKey(); }
