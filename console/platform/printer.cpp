// The port on libcups. Invariants: two connections of our own to the print service, one
// streaming the job's document and one for state questions, so that the destination can be
// asked while a document is open; neither waits longer than its timeout, so a service that
// is down or stuck turns into an error within seconds instead of a hang. Each created job
// has a watcher until it is finished or cancelled, which cancels it with a connection of
// its own if this program ends first, however it ends.
#include "console/platform/printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/output_channel.h"
#include "console/platform/printer_job_watch.h"
#include "console/platform/printer_port.h"

namespace console {
namespace printer {
namespace {

constexpr int kConnectTimeoutMs = 2000;
constexpr double kAnswerTimeoutS = 3.0;
constexpr const char* kJobTitle = "LPT1";
constexpr const char* kDocumentName = "chart";

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Message = std::unique_ptr<ipp_t, IppDelete>;

// Without a callback libcups would wait for a stuck service forever.
int give_up(http_t* /*http*/, void* /*data*/) { return 0; }

http_t* connect_to_service() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (http != nullptr) httpSetTimeout(http, kAnswerTimeoutS, give_up, nullptr);
  return http;
}

// Runs in the watcher once this program is gone: the job would otherwise wait in the queue
// for the rest of its document until the service gives up on it.
std::function<void()> cancel_later(const std::string& destination, int job_id) {
  return [destination, job_id] {
    const Connection http(connect_to_service());
    if (http) cupsCancelJob2(http.get(), destination.c_str(), job_id, 0);
  };
}

bool succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

ipp_status_t last_failure() {
  const ipp_status_t status = cupsLastError();
  return succeeded(status) ? IPP_STATUS_ERROR_INTERNAL : status;
}

void add_reasons(DestinationState& state, std::string_view listed) {
  while (!listed.empty()) {
    const std::size_t comma = listed.find(',');
    const std::string_view reason = listed.substr(0, comma);
    if (!reason.empty() && reason != "none") state.reasons.emplace_back(reason);
    if (comma == std::string_view::npos) break;
    listed.remove_prefix(comma + 1);
  }
}

class CupsPort final : public PrintServicePort {
 public:
  explicit CupsPort(std::string_view requested) : requested_(requested) {}

  DestinationState destination_state() override {
    DestinationState state;
    http_t* http = connection(query_);
    if (http == nullptr) {
      state.lookup = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
      return state;
    }
    state = uri_.empty() ? resolve(http) : ask(http);
    if (state.lookup != IPP_STATUS_OK) forget_destination();
    return state;
  }

  ipp_status_t create_job() override {
    http_t* http = connection(job_);
    if (http == nullptr) return IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    // Held until the whole document is in: a stream cut off (this program killed, or the
    // connection lost) can end the document early as the service sees it, and a held job
    // with half a chart never prints before it is cancelled.
    cups_option_t* options = nullptr;
    const int count = cupsAddOption("job-hold-until", "indefinite", 0, &options);
    job_id_ = cupsCreateJob(http, name_.c_str(), kJobTitle, count, options);
    cupsFreeOptions(count, options);
    if (job_id_ == 0) {
      const ipp_status_t status = last_failure();
      job_.reset();
      return status;
    }
    watch_ = JobWatch::start(cancel_later(name_, job_id_));
    return IPP_STATUS_OK;
  }

  ipp_status_t start_document() override {
    // Plain text, so that the service's filters render it for the printer in use.
    if (cupsStartDocument(job_.get(), name_.c_str(), job_id_, kDocumentName, CUPS_FORMAT_TEXT, 1) !=
        HTTP_STATUS_CONTINUE) {
      return last_failure();
    }
    return IPP_STATUS_OK;
  }

  ipp_status_t write(std::span<const std::uint8_t> bytes) override {
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    if (cupsWriteRequestData(job_.get(), data, bytes.size()) != HTTP_STATUS_CONTINUE) {
      return IPP_STATUS_ERROR_DEVICE;
    }
    return IPP_STATUS_OK;
  }

  ipp_status_t finish() override {
    ipp_status_t status = cupsFinishDocument(job_.get(), name_.c_str());
    if (succeeded(status)) status = release(job_.get());
    job_.reset();
    if (!succeeded(status)) return status;  // the job is kept for cancel()
    job_id_ = 0;
    watch_.settle();
    return IPP_STATUS_OK;
  }

