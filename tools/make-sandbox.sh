#!/usr/bin/env bash
# Lays out a Mac-like tree in which the real program runs on this machine: DIR/home is the HOME
# (Firefox's data, profiles, profile groups, caches, preferences) and DIR/root holds
# Applications/Firefox.app with a stand-in executable that runs until it gets SIGTERM.
set -euo pipefail

usage() {
    cat <<'EOF'
Usage: make-sandbox.sh DIR [options]
  --prefs-lines N        user_pref lines in the active profile's prefs.js (default: the ~60 base lines)
  --stores N             profile-group stores (default 1; 0 for none)
  --cache-entries N      disk-cache entries of the active profile, sized without writing their bytes
                         (default: 36 small written ones)
  --firefox-version V    CFBundleShortVersionString of Firefox.app (default 137.0.1)
  --no-firefox-app       no Firefox.app under DIR/root/Applications
  --no-profile           Firefox never run: no installs.ini, profiles.ini, profiles or caches
  --no-user-js           no user.js in the profiles (the program then creates it, with a message)
DIR must be missing or empty. Prints HOME=, VANTIREL_ROOT=, PROFILE= and FIREFOX_LOG= lines.
EOF
}

die() {
    printf 'make-sandbox.sh: %s\n' "$*" >&2
    exit 2
}

count_arg() {
    [[ ${2:-} =~ ^[0-9]+$ ]] || die "$1 needs a whole number"
}

dir="" prefs_lines="" cache_entries="" stores=1 version=137.0.1 with_app=1 with_profile=1 with_user_js=1
while (($#)); do
    case $1 in
        --prefs-lines) count_arg "$1" "${2:-}"; prefs_lines=$2; shift 2 ;;
        --stores) count_arg "$1" "${2:-}"; stores=$2; shift 2 ;;
        --cache-entries) count_arg "$1" "${2:-}"; cache_entries=$2; shift 2 ;;
        --firefox-version)
            [[ ${2:-} =~ ^[0-9]+(\.[0-9]+)*$ ]] || die "--firefox-version needs a version such as 137.0.1"
            version=$2
            shift 2
            ;;
        --no-firefox-app) with_app=0; shift ;;
        --no-profile) with_profile=0; shift ;;
        --no-user-js) with_user_js=0; shift ;;
        -h | --help) usage; exit 0 ;;
        -*) usage >&2; die "unknown option: $1" ;;
        *)
            [[ -z $dir ]] || die "only one DIR"
            dir=$1
            shift
            ;;
    esac
done
[[ -n $dir ]] || { usage >&2; exit 2; }
command -v sqlite3 >/dev/null || die "sqlite3 is needed (Debian package sqlite3)"

# Never lay a sandbox over something that is already there.
if [[ -e $dir ]]; then
    [[ -d $dir ]] || die "$dir exists and is not a folder"
    [[ -z $(ls -A -- "$dir") ]] || die "$dir is not empty"
fi
mkdir -p -- "$dir"
dir=$(cd -- "$dir" && pwd -P)
: >"$dir/.vantirel-sandbox"

home=$dir/home
root=$dir/root
firefox_data="$home/Library/Application Support/Firefox"
main_profile=k7x2m9qa.default-release
second_profile=p3v8t1zd.Travail
install_hash=2656FF1E876E9973

mkdir -p "$home/Desktop" "$home/Documents" "$home/Downloads" "$home/Library/Preferences" \
    "$home/Library/Application Support" "$home/Library/Caches" "$root/Applications"

