// The lesson reader and the frame runner: a lesson folder made from the input, held in memory,
// played through the headless host. A piece named ":keys" is the key script; one that does not
// parse is typed byte by byte (a 0 byte takes the next as an extended key's scan code), so that a
// mutated script still types into the lesson's fields. The pass and idle limits make every run end.
// Each pass writes its trace line and the end of the run its state, text dump and screen, as a
// scripted run asked for them would. The files are held in memory rather than written to disk for
// every input, which plays several times as many lessons a second; that playing leaves a lesson's
// folder as it was is checked by the test suite on real folders.
#include <sstream>

#include "frontends/headless/headless_host.h"
#include "frontends/headless/key_script.h"
#include "fuzz_files.h"
#include "platform/machine.h"
#include "platform/render.h"
#include "platform/text_dump.h"
#include "shell/main_loop.h"
#include "shell/run_report.h"

namespace {

constexpr const char* kKeysPiece = ":keys";
constexpr std::string_view kDefaultKeys =
    "Enter Esc F1 F2 Up Down Left Right Space Tab \"yn12\" PgDn Home End F10 Enter Esc";

// The piece's bytes as keys: each an ordinary key with that character, or after a 0 an extended
// key with the scan code that follows.
std::vector<lectern::frontends::headless::ScriptToken> TypedBytes(std::span<const uint8_t> bytes) {
  std::vector<lectern::frontends::headless::ScriptToken> tokens;
  for (size_t i = 0; i < bytes.size(); ++i) {
    lectern::platform::Key key{bytes[i], 0};
    if (bytes[i] == 0 && i + 1 < bytes.size()) key.scan = bytes[++i];
    tokens.push_back(lectern::frontends::headless::KeyToken(key));
  }
  return tokens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  // A folder that does not exist on the host: the player reads only the files in memory.
  const std::filesystem::path folder = "/nonexistent/lectern-fuzz-lesson";
  std::vector<fuzz::Piece> pieces = fuzz::SplitPieces({data, size});
  auto script = frontends::headless::ParseKeyScript(kDefaultKeys);
  std::erase_if(pieces, [&](const fuzz::Piece& piece) {
    if (piece.name != kKeysPiece) return false;
    auto own = frontends::headless::ParseKeyScript(
        {reinterpret_cast<const char*>(piece.bytes.data()), piece.bytes.size()});
    script.tokens = own.ok() ? std::move(own.tokens) : TypedBytes(piece.bytes);
    return true;
  });
  platform::Machine pc;
  pc.directory = folder;
  pc.files = fuzz::MemoryPieces(folder, pieces);
  shell::RunOptions options;
  options.seed = 1;
  options.max_passes = 200;
  std::ostringstream trace;
  options.trace = &trace;
  shell::Player player(pc, options);
  frontends::headless::HeadlessHost host(std::move(script.tokens), /*idle_limit_ms=*/2000);
  pc.host = &host;
  const shell::RunOutcome outcome = shell::RunLesson(player);
  shell::StateJson(player, "running");
  platform::TextDump(pc);
  platform::RenderScreen(pc);
  if (outcome.status == platform::ExitStatus::Success) shell::ShutDown(player);
  return 0;
}
