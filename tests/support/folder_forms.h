#pragma once
// The spellings that make a name name a folder: its last name empty or ".", with "/" or "\" between names.

#include <string>
#include <vector>

namespace test {

struct FolderForm {
  const char* what;
  std::string (*form)(const std::string& name);  // `name` ("/" between its names) in this spelling
};

// A final "/", "\" throughout, a final "/.", a final "//" and a final "\.".
const std::vector<FolderForm>& FolderForms();

}  // namespace test
