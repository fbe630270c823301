#include "platform/near_names.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>

namespace lectern::platform {
namespace {

constexpr size_t kMostSuggestions = 3;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Edits between the two: insertions, deletions, changes and swaps of neighbours.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// A third of the name's letters may be wrong, at least one and at most three: "nmae" finds
// "name", while "x" finds no "y" and a long name no unrelated one of its length.
size_t Tolerance(size_t length) {
  return std::clamp<size_t>(length / 3, 1, 3);
}

// Whether `short_name` is `long_name` with letters left out, as "pgdn" is "pagedown": the same
// first letter, and at least three letters and half of the long name kept.
bool Abbreviates(const std::string& short_name, const std::string& long_name) {
  if (short_name.size() < 3 || short_name.size() * 2 < long_name.size() ||
      short_name.size() >= long_name.size() || short_name[0] != long_name[0]) {
    return false;
  }
  size_t at = 0;
  for (const char c : long_name) {
    if (at < short_name.size() && short_name[at] == c) ++at;
  }
  return at == short_name.size();
}

}  // namespace

std::vector<std::string> NearestNames(std::string_view wanted, std::span<const std::string> known) {
  const std::string target = Lower(wanted);
  struct Candidate {
    size_t distance;
    size_t order;
  };
  std::vector<Candidate> close;
  for (size_t i = 0; i < known.size(); ++i) {
    // A name differing in letter case only is the best guess there is (distance 0).
    const std::string name = Lower(known[i]);
    if (name.empty() || known[i] == wanted) continue;
    const size_t distance = EditDistance(target, name);
    // One name starting the other is a name written out ("Escape" for "Esc") or cut short; a
    // start of one letter says too little.
    const size_t shorter = std::min(name.size(), target.size());
    const bool starts = shorter >= 2 && name.compare(0, shorter, target, 0, shorter) == 0;
    if (starts || Abbreviates(name, target) || Abbreviates(target, name)) {
      close.push_back({std::min<size_t>(distance, 1), i});
    } else if (distance <= Tolerance(target.size())) {
      close.push_back({distance, i});
    }
  }
  // Only the nearest: beside a name one edit away, names two edits away are noise.
  size_t nearest = SIZE_MAX;
  for (const Candidate& candidate : close) nearest = std::min(nearest, candidate.distance);
  std::vector<std::string> names;
  for (const Candidate& candidate : close) {
    if (candidate.distance != nearest) continue;
    if (names.size() == kMostSuggestions) break;
    if (std::find(names.begin(), names.end(), known[candidate.order]) != names.end()) continue;
    names.push_back(known[candidate.order]);
  }
  return names;
}

std::string DidYouMean(std::string_view wanted, std::span<const std::string> known) {
  const std::vector<std::string> names = NearestNames(wanted, known);
  if (names.empty()) return "";
  std::string text = "; did you mean ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += "'" + names[i] + "'";
  }
  return text + "?";
}

}  // namespace lectern::platform
