// Picture files and glyph sets, loaded into the game's blocks and drawn as
// the game draws them.  The first byte chooses the file, the rest is its
// content: a glyph or icon of the start-up sets (then every text renderer
// draws with it), a circle letter, the backdrop, the quick-help picture.
#include "fuzz/fuzz_support.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "render/assets.h"
#include "render/text_renderers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    if (size < 2) return 0;
    Reset(true);
    std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);
    int kind = data[0] % 6, n = data[1];
    std::string name;
    std::function<void()> draw;
    switch (kind) {
        case 0: name = "3x5A_" + std::to_string(1 + n % 26) + ".cgf"; break;
        case 1: name = "3x5N_" + std::to_string(1 + n % 20) + ".cgf"; break;
        case 2: name = "5x5_" + std::to_string(1 + n % 6) + ".cgf"; break;
        case 3: name = "16x16_" + std::to_string(1 + n % 15) + ".cg3"; break;
        case 4: name = "8X12_" + std::to_string(1 + n % 26) + ".CG3"; break;
        default: name = n % 2 ? "GS1.CGA" : "qh.cga"; break;
    }
    PutAsset(name, file);
    int status = Run([&] {
        OpenGraphics();
        if (kind <= 3) {
            LoadGlyphSets();
            std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", symbols = "1234567890/-_#<>.,:?";
            DrawSmallText(text, 10, 10);
            DrawSmallText(symbols, 10, 20);
            DrawColorText(text, 10, 30, 1, 2);
            float x = 10, y = 40;
            DrawFramedText(symbols, x, y, 4, 1);
            PutBlock(100, 100, gAssets.tinyIcon[1 + n % 6], PUT_XOR);
            PutBlock(120, 100, gAssets.iconImage[1 + n % 15], PUT_PSET);
        } else if (kind == 4) {
            std::string letters(7, static_cast<char>('A' + n % 26));
            LoadKeyLetters(letters);
            PutBlock(150, 80, gAssets.keyLetterImage[1], PUT_PRESET);
        } else if (name == "GS1.CGA") {
            DrawBackdrop(1);
        } else {
            ImageBlock quickHelp = MakeBlock(kQuickHelpCapacity);
            LoadPicture(".\\assets\\qh.cga", quickHelp);
            PutBlock(0, 0, quickHelp, PUT_XOR);
        }
    });
    Require(Get("assets/" + name) == file, "loading never changes the file");
    if (status == 0)
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) Require(gScreen.pixels[y][x] <= 3, "every pixel is a colour 0 to 3");
    else
        Require(!Message().empty(), "a refused file is named");
    return 0;
}
