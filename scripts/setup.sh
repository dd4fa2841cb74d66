# Shared set-up for ./run and ./run-tests: installs what the build, the program
# and the tests need on Debian 12 and configures a build folder. Source it; do
# not run it.

# What building and running need: the compiler and build tools, Qt, the
# libraries the programs link, and the fonts they use (./run installs these).
VARNHOLT_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core
  libcli11-dev libqpdf-dev zlib1g-dev libmimalloc-dev nlohmann-json3-dev
  libtiff-dev libpng-dev libjpeg62-turbo-dev libcups2-dev libcupsimage2-dev libopencv-imgproc-dev
  libqrcodegencpp-dev libzxing-dev
  libtesseract-dev tesseract-ocr-eng
  fonts-urw-base35
)

# What the tests and the package checks need beside those (./run-tests
# installs both lists): GoogleTest, the PDF and raster tools results are
# checked with, a CUPS of the tests' own, bindfs for the file system faults, a
# German locale, Xvfb for the window started by ./run (with openbox and
# ImageMagick for the Measure dialog's screenshots), xdg-open (and the MIME
# lookup it uses) for F1's section, the validators of the
# desktop files and man pages, the shells
# whose completions are checked, and the Debian packaging tools.
VARNHOLT_TEST_PACKAGES=(
  libgtest-dev libgmock-dev
  qpdf poppler-utils mupdf-tools ghostscript
  cups cups-daemon cups-client cups-ipp-utils cups-filters cups-ppdc libtiff-tools zbar-tools
  bindfs fuse3 xvfb openbox imagemagick
  locales python3 xdg-utils libfile-mimeinfo-perl clang-format
  desktop-file-utils appstream mandoc man-db bash-completion zsh fish
  debhelper lintian mmdebstrap
)

# The Windows pass (scripts/test-windows): the MinGW-w64 cross compiler,
# GoogleTest's sources to build for it, Wine to run the tests, Xvfb for the window,
# the PDF/X font that goes beside the programs, zip and NSIS's makensis for
# the two packages and unzip to check the zip; dpkg-dev unpacks the Debian
# sources scripts/build-windows-deps builds libqpdf, libjpeg, qrcodegen,
# libtiff, libpng, OpenCV and zxing-cpp from, and libz-mingw-w64-dev is their
# zlib.
VARNHOLT_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix googletest libcli11-dev nlohmann-json3-dev
  dpkg-dev libz-mingw-w64-dev
  wine wine64 xvfb
  zip unzip nsis fonts-urw-base35
)

varnholt_missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
  done
}

varnholt_install_packages() {
  local missing
  missing=$(varnholt_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "error: these packages are missing and installing them needs root:" $missing >&2
    echo "       run as root, or install them with: sudo apt-get install" $missing >&2
    return 1
  fi
  echo "Installing:" $missing
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing
}

# The tests check that numbers keep their full stop under a German locale.
varnholt_ensure_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "error: the locale de_DE.UTF-8 is missing and generating it needs root" >&2
    return 1
  fi
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
}

# varnholt_build DIR [cmake options...]: configure (once) and build.
varnholt_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir"
}

# varnholt_ctest LABEL DIR [ctest options...]: runs DIR's tests. With
# VARNHOLT_TEST_RESULTS set, CTest's JUnit report goes there as LABEL.xml with
# each test's whole output, from which tests/check-skips reads the skips.
varnholt_ctest() {
  local label=$1 dir=$2
  shift 2
  local report=()
  if [ -n "${VARNHOLT_TEST_RESULTS:-}" ]; then
    report=(--output-junit "$VARNHOLT_TEST_RESULTS/$label.xml"
            --test-output-size-passed 4194304 --test-output-size-failed 4194304)
  fi
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$(nproc)" "${report[@]}" "$@"
}

# varnholt_timed LABEL COMMAND...: runs COMMAND and, with VARNHOLT_TEST_RESULTS
# set, adds the seconds it took to pass-times there for tests/report-times.
varnholt_timed() {
  local label=$1 start status=0
  shift
  start=$SECONDS
  "$@" || status=$?
  if [ -n "${VARNHOLT_TEST_RESULTS:-}" ]; then
    printf '%s\t%s\n' "$label" "$((SECONDS - start))" >>"$VARNHOLT_TEST_RESULTS/pass-times"
  fi
  return $status
}
