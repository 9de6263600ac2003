#!/usr/bin/env bash
# A real Firefox (Debian's firefox-esr, or a Mac's /Applications/Firefox.app) reads each user.js
# given, headless on a scratch profile, and saves its preferences on quitting: every preference
# line must come back in its prefs.js exactly as written (a line of the wrong kind is dropped by
# Firefox, a malformed one is a "prefs parse error"), and Firefox must report no parse error. Each
# value in the files differs from Firefox's own default, which Firefox would not save.
# Without a Firefox it ends with status 77, which CTest reports as skipped.
# Usage: firefox_reads_userjs.sh USER_JS...
set -u
tools=$(cd "$(dirname "$0")/../../tools" && pwd)

[ $# -gt 0 ] || { echo "usage: firefox_reads_userjs.sh USER_JS..."; exit 2; }
firefox=$(command -v firefox-esr || command -v firefox) || firefox=/Applications/Firefox.app/Contents/MacOS/firefox
[ -x "$firefox" ] || {
    echo "skipped: no Firefox here (firefox-esr, which tools/install-deps.sh installs, or $firefox)"; exit 77
}

work=$(mktemp -d "${TMPDIR:-/tmp}/firefox_reads_userjs.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
failed=0

for userjs in "$@"; do
    run="$work/$(basename "$userjs" .js)"
    mkdir -p "$run/home" "$run/profile"
    cp -- "$userjs" "$run/profile/user.js"
    # The screenshot mode loads the page, saves the picture and quits the normal way, which writes
    # prefs.js. A home of its own keeps the machine's Firefox settings out; root needs nothing more
    # in headless mode. The whole process group ends should Firefox hang: a run takes seconds, about
    # ten on a loaded machine.
    bash "$tools/run-limited.sh" 180 env -u DISPLAY -u WAYLAND_DISPLAY HOME="$run/home" MOZ_HEADLESS=1 \
        MOZ_CRASHREPORTER_DISABLE=1 "$firefox" --headless --no-remote --profile "$run/profile" \
        --screenshot "$run/shot.png" about:blank >"$run/output.txt" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL $userjs: $firefox ended with status $status"; sed 's/^/  /' "$run/output.txt"; failed=1; continue
    fi
    if grep -F "prefs parse error" "$run/output.txt"; then
        echo "FAIL $userjs: Firefox could not parse it"; failed=1
    fi
    if [ ! -f "$run/profile/prefs.js" ]; then
        echo "FAIL $userjs: Firefox saved no prefs.js"; sed 's/^/  /' "$run/output.txt"; failed=1; continue
    fi
    lines=0
    while IFS= read -r line; do
        case "$line" in user_pref\(*) ;; *) continue ;; esac
        lines=$((lines + 1))
        grep -Fxq -- "$line" "$run/profile/prefs.js" || { echo "FAIL $userjs: not kept by Firefox: $line"; failed=1; }
    done <"$userjs"
    [ "$lines" -gt 0 ] || { echo "FAIL $userjs: no preference line to check"; failed=1; }
    echo "checked $lines preference lines of $userjs"
done
exit "$failed"
