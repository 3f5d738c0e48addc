# Installs the Debian packages that zarvo needs, skipping those already there.
# Sourced by run.sh and test.sh: ensure_packages PACKAGE...
# A non-root user gets the apt-get command to run instead.

zarvo_build_packages=(build-essential cmake pkg-config libhwy-dev libsdl2-dev libpng-dev libjpeg-dev libglew-dev libgl1-mesa-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 libx11-dev)
# What a display-less machine needs to show the window and take screenshots.
zarvo_display_packages=(xvfb xauth xdotool x11-apps x11-utils imagemagick)
# What the tests and benchmarks build against, and Python, which runs the
# program's tests.
zarvo_test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev libkissfft-dev python3)
# The tools the tests make pictures with: cjpeg and djpeg, exiftool.
zarvo_test_tool_packages=(libjpeg-turbo-progs libimage-exiftool-perl)
# Making the Debian package (scripts/package.sh) and checking it, its
# desktop entry, metadata and manual pages (tests/package).
zarvo_package_packages=(dpkg-dev fakeroot file gzip man-db lintian desktop-file-utils appstream)
# Running the kernels as other CPUs (scripts/x86_cpus_check.sh,
# scripts/aarch64_check.sh), and cross-building them for 64-bit ARM against
# arm64 packages (multiarch; ensure_architecture arm64 comes first).
zarvo_emulation_packages=(qemu-user)
zarvo_aarch64_packages=(g++-aarch64-linux-gnu libhwy-dev:arm64 libgtest-dev:arm64)
# The web build (scripts/web_build.sh): emscripten (with binaryen) compiles
# the page's module; the host build above makes its sheets and the
# zarvo-render it is compared with. The browser tests
# (scripts/web_test.sh) run Debian's Chromium, driven through npm's
# puppeteer-core by node. The picture libraries of the page's worker come
# from Debian's source packages, which apt-get source unpacks with
# dpkg-dev's dpkg-source.
zarvo_web_packages=(emscripten binaryen dpkg-dev)
zarvo_browser_packages=(chromium)
# The libFuzzer build (scripts/fuzz.sh): clang and its runtime libraries,
# which hold libFuzzer and clang's sanitizers. The tests do not need them.
zarvo_fuzz_packages=(clang libclang-rt-14-dev)

# Lets dpkg install packages of another architecture (e.g. arm64).
ensure_architecture() {
  dpkg --print-foreign-architectures | grep -qx "$1" && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "dpkg does not take $1 packages yet. As root:" >&2
    echo "  sudo dpkg --add-architecture $1 && sudo apt-get update" >&2
    return 1
  fi
  echo "Adding the $1 architecture to dpkg"
  dpkg --add-architecture "$1"
  # ensure_packages updates the package lists before it installs.
}

# man-db's switch for updating its index after installs, and where
# ensure_packages keeps it while it installs (see there).
zarvo_man_db_switch=/var/lib/man-db/auto-update
zarvo_man_db_switch_aside=/var/lib/man-db/auto-update.zarvo-paused

# Puts man-db's switch back if ensure_packages set it aside.
restore_man_db_switch() {
  if [ -e "$zarvo_man_db_switch_aside" ]; then
    mv "$zarvo_man_db_switch_aside" "$zarvo_man_db_switch"
  fi
}

ensure_packages() {
  local missing=() p
  # An install cut short (below) leaves the switch aside.
  [ "$(id -u)" -ne 0 ] || restore_man_db_switch
  local native
  native=$(dpkg --print-architecture)
  for p in "$@"; do
    # A name without an architecture means this machine's own (or one for
    # all): the arm64 build of a library, installed for the cross build,
    # does not stand in for it.
    local wanted="($native|all)"
    [[ "$p" == *:* ]] && wanted=${p##*:}
    if ! dpkg-query -W -f='${Status} ${Architecture}\n' "$p" 2>/dev/null |
      grep -qE "^install ok installed $wanted\$"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root first:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  # A stale package list makes install fail on a fresh machine: update first
  # (once: an install later in the same run, even in a subshell, finds the
  # lists fresh).
  if [ -z "${zarvo_apt_updated:-}" ]; then
    apt-get update -qq
    zarvo_apt_updated=1
  fi
  # After an install that adds manual pages, man-db's trigger scans every
  # page folder that changed: where one folder holds some twenty thousand
  # pages (as in container images made from many packages) that is one to
  # two minutes of a core, spent mostly in the kernel, for an index that
  # only apropos and whatis read (man finds a page without it; nothing here
  # asks either). Its switch is set aside for this install and put back
  # after it, so the next install or man-db's daily job brings the index up
  # to date.
  if [ -e "$zarvo_man_db_switch" ]; then
    mv "$zarvo_man_db_switch" "$zarvo_man_db_switch_aside"
  fi
  local status=0
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    status=$?
  restore_man_db_switch
  return $status
}
