# What the Mac application bundle is made of. The Apple build (cmake/MacApp.cmake) and the checks
# that run on every other system (tests/mac/) both take it from here.

set(VANTIREL_BUNDLE_NAME Vantirel)
set(VANTIREL_BUNDLE_IDENTIFIER fr.torvik.Vantirel)
set(VANTIREL_ICON_FILE Vantirel.icns)
set(VANTIREL_QT_TRANSLATION qtbase_fr.qm)

# The repository's files that only the Apple build uses, relative to the source folder.
set(VANTIREL_MAC_SOURCES platform/mac/MacServices.mm platform/mac/MacServices.h)
set(VANTIREL_MAC_ICON resources/${VANTIREL_ICON_FILE})
set(VANTIREL_INFO_PLIST_TEMPLATE resources/Info.plist.in)
set(VANTIREL_MAC_FILES ${VANTIREL_MAC_SOURCES} ${VANTIREL_MAC_ICON} ${VANTIREL_INFO_PLIST_TEMPLATE})

# Writes the bundle's Info.plist from the template: version "1.1.0" gives the short version "1.1".
function(vantirel_write_info_plist source_dir output version macos_minimum)
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" VANTIREL_SHORT_VERSION "${version}")
  set(VANTIREL_VERSION "${version}")
  set(VANTIREL_MACOS_MINIMUM "${macos_minimum}")
  configure_file("${source_dir}/${VANTIREL_INFO_PLIST_TEMPLATE}" "${output}" @ONLY)
endfunction()

# The folder of the Qt installation's own translations, as its qmake reports it.
function(vantirel_qt_translations_dir result)
  get_target_property(qmake Qt6::qmake LOCATION)
  execute_process(COMMAND "${qmake}" -query QT_INSTALL_TRANSLATIONS
                  OUTPUT_VARIABLE folder OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${result} "${folder}" PARENT_SCOPE)
endfunction()

# Run as a script (cmake -DSOURCE_DIR=… -DOUTPUT=… -DVERSION=… -DMACOS_MINIMUM=… -P MacBundle.cmake),
# it writes the Info.plist as the Apple build does.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.21)
  vantirel_write_info_plist("${SOURCE_DIR}" "${OUTPUT}" "${VERSION}" "${MACOS_MINIMUM}")
endif()
