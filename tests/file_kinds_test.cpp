// Names that are not plain files (named pipes, devices, links, folders), new
// files that must not replace anything, screenshots, and the converter's
// names as the user typed them.  Nothing here may hang: every open is made
// without blocking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "converter/tindrel.h"
#include "library/progress_file.h"
#include "library/puzzle_data.h"
#include "machine/file_faults.h"
#include "machine/files.h"
#include "machine/headless.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "render/assets.h"
#include "screens/config.h"
#include "shell/game_reset.h"
#include "state/collection_state.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "tests/test_support.h"
#include "tests/tindrel_fixture.h"

namespace fs = std::filesystem;

namespace {

bool IsFifo(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

size_t TempCount(const std::string& root) {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) n += e.path().extension() == ".tmp";
    return n;
}

class FileKinds : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = MakeGameFixture(true);
        Restart();
    }
    void Restart() {
        StartHeadless(dir);
        ResetGameState();
        CreateAssetBlocks();
    }
    std::string At(const std::string& rel) { return dir + "/" + rel; }
    // Puts a named pipe at rel, in place of whatever was there.
    void Fifo(const std::string& rel) {
        fs::remove(At(rel));
        ASSERT_EQ(0, ::mkfifo(At(rel).c_str(), 0644));
    }
    void Link(const std::string& target, const std::string& rel) {
        fs::remove(At(rel));
        ASSERT_EQ(0, ::symlink(target.c_str(), At(rel).c_str()));
    }
};

// Puts a socket at path, as a program listening there would.
void Socket(const std::string& path) {
    fs::remove(path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof at.sun_path);
    std::strcpy(at.sun_path, path.c_str());
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at));
    ::close(fd);
}

bool IsSocket(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// A named pipe, a device, a socket or a folder in place of a file the game
// reads (or creates, for the progress file) is named for what it is in one
// line, never waited on, and never replaced by a file.
TEST_F(FileKinds, WhatIsNotAFileIsNamedAndLeftAlone) {
    struct Case {
        const char* rel;
        std::function<void()> read;
        const char* dosName;
    };
    const Case cases[] = {
        {"PUZZLES/FIRST.QVP", [] { LoadPuzzle("FIRST"); }, ".\\PUZZLES\\FIRST.QVP"},
        {"save/STARTER.PRR", [] { LoadCollection("STARTER"); }, ".\\save\\STARTER.PRR"},
        {"QUORVEL.CFG", [] { ReadConfig(); }, ".\\QUORVEL.CFG"},
        {"assets/GS1.CGA", [] { LoadPicture(".\\assets\\GS1.CGA", gAssets.pictureBuffer); }, ".\\assets\\GS1.CGA"},
    };
    struct Kind {
        const char* name;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> still;
    };
    const Kind kinds[] = {
        {"a named pipe", [this](const std::string& rel) { Fifo(rel); }, IsFifo},
        // Read through the link, the device is refused.
        {"a device", [this](const std::string& rel) { Link("/dev/zero", rel); }, IsLink},
        {"a socket", [this](const std::string& rel) { Socket(At(rel)); }, IsSocket},
        {"a folder",
         [this](const std::string& rel) {
             fs::remove(At(rel));
             fs::create_directories(At(rel));
         },
         [](const std::string& path) { return fs::is_directory(path); }},
    };
    for (const Kind& k : kinds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.rel) + " " + k.name);
            Restart();
            k.make(c.rel);
            EXPECT_EQ(1, RunHeadless(c.read));
            EXPECT_EQ(std::string(c.dosName) + " is " + k.name + ", not a file", LastEndMessage());
            EXPECT_TRUE(k.still(At(c.rel)));
            fs::remove(At(c.rel));
        }
    EXPECT_EQ(0u, TempCount(dir));
}

// The settings and the progress are saved through a link to its target,
// which is replaced in its own folder; the link stays a link.  A link to
// nothing, or to something that is not a file, is refused.
TEST_F(FileKinds, SavesGoThroughALinkToItsTarget) {
    fs::create_directories(At("elsewhere"));
    WriteHostFile(At("elsewhere/starter.prr"), "");
    ::chmod(At("elsewhere/starter.prr").c_str(), 0600);
    Link(At("elsewhere/starter.prr"), "save/STARTER.PRR");
    ASSERT_EQ(0, RunHeadless([] { LoadCollection("STARTER"); })) << LastEndMessage();
    std::string fresh = ReadHostFile(At("elsewhere/starter.prr"));
    ASSERT_NE("", fresh);
    gCollection.CollectionName = "STARTER";
    gCollection.ProgressMarks[1] = "#";
    ASSERT_EQ(0, RunHeadless([] { SaveProgress(); })) << LastEndMessage();
    EXPECT_TRUE(IsLink(At("save/STARTER.PRR")));
    std::string saved = ReadHostFile(At("elsewhere/starter.prr"));
    EXPECT_NE(fresh, saved);
    EXPECT_EQ(0u, saved.find("FIRST|#\r\n")) << saved;
    struct stat st;
    ::stat(At("elsewhere/starter.prr").c_str(), &st);
    EXPECT_EQ(0600u, st.st_mode & 07777u);
    EXPECT_EQ(0u, TempCount(dir));

    Link(At("nowhere/missing.cfg"), "QUORVEL.CFG");
    EXPECT_EQ(1, RunHeadless([] { WriteConfig(); }));
    EXPECT_EQ(".\\QUORVEL.CFG is a link to a file that cannot be found", LastEndMessage());
    EXPECT_FALSE(HostExists(At("nowhere")));

    Fifo("elsewhere/pipe");
    Link(At("elsewhere/pipe"), "QUORVEL.CFG");
    EXPECT_EQ(1, RunHeadless([] { WriteConfig(); }));
    EXPECT_EQ(".\\QUORVEL.CFG is a named pipe, not a file", LastEndMessage());
    EXPECT_TRUE(IsFifo(At("elsewhere/pipe")));
    EXPECT_EQ(0u, TempCount(dir));
}

