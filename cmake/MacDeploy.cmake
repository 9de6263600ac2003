# What the installation does to the bundle once CMake has copied it, included by the install
# script that cmake/MacApp.cmake writes: Qt deployed inside it, qt.conf completed, every library
# checked, the whole signed.

# An install script sets no policies; the functions keep these, those of the project.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21)

# Mach-O files begin with one of these: 32- and 64-bit, either byte order, and universal files.
set(_vantirel_macho_magics feedface feedfacf cefaedfe cffaedfe cafebabe bebafeca)

# The lines of a command's output.
function(_vantirel_output_lines result)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status})")
  endif()
  string(REPLACE "\n" ";" lines "${text}")
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

# `otool -arch all <option> <file>`, one section per architecture: a universal file's slices are each
# headed "<file> (architecture <name>):", a thin file's one section "<file>:" (named "thin" here).
# Without -arch all, otool shows a universal file's host slice alone. Sets <prefix>_archs to the
# names and <prefix>_<name> to each section's lines.
function(_vantirel_otool_sections otool option file prefix)
  _vantirel_output_lines(lines "${otool}" -arch all ${option} "${file}")
  set(archs "")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "${file} (architecture " at)
    if(line STREQUAL "${file}:")
      set(arch thin)
    elseif(at EQUAL 0 AND line MATCHES "\\(architecture ([^)]+)\\):$")
      set(arch "${CMAKE_MATCH_1}")
    else()
      list(APPEND section_${arch} "${line}")
      continue()
    endif()
    list(APPEND archs ${arch})
    set(section_${arch} "")
  endforeach()
  set(${prefix}_archs "${archs}" PARENT_SCOPE)
  foreach(arch IN LISTS archs)
    set(${prefix}_${arch} "${section_${arch}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The folders that the LC_RPATH commands of one section of `otool -l` name, with @executable_path
# and @loader_path replaced.
function(_vantirel_rpath_dirs lines executable_dir loader_dir result)
  set(dirs "")
  set(in_rpath FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^ *cmd LC_RPATH$")
      set(in_rpath TRUE)
    elseif(line MATCHES "^ *cmd ")
      set(in_rpath FALSE)
    elseif(in_rpath AND line MATCHES "^ *path (.+) \\(offset [0-9]+\\)$")
      _vantirel_expand("${CMAKE_MATCH_1}" "${executable_dir}" "${loader_dir}" dir)
      list(APPEND dirs "${dir}")
    endif()
  endforeach()
  set(${result} "${dirs}" PARENT_SCOPE)
endfunction()

# Replaces @executable_path and @loader_path at the start of a path.
function(_vantirel_expand path executable_dir loader_dir result)
  string(REGEX REPLACE "^@executable_path" "${executable_dir}" path "${path}")
  string(REGEX REPLACE "^@loader_path" "${loader_dir}" path "${path}")
  set(${result} "${path}" PARENT_SCOPE)
endfunction()

# Checks every slice of every Mach-O file of the bundle and stops the installation with the list of
# what does not resolve inside it. otool is the `otool` command to run; executable_name is the file
# in Contents/MacOS that dyld starts, whose folder is @executable_path and whose run paths every
# library of the same architecture inherits.
function(vantirel_check_bundle_libraries bundle otool executable_name)
  get_filename_component(bundle "${bundle}" REALPATH)
  set(executable_dir "${bundle}/Contents/MacOS")
  set(executable "${executable_dir}/${executable_name}")
  if(NOT EXISTS "${executable}")
    message(FATAL_ERROR "${bundle}: no executable Contents/MacOS/${executable_name}")
  endif()

  file(GLOB_RECURSE files LIST_DIRECTORIES false "${bundle}/Contents/*")
  set(machos "")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${file}")
      file(READ "${file}" magic LIMIT 4 HEX)
      if(magic IN_LIST _vantirel_macho_magics)
        list(APPEND machos "${file}")
      endif()
    endif()
  endforeach()
  if(NOT executable IN_LIST machos)
    message(FATAL_ERROR "${executable} is not a Mach-O file")
  endif()

  # The executable's run paths by architecture, and all of them for a slice otool names none of.
  _vantirel_otool_sections("${otool}" -l "${executable}" executable)
  set(executable_rpaths "")
  foreach(arch IN LISTS executable_archs)
    _vantirel_rpath_dirs("${executable_${arch}}" "${executable_dir}" "${executable_dir}" executable_rpaths_${arch})
    list(APPEND executable_rpaths ${executable_rpaths_${arch}})
  endforeach()

  set(faults "")
  foreach(file IN LISTS machos)
    file(RELATIVE_PATH name "${bundle}" "${file}")
    get_filename_component(loader_dir "${file}" DIRECTORY)
    _vantirel_otool_sections("${otool}" -D "${file}" id)
    _vantirel_otool_sections("${otool}" -l "${file}" commands)
    _vantirel_otool_sections("${otool}" -L "${file}" loads)
    foreach(arch IN LISTS loads_archs)
      # A library's own install name (otool -D) heads its list but is not loaded.
      set(own_id "${id_${arch}}")
      _vantirel_rpath_dirs("${commands_${arch}}" "${executable_dir}" "${loader_dir}" rpath_dirs)
      if(DEFINED executable_rpaths_${arch})
        list(APPEND rpath_dirs ${executable_rpaths_${arch}})
      else()
        list(APPEND rpath_dirs ${executable_rpaths})
      endif()
      set(slice "")
      if(NOT arch STREQUAL "thin")
        set(slice " (${arch})")
      endif()

      # Every line, weak links (", weak") and re-exports included.
      foreach(line IN LISTS loads_${arch})
        if(NOT line MATCHES "^\t(.+) \\(compatibility version .*\\)$")
          continue()
        endif()
        set(reference "${CMAKE_MATCH_1}")
        if(reference IN_LIST own_id OR reference MATCHES "^/(System|usr/lib)/")
          continue()
        endif()
        set(candidates "")
        if(reference MATCHES "^@rpath/(.+)")
          foreach(dir IN LISTS rpath_dirs)
            list(APPEND candidates "${dir}/${CMAKE_MATCH_1}")
          endforeach()
        elseif(reference MATCHES "^@(executable|loader)_path/")
          _vantirel_expand("${reference}" "${executable_dir}" "${loader_dir}" candidate)
          list(APPEND candidates "${candidate}")
        endif()
        # An absolute path is never accepted: even one into the bundle breaks once the bundle moves.
        # A file outside the bundle is refused even where it exists: it is the build machine's.
        set(found FALSE)
        foreach(candidate IN LISTS candidates)
          get_filename_component(real "${candidate}" REALPATH)
          string(FIND "${real}" "${bundle}/" at)
          if(at EQUAL 0 AND EXISTS "${real}" AND NOT IS_DIRECTORY "${real}")
            set(found TRUE)
            break()
          endif()
        endforeach()
        if(NOT found)
          string(APPEND faults "  ${name}${slice} loads ${reference}, which is not in the bundle\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "The bundle would not start on a Mac without the build machine's libraries:\n${faults}")
  endif()
  list(LENGTH machos count)
  message(STATUS "Checked the libraries of ${count} Mach-O files in ${bundle}")
endfunction()

# Deploys Qt into the installed bundle and signs it. macdeployqt copies in the Qt frameworks and
# the platform, style and image-format plug-ins, replacing those of an earlier installation, and
# writes qt.conf; the folder of the French translation, which the install rule has already put in
# Resources/translations, is added to qt.conf once. The libraries are then checked, and the bundle
# is signed ad hoc, as Apple silicon requires of every binary macdeployqt changed.
function(vantirel_deploy_bundle bundle executable_name macdeployqt otool codesign)
  execute_process(COMMAND "${macdeployqt}" "${bundle}" -always-overwrite COMMAND_ERROR_IS_FATAL ANY)
  set(qt_conf "${bundle}/Contents/Resources/qt.conf")
  set(conf "")
  if(EXISTS "${qt_conf}")
    file(READ "${qt_conf}" conf)
  endif()
  if(NOT conf MATCHES "(^|\n)Translations *=")
    if(NOT conf STREQUAL "" AND NOT conf MATCHES "\n$")
      string(APPEND conf "\n")
    endif()
    file(WRITE "${qt_conf}" "${conf}Translations = Resources/translations\n")
  endif()
  vantirel_check_bundle_libraries("${bundle}" "${otool}" "${executable_name}")
  execute_process(COMMAND "${codesign}" --force --deep --sign - "${bundle}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

cmake_policy(POP)
