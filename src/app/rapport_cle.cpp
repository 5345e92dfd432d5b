// The report of a kept key: its build's rules handed to the report as they were.
#include "app/rapport_cle.h"

namespace morvane::app {

analyse::RapportCle RapportDeCle(const CleGeneree& cle, const text::Regional& regional) {
    analyse::ParametresCle p;
    p.methode = cle.options.methode == Methode::CART ? tree::Methode::CART : tree::Methode::C45;
    p.regrouperEspeces = cle.options.regrouperEspeces;
    p.caracteresEquivalents = cle.options.caracteresEquivalents;
    p.caracteresOK = cle.caracteresOK;
    p.ecarts = cle.ecarts;
    p.profondeurMaximale = ProfondeurMaximale;
    return analyse::CalculerRapport(cle.arbre.get(), *cle.table, p, regional);
}

}  // namespace morvane::app
