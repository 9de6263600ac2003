#!/usr/bin/env bash
# Runs the real program here against a sandbox: builds it when needed, lays out a sandbox (or
# reuses one), and starts it with HOME and VANTIREL_ROOT pointing there and the stand-in macOS
# commands first on PATH, under $DISPLAY or, without one, under a private Xvfb.
set -euo pipefail

usage() {
    cat <<'EOF'
Usage: run-sandbox.sh [options] [-- make-sandbox options]
  --sandbox DIR        use DIR: an existing sandbox is reused, a missing or empty folder gets a new one
                       (default: a new temporary sandbox, removed at the end)
  --keep               keep the temporary sandbox
  --screenshot FILE    start the program, wait for its main window, save a screenshot of the screen
                       to FILE, then end the program with SIGTERM
  --timeout SECONDS    how long --screenshot waits for the window (default 30)
  --binary PATH        run PATH instead of building build/vantirel
Options after -- go to make-sandbox.sh (e.g. -- --prefs-lines 3000) when a sandbox is made.
EOF
}

die() {
    printf 'run-sandbox.sh: %s\n' "$*" >&2
    exit 1
}

# Fails a --screenshot run, showing what the program printed (a temporary sandbox goes with it).
fail_run() {
    cat "$log" >&2
    die "$@"
}

tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
repo=$(dirname "$tools")
title='Vantirel 🦊'

all_args=("$@")
sandbox="" keep=0 screenshot="" timeout=30 binary="" make_args=()
while (($#)); do
    case $1 in
        --sandbox) [[ -n ${2:-} ]] || die "--sandbox needs a folder"; sandbox=$2; shift 2 ;;
        --keep) keep=1; shift ;;
        --screenshot) [[ -n ${2:-} ]] || die "--screenshot needs a file"; screenshot=$2; shift 2 ;;
        --timeout) [[ ${2:-} =~ ^[0-9]+$ ]] || die "--timeout needs whole seconds"; timeout=$2; shift 2 ;;
        --binary) [[ -n ${2:-} ]] || die "--binary needs a path"; binary=$2; shift 2 ;;
        --) shift; make_args=("$@"); break ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; die "unknown argument: $1" ;;
    esac
done

# Without a display, start over inside a private X server of our own.
if [[ -z ${DISPLAY:-} ]]; then
    command -v xvfb-run >/dev/null || die "no DISPLAY, and xvfb-run is missing (Debian package xvfb)"
    exec xvfb-run -a bash "${BASH_SOURCE[0]}" "${all_args[@]}"
fi

if [[ -n $screenshot ]]; then
    for tool in xwininfo import; do
        command -v "$tool" >/dev/null || die "--screenshot needs $tool (Debian packages x11-utils, imagemagick)"
    done
    mkdir -p "$(dirname "$screenshot")"
    screenshot=$(cd "$(dirname "$screenshot")" && pwd -P)/$(basename "$screenshot")
fi

if [[ -z $binary ]]; then
    if [[ ! -f $repo/build/CMakeCache.txt ]]; then
        cmake -S "$repo" -B "$repo/build" >&2
    fi
    cmake --build "$repo/build" -j"$(nproc)" --target vantirel >&2
    binary=$repo/build/vantirel
fi
[[ -x $binary ]] || die "$binary is not an executable"

temporary=0
if [[ -z $sandbox ]]; then
    sandbox=$(mktemp -d "${TMPDIR:-/tmp}/vantirel-sandbox.XXXXXX")
    temporary=1
