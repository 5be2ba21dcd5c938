// The converter on bitmaps the tests make byte by byte.
#include "tests/tindrel_fixture.h"

#include "machine/keyboard.h"
#include "machine/program_end.h"

using namespace tindrelfix;

TEST(TindrelGetField, SplitsAtEverySeparator) {
    struct Case {
        // The table fixes the edges: a field between two neighbouring blanks or after the last one
        // is empty, as is field 0 of a text with blanks. A text without the separator comes back
        // whole for field 5 as well as for field 1.
        int16_t n;
        const char* text;
        const char* want;
    } cases[] = {
        {2, "a b c", "b"}, {3, "a b c", "c"}, {4, "a b c", ""},   {2, "a  b", ""},   {3, "a  b", "b"},
        {3, "a b ", ""},   {1, "abc", "abc"}, {5, "abc", "abc"},  {1, "", ""},       {0, "a b", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetField(c.n, " ", c.text), c.want) << c.text << " field " << c.n;
    std::string many;
    for (int i = 1; i <= 130; ++i) many += std::to_string(i) + " ";
    EXPECT_EQ(GetField(128, " ", many), "128");
    EXPECT_EQ(GetField(129, " ", many), "");  // room for 128 fields
}

using TindrelCommandLine = TindrelTest;

TEST_F(TindrelCommandLine, UsageForNothingOrHelp) {
    EXPECT_EQ(Convert("   "), 1);
    EXPECT_EQ(ScreenRows(), OnScreen(UsageLines()));
    // Starts again from a fresh machine, so the rows compared below come from the second command
    // alone.
    StartHeadless(root);
    EXPECT_EQ(Convert(" /? "), 0);
    EXPECT_EQ(ScreenRows(), OnScreen(UsageLines()));
}

TEST_F(TindrelCommandLine, NoBlankIsAnIncorrectCommandLine) {
    EXPECT_EQ(Convert("  PICTURE.BMP "), 1);
    std::vector<std::string> want = {"Incorrect Command line: picture.bmp", ""};
    want.insert(want.end(), UsageLines().begin(), UsageLines().end());
    EXPECT_EQ(ScreenRows(), OnScreen(want));
}

using TindrelPalette = TindrelTest;

TEST_F(TindrelPalette, DetectsTheSixPalettesAndTellsTheNearMissesApart) {
    for (const PaletteCase& c : PaletteCases()) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.want));
        StartHeadless(root);
        Write("p.bmp", MakeBmp(320, 200, c.palette, Busy));
        ASSERT_EQ(Convert("p.bmp p.pic 0 0 319 199"), 0);
        EXPECT_EQ(gConverter.detectedPalette, c.want);
        if (c.want != 0) {
            EXPECT_EQ(ScreenRows(), DetectedReport(c.want));
            EXPECT_EQ(FinalTextLines(true), DetectedReportExact(c.want));
        } else {
            EXPECT_EQ(ScreenRows()[0], "Warning! Palette not detected");
        }
    }
}

TEST_F(TindrelPalette, NoMatchWarnsListsTheFirstFourColoursAndStillWrites) {
    std::vector<ColorRgb> palette = Padded({{10, 20, 30}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}});
    Write("odd.bmp", MakeBmp(320, 200, palette, Busy));
    ASSERT_EQ(Convert("odd.bmp odd.pic 0 0 319 199"), 0);
    EXPECT_EQ(gConverter.colorCount, 5);  // the black of the padding is the fifth
    std::string colours =
        "Color 0 : R= 10  G= 20 B= 30 Color 1 : R= 0  G= 255 B= 0 "
        "Color 2 : R= 255  G= 0 B= 0 Color 3 : R= 255  G= 255 B= 0 ";
    EXPECT_EQ(ScreenRows(), OnScreen({"Warning! Palette not detected",
                                      "You may need to manually select a palette in your QBasic code", colours}));
    // The program's output keeps the colour list whole, its last blank too.
    EXPECT_EQ(FinalTextLines(true), (std::vector<std::string>{"Warning! Palette not detected",
                                      "You may need to manually select a palette in your QBasic code", colours}));
    ExpectPicture("odd.pic", 0, 0, 320, 200, Busy);
}

