/*
 * Checks a proxy setting by letting libcurl's URL parser take it apart, then refusing it if a part
 * is present that a proxy may not have. ProxyForCurl returns the URL rebuilt from the parsed
 * parts, not the input text.
 */
#include "net/download_proxy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

constexpr const char* kSchemes[] = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};

// Owns the libcurl URL handle for its lifetime; copying is deleted because two owners would free
// it twice.
class ParsedUrl {
 public:
  explicit ParsedUrl(const std::string& url) : handle_(curl_url()) {
    // The flag lets schemes through that this libcurl build does not support, leaving the choice
    // to KnownScheme.
    parsed_ = handle_ && curl_url_set(handle_, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
  }
  ~ParsedUrl() { curl_url_cleanup(handle_); }
  ParsedUrl(const ParsedUrl&) = delete;
  ParsedUrl& operator=(const ParsedUrl&) = delete;

  bool Parsed() const { return parsed_; }
  // The part, or nothing when the URL has none.
  std::optional<std::string> Part(CURLUPart part) const {
    char* value = nullptr;
    if (curl_url_get(handle_, part, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    std::string text(value);
    // libcurl allocated the string, so it is copied and then released with curl_free.
    curl_free(value);
    return text;
  }

 private:
  CURLU* handle_;
  bool parsed_ = false;
};

bool KnownScheme(std::string scheme) {
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return std::find_if(std::begin(kSchemes), std::end(kSchemes), [&](const char* s) { return scheme == s; }) !=
         std::end(kSchemes);
}

}  // namespace

std::optional<std::string> ProxyForCurl(const std::string& proxy) {
  const ParsedUrl url(proxy.find("://") == std::string::npos ? "http://" + proxy : proxy);
  if (!url.Parsed() || !KnownScheme(url.Part(CURLUPART_SCHEME).value_or(""))) return std::nullopt;
  for (const CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY,
                               CURLUPART_FRAGMENT}) {
    if (url.Part(part)) return std::nullopt;
  }
  const std::string path = url.Part(CURLUPART_PATH).value_or("/");
  if ((path != "/" && !path.empty()) || url.Part(CURLUPART_HOST).value_or("").empty()) return std::nullopt;
  return url.Part(CURLUPART_URL);
}
