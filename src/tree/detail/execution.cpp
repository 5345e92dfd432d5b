// The build's threads live in a oneTBB arena of the chosen size and share one task group.
#include "tree/detail/execution.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>

#include "commun/fils.h"

namespace morvane::tree::detail {

// Members are destroyed in reverse order: the task group, then the arena, then the authorisation.
struct Execution::Pool {
    explicit Pool(std::size_t fils) : autorisation(fils), arene(static_cast<int>(fils)) {}
    commun::AutorisationDeFils autorisation;  // It outlives the arena.
    oneapi::tbb::task_arena arene;
    oneapi::tbb::task_group groupe;
};

Execution::Execution(const OptionsConstruction& options, std::size_t specimens)
    : m_fils(commun::FilsDeCalcul(options.fils)),
      m_arret(options.arret),
      m_progression(options.progression) {
    // Waking the pool's threads costs more than a small build takes, above all on a busy
    // machine, so a build too small to share runs on one thread.
    if (!options.reglages.Partager(specimens, m_fils)) m_fils = 1;
    // Without a pool, Executer and PourChaque run their work on the calling thread, and
    // IndiceDuFil gives 0.
    if (m_fils > 1) m_pool = std::make_unique<Pool>(m_fils);
}

// It is defined here because destroying m_pool needs the complete Pool.
Execution::~Execution() = default;

std::size_t Execution::IndiceDuFil() const {
    if (!m_pool) return 0;
    const int i = oneapi::tbb::this_task_arena::current_thread_index();
    // A thread outside any arena has a negative index and counts as thread 0.
    return i >= 0 && static_cast<std::size_t>(i) < m_fils ? static_cast<std::size_t>(i) : 0;
}

void Execution::Executer(const std::function<void()>& f) {
    if (m_pool)
        m_pool->arene.execute(f);
    else
        f();
}

void Execution::PourChaque(std::size_t n, bool partager, const std::function<void(std::size_t)>& f) {
    if (!m_pool || !partager || n < 2) {
        for (std::size_t i = 0; i < n; ++i) f(i);
        return;
    }
    // Without the isolation, a thread waiting here could pick up a task from Lancer, which would
    // reuse the ParFil objects that it is in the middle of using.
    oneapi::tbb::this_task_arena::isolate([&] {
        // A grain of 1 with the simple partitioner splits down to single indices, so one long call
        // holds back no others.
        oneapi::tbb::parallel_for(
            oneapi::tbb::blocked_range<std::size_t>(0, n, 1),
            [&](const oneapi::tbb::blocked_range<std::size_t>& r) {
                for (std::size_t i = r.begin(); i != r.end(); ++i) f(i);
            },
            oneapi::tbb::simple_partitioner());
    });
}

// Lancer and Attendre need the pool, so they are for a build where Parallele() holds. An exception
// is caught inside the task and never reaches the task group; a cancelled build is kept like any
// other error.
void Execution::Lancer(std::function<void()> tache) {
    m_pool->groupe.run([this, tache = std::move(tache)] {
        try {
            tache();
        } catch (const Abandon&) {
        } catch (...) {
            const std::lock_guard verrou(m_mutex);
            if (!m_erreur) m_erreur = std::current_exception();
            // From here VerifierArret throws Abandon in the other tasks, which is swallowed above
            // because the error to report is already stored.
            m_abandon = true;
        }
    });
}

void Execution::Attendre() {
    m_pool->groupe.wait();
    // Every task has ended by now, so m_erreur is read without the lock.
    if (m_erreur) std::rethrow_exception(m_erreur);
}

void Execution::VerifierArret() const {
    if (m_arret.stop_requested()) throw ConstructionAnnulee();
    // Relaxed order is enough, since the flag only hastens the end and the error itself is passed
    // on through the mutex and the wait.
    if (m_abandon.load(std::memory_order_relaxed)) throw Abandon();
}

void Execution::DebuterProgression(std::size_t total) const {
    if (!m_progression) return;
    m_progression->places = 0;
    m_progression->total = total;
}

void Execution::Placer(std::size_t n) const {
    if (m_progression) m_progression->places.fetch_add(n, std::memory_order_relaxed);
}

}  // namespace morvane::tree::detail
