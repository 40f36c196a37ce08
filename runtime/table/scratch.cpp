// Whole data files (scratch.h): the temporary name of a data file being built, and the calls of
// the zov command that reach the engine holding a data file.
#include "runtime/table/scratch.h"

#include <cstdio>
#include <cstring>

#include "runtime/table/layout.h"
#include "runtime/table/postgres/name.h"
#include "runtime/table/secrets.h"

namespace zovrt::table {
namespace {

// The longest temporary name: a server's schema name (NAMEDATALEN - 1 bytes).
constexpr size_t kMaxScratchLeaf = postgres::kMaxDataFileName;

}  // namespace

std::string scratchLeaf(const std::string &leaf) {
  const size_t suffix = std::strlen(kScratchSuffix);
  if (leaf.size() + suffix <= kMaxScratchLeaf) return leaf + kScratchSuffix;
  // FNV-1a, so that two long names with the same beginning get two temporary names.
  uint32_t h = 2166136261u;
  for (unsigned char c : leaf) h = (h ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return leaf.substr(0, kMaxScratchLeaf - suffix - 9) + "~" + hex + kScratchSuffix;
}

bool isScratchLeaf(const std::string &leaf) {
  const size_t suffix = std::strlen(kScratchSuffix);
  return leaf.size() >= suffix && leaf.compare(leaf.size() - suffix, suffix, kScratchSuffix) == 0;
}

std::string scratchFile(const std::string &file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return scratchLeaf(file);
  return file.substr(0, slash + 1) + scratchLeaf(file.substr(slash + 1));
}

Failure buildWhole(const std::string &file, std::unique_ptr<Scratch> &out) {
  if (file.empty()) return fail(ZOV_EBADNAME, "No data file was named.");
  const std::string name = dataFilePart(file);
  const std::string leaf = name.substr(name.rfind('/') + 1);
  if (isScratchLeaf(leaf))
    return fail(ZOV_EBADNAME, "The name " + maskSecrets(file) + " ends in " + kScratchSuffix +
                                  ", which marks the temporary data file of a copy being built; give the data file another name.");
  const Place place = engineFor(name);
  return place.engine->scratch(place, out);
}

Failure dropDataFile(const std::string &file) {
  if (file.empty()) return fail(ZOV_EBADNAME, "No data file was named.");
  const std::string name = dataFilePart(file);
  const Place place = engineFor(name);
  if (Failure f = place.engine->locate(place, false); f.failed()) return f;
  return place.engine->drop(place);
}

bool folderOnServer(const std::string &folder) {
  std::string f = folder;
  while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  if (f.empty() || postgres::namesServer(f)) return false;
  ServerName server;
  std::string error;
  return postgres::claimServer(dataFilePart(f) + "/ZOV.TPS", server, error) != postgres::Claim::kNo;
}

}  // namespace zovrt::table
