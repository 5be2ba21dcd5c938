// The converter on bitmaps written by real image tools: Pillow (python3-pil)
// and ImageMagick's convert (imagemagick).  Each tool is handed exact
// palettes and pixel indexes, so the picture the converter writes can be
// checked pixel by pixel.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "tests/tindrel_fixture.h"

using namespace tindrelfix;

namespace {

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A python that has Pillow: Debian's own first (python3-pil installs there).
std::string PillowPython() {
    for (const char* py : {"/usr/bin/python3", "python3"})
        if (Succeeds(std::string(py) + " -c 'import PIL'")) return py;
    return "";
}

bool HaveImageMagick() { return Succeeds("convert -version | grep -q 'Version: ImageMagick'"); }

// The palette without the black that pads it beyond four entries.
std::string PaletteList(std::vector<ColorRgb> palette) {
    while (palette.size() > 4 && palette.back().red + palette.back().green + palette.back().blue == 0) palette.pop_back();
    std::string s;
    for (const ColorRgb& c : palette)
        s += std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ",";
    return s;
}

// ImageMagick's own format, with the colour map and the pixel indexes exactly
// as given.
std::string Miff(int w, int h, const std::vector<ColorRgb>& palette, const Pixels& pixel) {
    std::string s = "id=ImageMagick class=PseudoClass colors=" + std::to_string(palette.size()) +
                    " columns=" + std::to_string(w) + " rows=" + std::to_string(h) + " depth=8\n\f\n:\x1a";
    for (const ColorRgb& c : palette) s += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s += static_cast<char>(pixel(x, y));
    return s;
}

class TindrelTools : public TindrelTest {
protected:
    // Runs a shell command in the test folder.
    void Shell(const std::string& command) {
        ASSERT_EQ(std::system(("cd '" + root + "' && " + command).c_str()), 0) << command;
    }

    void ExpectDetected(const std::string& name, int want) {
        StartHeadless(root);
        ASSERT_EQ(Convert(name + " out.pic 0 0 319 199"), 0);
        EXPECT_EQ(gConverter.detectedPalette, want);
        if (want != 0) EXPECT_EQ(ScreenRows(), DetectedReport(want));
        else EXPECT_EQ(ScreenRows()[0], "Warning! Palette not detected");
        ExpectPicture("out.pic", 0, 0, 320, 200, Busy);
    }

    void ExpectUsageExamples(const std::string& name) {
        StartHeadless(root);
        ASSERT_EQ(Convert(name + " whole.pic 0 0 319 199"), 0);
        EXPECT_EQ(ReadHostFile(Host("whole.pic")).size(), 7u + 16004u);
        ExpectPicture("whole.pic", 0, 0, 320, 200, Busy);
        StartHeadless(root);
        ASSERT_EQ(Convert(name + " corner.pic 0 0 118 64"), 0);
        EXPECT_EQ(ReadHostFile(Host("corner.pic")).size(), 7u + 1954u);
        ExpectPicture("corner.pic", 0, 0, 119, 65, Busy);
    }
};

}  // namespace

// Pillow stores just the palette it was given (four entries: the pixels
// start 70 bytes in) and pads rows to four bytes.
TEST_F(TindrelTools, PillowBitmaps) {
    std::string py = PillowPython();
    if (py.empty()) GTEST_SKIP() << "Pillow is not installed (Debian package python3-pil)";
    std::vector<PaletteCase> cases = PaletteCases();
    std::string script =
        "from PIL import Image\n"
        "def save(name, w, h, palette, upper=False):\n"
        "    im = Image.new('P', (w, h))\n"
        "    im.putpalette(palette)\n"
        "    im.putdata([(x * 7 + y * 3 + (x * y) // 11) % 4 for y in range(h) for x in range(w)])\n"
        "    im.save(name.upper() if upper else name, 'BMP')\n";
    for (size_t i = 0; i < cases.size(); ++i)
        script += "save('p" + std::to_string(i) + ".bmp', 320, 200, [" + PaletteList(cases[i].palette) + "])\n";
    script += "save('odd.bmp', 317, 123, [" + PaletteList(CgaColors(5)) + "])\n";
    script += "save('scene.bmp', 320, 200, [" + PaletteList(CgaColors(4)) + "], upper=True)\n";
    Write("make.py", script);
    Shell(py + " make.py");
    ASSERT_EQ(ReadHostFile(Host("p0.bmp"))[10], 54 + 16);  // a palette of four entries

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].what) + " " + std::to_string(cases[i].want));
        ExpectDetected("p" + std::to_string(i) + ".bmp", cases[i].want);
    }
    ExpectUsageExamples("p1.bmp");

    StartHeadless(root);
    ASSERT_EQ(Convert("odd.bmp odd.pic 0 0 316 122"), 0);
    EXPECT_EQ(gConverter.detectedPalette, 5);
    ExpectPicture("odd.pic", 0, 0, 317, 123, Busy);

    StartHeadless(root);
    ASSERT_EQ(Convert("SCENE.BMP SCENE.PIC 0 0 319 199"), 0);
    EXPECT_TRUE(HostExists(Host("scene.pic")));
    ExpectPicture("scene.pic", 0, 0, 320, 200, Busy);
}

