# A stand-in Qt 6 package for configuring the Apple build elsewhere: each module is a framework of
# the stand-in Qt folder laid out by check_install.sh, imported as Qt's own exported targets import
# it (a framework whose install name starts with @rpath, so that CMake links with a build run path
# to the folder and removes it at installation); qmake and macdeployqt are its scripts. moc and rcc
# are the host's, which the configuration asks about.
set(_standin_qt "${CMAKE_CURRENT_LIST_DIR}")
foreach(module Core Gui Widgets Network DBus)
  if(NOT TARGET Qt6::${module})
    add_library(Qt6::${module} SHARED IMPORTED)
    set_target_properties(Qt6::${module} PROPERTIES
      FRAMEWORK TRUE
      IMPORTED_LOCATION "${_standin_qt}/lib/Qt${module}.framework/Versions/A/Qt${module}"
      IMPORTED_SONAME "@rpath/Qt${module}.framework/Versions/A/Qt${module}"
      INTERFACE_QT_MAJOR_VERSION 6)
  endif()
  set(Qt6${module}_FOUND TRUE)
  set(Qt6_${module}_FOUND TRUE)
endforeach()
foreach(tool moc rcc)
  if(NOT TARGET Qt6::${tool})
    add_executable(Qt6::${tool} IMPORTED)
    set_target_properties(Qt6::${tool} PROPERTIES IMPORTED_LOCATION "${STANDIN_HOST_QT_LIBEXEC}/${tool}")
  endif()
endforeach()
if(NOT TARGET Qt6::qmake)
  add_executable(Qt6::qmake IMPORTED)
  set_target_properties(Qt6::qmake PROPERTIES IMPORTED_LOCATION "${_standin_qt}/bin/qmake")
endif()
set(Qt6Core_VERSION_MAJOR 6)
set(Qt6Core_VERSION_MINOR 8)
set(Qt6_VERSION 6.8.3)
set(Qt6_FOUND TRUE)
