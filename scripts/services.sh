# The one place where the tests' services are started and stopped. Every
# service listens on 127.0.0.1 only and dies with the test run.
VINDRAL_SERVICE_PIDS=()

vindral_services_start() {
  : # no services needed yet
}

vindral_services_stop() {
  local pid
  for pid in "${VINDRAL_SERVICE_PIDS[@]:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
}
