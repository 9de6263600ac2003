#!/usr/bin/env bash
# The Apple branch of the build, configured and installed on a system that is not macOS as the
# workflow builds it on a Mac: a Darwin target for Apple silicon and Intel with the host's
# compilers, a stand-in SDK, a stand-in of Qt's own binaries (universal frameworks and plug-ins
# whose load commands are text, qmake, macdeployqt) and stand-in otool, install_name_tool and
# codesign (standin/). Nothing is compiled: a stand-in linker makes the program from the link line
# CMake wrote, which is then installed twice, and once more staged as CPack stages it.
# Checks the order translation, macdeployqt, qt.conf, codesign; that each installed program finds
# its frameworks through its install run path, in both slices; that the bundle holds every file it
# needs; that the library check refuses, in either slice, a library from outside the bundle.
# Usage: check_install.sh SOURCE_DIR CMAKE QT_LIBEXEC_DIR
set -euo pipefail
source_dir=$1 cmake=$2 qt_libexec=$3
standin=$source_dir/tests/mac/standin
work=$(mktemp -d "${TMPDIR:-/tmp}/mac_install.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
export STANDIN_LOG=$work/calls.log
# The stand-ins are Python scripts, called often: they run the interpreter itself, not a version
# manager's shim in front of it, which would cost half a second a call.
mkdir "$work/python"
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$work/python/python3"
export PATH=$standin/bin:$work/python:$PATH
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A stand-in Mach-O file (standin/macho.py): a magic number, then load-command lines; ARCH lines
# open the slices of a universal file.
macho() {  # file, lines...
    local file=$1 magic='\xcf\xfa\xed\xfe'
    shift
    [[ $1 == ARCH* ]] && magic='\xca\xfe\xba\xbe'
    mkdir -p "$(dirname "$file")"
    { printf "$magic\n"; printf '%s\n' "$@"; } >"$file"
}
# The same load commands in both slices, Intel's first as lipo writes them.
universal() {  # file, command lines...
    local file=$1
    shift
    macho "$file" "ARCH x86_64" "$@" "ARCH arm64" "$@"
}
framework_id() { echo "@rpath/$1.framework/Versions/A/$1"; }

# Qt's own binaries: universal, named by @rpath. QtGui loads QtDBus, which nothing else names. The
# plug-ins' own run path leads to Qt's lib folder in Qt's tree and nowhere in a bundle: there they
# reach the frameworks through the executable's run path.
qt=$work/qt
framework() {  # name, names of the frameworks it loads...
    local name=$1 loads=() dep
    shift
    for dep in "$@"; do loads+=("LOAD $(framework_id "$dep")"); done
    universal "$qt/lib/$name.framework/Versions/A/$name" "ID $(framework_id "$name")" "${loads[@]}" \
        "LOAD /usr/lib/libc++.1.dylib" "RPATH @loader_path/../../../"
    ln -s A "$qt/lib/$name.framework/Versions/Current"
    ln -s "Versions/Current/$name" "$qt/lib/$name.framework/$name"
}
mkdir -p "$qt/bin" "$qt/translations"
cp "$standin/qt-bin/"* "$qt/bin/"
cp "$standin/qt/Qt6Config.cmake" "$qt/"
echo "stand-in translation" >"$qt/translations/qtbase_fr.qm"
framework QtCore
framework QtDBus QtCore
framework QtGui QtCore QtDBus
framework QtWidgets QtGui QtCore
framework QtNetwork QtCore
universal "$qt/plugins/platforms/libqcocoa.dylib" "LOAD $(framework_id QtGui)" "LOAD $(framework_id QtCore)" \
    "LOAD /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" \
    "LOAD_WEAK /System/Library/Frameworks/UniformTypeIdentifiers.framework/Versions/A/UniformTypeIdentifiers" \
    "RPATH @loader_path/../../lib"
universal "$qt/plugins/styles/libqmacstyle.dylib" "LOAD $(framework_id QtWidgets)" "LOAD_WEAK $(framework_id QtGui)" \
    "LOAD $(framework_id QtCore)" "RPATH @loader_path/../../lib"

# The SDK's stubs of the system libraries the program links, and SQLite's header.
sdk=$work/MacOSX.sdk
stub() {  # file, install name
    mkdir -p "$(dirname "$1")"
    printf -- "--- !tapi-tbd\ntbd-version:     4\ntargets:         [ x86_64-macos, arm64-macos, arm64e-macos ]\ninstall-name:    '%s'\n...\n" \
        "$2" >"$1"
}
stub "$sdk/usr/lib/libsqlite3.tbd" /usr/lib/libsqlite3.dylib
stub "$sdk/System/Library/Frameworks/AppKit.framework/AppKit.tbd" /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit
stub "$sdk/System/Library/Frameworks/CoreServices.framework/CoreServices.tbd" \
    /System/Library/Frameworks/CoreServices.framework/Versions/A/CoreServices
mkdir -p "$sdk/usr/include"
: >"$sdk/usr/include/sqlite3.h"
# A Homebrew prefix, which a developer's configure names, with a SQLite for Apple silicon alone.
homebrew=$work/homebrew
mkdir -p "$homebrew/include"
: >"$homebrew/include/sqlite3.h"
macho "$homebrew/lib/libsqlite3.dylib" "ID /opt/homebrew/opt/sqlite/lib/libsqlite3.0.dylib"

build=$work/build
"$cmake" -S "$source_dir" -B "$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$standin/darwin-toolchain.cmake" \
    -DQt6_DIR="$qt" -DSTANDIN_HOST_QT_LIBEXEC="$qt_libexec" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_OSX_ARCHITECTURES="arm64;x86_64" -DCMAKE_OSX_SYSROOT="$sdk" -DCMAKE_PREFIX_PATH="$homebrew" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "FAIL: the Apple branch does not configure"; exit 1; }

