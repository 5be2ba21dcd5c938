// libpng reports errors through longjmp; nothing here is changed after setjmp.
#pragma GCC diagnostic ignored "-Wclobbered"
#include <png.h>

#include <cstdio>
#include <vector>

#include "machine/headless.h"
#include "machine/screen.h"

// The screen as RGB rows: the graphics screen at 320x200, the text screen at
// 640x200 in light grey on black.
static void ScreenRgb(int& w, int& h, std::vector<uint8_t>& rgb) {
    if (gScreen.textMode) {
        w = 640;
        h = 200;
        rgb.assign(w * h * 3, 0);
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                const uint8_t* g = Glyph8x8(static_cast<uint8_t>(gScreen.text80[r][c]));
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        if (g[y] & (0x80 >> x)) {
                            uint8_t* p = &rgb[((r * 8 + y) * w + c * 8 + x) * 3];
                            p[0] = p[1] = p[2] = 0xAA;
                        }
            }
        return;
    }
    w = kScreenW;
    h = kScreenH;
    rgb.resize(w * h * 3);
    uint32_t shown[4];
    for (int i = 0; i < 4; ++i) shown[i] = ShownRgb(i);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = shown[gScreen.pixels[y][x] & 3];
            uint8_t* p = &rgb[(y * w + x) * 3];
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
        }
}

bool SaveScreenPng(const std::string& hostPath) {
    int sw, sh;
    std::vector<uint8_t> rgb;
    ScreenRgb(sw, sh, rgb);
    const int w = sw, h = sh;
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rgb[y * w * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}
