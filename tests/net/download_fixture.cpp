/*
 * Sets up and drives one download per test through the global gNetDownload. The constructor points
 * the game's globals at the temporary folder, the Start helpers hand over a request together with
 * busyFlag, and the poll helpers call Poll on the test's own thread until busy falls or a time
 * limit passes. Results are then read back from system variables, captured reports and the folder.
 * Teardown resets the download while the members it uses still exist.
 */
#include "net/download_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "messages/translate.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "variables/zere_variables.h"

namespace test {

DownloadTest::DownloadTest() {
  gZereFolder = folder.Path();
  gProxy = "NO";
  gLanguage = 0;
  gSceneController.sceneState = SCENE_PLAY;
}

DownloadTest::~DownloadTest() {
  // The worker goes before the folder it writes into and the server it reads from.
  gNetDownload.Reset();
  server.Stop();
}

bool DownloadTest::StartFile(const std::string& url, const std::string& target) {
  return gNetDownload.Start(url, target, false, 0, &busyFlag, false, "", false);
}

bool DownloadTest::StartString(const std::string& url, int32_t variable, bool convertCharset) {
  return gNetDownload.Start(url, "", true, variable, &busyFlag, false, "", convertCharset);
}

bool DownloadTest::PollToEnd() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    gNetDownload.Poll();
    if (!gNetDownload.busy) return true;
    // Checked after Poll and busy, so a request that ends in the last poll still counts as ended.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Returns nothing, so reaching the count, an ended request and the two-minute limit look alike; a
// caller has to check the state itself. received may already be past `bytes`.
void DownloadTest::PollUntilReceived(int32_t bytes) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (gNetDownload.busy && std::chrono::steady_clock::now() < end) {
    gNetDownload.Poll();
    if (gNetDownload.received >= bytes) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// For example, n = 48 reads variable 9000048.
int32_t DownloadTest::SystemVariable(int32_t n) { return gVariables.GetValue(9000000 + n); }

std::vector<std::string> DownloadTest::TakeLines() {
  std::vector<std::string> lines = errors.Lines();
  errors.Clear();
  return lines;
}

std::vector<std::string> DownloadTest::TempFiles() const {
  std::vector<std::string> names;
  // The walk goes into subfolders, but only the last part of each path is matched and returned.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.find("_tmp") != std::string::npos) names.push_back(name);
  }
  return names;
}

}  // namespace test
