// The windows' font, with a stand-in of about the same width where Tahoma is missing.
#include "ui/police.h"

#include <QFontDatabase>
#include <QStringList>

namespace morvane::ui {

QFont PoliceTahoma(int pixels) {
    QFont police(QStringLiteral("Tahoma"));
    police.setPixelSize(pixels);
    police.setStyleHint(QFont::SansSerif);
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return police;
    // The controls are sized for Tahoma's texts. Arial's metric twins are about as wide;
    // any other sans-serif (DejaVu Sans on most Linux desktops) is wider and gets narrowed.
    for (const QString& jumelle : {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}) {
        if (QFontDatabase::hasFamily(jumelle)) {
            police.setFamilies({QStringLiteral("Tahoma"), jumelle});
            return police;
        }
    }
    police.setStretch(QFont::SemiCondensed);
    return police;
}

}  // namespace morvane::ui
