// SPDX-License-Identifier: GPL-2.0-or-later
// The printer device over a port. Invariants: a fault found by asking the destination is
// found before a block is taken, so it takes none of that block; every byte taken belongs
// to the current job and is kept until the job is finished, so a job whose stream broke is
// sent again whole in a new one and the paper still gets every byte once; a write that
// fails takes nothing of its block. The print service confirms nothing of a document
// before its end (a stream that breaks loses the document whole), so the job's bytes are
// kept to its end: in memory only the run not yet handed over, the rest in the spool, an
// unnamed file that vanishes with the device. The destination is asked again after every
// fault and before every new job, so a retry never goes on the strength of an old answer.
// Only close() and the end after *Break* let a job print; any other end cancels it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/platform/printer/printer_faults.h"
#include "console/platform/printer/printer_port.h"
#include "console/platform/system/file_device.h"

namespace console::printer {
namespace {

enum class Job { None, Open, Broken, Finished };

constexpr std::size_t kSendChunk = 64 * 1024;  // of the spool, when a job is sent again

// An unnamed file for the job's bytes: none left behind, whatever ends the program.
int open_unnamed_file(const std::string& folder, const std::string& prefix) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string path = folder + "/" + prefix + ".XXXXXX";  // a file system without O_TMPFILE
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(path.c_str());
  return fd;
}

// The spool can be as long as the chart: /var/tmp is meant for large files, where /tmp
// is often memory.
int open_spool_file(const std::string& prefix) {
  if (const char* chosen = std::getenv("TMPDIR"); chosen != nullptr && *chosen != '\0') {
    const int fd = open_unnamed_file(chosen, prefix);
    if (fd < 0) throw DeviceError{devices::device_error_number(errno)};
    return fd;
  }
  int fd = open_unnamed_file("/var/tmp", prefix);
  if (fd < 0) fd = open_unnamed_file("/tmp", prefix);
  if (fd < 0) throw DeviceError{devices::device_error_number(errno)};
  return fd;
}

// The bytes of one job, from its first: appended at the end, read back from any place.
class Spool {
 public:
  explicit Spool(const std::string& prefix) : fd_(open_spool_file(prefix)) {}
  ~Spool() { ::close(fd_); }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  std::size_t size() const { return size_; }

  // All of the bytes or none: throws DeviceError (61 when the disk is full).
  void append(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t wrote =
          ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(size_ + done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) throw DeviceError{devices::device_error_number(wrote < 0 ? errno : EIO)};
      done += static_cast<std::size_t>(wrote);
    }
    size_ += bytes.size();
  }

  // Forgets the bytes from `size` on; the next append writes over them.
  void cut_to(std::size_t size) { size_ = std::min(size, size_); }

  // Fills `into` from `offset` on; throws DeviceError.
  std::span<const std::uint8_t> read(std::size_t offset, std::span<std::uint8_t> into) const {
    const std::size_t wanted = std::min(into.size(), size_ - offset);
    std::size_t done = 0;
    while (done < wanted) {
      const ssize_t got =
          ::pread(fd_, into.data() + done, wanted - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) throw DeviceError{devices::device_error_number(got < 0 ? errno : EIO)};
      done += static_cast<std::size_t>(got);
    }
    return into.first(wanted);
  }

 private:
  int fd_;
  std::size_t size_ = 0;
};

class PrinterDevice final : public Device {
 public:
  PrinterDevice(std::unique_ptr<PrintServicePort> port, Clock clock, Pacing pacing,
                const std::string& spool_prefix)
      : port_(std::move(port)),
        clock_(std::move(clock)),
        pacing_(pacing),
        spool_(std::make_unique<Spool>(spool_prefix)) {
    run_.reserve(pacing_.send_run + kBlockSizeHint);
  }
  ~PrinterDevice() override;
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // What a person can mend at the printer waits for the first block, so that it is met
  // where the chart is being printed; the rest ends the opening.
  void look_up() {
    const int number = ask();
    if (number != kReady && !is_printer_fault(number)) throw DeviceError{number};
  }

  std::size_t write(std::span<const std::uint8_t> bytes) override {
    if (job_ == Job::Finished) throw DeviceError{error::kBadFileNumber};
    if (bytes.empty()) return 0;
    if (state_due()) check_ready();
    ensure_job();
    run_.insert(run_.end(), bytes.begin(), bytes.end());
    if (run_.size() >= pacing_.send_run) {
      try {
        hand_over();
      } catch (const DeviceError&) {
        run_.resize(run_.size() - bytes.size());  // the channel writes this block again
        throw;
      }
    }
    return bytes.size();
  }

  void close() override {
    if (job_ == Job::Finished) return;
    if (job_ == Job::None && nothing_taken()) {  // never written: no empty job
      finished();
      return;
    }
    check_ready();
    ensure_job();
    hand_over();
    const ipp_status_t status = port_->finish();
    if (status != IPP_STATUS_OK) {
      break_job();
      throw DeviceError{error_for_status(status, kind_)};
    }
    finished();
  }

