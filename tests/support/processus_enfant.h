// Running part of a test in a child process: as an ordinary user (root may read and
// write everything, so what "Accès refusé" protects is only seen from another
// account), or under limits the test process itself must not keep.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace morvane::essai {

inline constexpr uid_t Nobody = 65534;
inline constexpr gid_t Nogroup = 65534;

// The child's exit status is corps()'s result (0 for success); -1 when it did not end
// normally.
inline int DansUnEnfant(const std::function<int()>& corps) {
    const pid_t enfant = ::fork();
    if (enfant < 0) return -1;
    if (enfant == 0) ::_exit(corps());
    int etat = 0;
    if (::waitpid(enfant, &etat, 0) != enfant || !WIFEXITED(etat)) return -1;
    return WEXITSTATUS(etat);
}

// In a child process as "nobody" when this process is root, as the same user
// otherwise; 125 when the child could not become nobody.
inline int CommeUnAutreUtilisateur(const std::function<int()>& corps) {
    return DansUnEnfant([&] {
        if (::geteuid() == 0 && (::setgid(Nogroup) != 0 || ::setuid(Nobody) != 0)) return 125;
        return corps();
    });
}

}  // namespace morvane::essai
