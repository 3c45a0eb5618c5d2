# Sourced: start_display starts an Xvfb display of our own, the lowest free :N from 100 up (the
# lock file and the socket tell what is taken), exports DISPLAY, sets xvfb_pid (the caller stops it)
# and returns once the display's socket exists (at most about 5 s).
start_display() {
  local display=100
  while [ -e /tmp/.X${display}-lock ] || [ -e /tmp/.X11-unix/X${display} ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 1 50); do
    [ -e /tmp/.X11-unix/X${display} ] && break
    sleep 0.1
  done
}
