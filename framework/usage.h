// The texts of "--help" and "--version".
// Relies on the version number the build defines. Does not print anything; the caller does.
#pragma once
#include <string>

namespace fw {

// Every command-line option in both its forms, the keys and mouse actions, and the
// environment variables the program reads. Ends with a newline.
std::string UsageText();

// "wangtiles <version>", then the copyright and licence lines; without a final newline.
std::string VersionText();

}  // namespace fw
