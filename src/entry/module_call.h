// One call of the module by a host, for as long as it runs: the module lock held and the module's
// floating-point environment set. Both are given back however the call ends: when it returns,
// and when an exception that the host catches unwinds it.
#pragma once

#include "platform/floating_point_environment.h"
#include "platform/unwind_guard.h"

namespace kaltrovin {

class ModuleCall {
 public:
  ModuleCall() = default;
  ModuleCall(const ModuleCall&) = delete;
  ModuleCall& operator=(const ModuleCall&) = delete;

  // Runs the host's own code (the message loop of an error box) under the host's environment,
  // then sets the module's again.
  template <typename HostCode>
  void AsHost(HostCode&& hostCode) const {
    RestoreFloatingPointEnvironment(held_.host);
    hostCode();
    SetModuleFloatingPointEnvironment();
  }

 private:
  // The lock and the module's environment, from construction to destruction.
  struct Held {
    Held();
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    FloatingPointEnvironment host;
  };

  static void End(void* held);

  Held held_;
  // Entered once the call holds all that it gives back, and left before it gives it back.
  UnwindGuard unwindGuard_{&End, &held_};
};

}  // namespace kaltrovin