  void cancel() override {
    // Abandoning the connection ends the half-sent document; the job itself is cancelled so
    // that it never waits in the queue.
    job_.reset();
    if (job_id_ != 0) {
      if (http_t* http = connection(query_)) {
        if (cupsCancelJob2(http, name_.c_str(), job_id_, 0) == IPP_STATUS_OK) watch_.settle();
      }
    }
    job_id_ = 0;
    watch_ = {};  // a cancel that failed here is made again by the watcher
  }

 private:
  static http_t* connection(Connection& slot) {
    if (!slot) slot.reset(connect_to_service());
    return slot.get();
  }

  ipp_status_t release(http_t* http) const {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/jobs/%d", job_id_);
    ipp_t* request = ippNewRequest(IPP_OP_RELEASE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    const Message response(cupsDoRequest(http, request, "/jobs/"));
    return response ? cupsLastError() : last_failure();
  }

  // The first question names the destination (the default one for an empty name) and finds
  // its address; later ones ask that address directly, which is quicker.
  DestinationState resolve(http_t* http) {
    DestinationState state;
    cups_dest_t* dest =
        cupsGetNamedDest(http, requested_.empty() ? nullptr : requested_.c_str(), nullptr);
    if (dest == nullptr) {
      state.lookup = cupsLastError() == IPP_STATUS_OK ? IPP_STATUS_ERROR_NOT_FOUND : last_failure();
      if (requested_.empty() && state.lookup == IPP_STATUS_ERROR_NOT_FOUND) {
        // A name that libcups still gives (the user's PRINTER or LPDEST, or else the
        // service's default, so that the missing one was named in lpoptions) was chosen and
        // is unknown; without any name there is no default yet.
        if (cupsGetDefault2(http) == nullptr) state.kind = DestinationKind::Default;
      }
      return state;
    }
    const auto option = [&](const char* name) {
      const char* value = cupsGetOption(name, dest->num_options, dest->options);
      return std::string_view(value == nullptr ? "" : value);
    };
    name_ = dest->name;
    uri_ = option("printer-uri-supported");
    const std::string_view printer_state = option("printer-state");
    if (printer_state == "5") state.state = IPP_PSTATE_STOPPED;
    state.accepting = option("printer-is-accepting-jobs") != "false";
    add_reasons(state, option("printer-state-reasons"));
    cupsFreeDests(1, dest);
    if (uri_.empty()) state.lookup = IPP_STATUS_ERROR_NOT_FOUND;
    return state;
  }

  DestinationState ask(http_t* http) {
    static constexpr std::array<const char*, 3> kAttributes{
        "printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
    DestinationState state;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_.c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(kAttributes.size()), nullptr, kAttributes.data());
    const Message response(cupsDoRequest(http, request, "/"));
    if (!response || !succeeded(cupsLastError())) {
      state.lookup = last_failure();
      return state;
    }
    if (ipp_attribute_t* a = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM)) {
      state.state = static_cast<ipp_pstate_t>(ippGetInteger(a, 0));
    }
    if (ipp_attribute_t* a =
            ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
      state.accepting = ippGetBoolean(a, 0) != 0;
    }
    if (ipp_attribute_t* a =
            ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
      for (int i = 0; i < ippGetCount(a); ++i) add_reasons(state, ippGetString(a, i, nullptr));
    }
    return state;
  }

  void forget_destination() {
    // The service may be gone or changed: connect and name the destination afresh.
    query_.reset();
    if (job_id_ == 0) uri_.clear();
  }

  std::string requested_;
  std::string name_;
  std::string uri_;
  // Declared before the connections, so dropped after them: an unsettled job's stream has
  // ended by the time its watcher cancels it, as in cancel().
  JobWatch watch_;
  Connection query_;
  Connection job_;
  int job_id_ = 0;
};

}  // namespace
}  // namespace printer

bool is_printer_name(std::string_view name) {
  static constexpr std::array<std::string_view, 3> kPrinters{"LPT1", "LPT2", "LPT3"};
  return std::any_of(kPrinters.begin(), kPrinters.end(), [&](std::string_view printer) {
    return same_name_ignoring_case(name, printer);
  });
}

std::unique_ptr<Device> open_printer(std::string_view destination_name) {
  return printer::open_printer_device(std::make_unique<printer::CupsPort>(destination_name),
                                      printer::steady_clock_now);
}

}  // namespace console
