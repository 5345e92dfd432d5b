// main of morvane: the dataset, the application in French, the main window and its loop.
#include "dataset/dataset.h"
#include "text/regional.h"
#include "ui/application.h"
#include "ui/boites_de_dialogue.h"
#include "ui/form1.h"

int main(int argc, char** argv) {
    using namespace morvane;
    dataset::Dataset ds;                      // the dataset exists, empty, before anything else
    ui::Application application(argc, argv);  // Qt's own dialogs in French too
    ui::BoitesQt boites;
    ui::TForm1 Form1(ds, boites, text::RegionalDepuisEnvironnement());
    Form1.show();
    return QApplication::exec();
}
