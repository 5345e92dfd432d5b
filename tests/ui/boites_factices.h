// A fake of the message-box seam: records every box, answers the file dialogs from a queue.
#pragma once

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

    void oublier() {
        messages.clear();
        rapports.clear();
        documents.clear();
    }

private:
    static std::optional<std::string> suivant(std::deque<std::optional<std::string>>& file) {
        if (file.empty()) return std::nullopt;
        auto r = file.front();
        file.pop_front();
        return r;
    }
};

}  // namespace morvane::ui
