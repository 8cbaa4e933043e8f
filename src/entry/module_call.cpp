/*
 * Pairs EnterCall with LeaveCall, which Held's destructor and End both reach with the same saved
 * environment.
 */
#include "entry/module_call.h"

#include "platform/module_lock.h"

namespace kaltrovin {
namespace {

FloatingPointEnvironment EnterCall() {
  EnterModuleLock();
  // Saved before the module's own is set, as this is what LeaveCall puts back.
  FloatingPointEnvironment host = SaveFloatingPointEnvironment();
  SetModuleFloatingPointEnvironment();
  return host;
}

void LeaveCall(const FloatingPointEnvironment& host) {
  RestoreFloatingPointEnvironment(host);
  LeaveModuleLock();
}

}  // namespace

ModuleCall::Held::Held() : host(EnterCall()) {}

ModuleCall::Held::~Held() {
  LeaveCall(host);
}

void ModuleCall::End(void* held) {
  LeaveCall(static_cast<Held*>(held)->host);
}

}  // namespace kaltrovin