sql_quote() {
    local s=${1//\'/\'\'}
    printf "'%s'" "$s"
}

store_id() {
    printf '%08x' $((0x7e3b9c2a + ($1 - 1) * 7919))
}

# ---------------------------------------------------------------- Firefox.app

write_info_plist() {
    cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleDevelopmentRegion</key>
	<string>English</string>
	<key>CFBundleDisplayName</key>
	<string>Firefox</string>
	<key>CFBundleDocumentTypes</key>
	<array>
		<dict>
			<key>CFBundleTypeExtensions</key>
			<array>
				<string>html</string>
				<string>htm</string>
			</array>
			<key>CFBundleTypeName</key>
			<string>HTML Document</string>
			<key>CFBundleTypeRole</key>
			<string>Viewer</string>
		</dict>
	</array>
	<key>CFBundleExecutable</key>
	<string>firefox</string>
	<key>CFBundleIconFile</key>
	<string>firefox.icns</string>
	<key>CFBundleIdentifier</key>
	<string>org.mozilla.firefox</string>
	<key>CFBundleInfoDictionaryVersion</key>
	<string>6.0</string>
	<key>CFBundleName</key>
	<string>Firefox</string>
	<key>CFBundlePackageType</key>
	<string>APPL</string>
	<key>CFBundleShortVersionString</key>
	<string>$version</string>
	<key>CFBundleSignature</key>
	<string>MOZB</string>
	<key>CFBundleVersion</key>
	<string>${version%%.*}25.3.24</string>
	<key>LSEnvironment</key>
	<dict>
		<key>MallocNanoZone</key>
		<string>0</string>
	</dict>
	<key>LSMinimumSystemVersion</key>
	<string>10.15.0</string>
	<key>NSHighResolutionCapable</key>
	<true/>
	<key>NSSupportsAutomaticGraphicsSwitching</key>
	<true/>
</dict>
</plist>
EOF
}

# The stand-in executable: it finds the sandbox from its own place in the bundle, so the tree
# can be moved, and quits cleanly on SIGTERM, the way the quit request reaches it here.
write_fake_firefox() {
    cat <<'EOF'
#!/usr/bin/env bash
# Sandbox stand-in for Firefox: notes each start in the sandbox's firefox.log, then runs until
# it gets SIGTERM.
self=$(readlink -f "${BASH_SOURCE[0]}")
sandbox=${self%/root/Applications/Firefox.app/Contents/MacOS/firefox}
printf '%(%Y-%m-%dT%H:%M:%S)T start pid=%s args=%s\n' -1 "$$" "$*" >>"$sandbox/firefox.log"
sleeper=""
trap '[[ -n $sleeper ]] && kill "$sleeper" 2>/dev/null; exit 0' TERM
while :; do
    sleep 30 &
    sleeper=$!
    wait "$sleeper"
done
EOF
}

if ((with_app)); then
    app=$root/Applications/Firefox.app/Contents
    mkdir -p "$app/MacOS" "$app/Resources"
    write_info_plist >"$app/Info.plist"
    printf 'APPLMOZB' >"$app/PkgInfo"
    write_fake_firefox >"$app/MacOS/firefox"
    chmod 755 "$app/MacOS/firefox"
fi

# ---------------------------------------------------------------- prefs.js

prefs_header() {
    cat <<'EOF'
// Mozilla User Preferences

// DO NOT EDIT THIS FILE.
//
// If you make changes to this file while the application is running,
// the changes will be overwritten when the application exits.
//
// To change a preference value, you can either:
// - modify it via the UI (e.g. via about:config in the browser); or
// - set it within a user.js file in your profile.

EOF
}

# What a profile used for a while holds; a few catalogue preferences differ from their defaults.
base_prefs() {
    cat <<'EOF'
user_pref("app.normandy.first_run", false);
user_pref("app.normandy.migrationsApplied", 12);
user_pref("app.normandy.user_id", "3f1c9a7e-5b2d-4e8f-9a0c-6d7e8f9a0b1c");
user_pref("app.update.lastUpdateTime.addon-background-update-timer", 1743580800);
user_pref("app.update.lastUpdateTime.browser-cleanup-thumbnails", 1743584400);
user_pref("app.update.lastUpdateTime.recipe-client-addon-run", 1743580860);
user_pref("app.update.lastUpdateTime.region-update-timer", 1743000000);
user_pref("app.update.lastUpdateTime.services-settings-poll-changes", 1743580920);
user_pref("app.update.lastUpdateTime.xpi-signature-verification", 1743580980);
user_pref("browser.bookmarks.addedImportButton", true);
user_pref("browser.bookmarks.restore_default_bookmarks", false);
user_pref("browser.cache.disk.capacity", 358400);
user_pref("browser.contentblocking.category", "strict");
user_pref("browser.download.lastDir", "/Users/camille/Downloads");
user_pref("browser.download.panel.shown", true);
user_pref("browser.laterrun.bookkeeping.profileCreationTime", 1712345678);
user_pref("browser.laterrun.bookkeeping.sessionCount", 42);
user_pref("browser.migration.version", 153);
user_pref("browser.newtabpage.activity-stream.impressionId", "{8c1f2e3d-4b5a-4c6d-8e7f-9a0b1c2d3e4f}");
user_pref("browser.newtabpage.pinned", "[{\"url\":\"https://fr.wikipedia.org/\",\"label\":\"Wikipédia\"}]");
user_pref("browser.pageActions.persistedActions", "{\"ids\":[\"bookmark\"],\"idsInUrlbar\":[\"bookmark\"],\"idsInUrlbarPreProton\":[],\"version\":1}");
user_pref("browser.pagethumbnails.storage_version", 3);
user_pref("browser.proton.toolbar.version", 3);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.provider.mozilla.lastupdatetime", "1743581234567");
user_pref("browser.safebrowsing.provider.mozilla.nextupdatetime", "1743602834567");
user_pref("browser.search.region", "FR");
user_pref("browser.sessionstore.upgradeBackup.latestBuildID", "20250324134523");
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.couldRestoreSession.count", 2);
user_pref("browser.startup.homepage_override.buildID", "20250324134523");
user_pref("browser.startup.homepage_override.mstone", "137.0.1");
user_pref("browser.startup.lastColdStartupCheck", 1743580790);
user_pref("browser.uiCustomization.state", "{\"placements\":{\"widget-overflow-fixed-list\":[],\"nav-bar\":[\"back-button\",\"forward-button\",\"stop-reload-button\",\"urlbar-container\",\"downloads-button\"]},\"seen\":[\"developer-button\"],\"dirtyAreaCache\":[\"nav-bar\"],\"currentVersion\":21,\"newElementCount\":2}");
user_pref("browser.urlbar.quicksuggest.migrationVersion", 2);
user_pref("datareporting.policy.dataSubmissionPolicyAcceptedVersion", 2);
user_pref("datareporting.policy.dataSubmissionPolicyNotifiedTime", "1712345999123");
user_pref("devtools.everOpened", true);
user_pref("distribution.iniFile.exists.appversion", "137.0.1");
user_pref("distribution.iniFile.exists.value", false);
user_pref("dom.push.userAgentID", "5e8c2a1b9d7f4e3a8b6c0d1e2f3a4b5c");
user_pref("extensions.activeThemeID", "default-theme@mozilla.org");
user_pref("extensions.blocklist.pingCountVersion", -1);
user_pref("extensions.databaseSchema", 36);
user_pref("extensions.enabledScopes", 5);
user_pref("extensions.lastAppBuildId", "20250324134523");
user_pref("extensions.lastAppVersion", "137.0.1");
user_pref("extensions.webextensions.uuids", "{\"formautofill@mozilla.org\":\"1b2c3d4e-5f6a-4b7c-8d9e-0f1a2b3c4d5e\",\"pictureinpicture@mozilla.org\":\"9a8b7c6d-5e4f-4a3b-2c1d-0e9f8a7b6c5d\"}");
user_pref("intl.accept_languages", "fr-FR, fr, en-US, en");
user_pref("keyword.enabled", true);
user_pref("media.autoplay.default", 5);
user_pref("media.gmp-gmpopenh264.abi", "aarch64-gcc3");
user_pref("media.gmp-gmpopenh264.version", "2.3.2");
user_pref("media.gmp-manager.lastCheck", 1743580950);
user_pref("network.trr.mode", 3);
user_pref("places.database.lastMaintenance", 1743000000);
user_pref("print.printer_Mac_PDF.print_footerleft", "");
user_pref("privacy.donottrackheader.enabled", true);
user_pref("privacy.sanitize.clearOnShutdown.hasMigratedToNewPrefs3", true);
user_pref("privacy.trackingprotection.enabled", true);
user_pref("privacy.trackingprotection.socialtracking.enabled", true);
user_pref("services.settings.clock_skew_seconds", -1);
user_pref("services.settings.last_etag", "\"1743579123456\"");
user_pref("signon.autofillForms", false);
user_pref("signon.rememberSignons", false);
user_pref("toolkit.startup.last_success", 1743580790);
user_pref("toolkit.telemetry.cachedClientID", "c0ffee00-1234-4abc-9def-0123456789ab");
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
EOF
}

# COUNT more lines of the kinds a long-used profile piles up, under made-up names of Firefox's
# forms: Booleans, counters, timestamps, words, addresses, escaped JSON, accented paths, ids.
extra_prefs() {
    awk -v count="$1" 'BEGIN {
        srand(20250324)
        n_roots = split("browser dom extensions media network privacy security services.sync toolkit.telemetry app.update gfx layout devtools datareporting.policy signon places font.name intl javascript.options widget ui print.printer_Brother_HL pdfjs identity.fxaccounts webgl permissions image accessibility general editor sidebar nimbus", roots, " ")
        n_middles = split("cache content tabs sessionstore startup download history search urlbar newtabpage.activity-stream toolbar theme engine storage timers ssl tls cookie proxy http dns webrtc autoplay fullscreen layers zoom migration uiCustomization pageActions contentblocking region laterrun shell experiments", middles, " ")
        n_leaves = split("enabled lastUpdateTime count version interval max_entries url id timestamp migrated state size ms seen hash path locale mode level lastCheck disabled prompt expiration retries", leaves, " ")
        n_words = split("default|strict|system|fr-FR|fr, fr-FR, en-US, en|unknown|release|stable|dark|auto|none|compact|Helvetica Neue|Menlo|always", words, "|")
        for (i = 1; i <= count; i++) {
            kind = int(rand() * 100)
            if (kind < 30) value = rand() < 0.5 ? "true" : "false"
            else if (kind < 45) value = int(rand() * 202) - 1
            else if (kind < 60) value = 1600000000 + int(rand() * 160000000)
            else if (kind < 72) value = "\"" words[1 + int(rand() * n_words)] "\""
            else if (kind < 82) value = sprintf("\"https://www.site%d.fr/chemin/page.html?id=%d&lang=fr\"", 1 + int(rand() * 99999), 1 + int(rand() * 1000000))
            else if (kind < 92) value = sprintf("\"{\\\"id\\\":\\\"%d\\\",\\\"ts\\\":%d,\\\"ok\\\":true}\"", 1 + int(rand() * 99999999), 1600000000 + int(rand() * 160000000))
            else if (kind < 97) value = sprintf("\"/Users/élodie/Library/Application Support/Téléchargements/%d\"", 1 + int(rand() * 9999))
            else value = sprintf("\"{%08x-%04x-%04x-%04x-%08x%04x}\"", rand() * 2147483647, rand() * 65535, rand() * 65535, rand() * 65535, rand() * 2147483647, rand() * 65535)
            printf "user_pref(\"%s.%s.p%d.%s\", %s);\n", roots[1 + int(rand() * n_roots)], middles[1 + int(rand() * n_middles)], i, leaves[1 + int(rand() * n_leaves)], value
        }
    }'
}

