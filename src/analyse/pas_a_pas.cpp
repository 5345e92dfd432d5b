// The step-by-step identification of the window's dialog, all its decisions and texts.
#include "analyse/pas_a_pas.h"

#include <algorithm>

#include "commun/erreurs.h"
#include "render/equivalents.h"
#include "text/nombre.h"

namespace morvane::analyse {

using dataset::Inconnu;

namespace {

constexpr const char* Fleche = "\xE2\x86\x92 ";  // "→ "

// Replays the path through Ou to find the couplet now asked, and throws when there is none: the
// walk has reached its end, or the key has no couplets at all. The reference points into
// cle.couplets, which Numero depends on.
const render::Couplet& Courant(const CleIdentification& cle, const PasAPas& pas) {
    const Position p = Ou(cle, pas);
    if (p.couplet < 0) throw Erreur("L'identification est terminée : revenez en arrière pour changer de renvoi.");
    return cle.couplets[static_cast<std::size_t>(p.couplet)];
}

std::int32_t Numero(const CleIdentification& cle, const render::Couplet& k) {
    return static_cast<std::int32_t>(&k - cle.couplets.data());
}

SpecimensParFeuille Compter(const tree::Repartition& r) {
    SpecimensParFeuille comptes;
    for (std::size_t i = 0; i < r.noeuds.size(); ++i) {
        if (!r.noeuds[i].noeud->IsFeuille) continue;
        // Taken before the specimens are walked, so a leaf that received none still gets an entry,
        // with an empty list.
        auto& liste = comptes[r.noeuds[i].noeud];
        for (const dataset::TSpecimen* s : tree::SpecimensDe(r, i)) {
            // Appending a species when first met keeps the list in that order, which the stable
            // sort below preserves on ties.
            const auto trouve = std::find_if(liste.begin(), liste.end(), [&](const auto& e) { return e.first == s->espece; });
            if (trouve == liste.end())
                liste.emplace_back(s->espece, 1);
            else
                ++trouve->second;
        }
        // The leaf's own species heads its ties: the builder named the leaf after it.
        const std::string& espece = r.noeuds[i].noeud->Espece;
        // With B 3, A 2, C 3 met in that order at a leaf named C, the result is C 3, B 3, A 2.
        std::stable_sort(liste.begin(), liste.end(), [&espece](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first == espece && b.first != espece;
        });
    }
    return comptes;
}

}  // namespace

// The partition is computed again from the tree, so the method must be the one that built it for
// the counts to match the build.
SpecimensParFeuille CompterParFeuille(const tree::TNoeud* racine, const ListeSpecimens& specimens,
                                      tree::Methode methode) {
    return Compter(tree::Repartir(racine, specimens, methode));
}

SpecimensParFeuille CompterParFeuille(const tree::TNoeud* racine, const ListeSpecimens& specimens,
                                      const tree::ReglesConstruction& regles) {
    return Compter(tree::Repartir(racine, specimens, regles));
}

// The position is never stored: it is worked out from the path on each call, so adding or removing
// a step is enough to move. A key without couplets is already over, at its root.
Position Ou(const CleIdentification& cle, const PasAPas& pas) {
    Position p;
    if (cle.couplets.empty()) {
        p.feuille = cle.racine;
        return p;
    }
    p.couplet = 0;
    // Each step overwrites the position, so the last one decides. The steps are not checked
    // against each other: the path must hold consecutive couplets of this same key.
    for (const Etape& e : pas.chemin) {
        const render::Couplet& k = cle.couplets[static_cast<std::size_t>(e.couplet)];
        const bool droite = e.decision.issue == Issue::Droite;
        p.couplet = droite ? k.suivantDroite : k.suivantGauche;
        // A negative next couplet ends the walk. The child may be null on a lead to nothing, so
        // the end is told by couplet, not by feuille.
        if (p.couplet < 0) p.feuille = Enfant(k, droite);
    }
    return p;
}

// Courant throws before anything is added, so a refused choice leaves the path unchanged.
void ChoisirBranche(const CleIdentification& cle, PasAPas& pas, bool droite) {
    const render::Couplet& k = Courant(cle, pas);
    Decision d;
    d.issue = droite ? Issue::Droite : Issue::Gauche;
    pas.chemin.push_back({Numero(cle, k), d});
}

// The decision is made before the step is recorded: if the character is refused, the path stays as
// it was.
Decision SaisirValeur(const CleIdentification& cle, PasAPas& pas, std::int32_t caractere, double valeur) {
    const render::Couplet& k = Courant(cle, pas);
    const Decision d = DeciderParValeur(k, caractere, valeur);
    pas.chemin.push_back({Numero(cle, k), d});
    return d;
}

// Dropping the step also withdraws its value, since ValeursSaisies reads the path afresh.
bool Retour(PasAPas& pas) {
    if (pas.chemin.empty()) return false;
    pas.chemin.pop_back();
    return true;
}

std::vector<double> ValeursSaisies(const CleIdentification& cle, const PasAPas& pas) {
    // One slot per character of the key, so that Fiche can use the same index here and in the
    // species' ranges.
    std::vector<double> valeurs(cle.nombreCaracteres, Inconnu);
    for (const Etape& e : pas.chemin)
        if (e.decision.caractere >= 0 && static_cast<std::size_t>(e.decision.caractere) < valeurs.size())
            valeurs[static_cast<std::size_t>(e.decision.caractere)] = e.decision.valeur;
    return valeurs;
}

std::string TexteBranche(const CleIdentification& cle, const std::vector<std::string>& mesures, std::int32_t couplet,
                         bool droite, std::string_view separateur) {
    // Converted to an unsigned index, the -1 of a finished walk becomes huge, so at() throws
    // instead of reading outside the key.
    const render::Couplet& k = cle.couplets.at(static_cast<std::size_t>(couplet));
    std::string texte = render::NumeroDeBranche(std::int64_t{couplet} + 1, droite) + ": " + mesures.at(static_cast<std::size_t>(k.caractere));
    render::AjouterPlageCote(texte, render::CoteDe(k, droite), separateur);
    texte += " ";
    texte += Fleche;
    const std::int32_t suivant = droite ? k.suivantDroite : k.suivantGauche;
    const tree::TNoeud* enfant = Enfant(k, droite);
    // Positions start at 0 and printed numbers at 1: a next couplet at position 3 is written "4".
    // Otherwise the lead ends on its leaf's species.
    if (suivant >= 0) return texte + std::to_string(suivant + 1);
    return texte + (enfant ? enfant->Espece : "[nil]");
}

std::vector<std::string> TextesEquivalents(const CleIdentification& cle, const std::vector<std::string>& mesures,
                                           std::int32_t couplet, bool droite, std::string_view separateur) {
    std::vector<std::string> textes;
    const render::Couplet& k = cle.couplets.at(static_cast<std::size_t>(couplet));
    for (const render::CaractereEquivalent& e : k.equivalents) {
        const std::string& nom = mesures.at(static_cast<std::size_t>(e.caractere));
        textes.push_back(render::EntreeEquivalent(nom, e, droite, k.tolerant, separateur));
    }
    return textes;
}

std::string TexteDecision(const Decision& d) {
    if (d.entreIntervalles) return "valeur entre les deux intervalles";
    if (d.horsIntervalles) return "hors des intervalles observés";
    return "";
}

FicheFeuille Fiche(const CleIdentification& cle, const SpecimensParFeuille& comptes, const PasAPas& pas) {
    FicheFeuille fiche;
    const Position p = Ou(cle, pas);
    // Null both while a couplet is still being asked and on a lead to nothing; either way the
    // sheet comes back empty.
    if (p.feuille == nullptr) return fiche;
    fiche.espece = p.feuille->Espece;
    // The counts are keyed by node address, so they must come from the very tree the key refers
    // to; otherwise the list silently stays empty.
    if (const auto c = comptes.find(p.feuille); c != comptes.end()) fiche.specimens = c->second;
    const std::vector<double> valeurs = ValeursSaisies(cle, pas);
    const auto plages = cle.plages.find(fiche.espece);
    for (std::size_t c = 0; c < cle.nombreCaracteres; ++c) {
        LigneFiche l;
        l.caractere = static_cast<std::int32_t>(c);
        l.plage = plages == cle.plages.end() ? AucuneValeur : plages->second[c];
        l.saisie = valeurs[c];
        // Testing for the unknown marker first keeps characters without an answer from being
        // flagged. With a range of 4 to 6.5, an entry of 7 is flagged.
        l.hors = l.saisie != Inconnu && !l.plage.contient(l.saisie);
        fiche.caracteres.push_back(l);
    }
    return fiche;
}

std::string TexteFiche(const FicheFeuille& fiche, const std::vector<std::string>& mesures,
                       std::string_view separateur) {
    std::size_t total = 0;
    std::string detail;
    for (const auto& [espece, nombre] : fiche.specimens) {
        total += nombre;
        detail += (detail.empty() ? "" : ", ") + espece + " : " + std::to_string(nombre);
    }
    std::string texte = "Espèce : " + fiche.espece + "\n";
    texte += "Spécimens de la table arrivés à cette feuille : " + std::to_string(total);
    // Counts of 3 and 1 give a total of 4 followed by both species in brackets; a leaf without
    // specimens shows just 0.
    if (!detail.empty()) texte += " (" + detail + ")";
    texte += "\n\nIntervalles observés chez " + fiche.espece + " :\n";
    for (const LigneFiche& l : fiche.caracteres) {
        texte += mesures.at(static_cast<std::size_t>(l.caractere)) + " : ";
        // An empty range has no bounds worth printing, so words replace the brackets.
        texte += l.plage.vide() ? std::string("jamais mesuré")
                                : "[" + text::TexteNombre(l.plage.min, separateur) + " ; " +
                                      text::TexteNombre(l.plage.max, separateur) + "]";
        if (l.saisie != Inconnu) texte += ", saisi " + text::TexteNombre(l.saisie, separateur);
        if (l.hors) texte += " \xE2\x80\x94 hors de l'intervalle";  // " — "
        texte += "\n";
    }
    return texte;
}

}  // namespace morvane::analyse
