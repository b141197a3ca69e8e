// A fresh, empty folder for the running test under the system's temporary folder, named after
// the process and the test (or, from a suite's set-up, the suite) so that tests running in
// parallel never share one.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path MakeTestFolder(std::string_view prefix) {
  namespace fs = std::filesystem;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  const char* owner = unit.current_test_info() ? unit.current_test_info()->name() : unit.current_test_suite()->name();
  fs::path folder =
      fs::temp_directory_path() / (std::string(prefix) + "_" + std::to_string(::getpid()) + "_" + owner);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}
