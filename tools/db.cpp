// `zov db`: create the product's data files and fill, read and copy their tables from the shell.
// This file holds the usage, the argument reading and the dispatch to the sub-commands
// (db_write.cpp, db_read.cpp, db_purge.cpp, db_copy.cpp); every change goes through the driver.
#include <getopt.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/command.h"
#include "tools/db_commands.h"
#include "tools/options.h"
#include "tools/shown.h"

namespace zovtool::db {
namespace {

// Turns the words after `zov db` into one call: run picks the row of kSubs that matches the first
// word, parseArgs fills an Args from the rest, and the function in that row returns the exit
// status. The functions below the anonymous namespace are the sub-commands' shared way out: errors
// and notes go to stderr, a finished text goes through answer, and a long one is gathered in a
// LongAnswer and sent by its write. Parsing uses getopt's global variables, so only one parse can
// run at a time.
const char kUsage[] =
    "usage: zov db create FOLDER [TABLE...] [--file FILE]\n"
    "       zov db add    FOLDER [--table TABLE] [--file FILE] JSON\n"
    "       zov db import FOLDER [--table TABLE] [--file FILE] JSONFILE\n"
    "       zov db list   FOLDER [--table TABLE] [--file FILE] [--key KEY]\n"
    "       zov db fields [TABLE] [--file FILE]\n"
    "       zov db purge-mark FOLDER set|clear|show [--file FILE]\n"
    "       zov db copy   SOURCE DESTINATION\n"
    "       zov db drop   DATAFILE --yes\n"
    "\n"
    "Creates the data files of FOLDER and fills, lists, copies and removes them.\n"
    "\n"
    "  create      create the tables in the data file (the folder must exist, unless the\n"
    "              profile sends it to a server); without TABLE, the cover sheet table\n"
    "              ZOV_CVRHDR. A table that exists already with the same layout is left as it\n"
    "              is (a note on stderr, exit 0).\n"
    "  add         add the records given as JSON text: one object, or an array of objects\n"
    "  import      add the records of a JSON file ('-' reads standard input)\n"
    "  list        print the records as a JSON array, in record order or in the order of KEY\n"
    "  fields      print the fields, memos and keys of a table\n"
    "  purge-mark  set, clear or show the mark of a Purge All in progress: SYS:FU1 of the first\n"
    "              system record is 86 while one is in progress (set adds that record when the\n"
    "              table is empty; clear makes the value 0)\n"
    "  copy        copy every table of the data file SOURCE into the new data file DESTINATION\n"
    "              (a folder stands for its ZOV.TPS). DESTINATION must not be a data file yet;\n"
    "              it is built under the name DESTINATION~zov-copy and appears whole or not at\n"
    "              all: a copy cut short leaves nothing under its name, and the next copy\n"
    "              removes what it left\n"
    "  drop        remove the data file DATAFILE (named whole, not by its folder) with every\n"
    "              table in it; only a data file of this system that no program has open, and\n"
    "              only with --yes\n"
    "\n"
    "TABLE is a table's prefix or label: SYS, REP, FAX, DTL, JOB or CSH (ZOV__CSH, also\n"
    "ZOV_CVRHDR); the default is CSH, the cover sheets (SYS for purge-mark). FILE is the data file\n"
    "in FOLDER, ZOV.TPS by default (--file SYSTEM.TPS); 'FILE\\!NAME' also gives the table's\n"
    "name inside it. Inside a data file the cover sheet table is named ZOV_CVRHDR and the others\n"
    "by their label (ZOV__FAX). KEY is a key name such as Description_Key (see\n"
    "'zov db fields TABLE').\n"
    "\n"
    "A record names fields with or without their prefix, in any letter case\n"
    "({\"SYSID\": 1, \"FILETYPE\": \"C\", \"DESCRIPTION\": \"Standard\"}). Fields left out are 0\n"
    "or blank. Text may be as long as its field; numbers are whole numbers that fit the field\n"
    "(SHORT -32768 to 32767, LONG -2147483648 to 2147483647). All records of one add or\n"
    "import are stored together or, on any error, none of them. list prints nothing unless\n"
    "the whole table could be read.\n"
    "\n"
    "On a PostgreSQL server (15 or later) a data file is a schema of a database. Every command\n"
    "names it as a path does, SERVER\\DATAFILE: 'service=fax\\ZOV.TPS' or\n"
    "'postgresql://fax-server/zov\\ZOV.TPS'; the server alone ('service=fax',\n"
    "'postgresql://fax-server/zov') stands for a folder, its data file ZOV.TPS or --file FILE.\n"
    "To set one up:\n"
    "  1. make the database on the server (createdb -h fax-server -O zov zov): the data files'\n"
    "     schemas are made in it, the database itself is never made;\n"
    "  2. name the server in ~/.pg_service.conf (or the file of PGSERVICEFILE), for example\n"
    "     [fax] host=fax-server dbname=zov user=zov, and keep the password in ~/.pgpass\n"
    "     (PGPASSFILE): a password never goes in a name, and no line of zov shows one;\n"
    "  3. move the data there: zov db copy /srv/fax 'service=fax\\ZOV.TPS';\n"
    "  4. send the folder there in each workstation's profile, so hosts and dialogs that name\n"
    "     it use the server unchanged: [Databases] /srv/fax=service=fax. Such a folder need\n"
    "     not exist on the workstation ('zov db create /srv/fax' makes its tables on the\n"
    "     server); only 'zov faxform' and 'zov coversele' check that --folder is a folder\n"
    "     here, so make an empty one where they run.\n"
    "Printers come from CUPS as every CUPS program finds them: CUPS_SERVER names a print\n"
    "server (see 'zov printers').\n";

// Reads --table/-t, --key/-k, --file/-f, --yes/-y and --help/-h anywhere among the arguments.
std::string parseArgs(const std::vector<std::string> &in, const std::string &accepted, Args &out) {
  std::vector<std::string> storage{"zov db"};
  storage.insert(storage.end(), in.begin(), in.end());
  std::vector<char *> argv;
  for (std::string &s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const option options[] = {{"table", required_argument, nullptr, 't'},
                            {"key", required_argument, nullptr, 'k'},
                            {"file", required_argument, nullptr, 'f'},
                            {"yes", no_argument, nullptr, 'y'},
                            {"help", no_argument, nullptr, 'h'},
                            {nullptr, 0, nullptr, 0}};
  // glibc takes 0, unlike 1, as an order to reset its hidden scan state as well and to read the
  // prefix of the option string again.
  optind = 0;  // a fresh scan
  // Silences getopt's own messages; the caller prints the returned sentence instead, in the
  // command's one-line form.
  opterr = 0;
  int c;
  // The leading '-' delivers each plain word in its place as code 1, so options may stand before
  // or after the positionals. The ':' after it makes a missing value come back as ':' instead of
  // '?', which lets the two mistakes have different messages.
  while ((c = getopt_long(static_cast<int>(storage.size()), argv.data(), "-:t:k:f:yh", options, nullptr)) != -1) {
    // Every sub-command shares one option string, so this test narrows it: for drop, accepted is
    // "y", and `-t CSH` ends here with "this command takes no --table". The letter h is not
    // tested, so help works everywhere.
    if ((c == 't' || c == 'k' || c == 'f' || c == 'y') && accepted.find(static_cast<char>(c)) == std::string::npos) {
      const char *name = c == 't' ? "--table" : c == 'k' ? "--key" : c == 'f' ? "--file" : "--yes";
      return std::string("this command takes no ") + name;
    }
    switch (c) {
      case 1: out.positional.push_back(optarg); break;
      case 't': out.table = optarg; break;
      case 'k': out.key = optarg; break;
      case 'f': out.file = optarg; break;
      case 'y': out.yes = true; break;
      case 'h': out.help = true; break;
      case ':': return "option " + shown(argv[optind - 1]) + " needs a value";
      default: return "unknown option " + shown(argv[optind - 1]);
    }
  }
  // The scan stops at "--"; whatever follows is positional even when it begins with a dash. With
  // `FOLDER -- -x`, FOLDER arrives as code 1 and -x is added here.
  for (int i = optind; i < static_cast<int>(storage.size()); ++i) out.positional.push_back(storage[i]);
  return "";
}

int run(const std::vector<std::string> &in) {
  // A bare `zov db` is a mistake, so the usage goes to stderr with status 2, whereas a request for
  // help prints it to stdout with status 0.
  if (in.empty()) {
    std::fputs(kUsage, stderr);
    return kExitError;
  }
  const std::string sub = in[0];
  if (sub == "--help" || sub == "-h" || sub == "help") return answer(kUsage);
  struct Sub {
    const char *name;
    const char *options;  // the letters of the options it takes
    int (*run)(const Args &);
  };
  // The letters must be ones parseArgs knows. A new option needs its letter here, in the getopt
  // strings and in the refusal test, or it is rejected or accepted by every sub-command.
  static const Sub kSubs[] = {{"create", "f", create}, {"add", "tf", add},         {"import", "tf", import},
                              {"list", "tkf", list},   {"fields", "f", fields},    {"purge-mark", "f", purgeMark},
                              {"copy", "", copy},      {"drop", "y", drop}};
  for (const Sub &s : kSubs) {
    if (sub != s.name) continue;
    Args args;
    // The whole line is parsed before help is considered, so `copy --yes --help` reports the
    // refused --yes rather than showing the usage.
    if (std::string e = parseArgs({in.begin() + 1, in.end()}, s.options, args); !e.empty()) return usageError(e);
    // Comes before the call, so `drop FILE --yes --help` removes nothing.
    if (args.help) return answer(kUsage);
    return s.run(args);
  }
  return usageError("unknown command '" + shown(sub) + "'");
}

const Command kDb("db", "create, fill, list, copy and remove data files (records as JSON)", run);

}  // namespace

// The qualification is needed: inside this namespace the plain name finds this one-argument
// function and hides the outer one.
int fail(const std::string &message) { return zovtool::fail("db", message); }

void note(const std::string &message) { zovtool::note("db", message); }

int usageError(const std::string &message) { return fail(message + " (see 'zov db --help')"); }

// On nullptr the error line is already printed, but its status is dropped, so the caller has to
// return the error status itself without a second message.
const TableChoice *chosenTable(const Args &args) {
  if (!args.table) return &coverSheets();
  const TableChoice *c = findTable(*args.table);
  if (!c) fail(unknownTable(*args.table));
  return c;
}

int answer(const std::string &text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // stdout is buffered, so a full disk or closed pipe may show only at the flush. The flush stands
  // first in the test so that it runs even after a short write.
  if (std::fflush(stdout) != 0 || !written) return fail("cannot write the answer to standard output");
  return kExitOk;
}

// Closing a file made by tmpfile also deletes it, so nothing stays on disk whether or not write
// was called.
LongAnswer::~LongAnswer() {
  if (spill_) std::fclose(spill_);
}

// Appends first and then moves the whole buffer out once it reaches 8 MiB (8 << 20 = 8388608
// bytes). Pieces of 5 and 4 MiB: the first stays in memory, the second makes 9 MiB, and all 9 go
// to the file. The file therefore holds the earlier part of the answer and memory_ the tail.
void LongAnswer::add(const std::string &text) {
  constexpr size_t kInMemory = 8 << 20;
  memory_ += text;
  if (memory_.size() < kInMemory || failed_) return;
  // Opened at the first overflow, so a short answer needs no temporary file.
  if (!spill_) spill_ = std::tmpfile();
  if (!spill_ || std::fwrite(memory_.data(), 1, memory_.size(), spill_) != memory_.size()) {
    // Stays set: later calls no longer touch the file, whose content may now be cut short, and
    // write refuses to print any of it.
    failed_ = true;
    return;
  }
  memory_.clear();
}

int LongAnswer::write() {
  // Checked before any output, so an answer that could not be gathered prints nothing.
  if (failed_) return fail("cannot keep the answer in a temporary file until it is whole (is the temporary folder full?)");
  if (spill_) {
    // A stream that was written must be repositioned before it is read. The explicit flush brings
    // out a late write error while stdout is still untouched.
    if (std::fflush(spill_) != 0 || std::fseek(spill_, 0, SEEK_SET) != 0)
      return fail("cannot read back the answer from its temporary file");
    char buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, spill_)) > 0;)
      if (std::fwrite(buf, 1, n, stdout) != n) return fail("cannot write the answer to standard output");
    // fread returns 0 both at the end and on an error; without this test a read error would pass
    // for a complete answer.
    if (std::ferror(spill_)) return fail("cannot read back the answer from its temporary file");
  }
  // Sends the tail after the file's part, keeping the order of the add calls. Even with an empty
  // tail the call matters, since it flushes the blocks written by the loop and reports a failure
  // to do so.
  return answer(memory_);
}

}  // namespace zovtool::db
