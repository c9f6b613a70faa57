#pragma once
// The download worker (gNetDownload). Stand-in until the download subsystem lands: always idle.

class NetDownload {
 public:
  void Poll();
  void Abort();
};

extern NetDownload gNetDownload;
