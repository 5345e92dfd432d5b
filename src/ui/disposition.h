// Where the main window's controls go when the window is larger than its default size.
#pragma once

#include <QRect>
#include <QSize>

namespace morvane::ui {

// The place of a control in a window grown by `agrandissement` beyond its default size,
// from its place at the default size and that of the key's text area `memo2`. The key's
// area grows by the whole increase; a control whose top lies below the key's bottom edge
// moves down with that edge, and widens with the key when it reaches the key's right
// edge; every other control keeps its place.
QRect PlaceAgrandie(const QRect& parDefaut, const QRect& memo2, QSize agrandissement);

}  // namespace morvane::ui
