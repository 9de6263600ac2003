# The Apple build of the `vantirel` program: the Vantirel.app bundle, its installation with Qt
# deployed inside it, and the disk image. Included from the top CMakeLists.txt on Apple only.

set_target_properties(vantirel PROPERTIES
  MACOSX_BUNDLE TRUE
  OUTPUT_NAME ${VANTIREL_BUNDLE_NAME}
  MACOSX_BUNDLE_INFO_PLIST ${CMAKE_BINARY_DIR}/Info.plist)
vantirel_write_info_plist(${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/Info.plist
                          ${PROJECT_VERSION} ${CMAKE_OSX_DEPLOYMENT_TARGET})
target_sources(vantirel PRIVATE ${VANTIREL_MAC_ICON})
set_source_files_properties(${VANTIREL_MAC_ICON} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)

# Installing puts the bundle at the top of the prefix and makes it self-contained: macdeployqt,
# beside Qt's qmake, copies in the Qt frameworks and the platform, style and image-format plug-ins
# and writes qt.conf, to which the folder of Qt's French translation is added. Last, the bundle is
# signed ad hoc, as Apple silicon requires of every binary macdeployqt changed.
get_target_property(qmake Qt6::qmake LOCATION)
get_filename_component(qt_bin_dir ${qmake} DIRECTORY)
find_program(MACDEPLOYQT macdeployqt HINTS ${qt_bin_dir} NO_DEFAULT_PATH REQUIRED)
vantirel_qt_translations_dir(qt_translations_dir)

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /Applications CACHE PATH "Where cmake --install puts the application" FORCE)
endif()
install(TARGETS vantirel BUNDLE DESTINATION .)
set(bundle "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VANTIREL_BUNDLE_NAME}.app")
install(FILES ${qt_translations_dir}/${VANTIREL_QT_TRANSLATION}
        DESTINATION ${VANTIREL_BUNDLE_NAME}.app/Contents/Resources/translations)
install(CODE "
  execute_process(COMMAND \"${MACDEPLOYQT}\" \"${bundle}\" COMMAND_ERROR_IS_FATAL ANY)
  file(APPEND \"${bundle}/Contents/Resources/qt.conf\" \"Translations = Resources/translations\\n\")
  execute_process(COMMAND codesign --force --deep --sign - \"${bundle}\" COMMAND_ERROR_IS_FATAL ANY)
")

# cpack makes Vantirel-1.1.0.dmg, the bundle beside a link to /Applications.
set(CPACK_GENERATOR DragNDrop)
set(CPACK_PACKAGE_NAME ${VANTIREL_BUNDLE_NAME})
set(CPACK_PACKAGE_FILE_NAME ${VANTIREL_BUNDLE_NAME}-${PROJECT_VERSION})
set(CPACK_DMG_VOLUME_NAME ${VANTIREL_BUNDLE_NAME})
set(CPACK_PACKAGE_ICON ${CMAKE_SOURCE_DIR}/${VANTIREL_MAC_ICON})
include(CPack)
