// Status codes of the filter and the rule that turns what a job raised into
// the 16-bit result of an exported function.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace cssfilter {

enum class FilterStatus : int32_t {
  Ok = 0,
  BadInput = 1,
  OutOfMemory = 3,
  WriteError = 5,
  Failed = 9,
  VersionTooNew = 10,
  InvalidStyleName = 11,
};

// The exception that carries a raised status code up to the exported function.
struct FilterError {
  int32_t code;
};

// Raises `code`; the only way code below the exported functions reports a status.
[[noreturn]] inline void throwError(int32_t code) { throw FilterError{code}; }
[[noreturn]] inline void throwError(FilterStatus status) {
  throwError(static_cast<int32_t>(status));
}

// Constructs a Job from `args`, runs job.run() and settles the result: 0 when it
// completes, the low 16 bits of a raised code, 9 for any other exception. The
// job is destroyed after the result is settled and before returning; nothing
// escapes.
template <class Job, class... Args>
uint16_t runFilterJob(Args&&... args) noexcept {
  std::optional<Job> job;
  uint16_t result = 0;
  try {
    job.emplace(std::forward<Args>(args)...);
    job->run();
    result = 0;
  } catch (const FilterError& error) {
    result = static_cast<uint16_t>(static_cast<uint32_t>(error.code) & 0xFFFFu);
  } catch (...) {
    result = static_cast<uint16_t>(FilterStatus::Failed);
  }
  job.reset();
  return result;
}

}  // namespace cssfilter
