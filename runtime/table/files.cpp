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

}  // namespace

Failure acquire(const Engine &engine, const std::string &file, bool read_only, bool create, std::shared_ptr<OpenFile> &out) {
  std::string key = std::string(engine.name()) + "\n" + engine.identity(file) + (read_only ? "\n r" : "\n rw");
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
  c->name = file;
  c->read_only = read_only;
  c->pid = pid;
  Failure f = engine.open(file, read_only, create, c->store);
  if (f.failed()) return f;
  reg[key] = c;
  out = std::move(c);
  return ok();
}

bool openHere(const Engine &engine, const std::string &file) {
  const std::string key = std::string(engine.name()) + "\n" + engine.identity(file);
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
