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
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# VINDRAL_JOBS caps the parallel compile and test jobs (default: all cores).
vindral_jobs() {
  if [ -n "${VINDRAL_JOBS:-}" ]; then echo "$VINDRAL_JOBS"; else nproc 2>/dev/null || echo 2; fi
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
