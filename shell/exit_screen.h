#pragma once

// The farewell and the run's statistics on the text screen; ends the program.
[[noreturn]] void ExitScreen();
