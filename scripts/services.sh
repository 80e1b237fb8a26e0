# The one place where the tests' services are started and stopped. Every
# service listens on a private socket or 127.0.0.1 only and dies with the
# test run. A test program run by hand without them: the credential-store
# tests skip, while the WebDAV tests (the keyring test of the WebDAV options
# too) and the GL tests fail.
VINDRAL_SERVICE_PIDS=()
VINDRAL_SERVICE_DIR=""
# Sourced without common.sh: its check that a value names one process.
if ! declare -F vindral_is_pid >/dev/null; then
  vindral_is_pid() { [[ "${1:-}" =~ ^[0-9]+$ ]] && [ "$1" -gt 1 ]; }
fi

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

# The run's X displays: Xvfb picks a free display number itself
# (-displayfd) and writes it once it accepts clients; a 24-bit screen, GLX
# on, no TCP, and only clients with the run's own cookie get in. No reset
# when the last client leaves: a client connecting while the server resets
# is refused now and then ("could not connect to display"), and the roads
# start one program after another on the same display. DISPLAY
# and XAUTHORITY point the GL tests at the first. The end-to-end roads find
# windows by name and send key input to the focused one: they get displays
# of their own (VINDRAL_TEST_E2E_DISPLAYS), where no other test's windows come
# and go, so that they need not run alone; each road takes one of them for
# itself (tests/support/on_e2e_display.sh), so that as many roads run at once
# as there are displays (vindral_e2e_display_count).
vindral_start_xvfb() {
  local dir="$VINDRAL_SERVICE_DIR/x11" cookie
  mkdir -m 700 "$dir"
  cookie=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
  # The server takes the cookie whatever display number the entry names.
  xauth -q -f "$dir/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
  local number i displays=""
  vindral_start_one_xvfb "$dir" main || return 1
  number="$VINDRAL_XVFB_NUMBER"
  xauth -q -f "$dir/client.auth" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
  for i in $(seq "$(vindral_e2e_display_count)"); do
    vindral_start_one_xvfb "$dir" "e2e-$i" || return 1
    xauth -q -f "$dir/client.auth" add ":$VINDRAL_XVFB_NUMBER" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
    displays="$displays${displays:+ }:$VINDRAL_XVFB_NUMBER"
  done
  mkdir -m 700 "$dir/e2e-locks"
  VINDRAL_SAVED_DISPLAY="${DISPLAY-}"
  VINDRAL_SAVED_XAUTHORITY="${XAUTHORITY-}"
  export DISPLAY=":$number" XAUTHORITY="$dir/client.auth" VINDRAL_TEST_E2E_DISPLAYS="$displays" \
    VINDRAL_TEST_E2E_LOCKS="$dir/e2e-locks"
}

# How many displays the roads get: one more than half the cores the tests
# run on (VINDRAL_JOBS or all), from two to four: on two cores the longest
# road's shards need not wait for the others, and more than four roads
# rarely run at once.
vindral_e2e_display_count() {
  local count=$(( ${VINDRAL_JOBS:-$(nproc 2>/dev/null || echo 2)} / 2 + 1 ))
  if [ "$count" -lt 2 ]; then count=2; elif [ "$count" -gt 4 ]; then count=4; fi
  echo "$count"
}

