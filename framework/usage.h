// The texts of "--help" and "--version".
// Relies on the version number the build defines. Does not print anything; the caller does.
#pragma once
#include <string>

namespace fw {

// Every command-line option in both its forms, the framework's and then the application's
// (`appOptions`, its lines), the keys and mouse actions (`controls`, the application's lines), and
// the environment variables the program reads with `dataDir` as the data folder's default (the
// one fixed at build time when null), after the application's one-line `summary`. Any part may
// be null. Ends with a newline.
std::string UsageText(const char* summary = nullptr, const char* appOptions = nullptr, const char* controls = nullptr,
                      const char* dataDir = nullptr);

// "wangtiles <version>", then the copyright and licence lines; without a final newline.
std::string VersionText();

}  // namespace fw
