# The Apple build of the `vantirel` program: the Vantirel.app bundle, its installation with Qt
# deployed inside it, and the disk image. Included from the top CMakeLists.txt on Apple only.

# The installed executable finds Qt's frameworks in the bundle through its run path: the installation
# removes the build's run path (Qt's own lib folder), and macdeployqt adds one only in place of a
# run path it removes itself.
set_target_properties(vantirel PROPERTIES
  MACOSX_BUNDLE TRUE
  OUTPUT_NAME ${VANTIREL_BUNDLE_NAME}
  MACOSX_BUNDLE_INFO_PLIST ${CMAKE_BINARY_DIR}/Info.plist
  INSTALL_RPATH "@executable_path/../Frameworks")
vantirel_write_info_plist(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/Info.plist
                          ${PROJECT_VERSION} ${CMAKE_OSX_DEPLOYMENT_TARGET})
target_sources(vantirel PRIVATE ${VANTIREL_MAC_ICON})
set_source_files_properties(${VANTIREL_MAC_ICON} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)

# QtGui loads QtDBus on a Mac, but macdeployqt misses a framework that only another framework
# names through @rpath; linked here, QtDBus is a dependency of the executable, which it follows.
find_package(Qt6 REQUIRED COMPONENTS DBus)
target_link_libraries(vantirel PRIVATE Qt6::DBus)

# Installing puts the bundle at the top of the prefix with Qt's French translation inside it, then
# makes it self-contained and signs it (cmake/MacDeploy.cmake).
get_target_property(qmake Qt6::qmake LOCATION)
get_filename_component(qt_bin_dir ${qmake} DIRECTORY)
find_program(MACDEPLOYQT macdeployqt HINTS ${qt_bin_dir} NO_DEFAULT_PATH REQUIRED)
find_program(OTOOL otool REQUIRED)
find_program(CODESIGN codesign REQUIRED)
vantirel_qt_translations_dir(qt_translations_dir)

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /Applications CACHE PATH "Where cmake --install puts the application" FORCE)
endif()
install(TARGETS vantirel BUNDLE DESTINATION .)
install(FILES ${qt_translations_dir}/${VANTIREL_QT_TRANSLATION}
        DESTINATION ${VANTIREL_BUNDLE_NAME}.app/Contents/Resources/translations)
install(CODE "
  include(\"${CMAKE_SOURCE_DIR}/cmake/MacDeploy.cmake\")
  vantirel_deploy_bundle(\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VANTIREL_BUNDLE_NAME}.app\" ${VANTIREL_BUNDLE_NAME}
                         \"${MACDEPLOYQT}\" \"${OTOOL}\" \"${CODESIGN}\")
")

# cpack makes Vantirel-1.1.0.dmg, the bundle beside a link to /Applications.
set(CPACK_GENERATOR DragNDrop)
set(CPACK_PACKAGE_NAME ${VANTIREL_BUNDLE_NAME})
set(CPACK_PACKAGE_FILE_NAME ${VANTIREL_BUNDLE_NAME}-${PROJECT_VERSION})
set(CPACK_DMG_VOLUME_NAME ${VANTIREL_BUNDLE_NAME})
set(CPACK_PACKAGE_ICON ${CMAKE_SOURCE_DIR}/${VANTIREL_MAC_ICON})
include(CPack)
