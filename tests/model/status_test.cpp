/*
 * Checks how runFilterJob turns the outcome of a job into a 16-bit result, and that throwError
 * throws a FilterError with the given code. ProbeJob acts out the outcome that its Action selects
 * and writes each step to a Trace, which the tests compare along with the result.
 */
#include "model/status.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace cssfilter {
namespace {

// Records what happened to a job, so that the order of construction, run and
// destruction can be checked.
struct Trace {
  // Kept outside the job, so the destructor's entry can be read after the job is gone.
  std::vector<std::string> events;
};

enum class Action { Complete, Raise, ThrowBadAlloc, ThrowOther, RaiseInConstructor };

struct ProbeJob {
  ProbeJob(Trace& trace, Action action, int32_t code) : trace(trace), action(action), code(code) {
    trace.events.push_back("construct");
    if (action == Action::RaiseInConstructor) throwError(code);
  }
  ~ProbeJob() { trace.events.push_back("destroy"); }

  void run() {
    trace.events.push_back("run");
    switch (action) {
      case Action::Complete:
      case Action::RaiseInConstructor: return;
      // throwError does not return, so control cannot fall into the next case.
      case Action::Raise: throwError(code);
      case Action::ThrowBadAlloc: throw std::bad_alloc();
      case Action::ThrowOther: throw std::string("not a code");
    }
  }

  Trace& trace;
  Action action;
  int32_t code;
};

TEST(RunFilterJobTest, SettlesTheResultOfTheJob) {
  // Exceptions without a code, bad_alloc and the string, both settle as 9.
  const struct {
    Action action;
    int32_t code;
    uint16_t result;
  } cases[] = {
      {Action::Complete, 0, 0},
      {Action::Raise, static_cast<int32_t>(FilterStatus::VersionTooNew), 10},
      {Action::Raise, static_cast<int32_t>(FilterStatus::InvalidStyleName), 11},
      {Action::Raise, 1, 1},
      {Action::Raise, 0x12345, 0x2345},  // low 16 bits of the raised code
      {Action::Raise, -1, 0xFFFF},
      {Action::ThrowBadAlloc, 0, 9},
      {Action::ThrowOther, 0, 9},
  };
  for (const auto& c : cases) {
    Trace trace;
    EXPECT_EQ((runFilterJob<ProbeJob>(trace, c.action, c.code)), c.result) << c.code;
    // The job must be destroyed even when run throws.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"construct", "run", "destroy"}));
  }
}

TEST(RunFilterJobTest, ARaiseDuringConstructionIsSettledToo) {
  Trace trace;
  EXPECT_EQ((runFilterJob<ProbeJob>(trace, Action::RaiseInConstructor, 3)), 3);
  // C++ runs no destructor for an object whose constructor threw, so "destroy" is absent.
  EXPECT_EQ(trace.events, (std::vector<std::string>{"construct"}));
}

TEST(ThrowErrorTest, RaisesTheCodeItWasGiven) {
  try {
    throwError(FilterStatus::WriteError);
    FAIL() << "throwError returned";
  } catch (const FilterError& error) {
    EXPECT_EQ(error.code, 5);
  }
}

}  // namespace
}  // namespace cssfilter
