// `zov db drop DATAFILE --yes`: removes a whole data file, a local file or a server's schema, with
// every table in it. Only a data file of this system that no process has open is removed
// (runtime/table/scratch.h); without --yes nothing is touched.
#include "runtime/table/scratch.h"
#include "tools/command.h"
#include "tools/db_commands.h"
#include "tools/native_text.h"

namespace zovtool::db {

int drop(const Args &args) {
  if (args.positional.size() != 1) return usageError("drop needs one DATAFILE");
  const std::string &name = args.positional[0];
  Place p;
  if (std::string e = placeOfDataFile(name, coverSheets(), p); !e.empty()) return fail(e);
  // The data file is named whole: a folder or a server alone would stand for its ZOV.TPS, which
  // is too easily removed by a slip.
  if (!p.folder.empty())
    return fail(shownName(name) + " is a " + (p.server ? "server" : "folder") + ", not a data file: name the data file, such as " +
                shownName(p.file) + "; nothing was removed");
  if (!args.yes)
    return fail("drop removes the data file " + shownName(p.file) +
                " with every table in it, for good: add --yes to remove it; nothing was removed");
  if (zovrt::table::Failure f = zovrt::table::dropDataFile(native(p.file)); f.failed()) return fail(fromNative(f.text));
  return answer("removed the data file " + shownName(p.file) + "\n");
}

}  // namespace zovtool::db
