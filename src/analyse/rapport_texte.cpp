// The key report as French text: the status line, the reasons, the whole report.
#include <cstddef>
#include <string>

#include "analyse/rapport.h"
#include "render/couplets.h"
#include "text/nombre.h"

namespace morvane::analyse {

namespace {

// Mixed leaves list this many pairs in the text; the structure and the JSON hold them all.
constexpr std::size_t PairesAffichees = 100;
// Caps for the lists of characters without a value. Seven such characters print as five followed
// by " ; …", and five species under one character print as three followed by ", …".
constexpr std::size_t CaracteresManquantsAffiches = 5, EspecesManquantesAffichees = 3;
constexpr const char* Fleche = "\xE2\x86\x92";  // →

// French counts 0 and 1 in the singular.
std::string Nombre(std::size_t n, const char* singulier, const char* pluriel) {
    return std::to_string(n) + " " + (n < 2 ? singulier : pluriel);
}

std::string OuiNon(bool b) { return b ? "oui" : "non"; }

// Gives a reference, so the fallback is static and outlives the call. An index past the list,
// AucuneEspece included, gives "(aucune)" instead of reading outside the vector.
const std::string& NomEspece(const RapportCle& r, std::size_t e) {
    static const std::string aucune = "(aucune)";
    return e < r.especes.size() ? r.especes[e] : aucune;
}

// An index outside the list still yields a usable name: 12 in a list of ten gives "caractère 12".
// The sign is tested before the cast to an unsigned type.
std::string NomCaractere(const RapportCle& r, std::int32_t c) {
    if (c >= 0 && static_cast<std::size_t>(c) < r.caracteres.size()) return r.caracteres[static_cast<std::size_t>(c)];
    return "caractère " + std::to_string(c);
}

// Only an ASCII first letter is raised. A label that began with an accented letter, which is
// several bytes in UTF-8, would come back unchanged; the labels of LibelleRaison all begin with a
// plain letter.
std::string Capitale(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// "a", "a et b", "a, b et c".
std::string Enumeration(const std::vector<std::string>& termes) {
    std::string s;
    for (std::size_t i = 0; i < termes.size(); ++i) {
        // The last term takes " et " and the earlier ones a comma. With two terms, i = 1 is
        // already the last, so no comma appears.
        if (i > 0) s += i + 1 == termes.size() ? " et " : ", ";
        s += termes[i];
    }
    return s;
}

// How the report refers to a leaf: the lead that ends on it, then the species it names, as in "3'
// → Iris setosa". The sections on leaves, absent species and mixed leaves share it, so a reader
// can match them by eye.
std::string Renvoi(const Feuille& f) { return f.branche + " " + Fleche + " " + f.espece; }

// Builds "longueur : A, B ; largeur : C" from the per-character lists. Semicolons part the
// characters because commas already part the species.
std::string Manquants(const RapportCle& r, const std::vector<CaractereManquant>& manquants) {
    std::string s;
    for (std::size_t i = 0; i < manquants.size() && i < CaracteresManquantsAffiches; ++i) {
        if (i > 0) s += " ; ";
        s += NomCaractere(r, manquants[i].caractere) + " : ";
        const auto& especes = manquants[i].especes;
        for (std::size_t k = 0; k < especes.size() && k < EspecesManquantesAffichees; ++k) s += (k ? ", " : "") + especes[k];
        if (especes.size() > EspecesManquantesAffichees) s += ", …";
    }
    if (manquants.size() > CaracteresManquantsAffiches) s += " ; …";
    return s;
}

// Gives a clause without capital or final stop, since callers put it after a label and " : ".
// `detail` matters to AucunCaractereUtilisable alone: it adds the missing characters in brackets,
// which the status line leaves out to stay short.
std::string Explication(const RapportCle& r, const Diagnostic& d, bool detail) {
    switch (d.raison) {
        case Raison::ProfondeurEpuisee:
            return "la clé s'arrête après " + Nombre(static_cast<std::size_t>(r.regles.profondeurMaximale), "couplet",
                                                      "couplets");
        case Raison::AucuneValeurConnue:
            return "aucun de ces spécimens n'a de valeur mesurée";
        case Raison::UneSeuleEspece:
            // With no specimen lacking values, the leaf is simply pure. Otherwise the subject and
            // verb follow the count: 1 gives "l'autre … suit", 4 gives "les 4 autres … suivent",
            // and the shared ending fits both.
            if (d.sansValeur == 0) return "les spécimens sont tous d'une même espèce, il n'y a rien à séparer";
            return "les spécimens mesurés sont tous d'une même espèce ; " +
                   std::string(d.sansValeur < 2 ? "l'autre n'a aucune valeur connue et suit"
                                                 : "les " + std::to_string(d.sansValeur) +
                                                       " autres n'ont aucune valeur connue et suivent") +
                   " le côté le moins nombreux de chaque couplet";
        case Raison::AucunCaractereUtilisable:
            // An empty list means there was no character to report on, so the sentence about
            // species lacking values would not apply.
            if (d.manquants.empty()) return "la liste des caractères utilisables est vide";
            return "chaque caractère manque pour au moins une espèce" +
                   (detail ? " (" + Manquants(r, d.manquants) + ")" : std::string());
        case Raison::RegroupementBloque:
            return "avec le regroupement des espèces, chaque test partage au moins une espèce ; décochez l'option ou "
                   "réduisez les écarts";
        case Raison::EcartsBloquent:
            return "aucun seuil ne laisse entre les deux côtés l'écart minimal du caractère ; réduisez les écarts";
        case Raison::RegroupementEtEcarts:
            return "chaque test partage au moins une espèce ou ne laisse pas l'écart minimal ; décochez l'option et "
                   "réduisez les écarts";
        case Raison::AucuneCoupure:
            return "sur chaque caractère utilisable, les spécimens mesurés ont tous la même valeur";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a new Raison
    // needs its own case here and in LibelleRaison, or its text will be empty.
    return {};
}

std::string Phrase(const RapportCle& r, const Diagnostic& d, bool detail) {
    return Capitale(LibelleRaison(d.raison)) + " : " + Explication(r, d, detail);
}

// The one-line summary of a key that has couplets. ResumeRapport and the first line of
// TexteRapport both use it, so a change of wording shows in both.
std::string Ligne(const RapportCle& r) {
    std::string s = std::string("Clé ") + NomMethode(r.regles.methode) + " : " +
                    Nombre(r.couplets.size(), "couplet", "couplets") + ", " +
                    Nombre(r.especesNommees, "espèce nommée", "espèces nommées") + " sur " +
                    std::to_string(r.especesTable);
    // Up to three absent species are named; from four on only their number is given, which keeps
    // the line short and makes the plural right without a test.
    if (r.absentes.size() > 3) {
        s += " ; " + std::to_string(r.absentes.size()) + " espèces absentes de la clé";
    } else if (!r.absentes.empty()) {
        std::vector<std::string> noms;
        for (const Absente& a : r.absentes) noms.push_back(NomEspece(r, a.espece));
        s += " ; " + Enumeration(noms) + (noms.size() < 2 ? " absente" : " absentes") + " de la clé";
    } else {
        // Misled specimens are mentioned only when no species is absent. The sum uses `nombre` and
        // not the length of `ids`, which stops at IdsParPaire.
        std::size_t malMenes = 0;
        for (const MalMenes& m : r.malMenes) malMenes += m.nombre;
        if (malMenes > 0)
            s += " ; " + Nombre(malMenes, "spécimen mené", "spécimens menés") + " à une autre espèce";
    }
    // The separator comes from the report itself because this function takes none. TexteRapport
    // uses its own argument for the lines after the first, so a caller that wants one separator
    // throughout must give the same value in both places.
    if (r.regles.tolerance > 0)
        s += " ; tolérance " + TexteTolerance(r.regles.tolerance, r.separateur) + ", " +
             Nombre(r.exceptionnels.size(), "spécimen exceptionnel", "spécimens exceptionnels");
    return s;
}

std::string Intervalle(const CoteCouplet& c, std::string_view sep) {
    // Only `min` is tested before both ends are read, so `min` and `max` must be set or left unset
    // together.
    if (!c.min) return "[-1 ; -1] (aucune valeur)";
    return "[" + text::TexteNombre(*c.min, sep) + " ; " + text::TexteNombre(*c.max, sep) + "]";
}

std::string Branche(std::int32_t numero, tree::Cote cote) {
    return render::NumeroDeBranche(numero, cote == tree::Cote::Droite);
}

}  // namespace

const char* NomMethode(tree::Methode m) { return m == tree::Methode::CART ? "CART" : "C4.5"; }

// The three reasons tied to grouping and gaps share one label. Only the text of Explication tells
// them apart, so the label alone cannot identify a Raison.
std::string LibelleRaison(Raison r) {
    switch (r) {
        case Raison::ProfondeurEpuisee: return "profondeur maximale atteinte";
        case Raison::AucuneValeurConnue: return "aucune valeur connue";
        case Raison::UneSeuleEspece: return "une seule espèce mesurée";
        case Raison::AucunCaractereUtilisable: return "aucun caractère utilisable";
        case Raison::RegroupementBloque:
        case Raison::EcartsBloquent:
        case Raison::RegroupementEtEcarts: return "aucun test admissible";
        case Raison::AucuneCoupure: return "aucun test possible";
    }
    return {};
}

std::string ExplicationRaison(const RapportCle& r, const Diagnostic& d) { return Explication(r, d, true); }

std::string PhraseRaison(const RapportCle& r, const Diagnostic& d) { return Phrase(r, d, true); }

std::string ResumeRapport(const RapportCle& r) {
    const std::string voir = " (voir « Rapport de la clé »)";
    // An empty key has no couplets to sum up, so the reason replaces the summary, in its short
    // form, and the pointer to the report is always added.
    if (r.raisonCleVide)
        return std::string("Clé ") + NomMethode(r.regles.methode) + " vide. " + Phrase(r, *r.raisonCleVide, false) +
               voir;
    std::size_t malMenes = 0;
    for (const MalMenes& m : r.malMenes) malMenes += m.nombre;
    // The pointer to the report is added when a species is absent, a specimen is misled or a leaf
    // is mixed. Exceptional specimens alone do not add it, though Ligne counts them.
    return Ligne(r) + (r.absentes.empty() && malMenes == 0 && r.melanges.empty() ? "" : voir);
}

std::string TexteRapport(const RapportCle& r, std::string_view sep) {
    std::string t;
    // `ligne` ends its text with a line break, while `section` also puts a blank line before its
    // title. Blocks therefore need no separator of their own, and a skipped section leaves no gap.
    const auto ligne = [&](const std::string& l) { t += l + "\n"; };
    const auto section = [&](const char* titre) { t += std::string("\n") + titre + "\n"; };

    ligne(r.raisonCleVide ? PhraseRaison(r, *r.raisonCleVide) : Ligne(r));

    section("Résumé");
    ligne(std::string("  Méthode : ") + NomMethode(r.regles.methode));
    ligne("  Regroupement des espèces : " + OuiNon(r.regles.regrouperEspeces));
    ligne("  Caractères équivalents : " + OuiNon(r.caracteresEquivalents));
    // The second test keeps these lines when the automatic choice settled on a tolerance of 0;
    // without it the report would not show that a choice had been made.
    if (r.regles.tolerance > 0 || !r.essais.empty()) {
        ligne("  Tolérance : " + TexteTolerance(r.regles.tolerance, sep) + (r.essais.empty() ? "" : " (choix automatique)"));
        ligne("  Facteur des écarts : " + text::TexteNombre(r.regles.facteurEcarts, sep));
        ligne("  Spécimens exceptionnels : " + std::to_string(r.exceptionnels.size()));
    }
    ligne("  Couplets : " + std::to_string(r.couplets.size()));
    ligne("  Profondeur : " + Nombre(static_cast<std::size_t>(r.profondeur), "couplet", "couplets") +
          " sur le plus long chemin");
    ligne("  Espèces du tableau : " + std::to_string(r.especesTable));
    ligne("  Espèces nommées par la clé : " + std::to_string(r.especesNommees));
    ligne("  Spécimens : " + std::to_string(r.specimens));

    section("Feuilles, dans l'ordre de la clé");
    for (const Feuille& f : r.feuilles) {
        std::vector<std::string> effectifs;
        for (const Effectif& e : f.effectifs) effectifs.push_back(NomEspece(r, e.espece) + " " + std::to_string(e.specimens));
        std::string l = "  " + Renvoi(f) + " : " + Nombre(f.specimens, "spécimen", "spécimens");
        if (!effectifs.empty()) {
            l += " (";
            for (std::size_t i = 0; i < effectifs.size(); ++i) l += (i ? ", " : "") + effectifs[i];
            l += ")";
        }
        ligne(l);
    }

    section("Espèces absentes de la clé");
    if (r.absentes.empty()) ligne("  aucune");
    for (const Absente& a : r.absentes) {
        // `ou` gathers one phrase per leaf and `total` the sum, both read back from the leaves'
        // own counts. With 3 specimens in one leaf and 1 in another, the line reads "4 spécimens :
        // 3 en … et 1 en …".
        std::vector<std::string> ou;
        std::size_t total = 0;
        // These are indices into `r.feuilles`, used without a bounds check, so the leaves must
        // keep the order they had when the indices were taken.
        for (const std::size_t f : a.feuilles) {
            const Feuille& feuille = r.feuilles[f];
            for (const Effectif& e : feuille.effectifs)
                if (e.espece == a.espece) {
                    total += e.specimens;
                    ou.push_back(std::to_string(e.specimens) + " en " + Renvoi(feuille));
                }
        }
        std::string l = "  " + NomEspece(r, a.espece) + " : ";
        // A species with no specimen in any leaf has nothing to locate. The single-leaf form below
        // takes its leaf from `feuilles[0]`, which relies on each listed leaf holding a count for
        // the species.
        if (ou.empty())
            l += "aucun spécimen";
        else if (ou.size() == 1)
            l += Nombre(total, "spécimen", "spécimens") + (total < 2 ? ", en " : ", tous en ") + Renvoi(r.feuilles[a.feuilles[0]]);
        else
            l += Nombre(total, "spécimen", "spécimens") + " : " + Enumeration(ou);
        ligne(l);
    }

    section("Spécimens menés à une autre espèce");
    if (r.malMenes.empty()) ligne("  aucun");
    for (const MalMenes& m : r.malMenes) {
        // "ligne" or "lignes" follows the number of ids listed, while the specimen count follows
        // `nombre`; the two differ once the list is capped.
        std::string l = "  " + NomEspece(r, m.espece) + " " + Fleche + " " + NomEspece(r, m.vers) + " : " +
                        Nombre(m.nombre, "spécimen", "spécimens") + (m.ids.size() < 2 ? ", ligne " : ", lignes ");
        for (std::size_t i = 0; i < m.ids.size(); ++i) l += (i ? ", " : "") + std::to_string(m.ids[i]);
        // The test also keeps the unsigned subtraction from wrapping. With 35 specimens and 20 ids
        // listed, the line ends in "et 15 autres".
        if (m.nombre > m.ids.size()) l += " et " + std::to_string(m.nombre - m.ids.size()) + " autres";
        ligne(l);
    }

    section("Feuilles à plusieurs espèces");
    if (r.melanges.empty()) ligne("  aucune");
    for (const Melange& m : r.melanges) {
        ligne("  " + Renvoi(r.feuilles[m.feuille]) + " : " + LibelleRaison(m.diagnostic.raison) + " : " +
              ExplicationRaison(r, m.diagnostic));
        // Pairs grow with the square of the species in a leaf: 20 species make 190 pairs, of which
        // 100 are printed and 90 are counted in the closing line.
        for (std::size_t i = 0; i < m.paires.size() && i < PairesAffichees; ++i) {
            const Paire& paire = m.paires[i];
            std::string l = "    " + NomEspece(r, paire.a) + " et " + NomEspece(r, paire.b) + " : ";
            // This case must come first: with no character in common `separees` is empty too, and
            // the next test would wrongly speak of overlapping ranges.
            if (paire.caracteresCommuns == 0) {
                l += "aucun caractère mesuré chez les deux espèces dans cette feuille";
            } else if (paire.separees.empty()) {
                l += "aucun : les intervalles se chevauchent sur tous les caractères utilisables";
            } else {
                l += "séparées par ";
                for (std::size_t k = 0; k < paire.separees.size(); ++k)
                    l += (k ? ", " : "") + NomCaractere(r, paire.separees[k].caractere) + " (distance " +
                         text::TexteNombre(paire.separees[k].distance, sep) + ")";
            }
            ligne(l);
        }
        if (m.paires.size() > PairesAffichees)
            ligne("    … et " + std::to_string(m.paires.size() - PairesAffichees) +
                  " autres paires (morvane-cli report --json les donne toutes)");
    }

    section("Couplets");
    if (r.couplets.empty()) ligne("  aucun");
    for (const MargeCouplet& c : r.couplets) {
        ligne("  " + std::to_string(c.numero) + " : " + NomCaractere(r, c.caractere) + " ≤ " +
              text::TexteNombre(c.seuil, sep));
        // The pairs hold pointers to the sides, so neither side is copied. The left lead is
        // printed before the right one, as in the order k, k'.
        for (const auto& [cote, nom] : {std::pair(&c.gauche, render::NumeroDeBranche(c.numero, false)),
                                        std::pair(&c.droite, render::NumeroDeBranche(c.numero, true))})
            ligne("    " + nom + " : " + Intervalle(*cote, sep) + ", " + Nombre(cote->specimens, "spécimen", "spécimens") +
                  ", " + Nombre(cote->especes, "espèce", "espèces"));
        // The margin is printed as "inconnue" when it is not set, and the minimal gap is added
        // only when the build had one, so a reader can compare the two on one line.
        std::string marge = "    marge " + (c.marge ? text::TexteNombre(*c.marge, sep) : std::string("inconnue"));
        if (c.ecartMinimal) marge += " pour un écart minimal de " + text::TexteNombre(*c.ecartMinimal, sep);
        ligne(marge);
        // A tolerant key sends every specimen with its species, those without a value too.
        const bool tolerante = r.regles.tolerance > 0;
        // In a tolerant key these specimens go with their species and may end on both sides, so no
        // lead is named. Otherwise they all went to `coteInconnus`. The count is above 0 here, so
        // "> 1" is enough to choose the plural.
        if (c.inconnus > 0)
            ligne("    " + Nombre(c.inconnus, "spécimen sans valeur de ce caractère", "spécimens sans valeur de ce caractère") +
                  (tolerante ? (c.inconnus > 1 ? " suivent leur espèce" : " suit son espèce")
                             : std::string(c.inconnus > 1 ? " placés" : " placé") + " en " + Branche(c.numero, c.coteInconnus)));
        // Specimens with no value at all are counted apart from those lacking just this character,
        // because the build may send the two groups to different sides.
        if (c.sansValeur > 0)
            ligne("    " + Nombre(c.sansValeur, "spécimen sans aucune valeur", "spécimens sans aucune valeur") +
                  (tolerante ? (c.sansValeur > 1 ? " suivent leur espèce" : " suit son espèce")
                             : std::string(c.sansValeur > 1 ? " placés" : " placé") + " en " + Branche(c.numero, c.coteSansValeur)));
    }

    // The section appears whenever there is a tolerance, even with nothing to list: "aucun" then
    // tells the reader that the key was checked and has no such specimen.
    if (r.regles.tolerance > 0) {
        section("Spécimens exceptionnels, à vérifier");
        if (r.exceptionnels.empty()) ligne("  aucun");
        // The lead in brackets is the one the value belongs to, not the one the specimen followed.
        // A specimen kept on the left of couplet 4 with a value above the threshold shows "valeur
        // de 4'".
        for (const Exceptionnel& e : r.exceptionnels)
            ligne("  " + std::to_string(e.couplet) + " : ligne " + std::to_string(e.id) + ", " + NomEspece(r, e.espece) +
                  ", " + NomCaractere(r, e.caractere) + " " + text::TexteNombre(e.valeur, sep) + " (valeur de " +
                  render::NumeroDeBranche(e.couplet, e.droite) + ")");
    }
    if (!r.essais.empty()) {
        section("Choix automatique de la tolérance (validation croisée)");
        // Appended as it comes, without the line break that `ligne` would add.
        t += TexteEssais(r.essais, r.essaiChoisi, sep);
    }
    return t;
}

}  // namespace morvane::analyse
