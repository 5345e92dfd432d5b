// Access to a specimen file's bytes: what may be read, up to what size, and whether its
// import fits in the memory available.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane::dataset {

inline constexpr const char* CauseFichierNonOrdinaire = "Ce n'est pas un fichier ordinaire.";
// How messages name standard input, read in place of a file.
inline constexpr const char* NomEntreeStandard = "(entrée standard)";

// The bytes of a regular file, whose reading never waits: a FIFO without a writer, a
// directory and a device are refused at once ("Ce n'est pas un fichier ordinaire."), and
// so are a file over 4 GiB and one whose bytes and their decoded copy would not fit in the
// memory available. Errors are thrown as ErreurOuverture.
std::string LireFichierOrdinaire(const std::string& nom);

// The bytes of standard input, whatever it is (a pipe too), up to 4 GiB.
std::string LireEntreeStandard();

// What the bytes hold that the import's memory depends on, found in one pass.
struct EstimationImport {
    std::uint64_t lignes = 0;   // the line breaks plus one: at least the lines of the decoded text
    std::uint64_t memoire = 0;  // MemoireImport
};
EstimationImport EstimerImport(std::string_view octets);

// The memory, in bytes, that the import of these bytes takes at its peak. The import
// checks it against the memory available before the table commits any.
std::uint64_t MemoireImport(std::string_view octets);

// Refuses bytes whose import cannot fit, before the table takes its memory: Erreur when
// `nom` is empty, else ErreurOuverture naming it. Otherwise it returns at least the number
// of lines of their text.
std::uint64_t VerifierMemoire(std::string_view octets, const std::string& nom);

}  // namespace morvane::dataset
