// Generated tables as the import leaves them, with one gap for every character.
#pragma once

#include "dataset/dataset.h"
#include "dataset/import.h"
#include "support/table_generee.h"

namespace morvane::tree::essai {

// One small gap for every character, so that the tree is deep: the default ones, about a
// fifteenth of a typical value, keep many species together.
inline dataset::Dataset TableImportee(const morvane::essai::ParametresTable& p, double ecart) {
    dataset::Dataset ds;
    dataset::ImporterOctets(ds, morvane::essai::TableCSV(p), text::Regional{",", "fr"});
    ds.minecarts.assign(ds.mesures.size(), ecart);
    return ds;
}

inline morvane::essai::ParametresTable Parametres(morvane::essai::Forme forme, int specimens, int caracteres, int especes) {
    morvane::essai::ParametresTable p;
    p.forme = forme;
    p.specimens = specimens;
    p.caracteres = caracteres;
    p.especes = especes;
    if (forme != morvane::essai::Forme::Aleatoire) p.partInconnus = 0;
    return p;
}

}  // namespace morvane::tree::essai
