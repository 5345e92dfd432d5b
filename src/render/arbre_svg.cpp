// The tree as an SVG picture. Text widths are estimated from the characters (no font is
// at hand here), generously, so that a box holds its text in the usual sans-serif fonts.
#include "render/arbre_svg.h"

#include <algorithm>
#include <cmath>
#include <charconv>

#include "render/balisage.h"
#include "render/detail/graphe_cle.h"
#include "render/disposition_arbre.h"

namespace morvane::render {

using detail::Sommet;

namespace {

constexpr double TaillePolice = 13, TaillePoliceArete = 11;
constexpr double LargeurCaractere = 0.62;     // of the font size, for an average letter
constexpr double HauteurLigne = 17;
constexpr double MargeBoiteX = 10, MargeBoiteY = 7;
constexpr double EcartHorizontal = 14;        // between neighbouring boxes of a layer
constexpr double Coude = 16;                  // from a parent's box to the elbow of its edges
constexpr double HauteurEtiquette = 16;       // the range on an edge, above its child
constexpr double EcartVertical = Coude + HauteurEtiquette + 14;
constexpr double Bord = 12;                   // around the picture
constexpr double LigneMax = 34;               // widths of a letter on one line of a box
constexpr std::size_t LignesMax = 6;          // a longer label ends with "…" (whole in its tooltip)

// U+2068 FIRST STRONG ISOLATE, U+2069 POP DIRECTIONAL ISOLATE: a right-to-left name
// never reorders the text around it.
constexpr const char* Isoler = "\xE2\x81\xA8";
constexpr const char* FinIsoler = "\xE2\x81\xA9";

// Coordinates with a point whatever the process locale (Qt sets LC_NUMERIC from the user's).
std::string Nombre(double v) {
    char tampon[64];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed, 1).ptr;
    return std::string(tampon, fin);
}

// A piece of a label: the user's words are isolated, the program's are not.
struct Mot {
    std::string texte;
    bool utilisateur;
};

std::vector<Mot> Mots(std::string_view texte, bool utilisateur) {
    std::vector<Mot> mots;
    std::size_t i = 0;
    while (i <= texte.size()) {
        std::size_t fin = texte.find(' ', i);
        if (fin == std::string_view::npos) fin = texte.size();
        if (fin > i) mots.push_back({std::string(texte.substr(i, fin - i)), utilisateur});
        i = fin + 1;
    }
    return mots;
}

// Cuts a word longer than a line at code point boundaries.
std::vector<Mot> Couper(const Mot& mot) {
    std::vector<Mot> morceaux;
    std::string courant;
    for (std::size_t i = 0; i < mot.texte.size();) {
        std::size_t n = 1;
        while (i + n < mot.texte.size() && (static_cast<unsigned char>(mot.texte[i + n]) & 0xC0) == 0x80) ++n;
        const std::string point = mot.texte.substr(i, n);
        if (LargeurTexte(courant + point) > LigneMax && !courant.empty()) {
            morceaux.push_back({courant, mot.utilisateur});
            courant.clear();
        }
        courant += point;
        i += n;
    }
    if (!courant.empty()) morceaux.push_back({courant, mot.utilisateur});
    return morceaux;
}

// Lines of at most LigneMax, broken at spaces; each run of the user's words isolated.
struct Lignes {
    std::vector<std::string> lignes;  // escaped
    double largeur = 0;               // in letter widths
    bool tronque = false;
};

Lignes Composer(const std::vector<Mot>& texte) {
    std::vector<std::vector<Mot>> lignes(1);
    double largeur = 0;
    for (const Mot& mot : texte)
        for (const Mot& morceau : LargeurTexte(mot.texte) > LigneMax ? Couper(mot) : std::vector<Mot>{mot}) {
            const double l = LargeurTexte(morceau.texte);
            if (!lignes.back().empty() && largeur + 1 + l > LigneMax) {
                lignes.emplace_back();
                largeur = 0;
            }
            largeur += (lignes.back().empty() ? 0 : 1) + l;
            lignes.back().push_back(morceau);
        }
    Lignes r;
    for (std::size_t i = 0; i < lignes.size() && i < LignesMax; ++i) {
        std::string ligne;
        double l = 0;
        bool dansUtilisateur = false;
        for (std::size_t j = 0; j < lignes[i].size(); ++j) {
            const Mot& m = lignes[i][j];
            if (dansUtilisateur && !m.utilisateur) {
                ligne += FinIsoler;
                dansUtilisateur = false;
            }
            if (j > 0) ligne += ' ';
            if (m.utilisateur && !dansUtilisateur) {
                ligne += Isoler;
                dansUtilisateur = true;
            }
            ligne += Echapper(m.texte);
            l += (j > 0 ? 1 : 0) + LargeurTexte(m.texte);
        }
        if (i + 1 == LignesMax && lignes.size() > LignesMax) {
            if (dansUtilisateur) ligne += FinIsoler;
            dansUtilisateur = false;
            ligne += " …";
            l += 2;
            r.tronque = true;
        }
        if (dansUtilisateur) ligne += FinIsoler;
        r.lignes.push_back(std::move(ligne));
        r.largeur = std::max(r.largeur, l);
    }
    return r;
}

std::string TexteComplet(const Sommet& s) {
    switch (s.genre) {
        case Sommet::Genre::Test: return std::to_string(s.couplet) + ": " + s.caractere + " ≤ " + s.seuil;
        case Sommet::Genre::Feuille: return s.espece;
        case Sommet::Genre::Absent: return "[nil]";
    }
    return {};
}

Lignes Etiquette(const Sommet& s) {
    if (s.genre == Sommet::Genre::Feuille) return Composer(Mots(s.espece, true));
    if (s.genre == Sommet::Genre::Absent) return Composer(Mots("[nil]", false));
    std::vector<Mot> mots = Mots(std::to_string(s.couplet) + ":", false);
    for (Mot& m : Mots(s.caractere, true)) mots.push_back(std::move(m));
    mots.push_back({"≤", false});
    mots.push_back({s.seuil, false});
    return Composer(mots);
}

struct Boite {
    Lignes lignes;
    double largeur = 0, hauteur = 0;
    double largeurEtiquette = 0;  // the range on the edge from the parent
    double x = 0, y = 0;          // centre, top
};

}  // namespace

