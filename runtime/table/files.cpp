// The process's open data files: one connection per data file and access mode, shared by the
// open tables of that file and released with the last of them.
#include <unistd.h>

#include <map>
#include <mutex>

#include "runtime/table/state.h"

namespace zovrt::table {
namespace {

std::mutex registry_mutex;
std::map<std::string, std::weak_ptr<OpenFile>> &registry() {
  static auto *r = new std::map<std::string, std::weak_ptr<OpenFile>>;  // lives until exit
  return *r;
}

// The registry's key of a data file, without its access mode.
std::string fileKey(const Place &place) { return std::string(place.engine->name()) + "\n" + place.engine->identity(place); }

}  // namespace

Failure acquire(const Place &place, bool read_only, bool create, std::shared_ptr<OpenFile> &out) {
  const Engine &engine = *place.engine;
  std::string key = fileKey(place) + (read_only ? "\n r" : "\n rw");
  std::lock_guard<std::mutex> lock(registry_mutex);
  auto &reg = registry();
  auto it = reg.find(key);
  const int pid = ::getpid();
  if (it != reg.end()) {
    auto c = it->second.lock();
    if (c && c->pid == pid) {
      out = std::move(c);
      return ok();
    }
    reg.erase(it);  // closed, or opened by the parent of this process (its tables still hold it)
  }
  auto c = std::make_shared<OpenFile>();
  c->name = place.file;
  c->read_only = read_only;
  c->pid = pid;
  Failure f = engine.open(place, read_only, create, c->store);
  if (f.failed()) return f;
  reg[key] = c;
  out = std::move(c);
  return ok();
}

bool openHere(const Place &place) {
  const std::string key = fileKey(place);
  std::lock_guard<std::mutex> lock(registry_mutex);
  for (const char *mode : {"\n r", "\n rw"}) {
    auto it = registry().find(key + mode);
    if (it == registry().end()) continue;
    auto c = it->second.lock();
    if (c && c->pid == ::getpid()) return true;
  }
  return false;
}

}  // namespace zovrt::table
