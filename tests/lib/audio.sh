# Sourced by the tests that speak to the program: a sound server of the test's own, as a desktop session has one,
# with a microphone the test speaks into.
#
#   audio_start DIR     starts a PulseAudio daemon whose runtime folder is DIR/run (exported as XDG_RUNTIME_DIR,
#                       so the program and the test's own players find it where a session's programs do), with
#                       one sink, "room", and a microphone in it, the default source: what is played into the room
#                       is what the default audio input hears, and silence between; waits until the input is there.
#                       Stopped when the shell that sourced this exits (audio_stop).
#   audio_say TEXT      speaks TEXT with flite's voice into the room, and returns when it has been played
#   audio_stop          stops the daemon
audio_pid=""
audio_dir=""

audio_stop() {
  [ -n "$audio_pid" ] && kill "$audio_pid" 2>/dev/null && wait "$audio_pid" 2>/dev/null
  audio_pid=""
}

audio_start() {
  audio_dir=$1
  command -v pulseaudio >/dev/null || { echo "FAIL: pulseaudio is missing (scripts/install-deps.sh installs it)"; exit 1; }
  command -v pactl >/dev/null || { echo "FAIL: pactl is missing (scripts/install-deps.sh installs it)"; exit 1; }
  mkdir -p "$audio_dir/run" "$audio_dir/pulse-home"
  chmod 700 "$audio_dir/run"
  export XDG_RUNTIME_DIR=$audio_dir/run
  unset PULSE_SERVER
  # No configuration file of the machine: only the modules named here. The room's rate is the recogniser's.
  HOME=$audio_dir/pulse-home pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-native-protocol-unix auth-anonymous=1" \
    -L "module-null-sink sink_name=room rate=16000 channels=1" \
    -L "module-remap-source source_name=microphone master=room.monitor source_properties=device.description=Microphone" \
    >"$audio_dir/pulse.log" 2>&1 &
  audio_pid=$!
  for _ in $(seq 1 100); do
    pactl list short sources 2>/dev/null | grep -q "microphone" && break
    kill -0 "$audio_pid" 2>/dev/null || break
    sleep 0.1
  done
  pactl list short sources 2>/dev/null | grep -q "microphone" ||
    { echo "FAIL: the sound server did not start"; cat "$audio_dir/pulse.log"; exit 1; }
  pactl set-default-source microphone
  pactl set-default-sink room
  local before
  before=$(trap -p EXIT | sed "s/^trap -- '\(.*\)' EXIT$/\1/")
  # shellcheck disable=SC2064
  trap "audio_stop; $before" EXIT
}

audio_say() {
  flite -voice slt -t "$1" -o "$audio_dir/said.wav" || return 1
  paplay --device=room "$audio_dir/said.wav"
}
