# Removes every file that `cmake --install` wrote, as listed in its manifest, then the program's
# own doc folder if it is left empty. Shared folders (bin, share/applications, the icon theme)
# stay: other programs use them. The manifest lists the paths without DESTDIR: an install into a
# DESTDIR is removed with the same DESTDIR in the environment.
#
#   [DESTDIR=...] cmake -DMANIFEST=build/install_manifest.txt -P cmake/Uninstall.cmake
if(NOT MANIFEST)
  message(FATAL_ERROR "usage: cmake -DMANIFEST=path/to/install_manifest.txt -P Uninstall.cmake")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist "
                      "(install from this build folder first).")
endif()

file(STRINGS "${MANIFEST}" installed)
set(failed)
set(removed 0)
set(ownFolders)
foreach(listed IN LISTS installed)
  set(file "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      list(APPEND failed "${file}")
    else()
      math(EXPR removed "${removed} + 1")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(folderName "${folder}" NAME)
  if(folderName STREQUAL "pendrel")
    list(APPEND ownFolders "${folder}")
  endif()
endforeach()

if(removed EQUAL 0 AND NOT failed)
  # Most likely the install went into a DESTDIR and this run was not given it: keep the list.
  message(FATAL_ERROR "None of the installed files is there (DESTDIR is \"$ENV{DESTDIR}\"): "
                      "give the DESTDIR of the install. ${MANIFEST} is kept.")
endif()
if(failed)
  list(JOIN failed "\n  " failedList)
  message(FATAL_ERROR "Could not remove (permissions? try as the user who installed):\n  ${failedList}")
endif()

list(REMOVE_DUPLICATES ownFolders)
foreach(folder IN LISTS ownFolders)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  if(IS_DIRECTORY "${folder}" AND NOT left)
    message(STATUS "Removing ${folder}/")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()

# A second uninstall has nothing to do, and says so.
file(REMOVE "${MANIFEST}")
