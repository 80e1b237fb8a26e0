#!/usr/bin/env bash
# Prints every floor ratio of the benchmarks side by side (median and range
# of several runs). Usage: bench/tools/run_ratios.sh BUILD_DIR [--runs N] [--only a,b]
# The GL benchmarks need an X display: one is started when DISPLAY is unset.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  source "$here/../../scripts/common.sh"
  source "$here/../../scripts/services.sh"
  VINDRAL_SERVICE_DIR=$(mktemp -d)
  export VINDRAL_SERVICE_DIR
  trap 'vindral_services_stop; rm -rf "$VINDRAL_SERVICE_DIR"' EXIT
  vindral_start_xvfb
fi
python3 "$here/ratios.py" "$@"
