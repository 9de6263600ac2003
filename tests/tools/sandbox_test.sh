#!/usr/bin/env bash
# Checks the sandbox tools as the program meets them: the tree make-sandbox.sh lays out, the
# defaults/open/osascript/xdg-open stand-ins run through sh -c, and the stand-in Firefox's start and quit.
set -u

src=${1:?usage: sandbox_test.sh SOURCE_DIR}
tools=$(cd "$src/tools" && pwd -P)
work=$(cd "$(mktemp -d "${TMPDIR:-/tmp}/sandbox_test.XXXXXX")" && pwd -P)
passed=0 failed=0

firefox_line="ps -axo pid,command | grep '[F]irefox.app/Contents/MacOS/firefox' | awk '{print \$1}'"

# The pids that the program's own process test lists, kept to this test's sandboxes: other
# sandboxes may be running on the same machine.
our_firefoxes() {
    local pid
    for pid in $(sh -c "$firefox_line"); do
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$work/" && echo "$pid"
    done
}

cleanup() {
    local pid
    for pid in $(our_firefoxes); do kill -TERM "$pid" 2>/dev/null; done
    eventually none_running || for pid in $(our_firefoxes); do kill -KILL "$pid" 2>/dev/null; done
    rm -rf -- "$work"
}
trap cleanup EXIT

ok() { passed=$((passed + 1)); }
bad() {
    failed=$((failed + 1))
    printf 'FAIL: %s\n' "$*"
}
expect_eq() { # NAME EXPECTED ACTUAL
    if [[ $2 == "$3" ]]; then ok; else bad "$1: expected [$2], got [$3]"; fi
}
expect() { # NAME COMMAND...
    local name=$1
    shift
    if "$@"; then ok; else bad "$name"; fi
}

one_running() { [[ $(our_firefoxes | wc -l) -eq 1 ]]; }
none_running() { [[ -z $(our_firefoxes) ]]; }

