#!/usr/bin/env bash
# The spoken-command tests of the shell's test program, each with the audio it needs: SpeechWithoutInput with no
# sound server to reach (so no audio input), then Speech with a sound server of its own whose default input hears
# what the tests play.
set -u
tests=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
. "$(dirname "$0")/../lib/audio.sh"
PULSE_SERVER=unix:$home/none/native "$tests" --gtest_filter='SpeechWithoutInput.*' || exit 1
audio_start "$home/audio"
"$tests" --gtest_filter='Speech.*'
