// lectern help [COMMAND|keys], the list of commands, and the key names every reader of keys
// shares.
#include <algorithm>
#include <array>
#include <iostream>

#include "app/commands.h"
#include "app/play_options.h"
#include "app/tool_commands.h"
#include "app/web_commands.h"
#include "platform/key_names.h"
#include "platform/near_names.h"
#include "tools/lesson_source/key_forms.h"

namespace lectern::app {
namespace {

// The one table behind the command list, the lookup, the suggestions and the help topics; a new
// command needs only an entry here and a larger array size. Too many entries for the size do not
// compile, but too few leave entries with an empty name and a null function. The usage text below
// names the commands by hand and has to follow.
constexpr std::array<Command, 12> kCommands = {{
    {"play", "Plays a lesson in a window, a terminal or headless (the command when none is named)",
     RunPlayCommand},
    {"build", "Builds a lesson source (TOML) into the lesson's files", RunBuildCommand},
    {"decompile", "Writes a lesson source for any lesson folder", RunDecompileCommand},
    {"picture", "Converts pictures between PNG files and picture libraries or IMG files",
     RunPictureCommand},
    {"font", "Turns bitmap fonts into FONTS records; draws a font as a PNG sheet", RunFontCommand},
    {"check", "Reports what would go wrong in a lesson, without playing it", RunCheckCommand},
    {"graph", "Draws a lesson's frames and the ways between them (.dot, .svg, .png)",
     RunGraphCommand},
    {"dump", "Writes every record of a lesson as one JSON object a line", RunDumpCommand},
    {"web-page", "Writes the browser player: a page that opens lesson folders and zips",
     RunWebPageCommand},
    {"web-export", "Writes one HTML file that plays a lesson in a browser, offline",
     RunWebExportCommand},
    {"explore", "Walks every screen a lesson can reach: PNGs, key scripts, a page (storyboard)",
     RunExploreCommand},
    {"help", "Shows a command's help (lectern help COMMAND); lectern help keys lists key names",
     RunHelpCommand},
}};

constexpr const char* kHelpUsage = R"(Shows the help of a command, or the key names.
Usage: lectern help [COMMAND|keys]

Without a word, the list of commands and the options of play. COMMAND is one of play, build,
decompile, picture, font, check, graph, dump, web-page, web-export, explore and help; keys
lists the names of keys that key scripts and lesson sources understand.
)";

constexpr const char* kKeyScriptForms =
    R"(  "text"       each character typed as a key (code page 437); \" and \\ inside the quotes
  char:N       an ordinary key with character N (1..255)
  scan:N       an extended key with scan code N (0..255)
  wait:MS      the next token is taken MS milliseconds of virtual time later
  settle       the next tokens wait until the player waits for a key (after pauses, blinks)
  shot:F.png   a screenshot at that point; dump:FILE a text dump; state:F.json the state
)";

constexpr const char* kLessonSourceHead = R"(
A lesson source (keys, global_keys, end_key) also takes one character, such as "y", "?" or "é":
the key that types it (in code page 437; an exit key or global key matches both letter cases).
An exit key may instead be one of two defaults:
)";
// The spaces that open the second line match the 13 columns to which KeysHelpText pads the word in
// front, so the two widths have to change together.
constexpr const char* kNoKeyMeaning =
    "as a frame's first exit key, the frame does not wait for a key; when no key\n"
    "             decides, this entry does\n";
constexpr const char* kAnyKeyMeaning = "any key read that no other exit key of the frame names\n";
constexpr const char* kKeyBytesForm =
    "A key without a name is given by its bytes: { code = N, char = N }.\n";

// The part of a key name after its last '+' ("Z" of "Ctrl+Z", "F10" of "Shift+F10").
std::string_view LastPart(std::string_view name) {
  // A name without '+' is returned whole. A '+' at the very end would give an empty part, but the
  // caller passes only names of a series, which end in a digit or a letter.
  const size_t plus = name.rfind('+');
  return plus == std::string_view::npos ? name : name.substr(plus + 1);
}

