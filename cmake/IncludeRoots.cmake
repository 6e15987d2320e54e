# The folders a library may include from are those of the libraries it links.
# Each library gets an include root of its own in the build tree, holding
# links to its own folder (or files) only, under their paths in the source
# tree, and that root is its only include folder: "window/layout/x.h" is
# then found only by what links marbelo_window_layout, and an include
# against the direction the libraries link fails to build.
#
#   marbelo_include_root(TARGET PUBLIC|PRIVATE|INTERFACE
#                        [FOLDERS folder...]     a folder, whole: "core" gives "core/x.h"
#                        [HEADERS_OF folder...]  the headers directly in a folder, not its subfolders
#                        [FILES file...])        single files
# Paths are relative to the top of the source tree.
function(marbelo_include_root target scope)
  cmake_parse_arguments(ARG "" "" "FOLDERS;HEADERS_OF;FILES" ${ARGN})
  set(root "${PROJECT_BINARY_DIR}/include_roots/${target}")
  set(paths ${ARG_FOLDERS} ${ARG_FILES})
  foreach(folder IN LISTS ARG_HEADERS_OF)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    list(APPEND paths ${headers})
  endforeach()
  # Made afresh at every configuration; removing a link never touches what it points to.
  file(REMOVE_RECURSE "${root}")
  foreach(path IN LISTS paths)
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${path}")
      message(FATAL_ERROR "${target}: no ${path} to include")
    endif()
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${path}" "${root}/${path}" RESULT failure SYMBOLIC)
    if(failure)
      # A file system without symbolic links (Windows without the right to
      # make them): the library includes from the whole tree, as it may.
      message(WARNING "${target}: cannot link ${path} into its include root (${failure}); "
                      "the include directions are not checked in this build")
      target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}")
      return()
    endif()
  endforeach()
  target_include_directories(${target} ${scope} "${root}")
endfunction()
