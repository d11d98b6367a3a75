# Sourced by the measuring scripts: when no display is set, starts Xvfb on a free display number,
# exports DISPLAY and leaves its process id in xvfb_pid (empty when a display was already there).
# XVFB_SCREEN (default 1280x1024x24) sets its screen. The caller stops it: [ -n "$xvfb_pid" ] && kill "$xvfb_pid".
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      sleep 1
      break
    fi
  done
fi
