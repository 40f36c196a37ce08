// Masking secrets in server names and in texts that show them (secrets.h): the rules that find a
// password wherever it is written, then the server engine's reading of names (libpq's own parser)
// as the last word.
#include "runtime/table/secrets.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "runtime/table/postgres/conninfo.h"

namespace zovrt::table {
namespace {

constexpr std::string_view kMask = "***";

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%3D" (or "%3d") at `i`: an encoded '=' that libpq would decode in a URI.
bool encodedEquals(const std::string &s, size_t i) {
  return i + 2 < s.size() && s[i] == '%' && s[i + 1] == '3' && (s[i + 2] == 'D' || s[i + 2] == 'd');
}

// The option a key names, as libpq would see it once decoded, in lower case: the last run of
// letters, digits and underscores of the decoded key ("?x%26PassWord" -> "password").
std::string keyWord(std::string_view key) {
  std::string decoded;
  for (size_t i = 0; i < key.size(); ++i) {
    if (key[i] == '%' && i + 2 < key.size() && hexDigit(key[i + 1]) >= 0 && hexDigit(key[i + 2]) >= 0) {
      decoded += static_cast<char>(hexDigit(key[i + 1]) * 16 + hexDigit(key[i + 2]));
      i += 2;
    } else {
      decoded += key[i];
    }
  }
  size_t end = decoded.size(), start = end;
  while (start > 0) {
    unsigned char c = static_cast<unsigned char>(decoded[start - 1]);
    if (!(std::isalnum(c) || c == '_')) break;
    --start;
  }
  std::string word = decoded.substr(start, end - start);
  for (char &c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

bool secretWord(const std::string &word) { return word == "password" || word == "sslpassword"; }

// Replaces s[begin, end) by the mask unless it is the mask already; the position after it.
size_t maskRange(std::string &s, size_t begin, size_t end) {
  if (end <= begin) return begin;
  if (std::string_view(s).substr(begin, end - begin) == kMask) return end;
  s.replace(begin, end - begin, kMask);
  return begin + kMask.size();
}

// Whether a value is one the rules below masked already: the mask, perhaps followed by the
// punctuation of the sentence the name stands in (libpq reads a value to its end).
bool maskedAlready(std::string_view value) {
  if (value.substr(0, kMask.size()) != kMask) return false;
  return value.substr(kMask.size()).find_first_not_of(":;,.)]\"'") == std::string_view::npos;
}

// Rule 1: the value of every KEY=VALUE, KEY = VALUE or KEY%3DVALUE whose key names a secret
// option. A quoted value ('...', backslash escapes) ends at its closing quote, any other at a
// blank or '&' (the next URI parameter).
void maskKeywordValues(std::string &s) {
  for (size_t i = 0; i < s.size(); ++i) {
    size_t sep = 0;
    if (s[i] == '=') sep = 1;
    else if (encodedEquals(s, i)) sep = 3;
    else continue;
    size_t key_end = i;
    while (key_end > 0 && (s[key_end - 1] == ' ' || s[key_end - 1] == '\t')) --key_end;
    size_t key_start = key_end;
    while (key_start > 0) {
      unsigned char c = static_cast<unsigned char>(s[key_start - 1]);
      if (!(std::isalnum(c) || c == '_' || c == '%')) break;
      --key_start;
    }
    if (!secretWord(keyWord(std::string_view(s).substr(key_start, key_end - key_start)))) continue;
    size_t v = i + sep;
    while (v < s.size() && (s[v] == ' ' || s[v] == '\t')) ++v;
    size_t end = v;
    if (std::string_view(s).substr(v, kMask.size()) == kMask) {
      end = v + kMask.size();
    } else if (v < s.size() && s[v] == '\'') {
      end = v + 1;
      while (end < s.size() && s[end] != '\'') end += s[end] == '\\' ? 2 : 1;
      end = std::min(end + 1, s.size());
    } else {
      while (end < s.size() && !space(s[end]) && s[end] != '&') ++end;
    }
    i = maskRange(s, v, end) - 1;
  }
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Rule 2: the password of a URI's user information, "scheme://user:secret@host". The URI runs to
// a blank or a quote. Its user information ends at its last '@' (libpq ends it at the first '@'
// before a '/', but a password may hold those characters unencoded, and a name that libpq reads
// otherwise, such as "USER:PW/x@HOST", still shows a password to a person). Where the URI has no
// '@', a port that is no number ("postgresql://user:secret") is masked too: it can only be a
// password written without its host.
void maskUserInformation(std::string &s) {
  for (size_t p = s.find("://"); p != std::string::npos; p = s.find("://", p + 3)) {
    const size_t start = p + 3;
    size_t end = start;
    while (end < s.size() && !space(s[end]) && s[end] != '"' && s[end] != '\'') ++end;
    const std::string_view uri = std::string_view(s).substr(start, end - start);
    size_t host = 0;
    if (!uri.empty() && uri[0] == '[') {  // an IPv6 address first: its colons are no separator
      host = uri.find(']');
      if (host == std::string_view::npos) continue;
    }
    const size_t colon = uri.find(':', host);
    if (colon == std::string_view::npos) continue;
    const size_t first_at = uri.find('@'), last_at = uri.rfind('@');
    const size_t after = uri.find_first_of("/?#,@", colon + 1);
    const std::string_view port = uri.substr(colon + 1, (after == std::string_view::npos ? uri.size() : after) - colon - 1);
    if (first_at != std::string_view::npos && colon < first_at) {
      // "user:secret@host" (the '@' closes the part after the colon), or a colon whose part is no
      // port ("USER:PW/x@HOST"); "host:5432/db?user=a@b" has a port there and is left.
      if ((after != std::string_view::npos && uri[after] == '@') || !allDigits(port))
        maskRange(s, start + colon + 1, start + last_at);
    } else if (first_at == std::string_view::npos && !port.empty() && !allDigits(port) && !maskedAlready(port)) {
      maskRange(s, start + colon + 1, start + colon + 1 + port.size());
    }
  }
}

// The parts of `s` that libpq might read as a whole: the text, and each URI in it, from its
// scheme to a blank or quote. (A URI inside a longer text is not taken to the text's end: the
// words after it would read as its last value.)
std::vector<std::pair<size_t, size_t>> candidateParts(const std::string &s) {
  std::vector<std::pair<size_t, size_t>> parts = {{0, s.size()}};
  for (size_t p = s.find("://"); p != std::string::npos; p = s.find("://", p + 3)) {
    size_t begin = p;
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(s[begin - 1])) || s[begin - 1] == '+' ||
                         s[begin - 1] == '-' || s[begin - 1] == '.'))
      --begin;
    size_t end = p + 3;
    while (end < s.size() && !space(s[end]) && s[end] != '"' && s[end] != '\'') ++end;
    if (begin > 0 || end < s.size()) parts.emplace_back(begin, end - begin);
  }
  return parts;
}

// Masks one secret that libpq reads in a part of `s`; false when there is none. Its value is
// replaced wherever it stands; a value not found as written (encoded otherwise) masks the whole
// part libpq read.
bool maskOneThatLibpqReads(std::string &s) {
  for (const auto &[begin, length] : candidateParts(s)) {
    const std::string part = s.substr(begin, length);
    if (part.find("://") == std::string::npos && part.find('=') == std::string::npos) continue;
    std::vector<std::string> values;
    for (std::string &v : postgres::secretValues(part))
      if (!maskedAlready(v)) values.push_back(std::move(v));
    if (values.empty()) continue;
    if (s.find(values[0]) == std::string::npos) {
      maskRange(s, begin, begin + length);
    } else {
      for (size_t at = 0; (at = s.find(values[0], at)) != std::string::npos;) at = maskRange(s, at, at + values[0].size());
    }
    return true;
  }
  return false;
}

// Rule 3: what libpq itself reads as a secret in the text and the rules above left. A text in
// which secrets keep turning up is masked whole.
void maskWhatLibpqReads(std::string &s) {
  for (int round = 0; round < 8; ++round)
    if (!maskOneThatLibpqReads(s)) return;
  s = kMask;
}

}  // namespace

std::string maskSecrets(const std::string &text) {
  // A text without a '=' (or its encoding) and without "://" holds nothing that any rule masks.
  if (text.find('=') == std::string::npos && text.find("://") == std::string::npos && text.find("%3") == std::string::npos)
    return text;
  std::string s = text;
  maskKeywordValues(s);
  maskUserInformation(s);
  maskWhatLibpqReads(s);
  return s;
}

}  // namespace zovrt::table
