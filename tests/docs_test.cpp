// The documentation files the help screens name, as the build lays them out
// in the game directory, and the project's own: the README and docs/*.md.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

// The path goes between single quotes in the shell commands below, so it may hold spaces but not a
// single quote.
const std::string kGame = QV_GAME_DIR;

// Each heading must stand word for word, in the same case and on one line, both in the text drawn
// from MANUAL.PDF and in BRINDLE.TXT. Renaming a section means changing both documents and this
// list.
const char* const kHeadings[] = {
    "Welcome to Quorvel",       "Starting the game",        "The quick setup",
    "The main menu",            "Collections and free play", "The free play browser",
    "Playing a puzzle",         "Keys during play",         "The rules of words",
    "Limits, outcomes and progress", "The pause screen",    "The time waster",
    "Help and information",     "The settings screen",      "The files of the game",
    "Making pictures with tindrel", "Making a puzzle pack", "The puzzle maker",
};

// Standard output of a command, and its exit status.
std::string Output(const std::string& command, int& status) {
    std::string out;
    // popen runs the command through the shell, so callers can quote paths and add 2>&1. Without
    // that, a tool's error text would not reach the returned string.
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The loop has read to the end of the output, so the command is not left blocked on a full
    // pipe. The value is a wait status, not the bare exit code: 0 means a clean exit, while an
    // exit code of 1 arrives as 256 on Linux.
    status = ::pclose(p);
    return out;
}

TEST(Documentation, TheTextFilesAreDosTextForAPlayer) {
    for (const char* name : {"README.TXT", "QUORVEL.TXT", "SPRIG.TXT", "BRINDLE.TXT"}) {
        SCOPED_TRACE(name);
        std::string text = ReadHostFile(kGame + "/" + name);
        // Besides catching a stub, this stops the test before the substr calls below, whose size()
        // - 4 would wrap around on a shorter text.
        ASSERT_GT(text.size(), 1000u);
        int lines = 0, longest = 0, width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // Unsigned, so that a byte such as 0xE9 is reported as 233 and not as a negative
            // number.
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a CR without its LF at " << i;
            } else if (c == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "an LF without its CR at " << i;
                ++lines;
                width = 0;
            } else {
                ASSERT_TRUE(c >= 32 && c < 127) << "not plain text: byte " << int(c) << " at " << i;
                // Only printable ASCII gets here, tabs having been refused, so one byte is one
                // screen column. CR and LF add nothing to the width.
                longest = std::max(longest, ++width);
            }
        }
        EXPECT_EQ("\r\n", text.substr(text.size() - 2)) << "the last line ends too";
        EXPECT_NE("\r\n\r\n", text.substr(text.size() - 4)) << "no blank lines at the end";
        EXPECT_GT(lines, 30);
        EXPECT_LE(longest, 79) << "lines fit an 80-column screen";
    }
}

TEST(Documentation, TheManualIsAValidPdfWithTheSameHeadingsAsItsText) {
    std::string pdf = ReadHostFile(kGame + "/MANUAL.PDF");
    ASSERT_EQ("%PDF-", pdf.substr(0, 5));
    int status = 0;
    std::string info = Output("pdfinfo '" + kGame + "/MANUAL.PDF' 2>&1", status);
    ASSERT_EQ(0, status) << info;
    EXPECT_NE(std::string::npos, info.find("Pages:")) << info;
    // The "-" sends the text to standard output instead of a file beside the manual.
    std::string text = Output("pdftotext -layout '" + kGame + "/MANUAL.PDF' - 2>&1", status);
    ASSERT_EQ(0, status) << text;
    std::string brindle = ReadHostFile(kGame + "/BRINDLE.TXT");
    for (const char* heading : kHeadings) {
        EXPECT_NE(std::string::npos, text.find(heading)) << "MANUAL.PDF: " << heading;
        EXPECT_NE(std::string::npos, brindle.find(heading)) << "BRINDLE.TXT: " << heading;
    }
    EXPECT_NE(std::string::npos, text.find("The Quorvel Manual"));
}

