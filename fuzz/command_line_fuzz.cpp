// The converter's command line, in a folder that holds a good bitmap and an
// earlier picture.  A failed run changes no file; no run writes over the
// bitmap or leaves a new file behind.
#include "converter/tindrel.h"
#include "fuzz/fuzz_support.h"
#include "machine/files.h"

namespace {

// A 16x8 four-colour bitmap in palette 2.
std::string GoodBitmap() {
    const int w = 16, h = 8;
    std::string s(54 + 16 + w * h, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    s[0] = 'B';
    s[1] = 'M';
    put32(2, static_cast<uint32_t>(s.size()));
    put32(10, 54 + 16);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    s[26] = 1;
    s[28] = 8;
    put32(46, 4);
    const uint8_t rgb[4][3] = {{0, 0, 0}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}};
    for (int i = 0; i < 4; ++i) {
        s[54 + 4 * i] = static_cast<char>(rgb[i][2]);
        s[55 + 4 * i] = static_cast<char>(rgb[i][1]);
        s[56 + 4 * i] = static_cast<char>(rgb[i][0]);
    }
    for (int i = 0; i < w * h; ++i) s[70 + i] = static_cast<char>((i * 7 + i / w) % 4);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset();
    static const std::string bitmap = GoodBitmap();
    Put("in.bmp", bitmap);
    Put("old.pic", "an earlier picture");
    // The names stay inside the scratch folder (the real program also takes
    // host paths, which a fuzzer must not write to).
    AllowHostPaths(false);
    auto before = Files();
    int status = Run([&] { RunConverter(std::string(reinterpret_cast<const char*>(data), size)); });
    Require(!TempLeft(), "no new file is left behind");
    Require(Get("in.bmp") == bitmap, "the bitmap is never written over");
    if (status != 0) Require(Files() == before, "a failed run changes no file");
    return 0;
}
