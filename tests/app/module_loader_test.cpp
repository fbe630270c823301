// The program finds its modules beside itself in a build folder and in ../lib/lectern/ when
// installed, and nowhere else.
#include "app/module_loader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace lectern::testing {
namespace {

namespace fs = std::filesystem;

TEST(ModuleSearch, FindsTheModuleBesideTheProgramFirstThenInTheInstalledFolder) {
  struct Case {
    const char* layout;
    std::vector<const char*> modules;  // where copies of the module lie, under the scratch folder
    const char* found;                 // which one is loaded; null: none
  };
  const Case cases[] = {
      {"a build folder", {"bin/lectern-x.so"}, "bin/lectern-x.so"},
      {"an installed prefix", {"lib/lectern/lectern-x.so"}, "lib/lectern/lectern-x.so"},
      {"both", {"lib/lectern/lectern-x.so", "bin/lectern-x.so"}, "bin/lectern-x.so"},
      {"another module only", {"bin/lectern-y.so", "lib/lectern/lectern-y.so"}, nullptr},
      // The library folder of the system or of the prefix itself is not a module folder.
      {"elsewhere", {"lib/lectern-x.so", "bin/lib/lectern/lectern-x.so"}, nullptr},
  };
  for (const Case& c : cases) {
    ScratchFolder folder("module-search");
    const fs::path program = folder.path() / "bin" / "lectern";
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "program";
    for (const char* module : c.modules) {
      fs::create_directories((folder.path() / module).parent_path());
      std::ofstream(folder.path() / module) << "module";
    }
    const std::optional<fs::path> found = app::FindModule(program, "lectern-x.so");
    if (c.found == nullptr) {
      EXPECT_FALSE(found) << c.layout << ": " << found->string();
    } else {
      ASSERT_TRUE(found) << c.layout;
      EXPECT_EQ(*found, folder.path() / c.found) << c.layout;
    }
  }
}

TEST(ModuleSearch, FindsTheTourInTheBuildFolderOrTheInstalledDataFolder) {
  struct Case {
    const char* layout;
    const char* tour_file;  // where the tour's frame file lies; null: nowhere
    const char* found;
  };
  const Case cases[] = {
      {"a build folder", "bin/tour/TOUR.MOM", "bin/tour"},
      {"an installed prefix", "share/lectern/tour/TOUR.MOM", "share/lectern/tour"},
      // A folder of that name without the lesson in it is not the tour.
      {"an empty tour folder", "share/lectern/tour/README", nullptr},
      {"no tour", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ScratchFolder folder("tour-search");
    const fs::path program = folder.path() / "bin" / "lectern";
    fs::create_directories(program.parent_path());
    if (c.tour_file != nullptr) {
      fs::create_directories((folder.path() / c.tour_file).parent_path());
      std::ofstream(folder.path() / c.tour_file) << "frames";
    }
    const std::optional<fs::path> found = app::FindTour(program);
    if (c.found == nullptr) {
      EXPECT_FALSE(found) << c.layout << ": " << found->string();
    } else {
      ASSERT_TRUE(found) << c.layout;
      EXPECT_EQ(*found, folder.path() / c.found) << c.layout;
    }
  }
}

}  // namespace
}  // namespace lectern::testing
