#pragma once
// The named download proxy ("Proxy=" ":" "ProxyPort="): a host name or address (an IPv6 address in
// brackets) with an optional port, led by a scheme where one is wanted (http, https, socks4, socks4a,
// socks5, socks5h; without one, http). A path (which libcurl would take as a local socket to connect to),
// user information, a query or a fragment makes it no proxy.

#include <optional>
#include <string>

// The proxy as libcurl is to be given it, or nothing when `proxy` is not of the form above.
std::optional<std::string> ProxyForCurl(const std::string& proxy);
