# Every repository file the Apple build names exists, every file in platform/mac/ is among them,
# and the Qt installation holds the translation the bundle takes from it. Run as
#   cmake -DSOURCE_DIR=<source folder> -DQT_TRANSLATIONS_DIR=<folder> -P check_files.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/MacBundle.cmake)

set(faults "")
foreach(file IN LISTS VANTIREL_MAC_FILES)
  if(NOT EXISTS "${SOURCE_DIR}/${file}")
    string(APPEND faults "missing: ${file}\n")
  endif()
endforeach()
file(GLOB mac_folder RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/platform/mac/*")
foreach(file IN LISTS mac_folder)
  if(NOT file IN_LIST VANTIREL_MAC_SOURCES)
    string(APPEND faults "not built on a Mac: ${file}\n")
  endif()
endforeach()
if(NOT EXISTS "${QT_TRANSLATIONS_DIR}/${VANTIREL_QT_TRANSLATION}")
  string(APPEND faults "missing: ${QT_TRANSLATIONS_DIR}/${VANTIREL_QT_TRANSLATION}\n")
endif()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
