// The message of the error a call raises, for tests that assert the program's texts.
#pragma once

#include <string>

namespace morvane::essai {

// The message of the error of type E that the call raises, or "(aucune erreur)";
// an error of another type escapes and fails the test.
template <class E, class F>
std::string MessageDe(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(aucune erreur)";
}

}  // namespace morvane::essai
