#pragma once
// The texts a download takes apart: the URL's file name, the file it writes, the POST body and its content
// type, and the pacing waits towards servers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The text after the last "/" of the URL up to its first "?"; "index.htm" when that "/" ends it; empty when
// no "/" follows the first character.
std::string UrlFileName(std::string_view url);

// A URL's file name that stays one name inside the target's folder: neither "." nor "..", without "/" or
// "\" (its other characters, "%" or ".." inside a name among them, are the server's to choose).
bool IsPlainFileName(std::string_view name);

// A target that names a folder (ends in "/" or "\"): the file written takes the URL's file name.
bool IsFolderTarget(std::string_view target);

// A target with every "\" made "/" and doubled "/" made one.
std::string NormalizedDownloadPath(std::string_view target);
// The file a download writes: the target, followed by "/" and the URL's file name when it ends in "/" or
// "\"; normalised as above.
std::string FinalDownloadTarget(std::string_view target, std::string_view urlFileName);

// The URL starts with "http://localhost:", "https://localhost:", "http://localhost/" or "https://localhost/".
bool IsLoopbackUrl(std::string_view url);

// A POST body: the text after "<<CONTENT_END>>" with the content type between it and an earlier
// "<<CONTENT>>", else the whole text as a form. The content type loses spaces, tabs, CR and LF at its ends;
// one that still holds CR or LF is not valid (it would add headers).
struct PostContent {
  std::string type;
  std::string body;
  bool valid = true;
};
PostContent SplitPostContent(std::string_view contentText);

// Play seconds of the latest six throttled starts, newest first (entry 0 is the start being made).
using StartTimes = std::array<int32_t, 6>;
// Puts `now` first and drops the oldest.
void PushStartTime(StartTimes& times, int32_t now);
// The wait of the start: 200 ms for each of entries 1 and 2 and 1000 ms for each of entries 4 and 5 that
// lies within the last 30 seconds (entry 3 is not tested).
int StartWaitMs(const StartTimes& times, int32_t now);
// The wait after the answer: 900 ms, and 100, 100, 300 and 400 ms for entries 1, 2, 4 and 5 as above.
int FinishWaitMs(const StartTimes& times, int32_t now);
