// The report of a kept key, computed from the tree and the rules it was built with.
#pragma once

#include "analyse/rapport.h"
#include "app/cle_generee.h"
#include "text/regional.h"

namespace morvane::app {

// The key report of `cle` over the table it was built from; labels are matched to
// SpeciesList by `regional`'s case rules, as the import matched them.
analyse::RapportCle RapportDeCle(const CleGeneree& cle, const text::Regional& regional);

}  // namespace morvane::app
