#pragma once
// A folder of stand-in desktop programs (small shell scripts) that is the whole PATH while
// the object lives, so tests see which program was run, with which arguments.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/desktop/temp_dir.h"

namespace tivrel::testing {

class FakePrograms {
 public:
  FakePrograms() {
    const char* old = std::getenv("PATH");
    hadPath_ = old != nullptr;
    if (old) oldPath_ = old;
    std::filesystem::create_directories(bin());
    ::setenv("PATH", bin().c_str(), 1);
  }
  ~FakePrograms() {
    if (hadPath_) {
      ::setenv("PATH", oldPath_.c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  FakePrograms(const FakePrograms&) = delete;
  FakePrograms& operator=(const FakePrograms&) = delete;

  /// Adds an executable script named name whose body (run by /bin/sh) is given.
  void add(const std::string& name, const std::string& body) {
    const auto path = bin() / name;
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
  }
  /// A script body that writes its arguments, one a line, to the file named name in the
  /// folder, then runs the rest.
  std::string recordingArguments(const std::string& name, const std::string& rest = "") const {
    return "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + file(name) + "'\n" + rest;
  }
  /// A path inside the folder (outside PATH), as text.
  std::string file(const std::string& name) const { return dir_.file(name); }
  /// The folder on PATH.
  std::filesystem::path bin() const { return dir_.path() / "bin"; }

 private:
  TempDir dir_;
  bool hadPath_ = false;
  std::string oldPath_;
};

}  // namespace tivrel::testing
