# The one place where the tests' services are started and stopped. Every
# service listens on a private socket or 127.0.0.1 only and dies with the
# test run.
VINDRAL_SERVICE_PIDS=()
VINDRAL_SERVICE_DIR=""

# A throwaway credential store: a private D-Bus session bus on a socket in a
# temporary directory and gnome-keyring-daemon's Secret Service on it, its
# keyrings in that directory, unlocked with a random password. The tests
# find the bus in VINDRAL_TEST_SECRET_BUS and use no other.
vindral_start_secret_service() {
  local dir="$VINDRAL_SERVICE_DIR/secrets"
  mkdir -m 700 "$dir" "$dir/home" "$dir/data" "$dir/run"
  cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/run/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  # No service directories in the configuration: nothing is started on demand.
  dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile 2>"$dir/bus.log" &
  VINDRAL_SERVICE_PIDS+=($!)
  local bus="unix:path=$dir/run/bus" i
  for i in $(seq 100); do [ -S "$dir/run/bus" ] && break; sleep 0.05; done

  local password
  password=$(head -c 24 /dev/urandom | base64)
  env -i PATH="$PATH" HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/run" \
    DBUS_SESSION_BUS_ADDRESS="$bus" \
    gnome-keyring-daemon --foreground --unlock --components=secrets \
    <<<"$password" >"$dir/keyring.log" 2>&1 &
  VINDRAL_SERVICE_PIDS+=($!)
  for i in $(seq 200); do
    if dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus / \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
      export VINDRAL_TEST_SECRET_BUS="$bus"
      return 0
    fi
    sleep 0.05
  done
  echo "The throwaway credential store did not start:" >&2
  cat "$dir/bus.log" "$dir/keyring.log" >&2
  return 1
}

# An X display for the GL tests: Xvfb picks a free display number itself
# (-displayfd) and writes it once it accepts clients; a 24-bit screen, GLX
# on, no TCP, and only clients with the run's own cookie get in. DISPLAY
# and XAUTHORITY point the GL tests at it.
vindral_start_xvfb() {
  local dir="$VINDRAL_SERVICE_DIR/x11" cookie i
  mkdir -m 700 "$dir"
  cookie=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
  # The server takes the cookie whatever display number the entry names.
  xauth -q -f "$dir/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
  Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -auth "$dir/server.auth" \
    3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  VINDRAL_SERVICE_PIDS+=($!)
  for i in $(seq 400); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "${VINDRAL_SERVICE_PIDS[-1]}" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  local number
  number=$(head -n 1 "$dir/display")
  xauth -q -f "$dir/client.auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
  VINDRAL_SAVED_DISPLAY="${DISPLAY-}"
  VINDRAL_SAVED_XAUTHORITY="${XAUTHORITY-}"
  export DISPLAY=":$number" XAUTHORITY="$dir/client.auth"
}

vindral_services_start() {
  VINDRAL_SERVICE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vindral-services-XXXXXX")
  vindral_start_secret_service
  vindral_start_xvfb
}

vindral_services_stop() {
  local pid
  for pid in "${VINDRAL_SERVICE_PIDS[@]:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  for pid in "${VINDRAL_SERVICE_PIDS[@]:-}"; do
    [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
  done
  VINDRAL_SERVICE_PIDS=()
  if [ -n "$VINDRAL_SERVICE_DIR" ]; then
    rm -rf "$VINDRAL_SERVICE_DIR"
    VINDRAL_SERVICE_DIR=""
  fi
  unset VINDRAL_TEST_SECRET_BUS
  if [ -n "${VINDRAL_SAVED_DISPLAY+set}" ]; then
    if [ -n "$VINDRAL_SAVED_DISPLAY" ]; then export DISPLAY="$VINDRAL_SAVED_DISPLAY"; else unset DISPLAY; fi
    if [ -n "$VINDRAL_SAVED_XAUTHORITY" ]; then export XAUTHORITY="$VINDRAL_SAVED_XAUTHORITY"; else unset XAUTHORITY; fi
    unset VINDRAL_SAVED_DISPLAY VINDRAL_SAVED_XAUTHORITY
  fi
}