TEST(Documentation, TheQuickReferenceAndTheQuickHelpNameTheKeys) {
    std::string readme = ReadHostFile(kGame + "/README.TXT");
    std::string sprig = ReadHostFile(kGame + "/SPRIG.TXT");
    // The search is case-sensitive, so both files must write the key names in capitals.
    for (const char* key : {"ESC", "F1", "F2", "F3", "BACKSPACE", "UP", "LEFT"}) {
        EXPECT_NE(std::string::npos, readme.find(key)) << "README.TXT: " << key;
        EXPECT_NE(std::string::npos, sprig.find(key)) << "SPRIG.TXT: " << key;
    }
    std::string credits = ReadHostFile(kGame + "/QUORVEL.TXT");
    EXPECT_NE(std::string::npos, credits.find("build 101"));
}

// A PNG file's pixels as RGB, empty when it cannot be read.
std::vector<uint8_t> PngPixels(const std::string& path, unsigned& width, unsigned& height) {
    png_image image{};
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    // Returning here leaves width and height as the caller set them, which is why callers start
    // them at 0.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    // The format must be set after the header is read and before PNG_IMAGE_SIZE, which depends on
    // it: a 320x200 picture takes 320 * 200 * 3 = 192000 bytes. Palette and grey files are
    // converted too, so callers compare pixels and not encodings.
    image.format = PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
    width = image.width;
    height = image.height;
    return pixels;
}

// The manual shows each main screen as the build's own run of the game shot
// it, beside the text that explains it; the text manual leaves the pictures
// out.
TEST(Documentation, TheManualShowsTheMainScreens) {
    int status = 0;
    std::string list = Output("pdfimages -list '" + kGame + "/MANUAL.PDF' 2>&1", status);
    ASSERT_EQ(0, status) << list;
    int pictures = 0;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, number, type;
        int width = 0, height = 0;
        // Skips what is not a picture row: the column titles fail where a number is expected for
        // the width, the dashed rule is a single field, and masks have another type.
        if (!(fields >> page >> number >> type >> width >> height) || type != "image") continue;
        EXPECT_EQ(320, width) << line;
        EXPECT_EQ(200, height) << line;
        ++pictures;
    }
    // One for each caption below and each shot name further down; a new screen changes all three.
    EXPECT_EQ(8, pictures) << list;
    std::string text = Output("pdftotext '" + kGame + "/MANUAL.PDF' - 2>&1", status);
    std::string brindle = ReadHostFile(kGame + "/BRINDLE.TXT");
    for (const char* caption : {"The start-up screen", "The main menu", "The collections screen",
                                "The progress screen of a collection", "A play screen", "The pause screen",
                                "The puzzle-complete screen", "The quick help with all its labels"}) {
        EXPECT_NE(std::string::npos, text.find(caption)) << caption;
    }
    EXPECT_EQ(std::string::npos, brindle.find("the fourth selected")) << "a caption in the text manual";
    // The shots the manual was made from: a screen each, as PNG and PDF.
    const std::string shots = std::string(QV_BINARY_DIR) + "/manual_shots/";
    for (const char* name : {"startup", "menu", "collections", "progress", "play", "pause", "quickhelp", "complete"}) {
        // Fresh zeros for every name, so a shot that cannot be read also fails the size checks
        // instead of passing with the last one's size.
        unsigned w = 0, h = 0;
        EXPECT_FALSE(PngPixels(shots + name + ".png", w, h).empty()) << name;
        EXPECT_EQ(320u, w) << name;
        EXPECT_EQ(200u, h) << name;
        EXPECT_EQ("%PDF-", ReadHostFile(shots + name + ".pdf").substr(0, 5)) << name;
    }
}

// The play screen at the top of the README is the build's own shot of it.
TEST(Documentation, TheReadmesPlayScreenIsTheBuildsShot) {
    unsigned w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint8_t> shown = PngPixels(std::string(QV_SOURCE_DIR) + "/docs/play_screen.png", w1, h1);
    std::vector<uint8_t> shot = PngPixels(std::string(QV_BINARY_DIR) + "/manual_shots/play_2x.png", w2, h2);
    // Two unreadable files would both give no pixels and a size of 0 by 0, and so compare equal
    // below.
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(640u, w2);
    // The sizes are compared as well because pixels alone do not fix the shape: 640x400 and
    // 400x640 both fill 768000 bytes.
    EXPECT_TRUE(w1 == w2 && h1 == h2 && shown == shot)
        << "docs/play_screen.png is stale: cp build/manual_shots/play_2x.png docs/play_screen.png";
}

