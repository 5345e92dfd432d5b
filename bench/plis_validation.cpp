// plis-validation TABLE.csv [PLIS=10] [GRAINE=1]: the fold that `morvane-cli validate`
// deals each specimen of a comma-decimal table into, one "ligne;pli;espece" line per
// specimen (the file's line number, the fold from 1), so that another program can be
// cross-validated on the very same folds.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analyse/validation.h"
#include "app/commande_import.h"
#include "dataset/dataset.h"

int main(int argc, char** argv) {
    using namespace morvane;
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage : %s TABLE.csv [PLIS=10] [GRAINE=1]\n", argv[0]);
        return 1;
    }
    const int plis = argc > 2 ? std::atoi(argv[2]) : 10;
    const auto graine = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1ULL;
    dataset::Dataset ds;
    if (!app::ImporterFichier(ds, argv[1], text::Regional{",", "fr"}).reussi) {
        std::fprintf(stderr, "%s ne s'importe pas\n", argv[1]);
        return 2;
    }
    const dataset::ListeSpecimens liste = dataset::Liste(ds.specimens);
    const std::vector<std::int32_t> pli = analyse::RepartirEnPlis(liste, plis, graine);
    std::printf("ligne;pli;espece\n");
    for (std::size_t i = 0; i < liste.size(); ++i)
        std::printf("%d;%d;%.*s\n", liste[i]->id, pli[i] + 1, static_cast<int>(liste[i]->espece.size()),
                    liste[i]->espece.data());
    return 0;
}
