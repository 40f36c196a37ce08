// The six procedures of the product as the zov command runs them: each takes its parameters (and,
// for the fax form, the fax fields and dial suffixes) from a plain struct, prepares the record
// buffers, calls the procedure and gives the answer as one JSON object. The sub-commands of
// dialogs.cpp and the demo use these.
#ifndef ZOV_TOOLS_PROCEDURES_H
#define ZOV_TOOLS_PROCEDURES_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zovtool {

// The answer of one call: its JSON object (members in the order they are set: the result first),
// the exit status it stands for, an error that stopped it ("" when none; the exit status is then
// the error status), and a note that goes with the answer ("" when none), such as what the cover
// sheet file said when the dialog could not read it.
struct Answer {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  int status = 0;
  std::string error;
  std::string note;
};

// ZOV_DLG1 and ZOV_DLG2. preview and options are the reference parameters' values before the call.
struct DestinationCall {
  int64_t preview = 0;
  int64_t options = 0;
  std::string name;
  int64_t print = 0;
  int64_t mode = 0;
};
Answer runDlg1(const DestinationCall &call);
Answer runDlg2(const DestinationCall &call);

// ZOV_FAXFORM over the fax record buffer, its comment memo and the report record's dial suffixes.
// Fields left unset keep what the buffers already hold.
struct FaxFormCall {
  std::string folder;
  std::string application;
  std::optional<std::string> faxfrom, recname, reccompany, recfax, faxsubject, faxcomment;
  std::optional<int64_t> calltype, cvrsheet, priority;
  std::optional<std::string> dialsfx_local, dialsfx_long, dialsfx_intl;
};
Answer runFaxForm(const FaxFormCall &call);
// Writes the fields of call into the fax and report record buffers and the memo.
void prepareFax(const FaxFormCall &call);
// The fields of the fax record buffer that the fax form may change, as JSON.
nlohmann::ordered_json faxFields();

// ZOV_COVERSELE; an unset current or pickonly is an omitted parameter.
struct CoverSelectCall {
  std::string folder;
  std::string application;
  std::optional<int64_t> current;
  std::optional<int64_t> pickonly;
};
Answer runCoverSelect(const CoverSelectCall &call);

// CHECKPURGEALL over the system data file, which this call opens and closes around it.
Answer runPurgeCheck(const std::string &system_file);
Answer runPurgeWarning();

// The runtime's current printer as JSON: device, copies, to_file, file.
nlohmann::ordered_json currentPrinter();

// The folder of a cover sheet data file: "" when it exists and its name fits CVR_Path with the
// file and table name after it, else a sentence. checkFolderName checks the length alone.
std::string checkFolder(const std::string &folder);
std::string checkFolderName(const std::string &folder);

}  // namespace zovtool

#endif
