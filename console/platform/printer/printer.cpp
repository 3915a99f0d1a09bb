// SPDX-License-Identifier: GPL-2.0-or-later
// The port on libcups. Invariants: every call goes over one of two connections of our own
// to the print service, one streaming the job's document and one for the other questions,
// so that the destination can be asked while a document is open; none goes over libcups'
// default connection, whose calls wait a minute. Each call is given up after kAnswerLimit
// without an answer, and after kAnswerLimitAfterBreak once Ctrl+C has been typed; after
// Ctrl+C a service that did not answer the last call is not asked again, so the program
// ends at once. A service that gives up or breaks a connection gets a new one for its next
// call. Each created job has a watcher until it is finished or cancelled; a cancel the
// service could not take is made again at the next call it answers, and by the watcher,
// with a connection of its own, once this program is gone (however it ends).
#include "console/platform/printer/printer.h"

#include <cups/cups.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/printer/printer_job_watch.h"
#include "console/platform/printer/printer_port.h"

namespace console {
namespace printer {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kConnectTimeoutMs = 2000;
constexpr SteadyClock::duration kAnswerLimit = 3s;
constexpr SteadyClock::duration kAnswerLimitAfterBreak = 500ms;
// How often a wait for the service looks at the clock and for Ctrl+C.
constexpr double kLookIntervalS = 0.1;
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

// The clock of the call under way on a connection. libcups asks go_on whenever a wait
// has lasted another look interval; without a callback it would wait for a stuck service
// for ever, and with its own limit a minute.
struct CallLimit {
  BreakProbe break_typed;
  SteadyClock::time_point started;
  bool gave_up = false;  // the call ran out of time: the service did not answer

  void begin() {
    started = SteadyClock::now();
    gave_up = false;
  }
  bool after_break() const { return break_typed && break_typed(); }
};

int go_on(http_t* /*http*/, void* data) {
  auto& limit = *static_cast<CallLimit*>(data);
  const SteadyClock::duration waited = SteadyClock::now() - limit.started;
  if (waited >= kAnswerLimit || (waited >= kAnswerLimitAfterBreak && limit.after_break())) {
    limit.gave_up = true;
    return 0;
  }
  return 1;
}

http_t* connect_to_service(CallLimit& limit) {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (http != nullptr) httpSetTimeout(http, kLookIntervalS, go_on, &limit);
  return http;
}

bool succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

ipp_status_t last_failure() {
  const ipp_status_t status = cupsLastError();
  return succeeded(status) ? IPP_STATUS_ERROR_INTERNAL : status;
}

// A service that is down, stuck or busy may take the same request later.
bool worth_another_try(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:  // what libcups reports for a connection lost or timed out
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TEMPORARY:
    case IPP_STATUS_ERROR_TIMEOUT: return true;
    default: return false;
  }
}

std::string job_uri(int job_id) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/jobs/%d", job_id);
  return uri;
}

ipp_t* job_request(ipp_op_t operation, int job_id) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
               job_uri(job_id).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

// The job's identity, so that a cancel made long after never hits a job of the same number
// that a service restarted without its state has given someone else since.
std::string uuid_of_job(http_t* http, int job_id) {
  ipp_t* request = job_request(IPP_OP_GET_JOB_ATTRIBUTES, job_id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-uuid");
  const Message response(cupsDoRequest(http, request, "/jobs/"));
  ipp_attribute_t* uuid =
      response ? ippFindAttribute(response.get(), "job-uuid", IPP_TAG_URI) : nullptr;
  const char* text = uuid != nullptr ? ippGetString(uuid, 0, nullptr) : nullptr;
  return text != nullptr ? text : "";
}

// Cancels our job if it is still there and still ours.
Outcome cancel_job(http_t* http, int job_id, const std::string& uuid) {
  if (!uuid.empty()) {
    static constexpr std::array<const char*, 2> kAttributes{"job-uuid", "job-state"};
    ipp_t* request = job_request(IPP_OP_GET_JOB_ATTRIBUTES, job_id);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(kAttributes.size()), nullptr, kAttributes.data());
    const Message response(cupsDoRequest(http, request, "/jobs/"));
    if (!response || !succeeded(cupsLastError())) {
      return worth_another_try(last_failure()) ? Outcome::TryAgain : Outcome::Done;
    }
    ipp_attribute_t* now = ippFindAttribute(response.get(), "job-uuid", IPP_TAG_URI);
    const char* text = now != nullptr ? ippGetString(now, 0, nullptr) : nullptr;
    if (text == nullptr || uuid != text) return Outcome::Done;  // ours is gone
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (state != nullptr && ippGetInteger(state, 0) >= IPP_JSTATE_CANCELED) return Outcome::Done;
  }
  const ipp_status_t status = cupsCancelJob2(http, nullptr, job_id, 0);
  return succeeded(status) || !worth_another_try(status) ? Outcome::Done : Outcome::TryAgain;
}

