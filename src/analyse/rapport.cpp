// The key report computed from the build's own partition, replayed over the kept tree.
#include "analyse/rapport.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "dataset/caracteres.h"
#include "render/couplets.h"
#include "text/unicode.h"
#include "tree/c45.h"
#include "tree/cart.h"
#include "tree/ecart.h"
#include "tree/primitives.h"

namespace morvane::analyse {

namespace {

using dataset::ListeSpecimens;
using dataset::TSpecimen;
using tree::NoeudReparti;
using Plage = std::span<const TSpecimen* const>;

constexpr std::size_t Aucun = static_cast<std::size_t>(-1);

// Labels to species, as the import matches them: ignoring case by the locale's rules.
// Each distinct spelling is folded once.
class Especes {
public:
    Especes(std::vector<std::string>& noms, const text::Regional& regional) : m_noms(noms), m_regional(regional) {
        for (std::size_t i = 0; i < noms.size(); ++i) m_parCle.try_emplace(text::CleSansCasse(noms[i], regional), i);
    }

    // A label that SpeciesList lacks (a table not made by the import) becomes a species after it.
    std::size_t Indice(std::string_view label) {
        if (const auto it = m_parLabel.find(label); it != m_parLabel.end()) return it->second;
        const auto [it, nouveau] = m_parCle.try_emplace(text::CleSansCasse(label, m_regional), m_noms.size());
        if (nouveau) m_noms.emplace_back(label);
        m_parLabel.emplace(label, it->second);
        return it->second;
    }

private:
    std::vector<std::string>& m_noms;
    const text::Regional& m_regional;
    std::unordered_map<std::string, std::size_t> m_parCle;
    std::unordered_map<std::string_view, std::size_t> m_parLabel;  // labels of the table and the tree, which outlive it
};

std::optional<double> Borne(double b) {
    // The bounds give the unknown marker when the side has no known value: it is never a value.
    if (b == dataset::Inconnu) return std::nullopt;
    return b;
}

class CalculRapport {
public:
    CalculRapport(const dataset::Dataset& ds, const tree::ReglesConstruction& p, const text::Regional& regional,
                  RapportCle& r)
        : m_ds(ds), m_p(p), m_r(r), m_especes(r.especes, regional) {
        m_especeDe.reserve(ds.specimens.size());
        for (const TSpecimen& s : ds.specimens) m_especeDe.push_back(m_especes.Indice(s.espece));
        m_compte.assign(r.especes.size(), 0);
        m_marque.assign(r.especes.size(), 0);
        m_local.assign(r.especes.size(), Aucun);
        m_tous = dataset::Liste(ds.specimens);
    }

    void Executer(const tree::TNoeud* arbre) {
        m_rep = tree::Repartir(arbre, m_tous, m_p);
        if (m_rep.noeuds.empty()) {
            // No tree at all: as if the whole table stood in one leaf.
            ListeSpecimens valides, sansValeur;
            for (const TSpecimen* s : m_tous) (tree::HasCaractereConnu(s->caracteres) ? valides : sansValeur).push_back(s);
            m_r.raisonCleVide = Diagnostiquer(valides, sansValeur.size(), 0);
            return;
        }
        Numeroter();
        Feuilles();
        Couplets();
        Absentes();
        MalMenes();
        Melanges();
        const NoeudReparti& racine = m_rep.noeuds[0];
        if (racine.noeud->IsFeuille) m_r.raisonCleVide = DiagnostiquerFeuille(0);
    }

private:
    std::size_t Position(const TSpecimen* s) const { return static_cast<std::size_t>(s - m_ds.specimens.data()); }
    std::size_t EspeceDe(const TSpecimen* s) const { return m_especeDe[Position(s)]; }

    // Couplets numbered as in the botanical key: the test nodes in pre-order, left first.
    void Numeroter() {
        m_numero.assign(m_rep.noeuds.size(), 0);
        std::int32_t k = 0;
        for (std::size_t i = 0; i < m_rep.noeuds.size(); ++i)
            if (!m_rep.noeuds[i].noeud->IsFeuille) m_numero[i] = ++k;
    }

