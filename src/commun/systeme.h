// Reading and describing the file system's failures in the user's language.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::commun {

// The French description of an errno value, as shown after a file error.
std::string DescriptionErreurSysteme(int numero);

// The full path of a file as the user names it in messages.
std::string CheminComplet(const std::string& chemin);

// The memory, in bytes, this process can still take without the machine swapping:
// the system's available memory, within the process's control group limit and its
// address-space limit (ulimit -v). The largest value when nothing says.
std::uint64_t MemoireDisponible();

// Blocks of 128 KiB and more go back to the system as soon as they are freed. Left to
// itself, the C library raises that size each time such a block is freed, so that a build's
// large working buffers would stay resident in the heap after their use. Called at start.
void RendreLesGrandsBlocsAuSysteme();

// While one lives, blocks up to 32 MiB are taken from the heap and kept there once freed,
// with up to 64 MiB free at its top: the working buffers that a large build takes and
// frees at every node are then used again, where each one given back to the system would
// be faulted in afresh, page by page, at the next node. At its end,
// RendreLesGrandsBlocsAuSysteme's setting again.
class GarderLesBlocsAuTas {
public:
    GarderLesBlocsAuTas();
    ~GarderLesBlocsAuTas();
    GarderLesBlocsAuTas(const GarderLesBlocsAuTas&) = delete;
    GarderLesBlocsAuTas& operator=(const GarderLesBlocsAuTas&) = delete;
};

}  // namespace morvane::commun
