// The option table reader of the zov sub-commands, on getopt_long: long options only, "--name
// VALUE" or "--name=VALUE", unique abbreviations accepted, every problem reported as one line.
#include "tools/options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "runtime/table/secrets.h"
#include "tools/command.h"
#include "tools/native_text.h"
#include "tools/shown.h"

namespace zovtool {
namespace {

// getopt_long's val for the option at index i of the table.
constexpr int kFirstVal = 1000;

// A whole number as a shell user writes it: an optional minus and decimal digits, nothing around
// them (strtoll alone would take leading blanks and a plus sign).
bool parseNumber(const std::string &text, int64_t &out) {
  size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  if (digits == text.size()) return false;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  errno = 0;
  char *end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

std::string numberStore(const std::string &value, int64_t min, int64_t max, int64_t &out) {
  int64_t v = 0;
  if (!parseNumber(value, v) || v < min || v > max)
    return "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not '" +
           shown(value) + "'";
  out = v;
  return "";
}

// A text for the library: it must have a form in the library's encoding, and that form must fit.
std::string textStore(const std::string &value, size_t max, std::string &out) {
  std::string in_library;
  if (!toNative(value, in_library)) return notNative(value);
  if (in_library.size() > max) return "is at most " + std::to_string(max) + " characters long";
  out = value;
  return "";
}

void printHelp(const std::string &command, const char *summary, const std::vector<Option> &options) {
  std::printf("usage: zov %s [OPTIONS]\n%s\n\noptions:\n", command.c_str(), summary);
  for (const Option &o : options) {
    std::string left = std::string("--") + o.name + (o.value ? std::string(" ") + o.value : "");
    std::string help = o.help + (o.range.empty() ? "" : " [" + o.range + "]");
    std::printf("  %-24s %s\n", left.c_str(), help.c_str());
  }
  std::printf("  %-24s %s\n", "--help", "show this text");
}

std::string textRange(size_t max) {
  return max == std::string::npos ? "" : "at most " + std::to_string(max) + " characters";
}

std::string numberRange(int64_t min, int64_t max) { return std::to_string(min) + " to " + std::to_string(max); }

}  // namespace

Option textOption(const char *name, const char *value, const char *help, std::string &target, size_t max) {
  return Option{name, value, help, [&target, max](const std::string &v) { return textStore(v, max, target); },
                textRange(max)};
}

Option textOption(const char *name, const char *value, const char *help, std::optional<std::string> &target,
                  size_t max) {
  return Option{name, value, help, [&target, max](const std::string &v) {
                  std::string s;
                  std::string error = textStore(v, max, s);
                  if (error.empty()) target = s;
                  return error;
                },
                textRange(max)};
}

Option fileOption(const char *name, const char *help, std::optional<std::string> &target) {
  return Option{name, "FILE", help, [&target](const std::string &v) {
                  target = v;
                  return std::string();
                }};
}

Option numberOption(const char *name, const char *help, int64_t min, int64_t max, int64_t &target) {
  return Option{name, "N", help,
                [&target, min, max](const std::string &v) { return numberStore(v, min, max, target); },
                numberRange(min, max)};
}

Option numberOption(const char *name, const char *help, int64_t min, int64_t max, std::optional<int64_t> &target) {
  return Option{name, "N", help, [&target, min, max](const std::string &v) {
                  int64_t n = 0;
                  std::string error = numberStore(v, min, max, n);
                  if (error.empty()) target = n;
                  return error;
                },
                numberRange(min, max)};
}

Option flagOption(const char *name, const char *help, bool &target) {
  return Option{name, nullptr, help, [&target](const std::string &) {
                  target = true;
                  return std::string();
                }};
}

void note(const std::string &command, const std::string &message) {
  // Values in the message are already cut; escaping the whole line keeps it one printable line,
  // and masking it keeps every secret that a name or the driver's sentence may hold out of it.
  std::fprintf(stderr, "zov %s: %s\n", printable(command).c_str(), printable(zovrt::table::maskSecrets(message)).c_str());
}

int fail(const std::string &command, const std::string &message) {
  note(command, message);
  return kExitError;
}

Parsed parseOptions(const std::string &command, const char *summary, const std::vector<Option> &options,
                    const std::vector<std::string> &args) {
  std::vector<struct option> longopts;
  longopts.reserve(options.size() + 2);
  for (size_t i = 0; i < options.size(); ++i)
    longopts.push_back({options[i].name, options[i].value ? required_argument : no_argument, nullptr,
                        kFirstVal + static_cast<int>(i)});
  longopts.push_back({"help", no_argument, nullptr, 'h'});
  longopts.push_back({nullptr, 0, nullptr, 0});

  std::string program = "zov " + command;
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.push_back(program);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(storage.size());

  const std::string hint = " (see zov " + command + " --help)";
  opterr = 0;  // every message is ours, one line each
  optind = 0;  // a fresh scan (GNU: also resets the internal state)
  for (;;) {
    int index = -1;
    // "+": stop at the first non-option, which is then refused; ":": tell a missing value apart.
    int c = getopt_long(argc, argv.data(), "+:h", longopts.data(), &index);
    if (c == -1) break;
    if (c == 'h') {
      printHelp(command, summary, options);
      return Parsed::kHelp;
    }
    if (c == ':') {
      std::string name = argv[optind - 1];
      if (optopt >= kFirstVal && optopt < kFirstVal + static_cast<int>(options.size()))
        name = std::string("--") + options[optopt - kFirstVal].name;
      fail(command, name + " needs a value" + hint);
      return Parsed::kError;
    }
    if (c == '?' || c < kFirstVal || c >= kFirstVal + static_cast<int>(options.size())) {
      std::string bad = optind > 0 && optind <= argc ? argv[optind - 1] : "?";
      fail(command, "unknown or ambiguous option '" + shown(bad) + "'" + hint);
      return Parsed::kError;
    }
    const Option &o = options[c - kFirstVal];
    std::string error = o.store(optarg ? optarg : "");
    if (!error.empty()) {
      fail(command, std::string("--") + o.name + " " + error);
      return Parsed::kError;
    }
  }
  if (optind < argc) {
    fail(command, std::string("unexpected argument '") + shown(argv[optind]) + "'" + hint);
    return Parsed::kError;
  }
  return Parsed::kRun;
}

std::optional<int> parseOrExit(const std::string &command, const char *summary, const std::vector<Option> &options,
                               const std::vector<std::string> &args) {
  switch (parseOptions(command, summary, options, args)) {
    case Parsed::kHelp:
      return kExitOk;
    case Parsed::kError:
      return kExitError;
    case Parsed::kRun:
      break;
  }
  return std::nullopt;
}

}  // namespace zovtool
