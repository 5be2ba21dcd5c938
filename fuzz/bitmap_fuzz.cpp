// The converter's bitmap reader, through a whole conversion of the screen:
// a failed conversion leaves no picture, a good one a sound whole-screen
// picture that the game loads, and the bitmap is never changed.
#include "converter/tindrel.h"
#include "fuzz/fuzz_support.h"
#include "machine/image_block.h"
#include "picture/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset();
    std::string bitmap(reinterpret_cast<const char*>(data), size);
    Put("in.bmp", bitmap);
    int status = Run([] { RunConverter("in.bmp out.pic 0 0 319 199"); });
    Require(Get("in.bmp") == bitmap, "the bitmap is never changed");
    Require(!TempLeft(), "no new file is left behind");
    if (status != 0) {
        Require(!Has("out.pic"), "a failed conversion leaves no picture");
        return 0;
    }
    Require(Get("out.pic").size() == 7 + BlockBytes(320, 200), "the whole screen is saved");
    ImageBlock block = MakeBlock(kPictureEnlarged);
    Require(Run([&] { LoadPicture(".\\out.pic", block); }) == 0, "the game loads the picture");
    Require(BlockWidth(block) == 320 && BlockHeight(block) == 200, "the picture is 320x200");
    Require(gConverter.detectedPalette >= 0 && gConverter.detectedPalette <= 6, "a palette 0 to 6 is reported");
    return 0;
}
