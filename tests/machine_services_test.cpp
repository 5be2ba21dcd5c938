// Keyboard, clock, tunes, files and the number form.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>

#include "machine/file_faults.h"
#include "machine/files.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/pointer.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "machine/system.h"
#include "machine/timer.h"
#include "render/ceil_div.h"
#include "render/file_exists.h"
#include "render/wait_key.h"
#include "state/fields.h"
#include "tests/test_support.h"

namespace {

// Exercises the machine's services without a real keyboard, clock or speaker. Most tests follow
// one order: StartHeadless for a fresh machine, then Script calls that queue keys, waits and
// gestures, then RunHeadless, which runs the body and returns a status. Inside the run virtual
// time moves on, and the tests afterwards read what was recorded: frames, notes, wake-ups, or the
// message that ended the program. File tests instead compare the bytes on the host disk with what
// the DOS-style calls wrote.
TEST(NumberForm, SinglePrecisionText) {
    struct Case { float v; const char* text; };
    // A number that is not negative gets a blank where the minus would stand, and a zero before
    // the point is dropped. Seven digits are kept: 1234567 prints in full, while 12345678 is
    // rounded to 1.234568E+07.
    const Case cases[] = {
        {0, " 0"},         {1, " 1"},          {-1, "-1"},           {0.5f, " .5"},
        {-0.25f, "-.25"},  {100.0f / 3, " 33.33333"}, {5.0f / 3, " 1.666667"},
        {12.0f / 125 * 60, " 5.76"}, {1234567, " 1234567"}, {10000000, " 1E+07"},
        {12345678, " 1.234568E+07"}, {0.001f, " .001"}, {32767, " 32767"}, {-32768, "-32768"},
        {54321.5f, " 54321.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, NumText(c.v)) << c.v;
    // The printed form adds a blank after the number, which also ends up in files through
    // FileWriteNumber.
    EXPECT_EQ(" 1 ", NumPrintText(1));
}

TEST(NumberForm, LeadingNumberRule) {
    // Text that does not start with a number gives 0, so the result alone cannot tell it from a
    // written 0.
    EXPECT_EQ(0, LeadingNumber("N"));
    EXPECT_EQ(0, LeadingNumber(""));
    EXPECT_EQ(120, LeadingNumber("  120 secs"));
    EXPECT_EQ(-7, LeadingNumber("-7x"));
    EXPECT_FLOAT_EQ(2.5f, LeadingNumber("2.5"));
}

class Files : public ::testing::Test {
protected:
    std::string root;
    void SetUp() override {
        root = MakeTempGameDir();
        StartHeadless(root);
    }
};

TEST_F(Files, LinesEndAtCrLfOrLfAndTheLastNeedsNoEnd) {
    ::mkdir((root + "/PUZZLES").c_str(), 0755);
    WriteHostFile(root + "/PUZZLES/Mixed.dat", "one\r\ntwo\nthree\r\n\r\nlast");
    DosFile f;
    // The name differs in case from the file on disk, both for the folder and for the file.
    FileOpen(f, ".\\puzzles\\MIXED.DAT", FileMode::Input);
    std::vector<std::string> lines;
    std::string line;
    while (!FileEof(f) && FileReadLine(f, line)) lines.push_back(line);
    FileClose(f);
    // The empty entry comes from the two CR LF pairs in a row and must not be skipped or taken for
    // the end.
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three", "", "last"}), lines);
}

TEST_F(Files, NamesMatchWithoutCaseAndNewFilesKeepTheGamesCase) {
    ::mkdir((root + "/Save").c_str(), 0755);
    DosFile f;
    // The existing folder is found as Save whatever the case asked for; the new file is created
    // with the spelling given here.
    FileOpen(f, ".\\SAVE\\Easy.PRR", FileMode::Output);
    FileWriteLine(f, "A|#");
    FileWriteNumber(f, 1);
    FileClose(f);
    EXPECT_EQ("A|#\r\n 1 \r\n", ReadHostFile(root + "/Save/Easy.PRR"));
    EXPECT_EQ(1, HostFileExists(".\\save\\easy.prr"));
    // A folder does not count as an existing file.
    EXPECT_EQ(0, HostFileExists(".\\save"));
    EXPECT_EQ(0, HostFileExists(".\\save\\other.prr"));
    FileDelete(".\\SAVE\\EASY.PRR");
    EXPECT_EQ(0, HostFileExists(".\\save\\easy.prr"));
}

TEST_F(Files, MissingFilesAndFoldersEndTheProgram) {
    DosFile f;
    // Reading needs the file itself, writing just the folder. The two failures therefore have
    // different messages.
    EXPECT_EQ(1, RunHeadless([&] { FileOpen(f, ".\\NOPE.DAT", FileMode::Input); }));
    EXPECT_EQ("File not found: .\\NOPE.DAT", LastEndMessage());
    EXPECT_EQ(1, RunHeadless([&] { FileOpen(f, ".\\nodir\\X.DAT", FileMode::Output); }));
    EXPECT_EQ("Path not found: .\\nodir\\X.DAT", LastEndMessage());
    // A path that climbs out of the game folder is refused as well, even though its parent exists.
    EXPECT_EQ(1, RunHeadless([&] { FileOpen(f, ".\\..\\X.DAT", FileMode::Output); }));
}

TEST_F(Files, ItemsReadAsTheConfigurationNeedsThem) {
    // Text items lose their leading blanks. Numbers end at a comma or a line end, and blanks
    // around them are ignored, so the three lines after the marker give 1, then 0, 1 and 0, then
    // 7.
    WriteHostFile(root + "/A.CFG", "  marker text\r\n 1 \r\n0,1 , 0\r\n7\r\n");
    DosFile f;
    FileOpen(f, ".\\a.cfg", FileMode::Input);
    std::string marker;
    float v[5];
    ASSERT_TRUE(FileReadItemText(f, marker));
    EXPECT_EQ("marker text", marker);
    // The kind of each item is asserted first, because the values compared below mean something
    // only after a successful read.
    for (float& x : v) ASSERT_EQ(ItemRead::Number, FileReadItemNumber(f, x));
    EXPECT_EQ(1, v[0]);
    EXPECT_EQ(0, v[1]);
    EXPECT_EQ(1, v[2]);
    EXPECT_EQ(0, v[3]);
    EXPECT_EQ(7, v[4]);
    float more;
    EXPECT_EQ(ItemRead::End, FileReadItemNumber(f, more));
    WriteHostFile(root + "/B.CFG", ".\r\nyes\r\n");
    FileOpen(f, ".\\B.CFG", FileMode::Input);
    // Takes the first line as text, so the number read that follows meets the word on the second
    // line.
    FileReadItemText(f, marker);
    EXPECT_EQ(ItemRead::NotNumber, FileReadItemNumber(f, more)) << "text where a number belongs";
}

TEST_F(Files, AReplacedFileStaysWholeUntilTheNewOneIsComplete) {
    WriteHostFile(root + "/P.PRR", "old|#\r\n");
    DosFile f;
    // In this mode the lines written stay away from the real name until FileClose, which puts the
    // new file in place of the old one.
    FileOpen(f, ".\\P.PRR", FileMode::Replace);
    FileWriteLine(f, "new|");
    EXPECT_EQ("old|#\r\n", ReadHostFile(root + "/P.PRR"));
    // Makes the next close fail after the text is written but before the rename, the moment at
    // which the old file must still be whole. It applies once: the second attempt below succeeds
    // without switching it off.
    FailNextReplaceBeforeRename(true);
    EXPECT_EQ(1, RunHeadless([&] { FileClose(f); }));
    EXPECT_EQ("old|#\r\n", ReadHostFile(root + "/P.PRR"));
    FileOpen(f, ".\\P.PRR", FileMode::Replace);
    FileWriteLine(f, "new|");
    FileClose(f);
    EXPECT_EQ("new|\r\n", ReadHostFile(root + "/P.PRR"));
}

// Everything written to a terminal so far, from its master side.
std::string TerminalText(int master) {
    std::string got;
    char buf[4096];
    // Reading drains the terminal, so a later call returns just what was written since. The
    // descriptor must be non-blocking: with nothing left, read then returns -1 and the loop ends
    // instead of waiting forever.
    for (;;) {
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    // The search resumes one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// An error at start-up stands on the final text screen and goes to standard
// error: in a terminal that shows both it appears once; a redirected
// standard error still gets it.
TEST(FinalText, AnErrorAppearsOnceInATerminal) {
    // A pseudo-terminal stands in for the user's window: the program writes to the slave side and
    // the test reads at the master. O_NOCTTY keeps it from becoming the controlling terminal of
    // the test run.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave cannot be opened until access is granted and the pair is unlocked.
    ASSERT_EQ(0, ::grantpt(master));
    ASSERT_EQ(0, ::unlockpt(master));
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    int pipeFds[2];
    ASSERT_EQ(0, ::pipe(pipeFds));
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);

    StartHeadless(MakeTempGameDir());
    const std::string message = "QUORVEL.CFG cannot be read: line 6 does not hold a number.";
    // Leaves the message in both places used below: the final text lines and LastEndMessage.
    EXPECT_EQ(1, RunHeadless([&] { FatalError(message); }));
    // Each stream owns a duplicate, so closing it leaves the slave descriptor open for the
    // explicit close at the end.
    std::FILE* out = ::fdopen(::dup(slave), "w");
    std::FILE* err = ::fdopen(::dup(slave), "w");
    WriteFinalText(out, err, FinalTextLines(), true, LastEndMessage());
    EXPECT_EQ(1u, Count(TerminalText(master), message));

    // This stream takes over the write end itself, without a duplicate. Its fclose closes the
    // descriptor, which is why just the read end is closed by hand later.
    std::FILE* errPipe = ::fdopen(pipeFds[1], "w");
    WriteFinalText(out, errPipe, FinalTextLines(), true, LastEndMessage());
    EXPECT_EQ(1u, Count(TerminalText(master), message));
    // The pipe is read before errPipe is closed, so WriteFinalText must have flushed the text by
    // the time it returns.
    EXPECT_EQ(message + "\n", TerminalText(pipeFds[0]));

    // In graphics mode the screen's text is not written: the error goes to
    // standard error only.
    WriteFinalText(out, err, FinalTextLines(), false, LastEndMessage());
    EXPECT_EQ(1u, Count(TerminalText(master), message));
    std::fclose(out);
    std::fclose(err);
    std::fclose(errPipe);
    ::close(pipeFds[0]);
    ::close(slave);
    ::close(master);

    // Both streams into one pipe, or into one file ("2>&1"): once too.
    ASSERT_EQ(0, ::pipe(pipeFds));
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    std::string logPath = MakeTempGameDir() + "/both.txt";
    int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(logFd, 0);
    for (int fd : {pipeFds[1], logFd}) {
        // Duplicates of one descriptor share a file position, so the two streams write after one
        // another in the log instead of over each other.
        std::FILE* both = ::fdopen(::dup(fd), "w");
        std::FILE* also = ::fdopen(::dup(fd), "w");
        WriteFinalText(both, also, FinalTextLines(), true, LastEndMessage());
        std::fclose(both);
        std::fclose(also);
    }
    EXPECT_EQ(1u, Count(TerminalText(pipeFds[0]), message));
    EXPECT_EQ(1u, Count(ReadHostFile(logPath), message));
    for (int fd : {pipeFds[0], pipeFds[1], logFd}) ::close(fd);
}

TEST(Keys, ExtendedKeysNeverEqualOneCharacter) {
    // An extended key is a zero character followed by the scan code. The up arrow's second
    // character is H, so the length and the leading zero keep it apart from a typed H.
    EXPECT_EQ(2u, ExtKey(kScanUp).size());
    EXPECT_NE("H", ExtKey(kScanUp));
    EXPECT_EQ('\0', ExtKey(kScanUp)[0]);
}

TEST(Clock, TicksAndTimeOfDay) {
    // The second argument is the starting time in seconds after midnight.
    StartHeadless(MakeTempGameDir(), 14 * 3600 + 3 * 60 + 22.5);
    EXPECT_EQ("14:03:22", TimeOfDayText());
    float t = Timer();
    EXPECT_LE(t, 14 * 3600 + 3 * 60 + 22.5);
    // Timer moves in steps of 1/18.2 second, so it may lag behind the exact time by up to one step
    // but is never ahead of it.
    EXPECT_GT(t, 14 * 3600 + 3 * 60 + 22.5 - 1 / 18.2);
    StartHeadless(MakeTempGameDir(), 86399.99);
    // The sleep crosses midnight: 86399.99 + 1 wraps to about 0.99.
    SleepSecs(1);
    EXPECT_LT(Timer(), 2.0f) << "back to 0 at midnight";
}

TEST(Clock, RandomNumbersRepeatUntilSeeded) {
    StartHeadless(MakeTempGameDir());
    float a[5];
    for (float& x : a) x = Rnd();
    // A new start also puts the random generator back to its beginning, so the same five numbers
    // must come again.
    StartHeadless(MakeTempGameDir());
    for (float x : a) EXPECT_EQ(x, Rnd());
    for (int i = 0; i < 1000; ++i) {
        float r = Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
    Randomize(1234.5);
    // Seeding has to change the sequence, not just continue it.
    EXPECT_NE(a[0], Rnd());
}

TEST(Clock, AKeyEndsASleepAndWaitKeyThenWaitsForANewOne) {
    StartHeadless(MakeTempGameDir());
    // Waits add up, so "a" arrives at second 1 and "b" at second 6.
    ScriptWaitSecs(1);
    ScriptKey("a");
    ScriptWaitSecs(5);
    ScriptKey("b");
    double start = VirtualNow();
    std::string got;
    RunHeadless([&] {
        SleepSecs(3);
        EXPECT_NEAR(1.0, VirtualNow() - start, 0.05) << "the key ended the sleep";
        // WaitKey must drop the "a" that ended the sleep. If it returned that key, the run would
        // end near second 1 instead of 6.
        got = WaitKey();
    });
    EXPECT_EQ("b", got);
    EXPECT_GT(VirtualNow() - start, 5.9);
}

TEST(Clock, TheRunEndsWhenTheScriptRunsOut) {
    StartHeadless(MakeTempGameDir());
    ScriptKeys("xy");
    std::string seen;
    int status = RunHeadless([&] {
        // The loop has no exit of its own. InKey ends the run once the script is empty, and
        // RunHeadless then returns kScriptEnded instead of 0.
        for (;;) seen += InKey();
    });
    EXPECT_EQ(kScriptEnded, status);
    EXPECT_EQ("xy", seen);
}

// A run that ends with scripted steps unused is reported, naming the first of
// them: a check scripted after the program's end would otherwise never run.
TEST(Script, ARunThatLeavesStepsUnusedIsReported) {
    struct Case {
        const char* what;
        std::function<void()> rest;   // scripted after the two keys the program reads
        // Compared as a part of the report. The two keys the program reads are steps 1 and 2, so
        // the first unused step is 3. A tap counts as two steps, press and release, which gives 2
        // of 4.
        std::string report;           // the start of the report; "" for none
    } cases[] = {
        {"every step used", [] {}, ""},
        {"a key", [] { ScriptKeys("z"); }, "the run ended with 1 of 3 scripted steps unused; the first unused is step 3, a key \"z\""},
        {"an extended key", [] { ScriptKey(ExtKey(kScanUp)); }, "step 3, a key \"\\x00H\""},
        {"a tap", [] { ScriptTap(5, 6); }, "2 of 4 scripted steps unused; the first unused is step 3, a pointer press at 5,6"},
        {"a check", [] { ScriptCall([] { ADD_FAILURE() << "ran after the end"; }); }, "step 3, a call"},
        {"a wait", [] { ScriptWaitSecs(2.5); ScriptKeys("z"); }, "step 3, a wait of 2.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> reports;
        // The handler keeps a reference to this turn's vector, so FailOnUnusedScriptSteps is
        // called below before that vector goes away.
        OnUnusedScriptSteps([&](const std::string& what) { reports.push_back(what); });
        StartHeadless(MakeTempGameDir());
        ScriptKeys("xy");
        c.rest();
        std::string got;
        EXPECT_EQ(0, RunHeadless([&] {
            while (got.size() < 2) got += InKey();
        }));
        FailOnUnusedScriptSteps();
        EXPECT_EQ("xy", got);
        if (c.report.empty()) {
            // The text after << is evaluated just when the check fails, so front is not called on
            // an empty vector.
            EXPECT_TRUE(reports.empty()) << reports.front();
        } else {
            ASSERT_EQ(1u, reports.size());
            EXPECT_NE(std::string::npos, reports[0].find(c.report)) << reports[0];
        }
    }
}

// Every test, run alone or after others, fails on a script left unused.
TEST(Script, EveryTestFailsOnStepsLeftUnused) {
    // Passes if the block causes exactly one non-fatal failure containing this text. The empty run
    // body reads nothing, so the single key is left over as step 1.
    EXPECT_NONFATAL_FAILURE(
        {
            StartHeadless(MakeTempGameDir());
            ScriptKeys("z");
            RunHeadless([] {});
        },
        "the first unused is step 1, a key \"z\"");
}

// A screen is shown when the game waits: after a key at the very next poll
// (not a frame later), never in the middle of drawing (printing and dropping
// a pending key are not waits), and a screen drawn in steps with pauses
// between shows each step.
TEST(Frames, AKeysFrameAtOnceAndOnlyWholeScreens) {
    StartHeadless(MakeTempGameDir());
    OpenGraphics();
    ScriptKeys("abcd");
    // Frames are shown at polls. Without further polls the script would end right after "d",
    // before its frame could appear.
    ScriptWaitPolls(2);   // the last key's frame too
    std::vector<std::pair<long, uint64_t>> drawn;   // the poll a key was taken at, the version it drew
    RunHeadless([&] {
        for (int row = 0;; row += 8) {
            std::string k = InKey();
            if (k.empty()) continue;
            // Taken before drawing, so it is the number of the poll that delivered the key.
            long poll = PollCount();
            FillBox(0, row, 50, row + 7, 1);
            // The version identifies the screen as it stood after this box and is later looked up
            // among the shown frames.
            drawn.push_back({poll, gScreen.version});
        }
    });
    ASSERT_EQ(4u, drawn.size());
    for (const auto& [poll, version] : drawn) {
        bool shown = false;
        // Version and poll must both match: the right picture one poll late would still fail.
        for (const ShownFrame& f : ShownFrames()) shown = shown || (f.version == version && f.poll == poll + 1);
        EXPECT_TRUE(shown) << "the frame of the key taken at poll " << poll << " was not shown at the next poll";
    }

    StartHeadless(MakeTempGameDir());
    OpenGraphics();
    // The key is due after one second, so the half-second pause runs its full length and WaitKey
    // still has something to wait for.
    ScriptWaitSecs(1);
    ScriptKeys("k");
    uint64_t halfDrawn = 0, stepOne = 0, stepTwo = 0;
    RunHeadless([&] {
        InKey();
        Locate(2, 2);
        PrintText("Title", false);
        // At this point the title is printed but the box is missing. Neither the printing nor
        // DropPendingKey below may cause a frame with this version.
        halfDrawn = gScreen.version;
        DropPendingKey();
        DrawBox(10, 10, 100, 100, 3);   // the first step done
        stepOne = gScreen.version;
        SleepSecs(0.5f);
        DrawBox(20, 20, 90, 90, 2);
        stepTwo = gScreen.version;
        WaitKey();
    });
    auto shown = [](uint64_t version) {
        for (const ShownFrame& f : ShownFrames())
            if (f.version == version) return true;
        return false;
    };
    EXPECT_FALSE(shown(halfDrawn)) << "a frame showed the screen half drawn";
    EXPECT_TRUE(shown(stepOne)) << "the pause shows the first step";
    EXPECT_TRUE(shown(stepTwo)) << "the wait for a key shows the second";
}

// A screen that waits for a key and reads no clock sleeps until the key; one
// that watches the seconds wakes once for each new second.
TEST(Frames, WaitsWakeOnlyWhenSomethingCanChange) {
    struct Case {
        const char* what;
        bool watchesSeconds;
        // Ten seconds give ten wake-ups for the seconds, and the upper limit leaves room for one
        // more for the key. Without a clock, the key alone may wake the game.
        long least, most;   // wake-ups over the ten seconds
    } cases[] = {{"no clock", false, 0, 1}, {"a seconds clock", true, 10, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartHeadless(MakeTempGameDir());
        OpenGraphics();
        ScriptWaitSecs(10);
        ScriptKeys("k");
        int16_t changes = 0;
        RunHeadless([&] {
            int16_t second = SecondsOfMinute();
            while (InKey().empty()) {
                // The loop must not read the clock in this case, since reading it is what makes
                // the wait wake for each new second.
                if (!c.watchesSeconds) continue;
                int16_t now = SecondsOfMinute();
                // Compares with the second seen last, so several polls within one second count as
                // one change.
                if (now != second) ++changes;
                second = now;
            }
        });
        EXPECT_GE(WaitCount(), c.least);
        EXPECT_LE(WaitCount(), c.most);
        if (c.watchesSeconds) {
            EXPECT_EQ(10, changes) << "every new second was seen";
        }
    }
}

TEST(Tunes, StateCarriesFromOneStringToTheNext) {
    StartHeadless(MakeTempGameDir());
    // Sets background play, tempo 160, octave 1 and eighth notes. The second string names neither
    // tempo nor octave, so its notes show whether those were kept.
    PlayTune("MBT160O1L8CDEDCDL4ECC");
    // Discards the recorded notes but not the tune state.
    ClearRenderedSound();
    PlayTune("MBL64AB");
    const auto& notes = RenderedSound();
    ASSERT_EQ(2u, notes.size());
    EXPECT_NEAR(110.0, notes[0].freq, 0.05);              // A of octave 1
    EXPECT_NEAR(123.47, notes[1].freq, 0.05);
    // A 64th note is 4/64 of a beat, and a beat at tempo 160 lasts 60/160 second: about 0.0234 s.
    EXPECT_NEAR(4.0 / 64 * 60 / 160, notes[0].totalSecs, 1e-9);   // tempo 160
    // Without a legato or staccato command a note sounds for 7/8 of its length and is silent for
    // the rest.
    EXPECT_NEAR(notes[0].totalSecs * 7 / 8, notes[0].soundSecs, 1e-9);
    EXPECT_TRUE(notes[0].background);
}

TEST(Tunes, NoteNumbersLegatoAndForegroundTiming) {
    StartHeadless(MakeTempGameDir());
    double start = VirtualNow();
    PlayTune("O3L4A");   // foreground: the call returns when the note ends
    // A quarter note at the default tempo of 120 lasts 60/120 = 0.5 s. The tempo 160 of another
    // test must not survive StartHeadless.
    EXPECT_NEAR(0.5, VirtualNow() - start, 1e-9);
    EXPECT_NEAR(440.0, RenderedSound()[0].freq, 0.01);
    ClearRenderedSound();
    // The closing ML has no note after it, so two notes are recorded here and legato shows up
    // first in the next string.
    PlayTune("MBL32GN1ML");
    const auto& n = RenderedSound();
    ASSERT_EQ(2u, n.size());
    EXPECT_NEAR(32.70, n[1].freq, 0.01);   // N1 is the C of octave 0
    PlayTune("MBC");
    // The reference n follows the live list, so its last entry is now the C just played. With
    // legato the sound fills the whole note.
    EXPECT_DOUBLE_EQ(n.back().totalSecs, n.back().soundSecs) << "legato carried over";
    ClearRenderedSound();
    Beep();
    // A beep is recorded like a note, at 800 Hz for a quarter of a second.
    EXPECT_NEAR(800, RenderedSound()[0].freq, 1);
    EXPECT_NEAR(0.25, RenderedSound()[0].totalSecs, 0.01);
}

TEST(Helpers, SplitFieldKeepsEarlierFieldsAndNeverOverflows) {
    // Fields count from 1. The text after the last separator is field 3 and empty, and a number
    // beyond that gives an empty string too.
    EXPECT_EQ("B", SplitField(2, "|", "A|B|"));
    EXPECT_EQ("", SplitField(3, "|", "A|B|"));
    EXPECT_EQ("", SplitField(4, "|", "A|B|"));
    // Fills the shared fieldBuffer with five entries. Splitting "x|y" next overwrites the first
    // two, so entry 3 still holds "3".
    SplitField(1, "|", "1|2|3|4|5");
    EXPECT_EQ("x", SplitField(1, "|", "x|y"));
    EXPECT_EQ("3", fieldBuffer[3]) << "entries beyond the last field keep earlier values";
    // Text without the separator is returned whole for any field number.
    EXPECT_EQ("whole", SplitField(1, "|", "whole"));
    EXPECT_EQ("whole", SplitField(5, "|", "whole"));
    EXPECT_EQ("", SplitField(1, "|", ""));
    std::string many;
    // More fields than the buffer takes: field 256 is still delivered, while field 300 comes back
    // empty instead of being written past the end.
    for (int i = 1; i <= 400; ++i) many += std::to_string(i) + "|";
    EXPECT_EQ("256", SplitField(256, "|", many));
    EXPECT_EQ("", SplitField(300, "|", many));
}

TEST(Helpers, CeilDivRoundsTheQuotientUp) {
    EXPECT_EQ(2, CeilDiv(10, 5));
    EXPECT_EQ(3, CeilDiv(11, 5));
    // Rounding goes towards the larger number, not away from zero: -2.2 becomes -2, as 2.2 becomes
    // 3.
    EXPECT_EQ(-2, CeilDiv(-11, 5));
    EXPECT_EQ(1, RunHeadless([] { CeilDiv(1, 0); }));
    // 32766.5 rounds up to 32767, the largest value 16 bits can hold.
    EXPECT_EQ(32767, CeilDiv(65533, 2));
    EXPECT_EQ(-32768, CeilDiv(-32768, 1));
    // A result that 16 bits cannot hold ends the program, never wraps.
    for (float a : {65535.f, -65538.f, 1e30f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(a);
        // The first two values miss the range by one: 65535 / 2 rounds up to 32768, and -65538 / 2
        // is -32769. NaN and infinity must end the same way.
        EXPECT_EQ(1, RunHeadless([=] { CeilDiv(a, 2); }));
        EXPECT_EQ("Overflow", LastEndMessage());
    }
}

TEST(Helpers, FileExistsCountsFilesOnly) {
    std::string root = MakeTempGameDir();
    StartHeadless(root);
    ::mkdir((root + "/assets").c_str(), 0755);
    // A name starting with a dot is an ordinary file here and must be counted.
    WriteHostFile(root + "/assets/.hidden", "x");
    WriteHostFile(root + "/assets/GS1.CGA", "x");
    EXPECT_EQ(1, FileExists(".\\assets\\gs1.cga"));
    EXPECT_EQ(1, FileExists(".\\assets\\.hidden"));
    EXPECT_EQ(0, FileExists(".\\assets"));
    EXPECT_EQ(0, FileExists(".\\assets\\none"));
}

}  // namespace

// Pointer events reach the game one at a time, in screen coordinates, and a
// press or a release is never lost to a flood of moves.
TEST(Pointer, ScriptedGesturesArriveInOrderAndClamped) {
    StartHeadless(MakeTempGameDir());
    // The first point is a press, the later ones are moves, and the release repeats the last
    // point, so three points give four events. The middle one is limited to the screen: 400
    // becomes 319 and -5 becomes 0.
    ScriptSwipe({{10, 20}, {400, -5}, {30, 40}});
    std::vector<std::string> seen;
    RunHeadless([&] {
        for (;;) {
            // Polling lets the scripted gesture arrive, and ends the run when no steps are left.
            InKey();
            PointerEvent e;
            while (ReadPointer(e)) {
                seen.push_back(std::to_string(static_cast<int>(e.kind)) + ":" + std::to_string(e.x) + "," +
                               std::to_string(e.y));
            }
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0:10,20", "1:319,0", "1:30,40", "2:30,40"}));

    // Starts from an empty queue, so the first event read below is the press queued here.
    DropPointerEvents();
    HostQueuePointer(PointerKind::Press, 1, 1);
    // Twice as many moves as the queue holds. Moves may be dropped to make room, but the press
    // must still come first and the release last.
    for (int i = 0; i < 2 * kPointerQueueSize; ++i) HostQueuePointer(PointerKind::Move, i, 1);
    HostQueuePointer(PointerKind::Release, 5, 5);
    PointerEvent e;
    ASSERT_TRUE(ReadPointer(e));
    EXPECT_EQ(e.kind, PointerKind::Press);
    PointerEvent last;
    while (ReadPointer(e)) last = e;
    EXPECT_EQ(last.kind, PointerKind::Release);
}
