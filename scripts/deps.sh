# Installs the Debian packages the build needs, when any is missing.
# Sourced by run-demo.sh and run-tests.sh.
corvane_install_deps() {
    local pkgs=(build-essential cmake ninja-build pkg-config
                qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc tdsodbc unixodbc-dev
                libzip-dev libpugixml-dev fonts-noto-cjk "$@")
    local missing=()
    for p in "${pkgs[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

corvane_build() {
    local dir=$1; shift
    cmake -S "$CORVANE_ROOT" -B "$dir" -G Ninja "$@"
    cmake --build "$dir"
}