TEST_F(TindrelPalette, FewerThanFourColoursListZeroForTheMissingOnes) {
    Write("two.bmp", MakeBmp(8, 8, {{0, 0, 0}, {255, 255, 255}}, [](int x, int y) { return (x + y) % 2; }));
    ASSERT_EQ(Convert("two.bmp two.pic 0 0 7 7"), 0);
    // The zeros listed for colours 2 and 3 look like black entries, but the count stays at the two
    // colours the file holds.
    EXPECT_EQ(gConverter.colorCount, 2);
    EXPECT_EQ(ScreenRows(), OnScreen({"Warning! Palette not detected",
                                      "You may need to manually select a palette in your QBasic code",
                                      "Color 0 : R= 0  G= 0 B= 0 Color 1 : R= 255  G= 255 B= 255 "
                                      "Color 2 : R= 0  G= 0 B= 0 Color 3 : R= 0  G= 0 B= 0 "}));
}

TEST_F(TindrelPalette, MoreThanSixtyFiveColoursAreCountedAndNeverMatch) {
    std::vector<ColorRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
    // Entry 0 would be (0, 255, 0); black gives the listing checked below its zeros. The count
    // stays 256 because no other entry has red 0.
    palette[0] = {0, 0, 0};
    Write("grey.bmp", MakeBmp(320, 200, palette, Busy));
    ASSERT_EQ(Convert("grey.bmp grey.pic 0 0 319 199"), 0);
    EXPECT_EQ(gConverter.colorCount, 256);
    EXPECT_EQ(gConverter.detectedPalette, 0);
    EXPECT_EQ(ScreenRows()[0], "Warning! Palette not detected");
    EXPECT_EQ(ScreenRows()[2].substr(0, 27), "Color 0 : R= 0  G= 0 B= 0 C");
    ExpectPicture("grey.pic", 0, 0, 320, 200, Busy);
}

using TindrelPicture = TindrelTest;

TEST_F(TindrelPicture, TheUsageExamplesWriteWholeScreenAndCornerPictures) {
    Write("example.bmp", MakeBmp(320, 200, Padded(CgaColors(2)), Busy));
    ASSERT_EQ(Convert("example.bmp example.pic 0 0 319 199"), 0);
    std::string whole = ReadHostFile(Host("example.pic"));
    // Four pixels share a byte, so a row of 320 takes 80 bytes and 200 rows take 16000. The
    // picture's own header adds 4 and the file header before it 7.
    ASSERT_EQ(whole.size(), 7u + 16004u);
    // The 7 bytes are the header that QBasic's BSAVE writes: the mark FD, a segment, an offset and
    // a length, the last three as two bytes each, low byte first. The segment in bytes 1 and 2 is
    // left unchecked.
    EXPECT_EQ(static_cast<uint8_t>(whole[0]), 0xFD);
    EXPECT_EQ(whole[3], 0);  // offset 0
    EXPECT_EQ(whole[4], 0);
    // The casts matter because char may be signed: 16004 is 3E84 in hex, and the low byte 84 would
    // otherwise turn negative and spoil the result.
    EXPECT_EQ(static_cast<uint8_t>(whole[5]) | (static_cast<uint8_t>(whole[6]) << 8), 16004);
    ExpectPicture("example.pic", 0, 0, 320, 200, Busy);

    StartHeadless(root);
    ASSERT_EQ(Convert("example.bmp corner.pic 0 0 118 64"), 0);
    std::string corner = ReadHostFile(Host("corner.pic"));
    // 119 pixels need 238 bits, which round up to 30 bytes a row; 65 rows make 1950, plus the same
    // 4 bytes as above.
    ASSERT_EQ(corner.size(), 7u + 1954u);
    EXPECT_EQ(static_cast<uint8_t>(corner[5]) | (static_cast<uint8_t>(corner[6]) << 8), 1954);
    ExpectPicture("corner.pic", 0, 0, 119, 65, Busy);
}

