/*
 * Turns the words of the command line into a running command or an exit status. Main hands the
 * words after a known command name to that command, stops at a likely misspelling, and gives
 * anything else to the play parser. That parser fills a PlayOptions and yields a status only when
 * the program should stop there, so both of its callers start Play just when they get no status
 * back. One CLI11 parser declares the options, and the help text and the answers to describe
 * requests come from it too.
 */
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/command_description.h"
#include "app/commands.h"
#include "app/play_options.h"
#include "app/version.h"
#include "frontends/headless/key_script.h"

namespace lectern::app {
namespace {

// The help footer is this text, then the lines from KeyNameLines and KeyScriptFormLines, then
// kKeyScriptHelp. The key lines are generated, so they are not repeated by hand here.
constexpr const char* kKeyScriptHead = R"(
Key scripts (--keys, --keys-file): tokens separated by white space or commas; # starts a comment
to the end of the line; key names are case-insensitive (lectern help keys has more on them).
)";

constexpr const char* kKeyScriptHelp =
    R"(The script acts when the player is idle (a blocking key read, a 10 ms wait step, or a busy poll),
one key per idle moment, in virtual time that starts at 0.

Exit status: 0 the lesson ended; 1 a failure outside the lesson (an output that cannot be
written, DIR not a directory, no display or window module for --frontend=window); 2 a fatal
lesson error (the last line on stderr is "lectern: PATH: WHAT"); 3 headless: the script was used
up and the player waited for a key, or the idle limit passed; 4 --max-passes reached; 64 bad
command line.
Relative output and key-file paths are taken from the directory lectern was started in; nothing
is written into DIR unless an output path names it.

In a window: Alt+Enter or F11 toggles fullscreen; F12 then S saves a screenshot (PNG, into
$XDG_PICTURES_DIR or ~/Pictures if there is one, else the current directory), F12 then V types
the clipboard, F12 then H lists these keys, F12 then Q quits (status 0, as closing the window
does). A lesson folder dropped on the window starts that lesson.)";

}  // namespace

