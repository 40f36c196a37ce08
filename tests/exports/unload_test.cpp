// The runtime stays loaded after a host's dlclose: its printer refresh and its writers' bounded
// lock wait run on short-lived threads of their own, which would otherwise return into unmapped
// code when a host unloads the library while one of them is still under way.
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(RuntimeUnload, StaysMappedAfterTheLastDlclose) {
  void *first = dlopen(ZOVRT_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(first, nullptr) << dlerror();
  ASSERT_NE(dlsym(first, "FILE_SHARE"), nullptr);
  ASSERT_EQ(dlclose(first), 0);
  void *again = dlopen(ZOVRT_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(again, nullptr) << "libzovrt was unmapped by dlclose";
  if (again) dlclose(again);
}

}  // namespace