// A key name as a stem and a position in a series: "F" and 12 for "F12", "Ctrl+" and 'Z' for
// "Ctrl+Z". Names of no series (Enter, Ctrl+Left) give an empty stem.
struct SeriesPlace {
  std::string_view stem;
  int place = 0;
};

// Tries a number at the end first, then a single capital letter after '+'. "Shift+F10" gives the
// stem "Shift+F" and place 10. The stem is a view into the name passed in and must not outlive it.
SeriesPlace PlaceOf(std::string_view name) {
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  // Both a stem and digits are needed: a name of digits alone, such as "5", has no stem and
  // belongs to no series.
  if (digits > 0 && digits < name.size()) {
    return {name.substr(0, digits), std::stoi(std::string(name.substr(digits)))};
  }
  // The place is the letter's character code, 65 for "Ctrl+A" and 66 for "Ctrl+B", so neighbouring
  // letters differ by one just as neighbouring numbers do.
  if (name.size() >= 2 && name[name.size() - 2] == '+' && name.back() >= 'A' &&
      name.back() <= 'Z') {
    return {name.substr(0, name.size() - 1), name.back()};
  }
  return {};
}

// The key table's names with each run of three or more in a series written as its first and
// last ("F1..F12", "Ctrl+A..Z"), in table order.
std::vector<std::string> CompactKeyNames() {
  // Looks for runs of neighbouring table entries, so a series whose members are scattered over the
  // table is not joined.
  const std::span<const platform::NamedKey> table = platform::KeyNameTable();
  std::vector<std::string> words;
  for (size_t i = 0; i < table.size();) {
    const SeriesPlace first = PlaceOf(table[i].name);
    size_t end = i + 1;
    // Each candidate is measured against the first name of the run: from F1 at i, the entry two
    // further on must have the same stem and place 1 + 2 = 3. An empty stem never starts a run;
    // without that test, names outside any series would match each other's empty stem.
    while (!first.stem.empty() && end < table.size()) {
      const SeriesPlace next = PlaceOf(table[end].name);
      if (next.stem != first.stem || next.place != first.place + static_cast<int>(end - i)) break;
      ++end;
    }
    // The last name loses what stands before its last '+', so a run from "Ctrl+A" to "Ctrl+Z"
    // reads "Ctrl+A..Z".
    if (end - i >= 3) {
      words.push_back(table[i].name + ".." + std::string(LastPart(table[end - 1].name)));
    } else {
      // A run of two is not shortened: only its first name is written, and stepping back to i + 1
      // lets the second be looked at afresh.
      end = i + 1;
      words.push_back(table[i].name);
    }
    i = end;
  }
  return words;
}

std::string KeysHelpText() {
  std::string text =
      "Key names, as key scripts and lesson sources write them (any letter case):\n" +
      KeyNameLines();
  text += "\nA key script (--keys, --keys-file) also takes:\n";
  text += kKeyScriptForms;
  text +=
      "Tokens are separated by white space or commas; # starts a comment to the end of the "
      "line.\n";
  const auto entry = [](std::string_view word, const char* meaning) {
    std::string line = "  " + std::string(word);
    // Two spaces and the word are brought to 13 columns. resize also cuts, so a word of more than
    // 11 characters would lose its end.
    line.resize(13, ' ');
    return line + meaning;
  };
  // Relies on the order of DefaultKeyWords: the word for no key first, the word for any key
  // second.
  const auto words = tools::source::DefaultKeyWords();
  return text + kLessonSourceHead + entry(words[0], kNoKeyMeaning) +
         entry(words[1], kAnyKeyMeaning) + kKeyBytesForm;
}

