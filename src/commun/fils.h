// The threads of the program's computations: one default, one way to set it for the whole
// process, and the permission oneTBB needs to run more threads than the machine has cores.
#pragma once

#include <cstddef>
#include <memory>

namespace morvane::commun {

// The threads that a computation uses when it asks for `demandes`. A positive count is
// taken as it is. Otherwise the computation takes the count that FixerFilsDuProcessus
// set, else the environment variable MORVANE_THREADS when it holds a positive integer,
// else the cores that the process may run on (its affinity and its cgroup's limits).
std::size_t FilsDeCalcul(std::size_t demandes = 0);

// Sets the threads of every computation of the process that asks for no count of its
// own, and keeps oneTBB from running more threads than that at once, the import's and
// the gaps' included. Both front ends call it once, from --threads or from the window's
// default; 0 takes the default back.
void FixerFilsDuProcessus(std::size_t fils);

// While it lives, oneTBB may run `fils` threads at once, beyond the cores when the user
// asks for that. Without it, an arena larger than the allowed parallelism would run fewer
// threads and print its own warning, in English, on the error output.
class AutorisationDeFils {
public:
    explicit AutorisationDeFils(std::size_t fils);
    ~AutorisationDeFils();
    AutorisationDeFils(const AutorisationDeFils&) = delete;
    AutorisationDeFils& operator=(const AutorisationDeFils&) = delete;

private:
    struct Limite;
    std::unique_ptr<Limite> m_limite;
};

}  // namespace morvane::commun
