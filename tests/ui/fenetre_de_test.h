// The main window over a fake of the message boxes, its controls found by name, clicks
// and imports.
#pragma once

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <string>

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

inline void cliquer(const QWidget& f, const char* bouton) { controle<QPushButton>(f, bouton)->click(); }

// "Ouvrir un fichier CSV", the user choosing this file.
// "Ouvrir un fichier CSV", the user choosing this file.
inline void importer(Fenetre& w, const std::string& chemin) {
    w.boites.aOuvrir.push_back(chemin);
    cliquer(w.form, "Button1");
}

inline QString memo2(const Fenetre& w) { return controle<QPlainTextEdit>(w.form, "Memo2")->toPlainText(); }

}  // namespace morvane::ui
