// `zov db`: records as JSON objects keyed by field name. Reading is streamed: a document (one
// object or an array of objects) is read event by event and each record handed on as soon as it
// is complete, so memory stays bounded by one record whatever the size of the document.
#ifndef ZOV_TOOLS_DB_RECORDS_H
#define ZOV_TOOLS_DB_RECORDS_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zov/tables.h"

namespace zovtool::db {

// One record ready to add: the record image and the text of each memo.
struct Record {
  std::vector<unsigned char> bytes;
  std::vector<std::string> memos;
};

// Takes one complete record; "" to go on, or a sentence that stops the reading.
using RecordSink = std::function<std::string(const Record &)>;

// The outcome of reading one document.
struct ReadResult {
  std::string error;  // "" when every record was read and taken
  size_t records = 0; // records handed to the sink
  bool many = false;  // the document was an array (errors then name the record by number)
};

// Reads the records of table t from a JSON document. source names the input in messages
// ("the JSON text", a file name). A read error of in is reported with the file's name.
ReadResult readRecords(const zov_table *t, const std::string &source, const std::string &text, const RecordSink &sink);
ReadResult readRecords(const zov_table *t, const std::string &source, std::FILE *in, const RecordSink &sink);

// The record buffer and memos of t as a JSON object: fields in declared order without their
// prefix, texts without trailing blanks.
nlohmann::ordered_json recordObject(const zov_table *t);

// The memo buffers while records are added: a fixed-size memo takes its text blank-padded; a memo
// without fixed length points at text kept here, NUL-terminated, for the length of one add. The
// driver keeps the texts it allocates itself for such memos, so the pointer it had is put back.
class MemoTexts {
 public:
  explicit MemoTexts(zov_table *t);
  ~MemoTexts();
  MemoTexts(const MemoTexts &) = delete;
  MemoTexts &operator=(const MemoTexts &) = delete;

  void set(uint32_t m, const std::string &text);
  // Puts a record's image and memo texts into the table's buffers.
  void load(const Record &r);

 private:
  zov_table *t_;
  std::vector<std::string> texts_;
  std::vector<char *> saved_;
};

}  // namespace zovtool::db

#endif