    bool EstAGauche(std::size_t i) const {
        const std::int32_t parent = m_rep.noeuds[i].parent;
        return parent >= 0 && m_rep.noeuds[static_cast<std::size_t>(parent)].gauche == static_cast<std::int32_t>(i);
    }

    std::string Branche(std::size_t i) const {
        const std::int32_t parent = m_rep.noeuds[i].parent;
        if (parent < 0) return "0";
        return render::NumeroDeBranche(m_numero[static_cast<std::size_t>(parent)], !EstAGauche(i));
    }

    // Leaves in the order the key shows their leads: by couplet, then k before k'.
    void Feuilles() {
        std::vector<std::size_t> feuilles;
        for (std::size_t i = 0; i < m_rep.noeuds.size(); ++i)
            if (m_rep.noeuds[i].noeud->IsFeuille) feuilles.push_back(i);
        const auto cle = [&](std::size_t i) {
            const std::int32_t parent = m_rep.noeuds[i].parent;
            return std::pair(parent < 0 ? 0 : m_numero[static_cast<std::size_t>(parent)], EstAGauche(i) ? 0 : 1);
        };
        std::sort(feuilles.begin(), feuilles.end(), [&](std::size_t a, std::size_t b) { return cle(a) < cle(b); });

        m_feuilleDe.assign(m_ds.specimens.size(), Aucun);
        m_noeudDeFeuille = feuilles;
        for (const std::size_t i : feuilles) {
            const NoeudReparti& n = m_rep.noeuds[i];
            Feuille f;
            f.branche = Branche(i);
            f.espece = n.noeud->Espece;
            // The builders name a leaf after one of its specimens; an empty name means none reached it.
            if (!f.espece.empty()) f.indiceEspece = m_especes.Indice(f.espece);
            f.profondeur = n.profondeur;
            const Plage plage = tree::SpecimensDe(m_rep, i);
            f.specimens = plage.size();
            f.effectifs = Effectifs(plage);
            for (const TSpecimen* s : plage) m_feuilleDe[Position(s)] = m_r.feuilles.size();
            m_r.profondeur = std::max(m_r.profondeur, n.profondeur);
            m_r.feuilles.push_back(std::move(f));
        }
        m_compte.resize(m_r.especes.size(), 0);
        m_marque.resize(m_r.especes.size(), 0);
        m_local.resize(m_r.especes.size(), Aucun);
        std::vector<char> nommee(m_r.especes.size(), 0);
        for (const Feuille& f : m_r.feuilles)
            if (f.indiceEspece != AucuneEspece && !nommee[f.indiceEspece]) {
                nommee[f.indiceEspece] = 1;
                ++m_r.especesNommees;
            }
        m_nommee = std::move(nommee);
    }

    // Specimens per species, in SpeciesList order.
    std::vector<Effectif> Effectifs(Plage plage) {
        std::vector<std::size_t> presentes;
        for (const TSpecimen* s : plage)
            if (m_compte[EspeceDe(s)]++ == 0) presentes.push_back(EspeceDe(s));
        std::sort(presentes.begin(), presentes.end());
        std::vector<Effectif> e;
        for (const std::size_t espece : presentes) {
            e.push_back({espece, m_compte[espece]});
            m_compte[espece] = 0;
        }
        return e;
    }

    std::size_t NombreEspeces(Plage plage) {
        const std::size_t jeton = ++m_jeton;
        std::size_t n = 0;
        for (const TSpecimen* s : plage)
            if (std::exchange(m_marque[EspeceDe(s)], jeton) != jeton) ++n;
        return n;
    }

