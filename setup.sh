# Sourced by run.sh and test.sh: installs the Debian packages that are
# missing (apt-get as root, sudo otherwise), then configures and builds
# incrementally into ./build.

# libqt5svg5-dev: the pulse figure saved as SVG; qttranslations5-l10n: Qt's
# own texts (file dialog, message boxes) in the Russian edition;
# qt5-image-formats-plugins and kimageformat-plugins: the picture decoder's
# readers of TIFF, WebP, HEIF, AVIF, JPEG XL, camera RAW and more
PKGS="cmake g++ make qtbase5-dev libqt5svg5-dev libqwt-qt5-dev fonts-liberation fonts-dejavu-core qttranslations5-l10n qt5-image-formats-plugins kimageformat-plugins"
# end-to-end tests and screenshots (Xorg's dummy driver, xrandr and fluxbox
# for the two-monitor test)
# dbus, at-spi2-core and pyatspi: the pulse screen read over AT-SPI
# weston and qtwayland5: the walk natively on Wayland
# xclip: the copied figure read back from the clipboard
TEST_PKGS="xvfb xclip xauth xdotool x11-utils imagemagick openbox wmctrl strace desktop-file-utils xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils fluxbox dbus-daemon dbus-bin at-spi2-core python3-pyatspi weston qtwayland5"
# the formatting check of the sources, where the release has this version
FORMAT_PKGS="clang-format-14"
# benchmarks (built with the tests, run by hand)
BENCH_PKGS="libbenchmark-dev libfftw3-dev"
# the matplotlib programs that the pulse benchmark measures against
REFERENCE_PKGS="python3 python3-numpy python3-matplotlib python3-pil"

install_missing() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing="$missing $p"
    done
    [ -n "$missing" ] || return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO apt-get update -q
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Installs those of the packages that this Debian release has at all, with
# what install_missing does; the rest are left out (clang-format 14, the
# house's formatter, is in Debian 12 but not in 13).
install_available() {
    available=""
    for p in "$@"; do
        apt-cache show "$p" >/dev/null 2>&1 && available="$available $p"
    done
    [ -z "$available" ] || install_missing $available
}

build() {
    cmake --preset default
    cmake --build --preset default -j"$(nproc)"
}
