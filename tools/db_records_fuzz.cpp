// libFuzzer target: `zov db`'s record reader takes any bytes for any of the six tables without
// crashing: every record it hands on has the table's record size and memo count, every sized memo
// fits, and a document it refuses always says why. The first byte picks the table and the record
// after which the sink refuses (as a failing add would); the rest is the document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/db_records.h"
#include "tools/db_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  size_t count = 0;
  const zovtool::db::TableChoice *tables = zovtool::db::tables(count);
  const zov_table *t = tables[data[0] % count].table;
  const size_t refuse_after = data[0] / count;  // 0 never refuses
  const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  size_t taken = 0;
  const zovtool::db::ReadResult r =
      zovtool::db::readRecords(t, "the input", text, [&](const zovtool::db::Record &record) -> std::string {
        if (record.bytes.size() != t->record_size || record.memos.size() != t->memo_count) std::abort();
        for (uint32_t m = 0; m < t->memo_count; ++m)
          if (t->memos[m]->size && record.memos[m].size() > t->memos[m]->size) std::abort();
        if (refuse_after && ++taken == refuse_after) return "refused";
        return "";
      });
  if (r.error.empty() && refuse_after && taken >= refuse_after) std::abort();  // a refusal must stop the read
  if (r.error.size() > 1000) std::abort();  // error lines stay short whatever the input
  return 0;
}
