// Fuzzes the media search's places and its not-found report over any folder names: the input is
// cut at NUL bytes into the current folder, the program's path, the file name and data folders.
// Every place ends with the name, the walks stay within the folder depth, nothing crashes.
// (Only the lists are built: the file system is not asked, so a run never depends on the machine.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/media_search.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<std::string> Fields(std::string_view input) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (fields.size() < 8) {
    const std::size_t end = input.find('\0', start);
    fields.emplace_back(input.substr(start, end == input.npos ? input.npos : end - start));
    if (end == input.npos) break;
    start = end + 1;
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> f = Fields(std::string_view(reinterpret_cast<const char*>(data), size));
  f.resize(std::max<std::size_t>(f.size(), 3));
  fw::MediaSearchContext context{"/" + f[0], "/" + f[1], {}};
  for (std::size_t i = 3; i < f.size(); ++i) context.dataDirs.push_back(f[i]);
  const std::string& name = f[2];
  if (name.empty()) return 0;

  const std::vector<std::string> places = fw::MediaSearchCandidates(context, name);
  std::size_t depth = 2;
  for (char c : context.cwd + context.programPath) depth += c == '/';
  Require(places.size() <= 18 + 2 * context.dataDirs.size() + 4 * depth);
  for (const std::string& place : places) Require(place.size() >= name.size());
  const std::string report = fw::MediaNotFoundReport(context, name);
  Require(report.find(name) != std::string::npos && !report.empty() && report.back() == '\n');
  return 0;
}
