# Writes installed-size.wxi into the folder it runs in, beside quenlor.wxs: the size in KiB,
# rounded up, of every file the installer puts into the program's folder (each File's Source),
# for the uninstall entry. Run by the build just before wixl, once the files are copied there.
file(READ quenlor.wxs package)
string(REGEX MATCHALL "<File [^>]*Source=\"[^\"]+\"" files "${package}")
set(bytes 0)
foreach(file IN LISTS files)
  string(REGEX REPLACE ".*Source=\"([^\"]+)\"" "\\1" source "${file}")
  file(SIZE "${source}" size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")
file(WRITE installed-size.wxi "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n  <?define InstalledSize = \"${kib}\"?>\n</Include>\n")
