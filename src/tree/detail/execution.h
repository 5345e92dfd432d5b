// How a build spreads over its threads and whether it goes on: the pool (oneTBB, kept to
// execution.cpp), the stop request, the first error of a task, the progress count.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "tree/construction.h"

namespace morvane::tree::detail {

class Execution {
public:
    // `specimens`: the size of the largest node; below the size worth sharing, one thread.
    Execution(const OptionsConstruction& options, std::size_t specimens);
    ~Execution();

    std::size_t Fils() const { return m_fils; }
    bool Parallele() const { return m_fils > 1; }
    // Whether a node (or subtree) of n specimens is worth sharing among the threads.
    bool Partager(std::size_t n) const { return Parallele() && n >= m_specimensParTache; }
    // Whether a build of this many species numbers a node's species in two bytes.
    bool EspecesSurDeuxOctets(std::size_t especes) const { return especes <= m_especesSurDeuxOctets; }
    // Whether a sweep of this many entries moves its counts alone between its cuts.
    bool Differer(std::size_t entrees) const { return entrees >= m_entreesPourDifferer; }
    // How many characters' keys a presort of this many specimens gathers at once.
    std::size_t CaracteresParBloc(std::size_t specimens) const {
        return specimens / 2 >= m_specimensParBloc ? 8 : specimens >= m_specimensParBloc ? 4 : 1;
    }
    // Whether the search of a node of n specimens takes every first half before any second.
    bool EnDeuxTemps(std::size_t n) const { return Partager(n) || n >= m_specimensEnDeuxTemps; }
    // The calling thread among the build's, 0..Fils() - 1.
    std::size_t IndiceDuFil() const;

    // Runs f with the build's threads at hand.
    void Executer(const std::function<void()>& f);
    // f(i) for i = 0..n-1, shared among the threads when `partager`; the calling thread
    // meanwhile runs only these, so that what it holds stays its own.
    void PourChaque(std::size_t n, bool partager, const std::function<void(std::size_t)>& f);
    // A task for the pool. Attendre returns once every task has ended, and throws the
    // first error of a task; after that error the other tasks end at their next check.
    void Lancer(std::function<void()> tache);
    void Attendre();

    // Throws ConstructionAnnulee once a stop is requested; ends a task once another failed.
    void VerifierArret() const;

    void DebuterProgression(std::size_t total) const;
    void Placer(std::size_t n) const;

private:
    struct Pool;
    struct Abandon {};  // thrown to end a task after another's error, never seen outside

    std::size_t m_fils;
    std::size_t m_specimensParTache;
    std::size_t m_especesSurDeuxOctets;
    std::size_t m_entreesPourDifferer;
    std::size_t m_specimensParBloc;
    std::size_t m_specimensEnDeuxTemps;
    std::stop_token m_arret;
    std::shared_ptr<Progression> m_progression;
    std::unique_ptr<Pool> m_pool;
    std::atomic<bool> m_abandon{false};
    std::mutex m_mutex;
    std::exception_ptr m_erreur;  // the first error of a task
};

// One T per thread of a build, each used by its own thread only.
template <class T>
class ParFil {
public:
    template <class... A>
    explicit ParFil(const Execution& execution, const A&... a) : m_execution(execution) {
        for (std::size_t i = 0; i < execution.Fils(); ++i) m_t.push_back(std::make_unique<T>(a...));
    }
    T& Local() { return *m_t[m_execution.IndiceDuFil()]; }

private:
    const Execution& m_execution;
    std::vector<std::unique_ptr<T>> m_t;
};

}  // namespace morvane::tree::detail
