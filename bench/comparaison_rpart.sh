#!/usr/bin/env bash
# The accuracy of Morvane's keys against an ordinary decision tree: on crabs, iris and two
# generated morphometric tables, rpart's default classification tree cross-validated on
# the very folds of `morvane-cli validate` (10 folds, seed 1), beside the exact key's and
# the automatic tolerance's cross-validated accuracy and the couplets of the automatic key.
# Installs the comparison packages of scripts/dependances.sh when missing, r-cran-rpart
# among them (the comparison scripts only: ./run and ./test never need them).
#   bench/comparaison_rpart.sh [BUILD=build]
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$racine/build}" && pwd)

# shellcheck source=../scripts/dependances.sh
. "$racine/scripts/dependances.sh"
morvane_installer_paquets "${morvane_paquets_comparaison[@]}"

for f in "$build/morvane-cli" "$build/generer-table" "$build/bench/plis-validation"; do
  [ -x "$f" ] || { echo "$f manque : construisez d'abord $build" >&2; exit 1; }
done
# The crabs lie in the data shared beside the repository.
crabes="$racine/../shared/data/crabs.csv"
[ -r "$crabes" ] || { echo "$crabes manque" >&2; exit 1; }

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
"$build/generer-table" 2000 12 20 7 --forme morphometrie > "$travail/morphometrie_2000.csv"
"$build/generer-table" 5000 20 60 11 --forme morphometrie > "$travail/morphometrie_5000.csv"

# rpart on the folds of validate, its species "genre espece" as Morvane labels them;
# blank and "/" cells are unknown, which rpart sends by its surrogate splits.
rpart_valide() {
  "$build/bench/plis-validation" "$1" 10 1 > "$travail/plis.csv"
  Rscript --vanilla - "$1" "$travail/plis.csv" <<'EOF_R'
suppressPackageStartupMessages(library(rpart))
arguments <- commandArgs(trailingOnly = TRUE)
table <- read.csv2(arguments[1], na.strings = c("", "/"), check.names = FALSE, strip.white = TRUE,
                   colClasses = "character", encoding = "UTF-8")
plis <- read.csv2(arguments[2], colClasses = c("integer", "integer", "character"), encoding = "UTF-8")
espece <- factor(trimws(paste(table[[1]], table[[2]])))
mesures <- as.data.frame(lapply(table[-(1:2)], function(x) as.numeric(sub(",", ".", x, fixed = TRUE))))
names(mesures) <- paste0("C", seq_along(mesures))
donnees <- data.frame(espece = espece, mesures)
# The folds come in file order, line 2 first; each species must match, or the folds are not the same.
stopifnot(nrow(plis) == nrow(donnees), all(plis$ligne == seq_len(nrow(donnees)) + 1),
          all(plis$espece == as.character(espece)))
corrects <- 0
for (k in sort(unique(plis$pli))) {
  test <- plis$pli == k
  arbre <- rpart(espece ~ ., data = donnees[!test, ], method = "class")
  corrects <- corrects + sum(predict(arbre, donnees[test, ], type = "class") == donnees$espece[test])
}
entier <- rpart(espece ~ ., data = donnees, method = "class")
cat(corrects / nrow(donnees), sum(entier$frame$var == "<leaf>"), "\n")
EOF_R
}

morvane() {
  "$build/morvane-cli" "$@" --decimal-separator , --json
}

champ() {
  /usr/bin/python3 -c "import json, sys; print(json.load(sys.stdin)['$1'])"
}

pourcent() {
  awk -v x="$1" 'BEGIN { s = sprintf("%.1f %%", 100 * x); sub(/\./, ",", s); print s }'
}

# printf counts bytes: "espèces" takes one column more than its width for its "è".
printf "%-20s %9s %9s %9s %9s %9s %9s %7s\n" "table" "espèces" "rpart" "feuilles" "exacte" "auto" "couplets" "budget"
for chemin in "$crabes" "$racine/examples/iris.csv" "$travail/morphometrie_2000.csv" "$travail/morphometrie_5000.csv"; do
  nom=$(basename "$chemin" .csv)
  resultat=$(rpart_valide "$chemin")
  read -r exactitude feuilles <<<"$resultat"
  exacte=$(morvane validate "$chemin" | champ exactitude)
  auto=$(morvane validate "$chemin" --tolerance auto | champ exactitude)
  rapport=$(morvane report "$chemin" --tolerance auto)
  couplets=$(champ couplets_total <<<"$rapport")
  especes=$(champ especes_table <<<"$rapport")
  printf "%-20s %8d %9s %9d %9s %9s %9d %7d\n" "$nom" "$especes" "$(pourcent "$exactitude")" "$feuilles" \
    "$(pourcent "$exacte")" "$(pourcent "$auto")" "$couplets" $((2 * (especes - 1) + 1))
done
echo "rpart : l'arbre par défaut (rpart(espece ~ ., method = \"class\")), validé sur les plis de morvane-cli validate"
echo "(10 plis, graine 1) ; exacte, auto : morvane-cli validate sans tolérance et --tolerance auto ;"
echo "couplets : la clé de --tolerance auto ; budget : 2 × (espèces − 1) + 1."
