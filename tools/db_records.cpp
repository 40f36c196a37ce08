// `zov db`: JSON records read event by event (nlohmann's SAX interface) into record images and
// memo texts, every value checked against its field; and the record buffer written back out as a
// JSON object. A record nests no deeper than an array of objects of plain values, so anything
// deeper is refused at its first level and the reading never recurses.
#include "tools/db_records.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <map>

#include "runtime/common/field.h"
#include "runtime/common/text.h"
#include "tools/db_tables.h"
#include "tools/native_text.h"
#include "zov/driver.h"

namespace zovtool::db {
namespace {

using json = nlohmann::json;

// Where a JSON member goes: a field of the record or a memo.
struct Slot {
  // Chooses which list index counts in: the table's memos when true, the record type's fields when
  // false.
  bool memo;
  uint32_t index;
};

// Enters each field and memo under its full name and its name without prefix, both in upper case,
// so that key() finds a member however its letters are cased. Memos are entered last and would
// replace a field of the same name.
std::map<std::string, Slot> slotsOf(const zov_table *t) {
  std::map<std::string, Slot> slots;
  for (uint32_t i = 0; i < t->type->count; ++i) {
    slots[upper(t->type->fields[i].name)] = Slot{false, i};
    slots[upper(shortName(t->type->fields[i].name))] = Slot{false, i};
  }
  for (uint32_t m = 0; m < t->memo_count; ++m) {
    slots[upper(t->memos[m]->name)] = Slot{true, m};
    slots[upper(shortName(t->memos[m]->name))] = Slot{true, m};
  }
  return slots;
}

// The events of one document, turned into records. Each handler returns false to stop.
class RecordEvents : public nlohmann::json_sax<json> {
 public:
  // source and sink are kept as references, so both must outlive this object; the slot map is
  // built once and serves every record of the document.
  RecordEvents(const zov_table *t, const std::string &source, const RecordSink &sink)
      : t_(t), source_(source), sink_(sink), slots_(slotsOf(t)) {}

  // Null, booleans, floats and binary values fit no field or memo, so they go on as Kind::Other,
  // which value() refuses with the sentence of the slot at hand.
  bool null() override { return value(Value{Kind::Other, 0, 0, nullptr}); }
  bool boolean(bool) override { return value(Value{Kind::Other, 0, 0, nullptr}); }
  bool number_integer(number_integer_t v) override { return value(Value{Kind::Integer, v, 0, nullptr}); }
  bool number_unsigned(number_unsigned_t v) override { return value(Value{Kind::Unsigned, 0, v, nullptr}); }
  // The parser reports a number with a fraction or an exponent as a float, so 12.0 is refused for
  // a number field although its value is whole.
  bool number_float(number_float_t, const string_t &) override { return value(Value{Kind::Other, 0, 0, nullptr}); }
  bool string(string_t &s) override { return value(Value{Kind::Text, 0, 0, &s}); }
  bool binary(binary_t &) override { return value(Value{Kind::Other, 0, 0, nullptr}); }

  bool start_object(std::size_t) override {
    // An object inside a record is treated as an unusable value. value() then stops the reading at
    // its opening brace, so level_ need not follow it further.
    if (in_record_) return value(Value{Kind::Other, 0, 0, nullptr});
    if (level_ == 0 || many_) return beginRecord();
    return false;
  }
  bool key(string_t &name) override {
    auto it = slots_.find(upper(name));
    if (it == slots_.end())
      return stop("unknown field '" + shown(name) + "' in " + t_->label + " (see 'zov db fields " +
                  shortName(t_->label) + "')");
    slot_ = it->second;
    std::vector<bool> &seen = slot_.memo ? seen_memo_ : seen_field_;
    // A field's full and short names lead to the same slot, so giving both in one record counts as
    // a repetition, as does the same name in other letter case.
    if (seen[slot_.index]) return stop(slotName() + " is given twice");
    seen[slot_.index] = true;
    return true;
  }
  bool end_object() override {
    // The record is closed before the sink sees it. records_ grows only after the sink accepts, so
    // if the third record of an array is refused records_ is still 2 and stop() names record 3.
    in_record_ = false;
    --level_;
    const std::string e = sink_(record_);
    if (!e.empty()) return stop(e);
    ++records_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (in_record_) return value(Value{Kind::Other, 0, 0, nullptr});
    // Only an array at the top level holds records; one directly inside it falls through to the
    // error below.
    if (level_ == 0) {
      many_ = true;
      ++level_;
      return true;
    }
    return stop("a record must be a JSON object of field names and values");
  }
  bool end_array() override {
    --level_;
    return true;
  }
  bool parse_error(std::size_t, const std::string &token, const nlohmann::detail::exception &ex) override {
    // A sentence already set by a handler is more exact than the parser's and is kept.
    if (!error_.empty()) return false;
    // A number beyond every number type (1e400, a 400-digit integer) is out of its field's range.
    if (ex.id == 406 && in_record_ && key_given()) {
      // The parser gives up on such a number before any value event, so the message value() would
      // have given is built here for the slot last named by key().
      if (slot_.memo) return stop(slotName() + " must be text, not " + shown(token));
      const zov_field &f = t_->type->fields[slot_.index];
      if (f.type != ZOV_STRING) return stop(slotName() + range(f) + ", not " + shown(token));
      return stop(slotName() + " must be text (a JSON string), not " + shown(token));
    }
    if (ex.id == 406) return stop("the number " + shown(token) + " is out of range");
    // The library's sentence without its exception tag; its last token is cut short and escaped.
    std::string what = ex.what();
    // Turns "[json.exception.parse_error.101] parse error at ..." into "parse error at ...".
    if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos) what.erase(0, what.find("] ") + 2);
    error_ = source_ + " is not valid JSON: " + shown(what, 200);
    return false;
  }

