// libzovrt's dynamic symbol table, read from the built library: the public C interface of
// include/zov/driver.h and include/zov/ui.h in the version node ZOVRT_0, and in ZOVRT_PRIVATE_0
// exactly the internal C++ names that the product's own binaries (libzov and the zov command)
// import from it. Nothing else: no other internal, no template instance, nothing of FLTK.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <set>

#include "tests/exports/elf.h"

namespace {

using zovtest::DynamicSymbol;
using zovtest::dynamicSymbols;

std::string demangled(const std::string &name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void *)> d(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : name;
}

// The functions a public header declares with ZOV_API.
std::set<std::string> declaredIn(const std::string &header) {
  std::ifstream in(header);
  std::set<std::string> names;
  static const std::regex declaration(R"(^ZOV_API [^;(]*?\b([A-Za-z_][A-Za-z_0-9]*)\s*\()");
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, declaration)) names.insert(m[1]);
  return names;
}

// The library's own defined, visible symbols (the version definitions themselves left out).
std::vector<DynamicSymbol> exported(const std::string &library) {
  std::vector<DynamicSymbol> out;
  for (const DynamicSymbol &s : dynamicSymbols(library))
    if (s.defined && s.bind != STB_LOCAL && s.name != s.version) out.push_back(s);
  return out;
}

TEST(RuntimeExports, PublicCInterfaceInItsOwnNode) {
  std::set<std::string> want = declaredIn(ZOV_SOURCE_DIR "/include/zov/driver.h");
  for (const std::string &n : declaredIn(ZOV_SOURCE_DIR "/include/zov/ui.h")) want.insert(n);
  ASSERT_GE(want.size(), 25u) << "the public headers' declarations were not found";
  std::set<std::string> found;
  for (const DynamicSymbol &s : exported(ZOVRT_LIBRARY_FILE)) {
    if (want.count(s.name) == 0) continue;
    found.insert(s.name);
    EXPECT_EQ(s.version, "ZOVRT_0") << s.name;
    EXPECT_EQ(s.type, unsigned(STT_FUNC)) << s.name;
  }
  for (const std::string &n : want) EXPECT_EQ(found.count(n), 1u) << n << " is declared but not exported";
}

TEST(RuntimeExports, PrivateNodeHoldsExactlyWhatTheProductImports) {
  std::set<std::string> publicNames = declaredIn(ZOV_SOURCE_DIR "/include/zov/driver.h");
  for (const std::string &n : declaredIn(ZOV_SOURCE_DIR "/include/zov/ui.h")) publicNames.insert(n);

  std::set<std::string> privateNames;
  for (const DynamicSymbol &s : exported(ZOVRT_LIBRARY_FILE)) {
    if (publicNames.count(s.name) != 0) continue;
    const std::string name = demangled(s.name);
    EXPECT_EQ(s.version, "ZOVRT_PRIVATE_0") << name << " is exported outside the internal node";
    const bool runtime = name.rfind("zovrt::", 0) == 0 || name == "__sysinit" || name == "__systerm";
    EXPECT_TRUE(runtime) << name << " leaks from libzovrt";
    privateNames.insert(name);
  }

  // What libzov and the zov command take from the internal node; each of their imports from
  // libzovrt carries one of its two versions.
  std::set<std::string> imported;
  for (const char *binary : {ZOV_LIBRARY_FILE, ZOV_TOOL_FILE}) {
    for (const DynamicSymbol &s : dynamicSymbols(binary)) {
      if (s.defined) continue;
      if (s.version == "ZOVRT_PRIVATE_0") imported.insert(demangled(s.name));
      if (s.version.empty() && privateNames.count(demangled(s.name)) != 0)
        ADD_FAILURE() << binary << " imports " << demangled(s.name) << " without its version";
    }
  }
  for (const std::string &n : privateNames)
    EXPECT_EQ(imported.count(n), 1u) << n << " is exported, but neither libzov nor zov uses it";
  for (const std::string &n : imported) EXPECT_EQ(privateNames.count(n), 1u) << n;
  EXPECT_GT(privateNames.size(), 40u);
}

}  // namespace
