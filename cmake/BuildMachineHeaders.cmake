# A header-only library in a cross build: the build machine's installed headers,
# used in place through a folder that holds only a link to them, so that no
# other header of the build machine reaches the cross compiler.
#   varnholt_build_machine_headers(ALIAS NAME HEADER PACKAGE)
# makes ALIAS (such as CLI11::CLI11) from HEADER's top folder (CLI/CLI.hpp: CLI);
# NAME and PACKAGE name the library and its Debian package in the message when
# the header is missing.
function(varnholt_build_machine_headers alias name header package)
  string(MAKE_C_IDENTIFIER "${alias}" id)
  string(TOUPPER "${id}" upper)
  find_path(VARNHOLT_${upper}_INCLUDE_DIR ${header} NO_CMAKE_FIND_ROOT_PATH)
  if(NOT VARNHOLT_${upper}_INCLUDE_DIR)
    message(FATAL_ERROR "${name}'s headers (${header}) were not found: install ${package}")
  endif()
  string(REGEX MATCH "^[^/]+" top "${header}")
  set(link_folder ${CMAKE_BINARY_DIR}/${id}/include)
  file(MAKE_DIRECTORY ${link_folder})
  file(CREATE_LINK ${VARNHOLT_${upper}_INCLUDE_DIR}/${top} ${link_folder}/${top} SYMBOLIC)
  add_library(varnholt_${id} INTERFACE)
  target_include_directories(varnholt_${id} SYSTEM INTERFACE ${link_folder})
  add_library(${alias} ALIAS varnholt_${id})
endfunction()