TEST_F(TindrelPicture, RectanglesTakeTheirCornersInAnyOrderAndMissingFieldsAsZero) {
    Write("r.bmp", MakeBmp(320, 200, Padded(CgaColors(1)), Busy));
    ASSERT_EQ(Convert("r.bmp a.pic 300 150 20 10"), 0);
    // Both corners belong to the rectangle, so x 20 to 300 is 281 columns and y 10 to 150 is 141
    // rows.
    ExpectPicture("a.pic", 20, 10, 281, 141, Busy);
    StartHeadless(root);
    ASSERT_EQ(Convert("r.bmp b.pic 5 7"), 0);  // ends at (0, 0)
    ExpectPicture("b.pic", 0, 0, 6, 8, Busy);
    StartHeadless(root);
    ASSERT_EQ(Convert("r.bmp c.pic 10x 4.6"), 0);  // leading number 10, 4.6 to the nearest 5
    ExpectPicture("c.pic", 0, 0, 11, 6, Busy);
    StartHeadless(root);
    // Two blanks make an empty field 3; every later field moves up one place.
    ASSERT_EQ(Convert("r.bmp d.pic  40 30 50"), 0);
    // Field 3, the first x, is empty and counts as 0; 40 becomes the first y, and 30 and 50 the
    // other corner. The rectangle is (0, 40)-(30, 50), 31 by 11.
    ExpectPicture("d.pic", 0, 40, 31, 11, Busy);
}

TEST_F(TindrelPicture, UpperCaseNamesAreUsedInLowerCase) {
    Write("drawing.bmp", MakeBmp(320, 200, Padded(CgaColors(4)), Busy));
    ASSERT_EQ(Convert("DRAWING.BMP TITLE.PIC 0 0 319 199"), 0);
    EXPECT_TRUE(HostExists(Host("title.pic")));
    EXPECT_FALSE(HostExists(Host("TITLE.PIC")));
    ExpectPicture("title.pic", 0, 0, 320, 200, Busy);
}

