/*
 * Opens the screen in the asked palette, with any CGAMode but 1 counting as 0.
 */
#include "render/palette.h"

#include "machine/screen.h"
#include "state/settings.h"

void SetPalette(int16_t& paletteNo, int16_t& background) {
    OpenWithCgaPalette(paletteNo, background, gSettings.CGAMode == 1);
}
