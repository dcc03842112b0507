/*
 * Vets a web address and hands it to the platform's browser launcher. Check does the parsing: it
 * rejects bad bytes over the whole text first, then cuts it into scheme, authority and tail, and
 * passes the host to the IPv4, host name or IPv6 helper. A helper answers with a reason, or with
 * an empty string for acceptance, and the first reason found is returned as it is. Open runs
 * Check, adds an accepted address to one process-wide list and only then tries to launch it; that
 * list also feeds the state dump.
 */
#include "engine/platform/Url.h"

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/StateDump.h"
#include "engine/platform/Window.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/Web.h"
#else
#include <SDL.h>
#endif

#include <cstdlib>
#include <string>

namespace wc::Url {

namespace {

constexpr size_t kMaxLength = 2048;

// The list is built on the first call, so it is ready even when code running during static
// initialization reaches it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Registration happens as a side effect of initializing this constant before main; the comma
// expression only gives it a value. The callback reads the list when it is run, not when it is
// registered.
[[maybe_unused]] const bool g_dumped = (StateDump::Register("urls",
                                                            [] {
                                                              std::string out = "[";
                                                              for (auto& u : Log()) {
                                                                // A length of 1 means only the opening bracket is
                                                                // there, so the first entry gets no comma.
                                                                if (out.size() > 1) out += ",";
                                                                AppendJsonString(out, u);
                                                              }
                                                              return out + "]";
                                                            }),
                                        true);

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// What may follow the host: unreserved, reserved and percent signs (checked separately).
bool IsAddressChar(char c) {
  if (IsAlpha(c) || IsDigit(c)) return true;
  switch (c) {
    case '-': case '.': case '_': case '~':
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
    case '%':
      return true;
    default:
      return false;
  }
}

bool IsIpv4(std::string_view host) {
  int parts = 0;
  size_t start = 0;
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view p = host.substr(start, end - start);
    if (p.empty() || p.size() > 3) return false;
    int v = 0;
    for (char c : p) {
      if (!IsDigit(c)) return false;
      v = v * 10 + (c - '0');
    }
    if (v > 255 || (p.size() > 1 && p[0] == '0')) return false;
    ++parts;
    start = end + 1;
  }
  return parts == 4;
}

// Returns the reason for refusal, or an empty string. As in IsIpv4, a trailing dot counts as an
// empty part, so "example.com." is refused.
std::string CheckHostName(std::string_view host) {
  if (host.size() > 253) return "its host name is longer than 253 characters";
  std::string_view last;
  size_t start = 0;
  while (start <= host.size()) {
    size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    std::string_view label = host.substr(start, end - start);
    if (label.empty()) return "its host name has an empty part";
    if (label.size() > 63) return "a part of its host name is longer than 63 characters";
    if (label.front() == '-' || label.back() == '-') return "a part of its host name starts or ends with '-'";
    for (char c : label)
      if (!IsAlpha(c) && !IsDigit(c) && c != '-') return "its host name may only hold letters, digits, '-' and '.'";
    last = label;
    start = end + 1;
  }
  // A last label made of digits alone marks the host as an intended IPv4 address, which must then
  // be valid as a whole: "1.2.3" and "example.123" are refused, "example.a1" is an ordinary name.
  // The label cannot be empty here, because the loop has returned for that.
  bool numeric = true;
  for (char c : last) numeric = numeric && IsDigit(c);
  if (numeric && !IsIpv4(host)) return "its host is neither a name nor a valid IPv4 address";
  return "";
}

// Takes the text between the brackets. Two colons are the minimum, so "::1" passes and "1:2" does
// not; dots are let through for forms that end in an IPv4 address.
std::string CheckIpv6(std::string_view inside) {
  if (inside.empty() || inside.size() > 45) return "its bracketed IPv6 host is malformed";
  int colons = 0;
  for (char c : inside) {
    if (c == ':') ++colons;
    else if (!IsHex(c) && c != '.') return "its bracketed IPv6 host is malformed";
  }
  return colons >= 2 ? "" : "its bracketed IPv6 host is malformed";
}

// Makes a refused address safe to print: control characters escaped, long ones cut.
std::string Printable(std::string_view url) {
  std::string out;
  // The cut counts input bytes, so the result can be longer than 200: a tab alone becomes the four
  // characters \x09.
  for (char c : url.substr(0, 200)) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) out += fmt::format("\\x{:02x}", u);
    else out.push_back(c);
  }
  if (url.size() > 200) out += "...";
  return out;
}

}  // namespace

