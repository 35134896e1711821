# Installs the Debian packages the build needs, when any is missing, and tries
# the optional ones without failing. Sourced by run-demo.sh and run-tests.sh.

# What the program needs to build and run; qt6-translations-l10n gives Qt's
# own dialogs and buttons their Chinese texts, libsqlite3-dev the library under
# Qt's SQLite driver, through which the program reads its rows.
CORVANE_REQUIRED=(build-essential cmake ninja-build pkg-config
                  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libqt6sql6-odbc tdsodbc unixodbc-dev
                  libzip-dev libpugixml-dev fonts-noto-cjk qt6-translations-l10n)

corvane_missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}

# Prints the command that installs the packages, or nothing when this shell
# cannot install (no apt-get, or neither root nor sudo).
corvane_installer() {
    command -v apt-get >/dev/null 2>&1 || return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "apt-get"
    elif command -v sudo >/dev/null 2>&1; then
        echo "sudo apt-get"
    fi
}

corvane_apt_updated=
corvane_apt_install() {
    local apt=$1; shift
    if [ -z "$corvane_apt_updated" ]; then
        $apt update -q || return 1
        corvane_apt_updated=1
    fi
    DEBIAN_FRONTEND=noninteractive $apt install -y -q --no-install-recommends "$@"
}

# The program connects to SQL Server through the ODBC driver named FreeTDS. Debian's
# tdsodbc registers it under that name unless its install was told not to; then this
# registers it, as root, from the file the package ships.
corvane_register_freetds() {
    local ini=/usr/share/tdsodbc/odbcinst.ini as_root=
    command -v odbcinst >/dev/null 2>&1 && [ -f "$ini" ] || return 0
    odbcinst -q -d -n FreeTDS >/dev/null 2>&1 && return 0
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 && as_root=sudo
    fi
    if [ "$(id -u)" -eq 0 ] || [ -n "$as_root" ]; then
        $as_root odbcinst -i -d -f "$ini" >/dev/null && return 0
    fi
    echo "The ODBC driver FreeTDS is not registered; the SQL Server login test is skipped."
    echo "To register it, as root: odbcinst -i -d -f $ini"
}

# corvane_install_deps [OPTIONAL_PACKAGE...]
# Fails only when a required package is missing and cannot be installed.
corvane_install_deps() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "Not a Debian system: make sure these (or your system's equivalents) are installed:"
        echo "  ${CORVANE_REQUIRED[*]}"
        [ $# -gt 0 ] && echo "  optional, for some tests: $*"
        return 0
    fi
    local required=() optional=()
    mapfile -t required < <(corvane_missing_packages "${CORVANE_REQUIRED[@]}")
    mapfile -t optional < <(corvane_missing_packages "$@")
    if [ ${#required[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ]; then
        corvane_register_freetds
        return 0
    fi

    local apt
    apt=$(corvane_installer)
    if [ ${#required[@]} -gt 0 ]; then
        [ -n "$apt" ] && echo "Installing: ${required[*]}"
        if [ -z "$apt" ] || ! corvane_apt_install "$apt" "${required[@]}"; then
            echo >&2
            echo "Cannot install the packages the build needs. Install them by hand, as root:" >&2
            echo "  apt-get install ${required[*]}" >&2
            [ ${#optional[@]} -gt 0 ] && echo "Optional, for some tests: apt-get install ${optional[*]}" >&2
            return 1
        fi
    fi
    if [ ${#optional[@]} -gt 0 ]; then
        echo "Trying the optional packages: ${optional[*]}"
        local p left=()
        if [ -z "$apt" ] || ! corvane_apt_install "$apt" "${optional[@]}"; then
            for p in "${optional[@]}"; do
                [ -n "$apt" ] && corvane_apt_install "$apt" "$p" >/dev/null 2>&1 || left+=("$p")
            done
        fi
        if [ ${#left[@]} -gt 0 ]; then
            echo "Could not install the optional ${left[*]}; the tests that need them are skipped."
            echo "To run them, install by hand, as root: apt-get install ${left[*]}"
        fi
    fi
    corvane_register_freetds
    return 0
}

corvane_build() {
    local dir=$1; shift
    cmake -S "$CORVANE_ROOT" -B "$dir" -G Ninja "$@"
    # Runs as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, when it is set.
    cmake --build "$dir"
}
