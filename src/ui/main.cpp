// main of morvane: the dataset, the application in French, the main window and its loop;
// a file named on the command line is opened at start-up.
#include <QTimer>

#include "commun/systeme.h"
#include "dataset/dataset.h"
#include "text/regional.h"
#include "ui/application.h"
#include "ui/boites_de_dialogue.h"
#include "ui/fenetre_principale.h"
#include "ui/form1.h"
#include "ui/ligne_de_commande.h"

int main(int argc, char** argv) {
    using namespace morvane;
    commun::RendreLesGrandsBlocsAuSysteme();
    dataset::Dataset ds;                      // the dataset exists, empty, before anything else
    ui::Application application(argc, argv);  // Qt's own dialogs in French too
    const std::optional<std::string> fichier = ui::FichierADemarrer(QApplication::arguments());

    ui::BoitesQt boites;
    ui::FenetrePrincipale fenetre(ds, boites, text::RegionalDepuisEnvironnement());
    fenetre.Montrer();
    if (fichier) {
        // Once the loop runs, so that the messages of the import show over the window.
        QTimer::singleShot(0, &fenetre,
                           [&] { ui::Executer(boites, [&] { fenetre.Form1().OuvrirFichierCSV(*fichier); }); });
    }
    return QApplication::exec();
}
