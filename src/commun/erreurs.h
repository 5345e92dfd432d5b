// Errors of the program: exceptions whose what() is the exact French text shown to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace morvane {

// Any error that ends a command; its message is shown as is.
class Erreur : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index outside a list of values, specimens or ranges.
class ErreurHorsLimites : public Erreur {
public:
    ErreurHorsLimites() : Erreur("Argument hors limites") {}
};

// An index outside a list of strings.
class ErreurIndexListe : public Erreur {
public:
    explicit ErreurIndexListe(long long index)
        : Erreur("Index de liste hors limites (" + std::to_string(index) + ")") {}
};

// A text that number reading rejects.
class ErreurConversion : public Erreur {
public:
    explicit ErreurConversion(const std::string& texte)
        : Erreur("'" + texte + "' n'est pas une valeur en virgule flottante correcte") {}
};

class ErreurOuverture : public Erreur {
public:
    ErreurOuverture(const std::string& chemin, const std::string& cause)
        : Erreur("Impossible d'ouvrir le fichier \"" + chemin + "\". " + cause) {}
};

class ErreurCreation : public Erreur {
public:
    ErreurCreation(const std::string& chemin, const std::string& cause)
        : Erreur("Impossible de créer le fichier \"" + chemin + "\". " + cause) {}
};

// Standard output could not take what a command wrote (full disk, closed pipe, ...).
class ErreurSortieStandard : public Erreur {
public:
    explicit ErreurSortieStandard(const std::string& cause)
        : Erreur("Erreur d'écriture sur la sortie standard : " + cause) {}
};

}  // namespace morvane
