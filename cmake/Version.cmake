# The version has one home, resources/version.h: the version record, the
# command's --version and the project's own version all come from it.
function(marbelo_read_version header out_var)
  file(READ "${header}" text)
  set(numbers "")
  foreach(part MAJOR MINOR PATCH BUILD)
    if(NOT text MATCHES "#define MARBELO_VERSION_${part} ([0-9]+)")
      message(FATAL_ERROR "${header}: MARBELO_VERSION_${part} is missing")
    endif()
    list(APPEND numbers ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN numbers "." version)
  list(SUBLIST numbers 0 2 major_minor)
  list(JOIN major_minor "." product_version)

  # The resource compiler cannot make the texts from the numbers: they stand
  # beside them as literals, and must say the same.
  foreach(pair "VERSION_TEXT;${version}" "PRODUCT_VERSION_TEXT;${product_version}")
    list(GET pair 0 name)
    list(GET pair 1 expected)
    if(NOT text MATCHES "#define MARBELO_${name} \"([^\"]*)\"")
      message(FATAL_ERROR "${header}: MARBELO_${name} is missing")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL expected)
      message(FATAL_ERROR "${header}: MARBELO_${name} is \"${CMAKE_MATCH_1}\", the numbers say \"${expected}\"")
    endif()
  endforeach()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")
  set(${out_var} "${version}" PARENT_SCOPE)
endfunction()
