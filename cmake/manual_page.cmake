# Installs a manual page compressed as Debian keeps it: the most, and no name or time stamp
# inside, so that the same sources give the same bytes.
# Usage: quenlor_install_manual(SOURCE [ALIAS NAME]): SOURCE a page of section 1, packaging/NAME.1;
# ALIAS another name for the same page, installed as a link.
function(quenlor_install_manual source)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ALIAS" "")
  get_filename_component(page ${source} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
    COMMAND gzip -9n -c ${source} > ${compressed}
    DEPENDS ${source}
    VERBATIM)
  string(MAKE_C_IDENTIFIER ${page} target)
  add_custom_target(manual_${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(arg_ALIAS)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/compressed)
    file(CREATE_LINK ${page}.gz ${CMAKE_CURRENT_BINARY_DIR}/compressed/${arg_ALIAS}.gz SYMBOLIC)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/compressed/${arg_ALIAS}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()
