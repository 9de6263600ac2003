# Fails when the logic library leans on the GUI: a Widgets, Gui or Network library among what it
# links, or a source of it that includes a file of shell/, a glue or window header, a file of
# platform/gui/ or platform/mac/ (by any path) or a Qt Widgets, Gui or Network header, or that
# names the GUI's services (dialogs, desktop, HTTP client), which the logic reports to its callers
# instead of reaching.
# cmake -DLINKS=<file> -DSOURCES=<file> -P logic_layer_check.cmake, with the files that
# file(GENERATE) wrote from the target's properties.
file(READ "${LINKS}" links)
if(links MATCHES "(Widgets|Gui|Network)")
  message(FATAL_ERROR "vantirel_logic links ${CMAKE_MATCH_1}: ${links}")
endif()

# The target's sources hold, beside the project's files, what the build tools add: autogen's
# mocs_compilation.cpp, and under Ninja its stamp files (one of which is never written). Only C and
# C++ (and Objective-C++) sources and headers are read.
file(STRINGS "${SOURCES}" sources)
list(FILTER sources INCLUDE REGEX "\\.(c|cc|cpp|cxx|mm|h|hh|hpp|hxx)$")
if(NOT sources)
  message(FATAL_ERROR "no logic source to check in ${SOURCES}")
endif()
set(forbidden_include "#[ \t]*include[ \t]*[<\"](shell/[^\">]*|[^\">]*Glue\\.h|[^\">]*/Wnd_[^\">]*|([^\">]*/)?(gui|mac)/[^\">]*|Qt(Widgets|Gui|Network)[^\">]*)[\">]")
set(forbidden_name "(^|[^A-Za-z0-9_])(dialogs|desktop|guiServices)[ \t]*\\(|platform::(Dialogs|MessageDialog|DialogIcon|DialogButton|Desktop|OsVersion|HttpClient|NetworkError|GuiServices)([^A-Za-z0-9_]|$)")
set(faults "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "${forbidden_include}|${forbidden_name}")
  foreach(line IN LISTS lines)
    string(APPEND faults "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "logic sources that include GUI files or call the GUI's services:${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} logic sources, links: ${links}")
