// The process-wide lock around every call of the module: calls from several threads share the
// module storage, so they run one after another. The lock is recursive: a call that comes on the
// same thread while an earlier one waits in its error box (a timer, a message handler of the
// host) proceeds, as it would without a lock. One implementation per platform, with no thread
// runtime: module_lock_win32.cpp, module_lock_posix.cpp.
#pragma once

namespace kaltrovin {

void EnterModuleLock();
void LeaveModuleLock();

}  // namespace kaltrovin