# vindral_start_one_xvfb DIR NAME: one Xvfb with DIR's server cookie; its
# display number is left in VINDRAL_XVFB_NUMBER.
vindral_start_one_xvfb() {
  local dir="$1" name="$2" i
  Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset -auth "$dir/server.auth" \
    3>"$dir/display-$name" >"$dir/xvfb-$name.log" 2>&1 &
  VINDRAL_SERVICE_PIDS+=($!)
  for i in $(seq 400); do
    [ -s "$dir/display-$name" ] && break
    if ! kill -0 "${VINDRAL_SERVICE_PIDS[-1]}" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if [ ! -s "$dir/display-$name" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb-$name.log" >&2
    return 1
  fi
  VINDRAL_XVFB_NUMBER=$(head -n 1 "$dir/display-$name")
}

# Two free TCP ports of 127.0.0.1, chosen by the system.
vindral_free_ports() {
  python3 -c 'import socket
s=[socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(" ".join(str(x.getsockname()[1]) for x in s))'
}

# A throwaway Apache with mod_dav on 127.0.0.1 for the WebDAV tests: one port
# plain HTTP, one TLS with a certificate for 127.0.0.1 from a CA made here.
# Everything (configuration, htpasswd with a random account, the served
# tree, logs, lock database, run-time files) lives in one directory of the
# service folder; no system configuration is read. Started by root it runs
# as nobody:nogroup through setpriv. The access log holds the request line,
# the status and the WebDAV headers the tests look at, never Authorization.
vindral_start_webdav() {
  local dir="$VINDRAL_SERVICE_DIR/webdav" mods=/usr/lib/apache2/modules i attempt
  mkdir -m 700 "$dir"
  mkdir "$dir/tree" "$dir/tree/readonly" "$dir/logs" "$dir/lock" "$dir/run" "$dir/tls"
  local user password
  user="u$(head -c 6 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  password="$(head -c 18 /dev/urandom | base64 | tr '+/' '-_')"
  printf '%s\n' "$password" | htpasswd -c -i -m "$dir/htpasswd" "$user" 2>/dev/null
  # EC keys: made in milliseconds.
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=Vindral test CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$dir/tls/ca.key" -out "$dir/tls/ca.pem" 2>/dev/null
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$dir/tls/server.key" -out "$dir/tls/server.csr" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$dir/tls/ext"
  openssl x509 -req -in "$dir/tls/server.csr" -CA "$dir/tls/ca.pem" -CAkey "$dir/tls/ca.key" \
    -CAcreateserial -days 2 -extfile "$dir/tls/ext" -out "$dir/tls/server.pem" 2>/dev/null
  rm -f "$dir/tls/ca.key" "$dir/tls/server.csr"

  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    # The service folder is root's; nobody needs to pass through it.
    chmod 711 "$VINDRAL_SERVICE_DIR"
    chown -R nobody:nogroup "$dir"
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  local plain tls pid=""
  for attempt in 1 2 3 4 5; do
    read -r plain tls < <(vindral_free_ports)
    cat >"$dir/httpd.conf" <<CONF
ServerRoot "$dir"
ServerName 127.0.0.1
Listen 127.0.0.1:$plain
Listen 127.0.0.1:$tls
PidFile "$dir/run/httpd.pid"
DefaultRuntimeDir "$dir/run"
Mutex file:$dir/run default
ErrorLog "$dir/logs/error.log"
LogLevel warn
LoadModule mpm_event_module $mods/mod_mpm_event.so
LoadModule authn_core_module $mods/mod_authn_core.so
LoadModule authz_core_module $mods/mod_authz_core.so
LoadModule authn_file_module $mods/mod_authn_file.so
LoadModule auth_basic_module $mods/mod_auth_basic.so
LoadModule authz_user_module $mods/mod_authz_user.so
LoadModule dav_module $mods/mod_dav.so
LoadModule dav_fs_module $mods/mod_dav_fs.so
LoadModule alias_module $mods/mod_alias.so
LoadModule ssl_module $mods/mod_ssl.so
StartServers 1
ServerLimit 2
ThreadsPerChild 32
MaxRequestWorkers 64
KeepAlive On
MaxKeepAliveRequests 0
LogFormat "%r %>s Depth=\"%{Depth}i\" Destination=\"%{Destination}i\" Overwrite=\"%{Overwrite}i\" If-None-Match=\"%{If-None-Match}i\"" vindral
CustomLog "$dir/logs/access.log" vindral
DavLockDB "$dir/lock/DavLock"
<Directory />
  AllowOverride None
  Require all denied
</Directory>
Alias /dav "$dir/tree"
<Directory "$dir/tree">
  Require all granted
</Directory>
<Location /dav/>
  Dav On
  AuthType Basic
  AuthName "Vindral test"
  AuthBasicProvider file
  AuthUserFile "$dir/htpasswd"
  Require valid-user
</Location>
<Location /dav/readonly/>
  <RequireAll>
    Require valid-user
    Require method GET HEAD OPTIONS PROPFIND
  </RequireAll>
</Location>
Redirect 301 /moved/ /dav/
<VirtualHost 127.0.0.1:$tls>
  SSLEngine on
  SSLCertificateFile "$dir/tls/server.pem"
  SSLCertificateKeyFile "$dir/tls/server.key"
</VirtualHost>
CONF
    : >"$dir/logs/error.log"
    if [ "$(id -u)" -eq 0 ]; then chown nobody:nogroup "$dir/httpd.conf" "$dir/logs/error.log"; fi
    "${run[@]}" /usr/sbin/apache2 -d "$dir" -f "$dir/httpd.conf" -DFOREGROUND >>"$dir/logs/error.log" 2>&1 &
    pid=$!
    for i in $(seq 200); do
      if ! kill -0 "$pid" 2>/dev/null; then pid=""; break; fi
      if (exec 3<>"/dev/tcp/127.0.0.1/$plain") 2>/dev/null && (exec 3<>"/dev/tcp/127.0.0.1/$tls") 2>/dev/null; then
        break
      fi
      sleep 0.025
    done
    if [ -n "$pid" ]; then break; fi
    # Another program took a port between the choice and the bind: choose again.
    grep -q "could not bind\|Address already in use" "$dir/logs/error.log" || break
  done
  if [ -z "$pid" ]; then
    echo "The throwaway WebDAV server did not start:" >&2
    cat "$dir/logs/error.log" >&2
    return 1
  fi
  VINDRAL_SERVICE_PIDS+=("$pid")
  export VINDRAL_TEST_WEBDAV_URL="http://127.0.0.1:$plain/dav/"
  export VINDRAL_TEST_WEBDAV_TLS_URL="https://127.0.0.1:$tls/dav/"
  export VINDRAL_TEST_WEBDAV_CA_FILE="$dir/tls/ca.pem"
  export VINDRAL_TEST_WEBDAV_USER="$user"
  export VINDRAL_TEST_WEBDAV_PASSWORD="$password"
  export VINDRAL_TEST_WEBDAV_TREE="$dir/tree"
  export VINDRAL_TEST_WEBDAV_ACCESS_LOG="$dir/logs/access.log"
}

vindral_services_start() {
  VINDRAL_SERVICE_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vindral-services-XXXXXX")
  vindral_start_secret_service
  vindral_start_xvfb
  vindral_start_webdav
}

vindral_services_stop() {
  local pid
  for pid in "${VINDRAL_SERVICE_PIDS[@]:-}"; do
    vindral_is_pid "$pid" && kill "$pid" 2>/dev/null || true
  done
  for pid in "${VINDRAL_SERVICE_PIDS[@]:-}"; do
    vindral_is_pid "$pid" && wait "$pid" 2>/dev/null || true
  done
  VINDRAL_SERVICE_PIDS=()
  if [ -n "$VINDRAL_SERVICE_DIR" ]; then
    rm -rf "$VINDRAL_SERVICE_DIR"
    VINDRAL_SERVICE_DIR=""
  fi
  unset VINDRAL_TEST_SECRET_BUS VINDRAL_TEST_E2E_DISPLAYS VINDRAL_TEST_E2E_LOCKS VINDRAL_TEST_WEBDAV_URL VINDRAL_TEST_WEBDAV_TLS_URL VINDRAL_TEST_WEBDAV_CA_FILE \
    VINDRAL_TEST_WEBDAV_USER VINDRAL_TEST_WEBDAV_PASSWORD VINDRAL_TEST_WEBDAV_TREE VINDRAL_TEST_WEBDAV_ACCESS_LOG
  if [ -n "${VINDRAL_SAVED_DISPLAY+set}" ]; then
    if [ -n "$VINDRAL_SAVED_DISPLAY" ]; then export DISPLAY="$VINDRAL_SAVED_DISPLAY"; else unset DISPLAY; fi
    if [ -n "$VINDRAL_SAVED_XAUTHORITY" ]; then export XAUTHORITY="$VINDRAL_SAVED_XAUTHORITY"; else unset XAUTHORITY; fi
    unset VINDRAL_SAVED_DISPLAY VINDRAL_SAVED_XAUTHORITY
  fi
}
