// What the tolerance of exceptional specimens costs on a large morphometric table: the exact
// tree and the tree at 5 %, the whole key text at both, and the automatic choice, each with
// its wall time and the processor time the process spent (the best of three runs, the
// choice once), against two goals: the key at 5 % within twice the exact key, the
// automatic choice within forty exact builds.
//   cle-tolerance [SPECIMENS=100000] [CARACTERES=40] [ESPECES=500] [cart|c45]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "analyse/choix_tolerance.h"
#include "app/cle_generee.h"
#include "app/commande_import.h"
#include "app/generation.h"
#include "dataset/dataset.h"
#include "support/table_generee.h"
#include "text/nombre.h"
#include "tree/regles_construction.h"
#include "../table_sur_disque.h"

namespace {

using namespace morvane;
using Horloge = std::chrono::steady_clock;

struct Temps {
    double secondes = 0;
    double calculS = 0;
};

// The best of `fois` runs: on a shared machine the others only add what other programs took.
Temps Chronometrer(const std::function<void()>& travail, int fois = 1) {
    Temps meilleur;
    for (int i = 0; i < fois; ++i) {
        const double calcul = banc::CalculDuProcessus();
        const auto debut = Horloge::now();
        travail();
        const Temps t{std::chrono::duration<double>(Horloge::now() - debut).count(),
                      banc::CalculDuProcessus() - calcul};
        if (i == 0 || t.secondes < meilleur.secondes) meilleur = t;
    }
    return meilleur;
}

// The label padded to `largeur` characters: printf's width counts the bytes of "é" twice.
std::string Colonne(const std::string& libelle, std::size_t largeur) {
    std::size_t caracteres = 0;
    for (const char c : libelle) caracteres += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return libelle + std::string(largeur > caracteres ? largeur - caracteres : 0, ' ');
}

void Afficher(const std::string& libelle, const Temps& t, const std::string& detail) {
    std::printf("%s %8.2f s (%7.2f s de calcul)%s\n", Colonne(libelle, 20).c_str(), t.secondes, t.calculS,
                detail.c_str());
}

// The ratio against its goal, marked as met or missed.
void Objectif(const std::string& libelle, double rapport, double plafond) {
    std::printf("%s %7.2f (objectif ≤ %g) %s\n", Colonne(libelle, 34).c_str(), rapport, plafond,
                rapport <= plafond ? "✓" : "✗");
}

}  // namespace

int main(int argc, char** argv) {
    // Each figure as soon as it is known, even into a file: the choice takes minutes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    essai::ParametresTable p;
    p.specimens = argc > 1 ? std::atoi(argv[1]) : 100000;
    p.caracteres = argc > 2 ? std::atoi(argv[2]) : 40;
    p.especes = argc > 3 ? std::atoi(argv[3]) : 500;
    p.forme = essai::Forme::Morphometrie;
    const std::string methode = argc > 4 ? argv[4] : "cart";
    if (p.specimens < 10 || p.caracteres < 1 || p.especes < 1 || (methode != "cart" && methode != "c45")) {
        std::fprintf(stderr, "usage : %s [SPECIMENS=100000] [CARACTERES=40] [ESPECES=500] [cart|c45]\n", argv[0]);
        return 1;
    }

    // The table imported from memory, as the other benches import theirs.
    dataset::Dataset ds;
    {
        const std::string csv = essai::TableCSV(p);
        std::printf("table %d spécimens × %d caractères, %d espèces : %.1f Mo, méthode %s\n", p.specimens,
                    p.caracteres, p.especes, static_cast<double>(csv.size()) / 1e6, methode.c_str());
        if (!app::ImporterOctets(ds, csv, text::Regional{",", "fr"}).reussi) {
            std::fprintf(stderr, "l'import échoue\n");
            return 1;
        }
    }

    app::OptionsGeneration exacte;
    exacte.regles.methode = methode == "c45" ? tree::Methode::C45 : tree::Methode::CART;
    app::OptionsGeneration cinq = exacte;
    cinq.regles.tolerance = 0.05;
    app::OptionsGeneration automatique = exacte;
    automatique.toleranceAutomatique = true;

    const auto arbre = [&](const app::OptionsGeneration& options) {
        const tree::ReglesConstruction regles = app::ReglesDeLaTable(ds, options);
        const dataset::ListeSpecimens liste = dataset::Liste(ds.specimens);
        return Chronometrer([&] { (void)tree::ConstruireArbre(liste, regles); }, 3);
    };
    const auto cle = [&](const app::OptionsGeneration& options, std::size_t& lignes) {
        return Chronometrer([&] {
            const auto c = app::ConstruireCle(ds, options);
            const std::string texte = app::TexteCle(*c, app::Format::Botanique, ",");
            lignes = 0;
            for (const char x : texte) lignes += x == '\n';
        }, 3);
    };

    const Temps arbreExact = arbre(exacte);
    Afficher("arbre exact (0 %)", arbreExact, "");
    const Temps arbreCinq = arbre(cinq);
    Afficher("arbre à 5 %", arbreCinq, "");
    std::size_t lignesExactes = 0, lignesCinq = 0;
    const Temps cleExacte = cle(exacte, lignesExactes);
    Afficher("clé exacte (0 %)", cleExacte, ", " + std::to_string(lignesExactes) + " lignes");
    const Temps cleCinq = cle(cinq, lignesCinq);
    Afficher("clé à 5 %", cleCinq, ", " + std::to_string(lignesCinq) + " lignes");

    // The choice alone, as the key command makes it before its last build.
    analyse::ChoixTolerance choix;
    const Temps choixAuto = Chronometrer([&] {
        analyse::OptionsValidation validation;
        validation.plis = analyse::PlisDuChoix;
        choix = analyse::ChoisirTolerance(dataset::Liste(ds.specimens), ds.mesures,
                                          app::ReglesDeLaTable(ds, automatique), validation);
    });
    const analyse::EssaiTolerance& retenu = choix.essais.at(choix.choisi);
    Afficher("choix automatique", choixAuto,
             ", " + std::to_string(choix.essais.size()) + " essais en " + std::to_string(analyse::PlisDuChoix) +
                 " plis, retenu " + analyse::TexteTolerance(retenu.tolerance, ",") + " × écarts " +
                 text::TexteNombre(retenu.facteurEcarts, ","));

    std::printf("\n");
    Objectif("clé à 5 % / clé exacte", cleCinq.secondes / cleExacte.secondes, 2);
    Objectif("choix automatique / arbre exact", choixAuto.secondes / arbreExact.secondes, 40);
    return 0;
}
