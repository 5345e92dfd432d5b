// These tests check the tree nodes, the species-count map and the split primitives.
#include "dataset/table_specimens.h"
#include "tree/primitives.h"

#include <gtest/gtest.h>

#include <cstring>

#include "commun/erreurs.h"
#include "support/table_litterale.h"
#include "tree/dictionnaire_especes.h"
#include "tree/lookup3.h"
#include "tree/noeud.h"

namespace morvane::tree {
namespace {

using dataset::TSpecimen;
using essai::Table;

std::vector<std::int32_t> ids(const ListeSpecimens& l) {
    std::vector<std::int32_t> r;
    for (const auto* s : l) r.push_back(s->id);
    return r;
}

TEST(Lookup3, ValeursDAutoTestPubliees) {
    EXPECT_EQ(hashlittle("", 0, 0), 0xdeadbeefU);
    const char* phrase = "Four score and seven years ago";
    EXPECT_EQ(hashlittle(phrase, 30, 0), 0x17770551U);
    EXPECT_EQ(hashlittle(phrase, 30, 1), 0xcd628161U);
}

TEST(HashEspece, UnitesUtf16PetitBoutisteSur31BitsPlusUn) {
    const char16_t unites[] = u"Rosa";
    const std::uint32_t h = hashlittle(unites, 8, 0);
    EXPECT_EQ(HashEspece("Rosa"), ((h & 0x7FFFFFFFU) + 1) & 0x7FFFFFFFU);
    EXPECT_EQ(HashEspece(""), ((0xdeadbeefU & 0x7FFFFFFFU) + 1) & 0x7FFFFFFFU);
    const char16_t e[] = u"\u00E9";
    EXPECT_EQ(HashEspece("\xC3\xA9"), ((hashlittle(e, 2, 0) & 0x7FFFFFFFU) + 1) & 0x7FFFFFFFU);
}

// ASCII labels up to 64 bytes take a shortcut past the UTF-16 conversion. The hash is the
// same on both sides of each limit.
TEST(HashEspece, MemeHachageAvecOuSansRaccourci) {
    const struct {
        std::string utf8;
        std::u16string unites;
    } cas[] = {
        {std::string(64, 'a'), std::u16string(64, u'a')},
        {std::string(65, 'a'), std::u16string(65, u'a')},
        {"\x7F", u"\x7F"},
        {"Rosa \xC3\xA9glantier", u"Rosa \u00E9glantier"},
        {std::string(63, 'a') + "\xC3\xA9", std::u16string(63, u'a') + u"\u00E9"},
        {"\xF0\x9F\x8C\xB9", u"\U0001F339"},  // The rose takes a surrogate pair.
    };
    for (const auto& c : cas) {
        const std::uint32_t h = hashlittle(c.unites.data(), 2 * c.unites.size(), 0);
        EXPECT_EQ(HashEspece(c.utf8), ((h & 0x7FFFFFFFU) + 1) & 0x7FFFFFFFU) << c.utf8;
    }
}

// The walk visits slots in order, which is neither insertion nor alphabetical order.
std::vector<std::string> ordreDeParcours(const std::vector<std::string>& cles) {
    DictionnaireEspeces<int> d;
    for (const auto& c : cles) ++d.Obtenir(c);
    std::vector<std::string> ordre;
    d.Parcourir([&](const std::string& cle, int) { ordre.push_back(cle); });
    return ordre;
}

TEST(DictionnaireEspeces, ParcoursSelonLesCasesEtCroissance) {
    // The home slots (hash & 3, hash & 7) are Rosa canina 0/0, Iris virginica 0/0,
    // Rosa alba 0/4, A 2/2, D 3/3 and Iris versicolor 2/2.
    EXPECT_EQ(ordreDeParcours({"D", "Iris versicolor"}), (std::vector<std::string>{"Iris versicolor", "D"}));
    // The fourth key grows the table to 8 slots. The three first keys are re-inserted in
    // their old slot order, so Rosa alba moves to slot 4 and A takes slot 2.
    EXPECT_EQ(ordreDeParcours({"Rosa canina", "Iris virginica", "Rosa alba", "A"}),
              (std::vector<std::string>{"Rosa canina", "Iris virginica", "A", "Rosa alba"}));
    EXPECT_EQ(ordreDeParcours({"Rosa canina", "Iris virginica", "Rosa alba"}),
              (std::vector<std::string>{"Rosa canina", "Iris virginica", "Rosa alba"}));
}

TEST(FreeArbre, ContratEtArbreProfond) {
    PNoeud n;
    FreeArbre(n);
    EXPECT_EQ(n, nullptr);
    n = std::make_unique<TNoeud>();
    n->IsFeuille = true;
    FreeArbre(n);
    EXPECT_EQ(n, nullptr);
    FreeArbre(n);
    // A chain far deeper than any build must not exhaust the stack.
    PNoeud racine = std::make_unique<TNoeud>();
    TNoeud* courant = racine.get();
    for (int i = 0; i < 1'000'000; ++i) {
        courant->Droite = std::make_unique<TNoeud>();
        courant->Gauche = std::make_unique<TNoeud>();
        courant->Gauche->IsFeuille = true;
        courant = courant->Droite.get();
    }
    courant->IsFeuille = true;
    FreeArbre(racine);
    EXPECT_EQ(racine, nullptr);
}

TEST(HasCaractereConnu, Cas) {
    EXPECT_FALSE(HasCaractereConnu({}));
    EXPECT_FALSE(HasCaractereConnu(std::vector<double>{-1, -1}));
    EXPECT_TRUE(HasCaractereConnu(std::vector<double>{-1, 0}));
    EXPECT_TRUE(HasCaractereConnu(std::vector<double>{-2}));
}

TEST(SplitSpecimens, TroisVoiesEtAjout) {
    const auto t = Table({{"A", {1}}, {"A", {-1}}, {"B", {2}}, {"B", {3}}, {"C", {-2}}});
    const auto l = dataset::Liste(t);
    ListeSpecimens g, d, inc;
    SplitSpecimens(l, 0, 2, g, d, inc);
    EXPECT_EQ(ids(g), (std::vector<std::int32_t>{2, 4, 6}));
    EXPECT_EQ(ids(d), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(ids(inc), (std::vector<std::int32_t>{3}));
    SplitSpecimens(l, 0, -1, g, d, inc);  // The value -1 is unknown whatever the threshold is.
    EXPECT_EQ(ids(inc), (std::vector<std::int32_t>{3, 3}));
    EXPECT_EQ(g.size(), 4u);
    EXPECT_THROW(SplitSpecimens(l, 1, 0, g, d, inc), ErreurHorsLimites);
    EXPECT_THROW(SplitSpecimens(l, -1, 0, g, d, inc), ErreurHorsLimites);
}

TEST(EspeceMajoritaire, Cas) {
    EXPECT_EQ(EspeceMajoritaire({}), "");
    // A tie goes to the first species of the walk, which is neither the first of the list
    // nor the first of the alphabet.
    const auto t = Table({{"D", {}}, {"Iris versicolor", {}}, {"Iris versicolor", {}}, {"D", {}}, {"d", {}}});
    const auto l = dataset::Liste(t);
    EXPECT_EQ(EspeceMajoritaire(l), "Iris versicolor");
    EXPECT_EQ(EspeceMajoritaire({l[0], l[3], l[4]}), "D");
    EXPECT_EQ(EspeceMajoritaire({l[4]}), "d");
}

TEST(IsSplitRespectantLesEspeces, Cas) {
    const auto t = Table({{"A", {}}, {"B", {}}, {"a", {}}, {"A", {}}});
    const auto l = dataset::Liste(t);
    EXPECT_TRUE(IsSplitRespectantLesEspeces({}, l));
    EXPECT_TRUE(IsSplitRespectantLesEspeces(l, {}));
    EXPECT_TRUE(IsSplitRespectantLesEspeces({l[0], l[1]}, {l[2]}));
    EXPECT_FALSE(IsSplitRespectantLesEspeces({l[0], l[1]}, {l[2], l[3]}));
}

TEST(Bornes, Cas) {
    const auto t = Table({{"A", {-1}}, {"A", {4}}, {"A", {2.5}}});
    const auto l = dataset::Liste(t);
    EXPECT_EQ(BorneMin(l, 0), 2.5);
    EXPECT_EQ(BorneMax(l, 0), 4);
    EXPECT_EQ(BorneMin({}, 0), -1);
    EXPECT_EQ(BorneMax({l[0]}, 0), -1);
    EXPECT_THROW(BorneMin(l, 1), ErreurHorsLimites);
}

}  // namespace
}  // namespace morvane::tree