fi
if [[ -f $sandbox/.vantirel-sandbox ]]; then
    ((${#make_args[@]} == 0)) || echo "run-sandbox.sh: reusing $sandbox; make-sandbox options ignored" >&2
    sandbox=$(cd "$sandbox" && pwd -P)
    echo "HOME=$sandbox/home"
    echo "VANTIREL_ROOT=$sandbox/root"
else
    "$tools/make-sandbox.sh" "$sandbox" "${make_args[@]}"
    sandbox=$(cd "$sandbox" && pwd -P)
fi

app_pid=""
# Ends what this run started: the program, and the stand-in Firefox of this sandbox only.
cleanup() {
    local pid listing exe=$sandbox/root/Applications/Firefox.app/Contents/MacOS/firefox
    if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill -TERM "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    listing=$(ps -axo pid=,command=)
    for pid in $(EXE=$exe awk 'index($0, ENVIRON["EXE"]) { print $1 }' <<<"$listing"); do
        kill -TERM "$pid" 2>/dev/null || true
    done
    if ((temporary && !keep)); then
        rm -rf -- "$sandbox"
    elif ((temporary)); then
        echo "sandbox kept: $sandbox" >&2
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

run_env=(env HOME="$sandbox/home" VANTIREL_ROOT="$sandbox/root" PATH="$tools/bin:$PATH"
    VANTIREL_LOG_STDERR=1 QT_QPA_PLATFORM=xcb)

if [[ -z $screenshot ]]; then
    # In the background, so that a signal to this script reaches the cleanup at once.
    "${run_env[@]}" "$binary" &
    app_pid=$!
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
    exit "$status"
fi

# Titles of the program's top-level windows that are on screen, one per line. Its windows carry
# the binary's name as their class; Qt's hidden helper windows carry none or are not viewable.
shown_windows() {
    local id name state
    while IFS=$'\t' read -r id name; do
        # Read whole: a grep -q fed by a pipe could stop xwininfo with a broken pipe.
        if state=$(xwininfo -id "$id" 2>/dev/null) && grep -q 'Map State: IsViewable' <<<"$state"; then
            printf '%s\n' "$name"
        fi
    done < <(xwininfo -root -children 2>/dev/null |
        CLASS="(\"$(basename "$binary")\" " awk '{
            at = index($0, "\": " ENVIRON["CLASS"])
            start = index($0, "\"")
            if (at > start) print $1 "\t" substr($0, start + 1, at - start - 1)
        }')
}

# Sorts the shown windows into main_shown (0/1) and dialogs (the other titles).
look_at_windows() {
    local name
    main_shown=0
    dialogs=()
    while IFS= read -r name; do
        [[ -n $name ]] || continue
        if [[ $name == "$title" ]]; then main_shown=1; else dialogs+=("$name"); fi
    done < <(shown_windows)
}

stop_program() {
    kill -TERM "$app_pid" 2>/dev/null || true
    status=0
    wait "$app_pid" || status=$?
    app_pid=""
}

log=$sandbox/vantirel.log
"${run_env[@]}" "$binary" >"$log" 2>&1 &
app_pid=$!

# A message box at start would wait for an answer forever, so one seen twice in a row fails the run
# at once rather than at the time-out.
deadline=$((SECONDS + timeout)) dialog_polls=0
while :; do
    look_at_windows
    if ((${#dialogs[@]})); then
        dialog_polls=$((dialog_polls + 1))
    else
        dialog_polls=0
    fi
    ((main_shown && !${#dialogs[@]})) && break
    if ((dialog_polls >= 2)); then
        import -window root "$screenshot" || true
        stop_program
        fail_run "a dialog is open (window '${dialogs[0]}'); see $screenshot"
    fi
    if ! kill -0 "$app_pid" 2>/dev/null; then
        stop_program
        fail_run "the program ended (status $status) before its window appeared"
    fi
    if ((SECONDS >= deadline)); then
        import -window root "$screenshot" || true
        stop_program
        fail_run "no window titled '$title' after ${timeout}s; see $screenshot"
    fi
    sleep 0.2
done

# Give the window time to lay out and paint its first page; a message may come up meanwhile.
sleep 1
import -window root "$screenshot"
look_at_windows
stop_program
((${#dialogs[@]} == 0)) || fail_run "a dialog came up over the main window (window '${dialogs[0]}'); see $screenshot"
echo "screenshot: $screenshot (program ended with status $status after SIGTERM)"
