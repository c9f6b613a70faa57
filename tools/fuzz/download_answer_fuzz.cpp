// The download worker's parsing of an answer (status lines, "Content-Length", the body against its cap),
// fed from memory: the first two bytes pick the mode, the cap and the chunk size (reader_fuzz_inputs.h), the
// rest is the answer.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_quiet.h"
#include "net/download_answer.h"
#include "reader_fuzz_inputs.h"

namespace {

constexpr int64_t kCaps[] = {16, 4096, int64_t{64} << 20, int64_t{64} << 20};

// The header lines up to and including the first empty one; `rest` keeps the body.
std::vector<std::string> HeaderLines(std::string_view& rest) {
  std::vector<std::string> lines;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string line(rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1));
    rest.remove_prefix(line.size());
    lines.push_back(line);
    if (line == "\n" || line == "\r\n") break;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::RunQuietly([&] {
    static const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    DownloadRequest r;
    r.loopback = true;  // no pacing waits
    r.stringMode = data[0] & fuzz::kAnswerToString;
    r.limits.stringBytes = r.limits.fileBytes = kCaps[(data[0] >> 1) & 3];
    r.convertCharset = (data[0] & 8) != 0;
    r.localeName = "jpn_jpn.932";
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::vector<std::string> lines = HeaderLines(rest);
    FeedDownloadAnswer(r, lines, rest, size_t(data[1]) + 1, sink);
  });
  return 0;
}
