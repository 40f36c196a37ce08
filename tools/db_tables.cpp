// `zov db`: the six tables by prefix, label or name in the file; the data file and table name a
// sub-command works on, as the path variable text the driver opens; and the shared open of one
// table with its error sentence.
#include "tools/db_tables.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "runtime/table/scratch.h"
#include "runtime/zovrt.h"
#include "tools/native_text.h"
#include "zov/zov.h"

namespace zovtool::db {
namespace {

const TableChoice kTables[] = {
    {&ZOV__SYS, "SYS", "ZOV__SYS", &SYS_Open}, {&ZOV__REP, "REP", "ZOV__REP", &REP_Open},
    {&ZOV__FAX, "FAX", "ZOV__FAX", &FAX_Open}, {&ZOV__DTL, "DTL", "ZOV__DTL", &DTL_Open},
    {&ZOV__JOB, "JOB", "ZOV__JOB", &JOB_Open}, {&ZOV__CSH, "CSH", "ZOV_CVRHDR", &CVR_Open},
};

// A data file on a database server: a connection URI or a service name, as path variables give it.
bool onServer(const std::string &name) {
  for (const char *prefix : {"postgresql://", "postgres://", "service="})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

// The server and the data file on it of a server's name (onServer), as a path variable names
// them: SERVER\DATAFILE. Without a backslash a service's data file follows a '/'
// (service=fax/ZOV.TPS) and a URI's the database (postgresql://host/zov/ZOV.TPS), so that
// postgresql://host/zov and service=fax name a server alone: `file` is then empty.
void serverParts(const std::string &name, std::string &server, std::string &file) {
  size_t split = name.rfind('\\');
  if (split == std::string::npos) {
    const size_t scheme = name.find("://");
    const size_t path = scheme == std::string::npos ? std::string::npos : name.find('/', scheme + 3);
    const size_t last = name.rfind('/');
    if (scheme == std::string::npos || (path != std::string::npos && last > path)) split = last;
  }
  server = split == std::string::npos ? name : name.substr(0, split);
  file = split == std::string::npos ? "" : name.substr(split + 1);
}

// A local name as the system writes it: a backslash is a folder separator, as in the paths the
// driver receives, so what is checked here is what the driver opens.
std::string slashed(std::string name) {
  for (char &c : name)
    if (c == '\\') c = '/';
  return name;
}


bool isFolder(const std::string &name) {
  std::error_code ec;
  return std::filesystem::is_directory(filePath(name), ec);
}

// Whether the profile sends local folder `folder` to a server (the profile names it as the
// library holds names).
bool onServerByProfile(const std::string &folder) { return zovrt::table::folderOnServer(native(folder)); }

}  // namespace

const TableChoice *tables(size_t &count) {
  count = sizeof kTables / sizeof kTables[0];
  return kTables;
}

const TableChoice &coverSheets() { return kTables[5]; }

std::string upper(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string shortName(const char *name) {
  const char *colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

const TableChoice *findTable(const std::string &name) {
  const std::string u = upper(name);
  for (const TableChoice &c : kTables)
    if (u == c.prefix || u == c.table->label || u == c.name_in_file) return &c;
  return nullptr;
}

std::string unknownTable(const std::string &name) {
  return "unknown table '" + shown(name) + "': use SYS, REP, FAX, DTL, JOB or CSH";
}

std::string placeIn(const std::string &folder_given, const std::optional<std::string> &file, const TableChoice &c,
                    Place &out) {
  out = Place{};
  if (folder_given.empty()) return "the folder name is empty";
  std::string name = kDataFile;
  out.table_name = c.name_in_file;
  if (file) {
    name = *file;
    out.file_option = *file;
    if (const size_t bang = name.find("\\!"); bang != std::string::npos) {
      out.table_name = name.substr(bang + 2);
      name.erase(bang);
      if (out.table_name.empty()) return "--file " + shown(*file) + " names no table after \\!";
    }
    if (name.empty()) return "--file needs a data file name such as SYSTEM.TPS";
    if (name.find_first_of("/\\") != std::string::npos)
      return "--file " + shown(*file) + " must be a file name in the folder, without a folder part";
  }
  out.server = onServer(folder_given);
  if (out.server) {
    // A server stands for its folder; a data file on it may be named whole, as a path names it.
    std::string server, named;
    serverParts(folder_given, server, named);
    if (named.empty()) {
      out.folder = folder_given;
      out.file = folder_given + "\\" + name;
    } else if (file) {
      return shownName(folder_given) + " names a data file already: leave out --file, or name the server alone (" +
             shownName(server) + ") with --file";
    } else {
      out.file = folder_given;
    }
    return "";
  }
  std::string folder = slashed(folder_given);
  // A folder that is not here may be one the profile sends to a server: the driver finds it there.
  std::error_code ec;
  const auto status = std::filesystem::status(filePath(folder), ec);
  if (!std::filesystem::exists(status))
    out.folder_missing = !onServerByProfile(folder);
  else if (!std::filesystem::is_directory(status))
    return "not a folder: " + shownName(folder);
  out.folder = folder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  out.file = (folder == "/" ? folder : folder + "/") + name;
  return "";
}

std::string placeOfDataFile(const std::string &data_file, const TableChoice &c, Place &out) {
  out = Place{};
  if (data_file.empty()) return "the data file name is empty";
  if (data_file.find("\\!") != std::string::npos)
    return shownName(data_file) + " names a table: name the data file only";
  out.table_name = c.name_in_file;
  out.server = onServer(data_file);
  if (out.server) {
    // A server alone stands for its ZOV.TPS, as a folder does.
    std::string server, named;
    serverParts(data_file, server, named);
    out.folder = named.empty() ? data_file : "";
    out.file = named.empty() ? data_file + "\\" + kDataFile : data_file;
    return "";
  }
  std::string name = slashed(data_file);
  if (isFolder(name) || onServerByProfile(name)) {
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    out.folder = name;
    name = (name == "/" ? name : name + "/") + kDataFile;
  }
  out.file = name;
  return "";
}

Place withTableName(const Place &p, const std::string &name) {
  Place q = p;
  q.table_name = name;
  return q;
}

std::string createCommand(const Place &p, const TableChoice &c) {
  std::string command = "'zov db create " + shownName(p.folder.empty() ? p.file : p.folder);
  if (&c != &coverSheets()) command += std::string(" ") + c.prefix;
  if (!p.file_option.empty()) command += " --file " + shownName(p.file_option);
  return command + "'";
}

std::string setPath(zov_table *t, const Place &p) {
  const std::string name = p.file + "\\!" + p.table_name;
  std::string path;
  if (!toNative(name, path)) return "the data file name '" + shown(name) + "' " + notNative(name);
  if (path.size() > t->path_width)
    return "the data file name is too long: '" + shown(name) + "' has " + std::to_string(path.size()) +
           " characters, the table's path holds " + std::to_string(t->path_width);
  zovrt::assignstr(t->path, t->path_width, path);
  return "";
}

OpenTable::OpenTable(zov_table *t, int16_t *counter, int mode) : t_(t), counter_(counter) {
  if (!counter_ || *counter_ == 0) {
    FILE_SHARE(t_, mode);
    const int code = ERRCODE();
    if (code != ZOV_OK && code != ZOV_EALREADY) {
      code_ = code;
      error_ = fromNative(ERROR_TEXT());
      return;
    }
  }
  if (counter_) ++*counter_;
  open_ = true;
}

OpenTable::~OpenTable() {
  if (!open_) return;
  if (counter_ && --*counter_ > 0) return;
  FILE_CLOSE(t_);
}

bool emptyLocalFile(const Place &p) {
  if (p.server) return false;
  std::error_code ec;
  const std::filesystem::path file = filePath(p.file);
  return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 && !ec;
}

std::string openProblem(const Place &p, const TableChoice &c, const OpenTable &open) {
  const std::string file = shownName(p.file);
  const std::string create = createCommand(p, c);
  // An empty file is what it is, whichever code the driver gives for it.
  if ((open.code() == ZOV_ENOTDATA || open.code() == ZOV_ENOTABLE) && emptyLocalFile(p))
    return file + " is an empty file, not yet a data file: create its tables with " + create;
  if (open.code() == ZOV_ENOFILE && p.folder_missing) return "no such folder: " + shownName(p.folder);
  if (open.code() == ZOV_ENOFILE) return file + " does not exist: create it with " + create;
  if (open.code() == ZOV_ENOTABLE) return file + " holds no table " + shown(p.table_name) + ": create it with " + create;
  return "cannot open " + shown(p.table_name) + " in " + file + ": " + open.error();
}

}  // namespace zovtool::db
