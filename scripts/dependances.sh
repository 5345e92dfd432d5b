# Installs the Debian packages the project needs, only those that are missing,
# and builds the configuration given in $1 (build directory) with the CMake
# options that follow. Sourced by ./run, ./test and scripts/fuzz.

morvane_paquets=(cmake g++ make pkg-config libicu-dev libgtest-dev libbenchmark-dev
                 qt6-base-dev qt6-translations-l10n locales
                 libcli11-dev  # the command line of morvane-cli
                 dpkg-dev  # dpkg-shlibdeps: the Debian package's dependencies (cpack -G DEB)
                 file  # cpack -G DEB tells the programs from the data files with it
                 nlohmann-json3-dev  # the JSON that morvane-cli writes (report --json)
                 qt6-svg-dev  # the guide's picture of the tree, drawn from the SVG export
                 qt6-charts-dev  # the charts of the automatic choice of tolerance in the report window
                 libtbb-dev    # oneTBB: the threads of a tree build
                )
# Only ./test needs these.
morvane_paquets_test=(clang-14 libclang-rt-14-dev  # the libFuzzer targets of fuzz/
                      desktop-file-utils  # desktop-file-validate: the desktop entry
                      appstream  # appstreamcli validate: the AppStream metadata
                      man-db  # man --warnings: the manual pages
                      chromium  # the exported key and tree opened in a browser
                      python3-html5lib  # the exported HTML checked by a strict HTML5 parser
                      librsvg2-bin  # the exported SVG drawn by a second renderer (rsvg-convert)
                      graphviz  # the exported DOT read by Graphviz
                      poppler-utils  # the text of the exported PDF read back (pdftotext)
                      strace  # the threads that a verb starts, counted by the command-line tests
                     )
# Only the comparison scripts of bench/ install these, never ./run nor ./test.
morvane_paquets_comparaison=(python3-sklearn  # the reference fit timed against the key command
                             r-cran-rpart     # the ordinary decision tree whose accuracy the keys' is set against
                            )

# morvane_installer_paquets PAQUET...: installs those of the packages that are missing.
morvane_installer_paquets() {
  local manquants=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
  done
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if [ ${#manquants[@]} -gt 0 ]; then
    echo "Installation des paquets manquants : ${manquants[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${manquants[@]}" >/dev/null
  fi
}

# morvane_installer [test]: with "test", what ./test needs besides.
morvane_installer() {
  local paquets=("${morvane_paquets[@]}")
  [ "${1:-}" = "test" ] && paquets+=("${morvane_paquets_test[@]}")
  morvane_installer_paquets "${paquets[@]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # The program's users work under a French locale; the tests pin it.
  if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
    $sudo sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
}

# morvane_configurer DOSSIER OPTIONS...: configures when the folder has no
# configuration yet or when the options differ from those it was configured with.
morvane_configurer() {
  local dossier="$1"
  shift
  local options="$dossier/.options-morvane"
  if [ ! -f "$dossier/CMakeCache.txt" ] || [ "$(cat "$options" 2>/dev/null)" != "$*" ]; then
    cmake -S . -B "$dossier" "$@" >/dev/null
    printf '%s' "$*" >"$options"
  fi
}

morvane_construire() {
  morvane_configurer "$@"
  cmake --build "$1" -j"$(nproc)"
}
