#!/usr/bin/env bash
# The Apple branch of the build, configured and installed on a system that is not macOS: a Darwin
# target with the host's compilers, a stand-in Qt (frameworks and plug-ins whose load commands are
# text, qmake, macdeployqt) and stand-in otool and codesign (standin/). Nothing is compiled: the
# bundle the build would make is laid out from the generated build files, then installed twice.
# Checks the order translation, macdeployqt, qt.conf, codesign; that the installed bundle holds
# every file it needs; that the library check refuses a library from outside the bundle.
# Usage: check_install.sh SOURCE_DIR CMAKE SQLITE_INCLUDE_DIR SQLITE_LIBRARY QT_LIBEXEC_DIR
set -euo pipefail
source_dir=$1 cmake=$2 sqlite_include=$3 sqlite_library=$4 qt_libexec=$5
standin=$source_dir/tests/mac/standin
work=$(mktemp -d "${TMPDIR:-/tmp}/mac_install.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
export STANDIN_LOG=$work/calls.log
export PATH=$standin/bin:$PATH
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A stand-in Mach-O file: the magic number of a 64-bit one, then its load commands as lines.
macho() {  # file, command lines...
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    { printf '\xcf\xfa\xed\xfe\n'; printf '%s\n' "$@"; } >"$file"
}
framework_id() { echo "@rpath/$1.framework/Versions/A/$1"; }
qt=$work/qt
framework() {  # name, names of the frameworks it loads...
    local name=$1 loads=() dep
    shift
    for dep in "$@"; do loads+=("LOAD $(framework_id "$dep")"); done
    macho "$qt/lib/$name.framework/Versions/A/$name" "ID $(framework_id "$name")" "${loads[@]}" \
        "LOAD /usr/lib/libc++.1.dylib" "RPATH @loader_path/../../../"
    ln -s A "$qt/lib/$name.framework/Versions/Current"
    ln -s "Versions/Current/$name" "$qt/lib/$name.framework/$name"
}
mkdir -p "$qt/bin" "$qt/translations"
cp "$standin/qt-bin/"* "$qt/bin/"
cp "$standin/qt/Qt6Config.cmake" "$qt/"
echo "stand-in translation" >"$qt/translations/qtbase_fr.qm"
# As Homebrew's Qt: QtGui loads QtDBus, which nothing else names.
framework QtCore
framework QtDBus QtCore
framework QtGui QtCore QtDBus
framework QtWidgets QtGui QtCore
framework QtNetwork QtCore
macho "$qt/plugins/platforms/libqcocoa.dylib" "LOAD $(framework_id QtGui)" "LOAD $(framework_id QtCore)" \
    "LOAD /System/Library/Frameworks/AppKit.framework/Versions/C/AppKit" "RPATH /opt/homebrew/lib"
macho "$qt/plugins/styles/libqmacstyle.dylib" "LOAD $(framework_id QtWidgets)" "LOAD $(framework_id QtGui)" \
    "LOAD $(framework_id QtCore)"

build=$work/build
"$cmake" -S "$source_dir" -B "$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$standin/darwin-toolchain.cmake" \
    -DQt6_DIR="$qt" -DSTANDIN_HOST_QT_LIBEXEC="$qt_libexec" -DBUILD_TESTING=OFF \
    -DSQLite3_INCLUDE_DIR="$sqlite_include" -DSQLite3_LIBRARY="$sqlite_library" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "FAIL: the Apple branch does not configure"; exit 1; }

# The bundle as the build makes it: the executable loads the Qt frameworks it is linked with, the
# Info.plist is the one CMake generated in it, and the icon is copied in only if the build says so.
link=$build/CMakeFiles/vantirel.dir/link.txt
app=$build/Vantirel.app/Contents
loads=()
for name in $(grep -o 'Qt[A-Za-z]*\.framework' "$link" | sort -u); do
    loads+=("LOAD $(framework_id "${name%.framework}")")
done
((${#loads[@]})) || fail "the executable links no Qt framework: $(cat "$link")"
macho "$app/MacOS/Vantirel" "${loads[@]}" "LOAD /usr/lib/libc++.1.dylib" "RPATH /opt/homebrew/lib"
[[ -f $app/Info.plist ]] || fail "CMake generated no Info.plist in the bundle"
grep -q 'Vantirel.app/Contents/Resources/Vantirel.icns' "$build/CMakeFiles/vantirel.dir/build.make" ||
    fail "the build does not copy the icon into Contents/Resources"
mkdir -p "$app/Resources"
cp "$source_dir/resources/Vantirel.icns" "$app/Resources/"

install=$work/install
bundle=$install/Vantirel.app
for run in 1 2; do
    "$cmake" --install "$build" --prefix "$install" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "installation $run failed"; }
done
expected="macdeployqt $bundle -always-overwrite | translation present
codesign --force --deep --sign - $bundle | qt.conf Translations lines: 1"
expected="$expected
$expected"
[[ $(cat "$STANDIN_LOG") == "$expected" ]] ||
    fail "the installation's steps, twice:"$'\n'"$(cat "$STANDIN_LOG")"$'\n'"expected:"$'\n'"$expected"
grep -q 'Checked the libraries of 8 Mach-O files' "$work/install.log" || fail "the libraries were not checked"

for part in Info.plist MacOS/Vantirel Resources/Vantirel.icns Resources/translations/qtbase_fr.qm \
            Resources/qt.conf Frameworks/QtCore.framework/QtCore Frameworks/QtGui.framework/QtGui \
            Frameworks/QtWidgets.framework/QtWidgets Frameworks/QtNetwork.framework/QtNetwork \
            Frameworks/QtDBus.framework/QtDBus PlugIns/platforms/libqcocoa.dylib PlugIns/styles/libqmacstyle.dylib; do
    [[ -e $bundle/Contents/$part ]] || fail "missing from the installed bundle: $part"
done
grep -q '<string>Vantirel</string>' "$bundle/Contents/Info.plist" || fail "Info.plist names no Vantirel executable"

# A library that loads what the bundle lacks, or anything from the build machine, stops it.
cat >"$work/check.cmake" <<CHECK
include("$source_dir/cmake/MacDeploy.cmake")
vantirel_check_bundle_libraries("$bundle" otool Vantirel)
CHECK
macho "$bundle/Contents/PlugIns/imageformats/libqsvg.dylib" "LOAD $(framework_id QtSvg)" \
    "LOAD /opt/homebrew/opt/libpng/lib/libpng16.16.dylib" "LOAD @loader_path/libqgif.dylib" "LOAD $(framework_id QtGui)"
if "$cmake" -P "$work/check.cmake" >"$work/check.log" 2>&1; then
    fail "the library check let a library from outside the bundle through"
fi
for reference in "$(framework_id QtSvg)" /opt/homebrew/opt/libpng/lib/libpng16.16.dylib @loader_path/libqgif.dylib; do
    grep -qF "PlugIns/imageformats/libqsvg.dylib loads $reference," "$work/check.log" ||
        fail "the library check does not name $reference"
done
if grep -qF "loads $(framework_id QtGui)," "$work/check.log"; then fail "the library check refused QtGui"; cat "$work/check.log"; fi

((failed == 0)) && echo "the Apple branch configures, installs in order, and checks every library"
exit "$failed"