    void Couplets() {
        for (std::size_t i = 0; i < m_rep.noeuds.size(); ++i) {
            const NoeudReparti& n = m_rep.noeuds[i];
            if (n.noeud->IsFeuille) continue;
            MargeCouplet c;
            c.numero = m_numero[i];
            c.caractere = n.noeud->IndexCaractere;
            c.seuil = n.noeud->Seuil;
            for (const auto& [enfant, cote] : {std::pair(n.gauche, &c.gauche), std::pair(n.droite, &c.droite)}) {
                if (enfant < 0) continue;
                const Plage plage = tree::SpecimensDe(m_rep, static_cast<std::size_t>(enfant));
                cote->specimens = plage.size();
                cote->especes = NombreEspeces(plage);
            }
            if (c.caractere >= 0 && static_cast<std::size_t>(c.caractere) < m_p.ecarts.size())
                c.ecartMinimal = m_p.ecarts[static_cast<std::size_t>(c.caractere)];
            c.inconnus = n.inconnus;
            c.coteInconnus = n.coteInconnus;
            c.sansValeur = n.sansValeur;
            c.coteSansValeur = n.coteSansValeur;
            if (m_p.tolerance > 0) Exceptionnels(n, c.numero);
            m_r.couplets.push_back(std::move(c));
        }
        RangesImprimes();
    }

    // The specimens that a tolerant couplet keeps with their species beyond its threshold:
    // on Gauche, those whose value lies above it; on Droite, those whose value lies at or below.
    void Exceptionnels(const NoeudReparti& n, std::int32_t numero) {
        const std::int32_t c = n.noeud->IndexCaractere;
        const std::size_t debut = m_r.exceptionnels.size();
        for (const auto& [enfant, droite] : {std::pair(n.gauche, false), std::pair(n.droite, true)}) {
            if (enfant < 0) continue;
            for (const TSpecimen* s : tree::SpecimensDe(m_rep, static_cast<std::size_t>(enfant))) {
                const double v = dataset::Valeur(*s, c);
                if (v == dataset::Inconnu || (v > n.noeud->Seuil) == droite) continue;
                m_r.exceptionnels.push_back({numero, s->id, EspeceDe(s), c, v, !droite});
            }
        }
        std::sort(m_r.exceptionnels.begin() + static_cast<std::ptrdiff_t>(debut), m_r.exceptionnels.end(),
                  [](const Exceptionnel& a, const Exceptionnel& b) { return a.id < b.id; });
    }

    // The ranges as the key prints them, from the key's own couplets: there the specimens
    // lacking a couplet's character drop out of it and of every couplet below.
    void RangesImprimes() {
        // A tolerant key prints each side's typical range, whose gap is the couplet's margin.
        const std::vector<render::Couplet> cle =
            render::CoupletsDeLaCle(m_rep.noeuds[0].noeud, m_tous, m_ds.mesures, false, m_p);
        for (std::size_t k = 0; k < cle.size() && k < m_r.couplets.size(); ++k) {
            MargeCouplet& c = m_r.couplets[k];
            c.gauche.min = Borne(cle[k].minGauche);
            c.gauche.max = Borne(cle[k].maxGauche);
            c.droite.min = Borne(cle[k].minDroite);
            c.droite.max = Borne(cle[k].maxDroite);
            if (c.gauche.max && c.droite.min) c.marge = *c.droite.min - *c.gauche.max;
        }
    }

    void Absentes() {
        std::vector<std::vector<std::size_t>> feuillesDe(m_r.especes.size());
        for (std::size_t f = 0; f < m_r.feuilles.size(); ++f)
            for (const Effectif& e : m_r.feuilles[f].effectifs) feuillesDe[e.espece].push_back(f);
        for (std::size_t e = 0; e < m_r.especes.size(); ++e)
            if (!m_nommee[e]) m_r.absentes.push_back({e, std::move(feuillesDe[e])});
    }

    void MalMenes() {
        std::map<std::pair<std::size_t, std::size_t>, analyse::MalMenes> paires;
        for (std::size_t i = 0; i < m_ds.specimens.size(); ++i) {
            if (m_feuilleDe[i] == Aucun) continue;
            const std::size_t vers = m_r.feuilles[m_feuilleDe[i]].indiceEspece;
            if (vers == m_especeDe[i]) continue;
            analyse::MalMenes& m = paires[{m_especeDe[i], vers}];
            m.espece = m_especeDe[i];
            m.vers = vers;
            ++m.nombre;
            if (m.ids.size() < IdsParPaire) m.ids.push_back(m_ds.specimens[i].id);
        }
        for (auto& [cle, m] : paires) m_r.malMenes.push_back(std::move(m));
    }

