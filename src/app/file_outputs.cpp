/*
 * Turns the player's present state into files: the screen is rendered to a PNG, while text dumps
 * and state objects are built as strings and go through one shared writer. A failed write prints
 * the path and throws RunEnded, so callers get no result to test and nothing after the call runs.
 */
#include "app/file_outputs.h"

#include <fstream>
#include <iostream>

#include "app/play_options.h"
#include "platform/errors.h"
#include "platform/png_file.h"
#include "platform/render.h"
#include "platform/text_dump.h"
#include "shell/run_report.h"

namespace lectern::app {
namespace {

[[noreturn]] void Fail(const std::string& path) {
  std::cerr << "lectern: " << path << ": cannot write this file\n";
  throw platform::RunEnded{ExitStatus::OutsideFailure};
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Closing flushes the buffer, so a full disk may show only now; the stream is tested after it
  // for that reason.
  file.close();
  if (!file) Fail(path);
}

}  // namespace

void FileOutputs::Screenshot(const std::string& path) {
  platform::RgbImage image = platform::RenderScreen(player_.pc);
  if (shot_form_.scale != 1 || shot_form_.shape != platform::ShotShape::Native) {
    image = platform::ScreenshotPicture(image, shot_form_.scale, shot_form_.shape);
  }
  if (!platform::WritePng(path, image)) Fail(path);
}

void FileOutputs::TextDump(const std::string& path) {
  WriteText(path, platform::TextDump(player_.pc));
}

void FileOutputs::State(const std::string& path) {
  StateWithStatus(path, "running");
}

void FileOutputs::StateWithStatus(const std::string& path, std::string_view status) {
  WriteText(path, shell::StateJson(player_, status));
}

// Any status without a name of its own counts as "fatal", including ones added later.
std::string_view StateStatusOf(ExitStatus status) {
  switch (status) {
    case ExitStatus::Success:
      return "ended";
    case ExitStatus::InputExhausted:
      return "input-exhausted";
    case ExitStatus::MaxPasses:
      return "max-passes";
    default:
      return "fatal";
  }
}

}  // namespace lectern::app