  const std::string &error() const { return error_; }
  size_t records() const { return records_; }
  bool many() const { return many_; }

 private:
  enum class Kind { Integer, Unsigned, Text, Other };
  struct Value {
    Kind kind;
    int64_t integer;
    uint64_t unsigned_integer;
    const std::string *text;
  };

  // Tells whether slot_ was set in the current record: beginRecord() empties the seen lists but
  // leaves slot_ as the previous record had it.
  bool key_given() const { return (slot_.memo ? seen_memo_ : seen_field_)[slot_.index]; }

  std::string slotName() const {
    return shortName(slot_.memo ? t_->memos[slot_.index]->name : t_->type->fields[slot_.index].name);
  }

  static std::string range(const zov_field &f) {
    const int64_t lo = f.type == ZOV_SHORT ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
    const int64_t hi = f.type == ZOV_SHORT ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
    return " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  }

  // A sentence that ends the reading; in an array it names the record by its number.
  bool stop(const std::string &message) {
    // The first message wins. records_ counts accepted records, so the one being read is records_
    // + 1.
    if (error_.empty()) error_ = (many_ ? "record " + std::to_string(records_ + 1) + ": " : std::string()) + message;
    return false;
  }

  bool beginRecord() {
    ++level_;
    in_record_ = true;
    // The same record_ serves the whole document. Resetting the image and memos here gives members
    // that are left out their cleared value instead of the previous record's.
    record_.bytes.assign(t_->record_size, 0);
    CLEAR(record_.bytes.data(), t_->type, 0);
    record_.memos.assign(t_->memo_count, std::string());
    seen_field_.assign(t_->type->count, false);
    seen_memo_.assign(t_->memo_count, false);
    return true;
  }

  // Checks one value against the slot key() chose and stores it in record_. Outside a record there
  // is no slot, so a bare value is refused, with one sentence at the top level and another inside
  // an array.
  bool value(const Value &v) {
    if (!in_record_) {
      if (level_ == 0) return stop("must hold one record (a JSON object) or an array of them");
      return stop("a record must be a JSON object of field names and values");
    }
    std::string text;  // a text as the record holds it (tools/native_text.h)
    // Converted before the length checks, so that the limits apply to the bytes the record will
    // hold and not to the length of the JSON text.
    if (v.kind == Kind::Text && !toNative(*v.text, text)) return stop(slotName() + " " + notNative(*v.text));
    if (slot_.memo) {
      const zov_memo *memo = t_->memos[slot_.index];
      if (v.kind != Kind::Text) return stop(slotName() + " must be text");
      // A memo without fixed length is handed over as NUL-terminated text and recordObject() reads
      // it up to the first NUL, so a NUL inside would cut it short.
      if (text.find('\0') != std::string::npos) return stop(slotName() + " must not contain a NUL character");
      if (memo->size > 0 && text.size() > memo->size)
        return stop(slotName() + " is too long: " + std::to_string(text.size()) + " bytes, at most " +
                    std::to_string(memo->size) + " fit");
      record_.memos[slot_.index] = std::move(text);
      return true;
    }
    const zov_field &f = t_->type->fields[slot_.index];
    if (f.type == ZOV_STRING) {
      if (v.kind != Kind::Text) return stop(slotName() + " must be text (a JSON string)");
      if (text.size() > f.width)
        return stop(slotName() + " is too long: " + std::to_string(text.size()) + " bytes, at most " +
                    std::to_string(f.width) + " fit");
      zovrt::assignstr(reinterpret_cast<char *>(record_.bytes.data()) + f.offset, f.width, text);
      return true;
    }
    const int64_t lo = f.type == ZOV_SHORT ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
    const int64_t hi = f.type == ZOV_SHORT ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
    int64_t n = 0;
    if (v.kind == Kind::Unsigned) {
      // Compared while still unsigned: 18446744073709551615 cast to int64_t would become -1 and
      // pass the range check below.
      if (v.unsigned_integer > static_cast<uint64_t>(hi)) return stop(slotName() + range(f));
      n = static_cast<int64_t>(v.unsigned_integer);
    } else if (v.kind == Kind::Integer) {
      n = v.integer;
    } else {
      return stop(slotName() + range(f));
    }
    if (n < lo || n > hi) return stop(slotName() + range(f));
    zovrt::putNumber(record_.bytes.data() + f.offset, f.type, n);
    return true;
  }

  const zov_table *t_;
  const std::string &source_;
  const RecordSink &sink_;
  const std::map<std::string, Slot> slots_;
  Record record_;
  std::vector<bool> seen_field_, seen_memo_;
  Slot slot_{false, 0};
  // Open brackets around the current point: 0 at the top, 1 in a lone record or between an array's
  // records, 2 in a record of an array.
  int level_ = 0;
  bool many_ = false;
  bool in_record_ = false;
  size_t records_ = 0;
  std::string error_;
};

ReadResult outcome(const RecordEvents &events, bool finished, const std::string &source) {
  ReadResult r;
  r.records = events.records();
  r.many = events.many();
  r.error = events.error();
  // Catches a reading that ended early without a message, so that an empty error means the whole
  // document was taken.
  if (r.error.empty() && !finished) r.error = source + " could not be read to its end";
  return r;
}

}  // namespace

ReadResult readRecords(const zov_table *t, const std::string &source, const std::string &text, const RecordSink &sink) {
  RecordEvents events(t, source, sink);
  // The two flags make anything after the document an error and let the parser skip comments in
  // the JSON.
  const bool finished = json::sax_parse(text, &events, json::input_format_t::json, true, true);
  return outcome(events, finished, source);
}

ReadResult readRecords(const zov_table *t, const std::string &source, std::FILE *in, const RecordSink &sink) {
  RecordEvents events(t, source, sink);
  const bool finished = json::sax_parse(in, &events, json::input_format_t::json, true, true);
  // A read error ends the input early; it is the error to report, not the JSON left unfinished.
  if (std::ferror(in)) {
    // Keeps the count of records the sink had already taken, and replaces whatever message the
    // cut-off text caused.
    ReadResult r = outcome(events, finished, source);
    r.error = "cannot read " + source + ": " + std::strerror(errno ? errno : EIO);
    return r;
  }
  return outcome(events, finished, source);
}

nlohmann::ordered_json recordObject(const zov_table *t) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (uint32_t i = 0; i < t->type->count; ++i) {
    const zov_field &f = t->type->fields[i];
    const unsigned char *at = t->record + f.offset;
    if (f.type == ZOV_STRING)
      object[shortName(f.name)] = fromNative(zovrt::fieldText(reinterpret_cast<const char *>(at), f.width));
    else
      object[shortName(f.name)] = zovrt::getNumber(at, f.type);
  }
  for (uint32_t m = 0; m < t->memo_count; ++m) {
    const zov_memo *memo = t->memos[m];
    // Stays empty for a memo whose text pointer is null, which is then listed as "".
    std::string text;
    if (memo->text)
      text = memo->size > 0 ? std::string(zovrt::fieldText(memo->text, memo->size))
                            : zovrt::withoutTrailingBlanks(zovrt::textUpToNul(memo->text));
    object[shortName(memo->name)] = fromNative(text);
  }
  return object;
}