// What to say of a word that names no help topic: the nearest topics when one is close enough to
// be a typing slip or a beginning ("pic" for picture), otherwise the whole list.
std::string SuggestionFor(std::string_view word) {
  // "keys" is a help topic without being a command, so it is added to the names from the table.
  std::vector<std::string> topics;
  for (const Command& command : kCommands) topics.emplace_back(command.name);
  topics.emplace_back("keys");
  const std::string nearest = platform::DidYouMean(word, topics);
  // DidYouMean starts its answer with "; " so that it can end any message.
  if (!nearest.empty()) return nearest.substr(2);
  std::string list = "the topics are";
  for (size_t i = 0; i < topics.size(); ++i) {
    // The first topic follows a space, the last follows " and ", the rest a comma, which gives
    // "the topics are play, build, ..., help and keys".
    list += (i == 0 ? " " : i + 1 == topics.size() ? " and " : ", ") + topics[i];
  }
  return list;
}

}  // namespace

std::span<const Command> Commands() {
  return kCommands;
}

const Command* FindCommand(std::string_view name) {
  // The name must match exactly, letter case included. The pointer leads into the constant table,
  // so it stays valid for the whole run and nobody frees it.
  const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                  [name](const Command& command) { return command.name == name; });
  return found == kCommands.end() ? nullptr : &*found;
}

// Offers command names only. "keys" is left out, unlike in the help topics, because it means
// something only after "help".
std::string CommandSuggestion(std::string_view word) {
  std::vector<std::string> names;
  for (const Command& command : kCommands) names.emplace_back(command.name);
  return platform::DidYouMean(word, names);
}

std::string CommandListText() {
  std::string text =
      "Usage: lectern [COMMAND] [ARGUMENTS]   (a first word that names no command: play)\n\n"
      "Commands:\n";
  // The summaries start in one column, two spaces after the longest name.
  size_t longest = 0;
  // The longest name, "web-export", has 10 characters, so names are padded to 12 and, with the
  // indent of two, the summaries begin after 14 columns.
  for (const Command& command : kCommands) longest = std::max(longest, command.name.size());
  for (const Command& command : kCommands) {
    std::string name(command.name);
    name.resize(longest + 2, ' ');
    text += "  " + name + std::string(command.summary) + '\n';
  }
  return text +
         "\nlectern COMMAND --help, or lectern help COMMAND, shows a command's own help.\n\n";
}

std::string KeyNameLines() {
  constexpr size_t kLineChars = 98;
  // A line starts as one space and each word brings another in front, which makes an indent of two
  // and a gap of one.
  std::string lines, line = " ";
  for (const std::string& word : CompactKeyNames()) {
    // The added 1 is the space before the word, so a line may reach 98 characters exactly but not
    // go beyond.
    if (line.size() + 1 + word.size() > kLineChars) {
      lines += line + '\n';
      line = " ";
    }
    line += ' ' + word;
  }
  // The loop stores a line only when the next word does not fit, so the last one is still pending
  // here.
  return lines + line + '\n';
}

std::string KeyScriptFormLines() {
  return kKeyScriptForms;
}

// Help texts go to stdout with Success, mistakes to stderr with BadCommandLine. Without a topic it
// runs the program as for --help, so both show the same text.
ExitStatus RunHelpCommand(const std::vector<std::string>& args) {
  if (args.empty()) return Main({"--help"});
  const std::string& topic = args.front();
  // "help" counts here only when it stands alone, so "help help build" goes on to the error about
  // several topics, whereas "help --help build" still shows the usage.
  if (topic == "-h" || topic == "--help" || (topic == "help" && args.size() == 1)) {
    std::cout << kHelpUsage;
    return ExitStatus::Success;
  }
  if (args.size() > 1) {
    std::cerr << "lectern: help takes one topic at a time\n(see lectern help help)\n";
    return ExitStatus::BadCommandLine;
  }
  if (topic == "keys") {
    std::cout << KeysHelpText();
    return ExitStatus::Success;
  }
  // Each command prints its own help, so the text is the same as with --help after the command.
  // "keys" had to be handled before this, since the lookup would not find it.
  if (const Command* command = FindCommand(topic)) return command->run({"--help"});
  // The "; " is written here, which is why SuggestionFor returns its text without one.
  std::cerr << "lectern: help: no command '" << topic << "'; " << SuggestionFor(topic)
            << "\n(see lectern --help)\n";
  return ExitStatus::BadCommandLine;
}

}  // namespace lectern::app
