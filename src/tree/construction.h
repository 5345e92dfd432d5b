// What a build may be given besides its data: threads, a stop request, a progress count.
// None of it changes the tree or the error a build ends with.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>
#include <stop_token>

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
    // A node of at least this many specimens shares its search among the threads, and a
    // subtree of at least this many is a task of its own: below, a task costs more than it saves.
    std::size_t specimensParTache = 2048;
    // A build of at most this many species (and at most 2^16) numbers a node's species in two
    // bytes each rather than four: a large node's numbers then stay in the cache.
    std::size_t especesSurDeuxOctets = std::size_t{1} << 16;
    // A sweep of at least this many specimens moves its species counts alone between the
    // cuts it reaches, their sums worked out again at each: a large node reaches few.
    std::size_t entreesPourDifferer = std::size_t{1} << 14;
    // A presort of at least this many specimens gathers four characters' keys from each
    // record at once, of twice as many eight: a large table's records are read fewer times.
    std::size_t specimensParBlocDeCaracteres = std::size_t{1} << 18;
    // A node of at least this many specimens takes the first half of every character's sweep
    // before any second half, on one thread too: the best score that some cut is then sure
    // of spares the exact scores of most cuts. A smaller node sweeps its characters one after
    // the other, and stops at a cut that nothing beats.
    std::size_t specimensEnDeuxTemps = 256;
};

// A build stopped on request: no tree, nothing left behind.
class ConstructionAnnulee : public std::exception {
public:
    const char* what() const noexcept override { return "Construction annulée"; }
};

}  // namespace morvane::tree
