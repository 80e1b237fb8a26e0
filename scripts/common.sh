# Shared by scripts/run and scripts/test: installs missing Debian packages and
# configures a build directory.
set -euo pipefail
VINDRAL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export VINDRAL_ROOT

vindral_install_packages() {
  local wanted missing=()
  wanted=$(grep -v -E '^\s*(#|$)' "$VINDRAL_ROOT/scripts/packages.txt")
  for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    # A Debian installed with a root password has no sudo.
    if ! command -v sudo >/dev/null 2>&1; then
      {
        echo "These packages are missing: ${missing[*]}"
        echo "Installing them needs root. Install them as root (apt-get install ${missing[*]}) or install sudo, then run again."
      } >&2
      return 1
    fi
    sudo="sudo"
  fi
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# VINDRAL_JOBS caps the parallel compile and test jobs (default: all cores).
vindral_jobs() {
  if [ -n "${VINDRAL_JOBS:-}" ]; then echo "$VINDRAL_JOBS"; else nproc 2>/dev/null || echo 2; fi
}

# vindral_test_jobs [alone]: the test programs run at once. On a machine of
# up to four cores half as many again as it has: the programs spend much of
# their time waiting for windows, servers and other threads, which on a
# larger machine the other cores cover. With "alone", for tests that no
# build runs beside at low priority to take that time, twice as many: the
# release suite's desktop roads left two cores three-quarters idle.
# VINDRAL_JOBS wins here too.
vindral_test_jobs() {
  local cores
  cores="$(vindral_jobs)"
  if [ -n "${VINDRAL_JOBS:-}" ] || [ "$cores" -gt 4 ]; then echo "$cores"
  elif [ "${1:-}" = alone ]; then echo $((cores * 2))
  else echo $((cores + (cores + 1) / 2)); fi
}

# ccache lives in a fixed directory so that repeated builds on one machine
# (CI included) only rebuild what changed.
vindral_ccache_env() {
  export CCACHE_DIR="${CCACHE_DIR:-/var/cache/vindral-ccache}"
  # A cache made by root (CI) is not writable for a user: take the user's own then.
  if ! mkdir -p "$CCACHE_DIR" 2>/dev/null || [ ! -w "$CCACHE_DIR" ]; then
    export CCACHE_DIR="$HOME/.cache/vindral-ccache"
  fi
  export CCACHE_BASEDIR="$VINDRAL_ROOT"
  export CCACHE_NOHASHDIR=1
  # The test programs share a precompiled header; ccache caches them only so.
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
}

# vindral_configure BUILD_DIR [cmake args...]
vindral_configure() {
  local dir="$1"; shift
  vindral_ccache_env
  cmake -S "$VINDRAL_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

# vindral_configure_release BUILD_DIR [cmake args...]: the optimised program
# as users run it. scripts/run builds it so, and scripts/test builds the same
# configuration with the tests and benchmarks and runs the suite against it:
# the compiler and options here are the only ones a shipped program has.
vindral_configure_release() {
  local dir="$1"; shift
  vindral_configure "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release "$@"
}

# vindral_start_every_program BUILD_DIR: starts every test program, benchmark
# and tool of a build once with its list or help option, so that a program
# that cannot even start (a stray main linked in, a missing library) fails
# the run, whether a test runs it or not.
vindral_start_every_program() {
  local dir="$1" program status=0 count=0 log
  log="$(mktemp)"
  for program in "$dir"/tests/test_* "$dir"/bench/bench_* "$dir"/tools/*; do
    [ -x "$program" ] && [ -f "$program" ] || continue
    # A floor program is a benchmark's peer, started by it.
    case "$program" in *_floor) continue ;; esac
    count=$((count + 1))
    case "$(basename "$program")" in
      test_*) set -- --gtest_list_tests ;;
      bench_*) set -- --benchmark_list_tests ;;
      *) set -- --help ;;
    esac
    if ! timeout 120 "$program" "$@" >"$log" 2>&1; then
      echo "Cannot start $(basename "$program") $*:"
      tail -n 20 "$log"
      status=1
    fi
  done
  rm -f "$log"
  [ "$status" -ne 0 ] || echo "Started $count programs once each."
  return "$status"
}

# vindral_test_time_factor [tsan]: by how much the tests' deadlines and
# pauses grow on this machine (tests/support/TestTime.h): twice on two
# cores, where a fast machine has four or more, and three times more under
# ThreadSanitizer. VINDRAL_TEST_TIME_FACTOR set by hand wins.
vindral_test_time_factor() {
  if [ -n "${VINDRAL_TEST_TIME_FACTOR:-}" ]; then echo "$VINDRAL_TEST_TIME_FACTOR"; return; fi
  local cores
  cores=$(nproc 2>/dev/null || echo 2)
  python3 -c 'import sys; cores, tsan = int(sys.argv[1]), sys.argv[2] == "tsan"
print(round(max(1.0, 4.0 / max(cores, 1)) * (3 if tsan else 1), 2))' "$cores" "${1:-}"
}

# vindral_test_timeout FACTOR: the longest run of one test program, in
# seconds, at that time factor.
vindral_test_timeout() {
  python3 -c 'import sys; print(int(600 * float(sys.argv[1])))' "$1"
}

# The programs of the tests labelled "threads" (selected further by the
# ctest arguments after the directory) in a built directory, one a line,
# from CTest's own test list, named as a build of one program per folder
# (the ThreadSanitizer build's) names them: a layer's shared program gives
# its folder with --vindral-folder.
vindral_threads_programs() {
  (cd "$1" && ctest --show-only=json-v1 -L threads "${@:2}") | python3 -c '
import json, os, sys
for test in json.load(sys.stdin).get("tests", []):
    command = test.get("command") or []
    folders = [a.split("=", 1)[1] for a in command if a.startswith("--vindral-folder=")]
    programs = [a for a in command if os.path.basename(a).startswith("test_")]
    if folders:
        print("test_" + folders[0].replace("/", "_"))
    elif programs:
        print(os.path.basename(programs[0]))' | sort -u
}

# vindral_tsan_configure TSAN_DIR: the ThreadSanitizer build directory,
# compiled with clang, the program's code at -O1 with line tables, the
# tests' own at -O0 without debug information; it holds only what the thread tests
# need (the fuzz targets are built with AddressSanitizer in the main build).
# Only scripts/test builds it: a warning fails it.
vindral_tsan_configure() {
  vindral_configure "$1" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVINDRAL_WERROR=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
    -DVINDRAL_TSAN=ON -DVINDRAL_BENCH=OFF -DVINDRAL_FUZZ=OFF -DVINDRAL_TEST_COMPILE_OPTIONS="-g0;-O0" \
    -DVINDRAL_TEST_PROGRAM_PER_FOLDER=ON \
    -DVINDRAL_TEST_TIMEOUT="$(vindral_test_timeout "$(vindral_test_time_factor tsan)")"
}

# vindral_norandom COMMAND...: COMMAND without address randomisation where the
# kernel allows it; kernels with many random address bits break
# ThreadSanitizer's memory layout.
vindral_norandom() {
  if setarch "$(uname -m)" -R true 2>/dev/null; then setarch "$(uname -m)" -R "$@"; else "$@"; fi
}

# vindral_tsan_build MAIN_BUILD TSAN_DIR [ctest args...]: the libraries and
# the programs of the selected thread tests built with clang and
# ThreadSanitizer in TSAN_DIR; their names are left in VINDRAL_TSAN_PROGRAMS
# (empty: nothing selected, nothing built). The main build, built already,
# knows the same tests and names their programs (CTest names no command
# before its program exists). Qt, Mesa and the X libraries are not
# instrumented; tests/tsan.supp names only them.
vindral_tsan_build() {
  local main="$1" dir="$2"
  VINDRAL_TSAN_PROGRAMS=$(vindral_threads_programs "$main" "${@:3}") || return
  if [ -z "$VINDRAL_TSAN_PROGRAMS" ]; then
    echo "ThreadSanitizer: no test labelled threads selected; skipped."
    return 0
  fi
  vindral_tsan_configure "$dir" || return
  echo "ThreadSanitizer: building $(echo $VINDRAL_TSAN_PROGRAMS)"
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$(vindral_jobs)" --target $VINDRAL_TSAN_PROGRAMS
}

# vindral_tsan_ctest TSAN_DIR [ctest args...]: ctest in TSAN_DIR with the
# sanitizer's options, without address randomisation.
vindral_tsan_ctest() {
  local dir="$1"
  (cd "$dir" &&
    VINDRAL_TEST_TIME_FACTOR="$(vindral_test_time_factor tsan)" \
    TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$VINDRAL_ROOT/tests/tsan.supp}" \
    vindral_norandom ctest "${@:2}")
}

# vindral_stage NAME COMMAND...: runs COMMAND and notes its wall time under
# NAME in $VINDRAL_TIMES (when set); returns COMMAND's status.
vindral_stage() {
  local name="$1" start status=0
  shift
  start=$(date +%s)
  "$@" || status=$?
  if [ -n "${VINDRAL_TIMES:-}" ]; then
    printf '%s\t%s\t%s\n' "$name" "$(($(date +%s) - start))" "$status" >>"$VINDRAL_TIMES"
  fi
  return "$status"
}

# vindral_is_pid VALUE: whether VALUE can name one process this script
# started: a number above 1. Empty, 0 and negative values would make kill
# signal a whole group or every process, and pgrep -P 0 lists init.
vindral_is_pid() {
  [[ "${1:-}" =~ ^[0-9]+$ ]] && [ "$1" -gt 1 ]
}

# vindral_stop_tree PID: stops a background job and everything it started
# (a build's compilers, a fuzz run's target), children first, so that an
# interrupted run leaves nothing running behind it.
vindral_stop_tree() {
  local child
  vindral_is_pid "${1:-}" || return 0
  for child in $(pgrep -P "$1" 2>/dev/null); do vindral_stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}

# vindral_times_report TIMES_FILE [START]: each noted stage's wall time (and
# the whole run's since START, in seconds since the epoch: stages may
# overlap), then the ten slowest test programs from the CTest JUnit reports
# beside it.
vindral_times_report() {
  local times="$1"
  [ -s "$times" ] || return 0
  python3 - "$times" "$(dirname "$times")" "${2:-}" <<'PY'
import os, sys, time
import xml.etree.ElementTree as ET
times, build, start = sys.argv[1], sys.argv[2], sys.argv[3]
print("\nStage times:")
total = 0
for line in open(times):
    name, seconds, status = line.rstrip("\n").split("\t")
    total += int(seconds)
    mark = "" if status == "0" else "  (failed: %s)" % status
    print("  %-48s %6d s%s" % (name, int(seconds), mark))
print("  %-48s %6d s" % ("all stages", total))
if start:
    print("  %-48s %6d s" % ("whole run", time.time() - int(start)))
tests = []
for report in [os.path.join(build, "ctest-junit.xml"), os.path.join(build, "tsan", "ctest-junit.xml"),
               os.path.join(build, "release", "ctest-junit.xml")]:
    if not os.path.exists(report):
        continue
    prefix = "tsan: " if "/tsan/" in report else "release: " if "/release/" in report else ""
    for case in ET.parse(report).getroot().iter("testcase"):
        tests.append((float(case.get("time") or 0), prefix + case.get("name", "?")))
if tests:
    print("Slowest test programs:")
    for seconds, name in sorted(tests, reverse=True)[:10]:
        print("  %-48s %8.1f s" % (name, seconds))
PY
}
