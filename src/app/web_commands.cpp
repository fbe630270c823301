// lectern web-page and lectern web-export: the browser player as a page that opens lessons, and
// one self-contained page per lesson. Both fill in the player page that the browser build
// assembled (scripts/build-web): its title, and for an export the lesson's files.
#include "app/web_commands.h"

#include <zlib.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/module_loader.h"
#include "app/tool_commands.h"
#include "platform/files.h"
#include "platform/shown_text.h"
#include "store/file_kinds.h"
#include "tools/tool_error.h"

namespace lectern::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPageFile = "lectern-page.html";
constexpr std::string_view kTitleMarker = "{{TITLE}}";
constexpr std::string_view kLessonMarker = "<!--LECTERN:LESSON-->";

// Where the browser build's page is looked for, from the program's folder: in web/ beside it,
// in the installed data folder, and in the source tree's browser build when lectern runs from
// its build folder.
std::vector<fs::path> PageCandidates() {
  const std::optional<fs::path> program = RunningProgram();
  if (!program) return {};
  const fs::path bin = program->parent_path();
  return {bin / "web" / kPageFile,
          (bin / LECTERN_DATA_FOLDER / "web" / kPageFile).lexically_normal(),
          bin.parent_path() / "build-web" / "web" / kPageFile};
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) throw tools::ToolError(path.string() + ": cannot read this file");
  return text.str();
}

std::string PlayerPage(const std::optional<std::string>& given) {
  if (given) return ReadText(*given);
  const std::vector<fs::path> candidates = PageCandidates();
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return ReadText(candidate);
  }
  throw tools::ToolError(
      "the browser player is not built: scripts/build-web builds it (it was looked for as " +
      (candidates.empty() ? std::string(kPageFile) : candidates.back().string()) +
      "); or name the page with --player-page");
}

// A JSON string. '<' is escaped too, so that nothing in it can close the script that holds it.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<') {
      constexpr std::string_view kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= bytes[i + 2];
    for (size_t digit = 0; digit < 4; ++digit) {
      out += digit <= left ? kDigits[(group >> (18 - 6 * digit)) & 0x3F] : '=';
    }
  }
  return out;
}

// Raw deflate, as the page's zip reader inflates it.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw tools::ToolError("cannot start compressing");
  }
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());  // zlib does not write through next_in
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw tools::ToolError("cannot compress the lesson");
  return out;
}

// The files of a lesson folder that the player may read: the settings and fonts files, the title
// and credits pictures, picture libraries and record files of any program. Anything else a folder
// holds (the original player, its drivers, notes) is left out.
bool IsLessonFile(const fs::path& file) {
  const std::string name = platform::UpperCaseName(file.filename().string());
  if (name == "DEFAULTS" || name == "FONTS" || name == "TITLE.IMG" || name == "CREDITS.IMG") {
    return true;
  }
  const std::string extension = platform::UpperCaseName(file.extension().string());
  if (extension == ".ILB") return true;
  return std::any_of(
      store::kAllFileKinds.begin(), store::kAllFileKinds.end(),
      [&extension](store::FileKind kind) { return extension == store::Extension(kind); });
}

// {"name": FOLDER, "files": {NAME: BASE64 of the deflated bytes, ...}}, in name order.
std::string LessonJson(const fs::path& directory, size_t& lesson_bytes) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file() && IsLessonFile(entry.path())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const std::string name = fs::weakly_canonical(fs::absolute(directory)).filename().string();
  std::string json = "{\"name\": " + JsonString(name) + ", \"files\": {";
  lesson_bytes = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(files[i]);
    if (!bytes) throw tools::ToolError(files[i].string() + ": cannot read this file");
    lesson_bytes += bytes->size();
    json += (i == 0 ? "\n" : ",\n") + JsonString(files[i].filename().string()) + ": \"" +
            Base64(Deflated(*bytes)) + "\"";
  }
  return json + "}}";
}

// The page with its title and lesson (none for the player page) put in.
std::string FilledPage(std::string page, const std::string& title,
                       const std::optional<std::string>& lesson_json) {
  const size_t lesson_at = page.find(kLessonMarker);
  if (lesson_at == std::string::npos)
    throw tools::ToolError("the player page has no lesson marker");
  const std::string lesson =
      lesson_json
          ? "<script type=\"application/json\" id=\"lectern-lesson\">" + *lesson_json + "</script>"
          : std::string();
  page.replace(lesson_at, kLessonMarker.size(), lesson);
  const std::string escaped_title = platform::EscapedHtml(title);
  // The title's markers are all before the lesson and the scripts.
  for (size_t at = page.find(kTitleMarker); at != std::string::npos && at < lesson_at;
       at = page.find(kTitleMarker, at + escaped_title.size())) {
    page.replace(at, kTitleMarker.size(), escaped_title);
  }
  return page;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) throw tools::ToolError(path.string() + ": cannot write this file");
}

std::string Kilobytes(size_t bytes) {
  return std::to_string((bytes + 512) / 1024) + " KB";
}

}  // namespace

ExitStatus RunWebPageCommand(const std::vector<std::string>& args) {
  CLI::App cli{
      "Writes the browser player into DIR as index.html: a page that opens a lesson folder, "
      "dropped files or a zip of a lesson, with nothing to install.",
      "lectern web-page"};
  std::string directory, title = "Lectern";
  std::optional<std::string> player_page;
  cli.add_option("-o,--output", directory, "Folder for the page (made when missing)")->required();
  cli.add_option("--title", title, "The page's title")->capture_default_str();
  cli.add_option("--player-page", player_page,
                 "The page the browser build assembled (default: found beside lectern)");
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  return RunReportingFailures([&] {
    const std::string page = FilledPage(PlayerPage(player_page), title, std::nullopt);
    fs::create_directories(directory);
    const fs::path index = fs::path(directory) / "index.html";
    WriteText(index, page);
    std::cout << "wrote " << index.string() << " (" << Kilobytes(page.size()) << ")\n";
    return ExitStatus::Success;
  });
}

ExitStatus RunWebExportCommand(const std::vector<std::string>& args) {
  CLI::App cli{
      "Writes one HTML file that holds the browser player and the lesson in DIR: it plays "
      "from disk or from any web server, with no network.",
      "lectern web-export"};
  std::string directory, output;
  std::optional<std::string> title, player_page;
  cli.add_option("DIR", directory, "Folder of the lesson")->required();
  cli.add_option("-o,--output", output, "The HTML file to write")->required();
  cli.add_option("--title", title, "The page's title (default: Lectern - and the folder's name)");
  cli.add_option("--player-page", player_page,
                 "The page the browser build assembled (default: found beside lectern)");
  if (const std::optional<ExitStatus> stop = ParseToolArguments(cli, args)) return *stop;
  return RunReportingFailures([&] {
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
      throw tools::ToolError(directory + ": not a directory");
    }
    const std::string page_template = PlayerPage(player_page);
    size_t lesson_bytes = 0;
    const std::string lesson = LessonJson(directory, lesson_bytes);
    if (lesson_bytes == 0) throw tools::ToolError(directory + ": no lesson files in this folder");
    const std::string name = fs::weakly_canonical(fs::absolute(directory)).filename().string();
    const std::string page = FilledPage(page_template, title.value_or("Lectern - " + name), lesson);
    WriteText(output, page);
    std::cout << "wrote " << output << " (" << Kilobytes(page.size()) << ": the player "
              << Kilobytes(page_template.size()) << ", the lesson's " << Kilobytes(lesson_bytes)
              << " in " << Kilobytes(lesson.size()) << ")\n";
    return ExitStatus::Success;
  });
}

}  // namespace lectern::app
