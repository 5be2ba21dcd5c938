#pragma once

// The eight-page palette test of the quick setup.
void ColorDemo();
