#include <sys/stat.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/internal/audio_engine.h"
#include "platform/log.h"
#include "platform/process.h"

namespace platform {
namespace {

constexpr char kExecutableConfig[] = "alsoft.conf";  // the sound library's own name, beside the executable

// True when `folder` (a real path, without a trailing "/") is the folder `outer` or lies inside it.
bool LiesIn(std::string folder, const struct stat& outer) {
  for (;;) {
    struct stat st {};
    if (stat(folder.empty() ? "/" : folder.c_str(), &st) == 0 && st.st_dev == outer.st_dev &&
        st.st_ino == outer.st_ino) {
      return true;
    }
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return false;
    folder.erase(slash);
  }
}

// The configuration file beside the executable, when there is one and the executable lies in the game
// folder; else empty.
std::string GameFolderSoundConfig(const std::string& gameFolder) {
  std::string folder = GetExecutableFolder();
  const std::string config = folder + kExecutableConfig;
  struct stat file {}, game {};
  if (lstat(config.c_str(), &file) != 0 || stat(gameFolder.c_str(), &game) != 0) return {};
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return LiesIn(folder, game) ? config : std::string();
}

}  // namespace

void StartSoundLibrary(const std::string& gameFolder) {
  const std::string config = GameFolderSoundConfig(gameFolder);
  if (config.empty()) {
    audio::ReadSoundLibraryConfiguration();
    return;
  }
  audio::RefuseAudioDevices();
  LogNotice("audio: the game folder holds " + config +
            ", which the sound library would read and which can make it write to any file; running without "
            "sound");
}

}  // namespace platform