# The program as the build makes it: linked from CMake's link line, in the bundle whose Info.plist
# CMake generated; the icon is copied in only if the build says so.
link=$build/CMakeFiles/vantirel.dir/link.txt
read -r _ link_arguments <"$link"
(cd "$build" && eval "\"\$standin/link\" $link_arguments") || { cat "$link"; echo "FAIL: the program does not link"; exit 1; }
app=$build/Vantirel.app/Contents
[[ -f $app/Info.plist ]] || fail "CMake generated no Info.plist in the bundle"
grep -q 'Vantirel.app/Contents/Resources/Vantirel.icns' "$build/CMakeFiles/vantirel.dir/build.make" ||
    fail "the build does not copy the icon into Contents/Resources"
mkdir -p "$app/Resources"
cp "$source_dir/resources/Vantirel.icns" "$app/Resources/"

# What the installation must have done to a bundle, in this order.
steps() {  # bundle
    echo "macdeployqt $1 -always-overwrite | translation present"
    echo "codesign --force --deep --sign - $1 | qt.conf Translations lines: 1"
}
install=$work/install
bundle=$install/Vantirel.app
for run in 1 2; do
    "$cmake" --install "$build" --prefix "$install" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "installation $run failed"; }
done
expected=$(steps "$bundle"; steps "$bundle")
[[ $(cat "$STANDIN_LOG") == "$expected" ]] ||
    fail "the installation's steps, twice:"$'\n'"$(cat "$STANDIN_LOG")"$'\n'"expected:"$'\n'"$expected"
grep -qF "Checked the libraries of 8 Mach-O files in $bundle" "$work/install.log" || fail "the libraries were not checked"

: >"$STANDIN_LOG"
stage=$work/stage
staged=$stage/Applications/Vantirel.app
DESTDIR=$stage "$cmake" --install "$build" --prefix /Applications >"$work/stage.log" 2>&1 ||
    { cat "$work/stage.log"; fail "the staged installation failed"; }
[[ $(cat "$STANDIN_LOG") == "$(steps "$staged")" ]] ||
    fail "the staged installation's steps:"$'\n'"$(cat "$STANDIN_LOG")"$'\n'"expected:"$'\n'"$(steps "$staged")"
grep -qF "Checked the libraries of 8 Mach-O files in $staged" "$work/stage.log" ||
    fail "the libraries of the staged bundle were not checked"

for app in "$bundle" "$staged"; do
    for part in Info.plist MacOS/Vantirel Resources/Vantirel.icns Resources/translations/qtbase_fr.qm \
                Resources/qt.conf Frameworks/QtCore.framework/QtCore Frameworks/QtGui.framework/QtGui \
                Frameworks/QtWidgets.framework/QtWidgets Frameworks/QtNetwork.framework/QtNetwork \
                Frameworks/QtDBus.framework/QtDBus PlugIns/platforms/libqcocoa.dylib PlugIns/styles/libqmacstyle.dylib; do
        [[ -e $app/Contents/$part ]] || fail "missing from $app: $part"
    done
    grep -q '<string>Vantirel</string>' "$app/Contents/Info.plist" || fail "Info.plist names no Vantirel executable"
    # Each slice's run paths: the build's is gone, the bundle's Frameworks folder is there.
    executable=$app/Contents/MacOS/Vantirel
    rpaths=$(otool -arch all -l "$executable" |
        awk '/:$/ { print } /cmd LC_RPATH/ { getline; getline; sub(/^ *path /, ""); sub(/ \(offset [0-9]+\)$/, ""); print }')
    expected="$executable (architecture x86_64):
