// The report of a kept key: the rules of its build handed to the report as they were.
#include "app/rapport_cle.h"

namespace morvane::app {

analyse::RapportCle RapportDeCle(const CleGeneree& cle, const text::Regional& regional) {
    analyse::RapportCle r = analyse::CalculerRapport(cle.arbre.get(), *cle.table, cle.options.regles,
                                                     cle.options.caracteresEquivalents, regional);
    r.essais = cle.essais;
    r.essaiChoisi = cle.essaiChoisi;
    return r;
}

}  // namespace morvane::app
