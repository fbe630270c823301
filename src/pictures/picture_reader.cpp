#include "pictures/picture_reader.h"

#include <array>
#include <memory>
#include <string>

#include "pictures/img_file.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace lectern::pictures {
namespace {

// What an entry holds besides its packed bytes: the 9-byte name field and the length word.
constexpr size_t kEntryHeadBytes = kEntryNameFieldBytes + 2;

bool ReadPictureFile(const platform::FileSystem& files, std::string_view imgname,
                     std::span<uint8_t> dest) {
  // The name is a host path here (the lesson folder and the picture's name), so it is not held to
  // the 64 characters a DOS path had: the folder's length is the host's business.
  const std::unique_ptr<platform::OpenFile> file =
      files.Open(std::filesystem::path(std::string(imgname) + ".IMG"));
  if (file == nullptr) return false;
  // One block read into a buffer of the largest packed picture: a longer file's tail is never
  // read, and no memory is taken per picture.
  std::array<uint8_t, kPictureBufferBytes> packed{};
  const size_t length = file->ReadAt(0, packed);
  UnpackImage(std::span(packed).first(length), dest);
  return true;
}

}  // namespace

bool ReadIMGFile(const screen::Display& display, std::span<const ILBEntryFields> library,
                 std::string_view imgname, ImgOrigin origin, std::span<uint8_t> dest) {
  switch (origin) {
    case ImgOrigin::File:
      return ReadPictureFile(*display.pc.files, imgname, dest);
    case ImgOrigin::Library: {
      // Entry names have at most 8 characters, so cutting a long name to 64 first would change no
      // lookup; the name is compared whole.
      const ILBEntryFields* entry = FindILBEntry(library, imgname);
      if (entry == nullptr) return false;
      // An entry longer than a picture buffer is unpacked from its first 16006 bytes only, as if
      // it had been copied into the buffer; UnpackImage reads no further.
      UnpackImage(entry->Packed, dest);
      return true;
    }
  }
  screen::ShowMessage(display, screen::LearnerMessage::InvalidPictureOrigin);
  return false;
}

void ReadILBFile(platform::Machine& pc, std::vector<ILBEntryFields>& library,
                 const std::filesystem::path& path) {
  library.clear();
  // Every entry stays in memory for the whole run, so a library larger than the free memory and
  // one more entry cannot load: it is not read at all, and stops the run as its entries would.
  const size_t bound_bytes = pc.free_memory_bytes + kEntryHeadBytes + 0xFFFF;
  const std::optional<platform::FileStart> start =
      platform::ReadStart(*pc.files, path, bound_bytes);
  if (!start) return;
  const std::string found = pc.files->Find(path).value_or(path).string();
  if (start->size_bytes > bound_bytes) {
    throw platform::FatalError(found, "memory exhausted: the picture library holds " +
                                          std::to_string(start->size_bytes) + " bytes, " +
                                          std::to_string(pc.free_memory_bytes) + " are free");
  }
  std::vector<ILBEntryFields> entries = ParseImageLibrary(start->bytes, found);
  // The entries stay in memory for the whole run, so the free-memory query that the background
  // screen and the window stacks ask sees them gone. They are taken without a check beforehand,
  // as the heap gave them: one that does not fit stops the run.
  for (const ILBEntryFields& entry : entries) {
    const size_t needed = kEntryHeadBytes + entry.Packed.size();
    if (pc.free_memory_bytes < needed) {
      throw platform::FatalError(found, "memory exhausted: picture entry " + entry.Name +
                                            " needs " + std::to_string(needed) + " bytes, " +
                                            std::to_string(pc.free_memory_bytes) + " are free");
    }
    pc.free_memory_bytes -= needed;
  }
  library = std::move(entries);
}

}  // namespace lectern::pictures
