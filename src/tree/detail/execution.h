// A build's threads run its tasks from a pool (oneTBB, kept to execution.cpp); this file
// also holds the stop request, the first error of a task and the progress count.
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
    // `specimens` is the size of the largest node. A build smaller than the size worth
    // sharing runs on one thread.
    Execution(const OptionsConstruction& options, std::size_t specimens);
    ~Execution();

    std::size_t Fils() const { return m_fils; }
    bool Parallele() const { return m_fils > 1; }
    // The calling thread's number among the build's threads runs from 0 to Fils() - 1.
    std::size_t IndiceDuFil() const;

    // Executer runs f with the build's threads at hand.
    void Executer(const std::function<void()>& f);
    // PourChaque runs f(i) for i = 0..n-1, shared among the threads when `partager` is set.
    // The calling thread meanwhile runs only these calls, so that what it holds stays its own.
    void PourChaque(std::size_t n, bool partager, const std::function<void(std::size_t)>& f);
    // Lancer hands a task to the pool. Attendre returns once every task has ended, and
    // throws the first error of a task; after that error the other tasks end at their next
    // check.
    void Lancer(std::function<void()> tache);
    void Attendre();

    // This throws ConstructionAnnulee once a stop is requested, and ends a task once
    // another task has failed.
    void VerifierArret() const;

    void DebuterProgression(std::size_t total) const;
    void Placer(std::size_t n) const;

private:
    struct Pool;
    struct Abandon {};  // It ends a task after another's error and never leaves the pool.

    std::size_t m_fils;
    std::stop_token m_arret;
    std::shared_ptr<Progression> m_progression;
    std::unique_ptr<Pool> m_pool;
    std::atomic<bool> m_abandon{false};
    std::mutex m_mutex;
    std::exception_ptr m_erreur;  // It holds the first error of a task.
};

// ParFil holds one T per thread of a build, and each thread uses its own T only.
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
