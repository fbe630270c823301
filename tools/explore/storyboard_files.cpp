/*
 * Turns the result of a walk through a lesson into files, and later checks those files against the
 * lesson. WriteStoryboard derives the scripts, storyboard.json and index.html from one Storyboard,
 * and Number gives a state the same name in all of them. CheckStoryboard takes the opposite path:
 * it reads storyboard.json, replays each listed script through the given runner and compares the
 * picture with the saved PNG, then replays the leaves. Writing and checking share Shot and
 * EndName, so a change to either makes storyboards already on disk show differences.
 */
#include "tools/explore/storyboard_files.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/png_file.h"
#include "platform/shown_text.h"
#include "tools/tool_error.h"

namespace lectern::tools::explore {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Ids count from 0 in memory and from 1 in names: id 0 gives "0001", id 41 gives "0042". Four
// digits are a minimum, so id 9999 gives "10000". The buffer holds the 20 digits of the largest
// 64-bit number.
std::string Number(size_t id) {
  char text[24];
  std::snprintf(text, sizeof text, "%04zu", id + 1);
  return text;
}

// These words are stored in storyboard.json and compared as text by CheckStoryboard, so renaming
// one makes each earlier leaf with that ending count as changed.
std::string_view EndName(RunEnd end) {
  switch (end) {
    case RunEnd::Waits:
      return "waits";
    case RunEnd::LessonEnded:
      return "lesson-ended";
    case RunEnd::Fatal:
      return "fatal";
    case RunEnd::RunsForever:
      return "runs-without-waiting";
  }
  return "waits";
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // The flush pushes buffered text out before the test, so a full disk is noticed here. A file
  // that failed to open leaves the stream failed too, and ends in the same error.
  if (!file.flush()) throw ToolError(path.string() + ": cannot write this file");
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ToolError(CannotOpen(path));
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Html(std::string_view text) {
  return platform::EscapedHtml(text);
}

// The frame a state belongs to on the page, or nothing for a state past the lesson's end.
bool InLesson(const Storyboard& board, const State& state) {
  return state.view.frame >= 0 && static_cast<size_t>(state.view.frame) < board.frame_names.size();
}

// Frames that some run passed through, waiting there or not.
std::vector<bool> ReachedFrames(const Storyboard& board) {
  std::vector<bool> reached(board.frame_names.size());
  // Numbers outside the lesson, such as the -1 of a lesson that has ended, are dropped here, so
  // callers can pass any frame number.
  const auto mark = [&reached](int16_t frame) {
    if (frame >= 0 && static_cast<size_t>(frame) < reached.size()) {
      reached[static_cast<size_t>(frame)] = true;
    }
  };
  for (const State& state : board.states) {
    mark(state.view.frame);
    for (const int16_t frame : state.view.passed) mark(frame);
  }
  for (const Leaf& leaf : board.leaves) {
    for (const int16_t frame : leaf.passed) mark(frame);
  }
  return reached;
}

// The options of play that make its screenshots in this form.
std::string ShotOptions(const ShotForm& form) {
  // Only what differs from the default form is named: scale 1 in the native shape gives an empty
  // string, scale 2 in 4:3 gives " --screenshot-scale=2 --screenshot-aspect".
  std::string options;
  if (form.scale != 1) options += " --screenshot-scale=" + std::to_string(form.scale);
  if (form.shape == platform::ShotShape::FourThree) options += " --screenshot-aspect";
  return options;
}

// The heading lines start with # because CheckStoryboard hands the whole file to the runner, which
// needs text that parses as a key script. The seed and shot options are written out so that the
// replay command gives the same picture.
std::string ScriptText(const Storyboard& board, size_t id, const ShotForm& form) {
  const State& state = board.states[id];
  std::string text =
      "# Storyboard screen " + Number(id) + ": frame " + std::to_string(state.view.frame) + " \"" +
      platform::ShownLessonText(state.view.frame_name) + "\", " +
      std::string(EndName(state.view.end)) +
      "\n# Replay: lectern --frontend=headless --seed=" + std::to_string(board.seed) +
      " --keys-file=" + Number(id) + ".keys LESSON --screenshot=SHOT.png" + ShotOptions(form) +
      "\n";
  return text + state.script + '\n';
}

json StoryboardJson(const Storyboard& board, const ShotForm& form) {
  json states = json::array();
  for (size_t id = 0; id < board.states.size(); ++id) {
    const State& state = board.states[id];
    // Made an array explicitly, so that a state without arrivals is listed with [] and not with
    // null.
    json from = json::array();
    for (const Arrival& arrival : state.arrivals) {
      // State numbers are written counting from 1, to match the file names: state 3 is the one in
      // 0003.png. Frame numbers stay as the lesson counts them, from 0.
      from.push_back({{"state", arrival.from + 1}, {"key", arrival.step}});
    }
    json entry = {{"state", id + 1},
                  {"file", ScreenFileName(id)},
                  {"script", ScriptFileName(id)},
                  {"frame", state.view.frame},
                  {"name", platform::ShownLessonText(state.view.frame_name)},
                  {"depth", state.depth},
                  {"keys", state.script},
                  {"end", EndName(state.view.end)},
                  {"passed", state.view.passed},
                  {"from", std::move(from)}};
    // The key is there only for fatal ends. For leaves, CheckStoryboard reads a missing "fatal" as
    // an empty string and compares the text with its "lectern: " prefix, so both places must build
    // it alike.
    if (state.view.end == RunEnd::Fatal) entry["fatal"] = "lectern: " + state.view.fatal;
    states.push_back(std::move(entry));
  }
  const std::vector<bool> reached = ReachedFrames(board);
  json unreached = json::array();
  for (size_t frame = 0; frame < reached.size(); ++frame) {
    if (!reached[frame]) {
      unreached.push_back(
          {{"frame", frame}, {"name", platform::ShownLessonText(board.frame_names[frame])}});
    }
  }
  json leaves = json::array();
  for (const Leaf& leaf : board.leaves) {
    json entry = {{"from", leaf.from + 1},    {"key", leaf.step},    {"keys", leaf.script},
                  {"end", EndName(leaf.end)}, {"frame", leaf.frame}, {"passed", leaf.passed}};
    if (leaf.end == RunEnd::Fatal) entry["fatal"] = "lectern: " + leaf.fatal;
    leaves.push_back(std::move(entry));
  }
  // The lesson's path is made absolute so that a check can be started from another working
  // directory. The seed, pass limit and screenshot form are read back by CheckStoryboard to replay
  // under the same conditions; renaming one of these keys breaks that.
  return {{"lesson", fs::absolute(board.lesson).lexically_normal().string()},
          {"seed", board.seed},
          {"pass_limit", board.pass_limit},
          {"screenshot_scale", form.scale},
          {"screenshot_aspect", form.shape == platform::ShotShape::FourThree},
          {"max_states_reached", board.state_bound_reached},
          {"max_depth_reached", board.depth_bound_reached},
          {"states", std::move(states)},
          {"leaves", std::move(leaves)},
          {"unreached_frames", std::move(unreached)}};
}

std::string Figure(const Storyboard& board, size_t id) {
  const State& state = board.states[id];
  std::string keys = state.script.empty() ? "(start)" : state.script;
  // The start is the one state that may be other than a wait: a lesson that fails at once.
  const std::string note =
      state.view.end == RunEnd::Fatal ? "<br>" + Html("lectern: " + state.view.fatal) : "";
  const std::string file = ScreenFileName(id);
  return "<figure><a href=\"" + file + "\"><img src=\"" + file + "\" alt=\"screen " + Number(id) +
         "\"></a><figcaption>" + Number(id) + ": <a href=\"" + ScriptFileName(id) + "\"><code>" +
         Html(keys) + "</code></a>" + note + "</figcaption></figure>\n";
}

// Returns finished HTML that IndexHtml inserts as it is, so text that comes from the lesson must
// be escaped here. A leaf that waits has no text.
std::string LeafText(const Leaf& leaf) {
  switch (leaf.end) {
    case RunEnd::LessonEnded:
      return "the lesson ends";
    case RunEnd::RunsForever:
      return "frame " + std::to_string(leaf.frame) + " runs on without waiting for a key";
    case RunEnd::Fatal:
      return Html("lectern: " + leaf.fatal);
    case RunEnd::Waits:
      break;
  }
  return "";
}

std::string IndexHtml(const Storyboard& board) {
  // With 12 frames, a state at frame 11 is filed under 11, and one at -1 or 12 under -1. Ids are
  // added in rising order, so each group shows its screens in that order.
  std::map<int, std::vector<size_t>> groups;  // frame number to its states; -1 past the end
  for (size_t id = 0; id < board.states.size(); ++id) {
    const State& state = board.states[id];
    groups[InLesson(board, state) ? state.view.frame : -1].push_back(id);
  }
  const std::string title =
      "Storyboard of " + Html(platform::ShownMessage(board.lesson.filename().string()));
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title +
      "</title>\n<style>body{font-family:sans-serif;margin:1em}figure{display:inline-block;"
      "vertical-align:top;margin:0 1em 1em 0;width:320px}img{width:320px;height:240px;"
      "image-rendering:pixelated;border:1px solid #888}figcaption{font-size:small;"
      "word-break:break-all}</style></head><body>\n<h1>" +
      title + "</h1>\n<p>" + std::to_string(board.states.size()) + " screens";
  if (board.state_bound_reached) page += "; the walk stopped at its bound of states";
  if (board.depth_bound_reached) page += "; the walk stopped at its bound of depth";
  page += ". Each screen links to its picture, each key path to its key script.</p>\n";
  // A frame that never waits has no screen of its own: it is named with the screen it led to.
  std::map<int, size_t> passed_on_the_way;
  for (size_t id = 0; id < board.states.size(); ++id) {
    // emplace keeps the first entry for a frame, so the page names the lowest-numbered screen. If
    // screens 3 and 7 both passed frame 5, frame 5 points to screen 3.
    for (const int16_t frame : board.states[id].view.passed) passed_on_the_way.emplace(frame, id);
  }
  const std::vector<bool> reached = ReachedFrames(board);
  for (size_t n = 0; n < board.frame_names.size(); ++n) {
    const int frame = static_cast<int>(n);
    if (!reached[n]) continue;
    page += "<h2>Frame " + std::to_string(frame) + ": " +
            Html(platform::ShownLessonText(board.frame_names[n])) + "</h2>\n";
    // A reached frame without a group was only passed through. If no state's passes hold it
    // either, only leaves did. count is used because groups[frame] would add an empty group.
    if (groups.count(frame) == 0) {
      const auto on_the_way = passed_on_the_way.find(frame);
      page += on_the_way == passed_on_the_way.end()
                  ? "<p>Runs without waiting for a key, on paths that end the walk.</p>\n"
                  : "<p>Runs without waiting for a key, on the way to screen " +
                        Number(on_the_way->second) + ".</p>\n";
      continue;
    }
    for (const size_t id : groups[frame]) page += Figure(board, id);
  }
  if (groups.count(-1) != 0) {
    page += "<h2>After the last frame</h2>\n";
    for (const size_t id : groups[-1]) page += Figure(board, id);
  }
  if (!board.leaves.empty()) {
    page += "<h2>Where the walk stops</h2>\n<ul>\n";
    for (const Leaf& leaf : board.leaves) {
      page += "<li><code>" + Html(leaf.script) + "</code>: " + LeafText(leaf) + "</li>\n";
    }
    page += "</ul>\n";
  }
  std::string unreached;
  for (size_t frame = 0; frame < board.frame_names.size(); ++frame) {
    if (reached[frame]) continue;
    unreached += "<li>" + std::to_string(frame) + ": " +
                 Html(platform::ShownLessonText(board.frame_names[frame])) + "</li>\n";
  }
  page += "<h2>Frames no walk reached</h2>\n";
  page += unreached.empty() ? "<p>None.</p>\n" : "<ul>\n" + unreached + "</ul>\n";
  return page + "</body></html>\n";
}

}  // namespace

std::string ScreenFileName(size_t id) {
  return Number(id) + ".png";
}

std::string ScriptFileName(size_t id) {
  return "scripts/" + Number(id) + ".keys";
}

// WriteScreen and CheckStoryboard both shape pictures here, so a saved PNG and a fresh replay can
// be compared pixel by pixel. The default form returns the screen unchanged.
platform::RgbImage Shot(const platform::RgbImage& screen, const ShotForm& form) {
  if (form.scale == 1 && form.shape == platform::ShotShape::Native) return screen;
  return platform::ScreenshotPicture(screen, form.scale, form.shape);
}

bool WriteScreen(const fs::path& out, size_t id, const platform::RgbImage& screen,
                 const ShotForm& form) {
  return platform::WritePng(out / ScreenFileName(id), Shot(screen, form));
}

// The screens' PNGs are not written here; WriteScreen saves them one at a time. The error of
// creating the folders is not looked at, because the first WriteFile into a missing folder throws
// with the path in its message.
void WriteStoryboard(const Storyboard& board, const fs::path& out, const ShotForm& form) {
  std::error_code error;
  fs::create_directories(out / "scripts", error);
  for (size_t id = 0; id < board.states.size(); ++id) {
    WriteFile(out / ScriptFileName(id), ScriptText(board, id, form));
  }
  // The replace handler puts a substitute character where a string is not valid UTF-8, such as a
  // folder name in another encoding; the default handler would throw and leave no listing.
  WriteFile(out / "storyboard.json",
            StoryboardJson(board, form).dump(2, ' ', false, json::error_handler_t::replace) + '\n');
  WriteFile(out / "index.html", IndexHtml(board));
}

CheckResult CheckStoryboard(const fs::path& out, const ScriptRunner& run_script, unsigned jobs,
                            std::ostream& report) {
  const fs::path listing = out / "storyboard.json";
  json board;
  try {
    board = json::parse(ReadText(listing));
  } catch (const json::exception& error) {
    throw ToolError(listing.string() + ": not a storyboard (" + error.what() + ")");
  }
  // A missing key or a value of the wrong type throws json::exception anywhere in this block and
  // becomes the "not a storyboard" error below. A ToolError passes through unchanged.
  try {
    const fs::path folder = board.at("lesson").get<std::string>();
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
      throw ToolError(platform::ShownMessage(folder.string()) +
                      ": the storyboard's lesson folder is not there");
    }
    const LessonImage lesson = ReadLessonFolder(folder);
    RunOptions options;
    options.seed = board.at("seed").get<uint32_t>();
    options.pass_limit = board.at("pass_limit").get<uint64_t>();
    // The steps would only serve to branch further, and a check does not walk on.
    options.want_steps = false;
    // A listing without the two screenshot keys is taken as scale 1 in the native shape.
    const ShotForm form{.scale = board.value("screenshot_scale", 1),
                        .shape = board.value("screenshot_aspect", false)
                                     ? platform::ShotShape::FourThree
                                     : platform::ShotShape::Native};
    if (form.scale < 1 || form.scale > 16) throw ToolError(listing.string() + ": not a storyboard");
    const json& states = board.at("states");
    // One slot for each screen, and a worker writes only the slot of the index it drew, so no lock
    // is needed. Reporting from the slots afterwards keeps the order of the screens, however the
    // threads were timed.
    std::vector<std::string> differences(states.size());
    std::atomic<size_t> next{0};
    const auto worker = [&] {
      // The atomic counter gives each index to one worker. With 3 states and 2 workers, one may
      // take 0 and 2 and the other 1; both then draw a number past the end and stop.
      for (size_t i = next++; i < states.size(); i = next++) {
        const json& state = states[i];
        const fs::path png = out / state.at("file").get<std::string>();
        const fs::path script = out / state.at("script").get<std::string>();
        std::ifstream file(script, std::ios::binary);
        if (!file) {
          differences[i] = script.string() + ": missing";
          continue;
        }
        std::ostringstream text;
        text << file.rdbuf();
        // The empty function asks for a rendered screen every time. Workers call run_script at the
        // same moment on the same lesson, so the runner must allow that.
        RunView view = run_script(lesson, text.str(), options, false, {});
        view.image = Shot(view.image, form);
        const std::optional<platform::RgbImage> expected = platform::ReadPng(png);
        if (!expected) {
          differences[i] = png.string() + ": missing or unreadable";
        } else if (expected->width_px != view.image.width_px ||
                   expected->height_px != view.image.height_px || expected->rgb != view.image.rgb) {
          differences[i] = png.string() + ": the screen differs (frame " +
                           std::to_string(view.frame) + " \"" +
                           platform::ShownLessonText(view.frame_name) + "\" now)";
        }
      }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works as well: 4 jobs start 3 threads, and 0
    // or 1 job starts none.
    for (unsigned t = 1; t < std::max(1u, jobs); ++t) pool.emplace_back(worker);
    worker();
    // The slots may be read only after every thread has been joined.
    for (std::thread& thread : pool) thread.join();

    CheckResult result{.screens = states.size()};
    for (const std::string& difference : differences) {
      if (difference.empty()) continue;
      report << difference << '\n';
      ++result.differing_screens;
    }
    // A path that ended the walk must end the same way still.
    for (const json& leaf : board.at("leaves")) {
      ++result.paths;
      const RunView view =
          run_script(lesson, leaf.at("keys").get<std::string>(), options, false, {});
      const std::string fatal = view.end == RunEnd::Fatal ? "lectern: " + view.fatal : "";
      // The kind of ending and the fatal message are compared; the frame and the passed frames in
      // the listing are not.
      if (EndName(view.end) != leaf.at("end").get<std::string>() ||
          fatal != leaf.value("fatal", std::string())) {
        report << "keys " << leaf.at("keys").get<std::string>() << ": now " << EndName(view.end)
               << " instead of " << leaf.at("end").get<std::string>() << '\n';
        ++result.differing_paths;
      }
    }
    return result;
  } catch (const json::exception& error) {
    throw ToolError(listing.string() + ": not a storyboard (" + error.what() + ")");
  }
}

}  // namespace lectern::tools::explore