// Gives a status when the run ends here (help, version, a describe request or a bad command line)
// and nullopt when play should go on. CLI11 writes some options straight into `options`, so after
// a status the struct may be partly filled and should not be used.
std::optional<ExitStatus> ParsePlayArguments(const std::vector<std::string>& args,
                                             PlayOptions& options, PlayHelp help) {
  CLI::App cli{"Plays a lesson program in DIR (default: the current directory).", "lectern [play]"};
  cli.footer(kKeyScriptHead + KeyNameLines() + KeyScriptFormLines() + kKeyScriptHelp);
  bool version = false;
  cli.add_flag("--version", version, "Show the version and stop");
  cli.add_option("DIR", options.directory, "Folder of the lesson (DEFAULTS and the lesson files)")
      ->type_name("FOLDER");
  std::string frontend = "auto";
  cli.add_option("--frontend", frontend,
                 "auto (a window where a display can be opened, else headless; a key script always "
                 "plays headless), window, headless")
      ->check(CLI::IsMember({"auto", "window", "headless"}));
  // Optional values: CLI11 fills plain strings; whether an option was given is read afterwards.
  std::string keys, keys_file, screenshot, text_dump, state, trace;
  // Kept outside `options` so that a seed of 0 given by the user stays distinct from no seed at
  // all, which leaves options.seed unset.
  uint32_t seed = 0;
  auto* keys_option =
      cli.add_option("--keys", keys, "Key script to type (headless)")->type_name("SCRIPT");
  auto* keys_file_option = cli.add_option("--keys-file", keys_file, "File holding a key script");
  // Giving both makes the parse throw, which ends in BadCommandLine, so at most one source of keys
  // reaches Play.
  keys_option->excludes(keys_file_option);
  auto* screenshot_option =
      cli.add_option("--screenshot", screenshot, "PNG of the screen when the run ends");
  cli.add_option("--screenshot-scale", options.screenshot_scale,
                 "Screenshots (--screenshot, shot:) enlarged N times, each pixel a block")
      ->check(CLI::Range(1, 16));
  cli.add_flag("--screenshot-aspect", options.screenshot_aspect,
               "Screenshots as the 4:3 picture the window shows (N x width by 3/4 of that)");
  auto* text_dump_option =
      cli.add_option("--text-dump", text_dump, "Text of the screen when the run ends");
  auto* state_option = cli.add_option("--state", state, "State JSON when the run ends");
  auto* trace_option = cli.add_option("--trace", trace, "One JSON line per frame pass");
  cli.add_option("--idle-limit", options.idle_limit_ms,
                 "Headless: end with status 3 this many virtual ms after the last script token")
      ->default_val(frontends::headless::kDefaultIdleLimitMs);
  cli.add_option("--max-passes", options.max_passes, "End with status 4 after this many passes")
      ->check(CLI::PositiveNumber);
  auto* seed_option =
      cli.add_option("--seed", seed, "Seed of the random generator (default: the clock)");
  cli.add_flag("--quiet", options.quiet,
               "No line on stderr saying why a run stopped with status 3 or 4");
  std::string aspect = "4:3", record;
  cli.add_option("--aspect", aspect,
                 "Window: 4:3 (the screen fills a 4:3 picture, as on a monitor of the time) or "
                 "square (whole-number pixel sizes only)")
      ->check(CLI::IsMember({"4:3", "square"}));
  cli.add_option("--scale", options.scale,
                 "Window: first size, N times 320 x 240 (4:3) or 640 x 400 (square); default: "
                 "as large as fits")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--fullscreen", options.fullscreen, "Window: start in fullscreen");
  cli.add_flag("--mute", options.mute, "Window: no beep for the bell character");
  cli.add_option("--pass-rate", options.pass_rate,
                 "Window: frame passes per second at most, for frames that never wait")
      ->default_val(frontends::realtime::kDefaultPassRate)
      ->check(CLI::PositiveNumber);
  auto* record_option = cli.add_option(
      "--record", record,
      "Window: write the keys typed as a key script that --keys-file replays headless");

  // Must come after the last option is declared, or the manual and completion would lack it, and
  // before the parse, which would refuse the request as an unknown option.
  if (AnswerDescribeRequest(cli, args)) return ExitStatus::Success;
  // CLI11 takes a vector of words last first and pops them from its back: {"DIR", "--mute"} has to
  // be passed as {"--mute", "DIR"}.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    // CallForHelp derives from ParseError, so its handler has to stand first; the other way round,
    // --help would be reported as an error.
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    if (help == PlayHelp::WithCommandList) std::cout << CommandListText();
    std::cout << cli.help();
    return ExitStatus::Success;
  } catch (const CLI::ParseError& e) {
    std::cerr << "lectern: " << e.what() << "\n(see lectern --help)\n";
    return ExitStatus::BadCommandLine;
  }
  // Looked at only after a successful parse, so --version beside an invalid option still ends with
  // BadCommandLine.
  if (version) {
    std::cout << VersionText();
    return ExitStatus::Success;
  }
  // Sets the target only if the option was on the command line. Testing the string for emptiness
  // instead would confuse an absent option with an empty value.
  const auto take = [](CLI::Option* option, const std::string& value,
                       std::optional<std::string>& target) {
    if (option->count() > 0) target = value;
  };
  take(keys_option, keys, options.keys);
  take(keys_file_option, keys_file, options.keys_file);
  take(screenshot_option, screenshot, options.screenshot);
  take(text_dump_option, text_dump, options.text_dump);
  take(state_option, state, options.state);
  take(trace_option, trace, options.trace);
  if (seed_option->count() > 0) options.seed = seed;
  take(record_option, record, options.record);
  // The IsMember checks have already refused other spellings, so the last branch here stands for
  // "4:3", and in the choice below for "auto".
  options.aspect = aspect == "square" ? platform::Aspect::Square : platform::Aspect::FourThree;
  options.frontend = frontend == "window"     ? FrontendChoice::Window
                     : frontend == "headless" ? FrontendChoice::Headless
                                              : FrontendChoice::Auto;
  if (options.screenshot && !frontends::headless::NamesPngFile(*options.screenshot)) {
    std::cerr << "lectern: --screenshot=" << *options.screenshot
              << ": a screenshot is a PNG file (FILE.png)\n(see lectern --help)\n";
    return ExitStatus::BadCommandLine;
  }
  // Only an explicit headless choice is refused; with auto, the frontend is still undecided at
  // this point.
  if (options.record && options.frontend == FrontendChoice::Headless) {
    std::cerr << "lectern: --record records what is typed in a window; a headless run types "
                 "its key script\n(see lectern --help)\n";
    return ExitStatus::BadCommandLine;
  }
  return std::nullopt;
}

ExitStatus RunPlayCommand(const std::vector<std::string>& args) {
  PlayOptions options;
  if (const auto status = ParsePlayArguments(args, options, PlayHelp::PlayOnly)) return *status;
  return Play(options);
}

// A command name wins over a folder of the same name, since FindCommand is asked before the file
// system is.
ExitStatus Main(const std::vector<std::string>& args) {
  // A first word that names a command is that command; any other first word is play's DIR.
  if (!args.empty()) {
    if (const Command* command = FindCommand(args.front())) {
      return command->run({args.begin() + 1, args.end()});
    }
    // A first word that is no command and no file or folder, but close to a command's name, is
    // that command typed wrong ("lectern biuld SOURCE -o DIR"); taken as a folder, its arguments
    // would only be refused as unexpected.
    const std::string& word = args.front();
    // With an error_code, a failed lookup gives false instead of throwing, so a path that cannot
    // be examined counts as not existing.
    std::error_code error;
    if (!word.starts_with('-') && !std::filesystem::exists(word, error)) {
      // An empty hint means no command name is close. The word then falls through to the play
      // parser as DIR, which reports nothing about its absence itself.
      if (const std::string hint = CommandSuggestion(word); !hint.empty()) {
        std::cerr << "lectern: " << word << ": no command, file or folder of that name" << hint
                  << "\n(see lectern --help)\n";
        return ExitStatus::BadCommandLine;
      }
    }
  }
  PlayOptions options;
  // Gets the whole of `args`, first word included, because here that word is DIR or an option and
  // not a command name.
  if (const auto status = ParsePlayArguments(args, options, PlayHelp::WithCommandList)) {
    return *status;
  }
  return Play(options);
}

}  // namespace lectern::app
