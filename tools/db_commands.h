// `zov db`: the sub-commands and what they share: the parsed arguments, the one-line error, the
// table an argument names and the answer written to standard output only when it is whole.
#ifndef ZOV_TOOLS_DB_COMMANDS_H
#define ZOV_TOOLS_DB_COMMANDS_H

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/db_tables.h"

namespace zovtool::db {

struct Args {
  std::vector<std::string> positional;
  std::optional<std::string> table;  // --table
  std::optional<std::string> key;    // --key
  std::optional<std::string> file;   // --file
  bool yes = false;                  // --yes
  bool help = false;
};

// One line on stderr, "zov db: message"; returns the error exit status.
int fail(const std::string &message);
// A note on stderr that is not an error, "zov db: message".
void note(const std::string &message);
// A mistake in the arguments: one line, with where to find the usage.
int usageError(const std::string &message);
// The table of --table (default: the cover sheets), or nullptr after an error line.
const TableChoice *chosenTable(const Args &args);
// Writes a whole answer to standard output; the exit status (an error when it cannot be written).
int answer(const std::string &text);

// An answer too large to hold in memory, built whole before any of it is written: kept in memory
// up to a few megabytes, beyond that in an unnamed temporary file.
class LongAnswer {
 public:
  LongAnswer() = default;
  ~LongAnswer();
  LongAnswer(const LongAnswer &) = delete;
  LongAnswer &operator=(const LongAnswer &) = delete;

  void add(const std::string &text);
  // Copies the answer to standard output; the exit status.
  int write();

 private:
  std::string memory_;
  std::FILE *spill_ = nullptr;
  bool failed_ = false;
};

int create(const Args &args);
int add(const Args &args);
int import(const Args &args);
int list(const Args &args);
int fields(const Args &args);
int purgeMark(const Args &args);
int copy(const Args &args);
int drop(const Args &args);

}  // namespace zovtool::db

#endif
