# The Debian package: cpack -G DEB in the build directory. The programs are installed under
# /usr, where the program's own data search path (KV_DATA_DIR) looks for the trees; the batch
# command finds them beside itself wherever it is unpacked. Dependencies come from
# dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kelvadra")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Kelvadra developers <kelvadra@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive OCR of printed Russian and English pages")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kelvadra reads scanned pages on its own small emulated PC and writes code page 866 or\n UTF-8 text. kelvadra is the interactive program, kelvadra-ocr the batch command\n (PNG, TIFF, PNM and PCX pages), kelvadra-train grows the recognition trees.")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# kelvadra-ocr opens libtiff when it reads a TIFF page (dlopen), which dpkg-shlibdeps cannot
# see; libpng and zlib are linked in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtiff6")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
include(CPack)