// ImageMagick writes 8-bit bitmaps for colour maps of more than 16 entries
// (always 256 entries then), by default with the 124-byte header, so the
// pixels start 1162 bytes in; four-colour maps it writes with 4 bits a pixel,
// two-colour ones with 1, and run-length encoded ones with 8.
TEST_F(TindrelTools, ImageMagickBitmaps) {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package imagemagick)";
    std::vector<PaletteCase> cases = PaletteCases();
    std::string commands = "true";
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string n = std::to_string(i);
        Write("m" + n + ".miff", Miff(320, 200, Padded(cases[i].palette), Busy));
        // Every other one in the older format with the 40-byte header.
        commands += " && convert m" + n + ".miff -compress none " + (i % 2 ? "BMP3:" : "") + "m" + n + ".bmp";
    }
    Write("odd.miff", Miff(303, 77, Padded(CgaColors(2), 20), Busy));
    Write("four.miff", Miff(320, 200, CgaColors(2), Busy));
    commands += " && convert odd.miff -compress none ODD.BMP && convert four.miff -compress none four.bmp";
    commands += " && convert m1.miff -compress RLE BMP3:rle.bmp";
    Pixels checks = [](int x, int y) { return (x / 3 + y) % 2; };
    Write("mono.miff", Miff(317, 123, {{0, 0, 0}, {255, 255, 255}}, checks));
    commands += " && convert mono.miff -compress none mono.bmp";
    Shell(commands);
    std::string first = ReadHostFile(Host("m0.bmp"));
    ASSERT_GT(first.size(), 14u);
    EXPECT_EQ(static_cast<uint8_t>(first[10]) | (static_cast<uint8_t>(first[11]) << 8), 1162);

    for (size_t i = 0; i < cases.size(); ++i) {
        // The black that pads the colour map is a fifth colour when the four
        // hold none.
        SCOPED_TRACE(std::string(cases[i].what) + " " + std::to_string(cases[i].want));
        ExpectDetected("m" + std::to_string(i) + ".bmp", cases[i].want);
    }
    ExpectUsageExamples("m0.bmp");

    StartHeadless(root);
    ASSERT_EQ(Convert("ODD.BMP ODD.PIC 0 0 302 76"), 0);  // upper-case names, padded rows
    EXPECT_EQ(gConverter.detectedPalette, 2);
    ExpectPicture("odd.pic", 0, 0, 303, 77, Busy);

    // Four-colour maps, 4 bits a pixel, and run-length encoded ones read as
    // the same picture.
    std::string four = ReadHostFile(Host("four.bmp"));
    ASSERT_GT(four.size(), 30u);
    EXPECT_EQ(four[28], 4);
    StartHeadless(root);
    ASSERT_EQ(Convert("four.bmp four.pic 0 0 319 199"), 0);
    EXPECT_EQ(gConverter.detectedPalette, 2);
    ExpectPicture("four.pic", 0, 0, 320, 200, Busy);
    std::string rle = ReadHostFile(Host("rle.bmp"));
    ASSERT_GT(rle.size(), 34u);
    EXPECT_EQ(rle[30], 1);
    StartHeadless(root);
    ASSERT_EQ(Convert("rle.bmp rle.pic 0 0 319 199"), 0);
    EXPECT_EQ(gConverter.detectedPalette, cases[1].want);
    ExpectPicture("rle.pic", 0, 0, 320, 200, Busy);
    // Two-colour maps it writes with 1 bit a pixel.
    EXPECT_EQ(ReadHostFile(Host("mono.bmp"))[28], 1);
    StartHeadless(root);
    ASSERT_EQ(Convert("mono.bmp mono.pic 0 0 316 122"), 0);
    EXPECT_EQ(gConverter.colorCount, 2);
    ExpectPicture("mono.pic", 0, 0, 317, 123, checks);
}

// The program itself, as a script runs it: errors go to standard error as
// one line with status 1, the usage and the report to standard output.
TEST_F(TindrelTools, TheProgramsStatusAndOutput) {
    std::string program = std::string(QV_GAME_DIR) + "/tindrel";
    if (!HostExists(program)) GTEST_SKIP() << "tindrel is not built";
    auto run = [&](const std::string& args) {
        std::string cmd = "cd '" + root + "' && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 '" + program + "' " + args + " >out.txt 2>err.txt";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("/?"), 0);
    std::string out = ReadHostFile(Host("out.txt"));
    EXPECT_EQ(out.substr(0, 80), "TINDREL v1.0\n\n Usage: TINDREL example.bmp example.pic StartX StartY EndX EndY\n\n ");
    EXPECT_EQ(ReadHostFile(Host("err.txt")), "");
    EXPECT_EQ(run(""), 1);
    EXPECT_EQ(ReadHostFile(Host("out.txt")), out);
    EXPECT_EQ(run("lonely.bmp"), 1);
    EXPECT_EQ(ReadHostFile(Host("out.txt")).substr(0, 37), "Incorrect Command line: lonely.bmp\n\nT");

    EXPECT_EQ(run("MISSING.BMP out.pic 0 0 9 9"), 1);   // named as typed
    EXPECT_EQ(ReadHostFile(Host("out.txt")), "");
    EXPECT_EQ(ReadHostFile(Host("err.txt")), "File not found: MISSING.BMP\n");
    Write("big.bmp", MakeBmp(320, 201, CgaColors(2), Busy));
    EXPECT_EQ(run("big.bmp out.pic 0 0 9 9"), 1);
    EXPECT_EQ(ReadHostFile(Host("err.txt")), "big.bmp is 320x201 pixels, larger than the 320x200 screen\n");
    EXPECT_FALSE(HostExists(Host("out.pic")));

    // Without a display the report follows at once.
    Write("fine.bmp", MakeBmp(320, 200, Padded(CgaColors(5)), Busy));
    EXPECT_EQ(run("FINE.BMP Fine.Pic 0 0 319 199"), 0);
    EXPECT_EQ(ReadHostFile(Host("out.txt")), "Detected Palette:  5 \nUse the following QBasic code:OUT 985,32:OUT 984,46\n");
    EXPECT_EQ(ReadHostFile(Host("err.txt")), "");
    ExpectPicture("fine.pic", 0, 0, 320, 200, Busy);
}
