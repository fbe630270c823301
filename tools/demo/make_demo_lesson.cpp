// Writes the demo lesson that scripts/run plays: a few frames walked with keys, in text mode and
// in both kinds of graphics screen, each showing its name. Usage: make_demo_lesson OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/lesson_builder/lesson_builder.h"

namespace {

using lectern::store::MomFields;
using lectern::store::XkyFields;

XkyFields Key(uint8_t code, uint8_t character, int16_t target) {
  XkyFields key;
  key.Code = code;
  key.Char = character;
  key.TargetFrame = target;
  return key;
}

MomFields Frame(const char* name, uint8_t mode, uint8_t colour, int16_t exit_keys) {
  MomFields frame;
  frame.Name = name;
  frame.ClearScreen = 1;
  frame.ScreenMode = mode;
  frame.BackColor = colour;
  frame.XkyIndex = exit_keys;
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_lesson OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code error;
  std::filesystem::remove_all(out, error);
  std::filesystem::create_directories(out);
  lectern::tools::LessonBuilder lesson(out, "DEMO");
  lectern::store::DefaultsFields defaults;
  defaults.StartScreenMode = 1;  // four colours, palette 1
  defaults.ShowFrameNameFlag = 1;
  defaults.FrameNameColumn = 15;
  defaults.FrameNameRow = 12;
  lesson.Defaults(defaults);
  // Enter leads on, Esc ends the lesson from every frame.
  lesson.AddFrame(Frame("WELCOME", 0xFF, 1, lesson.ExitKeys({Key(0, 13, 1), Key(27, 27, -1)})));
  lesson.AddFrame(Frame("HIGH RES", 4, 0xFF, lesson.ExitKeys({Key(0x3B, 0, 2), Key(27, 27, -1)})));
  lesson.AddFrame(
      Frame("GOODBYE", 0, 4,
            lesson.ExitKeys({Key(27, 27, -1), Key(0, lectern::store::kAnyKeyDefault, 0)})));
  lesson.Write();
  return 0;
}
