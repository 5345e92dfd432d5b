// Tolerant keys as floras print them: the couplets that follow whole species down the
// tree, each side's typical range with its exceptional extreme in parentheses, the
// equivalents within the same tolerance, and the exact key left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>

#include "commun/erreurs.h"
#include "exemples.h"
#include "render/arbre_dot.h"
#include "render/arbre_svg.h"
#include "render/cle.h"
#include "render/cle_html.h"
#include "render/couplets.h"
#include "render/listing.h"
#include "tree/regles_construction.h"
#include "tree/tolerance.h"

namespace morvane::render {
namespace {

using namespace essai;
using dataset::Inconnu;
using ::morvane::essai::Ligne;
using dataset::TSpecimen;

// Checks tolerant keys on tables small enough to work out by hand. Rows become a table, the table
// a list of specimens, and that list goes with a tree and the result of Regles to the couplets,
// the printed key, the listing or the exports, whose text is compared. The search for tolerant
// equivalents is also set against EquivalentsLitteraux, a plain search written out here, on random
// tables. Column numbers tie it all together: character 0 of a tree or a row is the first name in
// the list of measures, so names and columns must keep the same order.
const std::vector<std::string> MesuresViolettes = {"Longueur", "Largeur"};

// Two species, each with one specimen beyond the Longueur threshold 4,8 (alba 5,1, canina
// 4,5) and one beyond the Largeur threshold 1,8 (alba 2,3, canina 1,2). The last alba has
// no Longueur. At 10 %, each species may have one exceptional specimen (floor of 11 × 10 %
// and of 10 × 10 %).
std::vector<Ligne> LignesViolettes() {
    // The order of the rows counts: the eleven alba take indexes 0 to 10, and a later test changes
    // row 11, the first canina, by its index. The exceptional specimen for Longueur is not the one
    // for Largeur: alba's 5,1 has an ordinary Largeur of 1,8, and its 2,3 an ordinary Longueur of
    // 4,8.
    return {
        {"Viola alba", {3, 1.0}},
        {"Viola alba", {3.4, 1.1}},
        {"Viola alba", {3.8, 1.2}},
        {"Viola alba", {4, 1.3}},
        {"Viola alba", {4.2, 1.4}},
        {"Viola alba", {4.4, 1.5}},
        {"Viola alba", {4.6, 1.6}},
        {"Viola alba", {4.8, 1.7}},
        {"Viola alba", {4.8, 2.3}},
        {"Viola alba", {5.1, 1.8}},
        {"Viola alba", {X, 1.5}},
        {"Viola canina", {4.5, 2.0}},
        {"Viola canina", {4.9, 1.2}},
        {"Viola canina", {5.2, 2.1}},
        {"Viola canina", {5.5, 2.2}},
        {"Viola canina", {5.8, 2.4}},
        {"Viola canina", {6.0, 2.5}},
        {"Viola canina", {6.2, 2.6}},
        {"Viola canina", {6.5, 2.7}},
        {"Viola canina", {6.8, 2.8}},
        {"Viola canina", {6.9, 2.9}},
    };
}
TableSpecimens TableViolettes() { return Table(LignesViolettes()); }

// The tolerance is a fraction, 0.1 for 10 %, and 0 asks for the exact key. Tests on three species
// and three characters pass these rules too, although they name two of each: there the tree is
// given, not built.
tree::ReglesConstruction Regles(tree::Methode methode, double tolerance) {
    tree::ReglesConstruction r;
    r.methode = methode;
    r.tolerance = tolerance;
    r.ecarts = {0.05, 0.05};
    r.caracteresOK = {0, 1};
    r.nombreNoms = 2;
    return r;
}

// Longueur <= 4,8 ? Viola alba : Viola canina
PNoeud ArbreViolettes() { return NoeudTest(0, 4.8, Feuille("Viola alba"), Feuille("Viola canina")); }

TEST(AjouterPlageTolerante, TiretDemiCadratinEtExceptionDuCoteDuSeuil) {
    // The exception stands on the side of the threshold: after the maximum for a left lead, before
    // the minimum for a right one. Inconnu drops the parentheses altogether, and a range of a
    // single value is still written in full, as in 2–2.
    const struct {
        double min, max, exception;
        bool droite;
        const char* separateur;
        const char* attendu;
    } cas[] = {
        {3, 4.8, 5.1, false, ",", "3–4,8(–5,1)"},
        {4.9, 6.9, 4.5, true, ",", "(4,5–)4,9–6,9"},
        {3, 4.8, Inconnu, false, ",", "3–4,8"},
        {4.9, 6.9, Inconnu, true, ",", "4,9–6,9"},
        {0.25, 1.5, 2, false, ".", "0.25–1.5(–2)"},
        {2, 2, 1.75, true, ".", "(1.75–)2–2"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.attendu);
        // Starting from a text that is not empty shows that the range is appended and what was
        // there is kept.
        std::string texte = "avant";
        AjouterPlageTolerante(texte, c.min, c.max, c.exception, c.droite, c.separateur);
        EXPECT_EQ(texte, std::string("avant") + c.attendu);
    }
}

// The key of the two violets, built by each method at 10 %: Longueur and Largeur part the
// species alike with two exceptional specimens each, and the earlier character wins.
TEST(CleTolerante, ConstruiteParChaqueMethodeTexteEtListing) {
    const TableSpecimens table = TableViolettes();
    const ListeSpecimens liste = dataset::Liste(table);
    // CART and C4.5 score the splits differently, yet both must arrive at the same tree and so at
    // the same three texts.
    for (const tree::Methode methode : {tree::Methode::CART, tree::Methode::C45}) {
        SCOPED_TRACE(methode == tree::Methode::CART ? "CART" : "C4.5");
        const tree::ReglesConstruction regles = Regles(methode, 0.1);
        const PNoeud arbre = tree::ConstruireArbre(liste, regles);
        // Stops here on a lone leaf, which would have no character or threshold worth reading.
        ASSERT_FALSE(arbre->IsFeuille);
        EXPECT_EQ(arbre->IndexCaractere, 0);
        // The threshold is the observed value 4,8 itself, not the midpoint between 4,8 and 4,9.
        EXPECT_EQ(arbre->Seuil, 4.8);
        // Alba's known Longueur values up to 4,8 give 3–4,8 and leave 5,1 in parentheses; canina's
        // above it give 4,9–6,9 and leave 4,5.
        EXPECT_EQ(ArbreToCleBotanique(arbre.get(), liste, MesuresViolettes, false, ",", regles),
                  "1: Longueur 3–4,8(–5,1) \r\n→ Viola alba\r\n"
                  "1': Longueur (4,5–)4,9–6,9 \r\n→ Viola canina\r\n");
        // Largeur parts the species at 1,8. Alba keeps 1–1,8 with 2,3 outside, canina 2–2,9 with
        // 1,2 outside. The alba without a Longueur counts here, as its Largeur is known.
        EXPECT_EQ(ArbreToCleBotanique(arbre.get(), liste, MesuresViolettes, true, ",", regles),
                  "1: Longueur 3–4,8(–5,1)\r\n\t-> Largeur 1–1,8(–2,3) \r\n→ Viola alba\r\n"
                  "1': Longueur (4,5–)4,9–6,9\r\n\t-> Largeur (1,2–)2–2,9 \r\n→ Viola canina\r\n");
        // The listing takes a point as separator here. The equivalent stands at the same depth as
        // its lead, and only the lead's own character is followed by its index.
        EXPECT_EQ(ArbreToString(arbre.get(), liste, MesuresViolettes, true, 0, ".", regles),
                  "\r\n-> Longueur0 3–4.8(–5.1)"
                  "\r\n-> Largeur 1–1.8(–2.3)"
                  "\r\n\tViola alba"
                  "\r\n-> Longueur0 (4.5–)4.9–6.9"
                  "\r\n-> Largeur (1.2–)2–2.9"
                  "\r\n\tViola canina");
    }
}

// Violets of three species: alba's exceptional specimen (Longueur 5,1) and the one without
// a Longueur go down with their species and show in couplet 2, where a partition by value
// would have sent the first to Droite and dropped the second.
TableSpecimens TableTroisViolettes() {
    return Table({
        {"Viola alba", {3, 1.0, 5}},
        {"Viola alba", {4, 1.3, 6}},
        {"Viola alba", {4.8, 1.7, 7}},
        {"Viola alba", {5.1, 1.8, 9.5}},
        {"Viola alba", {X, 1.5, 3}},
        {"Viola odorata", {2, 1, 12}},
        {"Viola odorata", {3.5, 1.2, 14}},
        {"Viola odorata", {4.2, 1.4, 15}},
        {"Viola canina", {4.5, 2.0, 20}},
        {"Viola canina", {5.5, 2.2, 21}},
        {"Viola canina", {6.9, 2.9, 25}},
    });
}
const std::vector<std::string> MesuresTroisViolettes = {"Longueur", "Largeur", "Hauteur"};

// Longueur <= 4,8 ? (Hauteur <= 10 ? Viola alba : Viola odorata) : Viola canina
PNoeud ArbreTroisViolettes() {
    // The inner test hangs on the left side, so it becomes couplet 2, and the right lead of
    // couplet 1 ends directly on canina.
    return NoeudTest(0, 4.8, NoeudTest(2, 10, Feuille("Viola alba"), Feuille("Viola odorata")), Feuille("Viola canina"));
}

TEST(CoupletsDeLaCle, TolerantsLesSpecimensSuiventLeurEspece) {
    const TableSpecimens table = TableTroisViolettes();
    const PNoeud arbre = ArbreTroisViolettes();
    // The tree is given, so the tolerance does not decide whether its splits are allowed: at 20 %,
    // three canina permit floor(0,6) = 0 exceptions, and the specimen at 4,5 still follows its
    // species to the right.
    const std::vector<Couplet> couplets = CoupletsDeLaCle(arbre.get(), dataset::Liste(table), MesuresTroisViolettes,
                                                          false, Regles(tree::Methode::CART, 0.2));
    ASSERT_EQ(couplets.size(), 2u);
    // Couplet 1 has alba and odorata on the left, hence the minimum 2 from odorata and the maximum
    // 4,8 from alba. In couplet 2 alba's Hauteur runs from 3, the specimen without a Longueur, to
    // 9,5, the one of Longueur 5,1. No value crosses 10 there, so both exceptions are Inconnu.
    const struct {
        double minG, maxG, excG, minD, maxD, excD;
    } attendus[] = {
        {2, 4.8, 5.1, 5.5, 6.9, 4.5},
        {3, 9.5, Inconnu, 12, 15, Inconnu},
    };
    for (std::size_t i = 0; i < couplets.size(); ++i) {
        SCOPED_TRACE(i);
        const Couplet& k = couplets[i];
        EXPECT_TRUE(k.tolerant);
        EXPECT_EQ(k.minGauche, attendus[i].minG);
        EXPECT_EQ(k.maxGauche, attendus[i].maxG);
        EXPECT_EQ(k.exceptionGauche, attendus[i].excG);
        EXPECT_EQ(k.minDroite, attendus[i].minD);
        EXPECT_EQ(k.maxDroite, attendus[i].maxD);
        EXPECT_EQ(k.exceptionDroite, attendus[i].excD);
    }
    EXPECT_EQ(ArbreToCleBotanique(arbre.get(), dataset::Liste(table), MesuresTroisViolettes, false, ",",
                                  Regles(tree::Methode::CART, 0.2)),
              "1: Longueur 2–4,8(–5,1) → 2\r\n"
              "1': Longueur (4,5–)5,5–6,9 \r\n→ Viola canina\r\n"
              "2: Hauteur 3–9,5 \r\n→ Viola alba\r\n"
              "2': Hauteur 12–15 \r\n→ Viola odorata\r\n");
    // The starting depth of 1 puts one more tab before each line. The rules name C45 here and CART
    // above, and the ranges are the same: with a given tree, the method does not change them.
    EXPECT_EQ(ArbreToString(arbre.get(), dataset::Liste(table), MesuresTroisViolettes, false, 1, ",",
                            Regles(tree::Methode::C45, 0.2)),
              "\r\n\t-> Longueur0 2–4,8(–5,1)"
              "\r\n\t\t-> Hauteur2 3–9,5"
              "\r\n\t\t\tViola alba"
              "\r\n\t\t-> Hauteur2 12–15"
              "\r\n\t\t\tViola odorata"
              "\r\n\t-> Longueur0 (4,5–)5,5–6,9"
              "\r\n\t\tViola canina");
}

// Without a tolerance the rules give the exact key, through the same walk as before.
TEST(CoupletsDeLaCle, SansToleranceLaCleExacte) {
    const PNoeud roses = ArbreRoses();
    const PNoeud violettes = ArbreTroisViolettes();
    // The rows hold bare pointers to the trees, which roses and violettes own, so both must be
    // declared before the table and outlive the loop.
    const struct {
        const char* nom;
        TableSpecimens table;
        std::vector<std::string> mesures;
        const tree::TNoeud* arbre;
    } cas[] = {
        {"roses", TableRosesEtendue(), MesuresRosesEtendue, roses.get()},
        {"violettes", TableTroisViolettes(), MesuresTroisViolettes, violettes.get()},
    };
    for (const auto& c : cas)
        for (const bool equivalents : {false, true}) {
            SCOPED_TRACE(c.nom);
            const ListeSpecimens liste = dataset::Liste(c.table);
            const tree::ReglesConstruction exactes = Regles(tree::Methode::CART, 0);
            // The call without rules is the reference for the one with a tolerance of 0.
            const std::string cle = ArbreToCleBotanique(c.arbre, liste, c.mesures, equivalents, ",");
            EXPECT_EQ(ArbreToCleBotanique(c.arbre, liste, c.mesures, equivalents, ",", exactes), cle);
            // Makes sure the reference is in the exact wording, since the equality above would
            // also hold between two tolerant keys.
            EXPECT_NE(cle.find(" dans ["), std::string::npos);
            EXPECT_EQ(ArbreToString(c.arbre, liste, c.mesures, equivalents, 0, ",", exactes),
                      ArbreToString(c.arbre, liste, c.mesures, equivalents, 0, ","));
            for (const Couplet& k : CoupletsDeLaCle(c.arbre, liste, c.mesures, equivalents, exactes)) {
                EXPECT_FALSE(k.tolerant);
                // Inconnu is a value that equals itself, unlike a NaN, so a plain comparison is
                // enough to recognise it.
                EXPECT_EQ(k.exceptionGauche, Inconnu);
                EXPECT_EQ(k.exceptionDroite, Inconnu);
            }
        }
    // The violets' exact key partitions by value: alba's 5,1 goes right, canina's 4,5 left
    // (and shows in couplet 2), the unknown nowhere.
    const TableSpecimens table = TableTroisViolettes();
    // The 20 that ends [12 ; 20] is the Hauteur of the canina of Longueur 4,5. The range [5 ; 7]
    // lacks the 9,5 of the alba gone right and the 3 of the alba without a Longueur.
    EXPECT_EQ(ArbreToCleBotanique(violettes.get(), dataset::Liste(table), MesuresTroisViolettes, false, ","),
              "1: Longueur dans [2 ; 4,8] → 2\r\n"
              "1': Longueur dans [5,1 ; 6,9] \r\n→ Viola canina\r\n"
              "2: Hauteur dans [5 ; 7] \r\n→ Viola alba\r\n"
              "2': Hauteur dans [12 ; 20] \r\n→ Viola odorata\r\n");
}

TEST(CaracteresEquivalentsTolerants, MemesEspecesMemesCotesDansLaTolerance) {
    const TableSpecimens base = TableViolettes();
    // Canina with a second Largeur at or below 1,8: 1,3 in place of 2.
    std::vector<Ligne> lignes = LignesViolettes();
    // Canina now has 1,2 and 1,3 below the threshold, two of ten specimens: more than the one
    // allowed at 10 %, just what 20 % allows.
    lignes[11].valeurs[1] = 1.3;
    const TableSpecimens deuxExceptions = Table(lignes);
    // Canina without any Largeur.
    lignes = LignesViolettes();
    for (Ligne& l : lignes)
        if (std::string_view(l.espece) == "Viola canina") l.valeurs[1] = X;
    const TableSpecimens sansLargeur = Table(lignes);
    // The numbers of attendu follow the field order: character, minimum and maximum of Gauche,
    // minimum and maximum of Droite, exception of Gauche, exception of Droite. At 5 %, eleven alba
    // and ten canina both give a floor of 0, so one exceptional specimen each is already too many.
    const struct {
        const char* nom;
        const TableSpecimens* table;
        double tolerance;
        bool equivalent;
        CaractereEquivalent attendu;
    } cas[] = {
        {"une exception par espèce, 10 %", &base, 0.1, true, {1, 1, 1.8, 2, 2.9, 2.3, 1.2}},
        {"une exception par espèce, 5 % n'en permet aucune", &base, 0.05, false, {}},
        {"une exception par espèce, sans tolérance", &base, 0, false, {}},
        {"deux exceptions chez canina, 10 %", &deuxExceptions, 0.1, false, {}},
        // 1,7 would also do at 20 %, with four exceptional specimens instead of three.
        {"deux exceptions chez canina, 20 %", &deuxExceptions, 0.2, true, {1, 1, 1.8, 2.1, 2.9, 2.3, 1.2}},
        {"canina sans Largeur", &sansLargeur, 0.4, false, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const ListeSpecimens liste = dataset::Liste(*c.table);
        // Gives one flag per specimen, the same for a whole species, so the alba without a
        // Longueur has a side as well. It must come from the same list, since flags and specimens
        // are matched by position.
        const std::vector<bool> droite = tree::CotesParEspece(liste, 0, 4.8);
        const std::vector<CaractereEquivalent> e = CaracteresEquivalentsTolerants(liste, droite, 2, 0, c.tolerance);
        // Character 0 is the one the couplet already uses and is left out, so Largeur is the only
        // candidate of the two. The assertion also keeps e[0] from being read in an empty result.
        ASSERT_EQ(e.size(), c.equivalent ? 1u : 0u);
        if (!c.equivalent) continue;
        EXPECT_EQ(e[0].caractere, c.attendu.caractere);
        EXPECT_EQ(e[0].minGauche, c.attendu.minGauche);
        EXPECT_EQ(e[0].maxGauche, c.attendu.maxGauche);
        EXPECT_EQ(e[0].minDroite, c.attendu.minDroite);
        EXPECT_EQ(e[0].maxDroite, c.attendu.maxDroite);
        EXPECT_EQ(e[0].exceptionGauche, c.attendu.exceptionGauche);
        EXPECT_EQ(e[0].exceptionDroite, c.attendu.exceptionDroite);
    }
}

// The literal search: every known value tried as the threshold, in ascending order.
std::vector<CaractereEquivalent> EquivalentsLitteraux(const ListeSpecimens& specimens, const std::vector<bool>& droite,
                                                      std::size_t nombreCaracteres, std::int32_t idxRef,
                                                      double tolerance) {
    // For each character other than idxRef, tries the thresholds in turn, keeps the one with the
    // fewest exceptional specimens among those that hold for every species, then reads the ranges
    // off that threshold. It is kept simple on purpose of comparison: each threshold goes through
    // all the specimens again.
    std::vector<CaractereEquivalent> resultat;
    // With one side empty there is nothing to tell apart, and the result is empty.
    if (std::count(droite.begin(), droite.end(), true) == 0 || std::count(droite.begin(), droite.end(), false) == 0)
        return resultat;
    // Counts every specimen of a species, including those whose value is unknown, because the
    // tolerance is a share of the whole species. The keys are views on the specimens' own names,
    // so the specimens must outlive the map.
    std::map<std::string_view, std::size_t> effectif;
    std::map<std::string_view, bool> aDroite;
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        ++effectif[specimens[i]->espece];
        // The last specimen of a species sets its side, which is right only if droite gives the
        // whole species one side.
        aDroite[specimens[i]->espece] = droite[i];
    }
    for (std::size_t c = 0; c < nombreCaracteres; ++c) {
        if (static_cast<std::int32_t>(c) == idxRef) continue;
        // The set sorts the values and drops duplicates, so each distinct value is tried once,
        // from the lowest up.
        std::set<double> seuils;
        std::map<std::string_view, std::size_t> connus;
        for (const TSpecimen* s : specimens)
            if (s->caracteres[c] != Inconnu) {
                seuils.insert(s->caracteres[c]);
                ++connus[s->espece];
            }
        // A species with no known value cannot be placed on either side, so the character is
        // rejected whatever the tolerance.
        if (connus.size() != effectif.size()) continue;
        bool trouve = false;
        std::size_t moins = 0;
        double meilleur = 0;
        for (const double t : seuils) {
            // At the largest value nothing would be left above the threshold, so it is not tried.
            if (t == *seuils.rbegin()) break;
            std::map<std::string_view, std::size_t> dessous;
            std::size_t exceptions = 0;
            for (const TSpecimen* s : specimens) {
                const double v = s->caracteres[c];
                if (v == Inconnu) continue;
                if (v <= t) ++dessous[s->espece];
                // A value equal to the threshold belongs to the left: it is an exception for a
                // species of Droite, not for one of Gauche.
                if (aDroite[s->espece] ? v <= t : v > t) ++exceptions;
            }
            bool tenu = true;
            for (const auto& [espece, n] : connus) {
                // Two conditions per species: no more exceptions than its full count permits, and
                // a side that agrees with its known values. An even split counts as left: with n =
                // 4 and bas = 2, a species of Gauche passes the second condition and one of Droite
                // fails it.
                const std::size_t bas = dessous[espece], permises = tree::ExceptionsPermises(tolerance, effectif[espece]);
                tenu = tenu && (aDroite[espece] ? bas <= permises && 2 * bas < n : n - bas <= permises && 2 * bas >= n);
            }
            // The strict comparison keeps the lower threshold when two have equally few
            // exceptions. The choice shows in the result, because the ranges depend on the
            // threshold.
            if (tenu && (!trouve || exceptions < moins)) {
                trouve = true;
                moins = exceptions;
                meilleur = t;
            }
        }
        if (!trouve) continue;
        // Starts each minimum very high and each maximum very low, so that the first value
        // replaces it. The four range ends are sure to be replaced: a threshold that holds leaves
        // at least one known value of each species on its own side.
        CaractereEquivalent e{static_cast<std::int32_t>(c), 1e300, -1e300, 1e300, -1e300, -1e300, 1e300};
        for (std::size_t i = 0; i < specimens.size(); ++i) {
            const double v = specimens[i]->caracteres[c];
            if (v == Inconnu) continue;
            if (!droite[i] && v <= meilleur) e.minGauche = std::min(e.minGauche, v), e.maxGauche = std::max(e.maxGauche, v);
            // The exception kept is the farthest from the threshold: the highest stray value for
            // Gauche, the lowest for Droite.
            if (!droite[i] && v > meilleur) e.exceptionGauche = std::max(e.exceptionGauche, v);
            if (droite[i] && v > meilleur) e.minDroite = std::min(e.minDroite, v), e.maxDroite = std::max(e.maxDroite, v);
            if (droite[i] && v <= meilleur) e.exceptionDroite = std::min(e.exceptionDroite, v);
        }
        // A starting value still in place means that no specimen strayed on that side, which the
        // couplets express as Inconnu.
        if (e.exceptionGauche == -1e300) e.exceptionGauche = Inconnu;
        if (e.exceptionDroite == 1e300) e.exceptionDroite = Inconnu;
        resultat.push_back(e);
    }
    return resultat;
}

TEST(CaracteresEquivalentsTolerants, EgauxALaRechercheLitteraleSurDesTablesTirees) {
    // The fixed seed gives the same tables on each run. The draws use a plain remainder because
    // the results of the standard distributions may differ from one library to another.
    std::mt19937 alea(20261218);
    const char* noms[] = {"Viola a", "Viola b", "Viola c", "Viola d"};
    std::size_t trouves = 0;
    for (int essai = 0; essai < 3000; ++essai) {
        SCOPED_TRACE(essai);
        const auto tirer = [&](int n) { return static_cast<int>(alea() % static_cast<unsigned>(n)); };
        // Two to four species, never more than there are names.
        const int especes = 2 + tirer(3);
        std::vector<Ligne> lignes;
        std::vector<bool> droiteEspece;
        for (int e = 0; e < especes; ++e) {
            // The first species goes left and the second right, so neither side is ever empty; the
            // others fall on either.
            droiteEspece.push_back(e == 0 ? false : e == 1 ? true : tirer(2) == 1);
            // Species of Droite take larger values, with a few on the wrong side.
            const int decalage = droiteEspece.back() ? 6 : 0;
            for (int k = 0, n = 3 + tirer(10); k < n; ++k) {
                std::vector<double> v(4);
                // One value in eight is unknown. The others are whole numbers, from -1 to 6 on the
                // left and 5 to 12 on the right, or up to 12 and 18 for one in four. The overlap
                // produces exceptions, and the narrow range many equal values, which puts ties
                // between thresholds to the test.
                for (double& x : v) x = tirer(8) == 0 ? X : decalage + tirer(tirer(4) == 0 ? 14 : 8) - 1.0;
                lignes.push_back({noms[e], v});
            }
        }
        const TableSpecimens table = Table(lignes);
        const ListeSpecimens liste = dataset::Liste(table);
        std::vector<bool> droite;
        // Finds the side by the last letter of the name, "Viola c" giving index 2, so the names
        // must end in a, b, c, d in that order.
        for (const TSpecimen* s : liste) droite.push_back(droiteEspece[static_cast<std::size_t>(s->espece.back() - 'a')]);
        // A species has 3 to 12 specimens, so the permitted exceptions run from none, at 0.05, to
        // five of twelve at 0.49.
        const double tolerance = std::array{0.05, 0.1, 0.2, 0.34, 0.49}[static_cast<std::size_t>(tirer(5))];
        const std::vector<CaractereEquivalent> attendus = EquivalentsLitteraux(liste, droite, 4, 0, tolerance);
        const std::vector<CaractereEquivalent> obtenus = CaracteresEquivalentsTolerants(liste, droite, 4, 0, tolerance);
        // Stops on different sizes before the loop indexes both lists together.
        ASSERT_EQ(obtenus.size(), attendus.size());
        trouves += attendus.size();
        for (std::size_t i = 0; i < attendus.size(); ++i) {
            EXPECT_EQ(obtenus[i].caractere, attendus[i].caractere);
            EXPECT_EQ(obtenus[i].minGauche, attendus[i].minGauche);
            EXPECT_EQ(obtenus[i].maxGauche, attendus[i].maxGauche);
            EXPECT_EQ(obtenus[i].minDroite, attendus[i].minDroite);
            EXPECT_EQ(obtenus[i].maxDroite, attendus[i].maxDroite);
            EXPECT_EQ(obtenus[i].exceptionGauche, attendus[i].exceptionGauche);
            EXPECT_EQ(obtenus[i].exceptionDroite, attendus[i].exceptionDroite);
        }
    }
    // The draws reach both outcomes: characters that qualify, and others that do not.
    EXPECT_GT(trouves, 500u);
    // Each draw offers three candidates, characters 1 to 3, so a total of 9000 would mean that
    // none was ever rejected.
    EXPECT_LT(trouves, 3u * 3000u);
}

TEST(CaracteresEquivalentsTolerants, DansLaCleA10PourCentPasDansLaCleExacte) {
    const TableSpecimens table = TableViolettes();
    const ListeSpecimens liste = dataset::Liste(table);
    const PNoeud arbre = ArbreViolettes();
    // The equivalents are asked for, but none qualifies: split by value at 4,8, the left specimens
    // have a Largeur of 1 to 2,3 and the right ones 1,2 to 2,9, which overlap.
    EXPECT_EQ(ArbreToCleBotanique(arbre.get(), liste, MesuresViolettes, true, ",", Regles(tree::Methode::CART, 0)),
              "1: Longueur dans [3 ; 4,8] \r\n→ Viola alba\r\n"
              "1': Longueur dans [4,9 ; 6,9] \r\n→ Viola canina\r\n");
    const std::vector<Couplet> tolerants =
        CoupletsDeLaCle(arbre.get(), liste, MesuresViolettes, true, Regles(tree::Methode::CART, 0.1));
    // The same tree and table at 10 % give Largeur as an equivalent, so the tolerance alone makes
    // the difference.
    ASSERT_EQ(tolerants.size(), 1u);
    ASSERT_EQ(tolerants[0].equivalents.size(), 1u);
    EXPECT_EQ(tolerants[0].equivalents[0].caractere, 1);
}

TEST(CaracteresEquivalentsTolerants, ValeurManquanteEtCoteVide) {
    // A specimen without a Largeur value list at all cannot be read for the equivalents.
    const TableSpecimens courte = Table({{"Viola alba", {3, 1}}, {"Viola canina", {5}}});
    const ListeSpecimens liste = dataset::Liste(courte);
    // Canina's list ends before index 1, which is an error and not an unknown value: an unknown
    // Largeur only rejects the character, without an exception.
    EXPECT_THROW(CaracteresEquivalentsTolerants(liste, {false, true}, 2, 0, 0.1), ErreurHorsLimites);
    const TableSpecimens table = TableViolettes();
    const ListeSpecimens tous = dataset::Liste(table);
    // All the flags are false, so Droite is empty and even 40 % yields no equivalent.
    EXPECT_TRUE(CaracteresEquivalentsTolerants(tous, std::vector<bool>(tous.size(), false), 2, 0, 0.4).empty());
}

// Every export writes the tolerant ranges as the key does, through its own escaping.
TEST(ExportsTolerants, HtmlSvgDotMontrentLesPlagesTolerantes) {
    const TableSpecimens table = TableViolettes();
    // The name carries the three characters that markup reserves, so a format that wrote it raw
    // would show at once.
    const std::vector<std::string> mesures = {"Longueur <&>", "Largeur"};
    const PNoeud arbre = ArbreViolettes();
    const std::vector<Couplet> couplets =
        CoupletsDeLaCle(arbre.get(), dataset::Liste(table), mesures, true, Regles(tree::Methode::CART, 0.1));
    const CleAExporter cle{arbre.get(), couplets, mesures, ","};
    const EnTeteExport entete{"violettes.csv", "CART (indice de Gini)", {}, {0.05, 0.05}, std::chrono::year{2025} / 12 / 15};
    // The two HTML forms differ by the last argument alone: false gives the key in couplets, true
    // the nested tree, where the index 0 follows the name outside its bdi element. In DOT the node
    // shows the threshold, ≤ 4,8, and the edges carry the ranges.
    const struct {
        const char* nom;
        std::string sortie;
        std::vector<std::string> attendus;
    } cas[] = {
        {"clé HTML",
         CleHtml(cle, entete, false),
         {"<td class=\"texte\"><bdi>Longueur &lt;&amp;&gt;</bdi> 3–4,8(–5,1)<ul class=\"equivalents\">"
          "<li>-&gt; <bdi>Largeur</bdi> 1–1,8(–2,3)</li></ul></td>",
          "<td class=\"texte\"><bdi>Longueur &lt;&amp;&gt;</bdi> (4,5–)4,9–6,9<ul class=\"equivalents\">"
          "<li>-&gt; <bdi>Largeur</bdi> (1,2–)2–2,9</li></ul></td>"}},
        {"arbre HTML",
         CleHtml(cle, entete, true),
         {"<li id=\"c1a\"><bdi>Longueur &lt;&amp;&gt;</bdi>0 3–4,8(–5,1)<ul class=\"equivalents\">",
          "<li id=\"c1b\"><bdi>Longueur &lt;&amp;&gt;</bdi>0 (4,5–)4,9–6,9<ul class=\"equivalents\">"}},
        {"SVG", ArbreSvg(cle), {">3–4,8(–5,1)</text>", ">(4,5–)4,9–6,9</text>", "-&gt; Largeur 1–1,8(–2,3)\n"}},
        {"DOT",
         ArbreDot(cle),
         {"  c1 [label=<1: Longueur &lt;&amp;&gt; ≤ 4,8>];\n",
          "  c1 -> f1 [label=<3–4,8(–5,1)<BR/>-&gt; Largeur 1–1,8(–2,3)>];\n",
          "  c1 -> f2 [label=<(4,5–)4,9–6,9<BR/>-&gt; Largeur (1,2–)2–2,9>];\n"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        for (const std::string& attendu : c.attendus) EXPECT_NE(c.sortie.find(attendu), std::string::npos) << attendu;
        // The word "dans" belongs to the exact wording, so its absence shows that no lead fell
        // back to it.
        EXPECT_EQ(c.sortie.find(" dans "), std::string::npos);
        EXPECT_EQ(c.sortie.find("<&>"), std::string::npos);
    }
}

}  // namespace
}  // namespace morvane::render
