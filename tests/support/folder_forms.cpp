/*
 * Holds a fixed table of conversion functions, built on the first call and shared by later ones,
 * through which a caller can try one name in each spelling.
 */
#include "support/folder_forms.h"

#include <algorithm>

namespace test {

const std::vector<FolderForm>& FolderForms() {
  static const std::vector<FolderForm> forms = {
      {"a final /", [](const std::string& name) { return name + "/"; }},
      {"\\ throughout",
       [](const std::string& name) {
         // The final separator is added first, then each "/" is turned: "a/b" gives "a\b\" as a
         // result.
         std::string out = name + "\\";
         std::replace(out.begin(), out.end(), '/', '\\');
         return out;
       }},
      {"a final /.", [](const std::string& name) { return name + "/."; }},
      {"a final //", [](const std::string& name) { return name + "//"; }},
      {"a final \\.", [](const std::string& name) { return name + "\\."; }},
  };
  return forms;
}

}  // namespace test
