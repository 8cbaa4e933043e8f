// The search for unwind tables, in the module's own form. The module catches no C++ exception:
// one that is thrown in it (std::bad_alloc when memory runs out) could not pass the host's
// frames, so it ends the process whatever the runtime finds. GCC's unwinder would still cost at
// every load: the C runtime registers the module's unwind tables with it under a mutex of its
// own, a semaphore that no unload closes, one handle lost per load. Defining the unwinder's
// search here keeps its table registry out of the module, and with it the registration.
extern "C" const void* _Unwind_Find_FDE(void* /*pc*/, void* /*bases*/) {
  return nullptr;  // no frame has unwind tables: a throw ends the process at once
}
