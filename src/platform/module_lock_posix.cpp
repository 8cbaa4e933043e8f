// A recursive pthread mutex, made and destroyed with the module.
#include <pthread.h>

#include "platform/module_lock.h"

namespace kaltrovin {
namespace {

// Each EnterModuleLock needs its own LeaveModuleLock: a recursive mutex counts its locks, and
// other threads wait until the count is back at zero.
class RecursiveMutex {
 public:
  RecursiveMutex() {
    pthread_mutexattr_t recursive;
    pthread_mutexattr_init(&recursive);
    // The default type gives no such promise: a second lock by the owning thread could block
    // forever.
    pthread_mutexattr_settype(&recursive, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex_, &recursive);
    pthread_mutexattr_destroy(&recursive);
  }
  ~RecursiveMutex() { pthread_mutex_destroy(&mutex_); }
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  pthread_mutex_t* get() { return &mutex_; }

 private:
  pthread_mutex_t mutex_;
};

RecursiveMutex moduleLock;

}  // namespace

void EnterModuleLock() {
  pthread_mutex_lock(moduleLock.get());
}

void LeaveModuleLock() {
  pthread_mutex_unlock(moduleLock.get());
}

}  // namespace kaltrovin
