#pragma once
// The worker's handling of an answer fed from memory instead of a connection (for fuzzing its parsing).

#include <string>
#include <string_view>
#include <vector>

#include "net/download_request.h"

// Hands each header line, then the body in chunks of `chunk` bytes, to the callbacks that the transfer gives
// curl, and ends as the worker ends an exchange: in string mode the answer's text goes into `r.text`; in file
// mode the body is written to the open descriptor `fd` (and its text, with `r.fileText`, into `r.text`). The
// failure kind, or -1 for an answer taken whole.
int FeedDownloadAnswer(DownloadRequest& r, const std::vector<std::string>& headerLines, std::string_view body,
                       size_t chunk, int fd);
