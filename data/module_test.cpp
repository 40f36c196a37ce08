// The module state right after the library is loaded: the path and name variables, the open
// counters, the record buffers and the tables' binding to the table driver; and that the widths
// of the path variables hold on assignment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/zovrt.h"
#include "zov/tables.h"
#include "zov/zov.h"

namespace {

bool allBytes(const void *area, size_t size, unsigned char value) {
  const auto *p = static_cast<const unsigned char *>(area);
  for (size_t i = 0; i < size; ++i)
    if (p[i] != value) return false;
  return true;
}

zov_table *const kTables[] = {&ZOV__SYS, &ZOV__REP, &ZOV__FAX, &ZOV__DTL, &ZOV__JOB, &ZOV__CSH};

struct Variable {
  const char *name;
  void *area;
  size_t size;
  unsigned char fill;  // ' ' for fixed-width text, 0 for the zero-filled ones
};

const Variable kVariables[] = {
    {"REP_Path", REP_Path, 150, ' '},       {"FAX_Path", FAX_Path, 150, ' '},
    {"DTL_Path", DTL_Path, 150, ' '},       {"SYS_Path", SYS_Path, 140, ' '},
    {"CVR_Path", CVR_Path, 150, ' '},       {"JOB_Path", JOB_Path, 150, ' '},
    {"MetaPath", MetaPath, 150, ' '},       {"INIPath", INIPath, 120, ' '},
    {"WorkingPath", WorkingPath, 152, 0},   {"ResetTMP", ResetTMP, 144, 0},
    {"Copy_Filename", Copy_Filename, 152, 0},
};

int16_t *const kCounters[] = {&REP_Open, &FAX_Open, &DTL_Open, &SYS_Open, &CVR_Open, &JOB_Open};

// Everything the start-up sets, as one byte string, to compare before and after.
std::string snapshot() {
  std::string s;
  for (const Variable &v : kVariables) s.append(static_cast<const char *>(v.area), v.size);
  for (int16_t *c : kCounters) s.append(reinterpret_cast<const char *>(c), sizeof *c);
  for (zov_table *t : kTables) s.append(reinterpret_cast<const char *>(t->record), t->record_size);
  return s;
}

// Runs first in the program (gtest runs tests in declaration order within a file, and no other
// file of this program changes the module state before it).
TEST(ModuleStartUp, StateAfterLoad) {
  for (const Variable &v : kVariables) EXPECT_TRUE(allBytes(v.area, v.size, v.fill)) << v.name;
  // The zero-terminated ones read as empty text.
  EXPECT_STREQ(WorkingPath, "");
  EXPECT_STREQ(ResetTMP, "");
  EXPECT_STREQ(Copy_Filename, "");
  for (int16_t *c : kCounters) EXPECT_EQ(*c, 0);

  for (zov_table *t : kTables) {
    SCOPED_TRACE(t->label);
    // Every number 0 and every text blank, through the type descriptor.
    for (uint32_t i = 0; i < t->type->count; ++i) {
      const zov_field &f = t->type->fields[i];
      EXPECT_TRUE(allBytes(t->record + f.offset, f.width, f.type == ZOV_STRING ? ' ' : 0)) << f.name;
    }
    // Bound to the table driver and not open.
    EXPECT_NE(t->driver, nullptr);
    EXPECT_EQ(t->driver, zovrt::tableDriver());
    EXPECT_EQ(t->state, nullptr);
  }
}

TEST(ModuleStartUp, ThreadsChangeNothing) {
  const std::string before = snapshot();
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([] {});
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(snapshot(), before);
}

// Attach handed the runtime the module descriptor with the window resource: the windows are
// found by the module name.
TEST(ModuleStartUp, RuntimeHasTheModulesWindows) {
  for (const char *name : {"P15$PURGEWARNING", "P16$PURGECALLED"}) {
    zovrt::Window *w = zovrt::pwopen(zovrt::kModule, name, {});
    EXPECT_NE(w, nullptr) << name << ": " << ERROR_TEXT();
    zovrt::freewindow(w);
  }
}

// A 150-character text keeps 140 characters in SYS_Path and all 150 in the other table paths.
TEST(ModuleStartUp, PathWidthsHoldOnAssignment) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += static_cast<char>('A' + i % 26);
  for (zov_table *t : kTables) {
    SCOPED_TRACE(t->label);
    std::string saved(t->path, t->path_width);
    zovrt::assignstr(t->path, t->path_width, text);
    const size_t kept = t == &ZOV__SYS ? 140 : 150;
    EXPECT_EQ(t->path_width, kept);
    EXPECT_EQ(std::string(t->path, t->path_width), text.substr(0, kept));
    std::memcpy(t->path, saved.data(), saved.size());
  }
}

}  // namespace
