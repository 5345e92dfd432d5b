// The dialog "Identifier un spécimen": the kept key walked couplet by couplet.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "analyse/pas_a_pas.h"
#include "app/cle_generee.h"
#include "app/identification.h"
#include "ui/boites_de_dialogue.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace morvane::ui {

class DialogueIdentification : public QDialog {
    Q_OBJECT

public:
    // The key and the table it refers to outlive the dialog.
    DialogueIdentification(std::shared_ptr<const app::CleGeneree> cle, BoitesDeDialogue& boites,
                           std::string separateur, QWidget* parent = nullptr);

public slots:
    void ChoisirGauche();
    void ChoisirDroite();
    void AppliquerValeur();       // the value typed, of the couplet's character or the equivalent chosen
    void NonObservable();         // "Caractère non observable": answer with an equivalent instead
    void Retour();

private:
    void Actualiser();
    void Choisir(bool droite);
    const std::vector<std::string>& Mesures() const { return m_cle->table->mesures; }

    std::shared_ptr<const app::CleGeneree> m_cle;
    BoitesDeDialogue& m_boites;
    const std::string m_separateur;
    const app::CleAIdentifier m_identification;
    analyse::PasAPas m_pas;
    bool m_parEquivalent = false;  // the value typed is that of the equivalent chosen in the list

    QLabel* m_chemin = nullptr;
    QWidget* m_couplet = nullptr;  // everything that asks the current couplet
    QLabel* m_titreCouplet = nullptr;
    QPushButton* m_brancheGauche = nullptr;
    QPushButton* m_brancheDroite = nullptr;
    QLabel* m_equivalentsGauche = nullptr;
    QLabel* m_equivalentsDroite = nullptr;
    QLabel* m_libelleValeur = nullptr;
    QComboBox* m_equivalent = nullptr;
    QLineEdit* m_valeur = nullptr;
    QPushButton* m_appliquer = nullptr;
    QPushButton* m_nonObservable = nullptr;
    QLabel* m_message = nullptr;
    QPlainTextEdit* m_fiche = nullptr;
    QPushButton* m_retour = nullptr;
};

}  // namespace morvane::ui
