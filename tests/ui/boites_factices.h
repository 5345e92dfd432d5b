// A fake of the message-box seam: records every box, answers the dialogs from queues.
#pragma once

#include <QPrinter>
#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/boites_de_dialogue.h"

namespace morvane::ui {

struct BoitesFactices : BoitesDeDialogue {
    std::vector<std::string> messages;                             // command messages, in order
    std::vector<std::string> rapports;                             // error reports, in order
    std::vector<std::string> documents;                            // documents the desktop was asked to open
    std::deque<std::optional<std::string>> aOuvrir, aEnregistrer;  // the user's answers; cancel when empty
    std::vector<std::string> dossiersOuvrir, dossiersEnregistrer;   // where each dialog started
    std::deque<std::optional<ChoixExport>> aExporter;              // the export dialog's answers; cancel when empty
    std::vector<std::string> dossiersExporter, nomsProposes;        // where the export dialog started, what it proposed
    std::vector<std::string> questions;                            // questions asked, in order
    std::deque<bool> reponses;                                     // their answers; Non when empty
    int dialoguesImpression = 0;                                   // print dialogs shown
    std::optional<std::string> imprimerVers;  // the print dialog prints into this PDF file; cancelled when empty

    void Message(const std::string& texte) override { messages.push_back(texte); }
    void RapportErreur(const std::string& texte) override { rapports.push_back(texte); }
    std::optional<std::string> FichierAOuvrir(const std::string& dossier) override {
        dossiersOuvrir.push_back(dossier);
        return suivant(aOuvrir);
    }
    std::optional<std::string> FichierAEnregistrer(const std::string& dossier) override {
        dossiersEnregistrer.push_back(dossier);
        return suivant(aEnregistrer);
    }
    void OuvrirDocument(const std::string& chemin) override { documents.push_back(chemin); }
    std::optional<ChoixExport> FichierAExporter(const std::string& dossier, const std::string& nomPropose) override {
        dossiersExporter.push_back(dossier);
        nomsProposes.push_back(nomPropose);
        return suivant(aExporter);
    }
    bool Question(const std::string& texte) override {
        questions.push_back(texte);
        if (reponses.empty()) return false;
        const bool r = reponses.front();
        reponses.pop_front();
        return r;
    }
    bool ChoisirImprimante(QPrinter& imprimante) override {
        ++dialoguesImpression;
        if (!imprimerVers) return false;
        imprimante.setOutputFormat(QPrinter::PdfFormat);
        imprimante.setOutputFileName(QString::fromStdString(*imprimerVers));
        return true;
    }

    void oublier() {
        messages.clear();
        rapports.clear();
        documents.clear();
        questions.clear();
        nomsProposes.clear();
    }

private:
    template <class T>
    static std::optional<T> suivant(std::deque<std::optional<T>>& file) {
        if (file.empty()) return std::nullopt;
        auto r = file.front();
        file.pop_front();
        return r;
    }
};

}  // namespace morvane::ui
