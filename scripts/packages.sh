# The Debian packages each kind of work needs, one list each, and the installation of those that
# are missing. The install stage of scripts/test installs every list at once.
# zlib among them: every build of the batch program deflates workbooks' parts through it.
build_tools=(g++ cmake ninja-build make zlib1g-dev)
# With the batch program's tests on workbooks: the spreadsheet programs that write them
# (LibreOffice with its Python bridge, gnumeric) and Python's writers and reader.
core_test_packages=(libgtest-dev libgmock-dev locales python3 libreoffice-calc-nogui python3-uno gnumeric
  python3-openpyxl python3-xlsxwriter)
qt_packages=(qt6-base-dev fonts-wqy-zenhei fonts-dejavu-core)
bench_packages=(libbenchmark-dev libx11-dev)
# The virtual X server, its window manager, and the tools that drive and read a real window (and
# set its scale: xrdb, of x11-xserver-utils).
x_tools=(xvfb xauth openbox xdotool wmctrl xclip x11-utils x11-xserver-utils)
fuzz_packages=(clang libclang-rt-14-dev python3)
package_tools=(dpkg-dev file lintian appstream desktop-file-utils man-db)
# zlib for mingw-w64: the Windows tree runs the zip container's tests too.
platform_packages=(googletest qemu-user g++-aarch64-linux-gnu g++-i686-linux-gnu g++-mingw-w64-x86-64
  libz-mingw-w64-dev wine wine64)
# The native Windows program: its cross compiler and zlib's static library for it, wine, the
# installer's builder, a virtual X server with its window manager and tools, and the Chinese face
# that stands in for its fonts.
windows_packages=(googletest g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 wixl xvfb xauth openbox x11-utils
  xdotool wmctrl fonts-wqy-zenhei imagemagick)
# WebAssembly: the compiler (which brings node where there is none), GoogleTest's sources,
# which the build of the tests configures, and the bundler of the page's script.
wasm_packages=(emscripten googletest esbuild)
# The page in a browser: Debian's Chromium, the face its Chinese texts are set in, and the reader
# of the PDF the print test makes.
web_packages=(chromium fonts-wqy-zenhei poppler-utils)

# Installs Debian packages that are missing, and only those; apt-get update runs only when
# something has to be installed.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# A locale with a decimal comma, for the test that the core never reads the process locale.
# Only root can make one; elsewhere that test reports itself skipped.
ensure_comma_locale() {
  if locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then return 0; fi
  [ "$(id -u)" -eq 0 ] || return 0
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen >/dev/null
}

# node and npm, from Debian where the machine has no node of its own: a node from elsewhere
# brings its own npm and conflicts with Debian's npm package.
ensure_node() {
  command -v node >/dev/null 2>&1 || ensure_packages nodejs
  command -v npm >/dev/null 2>&1 || ensure_packages npm
}

# The npm packages that package-lock.json pins, from the repository's top: the inflate and
# deflate that the batch page's build bundles, and the pages' test drivers; npm ci only where
# node_modules is missing or older than the lock file.
ensure_node_packages() {
  ensure_node
  [ -f node_modules/.package-lock.json ] && [ ! package-lock.json -nt node_modules/.package-lock.json ] && return 0
  npm ci --no-audit --no-fund
}
