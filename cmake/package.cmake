# The Debian package, made by "cpack -G DEB" in a build tree (scripts/package does it from a
# fresh one). Its dependencies are read from the program's libraries, plus the face the window
# is drawn in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenlor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quenlor developers")
set(CPACK_PACKAGE_CONTACT "The Quenlor developers <developers@quenlor.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "income tax worked backwards from the tax (2011 rule)")
# The synopsis is the summary above; this is the paragraph under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A single-window calculator for one year's individual income tax on income
from production and business operations and from contracting, under the
2011 rule. It adds the tax already paid and the tax still due, finds the
taxable income whose blended tax equals them, and adds the deductions and
the tax-exempt income into the tax-inclusive and the total income.
The command quenlor-batch runs every row of a table of taxpayers (CSV or
tab-separated, UTF-8, UTF-16 or GB18030) through the same calculation.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wqy-zenhei)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package's own documents: the copyright file and the changelog, compressed as the manual
# pages are.
set(changelog ${CMAKE_BINARY_DIR}/compressed/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(compressed_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
