#!/bin/sh
# on_e2e_display.sh PROGRAM [ARGS...]: PROGRAM on a display of the roads'
# own (scripts/services.sh) that no other road uses meanwhile. A road finds
# windows by name and types into the focused one, so two on one display
# would take each other's keys. The display is held by a lock on its file in
# VINDRAL_TEST_E2E_LOCKS, kept open by PROGRAM (and its children) until it
# ends; while every display is taken it waits. Without the roads' displays
# PROGRAM runs on DISPLAY.
if [ -z "${VINDRAL_TEST_E2E_DISPLAYS:-}" ] || [ -z "${VINDRAL_TEST_E2E_LOCKS:-}" ]; then
  exec "$@"
fi
while :; do
  for display in $VINDRAL_TEST_E2E_DISPLAYS; do
    exec 9>"$VINDRAL_TEST_E2E_LOCKS/display$display"
    if flock -n 9; then
      DISPLAY="$display"
      export DISPLAY
      exec "$@"
    fi
    exec 9>&-
  done
  sleep 1
done
