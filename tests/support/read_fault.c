/* Interposes read(2) by LD_PRELOAD: once KALTROVIN_READ_FAULT_AFTER bytes have come through it,
 * every further read fails with EIO, as on a failing disk or network file system. The command
 * reads its inputs with read(2) itself, so each of its reads meets the fault. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

ssize_t read(int fd, void* buffer, size_t size) {
  static ssize_t (*next)(int, void*, size_t);
  static long long left = -2; /* -2: not yet known; -1: no fault */
  if (!next) {
    next = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  }
  if (left == -2) {
    const char* after = getenv("KALTROVIN_READ_FAULT_AFTER");
    left = after ? atoll(after) : -1;
  }
  if (left < 0) {
    return next(fd, buffer, size);
  }
  if (left == 0) {
    errno = EIO;
    return -1;
  }
  if ((long long)size > left) {
    size = (size_t)left;
  }
  ssize_t got = next(fd, buffer, size);
  if (got > 0) {
    left -= got;
  }
  return got;
}
