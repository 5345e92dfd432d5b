#!/usr/bin/env bash
# The whole key command (import, build, equivalents, text) against scikit-learn's fit
# alone, side by side on the same morphometric table, CART/Gini and C4.5/entropy, species
# not grouped; prints each time and the ratios. Installs the comparison packages of
# scripts/dependances.sh when missing, python3-sklearn among them (the comparison scripts
# only: ./run and ./test never need them).
#   bench/comparaison_sklearn.sh [BUILD=build] [SPECIMENS=100000] [CARACTERES=40] [ESPECES=500]
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$racine/build}" && pwd)
specimens=${2:-100000}
caracteres=${3:-40}
especes=${4:-500}

# shellcheck source=../scripts/dependances.sh
. "$racine/scripts/dependances.sh"
morvane_installer_paquets "${morvane_paquets_comparaison[@]}"

for f in "$build/morvane-cli" "$build/generer-table"; do
  [ -x "$f" ] || { echo "$f manque : construisez d'abord $build" >&2; exit 1; }
done

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
table="$travail/table.csv"
"$build/generer-table" "$specimens" "$caracteres" "$especes" 1 --forme morphometrie > "$table"

# Debian's own interpreter, which python3-sklearn installs into (another python3 may come first on PATH).
/usr/bin/python3 - "$build/morvane-cli" "$table" <<'EOF'
import subprocess, sys, time

import numpy as np
from sklearn.tree import DecisionTreeClassifier

cli, table = sys.argv[1], sys.argv[2]

def cle(methode):
    # The whole command, as a user runs it; the text goes nowhere.
    debut = time.perf_counter()
    subprocess.run([cli, "key", table, "--method", methode, "--no-grouping", "--decimal-separator", ","], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - debut

# The same table for scikit-learn: comma decimals; blank and "/" cells are unknown,
# filled with the character's mean (its trees take no missing values).
especes, lignes = [], []
with open(table, encoding="utf-8") as f:
    next(f)
    for ligne in f:
        champs = ligne.rstrip("\n").split(";")
        especes.append(champs[0] + " " + champs[1])
        lignes.append([float(c.replace(",", ".")) if c not in ("", "/") else np.nan for c in champs[2:]])
X = np.array(lignes, dtype=np.float64)
moyennes = np.nanmean(X, axis=0)
inconnus = np.isnan(X)
X[inconnus] = np.take(moyennes, np.nonzero(inconnus)[1])
y = np.array(especes)

def ajustement(critere):
    arbre = DecisionTreeClassifier(criterion=critere, random_state=0)
    debut = time.perf_counter()
    arbre.fit(X, y)
    return time.perf_counter() - debut

print(f"table : {X.shape[0]} spécimens × {X.shape[1]} caractères, {len(set(especes))} espèces")
for methode, critere in (("cart", "gini"), ("c45", "entropy")):
    m = cle(methode)
    s = ajustement(critere)
    print(f"{methode:5} morvane-cli key {m:7.2f} s   scikit-learn fit ({critere:7}) {s:7.2f} s   rapport {m / s:.3f}")
EOF