// Bitmaps as drawing programs store them, each converted whole and read back.
TEST_F(TindrelPicture, ReadsShortPalettesPaddedRowsAndTopDownBitmaps) {
    // Stored rows fill up to a multiple of 4 bytes, so the odd widths test the padding: 317 pixels
    // take 320 bytes at 8 bits and 160 at 4 bits, and a width of 1 still takes 4.
    struct Case {
        const char* what;
        int w, h;
        std::vector<ColorRgb> palette;
        // The braces below fill it in order: top-down, bits a pixel, compression, a colours-used
        // field of 0, header size. Members left out keep their defaults.
        BmpShape shape;
    } cases[] = {
        {"four palette entries", 320, 200, CgaColors(3), {}},
        {"16 entries, colours-used 0", 320, 200, Padded(CgaColors(3), 16), {false, 8, 0, true}},
        {"width 317: padded rows", 317, 200, CgaColors(3), {}},
        {"width 1", 1, 200, CgaColors(3), {}},
        {"top-down", 320, 200, Padded(CgaColors(3)), {true}},
        {"top-down, odd width", 243, 131, CgaColors(3), {true}},
        {"124-byte header", 301, 77, Padded(CgaColors(3)), {false, 8, 0, false, 124}},
        {"4 bits", 320, 200, Padded(CgaColors(3), 16), {false, 4}},
        {"4 bits, odd width", 317, 200, CgaColors(3), {false, 4}},
        {"4 bits, top-down, colours-used 0", 243, 131, Padded(CgaColors(3), 16), {true, 4, 0, true}},
        {"run-length 8 bits", 320, 200, Padded(CgaColors(3)), {false, 8, 1}},
        {"run-length 8 bits, odd width", 301, 77, CgaColors(3), {false, 8, 1}},
        {"run-length 4 bits", 320, 200, Padded(CgaColors(3), 16), {false, 4, 2}},
        {"run-length 4 bits, odd width", 243, 131, CgaColors(3), {false, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartHeadless(root);
        Write("in.bmp", MakeBmp(c.w, c.h, c.palette, Busy, c.shape));
        ASSERT_EQ(Convert("in.bmp out.pic 0 0 " + std::to_string(c.w - 1) + " " + std::to_string(c.h - 1)), 0);
        // Each case takes its colours from CgaColors(3), so the detection must give 3 for a
        // palette of 4 entries and for a padded one.
        EXPECT_EQ(gConverter.detectedPalette, 3);
        ExpectPicture("out.pic", 0, 0, c.w, c.h, Busy);
    }
}

// Long runs of one colour, capped at 255 a run, and two-colour bitmaps of one
// bit a pixel.
TEST_F(TindrelPicture, ReadsLongRunsAndOneBitBitmaps) {
    // The first 300 pixels of a row have one colour, which the cap splits into runs of 255 and 45.
    // The upper and lower halves differ, so a picture read upside down fails too.
    Pixels bands = [](int x, int y) { return x < 300 ? (y < 100 ? 2 : 1) : 3; };
    for (BmpShape shape : {BmpShape{false, 8, 1}, BmpShape{false, 4, 2}}) {
        SCOPED_TRACE(shape.bits);
        StartHeadless(root);
        Write("bands.bmp", MakeBmp(320, 200, Padded(CgaColors(4), 16), bands, shape));
        ASSERT_EQ(Convert("bands.bmp bands.pic 0 0 319 199"), 0);
        EXPECT_EQ(gConverter.detectedPalette, 4);
        ExpectPicture("bands.pic", 0, 0, 320, 200, bands);
    }
    // Groups of three pixels do not line up with the 8 pixels of a byte, so a wrong bit order
    // shows. Width 317 also leaves 5 pixels in the last of the 40 bytes used.
    Pixels checks = [](int x, int y) { return (x / 3 + y) % 2; };
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
        StartHeadless(root);
        Write("mono.bmp", MakeBmp(317, 123, {{0, 0, 0}, {255, 255, 255}}, checks, {topDown, 1}));
        ASSERT_EQ(Convert("mono.bmp mono.pic 0 0 316 122"), 0);
        EXPECT_EQ(gConverter.colorCount, 2);
        ExpectPicture("mono.pic", 0, 0, 317, 123, checks);
    }
}

// Run-length data may end a row early, move on by a delta, or end the
// picture early: the pixels it passes over stay colour 0.
TEST_F(TindrelPicture, RunLengthSkipsLeaveColourZero) {
    std::string bmp = MakeBmp(8, 4, CgaColors(2), [](int, int) { return 0; }, {false, 8, 1});
    bmp.resize(bmp.size() - 4 * 4);   // the made data: one run and an end for each of 4 rows
    // Built from a list of characters, since a text literal would end at the first zero byte.
    std::string data = {
        3, 1, 0, 0,                      // bottom row: three of colour 1, then the row ends
        0, 2, 2, 1,                      // delta: two right, one up
        0, 3, 2, 3, 2, 0,                // three as they are, padded
        0, 0, 2, 3,                      // the row ends; two of colour 3 in the next
        0, 1,                            // the picture ends
    };
    bmp += data;
    Put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
    Write("skips.bmp", bmp);
    ASSERT_EQ(Convert("skips.bmp skips.pic 0 0 7 3"), 0);
    // After the bottom row the position is the start of the row above it. The delta moves it to
    // column 2, one row higher, where 2, 3, 2 make 00232000. The row in between is never touched,
    // and the last run puts two of colour 3 at the start of the top row.
    const char* rows[4] = {"33000000", "00232000", "00000000", "11100000"};   // top row first
    ExpectPicture("skips.pic", 0, 0, 8, 4, [&](int x, int y) { return rows[y][x] - '0'; });
}

TEST_F(TindrelPicture, ASmallBitmapLeavesTheRestOfTheScreenBlack) {
    Write("s.bmp", MakeBmp(10, 5, CgaColors(2), [](int, int) { return 3; }));
    ASSERT_EQ(Convert("s.bmp s.pic 0 0 19 9"), 0);
    ExpectPicture("s.pic", 0, 0, 20, 10, [](int x, int y) { return x < 10 && y < 5 ? 3 : 0; });
}

// Each bad input ends with one line naming the problem, status 1, and no
// picture, not even a part of one.
TEST_F(TindrelPicture, BadInputEndsWithOneLineAndNoPicture) {
    // A valid bitmap that several cases share. Its rows take 320 bytes, so the truncated case,
    // which drops 321, lacks one row and one byte.
    std::string good = MakeBmp(320, 200, Padded(CgaColors(2)), Busy);
    BmpShape trueColour;
    trueColour.bits = 24;
    BmpShape bitFields;
    // In a bitmap header compression 1 is run-length data for 8 bits, 2 the same for 4 bits, and 3
    // means bit fields.
    bitFields.compression = 3;
    BmpShape rle4For8;
    rle4For8.compression = 2;
    BmpShape topDownRle;
    topDownRle.topDown = true;
    topDownRle.compression = 1;
    std::string cutRle = MakeBmp(320, 200, Padded(CgaColors(2)), Busy, {false, 8, 1});
    cutRle.resize(cutRle.size() / 2);
    // The file size in the header is made to match the cut file, so that field cannot give the cut
    // away and the data itself must be found short.
    Put32(cutRle, 2, static_cast<uint32_t>(cutRle.size()));
    BmpShape os2;
    os2.infoSize = 12;
    struct Case {
        const char* what;
        std::string file;      // "" : no bitmap at all
        std::string command;
        std::string message;
    } cases[] = {
        {"missing", "", "in.bmp out.pic 0 0 9 9", "File not found: in.bmp"},
        {"a folder", "folder", "in.bmp out.pic 0 0 9 9", "in.bmp is a folder, not a file"},
        {"a text file", "hello, world\r\n", "in.bmp out.pic 0 0 9 9", "in.bmp is not a bitmap"},
        {"empty", "", "in.bmp out.pic 0 0 9 9", "in.bmp is not a bitmap"},
        {"24 bits", MakeBmp(8, 8, {}, Busy, trueColour), "in.bmp out.pic 0 0 9 9",
         "in.bmp is not a 1-, 4- or 8-bit palette bitmap (it has 24 bits a pixel)"},
        {"bit fields", MakeBmp(8, 8, CgaColors(2), Busy, bitFields), "in.bmp out.pic 0 0 9 9",
         "in.bmp is not a 1-, 4- or 8-bit palette bitmap (its pixels are compressed in a way tindrel cannot read)"},
        {"4-bit run-length data for 8 bits", MakeBmp(8, 8, CgaColors(2), Busy, rle4For8), "in.bmp out.pic 0 0 9 9",
         "in.bmp is not a 1-, 4- or 8-bit palette bitmap (its pixels are compressed in a way tindrel cannot read)"},
        {"top-down run-length", MakeBmp(8, 8, CgaColors(2), Busy, topDownRle), "in.bmp out.pic 0 0 9 9",
         "in.bmp is not a sound bitmap (a top-down bitmap cannot be run-length encoded)"},
        {"run-length data cut short", cutRle, "in.bmp out.pic 0 0 9 9", "in.bmp is shorter than its header says"},
        {"OS/2 header", MakeBmp(8, 8, CgaColors(2), Busy, os2), "in.bmp out.pic 0 0 9 9",
         "in.bmp is not a 1-, 4- or 8-bit palette bitmap (its header is of the old OS/2 kind)"},
        {"truncated", good.substr(0, good.size() - 321), "in.bmp out.pic 0 0 9 9", "in.bmp is shorter than its header says"},
        {"too wide", MakeBmp(321, 2, CgaColors(2), Busy), "in.bmp out.pic 0 0 9 9",
         "in.bmp is 321x2 pixels, larger than the 320x200 screen"},
        {"too high", MakeBmp(2, 201, CgaColors(2), Busy), "in.bmp out.pic 0 0 9 9",
         "in.bmp is 2x201 pixels, larger than the 320x200 screen"},
        {"rectangle off the right", good, "in.bmp out.pic 0 0 320 199",
         "The rectangle (0, 0)-(320, 199) is not wholly on the 320x200 screen (x 0 to 319, y 0 to 199)"},
        {"rectangle above the top", good, "in.bmp out.pic 0 -1 9 9",
         "The rectangle (0, -1)-(9, 9) is not wholly on the 320x200 screen (x 0 to 319, y 0 to 199)"},
        {"no picture name", good, "in.bmp  0 0 9 9", "No picture file name given (the second field is empty)"},
        {"pixel byte 4", MakeBmp(20, 10, Padded(CgaColors(2)), [](int x, int y) { return x == 13 && y == 2 ? 4 : 1; }),
         "in.bmp out.pic 0 0 9 9",
         "in.bmp uses palette index 4 at (13, 2): only indexes 0 to 3 can be drawn; save the four colours as "
         "palette entries 0 to 3"},
    };
    // The last case has its bad pixel at (13, 2), outside the rectangle (0, 0)-(9, 9), so the
    // whole bitmap is checked and not just the part to be saved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An emptied folder keeps the cases apart: the folder named in.bmp from the second case
        // would stand in the way of the file the third one writes.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        StartHeadless(root);
        // An empty file text normally leaves in.bmp out. The case called empty is the exception
        // and gets a file of no bytes, so its label is part of the set-up and cannot be changed
        // alone.
        if (c.file == "folder") std::filesystem::create_directories(Host("in.bmp"));
        else if (!c.file.empty() || std::string(c.what) == "empty") Write("in.bmp", c.file);
        EXPECT_EQ(Convert(c.command), 1);
        EXPECT_EQ(LastEndMessage(), c.message);
        size_t left = 0;
        for (const auto& entry : std::filesystem::directory_iterator(root)) left += entry.path().filename() != "in.bmp";
        EXPECT_EQ(left, 0u) << "files written beside the bitmap";
    }
}