// What the documents say about the keys, the converter and the difficulty
// words is what the game does.
TEST(Documentation, TheDocumentsSayWhatTheGameDoes) {
    int status = 0;
    std::string pdf = Output("pdftotext -layout '" + kGame + "/MANUAL.PDF' - 2>&1", status);
    // Both manuals must pass the same checks. Comparing with npos for equality means the phrase
    // must be absent, so the old statements may not return in either one.
    for (const std::string& text : {ReadHostFile(kGame + "/BRINDLE.TXT"), pdf}) {
        EXPECT_NE(std::string::npos, text.find("There are no other")) << "the progress screen's keys";
        EXPECT_NE(std::string::npos, text.find("RLE8, RLE4")) << "the bitmaps tindrel reads";
        EXPECT_EQ(std::string::npos, text.find("4-bit and compressed bitmaps are refused"));
        EXPECT_NE(std::string::npos, text.find("26 to 33")) << "the difficulty table";
        EXPECT_EQ(std::string::npos, text.find("0 to 25 EASY"));
    }
    EXPECT_EQ(std::string::npos, ReadHostFile(kGame + "/QUORVEL.TXT").find("8-bit bitmap"));
}

// The project's documents: the README and what docs/ holds beside it.
std::vector<std::string> ProjectDocuments() {
    std::vector<std::string> names = {"README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/docs"))
        if (entry.path().extension() == ".md") names.push_back("docs/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The anchors a document's headings give, as the forge spells them: lower
// case, blanks as "-", other punctuation dropped.
std::set<std::string> Anchors(const std::string& text) {
    std::set<std::string> anchors;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '#') continue;
        std::string anchor;
        for (char c : line.substr(line.find_first_not_of('#'))) {
            unsigned char u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '_') anchor += static_cast<char>(std::tolower(u));
            else if (c == ' ' && !anchor.empty()) anchor += '-';
        }
        anchors.insert(anchor);
    }
    return anchors;
}

// Every link between the documents (and to the tree) names a file that is
// there, and a heading of it when it names one, so moving a section cannot
// leave a link behind; every document is linked from the README; and every
// path of the tree the documents name (`render/palette.h`) is there, in the
// tree, as a program built from its source, or in the build.
TEST(Documentation, TheDocumentsLinkAndNameWhatIsThere) {
    namespace fs = std::filesystem;
    const fs::path root = QV_SOURCE_DIR;
    std::string readme = ReadHostFile((root / "README.md").string());
    for (const std::string& name : ProjectDocuments()) {
        SCOPED_TRACE(name);
        std::string text = ReadHostFile((root / name).string());
        if (name != "README.md") {
            EXPECT_NE(std::string::npos, readme.find("](" + name + ")")) << "the README does not link " << name;
        }
        for (size_t at = text.find('`'); at != std::string::npos; at = text.find('`', at + 1)) {
            size_t end = text.find('`', at + 1);
            if (end == std::string::npos) break;
            std::string path = text.substr(at + 1, end - at - 1);
            at = end;
            size_t slash = path.find('/');
            if (slash == std::string::npos || slash == 0 || path.find_first_of(" *<>{}$|") != std::string::npos ||
                !fs::is_directory(root / path.substr(0, slash)) || path.rfind("build", 0) == 0)
                continue;
            EXPECT_TRUE(fs::exists(root / path) || fs::exists(root / (path + ".cpp")) ||
                        fs::exists(fs::path(QV_BINARY_DIR) / path))
                << "names " << path << ", which is not there";
        }
        std::vector<std::string> targets;
        for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2))
            targets.push_back(text.substr(at + 2, text.find(')', at) - at - 2));
        for (size_t at = text.find("src=\""); at != std::string::npos; at = text.find("src=\"", at + 5))
            targets.push_back(text.substr(at + 5, text.find('"', at + 5) - at - 5));
        for (const std::string& target : targets) {
            if (target.rfind("http", 0) == 0) continue;
            size_t hash = target.find('#');
            std::string file = target.substr(0, hash);
            fs::path path = file.empty() ? root / name : (root / name).parent_path() / file;
            if (!fs::exists(path)) {
                ADD_FAILURE() << "a link to " << target << ", which is not there";
                continue;
            }
            if (hash != std::string::npos) {
                EXPECT_EQ(1u, Anchors(ReadHostFile(path.string())).count(target.substr(hash + 1)))
                    << "a link to " << target << ", whose heading is not there";
            }
        }
    }
}