// A new file is renamed into place only where nothing stands by then: one
// that appeared while it was written stays, and so does the old one.
TEST_F(FileKinds, ANewFileNeverReplacesOneThatAppeared) {
    DosFile f;
    EXPECT_EQ(1, RunHeadless([&] {
        FileOpen(f, ".\\save\\NEW.PRR", FileMode::New);
        FileWriteLine(f, "mine");
        WriteHostFile(dir + "/save/NEW.PRR", "theirs");
        FileClose(f);
    }));
    EXPECT_EQ("File already exists: .\\save\\NEW.PRR (File exists)", LastEndMessage());
    EXPECT_EQ("theirs", ReadHostFile(At("save/NEW.PRR")));
    EXPECT_EQ(1, RunHeadless([&] { FileOpen(f, ".\\save\\new.prr", FileMode::New); }));
    EXPECT_EQ("File already exists: .\\save\\new.prr", LastEndMessage());
    EXPECT_EQ(0u, TempCount(dir));
}

// The save folder: made when missing; named when it takes no new files.
TEST_F(FileKinds, AnUnwritableSaveFolderIsNamed) {
    FailFileOperation(FileOp::Open, 2, EACCES);   // the collection file opens first
    EXPECT_EQ(1, RunHeadless([] { LoadCollection("STARTER"); }));
    EXPECT_EQ("Permission denied: .\\save\\STARTER.PRR (the folder .\\save takes no new files)", LastEndMessage());
    EXPECT_FALSE(HostExists(At("save/STARTER.PRR")));
}

// ---- Screenshots ----

TEST_F(FileKinds, ScreenshotsAreNewFilesNeverWrittenThroughALink) {
    OpenGraphics();
    DrawBox(10, 10, 100, 50, 3);
    std::string savedAs;
    EXPECT_EQ("", SaveScreenshot(savedAs));
    EXPECT_EQ(".\\SHOT0001.PNG", savedAs);
    EXPECT_EQ(0u, ReadHostFile(At("SHOT0001.PNG")).find("\x89PNG"));

    // A dangling link at the next name keeps it, and its target is never made.
    Link(At("outside.png"), "SHOT0002.PNG");
    EXPECT_EQ("", SaveScreenshot(savedAs));
    EXPECT_EQ(".\\SHOT0003.PNG", savedAs);
    EXPECT_FALSE(HostExists(At("outside.png")));
    EXPECT_TRUE(IsLink(At("SHOT0002.PNG")));

    // A full disk: one line in the game's words, nothing left behind, and the
    // screen as it was.
    ScreenState before = gScreen;
    for (FileOp op : {FileOp::Write, FileOp::ShortWrite}) {
        FailFileOperation(op, 1, ENOSPC);
        EXPECT_EQ("Screenshot not saved: Disk full: .\\SHOT0004.PNG (No space left on device)",
                  SaveScreenshot(savedAs));
        EXPECT_EQ("", savedAs);
        EXPECT_FALSE(HostExists(At("SHOT0004.PNG")));
        EXPECT_EQ(0u, TempCount(dir));
        EXPECT_EQ(0, std::memcmp(before.pixels, gScreen.pixels, sizeof before.pixels));
        EXPECT_EQ(0, std::memcmp(before.grid40, gScreen.grid40, sizeof before.grid40));
    }
    ClearFileFailures();
}

// ---- The converter ----

class ConverterFiles : public FileKinds {
protected:
    void SetUp() override {
        FileKinds::SetUp();
        gConverter.previewChoice = 0;
        AllowHostPaths(true);   // as the program runs
        WriteHostFile(At("in.bmp"), tindrelfix::MakeBmp(320, 200, tindrelfix::Padded(tindrelfix::CgaColors(2)),
                                                        tindrelfix::Busy));
    }
    void TearDown() override {
        gConverter.previewChoice = -1;
        AllowHostPaths(false);
    }
    int Convert(const std::string& line) {
        return RunHeadless([&] { RunConverter(line); });
    }
};

