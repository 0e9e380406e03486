# A private X server for the tests and benchmarks that open a real window. Source it, then
#   kv_xvfb_start DIR || { echo "$kv_xvfb_error"; ...; }
# starts Xvfb on a free display (it writes the number to fd 3, kept in DIR/display), exports
# DISPLAY and leaves the server's pid in kv_xvfb_pid; on failure the server is gone and
# kv_xvfb_error says why.
kv_xvfb_start() {  # kv_xvfb_start DIR [WIDTHxHEIGHT, default 1024x768]
  Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  kv_xvfb_pid=$!
  kv_xvfb_wait=0
  while [ ! -s "$1/display" ]; do
    if ! kill -0 "$kv_xvfb_pid" 2>/dev/null; then
      kv_xvfb_error="Xvfb cannot start: $(tail -1 "$1/xvfb.log")"
      return 1
    fi
    kv_xvfb_wait=$((kv_xvfb_wait + 1))
    if [ $kv_xvfb_wait -gt 100 ]; then
      kill "$kv_xvfb_pid" 2>/dev/null
      kv_xvfb_error="Xvfb did not start within 10 s"
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(cat "$1/display")"
}