  void end_early(EarlyEnd how, std::span<const std::uint8_t> pending) override {
    if (job_ == Job::Finished) return;
    if (how == EarlyEnd::Break && release(pending)) return;
    // Half a chart must never pass for a whole one.
    if (job_ == Job::Open) port_->cancel();
    finished();
  }

 private:
  static constexpr std::size_t kBlockSizeHint = 512;

  // After *Break*: what was printed so far is the user's, sent and let go without asking
  // about the printer (nobody is left to answer a prompt). False when it could not be.
  bool release(std::span<const std::uint8_t> pending) {
    try {
      run_.insert(run_.end(), pending.begin(), pending.end());
      if (job_ == Job::None && nothing_taken()) {
        finished();
        return true;
      }
      ensure_job();
      hand_over();
      if (port_->finish() != IPP_STATUS_OK) return false;
      finished();
      return true;
    } catch (const DeviceError&) {
      return false;
    }
  }

  bool nothing_taken() const { return spool_->size() == 0 && run_.empty(); }

  int ask() {
    const DestinationState state = port_->destination_state();
    asked_at_ = clock_();
    kind_ = state.kind;
    return error_for_state(state);
  }

  void check_ready() {
    must_ask_ = true;  // until an answer says ready
    const int number = ask();
    if (number != kReady) throw DeviceError{number};
    must_ask_ = false;
  }

  bool state_due() const {
    return must_ask_ || job_ != Job::Open || clock_() - asked_at_ >= pacing_.state_interval;
  }

  void ensure_job() {
    if (job_ == Job::Open) return;
    ipp_status_t status = port_->create_job();
    if (status == IPP_STATUS_OK) {
      status = port_->start_document();
      if (status != IPP_STATUS_OK) port_->cancel();
    }
    if (status != IPP_STATUS_OK) throw DeviceError{error_for_status(status, kind_)};
    job_ = Job::Open;
    sent_ = 0;  // a new job gets all that was taken
  }

  // The run goes to the spool, then the open job gets all of the spool it lacks. Throws
  // DeviceError with the run kept and the spool as it was.
  void hand_over() {
    const std::size_t before = spool_->size();
    spool_->append(run_);
    try {
      send_spooled();
    } catch (const DeviceError&) {
      spool_->cut_to(before);
      throw;
    }
    run_.clear();
  }

  void send_spooled() {
    ipp_status_t status = send_from(sent_);
    if (status == IPP_STATUS_OK) return;
    break_job();
    if (status != kNoAnswer) {
      // A stream broken by a service that has since come back (or timed out while a prompt
      // waited) is mended once at once, in a new job, before the user is asked.
      ensure_job();
      status = send_from(0);
      if (status == IPP_STATUS_OK) return;
      break_job();
    }
    throw DeviceError{status == kNoAnswer ? error_for_status(status, kind_)
                                          : error_for_failed_write()};
  }

  // The spool from `offset` to its end, in the open job's stream.
  ipp_status_t send_from(std::size_t offset) {
    if (offset < spool_->size() && chunk_.empty()) chunk_.resize(kSendChunk);
    while (offset < spool_->size()) {
      const auto bytes = spool_->read(offset, chunk_);
      const ipp_status_t status = port_->write(bytes);
      if (status != IPP_STATUS_OK) return status;
      offset += bytes.size();
      sent_ = offset;
    }
    return IPP_STATUS_OK;
  }

  void break_job() {
    port_->cancel();
    job_ = Job::Broken;
  }

  void finished() {
    job_ = Job::Finished;
    spool_.reset();
    run_ = {};
    chunk_ = {};
  }

  std::unique_ptr<PrintServicePort> port_;
  Clock clock_;
  Pacing pacing_;
  DestinationKind kind_ = DestinationKind::Named;  // of the latest answer
  bool must_ask_ = true;
  std::chrono::milliseconds asked_at_{};
  Job job_ = Job::None;
  std::unique_ptr<Spool> spool_;     // the job's bytes handed over so far
  std::vector<std::uint8_t> run_;    // and those taken since
  std::vector<std::uint8_t> chunk_;  // for reading the spool back
  std::size_t sent_ = 0;             // of the spool, the bytes in the open job's stream
};

PrinterDevice::~PrinterDevice() {
  // Left open by an early end that nobody announced (an exception, a lost terminal): the
  // program failed, and half a chart must not print.
  if (job_ == Job::Open) port_->cancel();
}

}  // namespace

std::chrono::milliseconds steady_clock_now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

std::unique_ptr<Device> open_printer_device(std::unique_ptr<PrintServicePort> port, Clock clock,
                                            Pacing pacing, std::string spool_prefix) {
  auto device =
      std::make_unique<PrinterDevice>(std::move(port), std::move(clock), pacing, spool_prefix);
  device->look_up();
  return device;
}

}  // namespace console::printer
