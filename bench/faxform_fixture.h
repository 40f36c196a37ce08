// The bound values of "P12$FAXFORM" as the fax form binds them (texts of the fax record's widths,
// the include and priority BYTEs, a queue of cover sheet rows, the comment memo), filled with
// sample text, for the benchmarks that open and close the form.
#ifndef ZOV_BENCH_FAXFORM_FIXTURE_H
#define ZOV_BENCH_FAXFORM_FIXTURE_H

#include <cstdio>
#include <cstdlib>

#include "runtime/zovrt.h"

namespace zovbench {

struct FaxForm {
  char from[30], name[30], company[30], fax[30], subject[30];
  char comment[1000];
  unsigned char include = 1, sendnow = 0;
  char row[30];
  const zov_field fields[1] = {{"ROW:TEXT", ZOV_STRING, 30, 0}};
  const zov_type layout = {30, 1, fields};
  zovrt::Queue sheets{&layout, row};

  FaxForm() {
    using zovrt::assignstr;
    for (char *f : {from, name, company, subject}) assignstr(f, 30, "Sample text");
    assignstr(fax, sizeof fax, "555 0100");
    assignstr(comment, sizeof comment, "A comment\r\nof two lines");
    for (const char *s : {"Company standard", "Legal notice", "Invoice cover"}) {
      assignstr(row, sizeof row, s);
      ADDqueue(sheets);
    }
  }

  // The prepared window; a window that cannot be prepared ends the benchmark program.
  zovrt::Window *prepare() {
    using namespace zovrt;
    Window *w = pwopen(kModule, "P12$FAXFORM",
                       {bindText(from, 30), bindText(name, 30), bindText(company, 30), bindText(fax, 30),
                        bindByte(&include), bindQueue(sheets), bindText(subject, 30),
                        bindText(comment, sizeof comment), bindByte(&sendnow)});
    if (w == nullptr) {
      std::fprintf(stderr, "P12$FAXFORM cannot be prepared: %s\n", ERROR_TEXT());
      std::exit(2);
    }
    return w;
  }
};

}  // namespace zovbench

#endif
