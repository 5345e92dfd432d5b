// The main window's controls in a grown window: the key's area takes the room.
#include "ui/disposition.h"

#include <algorithm>

namespace morvane::ui {

QRect PlaceAgrandie(const QRect& parDefaut, const QRect& memo2, QSize agrandissement) {
    const int dx = std::max(agrandissement.width(), 0);
    const int dy = std::max(agrandissement.height(), 0);
    if (parDefaut == memo2) return parDefaut.adjusted(0, 0, dx, dy);
    if (parDefaut.top() <= memo2.bottom()) return parDefaut;
    QRect place = parDefaut.translated(0, dy);
    if (parDefaut.right() >= memo2.right()) place.setRight(place.right() + dx);
    return place;
}

}  // namespace morvane::ui
