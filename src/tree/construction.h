// What a build may be given besides its data: threads, a stop request, a progress count.
// None of it changes the tree or the error a build ends with.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <stop_token>

#include "tree/reglages_recherche.h"

namespace morvane::tree {

// Read from any thread while the build runs.
struct Progression {
    std::atomic<std::size_t> places{0};  // specimens that have reached their leaf
    std::atomic<std::size_t> total{0};   // the build's specimens, set as it starts
};

struct OptionsConstruction {
    std::size_t fils = 0;  // the threads of the build; 0: commun::FilsDeCalcul()
    // A stop request ends the build within a tenth of a second or so, with ConstructionAnnulee.
    std::stop_token arret;
    std::shared_ptr<Progression> progression;  // none: nothing is counted
    ReglagesRecherche reglages;  // the split search's tuning
};

// A build stopped on request: no tree, nothing left behind.
class ConstructionAnnulee : public std::exception {
public:
    const char* what() const noexcept override { return "Construction annulée"; }
};

}  // namespace morvane::tree
