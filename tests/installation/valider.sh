#!/usr/bin/env bash
# The desktop entry, the AppStream data and the manual pages pass their validators.
# $1: the source folder, $2: the build folder.
set -euo pipefail
source_="$1"
construction="$2"

desktop-file-validate "$source_/data/fr.morvane.Morvane.desktop"
appstreamcli validate --no-net --explain "$construction/data/fr.morvane.Morvane.metainfo.xml"
for page in morvane-cli.1 morvane.1; do
  # groff's warnings (-ww) come out on standard error; a clean page says nothing.
  avertissements="$(LC_ALL=fr_FR.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$construction/data/$page" 2>&1 >/dev/null)"
  if [ -n "$avertissements" ]; then
    echo "$page : $avertissements" >&2
    exit 1
  fi
done
echo "entrée de bureau, métadonnées AppStream et pages de manuel valides"