TEST_F(TindrelPicture, AnEarlierPictureStaysWholeWhenTheNewOneFails) {
    Write("old.pic", "earlier picture");
    // Index 9 stands in the last column, so each row looks good until its end. Opening old.pic for
    // writing before the pixels are checked would empty it and fail this test.
    Write("in.bmp", MakeBmp(320, 200, Padded(CgaColors(2)), [](int x, int) { return x == 319 ? 9 : 0; }));
    EXPECT_EQ(Convert("in.bmp old.pic 0 0 319 199"), 1);
    EXPECT_EQ(ReadHostFile(Host("old.pic")), "earlier picture");
}

using TindrelPreview = TindrelTest;

// With a display the picture shows in its detected palette until a key.
TEST_F(TindrelPreview, ShowsTheSavedPictureInTheDetectedPaletteThenReports) {
    gConverter.previewChoice = 1;
    Write("in.bmp", MakeBmp(320, 200, Padded(CgaColors(6)), Busy));
    // The checks in the script run only if the script is reached. Without this flag a conversion
    // that skipped the preview would pass them by unseen.
    bool seen = false;
    ScriptCall([&] {
        seen = true;
        EXPECT_FALSE(gScreen.textMode);
        EXPECT_EQ(gScreen.colorSelect, 16);
        EXPECT_EQ(gScreen.modeControl, 0x2E);
        EXPECT_EQ(std::string(gScreen.grid40[0], 5), "Key..");
        // Counted, so that a wrong picture gives one failure and not up to 61440. The top 8 rows
        // are left out, because the text Key.. is written over them.
        int wrong = 0;
        for (int y = 8; y < 200; ++y)
            for (int x = 0; x < 320; ++x) wrong += gScreen.pixels[y][x] != Busy(x, y);
        EXPECT_EQ(wrong, 0);
    });
    ScriptKeys(" ");
    ASSERT_EQ(Convert("in.bmp out.pic 0 0 319 199"), 0);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gScreen.textMode);
    EXPECT_EQ(ScreenRows(), DetectedReport(6));
}

TEST_F(TindrelPreview, ClosingThePreviewWindowStillGivesTheReport) {
    gConverter.previewChoice = 1;
    Write("in.bmp", MakeBmp(320, 200, Padded(CgaColors(1)), Busy));
    ScriptCall([] { EndProgram(0); });  // what closing the window does
    ASSERT_EQ(Convert("in.bmp out.pic 0 0 319 199"), 0);
    // A status of 0 alone would prove little, since EndProgram is given 0 as well. The report on
    // the screen shows that the conversion went on after the preview was closed.
    EXPECT_EQ(ScreenRows(), DetectedReport(1));
}

TEST_F(TindrelPreview, WithoutADisplayNoKeyIsAwaited) {
    Write("in.bmp", MakeBmp(320, 200, Padded(CgaColors(1)), Busy));
    ASSERT_EQ(Convert("in.bmp out.pic 0 0 319 199"), 0);  // an empty key script would end with kScriptEnded
    // Zero polls is stricter than not waiting: even one look at the keyboard fails.
    EXPECT_EQ(PollCount(), 0);
    EXPECT_EQ(ScreenRows(), DetectedReport(1));
}