// The signals that end the program, held back from a job's creation until its watcher is
// there: an end in between would leave the job in the queue with nobody to cancel it.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&ending, number);
    pthread_sigmask(SIG_BLOCK, &ending, &before_);
  }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// Runs in the watcher once this program has let the job go: the job would otherwise wait
// in the queue, held, for the rest of its document.
JobWatch::Action cancel_later(int job_id, const std::string& uuid) {
  return [job_id, uuid] {
    CallLimit limit;  // nobody is left to type Ctrl+C
    const Connection http(connect_to_service(limit));
    if (!http) return Outcome::TryAgain;
    limit.begin();
    return cancel_job(http.get(), job_id, uuid);
  };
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
  explicit CupsPort(BreakProbe break_typed) { limit_.break_typed = std::move(break_typed); }

  DestinationState destination_state() override {
    DestinationState state;
    http_t* http = call_on(query_);
    if (http == nullptr) {
      state.lookup = kNoAnswer;
      return state;
    }
    state = uri_.empty() ? resolve(http) : ask(http);
    if (state.lookup != IPP_STATUS_OK) {
      if (limit_.gave_up) state.lookup = kNoAnswer;
      call_failed(query_);
      forget_destination();
      return state;
    }
    answered();
    return state;
  }

  ipp_status_t create_job() override {
    if (uri_.empty()) return IPP_STATUS_ERROR_NOT_FOUND;  // not looked up since it was lost
    http_t* http = call_on(job_);
    if (http == nullptr) return kNoAnswer;
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobTitle);
    // Held until the whole document is in: a stream cut off (this program killed, or the
    // connection lost) can end the document early as the service sees it, and a held job
    // with half a chart never prints before it is cancelled.
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
    const EndingSignalsHeld held;
    const Message response(cupsDoRequest(http, request, resource().c_str()));
    ipp_attribute_t* id =
        response ? ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    if (!succeeded(cupsLastError()) || id == nullptr) return failed(job_);
    job_id_ = ippGetInteger(id, 0);
    uuid_ = uuid_of_job(http, job_id_);
    watch_ = JobWatch::start(cancel_later(job_id_, uuid_));
    answered();
    return IPP_STATUS_OK;
  }

  ipp_status_t start_document() override {
    http_t* http = call_on_stream();
    if (http == nullptr) return kNoAnswer;
    // Plain text, so that the service's filters render it for the printer in use.
    if (cupsStartDocument(http, name_.c_str(), job_id_, kDocumentName, CUPS_FORMAT_TEXT, 1) !=
        HTTP_STATUS_CONTINUE) {
      return failed(job_);
    }
    return IPP_STATUS_OK;
  }

  ipp_status_t write(std::span<const std::uint8_t> bytes) override {
    http_t* http = call_on_stream();
    if (http == nullptr) return kNoAnswer;
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    if (cupsWriteRequestData(http, data, bytes.size()) != HTTP_STATUS_CONTINUE) {
      const bool no_answer = limit_.gave_up || httpError(http) == ETIMEDOUT;
      call_failed(job_);
      return no_answer ? kNoAnswer : IPP_STATUS_ERROR_DEVICE;
    }
    return IPP_STATUS_OK;
  }

  ipp_status_t finish() override {
    http_t* http = call_on_stream();
    if (http == nullptr) return kNoAnswer;
    ipp_status_t status = cupsFinishDocument(http, name_.c_str());
    if (succeeded(status)) status = release(http);
    if (!succeeded(status)) {
      if (limit_.gave_up) status = kNoAnswer;
      call_failed(job_);
      return status;  // the job is kept for cancel()
    }
    job_.reset();
    job_id_ = 0;
    watch_.settle();
    answered();
    return IPP_STATUS_OK;
  }

  void cancel() override {
    // Ending the connection ends the half-sent document; the job itself is cancelled so
    // that it never waits in the queue.
    job_.reset();
    if (job_id_ == 0) return;
    owed_.push_back(OwedCancel{job_id_, uuid_, std::move(watch_)});
    job_id_ = 0;
    uuid_.clear();
    make_owed_cancels();
  }

 private:
  struct OwedCancel {
    int job_id = 0;
    std::string uuid;
    JobWatch watch;  // cancels the job once this program is gone
  };

  // The connection for a call, its clock started; none when there is no service to ask.
  http_t* call_on(Connection& slot) {
    if (stalled_ && limit_.after_break()) return nullptr;  // the user is not kept waiting
    if (!slot) slot.reset(connect_to_service(limit_));
    limit_.begin();
    return slot.get();
  }

  // The job's connection, as it is: a stream that was lost is not made anew.
  http_t* call_on_stream() { return job_ ? call_on(job_) : nullptr; }

  ipp_status_t failed(Connection& slot) {
    const ipp_status_t status = limit_.gave_up ? kNoAnswer : last_failure();
    call_failed(slot);
    return status;
  }

  void call_failed(Connection& slot) {
    stalled_ = limit_.gave_up;
    slot.reset();  // whatever state it is in, the next call starts afresh
  }

  void answered() {
    stalled_ = false;
    make_owed_cancels();
  }

  // Cancels the service could not take before: made as soon as it answers again.
  void make_owed_cancels() {
    while (!owed_.empty() && !stalled_) {
      http_t* http = call_on(query_);
      if (http == nullptr) return;
      const OwedCancel& owed = owed_.front();
      if (cancel_job(http, owed.job_id, owed.uuid) == Outcome::TryAgain) {
        call_failed(query_);
        return;
      }
      owed_.front().watch.settle();
      owed_.erase(owed_.begin());
    }
  }

  std::string resource() const { return "/printers/" + name_; }

  ipp_status_t release(http_t* http) const {
    const Message response(cupsDoRequest(http, job_request(IPP_OP_RELEASE_JOB, job_id_), "/jobs/"));
    return response ? cupsLastError() : last_failure();
  }

  // The first question names the destination (the default one) and finds its address, on
  // our connection; later ones ask that address directly, which is quicker.
  DestinationState resolve(http_t* http) {
    DestinationState state;
    cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (dest == nullptr) {
      state.lookup = cupsLastError() == IPP_STATUS_OK ? IPP_STATUS_ERROR_NOT_FOUND : last_failure();
      if (state.lookup == IPP_STATUS_ERROR_NOT_FOUND) {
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
    // The service may be gone or changed: name the destination afresh.
    if (job_id_ == 0) uri_.clear();
  }

  CallLimit limit_;       // of the call under way, on either connection
  bool stalled_ = false;  // the last call ran out of time
  std::string name_;
  std::string uri_;
  // Declared before the connections, so dropped after them: an unsettled job's stream has
  // ended by the time its watcher cancels it, as in cancel().
  JobWatch watch_;
  std::vector<OwedCancel> owed_;
  Connection query_;
  Connection job_;
  int job_id_ = 0;
  std::string uuid_;
};

}  // namespace
}  // namespace printer

std::unique_ptr<Device> open_printer(const PrinterNames& names, BreakProbe break_typed) {
  return printer::open_printer_device(std::make_unique<printer::CupsPort>(std::move(break_typed)),
                                      printer::steady_clock_now, {}, names.spool_prefix);
}

}  // namespace console
