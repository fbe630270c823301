// The browser build's entry. The page writes a lesson's files into a folder of the in-memory file
// system and calls lectern_web_run with it (through Asyncify, as the run gives the browser its
// turns); how the run ended goes back to the page, which shows it: the end of the lesson, a folder
// without a lesson, or a fatal error with its "lectern: PATH: WHAT" line.
#include <emscripten.h>

#include <filesystem>
#include <string>

#include "app/lesson_folder.h"
#include "frontends/web/web_host.h"
#include "platform/machine.h"
#include "shell/main_loop.h"
#include "shell/player.h"

namespace {

// NOLINTBEGIN: JavaScript inside the macros.
EM_JS(void, lectern_page_run_ended, (int status, const char* fatal),
      { Module.page.runEnded(status, UTF8ToString(fatal)); });
EM_JS(void, lectern_page_no_lesson, (), { Module.page.noLesson(); });
// NOLINTEND

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int lectern_web_run(const char* directory) {
  using lectern::platform::ExitStatus;
  const std::filesystem::path folder = directory;
  if (lectern::app::HoldsNoLessonFile(folder)) {
    lectern_page_no_lesson();
    return static_cast<int>(ExitStatus::FatalLessonError);
  }
  lectern::frontends::web::WebHost host;
  lectern::platform::Machine pc;
  pc.directory = folder;
  lectern::shell::Player player(pc);
  pc.host = &host;
  // The end of the lesson leaves the page to say so; there is no screen to restore.
  const lectern::shell::RunOutcome outcome = lectern::shell::RunLesson(player);
  const std::string fatal = outcome.fatal ? "lectern: " + *outcome.fatal : std::string();
  lectern_page_run_ended(static_cast<int>(outcome.status), fatal.c_str());
  return static_cast<int>(outcome.status);
}
