#pragma once
// A process id that no running process has: that of a child which has
// already ended and been reaped. Tests of the sweeps of dead writers'
// temporaries name it, where a fixed number might belong to a live process.

#include <sys/types.h>

// The id of a child forked and reaped here (a process id); throws
// std::runtime_error when no child can be forked.
pid_t dead_process_id();