# Waits for COMMAND to succeed, up to 10 s: the stand-in starts or ends within a few tenths of a
# second even on a loaded machine.
eventually() {
    local deadline=$((SECONDS + 10))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

# The stand-ins, first on PATH, reached through sh -c as the program reaches them.
in_sandbox() { # SANDBOX COMMAND-LINE
    HOME=$1/home VANTIREL_ROOT=$1/root PATH=$tools/bin:$PATH sh -c "$2"
}

make_sandbox() { # DIR OPTIONS...
    local dir=$1
    shift
    "$tools/make-sandbox.sh" "$dir" "$@" >"$dir.out" 2>"$dir.err" || bad "make-sandbox.sh $* failed: $(cat "$dir.err")"
}

data_of() { printf '%s' "$1/home/Library/Application Support/Firefox"; }

# Every line a comment, blank or one well-formed user_pref call, and no name twice.
prefs_well_formed() {
    local file=$1 value='(true|false|-?[0-9]+|"([^"\\]|\\.)*")'
    ! grep -vE '^(//.*)?$' "$file" | grep -qvE "^user_pref\(\"[^\"\\\\]+\", $value\);\$" &&
        [[ -z $(grep -oE '^user_pref\("[^"]+"' "$file" | sort | uniq -d) ]]
}

# StoreID values of the [Profile…] sections of a profiles.ini.
store_ids() {
    awk '/^\[/ { profile = ($0 ~ /^\[Profile/) } profile && /^StoreID=/ { print substr($0, 9) }' "$1"
}

# ---------------------------------------------------------------- the default sandbox

sb=$work/sb
make_sandbox "$sb"
data=$(data_of "$sb")
expect_eq "printed HOME" "HOME=$sb/home" "$(grep '^HOME=' "$sb.out")"
expect_eq "printed VANTIREL_ROOT" "VANTIREL_ROOT=$sb/root" "$(grep '^VANTIREL_ROOT=' "$sb.out")"

default=$(grep -m1 '^Default=' "$data/installs.ini")
profile=$data/${default#Default=}
expect "installs.ini names a Profiles/ folder" test "${default#Default=Profiles/}" != "$default"
for path in "$data/profiles.ini" "$profile/prefs.js" "$profile/places.sqlite" "$profile/user.js" \
    "$sb/root/Applications/Firefox.app/Contents/Info.plist"; do
    expect "non-empty file $path" test -s "$path"
done
for path in "$sb/home/Library/Preferences" "$sb/home/Desktop"; do
    expect "folder $path" test -d "$path"
done
expect "firefox is executable" test -x "$sb/root/Applications/Firefox.app/Contents/MacOS/firefox"
expect "installs.ini locks its install" grep -qx 'Locked=1' "$data/installs.ini"

paths=$(grep '^Path=' "$data/profiles.ini" | cut -d= -f2-)
expect_eq "profiles in profiles.ini" 2 "$(grep -c . <<<"$paths")"
while IFS= read -r path; do
    expect "profiles.ini's $path holds a well-formed prefs.js" prefs_well_formed "$data/$path/prefs.js"
done <<<"$paths"
expect "profiles.ini marks the active profile as default" \
    awk -v p="Path=${default#Default=}" '$0 == p { found = 1 } found && /^Default=1$/ { ok = 1 } /^$/ { found = 0 } END { exit !ok }' "$data/profiles.ini"

prefs=$profile/prefs.js
expect_eq "prefs.js header" "// Mozilla User Preferences" "$(head -n1 "$prefs")"
expect "prefs.js well formed" prefs_well_formed "$prefs"
count=$(grep -c '^user_pref(' "$prefs")
expect "about 60 user_pref lines (got $count)" test "$count" -ge 50 -a "$count" -le 80
for name in browser.safebrowsing.malware.enabled privacy.trackingprotection.enabled network.trr.mode \
    browser.cache.disk.capacity media.autoplay.default; do
    expect "prefs.js sets $name" grep -qF "user_pref(\"$name\", " "$prefs"
done
expect "prefs.js holds escaped quotes" grep -qF '\"' "$prefs"
for kind in 'true|false' '-?[0-9]+' '"[^"]*"'; do
    expect "prefs.js holds values of the kind $kind" grep -qE "^user_pref\(\"[^\"]+\", ($kind)\);\$" "$prefs"
done

entries=$sb/home/Library/Caches/Firefox/Profiles/$(basename "$profile")/cache2/entries
cache_files=$(find "$entries" -maxdepth 1 -type f | wc -l)
expect "a few dozen cache entries (got $cache_files)" test "$cache_files" -ge 24

ids=$(store_ids "$data/profiles.ini")
expect_eq "one store named by both profile sections" "2 1" "$(grep -c . <<<"$ids") $(sort -u <<<"$ids" | grep -c .)"
store="$data/Profile Groups/$(head -n1 <<<"$ids").sqlite"
expect_eq "store rows" 2 "$(sqlite3 "$store" 'SELECT COUNT(*) FROM Profiles' 2>&1)"
while IFS= read -r path; do
    expect "store path $path is a profile folder" test -f "$data/$path/prefs.js"
done < <(sqlite3 "$store" 'SELECT path FROM Profiles')

mkdir -p "$work/full"
touch "$work/full/mine"
expect "a non-empty folder is refused" test -n "$("$tools/make-sandbox.sh" "$work/full" 2>&1 >/dev/null)"
expect "the refused folder is left alone" test -f "$work/full/mine" -a ! -e "$work/full/home"

# ---------------------------------------------------------------- variants

big=$work/big
make_sandbox "$big" --prefs-lines 3000 --stores 3 --firefox-version 128.0.3 --cache-entries 500
data=$(data_of "$big")
prefs=$data/${default#Default=}/prefs.js
entries=$big/home/Library/Caches/Firefox/${default#Default=}/cache2/entries
expect_eq "--cache-entries 500" 500 "$(find "$entries" -maxdepth 1 -type f | wc -l)"
expect "--cache-entries: lengths vary" test "$(find "$entries" -type f -printf '%s\n' | sort -u | wc -l)" -gt 400
expect "--cache-entries: lengths given, bytes not written" \
    test "$(du -sk --apparent-size "$entries" | cut -f1)" -gt $((10 * $(du -sk "$entries" | cut -f1)))
expect_eq "--prefs-lines 3000" 3000 "$(grep -c '^user_pref(' "$prefs")"
expect "3000 lines well formed" prefs_well_formed "$prefs"
ids=$(store_ids "$data/profiles.ini")
expect_eq "--stores 3: distinct store ids" 3 "$(sort -u <<<"$ids" | grep -c .)"
rows=0
while IFS= read -r id; do
    rows=$((rows + $(sqlite3 "$data/Profile Groups/$id.sqlite" 'SELECT COUNT(*) FROM Profiles')))
    while IFS= read -r path; do
        expect "store $id path $path is a profile folder" test -f "$data/$path/prefs.js"
    done < <(sqlite3 "$data/Profile Groups/$id.sqlite" 'SELECT path FROM Profiles')
done < <(sort -u <<<"$ids")
expect_eq "--stores 3: rows over all stores" 4 "$rows"

bare=$work/bare
make_sandbox "$bare" --prefs-lines 10 --stores 0 --no-firefox-app
data=$(data_of "$bare")
expect_eq "--prefs-lines 10" 10 "$(grep -c '^user_pref(' "$data/${default#Default=}/prefs.js")"
expect_eq "--stores 0: no StoreID" "" "$(store_ids "$data/profiles.ini")"
expect "--stores 0: no Profile Groups" test ! -e "$data/Profile Groups"
expect "--no-firefox-app" test ! -e "$bare/root/Applications/Firefox.app" -a -d "$bare/root/Applications"

fresh=$work/fresh
make_sandbox "$fresh" --no-profile
expect "--no-profile: no installs.ini" test ! -e "$(data_of "$fresh")/installs.ini"
expect "--no-profile: no Profiles" test ! -e "$(data_of "$fresh")/Profiles"

# ---------------------------------------------------------------- defaults

info=/Applications/Firefox.app/Contents/Info
expect_eq "version through /Applications" 137.0.1 "$(in_sandbox "$sb" "defaults read $info CFBundleShortVersionString")"
expect_eq "version of another sandbox" 128.0.3 "$(in_sandbox "$big" "defaults read $info CFBundleShortVersionString")"
expect_eq "bundle identifier" org.mozilla.firefox "$(in_sandbox "$sb" "defaults read $info.plist CFBundleIdentifier")"
expect "a key only inside a nested dictionary is missing" \
    test -n "$(in_sandbox "$sb" "defaults read $info MallocNanoZone 2>&1 >/dev/null || echo failed")"
expect "no Firefox.app: the version read fails" \
    test -n "$(in_sandbox "$bare" "defaults read $info CFBundleShortVersionString 2>/dev/null || echo failed")"

startup_read="defaults read fr.torvik.Vantirel DebugLinesEnabled 2>/dev/null || echo 'false'"
expect_eq "start-up read before any write" false "$(in_sandbox "$sb" "$startup_read")"
in_sandbox "$sb" "defaults write fr.torvik.Vantirel DebugLinesEnabled -bool true"
expect_eq "after writing true" 1 "$(in_sandbox "$sb" "$startup_read")"
in_sandbox "$sb" "defaults write fr.torvik.Vantirel DebugLinesEnabled -bool false"
expect_eq "after writing false" 0 "$(in_sandbox "$sb" "defaults read fr.torvik.Vantirel DebugLinesEnabled")"
expect "kept in the sandbox's Library/Preferences" test -f "$sb/home/Library/Preferences/fr.torvik.Vantirel.plist"

out=$(in_sandbox "$sb" "defaults read fr.torvik.Vantirel NoSuchKey" 2>"$work/err")
status=$?
expect "a missing key exits non-zero" test "$status" -ne 0
expect_eq "a missing key prints nothing" "" "$out"
expect "a missing key says so on stderr" grep -q 'does not exist' "$work/err"
expect "a missing domain exits non-zero" \
    test -n "$(in_sandbox "$sb" "defaults read org.example.None Key 2>/dev/null || echo failed")"

# Each value written, then read back as macOS prints it.
while IFS=$'\t' read -r key type value printed; do
    [[ $type != - ]] || type=""
    in_sandbox "$sb" "defaults write fr.torvik.Vantirel '$key' $type '$value'"
    expect_eq "write $type $value" "$printed" "$(in_sandbox "$sb" "defaults read fr.torvik.Vantirel '$key'")"
done <<'EOF'
Texte	-string	a <b> & "c" \n	a <b> & "c" \n
Nombre	-int	-42	-42
Reel	-float	2.5	2.5
Oui	-bool	YES	1
Non	-bool	no	0
Libre	-	texte libre	texte libre
EOF
expect_eq "other keys survive the rewrites" 0 "$(in_sandbox "$sb" "defaults read fr.torvik.Vantirel DebugLinesEnabled")"
expect "a -bool that is no Boolean is refused" \
    test -n "$(in_sandbox "$sb" "defaults write fr.torvik.Vantirel DebugLinesEnabled -bool peut-etre 2>/dev/null || echo failed")"
expect_eq "and leaves the value" 0 "$(in_sandbox "$sb" "defaults read fr.torvik.Vantirel DebugLinesEnabled")"
in_sandbox "$sb" "defaults delete fr.torvik.Vantirel Oui"
expect "a deleted key is missing" \
    test -n "$(in_sandbox "$sb" "defaults read fr.torvik.Vantirel Oui 2>/dev/null || echo failed")"

# ---------------------------------------------------------------- open, the stand-in Firefox, osascript

firefox_log=$sb/firefox.log
expect "open -a Firefox returns without waiting" timeout 10 env HOME="$sb/home" VANTIREL_ROOT="$sb/root" \
    PATH="$tools/bin:$PATH" sh -c 'open -a Firefox'
expect "the process test finds the started Firefox" eventually one_running
expect_eq "one start noted" 1 "$(grep -c ' start ' "$firefox_log" 2>/dev/null)"
in_sandbox "$sb" 'open -a Firefox'
sleep 0.2
expect "a second open -a Firefox starts no second one" one_running
expect_eq "still one start noted" 1 "$(grep -c ' start ' "$firefox_log" 2>/dev/null)"
pid=$(our_firefoxes)
[[ -n $pid ]] && kill -TERM "$pid"
expect "SIGTERM ends it" eventually none_running

"$sb/root/Applications/Firefox.app/Contents/MacOS/firefox" -safe-mode &
safe_pid=$!
safe_started() { grep -q 'args=-safe-mode$' "$firefox_log"; }
expect "a start in safe mode is noted with its argument" eventually safe_started
kill -TERM "$safe_pid"
if eventually none_running; then
    wait "$safe_pid"
    expect_eq "SIGTERM makes it exit 0" 0 "$?"
else
    bad "SIGTERM does not end a Firefox started directly"
fi

expect "open of an address only logs" in_sandbox "$sb" 'open https://www.example.org/'
expect "which is noted" grep -qF 'open https://www.example.org/' "$sb/home/open.log"
# Qt hands web addresses to xdg-open: the stand-in notes them and opens nothing.
url='https://www.example.org/donate/?hosted_button_id=X&lang=fr'
expect "xdg-open of an address only logs" in_sandbox "$sb" "xdg-open '$url'"
expect_eq "which is noted" "xdg-open $url" "$(tail -n1 "$sb/home/open.log" | cut -d' ' -f2-)"
expect "xdg-open without an address fails" test -n "$(in_sandbox "$sb" 'xdg-open 2>/dev/null || echo failed')"
expect "open -a Firefox without Firefox.app fails" \
    test -n "$(in_sandbox "$bare" 'open -a Firefox 2>/dev/null || echo failed')"

expect "osascript succeeds" in_sandbox "$sb" "osascript -e 'tell application \"Firefox\" to activate'"
expect_eq "osascript notes the script" 'tell application "Firefox" to activate' "$(tail -n1 "$sb/home/osascript.log")"

# Arguments are data: nothing in them is run.
trap_file=$work/pwned
in_sandbox "$sb" "osascript -e '\$(touch $trap_file)'"
in_sandbox "$sb" "open -a '\$(touch $trap_file)' 2>/dev/null"
in_sandbox "$sb" "xdg-open '\$(touch $trap_file)'"
in_sandbox "$sb" "defaults write fr.torvik.Vantirel '\$(touch $trap_file)' -string '\`touch $trap_file\`'"
expect_eq "a key with shell syntax reads back as written" "\`touch $trap_file\`" \
    "$(in_sandbox "$sb" "defaults read fr.torvik.Vantirel '\$(touch $trap_file)'")"
expect_eq "osascript notes shell syntax as text" "\$(touch $trap_file)" "$(tail -n1 "$sb/home/osascript.log")"
expect_eq "xdg-open notes shell syntax as text" "xdg-open \$(touch $trap_file)" "$(tail -n1 "$sb/home/open.log" | cut -d' ' -f2-)"
expect "no argument was run" test ! -e "$trap_file"

# ---------------------------------------------------------------- pipes where a stand-in reads or notes

# The program waits for these commands: none may wait on a pipe, or the program waits for ever.
pipes=$work/pipes
make_sandbox "$pipes" --no-profile --no-firefox-app
mkdir -p "$pipes/home/Library/Preferences"
mkfifo "$pipes/home/Library/Preferences/fr.torvik.Vantirel.plist" "$pipes/home/open.log" "$pipes/home/osascript.log"
without_waiting() { # NAME EXPECTED-STATUS COMMAND-LINE
    timeout 5 env HOME="$pipes/home" VANTIREL_ROOT="$pipes/root" PATH="$tools/bin:$PATH" sh -c "$3" 2>/dev/null
    expect_eq "$1" "$2" "$?"
}
without_waiting "defaults read finds no domain in a pipe" 1 "defaults read fr.torvik.Vantirel DebugLinesEnabled"
without_waiting "defaults write refuses a pipe" 1 "defaults write fr.torvik.Vantirel DebugLinesEnabled -bool true"
without_waiting "open notes nothing in a pipe" 0 "open https://www.example.org/"
without_waiting "osascript notes nothing in a pipe" 0 "osascript -e 'tell application \"Firefox\" to activate'"
expect "the pipes stay" test -p "$pipes/home/Library/Preferences/fr.torvik.Vantirel.plist" -a \
    -p "$pipes/home/open.log" -a -p "$pipes/home/osascript.log"

printf '%d passed, %d failed\n' "$passed" "$failed"
((failed == 0))