write_main_prefs() {
    local base wanted
    base=$(base_prefs | wc -l)
    wanted=${prefs_lines:-$base}
    prefs_header
    {
        base_prefs
        ((wanted <= base)) || extra_prefs $((wanted - base))
    } | LC_ALL=C sort | awk -v n="$wanted" 'NR <= n'
}

write_second_prefs() {
    prefs_header
    cat <<'EOF'
user_pref("app.normandy.first_run", false);
user_pref("browser.cache.disk.capacity", 1048576);
user_pref("browser.contentblocking.category", "standard");
user_pref("browser.newtabpage.pinned", "[{\"url\":\"https://intranet.example.fr/\",\"label\":\"Intranet \\\"Bureau\\\"\"}]");
user_pref("browser.safebrowsing.malware.enabled", true);
user_pref("browser.startup.homepage", "https://intranet.example.fr/");
user_pref("browser.startup.homepage_override.mstone", "137.0.1");
user_pref("intl.accept_languages", "fr-FR, en-US");
user_pref("media.autoplay.default", 1);
user_pref("network.trr.mode", 2);
user_pref("privacy.trackingprotection.enabled", false);
user_pref("signon.rememberSignons", true);
EOF
}

# The header the program itself writes, as a profile it has already prepared holds it.
write_user_js() {
    printf '%s\n' \
        '//' \
        "/* Vous pouvez copier+coller ce fichier et l'utiliser tel quel." \
        ' *' \
        " * Si vous modifiez votre about:config pendant que le programme est en cours d'exécution, les modifications" \
        " * seront écrasées par le fichier user.js au redémarrage de l'application." \
        " * Si vous modifiez votre about:config pendant que le programme est en cours d'exécution, les modifications" \
        " * seront écrasées par le user.js lorsque l'application redémarrera." \
        ' *' \
        ' * Pour modifier durablement les préférences, vous devrez éditer le fichier user.js.' \
        ' */' \
        ''
    printf '/%s\n' '****************************************************************************'
    printf '%-76s*\n' ' * Vantirel' ' * version: 1.1' ' * url: https://www.torvik.fr'
    printf ' %s/\n' '****************************************************************************'
}