std::string ArbreSvg(const CleAExporter& cle) {
    const std::vector<Sommet> sommets = detail::GrapheCle(cle);
    const double lettre = LargeurCaractere * TaillePolice;
    const double lettreArete = LargeurCaractere * TaillePoliceArete;

    std::vector<Boite> boites(sommets.size());
    std::vector<NoeudAPlacer> aPlacer(sommets.size());
    std::vector<double> hauteurCouche;
    for (std::size_t i = 0; i < sommets.size(); ++i) {
        Boite& b = boites[i];
        b.lignes = Etiquette(sommets[i]);
        b.largeur = std::ceil(b.lignes.largeur * lettre + 2 * MargeBoiteX);
        b.hauteur = static_cast<double>(b.lignes.lignes.size()) * HauteurLigne + 2 * MargeBoiteY;
        if (i > 0) b.largeurEtiquette = std::ceil(LargeurTexte(sommets[i].intervalle) * lettreArete + 8);
        aPlacer[i].enfants = sommets[i].enfants;
        aPlacer[i].largeur = std::max(b.largeur, b.largeurEtiquette);
        const auto couche = static_cast<std::size_t>(sommets[i].profondeur);
        if (hauteurCouche.size() <= couche) hauteurCouche.resize(couche + 1, 0);
        hauteurCouche[couche] = std::max(hauteurCouche[couche], b.hauteur);
    }
    const std::vector<double> x = DisposerArbre(aPlacer, 0, EcartHorizontal);

    std::vector<double> hautCouche(hauteurCouche.size(), Bord);
    for (std::size_t c = 1; c < hauteurCouche.size(); ++c)
        hautCouche[c] = hautCouche[c - 1] + hauteurCouche[c - 1] + EcartVertical;
    double largeur = 2 * Bord, hauteur = 2 * Bord;
    for (std::size_t i = 0; i < sommets.size(); ++i) {
        boites[i].x = x[i] + Bord;
        boites[i].y = hautCouche[static_cast<std::size_t>(sommets[i].profondeur)];
        largeur = std::max(largeur, boites[i].x + aPlacer[i].largeur / 2 + Bord);
        hauteur = std::max(hauteur, boites[i].y + boites[i].hauteur + Bord);
    }
    if (sommets.empty()) largeur = 200, hauteur = 40;

    std::string svg;
    svg.reserve(sommets.size() * 600 + 1024);
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Nombre(largeur) + "\" height=\"" +
           Nombre(hauteur) + "\" viewBox=\"0 0 " + Nombre(largeur) + " " + Nombre(hauteur) +
           "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\" font-size=\"" + Nombre(TaillePolice) +
           "\">\n<title>Arbre de la clé</title>\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + Nombre(largeur) + "\" height=\"" + Nombre(hauteur) + "\" fill=\"#ffffff\"/>\n";
    if (sommets.empty()) svg += "<text x=\"100\" y=\"25\" text-anchor=\"middle\">Arbre vide</text>\n";

    // Edges first, under the boxes: down from the parent, across at the elbow, down to the child.
    svg += "<g fill=\"none\" stroke=\"#6b7280\" stroke-width=\"1.2\">\n";
    for (std::size_t i = 0; i < sommets.size(); ++i) {
        const Boite& p = boites[i];
        for (const std::int32_t e : sommets[i].enfants) {
            const Boite& b = boites[static_cast<std::size_t>(e)];
            svg += "<path d=\"M" + Nombre(p.x) + " " + Nombre(p.y + p.hauteur) + "V" + Nombre(p.y + p.hauteur + Coude) +
                   "H" + Nombre(b.x) + "V" + Nombre(b.y) + "\"/>\n";
        }
    }
    svg += "</g>\n";

    // The range of each side on its edge, just above the child, on a white ground.
    svg += "<g font-size=\"" + Nombre(TaillePoliceArete) + "\" text-anchor=\"middle\">\n";
    for (std::size_t i = 1; i < sommets.size(); ++i) {
        const Boite& b = boites[i];
        const double haut = b.y - HauteurEtiquette - 4;
        svg += "<g>";
        if (!sommets[i].equivalents.empty()) {
            svg += "<title>";
            for (const std::string& e : sommets[i].equivalents) svg += "-&gt; " + Echapper(e) + "\n";
            svg += "</title>";
        }
        svg += "<rect x=\"" + Nombre(b.x - b.largeurEtiquette / 2) + "\" y=\"" + Nombre(haut) + "\" width=\"" +
               Nombre(b.largeurEtiquette) + "\" height=\"" + Nombre(HauteurEtiquette) + "\" fill=\"#ffffff\"/>";
        svg += "<text x=\"" + Nombre(b.x) + "\" y=\"" + Nombre(haut + 12) + "\" fill=\"#374151\">" +
               Echapper(sommets[i].intervalle) + "</text></g>\n";
    }
    svg += "</g>\n";

    svg += "<g text-anchor=\"middle\">\n";
    for (std::size_t i = 0; i < sommets.size(); ++i) {
        const Sommet& s = sommets[i];
        const Boite& b = boites[i];
        const bool feuille = s.genre == Sommet::Genre::Feuille;
        svg += "<g>";
        if (b.lignes.tronque) svg += "<title>" + Echapper(TexteComplet(s)) + "</title>";
        svg += "<rect x=\"" + Nombre(b.x - b.largeur / 2) + "\" y=\"" + Nombre(b.y) + "\" width=\"" + Nombre(b.largeur) +
               "\" height=\"" + Nombre(b.hauteur) + "\"" +
               (feuille ? " rx=\"9\" fill=\"#ecf5e9\" stroke=\"#4d7c3f\"" : " rx=\"2\" fill=\"#eef3fa\" stroke=\"#3f5f86\"") +
               " stroke-width=\"1.2\"/>";
        // One text element per line: positioned tspans are beyond SVG Tiny (Qt SVG).
        for (std::size_t l = 0; l < b.lignes.lignes.size(); ++l)
            svg += "<text x=\"" + Nombre(b.x) + "\" y=\"" +
                   Nombre(b.y + MargeBoiteY + TaillePolice * 0.95 + static_cast<double>(l) * HauteurLigne) + "\"" +
                   (feuille ? " font-style=\"italic\" fill=\"#1f3d17\">" : " fill=\"#111827\">") +
                   b.lignes.lignes[l] + "</text>";
        svg += "</g>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace morvane::render