// The output is a regular file or a new name, whoever runs the converter.
TEST_F(ConverterFiles, WritesOnlyToAFileOrANewName) {
    struct Case {
        const char* what;
        std::function<void()> make;   // puts something at out.pic
        std::string message;
        std::function<bool()> untouched;
    };
    std::string pipe = At("pipe"), device = At("null");
    const Case cases[] = {
        {"a named pipe", [&] { Fifo("out.pic"); }, "out.pic is a named pipe, not a file",
         [&] { return IsFifo(At("out.pic")); }},
        {"a link to a pipe",
         [&] {
             Fifo("pipe");
             Link(pipe, "out.pic");
         },
         "out.pic is a named pipe, not a file", [&] { return IsFifo(pipe) && IsLink(At("out.pic")); }},
        {"a link to a link to a pipe",
         [&] {
             Fifo("pipe");
             Link(pipe, "hop");
             Link(At("hop"), "out.pic");
         },
         "out.pic is a named pipe, not a file", [&] { return IsFifo(pipe) && IsLink(At("hop")); }},
        {"a dangling link", [&] { Link(At("gone/x.pic"), "out.pic"); }, "out.pic is a link to a file that cannot be found",
         [&] { return IsLink(At("out.pic")) && !HostExists(At("gone")); }},
        {"a device",
         [&] {
             fs::remove(device);
             if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) Link("/dev/null", "null");
             Link(device, "out.pic");
         },
         "out.pic is a device, not a file", [&] { return IsLink(At("out.pic")); }},
        {"a folder", [&] { fs::create_directories(At("out.pic")); }, "out.pic is a folder, not a file",
         [&] { return fs::is_directory(At("out.pic")); }},
        {"a socket", [&] { Socket(At("out.pic")); }, "out.pic is a socket, not a file",
         [&] { return IsSocket(At("out.pic")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(1, Convert("in.bmp out.pic 0 0 9 9"));
        EXPECT_EQ(c.message, LastEndMessage());
        EXPECT_TRUE(c.untouched());
        EXPECT_EQ(0u, TempCount(dir));
        fs::remove(At("out.pic"));
    }
    // A link to a picture file writes the picture there.
    WriteHostFile(At("real.pic"), "old");
    Link(At("real.pic"), "out.pic");
    EXPECT_EQ(0, Convert("in.bmp out.pic 0 0 9 9")) << LastEndMessage();
    EXPECT_TRUE(IsLink(At("out.pic")));
    EXPECT_EQ(0xFD, static_cast<unsigned char>(ReadHostFile(At("real.pic"))[0]));
}

TEST_F(ConverterFiles, ReadsOnlyAFileAndNeverWaitsOnAPipe) {
    Fifo("pipe.bmp");
    EXPECT_EQ(1, Convert("pipe.bmp out.pic 0 0 9 9"));
    EXPECT_EQ("pipe.bmp is a named pipe, not a file", LastEndMessage());
    EXPECT_EQ(1, Convert("/dev/zero out.pic 0 0 9 9"));
    EXPECT_EQ("/dev/zero is a device, not a file", LastEndMessage());
    fs::create_directories(At("Dir.bmp"));
    EXPECT_EQ(1, Convert("Dir.bmp out.pic 0 0 9 9"));
    EXPECT_EQ("Dir.bmp is a folder, not a file", LastEndMessage());
    Socket(At("sock.bmp"));
    EXPECT_EQ(1, Convert("sock.bmp out.pic 0 0 9 9"));
    EXPECT_EQ("sock.bmp is a socket, not a file", LastEndMessage());
    EXPECT_FALSE(HostExists(At("out.pic")));
}

// A name that exists as typed is used as typed, though the line is taken in
// lower case; otherwise its lower-case spelling is, and a new file gets it.
// Messages show the names as typed.
TEST_F(ConverterFiles, ANameThatExistsAsTypedIsUsedAsTyped) {
    fs::create_directories(At("caseA/Out"));
    fs::create_directories(At("casea/out"));
    fs::rename(At("in.bmp"), At("caseA/Out/Pic.bmp"));
    WriteHostFile(At("casea/out/pic.bmp"), "another file");
    ASSERT_EQ(0, Convert("caseA/Out/Pic.bmp caseA/Out/Result.pic 0 0 15 7")) << LastEndMessage();
    EXPECT_TRUE(HostExists(At("caseA/Out/result.pic")));
    EXPECT_FALSE(HostExists(At("casea/out/result.pic")));

    EXPECT_EQ(1, Convert("CASEA/OUT/PIC.BMP x.pic 0 0 9 9"));   // the lower-case spelling
    EXPECT_EQ("CASEA/OUT/PIC.BMP is not a bitmap", LastEndMessage());
    EXPECT_EQ(1, Convert("CaseA/Out/Missing.BMP x.pic 0 0 9 9"));
    EXPECT_EQ("File not found: CaseA/Out/Missing.BMP", LastEndMessage());
}

}  // namespace