make_places() {
    sqlite3 "$1" <<'EOF'
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, visit_count INTEGER DEFAULT 0, last_visit_date INTEGER);
INSERT INTO moz_places (url, title, visit_count, last_visit_date) VALUES
  ('https://fr.wikipedia.org/', 'Wikipédia, l''encyclopédie libre', 14, 1743580000000000),
  ('https://www.service-public.fr/', 'Service Public', 3, 1743000000000000),
  ('https://www.meteofrance.com/', 'Météo-France', 27, 1743500000000000);
EOF
}

make_profile() {
    local folder=$1
    mkdir -p "$folder"
    make_places "$folder/places.sqlite"
    printf '{"created":1712345678000,"firstUse":null}\n' >"$folder/times.json"
}

# ---------------------------------------------------------------- profiles, groups, caches

make_store() {
    local file=$1
    shift
    {
        cat <<'EOF'
PRAGMA user_version = 1;
CREATE TABLE Profiles (id INTEGER NOT NULL PRIMARY KEY, path TEXT NOT NULL UNIQUE, name TEXT NOT NULL, avatar TEXT NOT NULL, themeId TEXT NOT NULL, themeFg TEXT NOT NULL, themeBg TEXT NOT NULL);
CREATE TABLE SharedPrefs (id INTEGER NOT NULL PRIMARY KEY, name TEXT NOT NULL UNIQUE, value NONE, isBoolean INTEGER);
INSERT INTO SharedPrefs (name, value, isBoolean) VALUES ('browser.profiles.enabled', 1, 1);
EOF
        local path name
        while (($#)); do
            path=$1 name=$2
            shift 2
            printf "INSERT INTO Profiles (path, name, avatar, themeId, themeFg, themeBg) VALUES (%s, %s, 'book', 'default-theme@mozilla.org', '#15141a', '#f9f9fb');\n" \
                "$(sql_quote "$path")" "$(sql_quote "$name")"
        done
    } | sqlite3 "$file"
}

# Cache entries are named by a 40-digit hex hash; contents and sizes only need to vary.
make_cache() {
    local entries=$1 count=$2 seed=20250324 blob name part size i j
    mkdir -p "$entries" "$entries/../doomed"
    printf 'cache index\n' >"$entries/../index"
    if [[ -n $cache_entries ]]; then
        make_sized_entries "$entries" "$cache_entries"
        return
    fi
    blob=$(printf '%0128d' 0)
    blob=$blob$blob$blob$blob$blob$blob$blob$blob
    blob=$blob$blob$blob$blob$blob$blob$blob$blob
    for ((i = 0; i < count; i++)); do
        name=""
        for ((j = 0; j < 5; j++)); do
            seed=$(((seed * 1103515245 + 12345) & 0x7fffffff))
            printf -v part "%08X" $(((seed * 2654435761) & 0xffffffff))
            name+=$part
        done
        size=$((100 + seed % 8000))
        printf '%s' "${blob:0:size}" >"$entries/$name"
    done
}

# COUNT entries of lengths as a used cache has them (median about 5 KB, a long tail up to 8 MB),
# given without writing their bytes: the program reads only each entry's length. One perl
# process, as a process per entry would take minutes for 100,000 of them.
make_sized_entries() {
    perl -e 'my ($folder, $count) = @ARGV;
        srand(20250324);
        for my $i (0 .. $count - 1) {
            my $path = sprintf("%s/%08X%08X%08X%08X%08X", $folder, (map { int(rand(2**32)) } 1 .. 4), $i);
            my $normal = sqrt(-2 * log(1 - rand())) * cos(6.283185307 * rand());
            my $length = exp(8.5 + 1.8 * $normal);
            open(my $entry, ">", $path) or die "make-sandbox.sh: cannot make $path: $!\n";
            truncate($entry, int($length < 8e6 ? $length : 8e6)) or die "make-sandbox.sh: cannot size $path: $!\n";
        }' "$1" "$2"
}

if ((with_profile)); then
    mkdir -p "$firefox_data/Profiles"
    printf '[%s]\nDefault=Profiles/%s\nLocked=1\n\n' "$install_hash" "$main_profile" >"$firefox_data/installs.ini"

    make_profile "$firefox_data/Profiles/$main_profile"
    write_main_prefs >"$firefox_data/Profiles/$main_profile/prefs.js"
    make_profile "$firefox_data/Profiles/$second_profile"
    write_second_prefs >"$firefox_data/Profiles/$second_profile/prefs.js"
    if ((with_user_js)); then
        write_user_js >"$firefox_data/Profiles/$main_profile/user.js"
    fi

    main_store=""
    ((stores == 0)) || main_store=$(store_id 1)
    {
        printf '[General]\nStartWithLastProfile=1\nVersion=2\n\n'
        printf '[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/%s\nDefault=1\n' "$main_profile"
        [[ -z $main_store ]] || printf 'StoreID=%s\n' "$main_store"
        printf '\n[Profile1]\nName=Travail\nIsRelative=1\nPath=Profiles/%s\n' "$second_profile"
        [[ -z $main_store ]] || printf 'StoreID=%s\n' "$main_store"
        # Each further store is a group of one profile of its own.
        for ((k = 2; k <= stores; k++)); do
            printf '\n[Profile%d]\nName=Profil %d\nIsRelative=1\nPath=Profiles/x%03dq7mz.Profil %d\nStoreID=%s\n' \
                "$k" "$k" "$k" "$k" "$(store_id "$k")"
        done
        printf '\n[Install%s]\nDefault=Profiles/%s\nLocked=1\n' "$install_hash" "$main_profile"
    } >"$firefox_data/profiles.ini"

    if ((stores > 0)); then
        mkdir -p "$firefox_data/Profile Groups"
        make_store "$firefox_data/Profile Groups/$main_store.sqlite" \
            "Profiles/$main_profile" default-release "Profiles/$second_profile" Travail
        for ((k = 2; k <= stores; k++)); do
            folder=$(printf 'x%03dq7mz.Profil %d' "$k" "$k")
            make_profile "$firefox_data/Profiles/$folder"
            write_second_prefs >"$firefox_data/Profiles/$folder/prefs.js"
            make_store "$firefox_data/Profile Groups/$(store_id "$k").sqlite" "Profiles/$folder" "Profil $k"
        done
    fi

    make_cache "$home/Library/Caches/Firefox/Profiles/$main_profile/cache2/entries" 36
fi

printf 'HOME=%s\n' "$home"
printf 'VANTIREL_ROOT=%s\n' "$root"
((with_profile)) && printf 'PROFILE=%s\n' "$firefox_data/Profiles/$main_profile"
printf 'FIREFOX_LOG=%s\n' "$dir/firefox.log"
