// The dynamic symbol table of an ELF file (a shared library or a program), read from the file
// itself: each symbol's name, size, type, whether it is defined there, and its symbol version
// (the node of a version script that defines it, or the version a program needs it at).
#ifndef ZOV_TESTS_EXPORTS_ELF_H
#define ZOV_TESTS_EXPORTS_ELF_H

#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace zovtest {

struct DynamicSymbol {
  std::string name;
  uint64_t size = 0;
  unsigned type = 0;     // STT_FUNC, STT_OBJECT ...
  unsigned bind = 0;     // STB_GLOBAL, STB_WEAK ...
  bool defined = false;  // false: the file imports it
  std::string version;   // "" when the symbol has none
};

namespace elfdetail {

template <typename T>
bool readAt(const std::string &image, uint64_t offset, T &out) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(&out, image.data() + offset, sizeof(T));
  return true;
}

inline std::string stringAt(const std::string &image, const ElfW(Shdr) &strtab, uint64_t index) {
  if (index >= strtab.sh_size || strtab.sh_offset + strtab.sh_size > image.size()) return "";
  const char *s = image.data() + strtab.sh_offset + index;
  return std::string(s, strnlen(s, strtab.sh_size - index));
}

}  // namespace elfdetail

// Every symbol of the file's .dynsym but the null entry; a failure is reported to the test.
inline std::vector<DynamicSymbol> dynamicSymbols(const std::string &path) {
  using namespace elfdetail;
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<DynamicSymbol> out;
  ElfW(Ehdr) eh;
  if (!readAt(image, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_shoff == 0) {
    ADD_FAILURE() << path << ": not readable as ELF";
    return out;
  }
  std::vector<ElfW(Shdr)> sections(eh.e_shnum);
  for (size_t i = 0; i < sections.size(); ++i)
    if (!readAt(image, eh.e_shoff + i * sizeof(ElfW(Shdr)), sections[i])) {
      ADD_FAILURE() << path << ": bad section table";
      return out;
    }
  auto linked = [&](const ElfW(Shdr) &sh) -> const ElfW(Shdr) * {
    return sh.sh_link < sections.size() ? &sections[sh.sh_link] : nullptr;
  };

  // Version indexes to names: defined versions (.gnu.version_d) and needed ones (.gnu.version_r).
  std::map<unsigned, std::string> versions;
  const ElfW(Shdr) *versym = nullptr, *dynsym = nullptr;
  for (const ElfW(Shdr) &sh : sections) {
    const ElfW(Shdr) *strtab = linked(sh);
    if (sh.sh_type == SHT_GNU_versym) versym = &sh;
    if (sh.sh_type == SHT_DYNSYM) dynsym = &sh;
    if (sh.sh_type == SHT_GNU_verdef && strtab) {
      uint64_t at = sh.sh_offset;
      for (ElfW(Verdef) vd; readAt(image, at, vd); at += vd.vd_next) {
        ElfW(Verdaux) aux;
        if (readAt(image, at + vd.vd_aux, aux)) versions[vd.vd_ndx] = stringAt(image, *strtab, aux.vda_name);
        if (vd.vd_next == 0) break;
      }
    }
    if (sh.sh_type == SHT_GNU_verneed && strtab) {
      uint64_t at = sh.sh_offset;
      for (ElfW(Verneed) vn; readAt(image, at, vn); at += vn.vn_next) {
        uint64_t a = at + vn.vn_aux;
        for (ElfW(Vernaux) aux; readAt(image, a, aux); a += aux.vna_next) {
          versions[aux.vna_other] = stringAt(image, *strtab, aux.vna_name);
          if (aux.vna_next == 0) break;
        }
        if (vn.vn_next == 0) break;
      }
    }
  }
  const ElfW(Shdr) *strtab = dynsym ? linked(*dynsym) : nullptr;
  if (dynsym == nullptr || strtab == nullptr) {
    ADD_FAILURE() << path << ": no dynamic symbol table";
    return out;
  }
  const size_t n = dynsym->sh_size / sizeof(ElfW(Sym));
  for (size_t i = 1; i < n; ++i) {
    ElfW(Sym) sym;
    if (!readAt(image, dynsym->sh_offset + i * sizeof sym, sym)) break;
    DynamicSymbol s;
    s.name = stringAt(image, *strtab, sym.st_name);
    s.size = sym.st_size;
    s.type = ELF64_ST_TYPE(sym.st_info);
    s.bind = ELF64_ST_BIND(sym.st_info);
    s.defined = sym.st_shndx != SHN_UNDEF;
    uint16_t v = 0;
    if (versym && readAt(image, versym->sh_offset + i * sizeof v, v)) {
      auto it = versions.find(v & 0x7fff);
      if ((v & 0x7fff) > 1 && it != versions.end()) s.version = it->second;
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace zovtest

#endif
