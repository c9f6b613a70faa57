#pragma once
// Makes a folder one this process may not write in, as a player finds another user's game folder: nothing
// can be made in it and its files cannot be opened for writing.

#include <string>
#include <vector>

namespace test {

class WritesRefused {
 public:
  // Run as root, whom permissions do not stop, the process acts as the user "nobody" (the folder and its
  // files made readable to all) until the guard ends; any other user takes the write permissions off the
  // folder and the files directly in it. Refused() tells whether either worked.
  explicit WritesRefused(const std::string& folder);
  ~WritesRefused();
  WritesRefused(const WritesRefused&) = delete;
  WritesRefused& operator=(const WritesRefused&) = delete;

  bool Refused() const { return refused_; }

 private:
  struct Mode {
    std::string path;
    unsigned mode;
  };
  std::vector<Mode> modes_;  // the modes to put back
  bool asNobody_ = false;
  bool refused_ = false;
};

}  // namespace test
