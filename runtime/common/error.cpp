// ERRCODE and ERROR_TEXT: the outcome of the last operation of the table driver or the window
// runtime. One record per thread, so a host thread never sees another thread's outcome.
#include "runtime/common/error.h"

#include <string>

namespace {

struct LastError {
  int code = 0;
  std::string text;
};

thread_local LastError last_error;

const char *standardText(int code) {
  switch (code) {
#define ZOV_ERROR_CASE(name, value, text) \
  case value:                             \
    return text;
    ZOV_ERROR_CODES(ZOV_ERROR_CASE)
#undef ZOV_ERROR_CASE
    default:
      return "An unknown error occurred.";
  }
}

}  // namespace

namespace zovrt {

void setError(int code, const char *text) {
  last_error.code = code;
  last_error.text = text ? text : standardText(code);
}

}  // namespace zovrt

extern "C" {

int ERRCODE(void) { return last_error.code; }

const char *ERROR_TEXT(void) {
  if (last_error.text.empty()) return standardText(last_error.code);
  return last_error.text.c_str();
}

}  // extern "C"
