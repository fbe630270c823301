// lectern web-export and lectern web-page fill in the browser build's page: the title, escaped,
// where the page asks for it; for an export the lesson's files and nothing else of its folder.
// A small page of markers stands for the browser build here; the browser tests play real ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.h"
#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class WebCommands : public ::testing::Test {
 protected:
  WebCommands() {
    // The title's marker inside the script is the player's text, not a place for the title.
    WriteFile(scratch_ / "page.html",
              "<title>{{TITLE}}</title><h1>{{TITLE}}</h1>\n<!--LECTERN:LESSON-->\n"
              "<script>const marker = '{{TITLE}}';</script>\n");
  }
  ProgramResult Run(const std::string& arguments) { return RunLectern(scratch_, arguments); }

  ScratchFolder folder_{"web"};
  const fs::path& scratch_ = folder_.path();
};

TEST_F(WebCommands, AnExportHoldsTheLessonFilesOnlyAndTheTitleEscaped) {
  // A folder name that JSON must escape, and one that could end the script if it were not.
  const fs::path lesson = scratch_ / "a\"b<c";
  fs::create_directory(lesson);
  for (const char* name :
       {"DEFAULTS", "tour.mom", "TOUR.ILB", "Title.img", "notes.md", "CGA.BGI"}) {
    WriteFile(lesson / name, "bytes");
  }
  const ProgramResult result =
      Run("web-export 'a\"b<c' -o out.html --player-page page.html --title 'Tom & <Jerry>'");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string page = FileText(scratch_ / "out.html");
  EXPECT_NE(page.find("<title>Tom &amp; &lt;Jerry&gt;</title><h1>Tom &amp; &lt;Jerry&gt;</h1>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("const marker = '{{TITLE}}';"), std::string::npos) << page;
  EXPECT_NE(page.find("<script type=\"application/json\" id=\"lectern-lesson\">{\"name\": "
                      "\"a\\\"b\\u003cc\""),
            std::string::npos)
      << page;
  for (const char* name : {"DEFAULTS", "tour.mom", "TOUR.ILB", "Title.img"}) {
    EXPECT_NE(page.find("\"" + std::string(name) + "\": \""), std::string::npos) << name;
  }
  for (const char* name : {"notes.md", "CGA.BGI"}) {
    EXPECT_EQ(page.find(name), std::string::npos) << name;
  }
  EXPECT_NE(result.out.find("wrote out.html"), std::string::npos) << result.out;
}

TEST_F(WebCommands, ThePlayerPageHasNoLessonAndItsOwnTitle) {
  const ProgramResult result = Run("web-page -o site --player-page page.html");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(FileText(scratch_ / "site" / "index.html"),
            "<title>Lectern</title><h1>Lectern</h1>\n\n<script>const marker = '{{TITLE}}';"
            "</script>\n");
}

TEST_F(WebCommands, WhatCannotBeExportedIsSaid) {
  fs::create_directory(scratch_ / "photos");
  WriteFile(scratch_ / "photos" / "beach.jpg", "sand");
  fs::create_directory(scratch_ / "lesson");
  WriteFile(scratch_ / "lesson" / "DEFAULTS", "bytes");
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  };
  for (const Case& c : {
           Case{"web-export nowhere -o out.html --player-page page.html", 1,
                "lectern: nowhere: not a directory"},
           Case{"web-export photos -o out.html --player-page page.html", 1,
                "lectern: photos: no lesson files in this folder"},
           Case{"web-export lesson -o out.html --player-page missing.html", 1,
                "lectern: missing.html: cannot read this file"},
           Case{"web-export lesson -o no/such/folder/out.html --player-page page.html", 1,
                "lectern: no/such/folder/out.html: cannot write this file"},
           Case{"web-export lesson --player-page page.html", 64, "--output is required"},
       }) {
    const ProgramResult result = Run(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.arguments << "\n" << result.err;
  }
}

}  // namespace
}  // namespace lectern::testing
