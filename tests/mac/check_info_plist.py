#!/usr/bin/env python3
"""Renders the bundle's Info.plist as the Apple build does and checks what macOS will read in it.

usage: check_info_plist.py <cmake> <source folder> <output file> <project version> <oldest macOS>
"""
import plistlib
import subprocess
import sys

cmake, source, output, version, macos_minimum = sys.argv[1:]
subprocess.run([cmake, f"-DSOURCE_DIR={source}", f"-DOUTPUT={output}", f"-DVERSION={version}",
                f"-DMACOS_MINIMUM={macos_minimum}", "-P", f"{source}/cmake/MacBundle.cmake"], check=True)

with open(output, "rb") as f:
    info = plistlib.load(f, fmt=plistlib.FMT_XML)  # raises on anything that is not a valid plist

major, minor = version.split(".")[:2]
expected = {
    # The same domain the program falls back to when it finds no bundle identifier.
    "CFBundleIdentifier": "fr.torvik.Vantirel",
    "CFBundleName": "Vantirel",
    "CFBundleDisplayName": "Vantirel",
    "CFBundleExecutable": "Vantirel",
    "CFBundlePackageType": "APPL",
    "CFBundleShortVersionString": f"{major}.{minor}",
    "CFBundleVersion": version,
    "LSMinimumSystemVersion": macos_minimum,
    # French alone, so that the menus and dialogs macOS itself provides speak French too.
    "CFBundleDevelopmentRegion": "fr",
    "CFBundleLocalizations": ["fr"],
    "NSHighResolutionCapable": True,
    "LSApplicationCategoryType": "public.app-category.utilities",
    "CFBundleIconFile": "Vantirel.icns",
}
faults = [f"{key}: {info.get(key)!r}, expected {value!r}" for key, value in expected.items()
          if info.get(key) != value]
# Without this text macOS refuses the quit event sent to Firefox, or asks with no reason given.
usage = info.get("NSAppleEventsUsageDescription", "")
if "Firefox" not in usage or "quitter" not in usage:
    faults.append(f"NSAppleEventsUsageDescription: {usage!r} does not say that Firefox is asked to quit")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
