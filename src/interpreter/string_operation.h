#pragma once
// The working texts of command 122 and the file, folder and query operations that fill them
// (string_files.cpp, string_queries.cpp).

#include <cstdint>
#include <string>

#include "files/contained_path.h"

class Zere_Interpreter;
struct EventCommand;

struct StringOperation {
  Zere_Interpreter& in;
  const EventCommand& c;
  int32_t target = 0;
  std::string current;  // the target's text before the operation (for the operations that read it)
  std::string source;
  bool sourceCompiled = false;  // the source is plain text read as it is stored: the store step keeps it

  std::string Compile(const std::string& text) const;
};

// Each operation answers true when the command goes on to its store step, false when it ends without
// storing anything (refusals, and the file write).
bool ReadFileOrQuery(StringOperation& op);   // 5
bool WriteTextFile(StringOperation& op);     // 6: always false
bool ListFolder(StringOperation& op);        // 7
bool ReadFileAsBase64(StringOperation& op);  // 14
// A name that file reads and queries accept: no drive colon, no "..", no leading separator, and nothing that
// leads out of the game folder (through links too).
bool IsReadablePath(const std::string& name);
// The same check, with what the walk found: empty when the name is not accepted.
ContainedName ReadableName(const std::string& name);
// The answer to a "<<" query of operation 5; false when the source is no query (it then names a file).
bool AnswerQuery(StringOperation& op);
