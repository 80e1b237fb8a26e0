#pragma once
// Names of server lock files: "lock-", Unix seconds, "-", eight random
// characters, ".lock". Peers of every version read them this way.
#include <cstdint>
#include <optional>
#include <string>

// Whether name is a lock file's: "lock-" exactly at the start, ".lock" in any case at the end.
bool is_server_lock_file_name(const std::string& name);
// The Unix seconds that follow "lock-", read up to the first non-digit; none
// when no digit follows or the number does not fit a signed 64-bit integer.
std::optional<int64_t> read_server_lock_time(const std::string& name);
// A new lock file name for the time now (Unix seconds) and the random part.
std::string make_server_lock_file_name(int64_t now, const std::string& random_part);