    void Melanges() {
        for (std::size_t f = 0; f < m_r.feuilles.size(); ++f) {
            if (m_r.feuilles[f].effectifs.size() < 2) continue;
            Melange m;
            m.feuille = f;
            m.diagnostic = DiagnostiquerFeuille(m_noeudDeFeuille[f]);
            m.paires = Paires(tree::SpecimensDe(m_rep, m_noeudDeFeuille[f]), m_r.feuilles[f].effectifs);
            m_r.melanges.push_back(std::move(m));
        }
    }

    Diagnostic DiagnostiquerFeuille(std::size_t i) {
        const NoeudReparti& n = m_rep.noeuds[i];
        const Plage plage = tree::SpecimensDe(m_rep, i);
        // A leaf's range holds its measured specimens first, those with no value last.
        const ListeSpecimens valides(plage.begin(), plage.end() - static_cast<std::ptrdiff_t>(n.sansValeur));
        return Diagnostiquer(valides, n.sansValeur, n.profondeur);
    }

    // Why the builder stopped on these specimens: its own tests, in its order, then its
    // search run again with the grouping or the gaps lifted, to tell which one blocked it.
    Diagnostic Diagnostiquer(const ListeSpecimens& valides, std::size_t sansValeur, std::int32_t profondeur) {
        Diagnostic d;
        d.sansValeur = sansValeur;
        if (profondeur >= m_p.profondeurMaximale) {
            d.raison = Raison::ProfondeurEpuisee;
            return d;
        }
        if (valides.empty()) {
            d.raison = Raison::AucuneValeurConnue;
            return d;
        }
        if (NombreEspeces(valides) <= 1) {
            d.raison = Raison::UneSeuleEspece;
            return d;
        }
        const bool cart = m_p.methode == tree::Methode::CART;
        const std::vector<std::int32_t> caracteres =
            cart ? m_p.caracteresOK : dataset::CaracteresUtilisables(valides, m_ds.mesures.size());
        if (caracteres.empty()) {
            d.raison = Raison::AucunCaractereUtilisable;
            // CART's characters were worked out over the whole table, C4.5's over these specimens.
            d.manquants = Manquants(cart ? m_tous : valides);
            return d;
        }
        const auto trouve = [&](bool regrouper, const std::vector<double>& ecarts) {
            std::int32_t idx = -1;
            double seuil = 0;
            if (cart)
                tree::MeilleurSplit(valides, idx, seuil, regrouper, caracteres, ecarts);
            else
                tree::MeilleurSplitC45(valides, caracteres, regrouper, idx, seuil, ecarts);
            return idx >= 0;
        };
        const std::vector<double> sansEcart(m_p.ecarts.size(), 0.0);
        if (m_p.regrouperEspeces && trouve(false, m_p.ecarts))
            d.raison = Raison::RegroupementBloque;
        else if (trouve(m_p.regrouperEspeces, sansEcart))
            d.raison = Raison::EcartsBloquent;
        else if (m_p.regrouperEspeces && trouve(false, sansEcart))
            d.raison = Raison::RegroupementEtEcarts;
        else
            d.raison = Raison::AucuneCoupure;
        return d;
    }

    // Per character, the labels (compared exactly, as the usable characters are) with no
    // known value of it, in order of first appearance.
    std::vector<CaractereManquant> Manquants(const ListeSpecimens& liste) const {
        const std::size_t m = m_ds.mesures.size();
        std::unordered_map<std::string_view, std::size_t> indices;
        std::vector<std::string_view> labels;
        std::vector<char> connu;
        for (const TSpecimen* s : liste) {
            const auto [it, nouveau] = indices.try_emplace(s->espece, labels.size());
            if (nouveau) {
                labels.push_back(s->espece);
                connu.resize(connu.size() + m, 0);
            }
            for (std::size_t j = 0; j < m && j < s->caracteres.size(); ++j)
                if (s->caracteres[j] != dataset::Inconnu) connu[it->second * m + j] = 1;
        }
        std::vector<CaractereManquant> manquants;
        for (std::size_t j = 0; j < m; ++j) {
            CaractereManquant c;
            c.caractere = static_cast<std::int32_t>(j);
            for (std::size_t l = 0; l < labels.size(); ++l)
                if (!connu[l * m + j]) c.especes.emplace_back(labels[l]);
            if (!c.especes.empty()) manquants.push_back(std::move(c));
        }
        return manquants;
    }

