#include "app/command_description.h"

#include <cstdio>
#include <iostream>

namespace lectern::app {
namespace {

// How a value of an option or argument is completed, from the type name the command gave it.
// FOLDER and SCRIPT are this program's own names; a set check ("TEXT:{a,b}") gives its members;
// anything else is a file.
struct ValueKind {
  // None: a flag, it takes no value; Number: a value nothing can be offered for.
  enum class Kind { None, Number, Files, Folders, KeyNames, Choices } kind = Kind::Files;
  std::vector<std::string> choices;
};

ValueKind ValueKindOf(const CLI::Option& option) {
  ValueKind value;
  if (option.get_items_expected_max() == 0) {
    value.kind = ValueKind::Kind::None;
    return value;
  }
  const std::string type = option.get_type_name();
  if (type == "FOLDER") value.kind = ValueKind::Kind::Folders;
  for (const char* number : {"UINT", "INT", "FLOAT", "NUMBER"}) {
    if (type.rfind(number, 0) == 0) value.kind = ValueKind::Kind::Number;
  }
  if (type == "SCRIPT") value.kind = ValueKind::Kind::KeyNames;
  const size_t open = type.find(":{");
  if (open != std::string::npos && type.back() == '}') {
    value.kind = ValueKind::Kind::Choices;
    std::string_view members(type);
    members = members.substr(open + 2, members.size() - open - 3);
    while (!members.empty()) {
      const size_t comma = members.find(',');
      value.choices.emplace_back(members.substr(0, comma));
      members = comma == std::string_view::npos ? "" : members.substr(comma + 1);
    }
  }
  return value;
}

std::vector<const CLI::Option*> OptionsOf(const CLI::App& cli, bool positional) {
  return cli.get_options([positional](const CLI::Option* option) {
    return option->get_positional() == positional && option->nonpositional() != positional;
  });
}

std::vector<const CLI::App*> SubcommandsOf(const CLI::App& cli) {
  return cli.get_subcommands([](const CLI::App*) { return true; });
}

// An option's names as a man page writes them: "\-o, \-\-output".
std::string RoffNames(const CLI::Option& option) {
  std::string names;
  const auto add = [&names](const std::string& name) {
    names += (names.empty() ? "" : ", ") + RoffText(name);
  };
  for (const std::string& name : option.get_snames()) add("-" + name);
  for (const std::string& name : option.get_lnames()) add("--" + name);
  return names;
}

// A type name without the check CLI11 appends to it ("TEXT:{a,b}" is TEXT).
std::string PlainType(const CLI::Option& option) {
  const std::string type = option.get_type_name();
  return type.substr(0, type.find(':'));
}

// `name` is the command's whole name ("lectern picture import").
std::string RoffSynopsis(const CLI::App& cli, const std::string& name) {
  std::string text = ".B " + RoffText(name) + "\n";
  if (!OptionsOf(cli, false).empty()) text += "[\\fIOPTIONS\\fR]\n";
  for (const CLI::Option* argument : OptionsOf(cli, true)) {
    const std::string word = "\\fI" + RoffText(argument->get_name()) + "\\fR" +
                             (argument->get_items_expected_max() > 1 ? "\\&..." : "");
    text += argument->get_required() ? word + "\n" : "[" + word + "]\n";
  }
  if (!SubcommandsOf(cli).empty()) text += "\\fISUBCOMMAND\\fR \\&...\n";
  return text;
}

std::string RoffOptions(const CLI::App& cli) {
  std::string text;
  for (const CLI::Option* argument : OptionsOf(cli, true)) {
    text += ".TP\n\\fI" + RoffText(argument->get_name()) + "\\fR\n" +
            RoffParagraph(argument->get_description()) + "\n";
  }
  for (const CLI::Option* option : OptionsOf(cli, false)) {
    text += ".TP\n\\fB" + RoffNames(*option) + "\\fR";
    if (option->get_items_expected_max() > 0)
      text += " \\fI" + RoffText(PlainType(*option)) + "\\fR";
    text += "\n" + RoffParagraph(option->get_description()) + "\n";
    const ValueKind value = ValueKindOf(*option);
    if (value.kind == ValueKind::Kind::Choices) {
      std::string choices;
      for (const std::string& choice : value.choices)
        choices += (choices.empty() ? "" : ", ") + choice;
      text += ".br\nOne of: " + RoffParagraph(choices) + ".\n";
    }
  }
  return text;
}

// A footer is laid out for a terminal: its indented lines are tables and lists whose columns
// must stay as they are, unfilled; its other lines are running text, filled to the page's width
// (a blank line starts a new paragraph).
std::string RoffFooter(const std::string& footer) {
  std::string text, running;
  bool unfilled = false;
  const auto end_running = [&] {
    if (!running.empty()) text += RoffParagraph(running) + "\n";
    running.clear();
  };
  std::string_view rest(footer);
  while (!rest.empty()) {
    const size_t newline = rest.find('\n');
    const std::string_view line = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? "" : rest.substr(newline + 1);
    const bool indented = line.starts_with(' ');
    if (line.empty() || indented != unfilled) {
      end_running();
      if (unfilled) text += ".fi\n";
      unfilled = false;
    }
    if (line.empty()) {
      if (!text.empty()) text += ".PP\n";
      continue;
    }
    if (indented && !unfilled) {
      text += ".nf\n";
      unfilled = true;
    }
    if (indented) {
      text += RoffText(line) + "\n";
    } else {
      running += (running.empty() ? "" : " ") + std::string(line);
    }
  }
  end_running();
  if (unfilled) text += ".fi\n";
  while (text.ends_with(".PP\n")) text.erase(text.size() - 4);
  return text.empty() ? "" : ".PP\n" + text;
}

std::string RoffPage(const CLI::App& cli) {
  std::string text = ".SH SYNOPSIS\n" + RoffSynopsis(cli, cli.get_name()) + ".SH DESCRIPTION\n" +
                     RoffParagraph(cli.get_description()) + "\n";
  text += RoffFooter(cli.get_footer());
  text += ".SH OPTIONS\n" + RoffOptions(cli);
  for (const CLI::App* sub : SubcommandsOf(cli)) {
    const std::string name = cli.get_name() + " " + sub->get_name();
    text += ".SS \"" + RoffText(name) + "\"\n" + RoffParagraph(sub->get_description()) + "\n.PP\n" +
            RoffSynopsis(*sub, name) + RoffOptions(*sub) + RoffFooter(sub->get_footer());
  }
  return text;
}

// Words for bash, in single quotes.
std::string Quoted(const std::string& word) {
  std::string text = "'";
  for (const char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

// A bash statement completing "$cur" as a value of the given kind.
std::string CompleteValue(const ValueKind& value) {
  switch (value.kind) {
    case ValueKind::Kind::Folders:
      return "_lectern_folders";
    case ValueKind::Kind::KeyNames:
      return "_lectern_key_names";
    case ValueKind::Kind::Choices: {
      std::string words;
      for (const std::string& choice : value.choices) words += (words.empty() ? "" : " ") + choice;
      return "_lectern_words " + Quoted(words);
    }
    case ValueKind::Kind::Number:
      return "COMPREPLY=()";
    case ValueKind::Kind::None:
    case ValueKind::Kind::Files:
      break;
  }
  return "_lectern_files";
}

// The completion of one command (or subcommand): its options' values after an option, else its
// options after a dash, else its subcommands or its first argument's kind.
std::string BashBranch(const CLI::App& cli) {
  std::string text;
  const std::vector<const CLI::App*> subs = SubcommandsOf(cli);
  if (!subs.empty()) {
    // The words after a subcommand are the subcommand's.
    text += "      case \"$sub\" in\n";
    for (const CLI::App* sub : subs) {
      text += "      " + sub->get_name() + ")\n" + BashBranch(*sub) + "      ;;\n";
    }
    text += "      esac\n";
  }
  text += "      case \"$option\" in\n";
  std::string options;
  for (const CLI::Option* option : OptionsOf(cli, false)) {
    const ValueKind value = ValueKindOf(*option);
    std::string names;
    for (const std::string& name : option->get_snames()) {
      names += (names.empty() ? "" : "|") + ("-" + name);
      options += " -" + name;
    }
    for (const std::string& name : option->get_lnames()) {
      names += (names.empty() ? "" : "|") + ("--" + name);
      options += " --" + name + (value.kind == ValueKind::Kind::None ? "" : "=");
    }
    if (value.kind != ValueKind::Kind::None) {
      text += "        " + names + ") " + CompleteValue(value) + "; return ;;\n";
    }
  }
  text += "      esac\n";
  text += "      if [[ $cur == -* ]]; then _lectern_options " +
          Quoted(options.empty() ? options : options.substr(1)) + "; return; fi\n";
  if (!subs.empty()) {
    std::string names;
    for (const CLI::App* sub : subs) names += (names.empty() ? "" : " ") + sub->get_name();
    return text + "      _lectern_words " + Quoted(names) + "; return\n";
  }
  const std::vector<const CLI::Option*> arguments = OptionsOf(cli, true);
  if (!arguments.empty()) {
    // An argument given a type name of its own is completed as that; a bare one is a file.
    text += "      " + CompleteValue(ValueKindOf(*arguments.front())) + "; return\n";
  }
  return text;
}

}  // namespace

std::string RoffText(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // One code point of UTF-8. A broken sequence (a stray continuation byte, or a start whose
      // continuation is cut short) shows as one question mark.
      const size_t length = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
      size_t continued = 0;
      while (length > 0 && continued + 1 < length && i + continued + 1 < text.size() &&
             (static_cast<unsigned char>(text[i + continued + 1]) & 0xC0) == 0x80) {
        ++continued;
      }
      if (length == 0 || continued + 1 < length) {
        out += '?';
        i += continued;
        continue;
      }
      uint32_t point = c & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) point = point << 6 | (text[i + k] & 0x3F);
      char code[16];
      std::snprintf(code, sizeof code, "\\[u%04X]", point);
      out += code;
      i += length - 1;
    }
  }
  return out;
}

std::string RoffParagraph(std::string_view text) {
  // Short enough that the escapes (a minus sign takes two characters) keep a line under 80.
  constexpr size_t kLineChars = 60;
  std::string lines, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > kLineChars) {
      lines += RoffText(line) + "\n";
      line.clear();
    }
    if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
    start = end + 1;
  }
  return lines + RoffText(line);
}

bool AnswerDescribeRequest(const CLI::App& cli, const std::vector<std::string>& args) {
  if (args.size() != 1) return false;
  if (args.front() == kManualRequest) {
    std::cout << RoffPage(cli);
    return true;
  }
  if (args.front() == kCompletionRequest) {
    std::cout << BashBranch(cli);
    return true;
  }
  return false;
}

}  // namespace lectern::app
