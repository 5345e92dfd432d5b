// The key report: what a built key does with the table's specimens, which species it
// loses and why, and how wide each couplet's margin is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analyse/choix_tolerance.h"
#include "dataset/dataset.h"
#include "text/regional.h"
#include "tree/noeud.h"
#include "tree/regles_construction.h"
#include "tree/repartition.h"

namespace morvane::analyse {

// At most this many ids are listed per pair of misled species; the count stays whole.
inline constexpr std::size_t IdsParPaire = 20;

// Species are indices into RapportCle::especes (SpeciesList, matched ignoring case).
// A leaf that no specimen reached names none.
inline constexpr std::size_t AucuneEspece = static_cast<std::size_t>(-1);

struct Effectif {
    std::size_t espece = 0;
    std::size_t specimens = 0;
};

struct Feuille {
    std::string branche;             // the lead that ends on it: "3", "3'", or "0" for a key without couplet
    std::string espece;              // the species it names, as the key prints it
    std::size_t indiceEspece = AucuneEspece;  // the same species
    std::int32_t profondeur = 0;     // couplets above it
    std::size_t specimens = 0;       // specimens that reached it in the build
    std::vector<Effectif> effectifs; // per species, in SpeciesList order
};

struct Absente {
    std::size_t espece = 0;
    std::vector<std::size_t> feuilles;  // indices into RapportCle::feuilles where its specimens ended
};

// Specimens of one species that the key leads to another.
struct MalMenes {
    std::size_t espece = 0, vers = 0;
    std::size_t nombre = 0;
    std::vector<std::int32_t> ids;  // their line numbers, in table order, at most IdsParPaire
};

enum class Raison {
    ProfondeurEpuisee,         // the depth budget ran out
    AucuneValeurConnue,        // no specimen there has a known value
    UneSeuleEspece,            // the measured specimens are of one species (the others have no value)
    AucunCaractereUtilisable,  // every character lacks a value for some species
    RegroupementBloque,        // grouping rejects every test that the gaps allow
    EcartsBloquent,            // no threshold leaves the minimal gap
    RegroupementEtEcarts,      // only dropping both grouping and gaps would allow a test
    AucuneCoupure,             // every usable character has one known value only
};

// Labels that have no known value of one character (spelled as in the specimens).
struct CaractereManquant {
    std::int32_t caractere = 0;
    std::vector<std::string> especes;
};

// Why the build made a leaf there.
struct Diagnostic {
    Raison raison = Raison::AucuneCoupure;
    std::vector<CaractereManquant> manquants;  // AucunCaractereUtilisable: per character
    std::size_t sansValeur = 0;                // specimens there with no known value at all
};

struct Separation {
    std::int32_t caractere = 0;
    double distance = 0;  // from the end of one range to the start of the other
};

struct Paire {
    std::size_t a = 0, b = 0;                // a before b in SpeciesList
    std::size_t caracteresCommuns = 0;       // characters known for both in the leaf
    std::vector<Separation> separees;        // those where the gap test separates them
};

struct Melange {
    std::size_t feuille = 0;  // index into RapportCle::feuilles
    Diagnostic diagnostic;
    std::vector<Paire> paires;
};

// One side of a couplet: its range as the key prints it (none when no specimen with a
// value reaches it there), and where the build sent specimens.
struct CoteCouplet {
    std::optional<double> min, max;
    std::size_t specimens = 0, especes = 0;
};

// A couplet of the key as the report sees it: its test, its two sides and its margin.
struct MargeCouplet {
    std::int32_t numero = 0;
    std::int32_t caractere = 0;
    double seuil = 0;
    CoteCouplet gauche, droite;
    std::optional<double> marge;        // droite.min - gauche.max
    std::optional<double> ecartMinimal; // the character's gap in the build
    std::size_t inconnus = 0;           // lacking this character, sent to coteInconnus
    tree::Cote coteInconnus = tree::Cote::Gauche;
    std::size_t sansValeur = 0;         // with no value at all, sent to coteSansValeur
    tree::Cote coteSansValeur = tree::Cote::Gauche;
};

// A specimen that a tolerant key keeps with its species beyond a couplet's threshold: the
// botanist's curation list, where a misidentified voucher or a mistyped value shows first.
struct Exceptionnel {
    std::int32_t couplet = 0;    // the couplet's number
    std::int32_t id = 0;         // the specimen's line number in the file
    std::size_t espece = 0;      // index into RapportCle::especes
    std::int32_t caractere = 0;  // the couplet's character
    double valeur = 0;
    bool droite = false;         // the lead that its value belongs to: k' when set, else k
};

struct RapportCle {
    tree::ReglesConstruction regles;      // how the key was built: the rules it replays and explains
    bool caracteresEquivalents = true;    // whether the key prints the equivalent characters
    std::vector<std::string> especes;     // SpeciesList (and any label it lacks, after it)
    std::vector<std::string> caracteres;  // mesures
    std::size_t especesTable = 0;         // entries of SpeciesList
    std::size_t especesNommees = 0;
    std::size_t specimens = 0;
    std::int32_t profondeur = 0;          // the longest path, in couplets
    std::optional<Diagnostic> raisonCleVide;  // when the tree is a single leaf (or empty)
    std::vector<MargeCouplet> couplets;  // in key order
    std::vector<Feuille> feuilles;        // in key order
    std::vector<Absente> absentes;        // in SpeciesList order
    std::vector<MalMenes> malMenes;       // by species, then by the species led to
    std::vector<Melange> melanges;        // in key order
    // With a tolerance: by couplet, then in table order.
    std::vector<Exceptionnel> exceptionnels;
    // With the automatic choice: every pair tried, and the one the key was built with.
    std::vector<EssaiTolerance> essais;
    std::size_t essaiChoisi = 0;
    std::string separateur = ",";  // the decimal separator of the summary line
};

// The report of `arbre`, built from the whole of `ds.specimens` by `regles`. Labels are
// matched to SpeciesList ignoring case by `regional`'s rules, as the import does.
// Linear in specimens times depth, plus the pairs of species in mixed leaves. Only the
// key's couplets recurse, as the key's rendering does (about 1 KB of stack a level).
// Throws the errors the build or the rendering would.
RapportCle CalculerRapport(const tree::TNoeud* arbre, const dataset::Dataset& ds,
                           const tree::ReglesConstruction& regles, bool caracteresEquivalents,
                           const text::Regional& regional);

// "CART" or "C4.5".
const char* NomMethode(tree::Methode m);

// The reason in a few words ("aucun test admissible"), and the sentence that explains it.
std::string LibelleRaison(Raison r);
std::string ExplicationRaison(const RapportCle& r, const Diagnostic& d);
// "Aucun test admissible : avec le regroupement …", as the first line of an empty key's report.
std::string PhraseRaison(const RapportCle& r, const Diagnostic& d);

// The status line after a generation, e.g. "Clé CART : 1 couplet, 2 espèces nommées sur 3 ;
// Iris versicolor absente de la clé (voir « Rapport de la clé »)".
std::string ResumeRapport(const RapportCle& r);

// The whole report as French text, LF line breaks.
std::string TexteRapport(const RapportCle& r, std::string_view separateur);

}  // namespace morvane::analyse