    // Each pair of the leaf's species, and the characters whose known values there leave
    // more than the character's gap between the two species, by the builders' gap test.
    std::vector<Paire> Paires(Plage plage, const std::vector<Effectif>& effectifs) {
        const std::size_t k = effectifs.size(), m = m_ds.mesures.size();
        for (std::size_t l = 0; l < k; ++l) m_local[effectifs[l].espece] = l;
        constexpr double inf = std::numeric_limits<double>::infinity();
        std::vector<double> mn(k * m, inf), mx(k * m, -inf);
        for (const TSpecimen* s : plage) {
            const std::size_t l = m_local[EspeceDe(s)];
            for (std::size_t j = 0; j < m && j < s->caracteres.size(); ++j) {
                const double v = s->caracteres[j];
                if (v == dataset::Inconnu) continue;
                mn[l * m + j] = std::min(mn[l * m + j], v);
                mx[l * m + j] = std::max(mx[l * m + j], v);
            }
        }
        for (const Effectif& e : effectifs) m_local[e.espece] = Aucun;

        std::vector<Paire> paires;
        for (std::size_t a = 0; a < k; ++a)
            for (std::size_t b = a + 1; b < k; ++b) {
                Paire p;
                p.a = effectifs[a].espece;
                p.b = effectifs[b].espece;
                for (std::size_t j = 0; j < m; ++j) {
                    const std::size_t ia = a * m + j, ib = b * m + j;
                    if (mn[ia] == inf || mn[ib] == inf) continue;
                    ++p.caracteresCommuns;
                    if (j >= m_p.ecarts.size()) continue;
                    const double ecart = m_p.ecarts[j];
                    const auto separe = [&](double finBas, double debutHaut) {
                        if (finBas < debutHaut && tree::IsEcartRespecte(finBas, debutHaut, ecart))
                            p.separees.push_back({static_cast<std::int32_t>(j), debutHaut - finBas});
                    };
                    separe(mx[ia], mn[ib]);
                    separe(mx[ib], mn[ia]);
                }
                paires.push_back(std::move(p));
            }
        return paires;
    }

    const dataset::Dataset& m_ds;
    const tree::ReglesConstruction& m_p;
    RapportCle& m_r;
    Especes m_especes;
    ListeSpecimens m_tous;
    tree::Repartition m_rep;
    std::vector<std::size_t> m_especeDe;        // species of each specimen of the table
    std::vector<std::size_t> m_feuilleDe;       // its leaf (index into feuilles), Aucun if dropped
    std::vector<std::size_t> m_noeudDeFeuille;  // node index of each leaf of feuilles
    std::vector<std::int32_t> m_numero;         // couplet number of each test node
    std::vector<char> m_nommee;                 // per species: named by a leaf
    // Scratch arrays per species: m_compte and m_local are left as found (0, Aucun) after
    // each use; m_marque holds the token of the last count that met the species.
    std::vector<std::size_t> m_compte, m_marque, m_local;
    std::size_t m_jeton = 0;
};

}  // namespace

RapportCle CalculerRapport(const tree::TNoeud* arbre, const dataset::Dataset& ds,
                           const tree::ReglesConstruction& regles, bool caracteresEquivalents,
                           const text::Regional& regional) {
    RapportCle r;
    r.regles = regles;
    r.caracteresEquivalents = caracteresEquivalents;
    r.separateur = regional.separateurDecimal;
    r.especes = ds.SpeciesList;
    r.caracteres = ds.mesures;
    r.especesTable = ds.SpeciesList.size();
    r.specimens = ds.specimens.size();
    CalculRapport(ds, r.regles, regional, r).Executer(arbre);
    return r;
}

}  // namespace morvane::analyse
