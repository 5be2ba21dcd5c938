// The documentation files the help screens name, as the build lays them out
// in the game directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/test_support.h"

namespace {

const std::string kGame = QV_GAME_DIR;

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
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

TEST(Documentation, TheTextFilesAreDosTextForAPlayer) {
    for (const char* name : {"README.TXT", "QUORVEL.TXT", "SPRIG.TXT", "BRINDLE.TXT"}) {
        SCOPED_TRACE(name);
        std::string text = ReadHostFile(kGame + "/" + name);
        ASSERT_GT(text.size(), 1000u);
        int lines = 0, longest = 0, width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a CR without its LF at " << i;
            } else if (c == '\n') {
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "an LF without its CR at " << i;
                ++lines;
                width = 0;
            } else {
                ASSERT_TRUE(c >= 32 && c < 127) << "not plain text: byte " << int(c) << " at " << i;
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
    for (const char* key : {"ESC", "F1", "F2", "F3", "BACKSPACE", "UP", "LEFT"}) {
        EXPECT_NE(std::string::npos, readme.find(key)) << "README.TXT: " << key;
        EXPECT_NE(std::string::npos, sprig.find(key)) << "SPRIG.TXT: " << key;
    }
    std::string credits = ReadHostFile(kGame + "/QUORVEL.TXT");
    EXPECT_NE(std::string::npos, credits.find("build 101"));
}

}  // namespace
