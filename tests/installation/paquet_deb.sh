#!/usr/bin/env bash
# Builds the Debian package from this build tree, then checks what it holds, what it
# depends on, and that the programs it installs run.
# $1: the source folder, $2: the build folder.
set -euo pipefail
source_="$1"
construction="$2"
travail="$(mktemp -d /tmp/morvane-paquet.XXXXXX)"
trap 'rm -rf "$travail"' EXIT

echec() {
  echo "paquet : $*" >&2
  exit 1
}

if ! cpack -G DEB --config "$construction/CPackConfig.cmake" -B "$travail" >"$travail/cpack.log" 2>&1; then
  cat "$travail/cpack.log" >&2
  echec "cpack a échoué"
fi
paquets=("$travail"/morvane_*_*.deb)
[ ${#paquets[@]} -eq 1 ] && [ -f "${paquets[0]}" ] || echec "pas de morvane_*.deb unique dans $travail"
deb="${paquets[0]}"

# Exactly these files, nothing of the build (tests, benchmarks, libraries, headers).
racine="$travail/racine"
dpkg-deb -x "$deb" "$racine"
(cd "$racine" && find . -type f | sort) >"$travail/fichiers"
cat >"$travail/attendus" <<'LISTE'
./usr/bin/morvane
./usr/bin/morvane-cli
./usr/share/applications/fr.morvane.Morvane.desktop
./usr/share/icons/hicolor/scalable/apps/fr.morvane.Morvane.svg
./usr/share/man/fr/man1/morvane-cli.1.gz
./usr/share/man/fr/man1/morvane.1.gz
./usr/share/metainfo/fr.morvane.Morvane.metainfo.xml
./usr/share/morvane/Documentation Morvane.pdf
LISTE
diff -u "$travail/attendus" "$travail/fichiers" || echec "le paquet n'installe pas les fichiers attendus"

# The libraries the programs link, found by dpkg-shlibdeps; nothing of the build's tools.
dependances="$(dpkg-deb -f "$deb" Depends)"
noms="$(sed 's/ ([^)]*)//g' <<<"$dependances" | tr ',' '\n' | sed 's/^ *//')"
for paquet in libc6 libstdc++6 libicu72 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6; do
  grep -Fxq "$paquet" <<<"$noms" || echec "Depends sans $paquet : $dependances"
done
if grep -Eq "gtest|benchmark|libasan|libubsan|-dev" <<<"$dependances"; then
  echec "Depends tire des paquets de construction : $dependances"
fi
[ "$(dpkg-deb -f "$deb" Package)" = morvane ] || echec "nom du paquet"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || echec "architecture"

for programme in morvane morvane-cli; do
  file "$racine/usr/bin/$programme" | grep -q ", stripped" || echec "$programme n'est pas épuré"
done
grep -q "%PDF-" <(head -c 5 "$racine/usr/share/morvane/Documentation Morvane.pdf") || echec "le guide n'est pas un PDF"
zcat "$racine/usr/share/man/fr/man1/morvane-cli.1.gz" | grep -q "^\.SH COMMANDES" || echec "page de manuel"

# The installed programs run.
resume="$(LC_ALL=fr_FR.UTF-8 "$racine/usr/bin/morvane-cli" summary "$source_/examples/iris.csv" --decimal-separator ,)"
grep -q "^Spécimens : 150$" <<<"$resume" || echec "morvane-cli installé : $resume"
version="$(QT_QPA_PLATFORM=offscreen "$racine/usr/bin/morvane" --version)"
[ "$version" = "Morvane $(dpkg-deb -f "$deb" Version)" ] || echec "morvane --version : $version"
echo "$(basename "$deb") : $(wc -l <"$travail/fichiers") fichiers ; Depends: $dependances"
