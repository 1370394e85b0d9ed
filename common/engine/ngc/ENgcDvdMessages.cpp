/*
 * Finds the disc-error text for a drive status. ENgcGetDVDErrorString asks NGCGetLanguage for the
 * engine's language number, taken from SelectedLanguage or, when that is -1, from the console's
 * setting. TableOf turns the number into a table and SlotOf turns the status into one of its four
 * messages. Both fall back instead of failing, to English and to the unreadable-disc text, so each
 * lookup gives a valid string.
 */
#include "common/engine/ngc/ENgcDvdMessages.h"

#include "platform/dvd/DVD.h"
#include "platform/sc/SC.h"

int32_t SelectedLanguage = -1;

// Two blanks follow each full stop inside a message; \u0099 is the font's
// trademark sign.
const NgcDvdErrorTable kNgcDvdErrorTables[kNgcDvdErrorLanguages] = {
    {
        u"The Game Disc could not be read.  Please read the Wii Operations Manual for more information.",
        u"The Disc Cover is open.  If you want to continue the game, please close the Disc Cover.",
        u"Please insert The Voks\u0099 2 Dunmarra Game Disc.",
        u"Please insert The Voks\u0099 2 Dunmarra Game Disc.",
    },
    {
        u"Impossible de lire le disque de jeu.  Veuillez consulter le mode d'emploi de la console Wii pour plus "
        u"d'informations.",
        u"Le couvercle du lecteur est ouvert.  Pour continuer la partie, veuillez refermer le couvercle.",
        u"Veuillez ins\u00E9rer le disque de jeu The Voks\u0099 2 Dunmarra.",
        u"Veuillez ins\u00E9rer le disque de jeu The Voks\u0099 2 Dunmarra.",
    },
    {
        u"Die Spiel-Disc konnte nicht gelesen werden.  Bitte lies die Bedienungsanleitung der Wii-Konsole, um "
        u"weitere Informationen zu erhalten.",
        u"Die Disc-Abdeckung ist ge\u00F6ffnet.  Wenn du das Spiel fortsetzen m\u00F6chtest, schlie\u00DFe bitte "
        u"die Disc-Abdeckung.",
        u"Bitte lege die Spiel-Disc von The Voks\u0099 2 Dunmarra ein.",
        u"Bitte lege die Spiel-Disc von The Voks\u0099 2 Dunmarra ein.",
    },
    {
        u"Impossibile leggere il disco di gioco.  Per maggiori informazioni, consulta il manuale di istruzioni "
        u"della console Wii.",
        u"Il coperchio del disco \u00E8 aperto.  Per continuare a giocare, chiudi il coperchio del disco.",
        u"Inserisci il disco di gioco di The Voks\u0099 2 Dunmarra.",
        u"Inserisci il disco di gioco di The Voks\u0099 2 Dunmarra.",
    },
    {
        u"No se ha podido leer el disco de juego.  Consulta el manual de instrucciones de la consola Wii para "
        u"obtener m\u00E1s informaci\u00F3n.",
        u"La tapa del disco est\u00E1 abierta.  Si quieres continuar la partida, cierra la tapa del disco.",
        u"Introduce el disco de juego de The Voks\u0099 2 Dunmarra.",
        u"Introduce el disco de juego de The Voks\u0099 2 Dunmarra.",
    },
    {
        u"De speldisc kan niet worden gelezen.  Lees de handleiding van de Wii-console voor meer informatie.",
        u"De disc-klep is open.  Sluit de disc-klep als je verder wilt spelen.",
        u"Plaats de speldisc van The Voks\u0099 2 Dunmarra.",
        u"Plaats de speldisc van The Voks\u0099 2 Dunmarra.",
    },
    {
        u"N\u00E3o foi poss\u00EDvel ler o disco de jogo.  Consulta o manual de instru\u00E7\u00F5es da consola "
        u"Wii para mais informa\u00E7\u00F5es.",
        u"A tampa do disco est\u00E1 aberta.  Se quiseres continuar o jogo, fecha a tampa do disco.",
        u"Insere o disco de jogo The Voks\u0099 2 Dunmarra.",
        u"Insere o disco de jogo The Voks\u0099 2 Dunmarra.",
    },
    {
        u"The Game Disc could not be read.  Please read the Wii Operations Manual for more information.",
        u"The Disc Cover is open.  If you want to continue the game, please close the Disc Cover.",
        u"Please insert The Voks\u0099 2 Dunmarra Game Disc.",
        u"Please insert The Voks\u0099 2 Dunmarra Game Disc.",
    },
};

namespace {

// The engine's numbers are not table indices: French is 2 but has table 1, and Portuguese is 13
// but has table 6. Going through the names also keeps an odd number from reaching outside the
// eight tables.
const NgcDvdErrorTable& TableOf(int32_t language)
{
    switch (language) {
    case NGC_LANGUAGE_FRENCH: return kNgcDvdErrorFrench;
    case NGC_LANGUAGE_GERMAN: return kNgcDvdErrorGerman;
    case NGC_LANGUAGE_ITALIAN: return kNgcDvdErrorItalian;
    case NGC_LANGUAGE_SPANISH: return kNgcDvdErrorSpanish;
    case NGC_LANGUAGE_DUTCH: return kNgcDvdErrorDutch;
    case NGC_LANGUAGE_PORTUGUESE: return kNgcDvdErrorPortuguese;
    case NGC_LANGUAGE_JAPANESE: return kNgcDvdErrorJapanese;
    // Takes 0, the gap from 7 to 12 and other numbers without a table.
    default: return kNgcDvdErrorEnglish;
    }
}

int SlotOf(int32_t dvdError)
{
    // The numbers returned must follow the order of the texts inside each table; moving a text
    // there means changing its case here.
    switch (dvdError) {
    case DVD_STATE_COVER_OPEN: return 1;
    case DVD_STATE_NO_DISC: return 2;
    case DVD_STATE_WRONG_DISC: return 3;
    // DVD_STATE_RETRY, which also brings up the error screen, has no case of its own and gets the
    // text for a disc that could not be read.
    default: return 0;
    }
}

}  // namespace

// The number is stored unchecked: 99 would come back from NGCGetLanguage as it is and select the
// English texts. Passing -1 hands the choice back to the console.
void NGCSetLanguage(int32_t language) { SelectedLanguage = language; }

int32_t NGCGetLanguage()
{
    // A chosen language wins over the console's. Without one the setting is asked for again on
    // each call, as nothing is stored here.
    if (SelectedLanguage != -1) return SelectedLanguage;
    // The console's settings have their own numbering, so they are translated by name and not
    // passed on as they are.
    switch (SCGetLanguage()) {
    case SC_LANG_GERMAN: return NGC_LANGUAGE_GERMAN;
    case SC_LANG_FRENCH: return NGC_LANGUAGE_FRENCH;
    case SC_LANG_SPANISH: return NGC_LANGUAGE_SPANISH;
    case SC_LANG_ITALIAN: return NGC_LANGUAGE_ITALIAN;
    case SC_LANG_DUTCH: return NGC_LANGUAGE_DUTCH;
    // A console set to Japanese, or to another language without a case, gets English. Portuguese
    // and Japanese are returned only when SelectedLanguage holds them.
    default: return NGC_LANGUAGE_ENGLISH;
    }
}

// With no language chosen on a German console, an open cover goes by language 3 to table 2, slot
// 1. The pointer leads into the constant tables, so it stays valid while the program runs and must
// not be freed.
const char16_t* ENgcGetDVDErrorString(int32_t dvdError) { return TableOf(NGCGetLanguage())[SlotOf(dvdError)]; }
