// The CUPS printer source over libcups2: the one file that calls libcups. A probe on a connection
// of our own, with a connect and an answer timeout, finds a scheduler that is missing or stuck
// before cupsEnumDests (which has no timeout of its own) is asked for the scheduler's queues.
#include "runtime/printer/cups.h"

#include <cups/cups.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zovrt {
namespace {

struct HttpCloser {
  void operator()(http_t *http) const { httpClose(http); }
};
struct IppDeleter {
  void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};

// No password is ever asked for: a scheduler that wants one gives no list.
const char *noPassword(const char *, http_t *, const char *, const char *, void *) { return nullptr; }

// A request that is not answered within the connection's timeout is given up, not retried.
int giveUp(http_t *, void *) { return 0; }

// True when the scheduler accepts a connection and answers one small request in time. A stopped
// scheduler process still accepts connections (the kernel queues them), so only an answer counts.
bool schedulerAnswers(int connect_ms, int answer_ms) {
  std::unique_ptr<http_t, HttpCloser> http(
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connect_ms, nullptr));
  if (!http) return false;
  httpSetTimeout(http.get(), answer_ms / 1000.0, giveUp, nullptr);
  std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  // No default destination is an answer too (client-error-not-found); a timeout or a broken
  // connection leaves no response and a server-error status.
  return response != nullptr || cupsLastError() < IPP_STATUS_ERROR_INTERNAL;
}

std::string option(const cups_dest_t *dest, const char *name) {
  const char *v = cupsGetOption(name, dest->num_options, dest->options);
  return v ? v : "";
}

int collect(void *data, unsigned flags, cups_dest_t *dest) {
  if (flags & CUPS_DEST_FLAGS_REMOVED) return 1;
  auto *out = static_cast<CupsAnswer *>(data);
  CupsDestination d;
  d.name = dest->name ? dest->name : "";
  if (dest->instance && *dest->instance) d.name += std::string("/") + dest->instance;
  if (d.name.empty()) return 1;
  std::string location = option(dest, "printer-location");
  d.port = location.find_first_not_of(' ') != std::string::npos ? shownText(location)
                                                                 : shownDeviceUri(option(dest, "device-uri"));
  long copies = std::strtol(option(dest, "copies").c_str(), nullptr, 10);
  d.copies = copies > 0 && copies <= 9999 ? static_cast<int>(copies) : 0;
  d.is_default = dest->is_default != 0;
  out->destinations.push_back(std::move(d));
  return 1;
}

}  // namespace

CupsAnswer queryCupsDestinations(int connect_ms, int answer_ms) {
  CupsAnswer answer;
  cupsSetPasswordCB2(noPassword, nullptr);  // this thread's setting
  if (!schedulerAnswers(connect_ms, answer_ms)) return answer;
  // The mask CUPS_PRINTER_DISCOVERED with a type of 0 asks for the destinations the scheduler has
  // and no others: no DNS-SD browsing for network printers, so no browse wait. The timeout (0 ms)
  // is the browse timeout, unused with that mask.
  if (cupsEnumDests(CUPS_DEST_FLAGS_NONE, 0, nullptr, 0, CUPS_PRINTER_DISCOVERED, collect, &answer) == 0 &&
      cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) {
    answer.destinations.clear();
    return answer;
  }
  answer.answered = true;
  return answer;
}

}  // namespace zovrt
