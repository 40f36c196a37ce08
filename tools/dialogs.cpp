// The dialog sub-commands of zov: dlg1, dlg2, faxform, coversele, purge-check, purge-warning.
// Each reads its options into the procedure's parameters, calls the procedure and prints the
// answer as one JSON object: exit 0 for OK or a choice, 1 for Cancel or a closed window, 2 for an
// error (one line on stderr, no JSON).
#include <cstdio>
#include <filesystem>

#include "tools/command.h"
#include "tools/native_text.h"
#include "tools/options.h"
#include "tools/procedures.h"
#include "tools/session.h"
#include "tools/shown.h"
#include "zov/zov.h"

namespace zovtool {
namespace {

constexpr size_t kFaxCommentWidth = 1000;

// Prints an answer: its JSON on stdout and its note on stderr, or its error on stderr as
// "zov COMMAND: error"; returns its exit status.
int printAnswer(const std::string &name, const Answer &a) {
  // An error ends the answer here: neither the note nor the JSON is printed, so stdout stays
  // empty.
  if (!a.error.empty()) return fail(name, a.error);
  if (!a.note.empty()) note(name, a.note);
  // An indent of -1 keeps the object on one line, and false leaves UTF-8 text unescaped. With the
  // replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw.
  std::string out = a.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::printf("%s\n", out.c_str());
  std::fflush(stdout);
  return a.status;
}


// Finishes an answer after the call: a script that failed turns it into an error.
Answer finish(Answer a, const Session &session) {
  // A script error takes precedence: unseenError is asked only when there is none. Either one
  // replaces an error the call itself returned and forces kExitError, even if the dialog ended
  // with OK.
  if (std::string e = session.scriptError(); !e.empty()) {
    a.error = e;
    a.status = kExitError;
  } else if (std::string e = session.unseenError(); !e.empty()) {
    a.error = e;
    a.status = kExitError;
  }
  // Read after the call, so it reports the printer that is current once the dialog has finished.
  // Indexing a null JSON value by key turns it into an object, so an answer without JSON is
  // accepted too; printAnswer drops the object if there is an error.
  a.json["printer"] = currentPrinter();
  return a;
}

// ---- the sub-commands ----

// Runs one sub-command: parse, set up the session, call, print.
int command(const std::string &name, const char *summary, std::vector<Option> options, SessionOptions &session_options,
            bool needs_window, const std::vector<std::string> &args, const std::function<Answer()> &call,
            const std::function<std::string()> &check = {}) {
  // The session's options join the command's own in one list, so a single parse fills both. The
  // options write into the caller's variables, which check and call read by reference; neither may
  // therefore run before the parse.
  addSessionOptions(options, session_options);
  // A status here means the command is over, and it is returned before any check or session setup.
  if (std::optional<int> status = parseOrExit(name, summary, options, args)) return *status;
  // Runs before the session begins, so a wrong argument is reported without needing a display or a
  // script.
  if (check) {
    if (std::string e = check(); !e.empty()) return fail(name, e);
  }
  // The session must stay alive until finish has read its errors, so it is a local of this
  // function and not a temporary.
  Session session;
  if (std::string e = session.begin(session_options, needs_window); !e.empty()) return fail(name, e);
  return printAnswer(name, finish(call(), session));
}

// FOLDER and APPLICATION, the first two parameters of both fax entry dialogs.
void addFolderOptions(std::vector<Option> &o, std::string &folder, std::string &application) {
  // The options keep hold of the two strings passed in, so these must outlive the parse. Both
  // callers pass fields of a call structure that lives in their own lambda.
  o.push_back(textOption("folder", "DIR", "folder of the cover sheet file ZOV.TPS (required)", folder));
  o.push_back(textOption("application", "TEXT", "the calling application; lists its cover sheets", application));
}

std::vector<Option> destinationOptions(DestinationCall &c, const char *options_help, const char *mode_help) {
  // Both destination dialogs fill the same fields, but read options and mode differently, so the
  // caller supplies those two help texts. Each number is limited to 0 to 255.
  return {
      numberOption("preview", "RPTPREVIEW before the call (written on OK: 1 Preview, 0 Print)", 0, 255, c.preview),
      numberOption("options", options_help, 0, 255, c.options),
      textOption("name", "TEXT", "the report's name, shown in the title", c.name),
      numberOption("print", "RPTPRINT: 0 preselects Preview, any other value Print", 0, 255, c.print),
      numberOption("mode", mode_help, 0, 255, c.mode),
  };
}

const Command kDlg1{"dlg1", "report destination dialog with the processing toggle (ZOV_DLG1)",
                    [](const std::vector<std::string> &args) {
                      DestinationCall c;
                      SessionOptions s;
                      // The options are bound to c here, before any value is parsed. The lambda
                      // passed below captures c by reference, so runDlg1 gets the parsed values; a
                      // capture by value would freeze the defaults.
                      auto o = destinationOptions(c,
                                                  "RPTOPTIONS before the call (written on OK: 0 off, 1 on, 9 on "
                                                  "and also print)",
                                                  "DLGMODE: 8 added hides the printer list; the rest 1 offers no "
                                                  "processing, 2 processing without the e-mail picture, any other "
                                                  "the full processing toggle");
                      return command("dlg1", "Runs ZOV_DLG1 and prints its answer as JSON.", o, s, true, args,
                                     [&] { return runDlg1(c); });
                    }};

const Command kDlg2{"dlg2", "report destination dialog with fax, e-mail and HTML options (ZOV_DLG2)",
                    [](const std::vector<std::string> &args) {
                      DestinationCall c;
                      SessionOptions s;
                      // Both numbers are sums of flags. For example, --mode 7 is 1 + 2 + 4 and
                      // offers all three channels, and --mode 15 hides the printer list as well;
                      // --options 9 is 8 + 1, fax and also print.
                      auto o = destinationOptions(c, "RPTOPTIONS in and out: 1 fax, 2 e-mail, 4 HTML, +8 also print",
                                                  "DLGMODE: 8 added hides the printer list; the rest is the sum of "
                                                  "the channels offered: 1 fax, 2 e-mail, 4 HTML");
                      return command("dlg2", "Runs ZOV_DLG2 and prints its answer as JSON.", o, s, true, args,
                                     [&] { return runDlg2(c); });
                    }};

const Command kFaxForm{
    "faxform", "the fax form over one fax (ZOV_FAXFORM)", [](const std::vector<std::string> &args) {
      FaxFormCall c;
      SessionOptions s;
      std::vector<Option> o;
      addFolderOptions(o, c.folder, c.application);
      // The widths limit the text options: 30 for the short fields, 10 for the dial suffixes and
      // kFaxCommentWidth for the comments. The call type decides which suffix applies, so with
      // --calltype 3 it is --dialsfx-long.
      o.insert(
          o.end(),
          {
              textOption("faxfrom", "TEXT", "FAX:FAXFROM, the sender", c.faxfrom, 30),
              textOption("recname", "TEXT", "FAX:RECNAME, the recipient", c.recname, 30),
              textOption("reccompany", "TEXT", "FAX:RECCOMPANY, the recipient's business", c.reccompany, 30),
              textOption("recfax", "TEXT", "FAX:RECFAX, the fax number", c.recfax, 30),
              numberOption("calltype", "FAX:CALLTYPE: 1 local, 2-4 long distance, 5-7 international", INT16_MIN,
                           INT16_MAX, c.calltype),
              numberOption("cvrsheet", "FAX:CVRSHEET, id of the current cover sheet (0 none)", INT32_MIN, INT32_MAX,
                           c.cvrsheet),
              textOption("faxsubject", "TEXT", "FAX:FAXSUBJECT, the note", c.faxsubject, 30),
              textOption("faxcomment", "TEXT", "FAX:FaxComment, the comments", c.faxcomment, kFaxCommentWidth),
              numberOption("priority", "FAX:PRIORITY before the call", INT16_MIN, INT16_MAX, c.priority),
              textOption("dialsfx-local", "TEXT", "REP:DIALSFX_LOCAL, dial suffix of call type 1", c.dialsfx_local, 10),
              textOption("dialsfx-long", "TEXT", "REP:DIALSFX_LONG, dial suffix of call types 2-4", c.dialsfx_long, 10),
              textOption("dialsfx-intl", "TEXT", "REP:DIALSFX_INTL, dial suffix of call types 5-7", c.dialsfx_intl, 10),
          });
      // The last lambda is the check: it looks at the folder after the parse and before the
      // session, so the form is not opened over a bad folder.
      return command(
          "faxform", "Runs ZOV_FAXFORM over the fax given by the options and prints the fax as JSON.", o, s, true, args,
          [&] { return runFaxForm(c); }, [&] { return checkFolder(c.folder); });
    }};

const Command kCoverSelect{
    "coversele", "the cover sheet selection (ZOV_COVERSELE)", [](const std::vector<std::string> &args) {
      CoverSelectCall c;
      SessionOptions s;
      std::vector<Option> o;
      addFolderOptions(o, c.folder, c.application);
      // For these two it matters whether the option was given, not only its value. --pickonly 0
      // still turns lock counting off and merely leaves row 1 unselected, which differs from
      // leaving the option out.
      o.insert(o.end(),
               {
                   numberOption("current", "CURRENTSHEET, the cover sheet assigned now (given: lock counting mode)",
                                INT32_MIN, INT32_MAX, c.current),
                   numberOption("pickonly", "PICKONLY (given: no lock counting; nonzero: row 1 selected at open)", 0,
                                255, c.pickonly),
               });
      return command(
          "coversele", "Runs ZOV_COVERSELE and prints its answer and the lock counts as JSON.", o, s, true, args,
          [&] { return runCoverSelect(c); }, [&] { return checkFolder(c.folder); });
    }};

const Command kPurgeCheck{
    "purge-check", "the purge-in-progress message (CHECKPURGEALL)", [](const std::vector<std::string> &args) {
      std::string system;
      SessionOptions s;
      // The limit is the size of SYS_Path, the fixed-width variable for the system file's name, so
      // the option follows if that variable changes.
      std::vector<Option> o = {
          textOption("system", "FILE", "the system data file holding ZOV__SYS (required)", system, sizeof SYS_Path),
      };
      // No window unless the marker is set: runs without a display too.
      return command(
          "purge-check", "Runs CHECKPURGEALL over the system data file and prints its answer.", o, s, false, args,
          [&] { return runPurgeCheck(system); },
          [&]() -> std::string {
            // Tested first, so that a forgotten option is named as such and not reported as a file
            // with an empty name.
            if (system.empty()) return "--system FILE is required";
            std::error_code ec;
            // The error_code form does not throw: a path that is missing or cannot be examined
            // gives false and ends in the message below. A symbolic link to a regular file passes.
            if (!std::filesystem::is_regular_file(filePath(system), ec))
              return "the system file " + shownPath(system) + " does not exist";
            return "";
          });
    }};

const Command kPurgeWarning{"purge-warning", "the Purge All warning, Yes or No (PURGEALLWARNING)",
                            [](const std::vector<std::string> &args) {
                              SessionOptions s;
                              // The empty list means no options of its own; command still adds the
                              // session's. It needs a window, unlike purge-check, because the
                              // question is always asked.
                              return command("purge-warning", "Runs PURGEALLWARNING and prints its answer.", {}, s,
                                             true, args, [] { return runPurgeWarning(); });
                            }};

}  // namespace

}  // namespace zovtool
