// libpng reports errors through longjmp; nothing here is changed after setjmp.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wclobbered"
#endif
#include <png.h>

#include <cstdio>
#include <vector>

#include "machine/files.h"
#include "machine/png_write.h"
#include "machine/screen.h"

// The screen as RGB rows: the graphics screen at 320x200, the text screen at
// 640x200.
static void ScreenRgb(int& w, int& h, std::vector<uint8_t>& rgb) {
    h = kScreenH;
    w = gScreen.textMode ? 640 : kScreenW;
    rgb.resize(w * h * 3);
    // Sized for the text screen, the wider of the two.
    uint8_t indexes[640];
    uint32_t colours[4];
    for (int y = 0; y < h; ++y) {
        ShownRow(y, indexes, colours);
        for (int x = 0; x < w; ++x) {
            uint32_t c = colours[indexes[x]];
            uint8_t* p = &rgb[(y * w + x) * 3];
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
        }
    }
}

bool SaveScreenPng(const std::string& hostPath) {
    int w, h;
    std::vector<uint8_t> rgb;
    ScreenRgb(w, h, rgb);
    return WritePng(hostPath, w, h, 3, rgb);
}

// Write callback for libpng: the io pointer is the output string that EncodePng registered.
static void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Memory needs no flushing, but a null callback would make libpng use its default, which treats
// the io pointer as a FILE.
static void NoFlush(png_structp) {}

bool EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels, std::string& out) {
    const int w = width, h = height, n = channels;
    out.clear();
    // A buffer larger than needed is accepted; a shorter one would be read past its end by the row
    // loop.
    if (w <= 0 || h <= 0 || (n != 3 && n != 4) || pixels.size() < static_cast<size_t>(w) * h * n) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Any libpng error in the calls below jumps back to this test and takes the failure branch.
    // The branch also serves failed creation, as the destroy call accepts null pointers, and it
    // clears the bytes written so far so that the caller never sees half a PNG.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, w, h, 8, n == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(&pixels[static_cast<size_t>(y) * w * n]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& hostPath, int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    std::string bytes;
    // Encoding comes before opening, so a picture that cannot be encoded leaves an existing file
    // untouched.
    if (!EncodePng(width, height, channels, pixels, bytes)) return false;
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!f) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close stands first so that it runs even after a short write; it can also report an error
    // of its own, as buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && written;
}

std::string SaveScreenshot(std::string& savedAs) {
    savedAs.clear();
    int w, h;
    std::vector<uint8_t> rgb;
    ScreenRgb(w, h, rgb);
    std::string png;
    if (!EncodePng(w, h, 3, rgb, png)) return "Screenshot not saved: the screen could not be encoded";
    for (int n = 1; n < 10000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, ".\\SHOT%04d.PNG", n);
        // Any entry, a dangling link among them, keeps its name.
        if (NameTaken(name)) continue;
        // A failed save ends the search with its reason; only a taken name moves on to the next
        // number.
        std::string failure = SaveNewFile(name, png);
        if (failure.empty()) savedAs = name;
        return failure.empty() ? "" : "Screenshot not saved: " + failure;
    }
    return "Screenshot not saved: SHOT0001.PNG to SHOT9999.PNG are all taken";
}

bool SaveScreenPngEnlarged(const std::string& hostPath, int factor) {
    int w, h;
    std::vector<uint8_t> rgb;
    ScreenRgb(w, h, rgb);
    if (factor < 1) return false;
    const int bw = w * factor, bh = h * factor;
    std::vector<uint8_t> big(static_cast<size_t>(bw) * bh * 3);
    // Integer division repeats the source pixels: with factor 3, target columns 0 to 2 read source
    // column 0 and columns 3 to 5 read column 1.
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            for (int c = 0; c < 3; ++c)
                big[(static_cast<size_t>(y) * bw + x) * 3 + c] = rgb[(static_cast<size_t>(y / factor) * w + x / factor) * 3 + c];
    return WritePng(hostPath, bw, bh, 3, big);
}
