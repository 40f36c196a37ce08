// Sample data of the zov command: a cover sheet data file, a system data file and a profile with
// a few printers, as the demo uses them and the tests build their fixtures. Every data file is
// written under a temporary name and renamed when complete, so a failure never leaves a
// half-written file behind.
#ifndef ZOV_TOOLS_SAMPLE_H
#define ZOV_TOOLS_SAMPLE_H

#include <cstdint>
#include <string>
#include <vector>

namespace zovtool {

// One entry of the cover sheet table.
struct SampleSheet {
  int32_t id;
  std::string type;         // CSH:FILETYPE, "C" for a cover sheet
  std::string description;  // CSH:DESCRIPTION
  std::string application;  // CSH:APPNAME, "" for every application
  int16_t subject;          // CSH:SUBJECTFLD
  int16_t comment;          // CSH:COMMENTFLD
  int32_t lockcount;        // CSH:LOCKCOUNT
};

// The demo's cover sheets: two applications (ORDERS, STOCK), one sheet for every application, and
// one entry that is not a cover sheet.
const std::vector<SampleSheet> &sampleSheets();

// The cover sheet data file of a folder: FOLDER/ZOV.TPS, holding the table ZOV_CVRHDR.
std::string coverSheetFile(const std::string &folder);
// The demo's system data file of a folder: FOLDER/SYSTEM.TPS, holding ZOV__SYS.
std::string systemFile(const std::string &folder);

// Writes the cover sheet data file of folder with these entries, replacing an existing one.
// Returns "" or a one-line error.
std::string writeCoverSheets(const std::string &folder, const std::vector<SampleSheet> &sheets);
// Writes a system data file with one record per purge marker (SYS:FU1), replacing an existing one.
std::string writeSystemFile(const std::string &file, const std::vector<int32_t> &markers);

// The text of the sample profile: four printers, Office Laser the default.
const char *sampleProfileText();
// Writes the sample profile to path unless a file is there; made tells whether it wrote one.
std::string writeSampleProfile(const std::string &path, bool &made);

// Makes the sample folder: the cover sheet file and the system file, each only when missing (or
// always, with fresh). made lists the files written.
std::string makeSampleFolder(const std::string &folder, bool fresh, std::vector<std::string> &made);

}  // namespace zovtool

#endif
