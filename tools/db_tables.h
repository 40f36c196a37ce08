// `zov db`: the six tables as the command names them, where a table lives (a data file and the
// table's name inside it), and a table opened through the driver for the length of one
// sub-command.
#ifndef ZOV_TOOLS_DB_TABLES_H
#define ZOV_TOOLS_DB_TABLES_H

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/table/secrets.h"
#include "tools/shown.h"
#include "zov/driver.h"
#include "zov/tables.h"

namespace zovtool::db {

// The default data file in a folder.
constexpr const char *kDataFile = "ZOV.TPS";
// Access modes of FILE_SHARE: read only (40h) and read and write (42h), nothing denied.
enum : int { kReadOnly = 0x40, kReadWrite = ZOV_SHARE_READ_WRITE_DENY_NONE };

struct TableChoice {
  zov_table *table;
  const char *prefix;
  const char *name_in_file;  // the table's name inside a data file unless another one is given
  int16_t *counter;          // the table's open counter
};

// The six declarations in declared order; the cover sheets are the default table.
const TableChoice *tables(size_t &count);
const TableChoice &coverSheets();
// By prefix (FAX), label (ZOV__FAX) or name in the file (ZOV_CVRHDR), in any letter case.
const TableChoice *findTable(const std::string &name);
std::string unknownTable(const std::string &name);

std::string upper(std::string s);
// A declared name without its table prefix: "CSH:DESCRIPTION" -> "DESCRIPTION".
std::string shortName(const char *name);
// A data file's name as a line of the command shows it (values in lines: tools/shown.h): a server
// name's password masked ("***"), as the driver's own texts show it.
inline std::string shownName(const std::string &name) { return shownPath(zovrt::table::maskSecrets(name)); }

// Where one table lives: the data file as the driver gets it and the table's name inside it.
struct Place {
  std::string folder;     // the folder as given ("" when the data file was named whole)
  std::string file;       // "/srv/fax/SYSTEM.TPS", or a server's data file
  std::string file_option;  // the --file text as given ("" for the default), for suggested commands
  std::string table_name;  // "ZOV__SYS"
  bool server = false;     // the data file is on a database server, not in a local folder
  bool folder_missing = false;  // the local folder is not there
};

// The place of table c in FOLDER: FOLDER/ZOV.TPS, or FOLDER/FILE with --file FILE, where FILE
// may end in "\!NAME" to give the table's name inside the file. "" or a sentence.
std::string placeIn(const std::string &folder, const std::optional<std::string> &file, const TableChoice &c,
                    Place &out);
// The place of table c, under its own name, in a data file named whole (a local path or a
// server's data file); a local folder stands for its ZOV.TPS. "" or a sentence.
std::string placeOfDataFile(const std::string &data_file, const TableChoice &c, Place &out);
// The same data file, another table name in it.
Place withTableName(const Place &p, const std::string &name);
// The command that creates the table at p, for suggestions in error lines.
std::string createCommand(const Place &p, const TableChoice &c);

// Points a table's path variable at p; refuses a name the fixed-width variable cannot hold whole
// (a cut name would reach another file). "" or a sentence.
std::string setPath(zov_table *t, const Place &p);

// A table opened for shared use for the length of one sub-command; counted in the open counter
// when one is given, closed when the last count goes.
class OpenTable {
 public:
  OpenTable(zov_table *t, int16_t *counter, int mode);
  ~OpenTable();
  OpenTable(const OpenTable &) = delete;
  OpenTable &operator=(const OpenTable &) = delete;

  bool open() const { return open_; }
  int code() const { return code_; }
  const std::string &error() const { return error_; }

 private:
  zov_table *t_;
  int16_t *counter_;
  bool open_ = false;
  int code_ = ZOV_OK;
  std::string error_;
};

// Why the table at p could not be opened, naming the data file it looked in, with the command
// that creates the table when it is missing.
std::string openProblem(const Place &p, const TableChoice &c, const OpenTable &open);
// True when the data file at p is a local file of 0 bytes (the driver may make it a data file).
bool emptyLocalFile(const Place &p);

}  // namespace zovtool::db

#endif