std::string Check(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxLength) return fmt::format("the address is longer than {} characters", kMaxLength);
  // Past this loop every byte is printable ASCII, so later messages can quote parts of the address
  // directly. The unsigned cast matters where char is signed: a byte such as 0xC3 would otherwise
  // be negative and be reported as a control character.
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "the address contains a control character";
    if (c == ' ') return "the address contains a space (write it as %20)";
    if (u >= 0x80) return "the address contains characters outside ASCII (percent-encode them)";
  }
  // The first colon ends the scheme, whatever follows it: "example.com:443/x" is refused for
  // having the scheme "example.com", while "example.com/x" has none.
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "the address has no scheme; only https addresses are opened";
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme.push_back(Lower(c));
  if (scheme != "https") return fmt::format("only https addresses are opened, not \"{}:\"", scheme);
  std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return "the address has no host (it must start with https://)";
  rest.remove_prefix(2);
  size_t authEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authEnd);
  std::string_view tail = authEnd == std::string_view::npos ? std::string_view() : rest.substr(authEnd);
  // This comes before the split at ':', since "user:pw@host" would otherwise be blamed on a bad
  // port "pw@host". An '@' in the tail is still allowed.
  if (authority.find('@') != std::string_view::npos) return "user names or passwords in the address are not accepted";
  std::string_view host, port;
  bool hasPort = false;
  // Brackets are handled first because the colons inside them do not start a port: "[::1]:8443"
  // has the inside "::1" and the port "8443".
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return "its bracketed IPv6 host is malformed";
    if (auto why = CheckIpv6(authority.substr(1, close - 1)); !why.empty()) return why;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return "its bracketed IPv6 host is malformed";
      hasPort = true;
      port = after.substr(1);
    }
  } else {
    size_t p = authority.find(':');
    host = authority.substr(0, p);
    if (p != std::string_view::npos) {
      hasPort = true;
      port = authority.substr(p + 1);
    }
    if (host.empty()) return "the address has no host";
    if (auto why = CheckHostName(host); !why.empty()) return why;
  }
  // hasPort tells "a.com:" from "a.com": the first has an empty port and is refused, the second
  // has none and passes. At most five digits means v stays within 99999 and cannot overflow.
  if (hasPort) {
    if (port.empty() || port.size() > 5) return "its port is not a number from 1 to 65535";
    int v = 0;
    for (char c : port) {
      if (!IsDigit(c)) return "its port is not a number from 1 to 65535";
      v = v * 10 + (c - '0');
    }
    if (v < 1 || v > 65535) return "its port is not a number from 1 to 65535";
  }
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (!IsAddressChar(c)) return fmt::format("the address contains '{}', which must be percent-encoded", c);
    // The length test comes first, so the two reads after it stay inside the tail. In "/a%2" the
    // '%' is at index 2 of 4, and 2 + 2 >= 4 refuses it.
    if (c == '%' && (i + 2 >= tail.size() || !IsHex(tail[i + 1]) || !IsHex(tail[i + 2])))
      return "the address has a '%' that is not followed by two hex digits";
  }
  return "";
}

bool Open(std::string_view url) {
  std::string why = Check(url);
  if (!why.empty()) {
    ReportError("url.rejected", "not opening \"{}\": {}", Printable(url), why);
    return false;
  }
  // An owned copy supplies the terminating zero that c_str() needs below; a string_view does not
  // promise one.
  std::string text(url);
  // Recorded before the launch, so an address whose launch fails stays in the list although Open
  // returns false.
  Log().push_back(text);
  // Headless runs and tests record the request and stop there.
  if (!Window::Current() || std::getenv("WILDCAT_NO_BROWSER")) return true;
#ifdef __EMSCRIPTEN__
  if (std::string reason; !web::OpenUrl(text, &reason)) {
    ReportError("url.open_failed", "could not open \"{}\" in a browser: {}", text, reason);
    return false;
  }
#else
  if (SDL_OpenURL(text.c_str()) != 0) {
    ReportError("url.open_failed", "could not open \"{}\" in a browser: {}", text, SDL_GetError());
    return false;
  }
#endif
  return true;
}

// This refers to the live list: a later Open or ClearOpened changes what the caller sees and can
// invalidate iterators into it.
const std::vector<std::string>& Opened() { return Log(); }
void ClearOpened() { Log().clear(); }

}  // namespace wc::Url
