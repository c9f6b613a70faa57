#include "files/web_encoding.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/quit_poll.h"

std::string EncodeBase64(const void* bytes, size_t count) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  std::string out;
  if (!in) return out;
  out.reserve((count + 2) / 3 * 4);
  platform::QuitPoll quit;
  for (size_t i = 0; i < count; i += 3) {
    if (quit.Stopped(i)) break;  // the run ends: what is encoded so far
    uint32_t group = uint32_t(in[i]) << 16;
    if (i + 1 < count) group |= uint32_t(in[i + 1]) << 8;
    if (i + 2 < count) group |= in[i + 2];
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += i + 1 < count ? kAlphabet[(group >> 6) & 63] : '=';
    out += i + 2 < count ? kAlphabet[group & 63] : '=';
  }
  return out;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    uint8_t b = uint8_t(c);
    if ((b < 0x80 && std::isalnum(b)) || (b != 0 && std::strchr("&*-._=", b))) {
      out += c;
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

bool IsMovieFileName(std::string_view name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  std::string ext;
  for (char c : name.substr(name.size() - 3)) ext += char(std::tolower(uint8_t(c)));
  return ext == "avi" || ext == "mp4" || ext == "mpg" || ext == "ogv";
}