// The README is what a player reads first: short, with the quick start's two
// commands, one that builds and starts the game and one that runs the tests.
TEST(Documentation, TheReadmeIsShortWithTwoQuickStartCommands) {
    std::string readme = ReadHostFile(std::string(QV_SOURCE_DIR) + "/README.md");
    EXPECT_LE(std::count(readme.begin(), readme.end(), '\n'), 220) << "move what a player need not read into docs/";
    size_t start = readme.find("\n## Quick start\n");
    ASSERT_NE(std::string::npos, start);
    std::istringstream lines(readme.substr(start + 1, readme.find("\n## ", start + 1) - start));
    std::vector<std::string> commands;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("    ", 0) == 0) {
            std::string command = line.substr(4, line.find('#') - 4);
            commands.push_back(command.substr(0, command.find_last_not_of(' ') + 1));
        }
    EXPECT_EQ((std::vector<std::string>{"bash tools/quickstart.sh play", "bash tools/quickstart.sh test"}), commands);
}

// Whether a line of source defines (or declares at the left margin) the
// function name: "void Name(", "static int* Name(", never a call inside a
// body, which is indented.
bool DefinesFunction(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || std::isspace(static_cast<unsigned char>(line[0])) || line[0] == '/' || line[0] == '#') continue;
        size_t at = line.find(name + "(");
        if (at != std::string::npos && at > 0 && (line[at - 1] == ' ' || line[at - 1] == '*' || line[at - 1] == '&'))
            return true;
    }
    return false;
}

// The walk of a typed letter through the code names functions that are
// there: each row's function is in the row's file, and every other function
// the walk names is in some source file of the tree.
TEST(Documentation, TheWalkOfATypedLetterNamesTheCode) {
    namespace fs = std::filesystem;
    const fs::path root = QV_SOURCE_DIR;
    std::string hacking = ReadHostFile((root / "docs/HACKING.md").string());
    size_t start = hacking.find("\n## One typed letter's way\n");
    ASSERT_NE(std::string::npos, start);
    std::string walk = hacking.substr(start + 1, hacking.find("\n## ", start + 1) - start);
    std::string sources;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string file = fs::relative(entry.path(), root).generic_string();
        if (file[0] == '.' || file.rfind("build", 0) == 0 || file.rfind("tests/", 0) == 0) continue;
        if (entry.is_regular_file() && entry.path().extension() == ".cpp") sources += ReadHostFile(entry.path().string());
    }
    int rows = 0;
    std::istringstream lines(walk);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| `", 0) == 0) {
            std::string file = line.substr(3, line.find('`', 3) - 3);
            size_t open = line.find("| `", 3);
            std::string name = line.substr(open + 3, line.find("()`", open) - open - 3);
            SCOPED_TRACE(file + ": " + name);
            ASSERT_TRUE(fs::exists(root / file));
            EXPECT_TRUE(DefinesFunction(ReadHostFile((root / file).string()), name));
            ++rows;
        }
        for (size_t at = line.find("()`"); at != std::string::npos; at = line.find("()`", at + 3)) {
            size_t tick = line.rfind('`', at);
            std::string name = line.substr(tick + 1, at - tick - 1);
            EXPECT_TRUE(DefinesFunction(sources, name)) << name << " is in no source file";
        }
    }
    EXPECT_GT(rows, 20) << "the walk's tables are not there";
}

}  // namespace
