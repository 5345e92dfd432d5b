// Reading a specimen file's bytes: only a regular file, up to 4 GiB, into room faulted in
// at once, and only when its import fits in the memory available.
#include "dataset/acces_fichier.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>

#include "commun/erreurs.h"
#include "commun/fils.h"
#include "commun/systeme.h"

namespace morvane::dataset {

namespace {

// Files larger than this are refused before any memory is taken for them.
constexpr long long TailleMaximale = 4LL << 30;

// The room of a large file's bytes, which the reading is about to fill: it goes in huge
// pages where the system allows, and its pages are faulted in at once on the threads rather
// than one at a time as the reading reaches them, sixty thousand times for 250 MB. Where
// the system refuses, the reading faults them in as before.
void preparerLaPlace(const char* donnees, std::size_t octets) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t grandePage = std::uintptr_t{2} << 20;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto adresse = reinterpret_cast<std::uintptr_t>(donnees);
    const std::uintptr_t debut = (adresse + page - 1) / page * page, fin = (adresse + octets) / page * page;
    if (fin < debut + 4 * grandePage) return;
    ::madvise(reinterpret_cast<void*>(debut), fin - debut, MADV_HUGEPAGE);
    const std::size_t parties = commun::FilsDeCalcul();
    const std::uintptr_t pas = ((fin - debut) / parties + grandePage - 1) / grandePage * grandePage;
    oneapi::tbb::parallel_for(std::size_t{0}, parties, [&](std::size_t p) {
        const std::uintptr_t a = debut + p * pas, b = std::min(fin, a + pas);
        if (a < b) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_POPULATE_WRITE);
    });
#else
    (void)donnees;
    (void)octets;
#endif
}

// The whole of an open file, up to TailleMaximale bytes.
std::string lireTout(int fd, std::size_t tailleAttendue, const std::function<ErreurOuverture(int)>& echec) {
    std::string octets;
    octets.reserve(tailleAttendue);
    preparerLaPlace(octets.data(), tailleAttendue);
    char tampon[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw echec(errno);
        }
        if (n == 0) break;
        if (static_cast<long long>(octets.size()) + n > TailleMaximale) throw echec(EFBIG);
        octets.append(tampon, static_cast<std::size_t>(n));
    }
    return octets;
}

std::string texteMemoireInsuffisante(std::uint64_t besoin, std::uint64_t disponible) {
    constexpr std::uint64_t Mo = 1024 * 1024;
    return "Mémoire insuffisante pour ce fichier : il faudrait environ " + std::to_string((besoin + Mo - 1) / Mo) +
           " Mo et " + std::to_string(disponible / Mo) + " Mo sont disponibles.";
}

}  // namespace

EstimationImport EstimerImport(std::string_view octets) {
    // A line ends at LF or at a CR not followed by LF; every field after the second of a
    // line is a value (quoted ";" counted too: an over-estimate).
    std::uint64_t separateurs = 0, lf = 0, cr = 0, crlf = 0;
    const char* const d = octets.data();
    const std::size_t n = octets.size();
    std::size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Sixteen bytes at a time: each comparison's lanes (0 or -1) are taken from byte
    // counters, summed every 255 blocks; a CR LF astride two blocks is counted in the first.
    {
        const __m128i zero = _mm_setzero_si128(), pv = _mm_set1_epi8(';'), lfv = _mm_set1_epi8('\n'),
                      crv = _mm_set1_epi8('\r');
        const auto somme = [&](__m128i v) {
            const __m128i s = _mm_sad_epu8(v, zero);
            return static_cast<std::uint64_t>(_mm_cvtsi128_si64(s)) +
                   static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(s, s)));
        };
        while (i + 17 <= n) {
            __m128i s = zero, l = zero, c = zero, cl = zero;
            for (int blocs = 0; blocs < 255 && i + 17 <= n; ++blocs, i += 16) {
                const __m128i bloc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
                const __m128i suivant = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 1));
                const __m128i r = _mm_cmpeq_epi8(bloc, crv);
                s = _mm_sub_epi8(s, _mm_cmpeq_epi8(bloc, pv));
                l = _mm_sub_epi8(l, _mm_cmpeq_epi8(bloc, lfv));
                c = _mm_sub_epi8(c, r);
                cl = _mm_sub_epi8(cl, _mm_and_si128(r, _mm_cmpeq_epi8(suivant, lfv)));
            }
            separateurs += somme(s);
            lf += somme(l);
            cr += somme(c);
            crlf += somme(cl);
        }
    }
#endif
    for (; i < n; ++i) {
        separateurs += d[i] == ';';
        lf += d[i] == '\n';
        cr += d[i] == '\r';
        crlf += d[i] == '\r' && i + 1 < n && d[i + 1] == '\n';
    }
    EstimationImport e;
    e.lignes = 1 + lf + cr - crlf;
    const std::uint64_t valeurs = separateurs > e.lignes ? separateurs - e.lignes : 0;
    const std::uint64_t taille = n;
    // While decoding: the bytes and their decoded copy (none when they are UTF-8
    // already). Then the decoded text, read in place, and per line the specimen record
    // (40) and its place in a specimen list (8); 8 per value.
    const std::uint64_t decodage = 2 * taille;
    const std::uint64_t table = taille + 48 * e.lignes + 8 * valeurs;
    e.memoire = std::max(decodage, table);
    return e;
}

// Only a regular file is read, so that opening never waits (a FIFO without a writer) and a
// device that never ends (/dev/zero, /dev/urandom) is refused before any reading.
std::string LireFichierOrdinaire(const std::string& nom) {
    const auto echec = [&](const std::string& cause) { return ErreurOuverture(commun::CheminComplet(nom), cause); };
    const auto echecSysteme = [&](int numero) { return echec(commun::DescriptionErreurSysteme(numero)); };
    const int fd = ::open(nom.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw echecSysteme(errno);
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) throw echecSysteme(errno);
    if (S_ISDIR(info.st_mode)) throw echecSysteme(EISDIR);
    if (!S_ISREG(info.st_mode)) throw echec(CauseFichierNonOrdinaire);
    if (info.st_size > TailleMaximale) throw echecSysteme(EFBIG);
    // The bytes themselves, then their decoded copy, must fit before anything is read.
    const auto taille = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t disponible = commun::MemoireDisponible();
    if (2 * taille > disponible) throw echec(texteMemoireInsuffisante(2 * taille, disponible));
    return lireTout(fd, static_cast<std::size_t>(taille), echecSysteme);
}

std::uint64_t VerifierMemoire(std::string_view octets, const std::string& nom) {
    const EstimationImport e = EstimerImport(octets);
    const std::uint64_t besoin = e.memoire;
    const std::uint64_t disponible = commun::MemoireDisponible();
    if (besoin <= disponible) return e.lignes;
    const std::string cause = texteMemoireInsuffisante(besoin, disponible);
    if (nom.empty()) throw Erreur(cause);
    throw ErreurOuverture(nom, cause);
}

std::string LireEntreeStandard() {
    return lireTout(STDIN_FILENO, 0, [](int numero) {
        return ErreurOuverture(NomEntreeStandard, commun::DescriptionErreurSysteme(numero));
    });
}

std::uint64_t MemoireImport(std::string_view octets) { return EstimerImport(octets).memoire; }

}  // namespace morvane::dataset
