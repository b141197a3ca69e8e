// A fresh, empty folder for the running test under the system's temporary folder, named after
// the process and the test so that tests running in parallel never share one.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path MakeTestFolder(std::string_view prefix) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / (std::string(prefix) + "_" + std::to_string(::getpid()) + "_" +
                                                 testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}
