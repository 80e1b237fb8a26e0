#pragma once
// Reruns the current test as an unprivileged user, for the permission errors
// that root, as whom the tests run, never meets.

// Whether this process is the unprivileged run of one test (rerun_unprivileged).
bool is_unprivileged_run();
// Runs the current test again in a forked child as user and group 65534,
// started from this program's open file, so that the program's path need
// not be reachable for that user; that run's exit status (0: it passed),
// -1 when it could not start.
int rerun_unprivileged();
