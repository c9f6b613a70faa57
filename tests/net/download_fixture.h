#pragma once
// A fresh game in a temporary game folder with a local HTTP server, the download idle, reports captured and
// the proxy off; helpers that start requests and poll them to their end.

#include <gtest/gtest.h>

#include <string>

#include "authoring/temp_game_folder.h"
#include "net/net_download.h"
#include "support/fresh_game.h"
#include "support/local_http_server.h"
#include "support/runtime_error_capture.h"

namespace test {

class DownloadTest : public ::testing::Test {
 protected:
  DownloadTest();
  ~DownloadTest() override;

  // Starts a GET into a file (target relative to the game folder) or a string variable.
  bool StartFile(const std::string& url, const std::string& target);
  bool StartString(const std::string& url, int32_t variable, bool convertCharset = false);
  // Polls once a frame (5 ms apart) until the request ends; false when it has not ended within 2 minutes
  // (a generous cap: a loaded machine may schedule the worker late).
  bool PollToEnd();
  // Polls until `received` has reached `bytes` (or the request ended).
  void PollUntilReceived(int32_t bytes);
  // System variable n as the game reads it.
  int32_t SystemVariable(int32_t n);
  // The reports so far, each as "line1 | line2 | line3", forgotten.
  std::vector<std::string> TakeLines();
  // The names in the game folder's tree that hold "_tmp".
  std::vector<std::string> TempFiles() const;

  FreshGame game;
  RuntimeErrorCapture errors;
  EventLocationStub location;
  TempGameFolder folder;
  LocalHttpServer server;
  int32_t busyFlag = 0;
};

}  // namespace test
