// What the fuzz targets share: a per-process scratch folder, and the layout that turns one fuzz
// input into a set of named files.
//
// The layout is a run of pieces, each a name length byte, the name, a 16-bit little-endian data
// length and the data. A piece cut short by the end of the input keeps what is there. Names that
// could leave the folder (absolute, or with an empty, "." or ".." part) are skipped, so every
// file lands inside the scratch folder; a name with '/' lands in a subfolder. pack_files.py writes
// this layout from a folder.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace lectern::fuzz {

struct Piece {
  std::string name;
  std::span<const uint8_t> bytes;
};

// A relative path of plain names: no empty, "." or ".." part, no NUL.
inline bool StaysInside(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (true) {
    const size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

inline std::vector<Piece> SplitPieces(std::span<const uint8_t> input) {
  std::vector<Piece> pieces;
  size_t at = 0;
  while (at < input.size()) {
    const size_t name_length = input[at++];
    const size_t name_bytes = std::min(name_length, input.size() - at);
    std::string name(reinterpret_cast<const char*>(input.data() + at), name_bytes);
    at += name_bytes;
    size_t data_bytes = 0;
    if (at < input.size()) data_bytes = input[at++];
    if (at < input.size()) data_bytes |= size_t{input[at++]} << 8;
    data_bytes = std::min(data_bytes, input.size() - at);
    if (StaysInside(name)) pieces.push_back({std::move(name), input.subspan(at, data_bytes)});
    at += data_bytes;
  }
  return pieces;
}

// A folder of this process's own under /dev/shm, emptied on every call, so that one input's files
// never leak into the next run, and removed when the process exits.
inline std::filesystem::path FreshScratch(std::string_view target) {
  struct Scratch {
    std::filesystem::path root;
    ~Scratch() {
      std::error_code error;
      std::filesystem::remove_all(root, error);
    }
  };
  static const Scratch scratch{
      std::filesystem::path("/dev/shm") /
      ("lectern-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()))};
  std::filesystem::remove_all(scratch.root);
  std::filesystem::create_directories(scratch.root);
  return scratch.root;
}

inline void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Writes the pieces as files of `folder`; a later piece of the same name replaces the earlier.
inline void WritePieces(const std::filesystem::path& folder, const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    const std::filesystem::path path = folder / piece.name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    WriteBytes(path, piece.bytes);
  }
}

// The pieces as files held in memory under `folder`; a later piece of the same name replaces the
// earlier. No disk is touched, which makes a run of the player many times faster than files
// written and read back for every input.
inline std::shared_ptr<lectern::platform::MemoryFiles> MemoryPieces(
    const std::filesystem::path& folder, const std::vector<Piece>& pieces) {
  auto files = std::make_shared<lectern::platform::MemoryFiles>();
  for (const Piece& piece : pieces) {
    files->Add(folder / piece.name, {piece.bytes.begin(), piece.bytes.end()});
  }
  return files;
}

// Every entry under `folder` by its path, with a file's bytes (a folder's entry is empty and
// marked by a trailing '/'), to tell whether a run changed anything in it.
inline std::map<std::string, std::vector<char>> FolderContents(
    const std::filesystem::path& folder) {
  std::map<std::string, std::vector<char>> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (entry.is_directory()) {
      contents[name + "/"];
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    contents[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return contents;
}

}  // namespace lectern::fuzz
