/*
 * Ties the life of a scratch folder to a lesson builder's.
 */
#include "lesson_builder.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "scratch_folder.h"

namespace lectern::testing {

LessonBuilder::LessonBuilder(std::string program_name)
    : tools::LessonBuilder(MakeScratchDirectory("lesson"), std::move(program_name)) {}

LessonBuilder::~LessonBuilder() {
  std::error_code error;
  // With the error code, a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(directory(), error);
}

}  // namespace lectern::testing
