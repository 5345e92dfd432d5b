// The windows' font: Tahoma at a pixel height, or the nearest font installed.
#pragma once

#include <QFont>

namespace morvane::ui {

QFont PoliceTahoma(int pixels);

}  // namespace morvane::ui