MemoTexts::MemoTexts(zov_table *t) : t_(t), texts_(t->memo_count), saved_(t->memo_count) {
  // Only the pointers are saved. For a fixed-size memo set() writes into the buffer itself, so the
  // destructor has nothing to put back there.
  for (uint32_t m = 0; m < t_->memo_count; ++m) saved_[m] = t_->memos[m]->text;
}

MemoTexts::~MemoTexts() {
  // Runs before texts_ is destroyed, so no memo is left pointing at freed text.
  for (uint32_t m = 0; m < t_->memo_count; ++m)
    if (t_->memos[m]->size == 0) t_->memos[m]->text = saved_[m];
}

void MemoTexts::set(uint32_t m, const std::string &text) {
  zov_memo *memo = t_->memos[m];
  if (memo->size > 0) {
    zovrt::assignstr(memo->text, memo->size, text);
    return;
  }
  texts_[m] = text;
  // Taken after the assignment, which may move the string's storage. The pointer holds until the
  // next set() of this memo or the end of this object.
  memo->text = texts_[m].data();
}

void MemoTexts::load(const Record &r) {
  // Copies record_size bytes unchecked, so r must come from a reading of the same table;
  // beginRecord() gives it that size and one text for each memo.
  std::memcpy(t_->record, r.bytes.data(), t_->record_size);
  for (uint32_t m = 0; m < t_->memo_count; ++m) set(m, r.memos[m]);
}

}  // namespace zovtool::db