@executable_path/../Frameworks
$executable (architecture arm64):
@executable_path/../Frameworks"
    [[ $rpaths == "$expected" ]] || fail "the installed program's run paths:"$'\n'"$rpaths"$'\n'"expected:"$'\n'"$expected"
    # Read whole before grep: a grep -q that stops at the match would kill otool with a broken pipe.
    libraries=$(otool -L "$executable") && grep -qF $'\t/usr/lib/libsqlite3.dylib (' <<<"$libraries" ||
        fail "the program does not load the system's SQLite"
done

# What the library check refuses, each in the slice that holds it: a framework the bundle lacks in
# the Intel slice alone, which otool shows only when asked for every slice; a missing file next to
# a plug-in in the second slice alone; a Homebrew library reached from a plug-in as a Homebrew Qt's
# plug-ins reach it, whose file exists outside the bundle; a weak link to the build machine's
# library; an absolute path into the bundle. QtGui, through the executable's run path, passes.
formats=$bundle/Contents/PlugIns/imageformats
macho "$formats/libqsvg.dylib" "ARCH x86_64" "LOAD $(framework_id QtSvg)" "LOAD $(framework_id QtGui)" \
    "ARCH arm64" "LOAD $(framework_id QtGui)"
macho "$formats/libqgif.dylib" "ARCH x86_64" "LOAD $(framework_id QtGui)" \
    "ARCH arm64" "LOAD @loader_path/libqgifdecoder.dylib" "LOAD $(framework_id QtGui)"
universal "$formats/libqpng.dylib" "LOAD @loader_path/../../../../opt/libpng/lib/libpng16.16.dylib" \
    "LOAD $(framework_id QtGui)" "RPATH @loader_path/../../lib"
macho "$install/opt/libpng/lib/libpng16.16.dylib" "ID /opt/homebrew/opt/libpng/lib/libpng16.16.dylib"
universal "$formats/libqico.dylib" "LOAD_WEAK /opt/homebrew/opt/glib/lib/libglib-2.0.0.dylib" "LOAD $(framework_id QtGui)"
macho "$formats/libqjpeg.dylib" "LOAD $bundle/Contents/Frameworks/QtGui.framework/Versions/A/QtGui"
refused=(
    "libqsvg.dylib (x86_64) loads $(framework_id QtSvg)"
    "libqgif.dylib (arm64) loads @loader_path/libqgifdecoder.dylib"
    "libqpng.dylib (x86_64) loads @loader_path/../../../../opt/libpng/lib/libpng16.16.dylib"
    "libqpng.dylib (arm64) loads @loader_path/../../../../opt/libpng/lib/libpng16.16.dylib"
    "libqico.dylib (x86_64) loads /opt/homebrew/opt/glib/lib/libglib-2.0.0.dylib"
    "libqico.dylib (arm64) loads /opt/homebrew/opt/glib/lib/libglib-2.0.0.dylib"
    "libqjpeg.dylib loads $bundle/Contents/Frameworks/QtGui.framework/Versions/A/QtGui"
)
cat >"$work/check.cmake" <<CHECK
include("$source_dir/cmake/MacDeploy.cmake")
vantirel_check_bundle_libraries("$bundle" otool Vantirel)
CHECK
if "$cmake" -P "$work/check.cmake" >"$work/check.log" 2>&1; then
    fail "the library check let a library from outside the bundle through"
fi
for fault in "${refused[@]}"; do
    grep -qF "PlugIns/imageformats/$fault, which is not in the bundle" "$work/check.log" ||
        fail "the library check does not name: $fault"
done
if grep -qF "loads $(framework_id QtGui)," "$work/check.log"; then fail "the library check refused QtGui"; fi
((failed == 0)) || cat "$work/check.log"

((failed == 0)) && echo "the Apple branch configures, links universal, installs in order, and checks every library"
exit "$failed"
