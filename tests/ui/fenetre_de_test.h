// The main window over a fake of the message boxes, and its controls found by name.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include "dataset/dataset.h"
#include "text/regional.h"
#include "ui/boites_factices.h"
#include "ui/form1.h"

namespace morvane::ui {

struct Fenetre {
    dataset::Dataset ds;
    BoitesFactices boites;
    TForm1 form{ds, boites, text::RegionalPour("fr_FR.UTF-8")};
};

template <class T = QWidget>
T* controle(const QWidget& f, const char* nom) {
    T* c = f.findChild<T*>(QString::fromLatin1(nom));
    if (!c) ADD_FAILURE() << "no control " << nom;
    return c;
}

}  // namespace morvane::ui
