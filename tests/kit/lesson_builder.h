// The lesson builder of the tools (tools/lesson_builder/lesson_builder.h says how it is used) in
// a fresh temporary folder of the test's own, removed with the builder:
//
//   LessonBuilder lesson;  // program name "LESSON"
//   lesson.AddFrame({.Name = "START"});
//   lesson.Write();
//   ... lesson.directory() ...
#pragma once

#include <string>

#include "tools/lesson_builder/lesson_builder.h"

namespace lectern::testing {

class LessonBuilder : public tools::LessonBuilder {
 public:
  explicit LessonBuilder(std::string program_name = "LESSON");
  ~LessonBuilder();
  LessonBuilder(const LessonBuilder&) = delete;
  LessonBuilder& operator=(const LessonBuilder&) = delete;
};

}  // namespace lectern::testing
