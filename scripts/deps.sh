# Installs the Debian packages the build needs, when they are missing.
# Sourced by run.sh and test.sh.
VIMORA_PACKAGES=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libzip-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  imagemagick xdotool  # screenshots and clicks when checking the program under xvfb
  desktop-file-utils  # the installer tests check the desktop entries it writes
  poppler-utils fonts-liberation  # print tests read the PDF text; a font with Arial's metrics
  # A proportional sans face: with fonts-liberation alone, fontconfig gives the
  # program's faces (and Qt's default) Liberation Mono. The tests pass either
  # way; this makes the screens the tests see those of a common desktop.
  fonts-dejavu-core
)

vimora_install_deps() {
  local missing=()
  for p in "${VIMORA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}
